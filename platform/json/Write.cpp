/*
 * Serialises a Value tree into JSON text in one pass. write builds a single-use Writer from the
 * options and calls finish, which walks the value through writeValue. That method dispatches by
 * kind to the scalar writers or to writeArray and writeObject, which recurse back into writeValue.
 * All output accumulates in out_. An EncodingError thrown partway unwinds past the temporary
 * Writer, and the partial text is dropped with it.
 */
#include "platform/json/Write.hpp"

#include "platform/json/Errors.hpp"
#include "platform/json/Parse.hpp"
#include "platform/json/UnicodeText.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace Json {

namespace {

class Writer {
public:
    // Slash escaping is on by default and is switched off only by withoutEscapingSlashes; the
    // other two flags are opt-in.
    explicit Writer(WriteOptions options)
        : pretty_(contains(options, WriteOptions::prettyPrinted)),
          sorted_(contains(options, WriteOptions::sortedKeys)),
          escapeSlashes_(!contains(options, WriteOptions::withoutEscapingSlashes)) {}

    // Moves the buffer out, so a Writer serves one value only.
    std::string finish(const Value& value) {
        writeValue(value, 0);
        return std::move(out_);
    }

private:
    // Containers receive depth + 1, so a top-level array or object is checked and indented at
    // depth 1, and scalars never reach checkDepth.
    void writeValue(const Value& value, std::size_t depth) {
        switch (value.kind()) {
            case Value::Kind::null:
                out_ += "null";
                return;
            case Value::Kind::boolean:
                out_ += *value.ifBool() ? "true" : "false";
                return;
            case Value::Kind::integer:
                writeInteger(*value.ifInteger());
                return;
            case Value::Kind::number:
                writeDouble(*value.ifDouble());
                return;
            case Value::Kind::string:
                writeString(*value.ifString());
                return;
            case Value::Kind::array:
                writeArray(*value.ifArray(), depth + 1);
                return;
            case Value::Kind::object:
                writeObject(*value.ifObject(), depth + 1);
                return;
        }
    }

    void writeInteger(std::int64_t integer) {
        // Twenty-four bytes cover the longest int64 text, which is twenty characters with the
        // sign, so to_chars cannot run out of room here.
        std::array<char, 24> buffer{};
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), integer);
        out_.append(buffer.data(), result.ptr);
    }

    void writeDouble(double number) {
        if (!std::isfinite(number)) {
            throw EncodingError("A non-finite number cannot be written as JSON.");
        }
        // Of all doubles, only -2^63 has shortest fixed digits that a reader holds as an integer
        // while another of its texts is not: 9.223372036854776e18 lies beyond the integer range.
        constexpr double lowestInteger = -9223372036854775808.0;
        std::array<char, 32> buffer{};
        char* const end = buffer.data() + buffer.size();
        const auto result = number == lowestInteger
                                ? std::to_chars(buffer.data(), end, number, std::chars_format::scientific)
                                : std::to_chars(buffer.data(), end, number);
        out_.append(buffer.data(), result.ptr);
    }

    void writeString(std::string_view text) {
        // The check covers the whole string before any of it is written. After it, bytes at or
        // above 0x80 pass through unescaped, since their validity is already settled.
        if (!isValidUtf8(text)) {
            throw EncodingError("A text that is not UTF-8 cannot be written as JSON.");
        }
        static constexpr char hex[] = "0123456789abcdef";
        out_ += '"';
        std::size_t plainStart = 0;
        // Appends, in one piece, the run of bytes from the last escape up to but not including
        // `end`.
        auto flushPlain = [&](std::size_t end) { out_.append(text.data() + plainStart, end - plainStart); };
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            const char* escape = nullptr;
            switch (c) {
                case '"':
                    escape = "\\\"";
                    break;
                case '\\':
                    escape = "\\\\";
                    break;
                case '\b':
                    escape = "\\b";
                    break;
                case '\f':
                    escape = "\\f";
                    break;
                case '\n':
                    escape = "\\n";
                    break;
                case '\r':
                    escape = "\\r";
                    break;
                case '\t':
                    escape = "\\t";
                    break;
                case '/':
                    if (escapeSlashes_) escape = "\\/";
                    break;
                default:
                    break;
            }
            // Plain bytes are only skipped here; flushPlain copies them later in bulk.
            if (escape == nullptr && c >= 0x20) {
                continue;
            }
            flushPlain(i);
            if (escape != nullptr) {
                out_ += escape;
            } else {
                out_ += "\\u00";
                out_ += hex[c >> 4];
                out_ += hex[c & 0xF];
            }
            plainStart = i + 1;
        }
        flushPlain(text.size());
        out_ += '"';
    }

    void checkDepth(std::size_t depth) const {
        // Depth counts the enclosing containers including this one, so nesting exactly
        // maximumNestingDepth deep is still written.
        if (depth > maximumNestingDepth) {
            throw EncodingError("The value nests deeper than JSON documents may.");
        }
    }

    void newline(std::size_t depth) {
        if (pretty_) {
            out_ += '\n';
            // Indents two spaces per level; compact output gets neither the line break nor the
            // indent.
            out_.append(depth * 2, ' ');
        }
    }

    void writeArray(const Array& array, std::size_t depth) {
        // The check comes before the empty case, so even an empty container that is too deep is
        // rejected.
        checkDepth(depth);
        if (array.empty()) {
            out_ += "[]";
            return;
        }
        out_ += '[';
        bool first = true;
        for (const Value& element : array) {
            if (!first) out_ += ',';
            first = false;
            newline(depth);
            writeValue(element, depth);
        }
        // The closing bracket sits one level out, e.g. a pretty top-level [1] becomes "[\n  1\n]".
        newline(depth - 1);
        out_ += ']';
    }

    void writeObject(const Object& object, std::size_t depth) {
        checkDepth(depth);
        if (object.empty()) {
            out_ += "{}";
            return;
        }
        // Pointers into the object stay valid only while it is unchanged during the write; they
        // let both key orders share one loop.
        std::vector<const Object::Entry*> entries;
        if (sorted_) {
            entries = object.inKeyOrder();
        } else {
            entries.reserve(object.size());
            for (const auto& entry : object) {
                entries.push_back(&entry);
            }
        }
        out_ += '{';
        bool first = true;
        for (const Object::Entry* entry : entries) {
            if (!first) out_ += ',';
            first = false;
            newline(depth);
            // Keys go through the same UTF-8 check and escaping as string values.
            writeString(entry->first);
            out_ += pretty_ ? " : " : ":";
            writeValue(entry->second, depth);
        }
        newline(depth - 1);
        out_ += '}';
    }

    bool pretty_;
    bool sorted_;
    bool escapeSlashes_;
    std::string out_;
};

}  // namespace

std::string write(const Value& value, WriteOptions options) { return Writer(options).finish(value); }

}  // namespace Json
