#pragma once

#include "platform/json/DateTranscoder.hpp"
#include "platform/json/Value.hpp"
#include "platform/json/Write.hpp"
#include "platform/openapi/AcceptEntry.hpp"
#include "platform/openapi/Configuration.hpp"
#include "platform/openapi/HTTPBody.hpp"
#include "platform/openapi/HTTPFields.hpp"
#include "platform/openapi/HTTPRequest.hpp"

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace OpenAPIRuntime {

// The operations' toolbox for turning inputs into requests and responses into outputs. Built
// once per client from its configuration and read-only afterwards. Typed JSON bodies and header
// values go through ConverterCoding.hpp.
class Converter {
public:
    explicit Converter(Configuration configuration);

    [[nodiscard]] const Json::DateTranscoder* dateTranscoder() const { return dates_.get(); }
    [[nodiscard]] Json::WriteOptions jsonEncodingOptions() const { return jsonOptions_; }

    // Request side.

    // Each value, percent-encoded as one segment (percentEncodedSegment), takes the place of the
    // first "{}" still in the template; a value that finds no "{}" left is dropped.
    [[nodiscard]] std::string renderedPath(std::string_view pathTemplate,
                                           std::initializer_list<std::string_view> values) const;
    // Adds "name=value" (both encoded) to the path's query, opening it with "?" when there is
    // none yet; an absent value adds nothing, an empty one "name=".
    void appendQueryItem(HTTPRequest& request, std::string_view name, const std::optional<std::string>& value) const;
    // Appends a header parameter whose value is sent percent-encoded; an absent value adds nothing.
    void appendHeaderField(HTTPFields& fields, std::string_view name, const std::optional<std::string>& value) const;
    // Sets "Accept" from the list, entries joined by ", " (an empty list gives an empty value).
    template <AcceptableContentType ContentType>
    void setAcceptHeader(HTTPFields& fields, const std::vector<AcceptEntry<ContentType>>& accept) const {
        std::string value;
        for (std::size_t i = 0; i < accept.size(); ++i) {
            value += (i == 0 ? "" : ", ") + accept[i].headerText();
        }
        fields.set("Accept", std::move(value));
    }
    // Writes the document with the configured flags, and only once that succeeded sets
    // "Content-Type" and then "Content-Length". Fails with Json::EncodingError, leaving the
    // fields as they were.
    [[nodiscard]] HTTPBody jsonRequestBody(const Json::Value& document, HTTPFields& fields,
                                           std::string_view contentType) const;

    // Response side.

    // The lines of that name joined with ", ", then percent-decoded as a whole. Fails with
    // RuntimeError (missingRequiredHeaderField) when no line has the name.
    [[nodiscard]] std::string requiredHeaderFieldText(const HTTPFields& fields, std::string_view name) const;
    // The response's content type for a status that documents one: an absent, unparseable or
    // wildcard "Content-Type" counts as `documented`; another type or subtype fails with
    // RuntimeError (unexpectedContentType).
    [[nodiscard]] std::string chooseContentType(const HTTPFields& fields, std::string_view documented) const;
    // The whole body parsed as JSON, or the tree it was already parsed into, taken from the body
    // (HTTPBody::takeParsedDocument). Fails with RuntimeError (missingRequiredResponseBody) when
    // there is no body and with Json::DecodingError when it is not JSON.
    [[nodiscard]] Json::Value jsonResponseDocument(const std::optional<HTTPBody>& body) const;

private:
    std::shared_ptr<const Json::DateTranscoder> dates_;
    Json::WriteOptions jsonOptions_;
};

}  // namespace OpenAPIRuntime
