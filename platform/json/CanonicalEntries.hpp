#pragma once

#include "platform/json/Value.hpp"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace Json {

// An object's entries as equality and hashing see them: by canonical (NFC) key, in ascending byte
// order of that key. Keys of one object that are canonically equal are one key; the entry whose
// key as written is byte-wise greatest holds it and the others are not looked at, so the choice
// depends neither on entry order nor on which form came last. The object itself keeps every key
// as written; the view refers to it and lives no longer than it.
class CanonicalEntries {
public:
    struct Entry {
        std::string_view key;  // canonical form
        const Value* value;
    };

    explicit CanonicalEntries(const Object& object);
    CanonicalEntries(const CanonicalEntries&) = delete;
    CanonicalEntries& operator=(const CanonicalEntries&) = delete;

    [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }

private:
    std::deque<std::string> normalisedKeys_;  // a deque keeps their places as it grows
    std::vector<Entry> entries_;
};

}  // namespace Json
