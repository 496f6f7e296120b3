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
//
// A decoder over a document it may consume takes each free-form value it reads out of the
// document instead of copying it, so the document is left behind in pieces.
class Decoder {
public:
    explicit Decoder(const Value& root, const DateTranscoder* dates = nullptr) : value_(&root), dates_(dates) {}
    [[nodiscard]] static Decoder consuming(Value& root, const DateTranscoder* dates = nullptr) {
        Decoder decoder(root, dates);
        decoder.consumes_ = true;
        return decoder;
    }

    [[nodiscard]] const Value& value() const { return *value_; }
    [[nodiscard]] const DateTranscoder* dateTranscoder() const { return dates_; }
    [[nodiscard]] CodingPath codingPath() const;

    [[nodiscard]] Decoder member(std::string_view key, const Value& value) const {
        return Decoder(this, &value, key, 0);
    }
    [[nodiscard]] Decoder element(std::size_t index, const Value& value) const {
        return Decoder(this, &value, {}, index + 1);
    }
    // The same position, reading without taking: for a value that is read more than once.
    [[nodiscard]] Decoder readingOnly() const {
        Decoder same = *this;
        same.consumes_ = false;
        return same;
    }

    // The free-form value here: taken out of a consumed document (null is left), else copied.
    [[nodiscard]] Value takeValue() const {
        // Two returns, so the taken value is moved: a conditional with the const place may copy it.
        if (consumes_) {
            return std::move(*const_cast<Value*>(value_));
        }
        return *value_;
    }

    // Plain reads of the value here. Null fails with valueNotFound, another JSON kind with
    // typeMismatch.
    [[nodiscard]] const Object& object() const;
    [[nodiscard]] const Array& array() const;
    [[nodiscard]] std::string_view string() const;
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
        : value_(value),
          dates_(parent->dates_),
          parent_(parent),
          key_(key),
          indexPlusOne_(indexPlusOne),
          consumes_(parent->consumes_) {}

    [[noreturn]] void failKind(std::string_view expected) const;

    const Value* value_;
    const DateTranscoder* dates_;
    const Decoder* parent_ = nullptr;
    std::string_view key_;
    std::size_t indexPlusOne_ = 0;  // 0: reached by key (or the top)
    bool consumes_ = false;         // the document is the decoding's own to take values from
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
