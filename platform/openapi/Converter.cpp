/*
 * Translates operation values to and from HTTP parts: path templates, query items, header fields,
 * content types and JSON bodies. Outgoing values are percent-encoded, required header text is read
 * back percent-decoded, and a missing or mismatched required part throws a RuntimeError.
 */
#include "platform/openapi/Converter.hpp"

#include "platform/json/Parse.hpp"
#include "platform/openapi/MediaType.hpp"
#include "platform/openapi/PercentCoding.hpp"
#include "platform/openapi/RuntimeError.hpp"

#include <limits>

namespace OpenAPIRuntime {

Converter::Converter(Configuration configuration)
    : dates_(std::move(configuration.dateTranscoder)), jsonOptions_(configuration.jsonEncodingOptions) {}

std::string Converter::renderedPath(std::string_view pathTemplate,
                                    std::initializer_list<std::string_view> values) const {
    std::string path(pathTemplate);
    std::size_t searchFrom = 0;
    for (const auto value : values) {
        // Placeholders fill in order. Surplus values are dropped and unfilled placeholders stay,
        // so "/a/{}/b/{}" with one value keeps the second "{}".
        const auto placeholder = path.find("{}", searchFrom);
        if (placeholder == std::string::npos) {
            break;
        }
        const std::string encoded = percentEncodedSegment(value);
        path.replace(placeholder, 2, encoded);
        // An encoded value holds no braces, so the next "{}" can only follow it.
        searchFrom = placeholder + encoded.size();
    }
    return path;
}

void Converter::appendQueryItem(HTTPRequest& request, std::string_view name,
                                const std::optional<std::string>& value) const {
    // An absent value adds nothing to the path.
    if (!value) {
        return;
    }
    // The first item opens the query with '?', and later ones join with '&'.
    request.path += request.path.find('?') == std::string::npos ? '?' : '&';
    request.path += percentEncoded(name) + "=" + percentEncoded(*value);
}

void Converter::appendHeaderField(HTTPFields& fields, std::string_view name,
                                  const std::optional<std::string>& value) const {
    if (value) {
        fields.append(std::string(name), percentEncoded(*value));
    }
}

HTTPBody Converter::jsonRequestBody(const Json::Value& document, HTTPFields& fields,
                                    std::string_view contentType) const {
    std::string bytes = Json::write(document, jsonOptions_);
    // Changes go to a copy that replaces fields only at the end, so a throw while setting leaves
    // fields untouched.
    HTTPFields updated = fields;
    updated.set("Content-Type", std::string(contentType));
    updated.set("Content-Length", std::to_string(bytes.size()));
    fields = std::move(updated);
    return HTTPBody(std::move(bytes));
}

std::string Converter::requiredHeaderFieldText(const HTTPFields& fields, std::string_view name) const {
    const auto joined = fields.value(name);
    if (!joined) {
        throw RuntimeError::missingRequiredHeaderField(name);
    }
    return percentDecoded(*joined);
}

std::string Converter::chooseContentType(const HTTPFields& fields, std::string_view documented) const {
    const auto received = fields.value("Content-Type");
    const auto parsed = received ? MediaType::parse(*received) : std::nullopt;
    // A Content-Type that is absent, unparseable or a wildcard is taken to be the documented type.
    if (!parsed || parsed->isWildcard()) {
        return std::string(documented);
    }
    const auto expected = MediaType::parse(documented);
    if (expected && parsed->matches(*expected)) {
        return std::string(documented);
    }
    // Reached on a mismatch, and also for any concrete received type when the documented type does
    // not parse.
    throw RuntimeError::unexpectedContentType(documented, parsed->description());
}

Json::Value Converter::jsonResponseDocument(const std::optional<HTTPBody>& body) const {
    if (!body) {
        throw RuntimeError::missingRequiredResponseBody();
    }
    // A parsed document that the body yields is used as is; otherwise every byte is read, with no
    // size cap, and parsed.
    if (std::optional<Json::Value> parsed = body->takeParsedDocument()) {
        return std::move(*parsed);
    }
    return Json::parse(body->contents(std::numeric_limits<std::size_t>::max()));
}

}  // namespace OpenAPIRuntime
