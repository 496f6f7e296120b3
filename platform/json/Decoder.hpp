#pragma once

#include "platform/json/CodingPath.hpp"
#include "platform/json/DateTranscoder.hpp"
#include "platform/json/Errors.hpp"
#include "platform/json/Value.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Json {

// A position in a parsed document: the value there, how it was reached (its coding path) and the
// date-time coding in use. A child position refers to its parent, so it lives no longer than it;
// positions are made on the stack as decoding descends and the path is only spelled out when a
// failure needs it.
class Decoder {
public:
    explicit Decoder(const Value& root, const DateTranscoder* dates = nullptr) : value_(&root), dates_(dates) {}

    [[nodiscard]] const Value& value() const { return *value_; }
    [[nodiscard]] const DateTranscoder* dateTranscoder() const { return dates_; }
    [[nodiscard]] CodingPath codingPath() const;

    [[nodiscard]] Decoder member(std::string_view key, const Value& value) const {
        return Decoder(this, &value, key, 0);
    }
    [[nodiscard]] Decoder element(std::size_t index, const Value& value) const {
        return Decoder(this, &value, {}, index + 1);
    }

    // Plain reads of the value here. Null fails with valueNotFound, another JSON kind with
    // typeMismatch.
    [[nodiscard]] const Object& object() const;
    [[nodiscard]] const Array& array() const;
    [[nodiscard]] const std::string& string() const;
    [[nodiscard]] bool boolean() const;
    // A whole number in range; any other number fails with dataCorrupted.
    [[nodiscard]] std::int64_t integer() const;
    [[nodiscard]] double number() const;
    // A JSON string handed to the date-time coding, whose failure passes through unchanged.
    [[nodiscard]] Time::Instant date() const;

    // The strict check of a record: fails with dataCorrupted at the smallest unknown key (byte
    // order) when `object` holds a key outside `knownKeys`. A key holding null counts.
    void refuseUnknownKeys(const Object& object, std::span<const std::string_view> knownKeys) const;

    [[noreturn]] void fail(DecodingError::Kind kind, std::string description) const;
    [[noreturn]] void failMissingKey(std::string_view key) const;

private:
    Decoder(const Decoder* parent, const Value* value, std::string_view key, std::size_t indexPlusOne)
        : value_(value), dates_(parent->dates_), parent_(parent), key_(key), indexPlusOne_(indexPlusOne) {}

    [[noreturn]] void failKind(std::string_view expected) const;

    const Value* value_;
    const DateTranscoder* dates_;
    const Decoder* parent_ = nullptr;
    std::string_view key_;
    std::size_t indexPlusOne_ = 0;  // 0: reached by key (or the top)
};

// An encoder only carries the date-time coding; values are written into a tree that a writer
// turns into text.
class Encoder {
public:
    explicit Encoder(const DateTranscoder* dates = nullptr) : dates_(dates) {}

    [[nodiscard]] const DateTranscoder* dateTranscoder() const { return dates_; }
    // Fails with EncodingError when no date-time coding is set.
    [[nodiscard]] std::string dateText(Time::Instant instant) const;

private:
    const DateTranscoder* dates_;
};

}  // namespace Json
