// Free-form JSON values: what is written parses back equal, equality is symmetric and agrees with
// hashing, and whole numbers keep their value. The input holds one or two documents, split at a
// NUL byte (which JSON text never holds). The first is also compared with its NFC and NFD
// spellings, which canonical equivalence makes the interesting neighbours, and, when it is an
// object, with itself less one entry.

#include "fuzz/support/Law.hpp"
#include "platform/json/Errors.hpp"
#include "platform/json/Parse.hpp"
#include "platform/json/StructuralEquality.hpp"
#include "platform/json/Value.hpp"
#include "platform/json/Write.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Turns a decoding refusal into an empty optional, so text that is not JSON ends a run quietly;
// any other exception still propagates.
std::optional<Json::Value> parsed(std::string_view text) {
    try {
        return Json::parse(text);
    } catch (const Json::DecodingError&) {
        return std::nullopt;
    }
}

// The text goes through ICU as UTF-16 and back to UTF-8; if ICU reports a failure, the original
// text is returned unchanged, so a respelling never drops a string.
std::string normalised(const icu::Normalizer2& form, const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString result = form.normalize(icu::UnicodeString::fromUTF8(text), status);
    std::string utf8;
    result.toUTF8String(utf8);
    return U_SUCCESS(status) ? utf8 : text;
}

// The same value with every text and key in one normal form; keys that become equal merge.
Json::Value respelled(const icu::Normalizer2& form, const Json::Value& value) {
    // Strings, arrays and objects are rebuilt recursively; numbers, booleans and null fall through
    // to the last line unchanged.
    if (const Json::Text* text = value.ifString()) {
        return normalised(form, text->str());
    }
    if (const Json::Array* array = value.ifArray()) {
        Json::Array elements;
        elements.reserve(array->size());
        for (const Json::Value& element : *array) elements.push_back(respelled(form, element));
        return elements;
    }
    if (const Json::Object* object = value.ifObject()) {
        // Members are gathered in the object's iteration order, with normalised keys, before
        // fromEntries builds the new object from them.
        std::vector<Json::Object::Entry> entries;
        entries.reserve(object->size());
        for (const auto& [key, member] : *object)
            entries.emplace_back(normalised(form, key.str()), respelled(form, member));
        return Json::Object::fromEntries(entries);
    }
    return value;
}

// Each value is written compact, then pretty-printed with sorted keys and unescaped slashes, and
// read back each time. The copy must equal the value and match the hash taken from the original,
// so no layout choice changes what is read.
void requireWrittenValueParsesEqual(const Json::Value& value, std::int64_t hash) {
    constexpr std::array<Json::WriteOptions, 2> forms{
        Json::WriteOptions::none,
        Json::WriteOptions::prettyPrinted | Json::WriteOptions::sortedKeys | Json::WriteOptions::withoutEscapingSlashes,
    };
    for (const Json::WriteOptions options : forms) {
        std::optional<Json::Value> again;
        try {
            again = parsed(Json::write(value, options));
        } catch (const Json::EncodingError&) {
            // A value that came from parsing must also be writable, so a write failure is itself a
            // broken law.
            Fuzz::lawBroken("a parsed value can be written");
        }
        Fuzz::requireLaw(again && *again == value, "parse(write(v)) == v");
        Fuzz::requireLaw(Json::hashValue(*again) == hash, "parse(write(v)) hashes as v");
    }
}

// A document that is one whole number written without an exponent ("-12", "7.000") holds exactly
// that integer when it fits 64 bits, and no integer when it does not.
void requireWholeNumberKept(std::string_view text, const Json::Value& value) {
    // Trims JSON blanks from both ends. For all-blank text, find_first_not_of gives npos, which is
    // clamped to the size and leaves an empty view; find_last_not_of then gives npos, npos + 1
    // wraps to 0, and remove_suffix(0) does nothing.
    constexpr std::string_view blanks = " \t\n\r";
    text.remove_prefix(std::min(text.find_first_not_of(blanks), text.size()));
    text.remove_suffix(text.size() - (text.find_last_not_of(blanks) + 1));
    const bool negative = text.starts_with('-');
    if (negative) text.remove_prefix(1);
    // Digits run up to the first '.', and the fraction is what follows it, or "0" when there is no
    // dot. "-12" gives "12" and "0"; "7.000" gives "7" and "000"; "7." has an empty fraction and
    // "1e3" has a non-digit, so both return early.
    const std::string_view digits = text.substr(0, text.find('.'));
    const std::string_view fraction = digits.size() < text.size() ? text.substr(digits.size() + 1) : "0";
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos || fraction.empty() ||
        fraction.find_first_not_of('0') != std::string_view::npos) {
        return;
    }
    // 2^63 is the magnitude of INT64_MIN, so a negative value may reach it and a positive one must
    // stay below it. "9223372036854775808" fits only after '-'. The loop stops once past the
    // limit, so magnitude * 10 + 9 stays far inside 128 bits.
    constexpr unsigned __int128 integerLimit = static_cast<unsigned __int128>(1) << 63;
    unsigned __int128 magnitude = 0;
    for (const char digit : digits) {
        magnitude = magnitude * 10 + static_cast<unsigned>(digit - '0');
        if (magnitude > integerLimit) break;
    }
    const bool fits = negative ? magnitude <= integerLimit : magnitude < integerLimit;
    const __int128 written = negative ? -static_cast<__int128>(magnitude) : static_cast<__int128>(magnitude);
    const std::int64_t* held = value.ifInteger();
    Fuzz::requireLaw(fits ? held != nullptr && *held == written : held == nullptr,
                     "a whole number is held as exactly its value");
}

// Keeps a value with the hash taken before the value was moved here.
struct HashedValue {
    Json::Value value;
    std::int64_t hash;
};

// Checks == in both orders. Only equal values must share a hash; unequal values may collide.
void requireLawfulEquality(const HashedValue& left, const HashedValue& right) {
    const bool equal = left.value == right.value;
    Fuzz::requireLaw(equal == (right.value == left.value), "a == b exactly when b == a");
    if (equal) {
        Fuzz::requireLaw(left.hash == right.hash, "a == b implies equal hashes");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');

    // Splits at the first NUL. With no NUL, the second text is empty and is added only if it
    // parses.
    const std::string_view firstText = input.substr(0, split);
    const std::string_view secondText = split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);
    std::optional<Json::Value> first = parsed(firstText);
    if (!first) return 0;
    requireWholeNumberKept(firstText, *first);
    // Holds the first value, the optional second, the NFC and NFD respellings, and, for a
    // non-empty object, the object less its last entry: at most five values.
    std::vector<Json::Value> values{*first};
    if (auto second = parsed(secondText)) values.push_back(std::move(*second));

    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    // Both lookups share one status, and ICU calls do nothing once a status holds a failure, so
    // this single check covers both normalisers.
    Fuzz::requireLaw(U_SUCCESS(status), "the Unicode normalisers load");
    values.push_back(respelled(*nfc, *first));
    values.push_back(respelled(*nfd, *first));
    if (const Json::Object* object = first->ifObject(); object != nullptr && !object->empty()) {
        // Copies every entry but the last in iteration order. The emptiness guard matters because
        // std::prev(end()) on an empty object is undefined.
        std::vector<Json::Object::Entry> allButLast(object->begin(), std::prev(object->end()));
        values.push_back(Json::Object::fromEntries(allButLast));
    }

    std::vector<HashedValue> hashed;
    for (Json::Value& value : values) {
        // The hash is taken before the value is moved into `hashed`; `values` keeps only
        // moved-from elements, which are not read again.
        const std::int64_t hash = Json::hashValue(value);
        requireWrittenValueParsesEqual(value, hash);
        hashed.push_back({std::move(value), hash});
    }
    // Each unordered pair is compared once; five values give ten pairs.
    for (std::size_t i = 0; i < hashed.size(); ++i) {
        for (std::size_t j = i + 1; j < hashed.size(); ++j) requireLawfulEquality(hashed[i], hashed[j]);
    }
    return 0;
}
