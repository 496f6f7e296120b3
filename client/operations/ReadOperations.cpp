/*
 * Turns each read operation's input into a GET request and defines the client's serializer and
 * deserializer for it by expanding Operations.def. readRequest takes its path from readPath, then
 * adds headers and query items in a fixed order; the response is read by the shared service
 * deserializer.
 */
#include "client/operations/Client.hpp"
#include "client/operations/ResponseReading.hpp"

#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace {

using OpenAPIRuntime::Converter;
using OpenAPIRuntime::RequestWithBody;

// The path with its "{}" filled from the input's path members, in their declaration order.
template <class Input>
std::string readPath(std::string_view pathTemplate, const Input& input, const Converter& converter) {
    if constexpr (requires { input.path; }) {
        using Path = std::remove_cvref_t<decltype(input.path)>;
        return std::apply(
            [&](const auto&... field) {
                // Values follow memberShape order, so for a holding path the template's first "{}"
                // takes id and the second holdingId.
                return converter.renderedPath(pathTemplate, {std::string_view(input.path.*(field.member))...});
            },
            Path::memberShape().fields);
    } else {
        // An input with no path member, such as a plain headers input, renders the template with
        // no values.
        return converter.renderedPath(pathTemplate, {});
    }
}

// GET with the rendered path, then "If-None-Match" when given, the query items of a paged read
// ("cursor", then "holdingId"), and "Accept". No body.
template <class Input>
RequestWithBody readRequest(std::string_view pathTemplate, const Input& input, const Converter& converter) {
    RequestWithBody made{{OpenAPIRuntime::HTTPMethod::GET, readPath(pathTemplate, input, converter), {}}, std::nullopt};
    converter.appendHeaderField(made.request.headerFields, "If-None-Match", input.headers.If_hyphen_None_hyphen_Match);
    // Only page inputs have a query member; the other reads add no query items.
    if constexpr (requires { input.query; }) {
        converter.appendQueryItem(made.request, "cursor", input.query.cursor);
        converter.appendQueryItem(made.request, "holdingId", input.query.holdingId);
    }
    converter.setAcceptHeader(made.request.headerFields, input.headers.accept);
    return made;
}

}  // namespace

// Defined before the include so that each read entry of Operations.def expands here to its
// serializer and deserializer.
#define TALLOWMAR_READ(name, Name, InputOf, OutputOf, Record, pathTemplate)                                     \
    RequestWithBody Client::serialize##Name(const Operations::name::Input& input, const Converter& converter) { \
        return readRequest(pathTemplate, input, converter);                                                     \
    }                                                                                                           \
    TALLOWMAR_SERVICE_DESERIALIZER(name, Name)
#include "client/operations/Operations.def"
