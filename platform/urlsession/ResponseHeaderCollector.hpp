#pragma once

#include "platform/openapi/HTTPFields.hpp"

#include <string_view>

namespace UrlSession {

// Gathers the header fields of the final response from the header lines libcurl reports, one
// call per line. A status line starts a response afresh, so the fields of interim (1xx)
// responses are dropped; lines after the blank line that ends the final header (trailers) are
// ignored; a line that is not a well-formed field is skipped rather than failing the exchange.
class ResponseHeaderCollector {
public:
    void addLine(std::string_view line);

    [[nodiscard]] const OpenAPIRuntime::HTTPFields& fields() const { return fields_; }

private:
    OpenAPIRuntime::HTTPFields fields_;
    bool headerEnded_ = false;
};

}  // namespace UrlSession
