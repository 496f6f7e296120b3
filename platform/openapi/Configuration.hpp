#pragma once

#include "platform/json/DateTranscoder.hpp"
#include "platform/json/Write.hpp"

#include <memory>

namespace OpenAPIRuntime {

// What a converter is built from: the date-time coding of JSON bodies and the output flags of
// the JSON writer for request bodies.
struct Configuration {
    std::shared_ptr<const Json::DateTranscoder> dateTranscoder;
    Json::WriteOptions jsonEncodingOptions = Json::WriteOptions::none;
};

}  // namespace OpenAPIRuntime
