#include "platform/json/Value.hpp"

#include "platform/json/CanonicalEntries.hpp"
#include "platform/json/Hasher.hpp"
#include "platform/json/UnicodeText.hpp"

#include <bit>
#include <unordered_map>

namespace Json {

Object::Object(std::initializer_list<Entry> entries) : Object(fromEntries(std::vector<Entry>(entries))) {}

Object Object::fromEntries(std::vector<Entry> entries) {
    Object object;
    constexpr std::size_t linearLimit = 16;
    if (entries.size() <= linearLimit) {
        object.entries_.reserve(entries.size());
        for (auto& entry : entries) {
            object.set(std::move(entry.first), std::move(entry.second));
        }
        return object;
    }
    // Large objects: index the keys where they stand, fold repeats into the first position,
    // then move the survivors out.
    std::unordered_map<std::string_view, std::size_t> firstPosition;
    firstPosition.reserve(entries.size());
    std::vector<bool> repeated(entries.size(), false);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto [position, inserted] = firstPosition.try_emplace(entries[i].first, i);
        if (!inserted) {
            entries[position->second].second = std::move(entries[i].second);
            repeated[i] = true;
        }
    }
    firstPosition.clear();
    object.entries_.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!repeated[i]) {
            object.entries_.push_back(std::move(entries[i]));
        }
    }
    return object;
}

const Value* Object::find(std::string_view key) const {
    for (const auto& entry : entries_) {
        if (entry.first == key) {
            return &entry.second;
        }
    }
    return nullptr;
}

Value* Object::find(std::string_view key) {
    return const_cast<Value*>(std::as_const(*this).find(key));
}

Value& Object::set(std::string key, Value value) {
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return *existing;
    }
    return entries_.emplace_back(std::move(key), std::move(value)).second;
}

bool operator==(const Object& left, const Object& right) {
    if (left.empty() || right.empty()) {
        return left.empty() && right.empty();
    }
    const CanonicalEntries a(left);
    const CanonicalEntries b(right);
    const auto& leftEntries = a.entries();
    const auto& rightEntries = b.entries();
    if (leftEntries.size() != rightEntries.size()) {
        return false;
    }
    // Key sets first, values after: a missing key is found without comparing any value.
    for (std::size_t i = 0; i < leftEntries.size(); ++i) {
        if (leftEntries[i].key != rightEntries[i].key) {
            return false;
        }
    }
    for (std::size_t i = 0; i < leftEntries.size(); ++i) {
        if (!(*leftEntries[i].value == *rightEntries[i].value)) {
            return false;
        }
    }
    return true;
}

bool operator==(const Value& left, const Value& right) {
    if (left.kind() != right.kind()) {
        return false;
    }
    switch (left.kind()) {
        case Value::Kind::null:
            return true;
        case Value::Kind::boolean:
            return *left.ifBool() == *right.ifBool();
        case Value::Kind::integer:
            return *left.ifInteger() == *right.ifInteger();
        case Value::Kind::number:
            return *left.ifDouble() == *right.ifDouble();  // 0.0 == -0.0
        case Value::Kind::string:
            return canonicallyEqual(*left.ifString(), *right.ifString());
        case Value::Kind::array: {
            const Array& a = *left.ifArray();
            const Array& b = *right.ifArray();
            if (a.size() != b.size()) {
                return false;
            }
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (!(a[i] == b[i])) {
                    return false;
                }
            }
            return true;
        }
        case Value::Kind::object:
            return *left.ifObject() == *right.ifObject();
    }
    return false;
}

void feedFreeForm(Hasher& hasher, const Value& value) {
    switch (value.kind()) {
        case Value::Kind::null:
            return;
        case Value::Kind::boolean:
            hasher.feedByte(*value.ifBool() ? 1 : 0);
            return;
        case Value::Kind::integer:
            hasher.feedInteger(*value.ifInteger());
            return;
        case Value::Kind::number: {
            const double number = *value.ifDouble();
            hasher.feedDoubleBits(std::bit_cast<std::uint64_t>(number == 0.0 ? 0.0 : number));
            return;
        }
        case Value::Kind::string:
            hasher.feedText(canonicalForm(*value.ifString()));
            return;
        case Value::Kind::array:
            for (const Value& element : *value.ifArray()) {
                feedFreeForm(hasher, element);
            }
            return;
        case Value::Kind::object: {
            const CanonicalEntries canonical(*value.ifObject());
            for (const auto& [key, entry] : canonical.entries()) {
                hasher.feedText(key);
                feedFreeForm(hasher, *entry);
            }
            return;
        }
    }
}

std::string_view describeKind(Value::Kind kind) {
    switch (kind) {
        case Value::Kind::null:
            return "null";
        case Value::Kind::boolean:
            return "a boolean";
        case Value::Kind::integer:
        case Value::Kind::number:
            return "a number";
        case Value::Kind::string:
            return "a string";
        case Value::Kind::array:
            return "an array";
        case Value::Kind::object:
            return "an object";
    }
    return "a value";
}

}  // namespace Json
