#pragma once

#include "platform/openapi/HTTPBody.hpp"
#include "platform/openapi/HTTPFields.hpp"

#include <optional>
#include <string_view>

// An HTTP answer written as text, the layout of this target's inputs:
//
//   200                               the status, read as a decimal number (0 when it is none)
//   Content-Type: application/json    header lines "name: value" (blanks after ":" dropped); a
//   Cache-Control: private\           line ending in "\" goes on after a line feed, so a value can
//    no-store                         hold LF; CR and NUL stand in a value as themselves
//                                     an empty line, then the body to the end of the input;
//   {"meta": ...}                     no empty line: no body at all
//
// Header lines go through HTTPFields::append, which refuses what may not reach a list; the fields
// hold only those it took.
struct AnswerText {
    int status = 0;
    OpenAPIRuntime::HTTPFields fields;
    std::optional<OpenAPIRuntime::HTTPBody> body;
    std::optional<std::string_view> bodyBytes;  // within the text read

    [[nodiscard]] static AnswerText read(std::string_view text);
};
