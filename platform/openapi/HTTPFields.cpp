/*
 * Stores header field lines in arrival order and finds them by name without regard to ASCII letter
 * case. Every mutator runs check before it touches fields_, so a throw leaves the list as it was.
 * Equality and both hashes go through canonicalOrder, which lower-cases names and stable-sorts
 * them: lines of different names may stand in any order, while lines of one name keep theirs.
 * value builds on values, joining what it returns.
 */
#include "platform/openapi/HTTPFields.hpp"

#include "platform/json/Hasher.hpp"
#include "platform/openapi/AsciiCase.hpp"
#include "platform/openapi/RuntimeError.hpp"

#include <algorithm>
#include <functional>

namespace OpenAPIRuntime {

namespace {

// Lower-cases through asciiLowered only, so the key agrees with how named() matches;
// canonicalOrder is its only user.
std::string loweredName(std::string_view name) {
    std::string result(name);
    std::transform(result.begin(), result.end(), result.begin(), asciiLowered);
    return result;
}

// Letters, digits and the fifteen listed symbols; anything else fails, including blank, ':' and
// every byte above 0x7F.
bool isTokenCharacter(char character) {
    if ((character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
        (character >= '0' && character <= '9')) {
        return true;
    }
    return std::string_view("!#$%&'*+-.^_`|~").find(character) != std::string_view::npos;
}

// HTTP allows no control character in a field value but the horizontal tab.
bool isControlCharacter(char character) {
    // Read as unsigned so UTF-8 bytes of 0x80 and above count as non-control: LF (0x0A) fails, tab
    // (0x09) and 0xC3 pass.
    const auto code = static_cast<unsigned char>(character);
    return (code < 0x20 && code != '\t') || code == 0x7F;
}

// Every request passes here with its proof and token, so the tests are lambdas the loops inline.
void check(std::string_view name, std::string_view value) {
    // The name is tested first, so a field bad in both name and value reports the name.
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return isTokenCharacter(c); })) {
        throw RuntimeError::invalidHeaderFieldName();
    }
    if (std::any_of(value.begin(), value.end(), [](char c) { return isControlCharacter(c); })) {
        throw RuntimeError::invalidHeaderFieldValue(name);
    }
}

// The fields in the order equality and hashing see them: by lower-cased name, and within one
// name in arrival order.
std::vector<std::pair<std::string, const std::string*>> canonicalOrder(const std::vector<HTTPField>& fields) {
    std::vector<std::pair<std::string, const std::string*>> ordered;
    ordered.reserve(fields.size());
    for (const auto& field : fields) {
        // Points into the caller's vector, so the result is valid only while those fields are
        // unchanged; every caller uses it at once.
        ordered.emplace_back(loweredName(field.name), &field.value);
    }
    // Stable, so equal lowered names keep arrival order: [B:1, a:2, b:3] becomes [a:2, B:1, b:3].
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    return ordered;
}

// Matches the fields of one name, in any letter case.
auto named(std::string_view name) {
    // Captures the view, not a copy, so the matcher must not outlive the name it was made from.
    return [name](const HTTPField& field) { return equalIgnoringAsciiCase(field.name, name); };
}

void combine(std::size_t& seed, std::size_t hash) {
    // The mix depends on order, which is why the hashes feed fields in canonical order.
    seed ^= hash + 0x9e3779b97f4a7c15ULL + (seed << 6U) + (seed >> 2U);
}

}  // namespace

HTTPFields::HTTPFields(std::initializer_list<HTTPField> fields) {
    for (const auto& field : fields) {
        append(field.name, field.value);
    }
}

void HTTPFields::append(std::string name, std::string value) {
    check(name, value);
    fields_.push_back({std::move(name), std::move(value)});
}

void HTTPFields::set(std::string name, std::string value) {
    check(name, value);
    // Example: [A:1, x:2, a:3] with set("a", "9") becomes [a:9, x:2].
    const auto first = std::find_if(fields_.begin(), fields_.end(), named(name));
    if (first == fields_.end()) {
        fields_.push_back({std::move(name), std::move(value)});
        return;
    }
    // Only lines after `first` are erased, so `first` stays valid; name is moved only on the next
    // line, after the matcher that views it is done.
    fields_.erase(std::remove_if(std::next(first), fields_.end(), named(name)), fields_.end());
    *first = {std::move(name), std::move(value)};
}

// Drops every line of that name in any case; nothing happens when there is none.
void HTTPFields::remove(std::string_view name) { std::erase_if(fields_, named(name)); }

bool HTTPFields::contains(std::string_view name) const {
    return std::any_of(fields_.begin(), fields_.end(), named(name));
}

std::vector<std::string> HTTPFields::values(std::string_view name) const {
    std::vector<std::string> found;
    for (const auto& field : fields_) {
        if (named(name)(field)) {
            found.push_back(field.value);
        }
    }
    return found;
}

std::optional<std::string> HTTPFields::value(std::string_view name) const {
    const auto lines = values(name);
    if (lines.empty()) {
        return std::nullopt;
    }
    // Lines "a" and "b" give "a, b"; a single line comes back unchanged.
    std::string joined = lines.front();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        joined += ", " + lines[i];
    }
    return joined;
}

bool operator==(const HTTPFields& left, const HTTPFields& right) {
    // Besides being quick, this check lets std::equal read the right side as far as the left.
    if (left.fields_.size() != right.fields_.size()) {
        return false;
    }
    const auto leftOrder = canonicalOrder(left.fields_);
    const auto rightOrder = canonicalOrder(right.fields_);
    return std::equal(leftOrder.begin(), leftOrder.end(), rightOrder.begin(),
                      [](const auto& a, const auto& b) { return a.first == b.first && *a.second == *b.second; });
}

std::size_t HTTPFields::hashValue() const {
    std::size_t seed = 0;
    for (const auto& [name, value] : canonicalOrder(fields_)) {
        // Names go in lower-cased, so "Accept" and "ACCEPT" hash alike, as equality demands.
        combine(seed, std::hash<std::string>{}(name));
        combine(seed, std::hash<std::string>{}(*value));
    }
    combine(seed, fields_.size());
    return seed;
}

void hashInto(Json::Hasher& hasher, const HTTPFields& fields) {
    for (const auto& [name, value] : canonicalOrder(fields.fields_)) {
        hasher.feedText(name);
        hasher.feedText(*value);
    }
    // The count goes in last, as in hashValue.
    hasher.feedInteger(static_cast<std::int64_t>(fields.fields_.size()));
}

}  // namespace OpenAPIRuntime
