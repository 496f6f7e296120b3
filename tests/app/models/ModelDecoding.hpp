#pragma once

#include "client/session/ContractDateTranscoder.hpp"
#include "platform/json/Decoder.hpp"
#include "platform/json/Errors.hpp"
#include "platform/json/Parse.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ModelDecoding {

// The pieces service payloads are made of, as the service writes them.
inline const std::string metaJson = R"({"dataVersion":"v7","collectedAt":"2024-05-01T12:34:56Z","dataTier":"sandbox"})";
inline const std::string figureJson = R"({"value":"1.5","currency":"EUR","state":"fresh","stateReason":"ok"})";

// Decodes a display model from JSON text with the contract's date-time form, as the payload
// conversion does.
template <class Model>
Model decode(const std::string& json) {
    static const ContractDateTranscoder dates;
    const Json::Value tree = Json::parse(json);
    Model model{};
    jsonDecode(Json::Decoder(tree, &dates), model);
    return model;
}

// The decoding failure of `json`, or nothing (and a test failure) when it decodes.
template <class Model>
std::optional<Json::DecodingError> decodingFailure(const std::string& json) {
    try {
        (void)decode<Model>(json);
    } catch (const Json::DecodingError& error) {
        return error;
    }
    ADD_FAILURE() << "decoded: " << json;
    return std::nullopt;
}

// A payload a model refuses, and how.
struct Refusal {
    const char* name;
    std::string json;
    Json::DecodingError::Kind kind;
    Json::CodingPath path;
};

template <class Model>
void expectRefusal(const Refusal& refusal) {
    SCOPED_TRACE(refusal.name);
    const auto error = decodingFailure<Model>(refusal.json);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), refusal.kind) << error->what();
    EXPECT_EQ(error->codingPath(), refusal.path) << error->what();
}

}  // namespace ModelDecoding
