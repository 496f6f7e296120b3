#include "client/operations/Client.hpp"
#include "client/operations/ResponseReading.hpp"

#include <string_view>
#include <variant>

namespace {

using OpenAPIRuntime::Converter;
using OpenAPIRuntime::HTTPBody;
using OpenAPIRuntime::HTTPResponse;
using OpenAPIRuntime::RequestWithBody;

// POST with "Accept", then the request record written as JSON with the configured flags, and
// only once that has succeeded "Content-Type" and "Content-Length".
template <class Input>
RequestWithBody jsonPostRequest(std::string_view path, const Input& input, const Converter& converter) {
    RequestWithBody made{{OpenAPIRuntime::HTTPMethod::POST, std::string(path), {}}, std::nullopt};
    converter.setAcceptHeader(made.request.headerFields, input.headers.accept);
    made.body = OpenAPIRuntime::encodeJSONBody(converter, std::get<0>(input.body.value), made.request.headerFields,
                                               "application/json; charset=utf-8");
    return made;
}

}  // namespace

RequestWithBody Client::serializeEnrolDevice(const Operations::enrolDevice::Input& input, const Converter& converter) {
    return jsonPostRequest("/app/v1/auth/enrol", input, converter);
}

Operations::enrolDevice::Output Client::deserializeEnrolDevice(const HTTPResponse& response,
                                                               const std::optional<HTTPBody>& body,
                                                               const Converter& converter) {
    return Operations::Common::serviceOutput<Operations::enrolDevice::Output>(response, body, converter);
}

RequestWithBody Client::serializeCreateSession(const Operations::createSession::Input& input,
                                               const Converter& converter) {
    return jsonPostRequest("/app/v1/auth/session", input, converter);
}

Operations::createSession::Output Client::deserializeCreateSession(const HTTPResponse& response,
                                                                   const std::optional<HTTPBody>& body,
                                                                   const Converter& converter) {
    return Operations::Common::serviceOutput<Operations::createSession::Output>(response, body, converter);
}

RequestWithBody Client::serializeRefreshSession(const Operations::refreshSession::Input& input,
                                                const Converter& converter) {
    return jsonPostRequest("/app/v1/auth/refresh", input, converter);
}

Operations::refreshSession::Output Client::deserializeRefreshSession(const HTTPResponse& response,
                                                                     const std::optional<HTTPBody>& body,
                                                                     const Converter& converter) {
    return Operations::Common::serviceOutput<Operations::refreshSession::Output>(response, body, converter);
}
