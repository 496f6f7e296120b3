/*
 * Out-of-line parts of Value: deep copy, destruction of a held text, array or object, free-form
 * equality, a hash feed that matches it, and kind names for failure texts. Copying switches on
 * kind: texts, arrays and objects copy their contents, while scalars copy the sixteen raw bytes.
 * Equality and feedFreeForm must agree case by case, so each normalisation done for equality is
 * repeated in the hash: -0.0 as 0.0, texts in NFC form, and object entries as CanonicalEntries
 * gives them.
 */
#include "platform/json/Value.hpp"

#include "platform/json/CanonicalEntries.hpp"
#include "platform/json/Hasher.hpp"
#include "platform/json/UnicodeText.hpp"

#include <bit>
#include <cstring>

namespace Json {

Value::Value(const Value& other) {
    switch (other.kind()) {
        case Kind::string:
            // Text's copy constructor copies the bytes, so a borrowed or container-held text
            // becomes one that owns its bytes.
            new (storage_) Text(*other.ifString());
            return;
        case Kind::array:
            put(arrayForm, Array(*other.ifArray()));
            return;
        case Kind::object:
            put(objectForm, Object(*other.ifObject()));
            return;
        default:
            // This also copies the form byte, and covers null.
            std::memcpy(storage_, other.storage_, sizeof storage_);  // a scalar in place
            return;
    }
}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // Copy before moving in, so *this is untouched if the copy throws.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void Value::release() noexcept {
    // destroy calls this only for heldApart, array and object forms. In the string case, ~Text
    // frees only a text held apart.
    switch (kind()) {
        case Kind::string:
            std::launder(reinterpret_cast<Text*>(storage_))->~Text();
            break;
        case Kind::array:
            held<Array>(arrayForm)->~Array();
            break;
        case Kind::object:
            held<Object>(objectForm)->~Object();
            break;
        default:
            break;
    }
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
        case Value::Kind::array:
            return *left.ifArray() == *right.ifArray();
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
            // number == 0.0 is true for -0.0, so both feed the bits of +0.0, keeping the hash
            // equal where operator== says equal.
            hasher.feedDoubleBits(std::bit_cast<std::uint64_t>(number == 0.0 ? 0.0 : number));
            return;
        }
        case Value::Kind::string:
            // The NFC form is hashed, so precomposed "é" and "e" plus a combining acute feed the
            // same bytes, just as canonicallyEqual treats them as equal.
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
        // Integers and doubles get the same name.
        case Value::Kind::number:
            return "a number";
        case Value::Kind::string:
            return "a string";
        case Value::Kind::array:
            return "an array";
        case Value::Kind::object:
            return "an object";
    }
    // Reached only for a Kind value outside its enumerators.
    return "a value";
}

}  // namespace Json
