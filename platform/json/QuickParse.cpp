#include "platform/json/QuickParse.hpp"

#include "platform/json/NumberText.hpp"

#include <simdjson.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Json {

namespace {

namespace od = simdjson::ondemand;

static_assert(parseInPlaceSpareCapacity >= simdjson::SIMDJSON_PADDING);

// Service documents nest a handful of levels; deeper ones go to the exact parser, which does not
// recurse, so this one never runs short of stack.
constexpr std::size_t deepestNesting = quickParseDeepestNesting;

std::string_view withoutTrailingBlanks(std::string_view token) {
    std::size_t size = token.size();
    while (size > 0 &&
           (token[size - 1] == ' ' || token[size - 1] == '\t' || token[size - 1] == '\n' || token[size - 1] == '\r')) {
        --size;
    }
    return token.substr(0, size);
}

// Values are built depth first; the members and elements of the containers still open wait on
// two stacks shared by every level, so a finished container is one allocation of exact size.
// Their longer texts are borrowed from the document (or from simdjson's buffer of unescaped
// strings) until their container takes them into that allocation.
class TreeBuilder {
public:
    bool build(od::value value, std::size_t depth, Value& out) {
        od::json_type type;
        if (value.type().get(type) != simdjson::SUCCESS) {
            return false;
        }
        switch (type) {
            case od::json_type::object: {
                od::object object;
                return value.get_object().get(object) == simdjson::SUCCESS && buildObject(object, depth, out);
            }
            case od::json_type::array: {
                od::array array;
                return value.get_array().get(array) == simdjson::SUCCESS && buildArray(array, depth, out);
            }
            case od::json_type::string:
                return buildString(value, out);
            case od::json_type::number:
                return buildNumber(value, out);
            case od::json_type::boolean: {
                bool flag = false;
                if (value.get_bool().get(flag) != simdjson::SUCCESS) {
                    return false;
                }
                out = Value(flag);
                return true;
            }
            case od::json_type::null: {
                bool isNull = false;
                if (value.is_null().get(isNull) != simdjson::SUCCESS || !isNull) {
                    return false;
                }
                out = Value();
                return true;
            }
        }
        return false;
    }

    bool buildObject(od::object object, std::size_t depth, Value& out) {
        if (depth > deepestNesting) {
            return false;
        }
        const std::size_t first = entries_.size();
        for (auto member : object) {
            od::field field;
            if (std::move(member).get(field) != simdjson::SUCCESS) {
                return false;
            }
            Text key;
            if (!readKey(field, key)) {
                return false;
            }
            Value element;
            if (!build(field.value(), depth + 1, element)) {
                return false;
            }
            entries_.emplace_back(std::move(key), std::move(element));
        }
        out = Object::fromEntries(std::span<Object::Entry>(entries_).subspan(first));
        entries_.resize(first);
        return true;
    }

    bool buildArray(od::array array, std::size_t depth, Value& out) {
        if (depth > deepestNesting) {
            return false;
        }
        const std::size_t first = elements_.size();
        for (auto item : array) {
            od::value element;
            // NOLINTNEXTLINE(performance-move-const-arg): the result's get() is for rvalues only
            if (std::move(item).get(element) != simdjson::SUCCESS) {
                return false;
            }
            Value built;
            if (!build(element, depth + 1, built)) {
                return false;
            }
            elements_.push_back(std::move(built));
        }
        out = Array::fromValues(std::span<Value>(elements_).subspan(first));
        elements_.resize(first);
        return true;
    }

private:
    // The tokenizer has checked the text's UTF-8, that control characters inside strings are
    // escaped and where each string ends, so a string without escapes is its bytes as they stand;
    // simdjson reads the escapes of the others (and refuses lone surrogates, as the exact parser
    // does). Either way the value is consumed, so that the grammar around it is checked: what
    // simdjson skips it does not check.
    static bool buildString(od::value& value, Value& out) {
        const std::string_view token = withoutTrailingBlanks(value.raw_json_token());
        if (token.size() < 2 || token.front() != '"' || token.back() != '"') {
            return false;
        }
        const std::string_view content = token.substr(1, token.size() - 2);
        if (content.find('\\') == std::string_view::npos) {
            od::raw_json_string consumed;
            if (value.get_raw_json_string().get(consumed) != simdjson::SUCCESS) {
                return false;
            }
            out = Value(Text::borrowing(content));
            return true;
        }
        std::string_view unescaped;
        if (value.get_string().get(unescaped) != simdjson::SUCCESS) {
            return false;
        }
        out = Value(Text::borrowing(unescaped));
        return true;
    }

    static bool readKey(od::field& field, Text& key) {
        const char* const start = field.key().raw();  // just after the opening quote
        const char* const end = quoteOrBackslash(start);
        if (*end == '"') {
            key = Text::borrowing(std::string_view(start, static_cast<std::size_t>(end - start)));
            return true;
        }
        std::string_view unescaped;
        if (field.unescaped_key().get(unescaped) != simdjson::SUCCESS) {
            return false;
        }
        key = Text::borrowing(unescaped);
        return true;
    }

    // The first '"' or '\\' from `at` on, eight bytes at a time. The tokenizer has found the
    // string's closing quote, and the document's read-ahead covers the last eight bytes read.
    static const char* quoteOrBackslash(const char* at) {
        constexpr std::uint64_t ones = 0x0101010101010101;
        constexpr std::uint64_t highs = 0x8080808080808080;
        for (;; at += 8) {
            std::uint64_t word;
            std::memcpy(&word, at, sizeof word);
            const std::uint64_t quotes = word ^ (ones * '"');
            const std::uint64_t backslashes = word ^ (ones * '\\');
            // A byte of either is zero; the lowest flagged byte is the first one found.
            const std::uint64_t found =
                ((quotes - ones) & ~quotes & highs) | ((backslashes - ones) & ~backslashes & highs);
            if (found != 0) {
                return at + std::countr_zero(found) / 8;
            }
        }
    }

    // simdjson checks the grammar; the value itself is read from the text by the number rules.
    // simdjson also refuses some numbers the grammar allows (an exponent of more than 19 digits,
    // a result beyond its range): such a text is checked here, and the array or object skips the
    // number, which it has not consumed.
    static bool buildNumber(od::value& value, Value& out) {
        od::number_type type;
        if (value.get_number_type().get(type) != simdjson::SUCCESS) {
            return false;
        }
        if (type == od::number_type::signed_integer) {
            std::int64_t integer = 0;
            if (value.get_int64().get(integer) == simdjson::SUCCESS) {
                out = Value(integer);
                return true;
            }
            // simdjson also takes an integer below -2^63 for a signed one; it is read as others are.
        }
        const std::string_view token = withoutTrailingBlanks(value.raw_json_token());
        double checked = 0;
        if (value.get_double().get(checked) != simdjson::SUCCESS && !isNumberText(token)) {
            return false;
        }
        std::optional<Value> number = numberValue(token);
        if (!number) {
            return false;
        }
        out = std::move(*number);
        return true;
    }

    std::vector<Object::Entry> entries_;
    std::vector<Value> elements_;
};

}  // namespace

std::optional<Value> parseQuickly(std::string_view text) {
    od::parser parser;
    // Sized for our depth: the default of 1024 allocates, on every parse, a block the on-demand
    // parser never reads and large enough that malloc sweeps its fast bins for it.
    if (parser.allocate(text.size(), deepestNesting + 2) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    od::document document;
    if (parser.iterate(text.data(), text.size(), text.size() + parseInPlaceSpareCapacity).get(document) !=
        simdjson::SUCCESS) {
        return std::nullopt;
    }
    od::json_type type;
    if (document.type().get(type) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    TreeBuilder builder;
    Value root;
    bool built = false;
    if (type == od::json_type::object) {
        od::object object;
        built = document.get_object().get(object) == simdjson::SUCCESS && builder.buildObject(object, 1, root);
    } else if (type == od::json_type::array) {
        od::array array;
        built = document.get_array().get(array) == simdjson::SUCCESS && builder.buildArray(array, 1, root);
    }
    // Anything after the top-level value is for the exact parser to refuse.
    if (!built || document.current_location().error() != simdjson::OUT_OF_BOUNDS) {
        return std::nullopt;
    }
    return root;
}

}  // namespace Json
