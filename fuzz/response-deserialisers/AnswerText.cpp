/*
 * Builds an HTTP answer from fuzz input. The first line is read as a decimal status, the following
 * lines go one at a time to HTTPFields::append, and the first empty line marks the start of the
 * body. Along the way it checks that a refused append leaves the list unchanged and that every
 * field kept passes the gate's rule on names and values.
 */
#include "fuzz/response-deserialisers/AnswerText.hpp"

#include "fuzz/support/Law.hpp"
#include "platform/openapi/RuntimeError.hpp"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

// The next line of `text` from `position`, which moves past its line feed.
std::string_view nextLine(std::string_view text, std::size_t& position) {
    // When no LF remains, the line runs to the end and position lands one past the size, which
    // ends read's loop.
    const std::size_t end = std::min(text.find('\n', position), text.size());
    const std::string_view line = text.substr(position, end - position);
    position = end + 1;
    return line;
}

bool isTokenCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// The gate's promise: a list never holds a name that is no token or a value with CR, LF or NUL.
bool mayStandInAList(const OpenAPIRuntime::HTTPField& field) {
    return !field.name.empty() && std::all_of(field.name.begin(), field.name.end(), isTokenCharacter) &&
           field.value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

void appendField(OpenAPIRuntime::HTTPFields& fields, std::string_view line) {
    // A line with no colon becomes a name of the whole line with an empty value, because substr(0,
    // npos) takes everything.
    const std::size_t colon = line.find(':');
    std::string_view value = colon == std::string_view::npos ? std::string_view{} : line.substr(colon + 1);
    // Only blanks before the value are dropped; trailing blanks stay in the value.
    value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
    const std::size_t before = fields.size();
    try {
        fields.append(std::string(line.substr(0, colon)), std::string(value));
    } catch (const OpenAPIRuntime::RuntimeError&) {
        Fuzz::requireLaw(fields.size() == before, "a refused header field leaves the list as it was");
    }
}

}  // namespace

AnswerText AnswerText::read(std::string_view text) {
    AnswerText answer;
    std::size_t position = 0;
    // A status line that does not start with digits leaves status at its initial 0, since
    // from_chars writes nothing when it fails.
    const std::string_view statusLine = nextLine(text, position);
    (void)std::from_chars(statusLine.data(), statusLine.data() + statusLine.size(), answer.status);

    while (position < text.size()) {
        std::string line(nextLine(text, position));
        if (line.empty()) {
            // An empty line at the very end gives position of size or size + 1; min keeps substr
            // in range and yields a present but empty body.
            answer.bodyBytes = text.substr(std::min(position, text.size()));
            answer.body = OpenAPIRuntime::HTTPBody(std::string(*answer.bodyBytes));
            break;
        }
        // Each trailing backslash becomes an LF and the next line is joined on; at the end of
        // input the backslash stays as it is.
        while (line.ends_with('\\') && position < text.size()) {
            line.back() = '\n';
            line += nextLine(text, position);
        }
        appendField(answer.fields, line);
    }
    for (const auto& field : answer.fields) {
        Fuzz::requireLaw(mayStandInAList(field), "no header field the gate refuses reaches the list");
    }
    return answer;
}
