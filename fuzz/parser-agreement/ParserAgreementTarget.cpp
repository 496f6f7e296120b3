// The two parsers behind Json::parse() give one answer for one text: what the quick parser
// (simdjson) accepts, the exact parser (Boost.JSON) accepts as the same tree, kinds of numbers
// included; what the exact parser refuses, the quick parser leaves undecided, and it leaves
// nothing else undecided but a scalar at the top and nesting past its depth; and parse() is the
// exact parser's answer, refusals and their descriptions included, by either of its routes. The
// input is also read wrapped in one array, which takes a top-level value to the quick parser and
// a document of 64 levels to the exact one: a document is accepted alone exactly when it is
// accepted as an array's one element, and reads alike in both places.

#include "fuzz/support/Law.hpp"
#include "platform/json/Errors.hpp"
#include "platform/json/ExactParse.hpp"
#include "platform/json/Parse.hpp"
#include "platform/json/QuickParse.hpp"
#include "platform/json/Value.hpp"
#include "tests/support/SameTree.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using Json::Value;
using TestSupport::sameTree;

// Levels of nesting: 0 for a scalar, 1 for an empty array or object.
std::size_t depthOf(const Value& value) {
    std::size_t deepest = 0;
    if (const Json::Array* array = value.ifArray()) {
        for (const Value& element : *array) deepest = std::max(deepest, depthOf(element));
        return deepest + 1;
    }
    if (const Json::Object* object = value.ifObject()) {
        for (const auto& [key, member] : *object) deepest = std::max(deepest, depthOf(member));
        return deepest + 1;
    }
    return 0;
}

// A parser's answer: the tree, or the refusal's kind, path and description.
struct Answer {
    std::optional<Value> value;
    Json::DecodingError::Kind kind = Json::DecodingError::Kind::dataCorrupted;
    bool atTheTop = true;
    std::string description;
};

template <class Parse>
Answer answerOf(Parse parse) {
    try {
        return {parse(), Json::DecodingError::Kind::dataCorrupted, true, {}};
    } catch (const Json::DecodingError& error) {
        return {std::nullopt, error.kind(), error.codingPath().empty(), error.description()};
    }
}

void requireSameAnswer(const Answer& left, const Answer& right, std::string_view law) {
    if (left.value && right.value) {
        Fuzz::requireLaw(*left.value == *right.value && sameTree(*left.value, *right.value), law);
        return;
    }
    Fuzz::requireLaw(!left.value && !right.value && left.kind == right.kind && left.atTheTop == right.atTheTop &&
                         left.description == right.description,
                     law);
}

// The exact parser's answer, with the quick parser and parse() checked against it.
Answer requireOneParse(const std::string& text) {
    Answer exact = answerOf([&] { return Json::parseExactly(text); });
    if (!exact.value) {
        Fuzz::requireLaw(exact.kind == Json::DecodingError::Kind::dataCorrupted && exact.atTheTop &&
                             exact.description.starts_with("The given data was not valid JSON ("),
                         "a refusal is data corrupted at the top, as not valid JSON");
    }

    std::string padded;
    padded.reserve(text.size() + Json::parseInPlaceSpareCapacity);
    padded.assign(text);
    if (const std::optional<Value> quick = Json::parseQuickly(padded)) {
        Fuzz::requireLaw(exact.value.has_value(), "what the quick parser accepts, the exact parser accepts");
        Fuzz::requireLaw(*quick == *exact.value, "both parsers give equal values, kinds of numbers included");
        Fuzz::requireLaw(sameTree(*quick, *exact.value), "both parsers build the same tree");
    } else if (exact.value && (exact.value->isArray() || exact.value->isObject())) {
        Fuzz::requireLaw(depthOf(*exact.value) > Json::quickParseDeepestNesting,
                         "the quick parser decides every object or array it may take that the exact parser accepts");
    }

    // parse() in place (spare capacity) and through a copy (a view).
    requireSameAnswer(answerOf([&] { return Json::parse(padded); }), exact,
                      "parse() in place gives the exact parser's answer");
    requireSameAnswer(answerOf([&] { return Json::parse(std::string_view(text)); }), exact,
                      "parse() of a view gives the exact parser's answer");
    return exact;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Answer alone = requireOneParse(text);
    const Answer wrapped = requireOneParse("[" + text + "]");
    if (alone.value && depthOf(*alone.value) >= Json::maximumNestingDepth) {
        return 0;  // one level too deep inside the array
    }
    // "[" text "]" is an array of one element exactly when text is that element with blanks
    // around it, which is what a document is.
    const bool oneElement = wrapped.value && wrapped.value->isArray() && wrapped.value->ifArray()->size() == 1;
    Fuzz::requireLaw(alone.value.has_value() == oneElement,
                     "a document is accepted alone exactly when it is accepted as an array's one element");
    if (alone.value) {
        Fuzz::requireLaw(sameTree((*wrapped.value->ifArray())[0], *alone.value),
                         "a document reads alike alone and inside an array");
    }
    return 0;
}
