/*
 * Turns a decoder's position into failures and plain reads. The coding path is built from the
 * chain of parent decoders only when a failure is thrown, so descending costs no path allocation.
 * Each read returns the value when its JSON kind matches and otherwise throws a DecodingError that
 * carries that path. The encoder's date-time text is also here.
 */
#include "platform/json/Decoder.hpp"

#include <algorithm>

namespace Json {

// Walks parent links up to the root and then reverses them, so the path runs top-down. The root
// itself adds no step, since its parent is null. For example, element 2 under key "holdings" gives
// [holdings, 2].
CodingPath Decoder::codingPath() const {
    std::vector<const Decoder*> chain;
    for (const Decoder* at = this; at->parent_ != nullptr; at = at->parent_) {
        chain.push_back(at);
    }
    CodingPath path;
    path.reserve(chain.size());
    for (auto step = chain.rbegin(); step != chain.rend(); ++step) {
        // An index is stored plus one, so index 0 is held as 1 and 0 is free to mean "reached by
        // key".
        if ((*step)->indexPlusOne_ != 0) {
            path.emplace_back((*step)->indexPlusOne_ - 1);
        } else {
            path.emplace_back((*step)->key_);
        }
    }
    return path;
}

void Decoder::fail(DecodingError::Kind kind, std::string description) const {
    throw DecodingError(kind, codingPath(), std::move(description));
}

void Decoder::failMissingKey(std::string_view key) const {
    CodingPath path = codingPath();
    // An absent key has no decoder of its own, so the key is appended to this object's path by
    // hand.
    path.emplace_back(key);
    throw DecodingError(DecodingError::Kind::keyNotFound, std::move(path),
                        "No value associated with key \"" + std::string(key) + "\".");
}

void Decoder::failKind(std::string_view expected) const {
    // Null is tested first so that it reports valueNotFound. Because fail never returns, the
    // typeMismatch below only runs for the other kinds.
    if (value_->isNull()) {
        fail(DecodingError::Kind::valueNotFound, "Expected " + std::string(expected) + " but found null instead.");
    }
    fail(DecodingError::Kind::typeMismatch,
         "Expected " + std::string(expected) + " but found " + std::string(describeKind(value_->kind())) + " instead.");
}

const Object& Decoder::object() const {
    if (const Object* object = value_->ifObject()) {
        return *object;
    }
    failKind("an object");
}

const Array& Decoder::array() const {
    if (const Array* array = value_->ifArray()) {
        return *array;
    }
    failKind("an array");
}

std::string_view Decoder::string() const {
    if (const Text* text = value_->ifString()) {
        return *text;
    }
    failKind("a string");
}

bool Decoder::boolean() const {
    if (const bool* flag = value_->ifBool()) {
        return *flag;
    }
    failKind("a boolean");
}

std::int64_t Decoder::integer() const {
    if (const std::int64_t* integer = value_->ifInteger()) {
        return *integer;
    }
    // A double here is a number that is not a whole int64, such as 1.5 or a value beyond the
    // signed range. It is reported as dataCorrupted, not typeMismatch.
    if (value_->isDouble()) {
        fail(DecodingError::Kind::dataCorrupted, "The number does not fit in a 64-bit signed integer.");
    }
    failKind("a number");
}

double Decoder::number() const {
    if (const double* number = value_->ifDouble()) {
        return *number;
    }
    if (const std::int64_t* integer = value_->ifInteger()) {
        // Integers are widened to double, which rounds any magnitude beyond 2^53.
        return static_cast<double>(*integer);
    }
    failKind("a number");
}

Time::Instant Decoder::date() const {
    // The string is read first, so a non-string fails on its kind before a missing date-time
    // coding is reported.
    const std::string_view text = string();
    if (dates_ == nullptr) {
        fail(DecodingError::Kind::dataCorrupted, "No date-time coding is set.");
    }
    return dates_->decode(text);
}

void Decoder::refuseUnknownKeys(const Object& object, std::span<const std::string_view> knownKeys) const {
    std::size_t unknownCount = 0;
    const Text* smallest = nullptr;
    for (const auto& entry : object) {
        if (std::find(knownKeys.begin(), knownKeys.end(), entry.first.view()) != knownKeys.end()) {
            continue;
        }
        ++unknownCount;
        // Keeping the byte-wise smallest unknown key makes the reported path independent of entry
        // order.
        if (smallest == nullptr || entry.first < *smallest) {
            smallest = &entry.first;
        }
    }
    if (unknownCount == 0) {
        return;
    }
    CodingPath path = codingPath();
    path.emplace_back(smallest->view());
    throw DecodingError(DecodingError::Kind::dataCorrupted, std::move(path),
                        "Additional properties are disabled, but found " + std::to_string(unknownCount) +
                            " unknown keys during decoding");
}

std::string Encoder::dateText(Time::Instant instant) const {
    if (dates_ == nullptr) {
        throw EncodingError("No date-time coding is set.");
    }
    return dates_->encode(instant);
}

}  // namespace Json
