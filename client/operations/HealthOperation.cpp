/*
 * Defines the JSON coding of the health operation's report records, together with the Client's
 * request serialiser and response deserialiser for it. The serialiser builds a bodyless GET of
 * "/health" that carries the caller's Accept header. The deserialiser picks the output case by
 * status and decodes the body as the matching report, whose allOf shape reads the object strictly
 * and then loosely.
 */
#include "client/operations/HealthOperation.hpp"

#include "client/operations/Client.hpp"
#include "client/operations/ResponseReading.hpp"
#include "platform/json/Coding.hpp"
#include "platform/json/StructuralEquality.hpp"

namespace Operations::getHealth {

JSON_DEFINE_RECORD(OkReport::Value2Payload)
JSON_DEFINE_RECORD(OkReport)
JSON_DEFINE_RECORD(UnavailableReport::Value2Payload)
JSON_DEFINE_RECORD(UnavailableReport)

}  // namespace Operations::getHealth

OpenAPIRuntime::RequestWithBody Client::serializeGetHealth(const Operations::getHealth::Input& input,
                                                           const OpenAPIRuntime::Converter& converter) {
    // The path is rendered with an empty parameter list, and the request has no body.
    OpenAPIRuntime::RequestWithBody made{{OpenAPIRuntime::HTTPMethod::GET, converter.renderedPath("/health", {}), {}},
                                         std::nullopt};
    converter.setAcceptHeader(made.request.headerFields, input.headers.accept);
    return made;
}

// Only "Content-Type" is read: neither documented status has a header of its own.
Operations::getHealth::Output Client::deserializeGetHealth(const OpenAPIRuntime::HTTPResponse& response,
                                                           const std::optional<OpenAPIRuntime::HTTPBody>& body,
                                                           const OpenAPIRuntime::Converter& converter) {
    using Output = Operations::getHealth::Output;
    using Operations::Common::jsonContentType;
    switch (response.status) {
        // chooseContentType is called only for its check against jsonContentType; its result is
        // discarded before the body is decoded as OkReport.
        case 200:
            (void)converter.chooseContentType(response.headerFields, jsonContentType);
            return Output{
                Output::Ok{{OpenAPIRuntime::decodeJSONBody<Operations::getHealth::OkReport>(converter, body)}}};
        // A 503 decodes as UnavailableReport, a health report rather than a problem body.
        case 503:
            (void)converter.chooseContentType(response.headerFields, jsonContentType);
            return Output{Output::ServiceUnavailable{
                {OpenAPIRuntime::decodeJSONBody<Operations::getHealth::UnavailableReport>(converter, body)}}};
        // Any other status, a 4xx included, becomes Undocumented, carrying the raw response and
        // body.
        default:
            return Output{Operations::Common::undocumentedResponse(response, body)};
    }
}
