/*
 * Builds the requests of the authentication operations and reads their responses. For each
 * operation that Operations.def lists through TALLOWMAR_AUTH, the macro defines a serialiser that
 * hands the operation's path to jsonPostRequest, and it expands the shared service deserialiser.
 * Every such request is a bodied POST built the same way.
 */
#include "client/operations/Client.hpp"
#include "client/operations/ResponseReading.hpp"

#include <string_view>
#include <variant>

namespace {

using OpenAPIRuntime::Converter;
using OpenAPIRuntime::RequestWithBody;

// POST with "Accept", then the request record written as JSON with the configured flags, and
// only once that has succeeded "Content-Type" and "Content-Length".
template <class Input>
RequestWithBody jsonPostRequest(std::string_view path, const Input& input, const Converter& converter) {
    // Starts with no body and no header fields; the Accept header and the encoded body are added
    // in the steps below.
    RequestWithBody made{{OpenAPIRuntime::HTTPMethod::POST, std::string(path), {}}, std::nullopt};
    converter.setAcceptHeader(made.request.headerFields, input.headers.accept);
    // Index 0 is the single JSON case of the request body union.
    made.body = OpenAPIRuntime::encodeJSONBody(converter, std::get<0>(input.body.value), made.request.headerFields,
                                               "application/json; charset=utf-8");
    return made;
}

}  // namespace

#define TALLOWMAR_AUTH(name, Name, Request, Response, path)                                                     \
    RequestWithBody Client::serialize##Name(const Operations::name::Input& input, const Converter& converter) { \
        return jsonPostRequest(path, input, converter);                                                         \
    }                                                                                                           \
    TALLOWMAR_SERVICE_DESERIALIZER(name, Name)
#include "client/operations/Operations.def"
