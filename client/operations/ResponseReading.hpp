#pragma once

// How the operations under "/app/v1" read a response into their output. Pulls in the coding
// templates: include it only in the operations' source files.

#include "client/contract/Responses.hpp"
#include "client/operations/OperationOutput.hpp"
#include "platform/openapi/Converter.hpp"
#include "platform/openapi/ConverterCoding.hpp"
#include "platform/openapi/HTTPBody.hpp"
#include "platform/openapi/HTTPResponse.hpp"

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace Operations::Common {

inline constexpr std::string_view jsonContentType = "application/json";
inline constexpr std::string_view problemContentType = "application/problem+json";

template <class Response>
inline constexpr std::int64_t documentedStatus = 0;
template <>
inline constexpr std::int64_t documentedStatus<Components::Responses::NotModified> = 304;
template <std::int64_t status>
inline constexpr std::int64_t documentedStatus<Components::Responses::ProblemResponse<status>> = status;

// Headers first, then the content type, then the body: the first failing check ends the read.
// A validator is read where the 200 documents one.
template <class Ok>
[[nodiscard]] Ok okResponse(const OpenAPIRuntime::HTTPResponse& response,
                            const std::optional<OpenAPIRuntime::HTTPBody>& body,
                            const OpenAPIRuntime::Converter& converter) {
    using Headers = typename Ok::Headers;
    using Record = std::variant_alternative_t<0, decltype(Ok::Body::value)>;
    Headers headers;
    if constexpr (requires { headers.ETag; }) {
        headers.ETag = converter.requiredHeaderFieldText(response.headerFields, "ETag");
    }
    headers.Cache_hyphen_Control = OpenAPIRuntime::decodeHeaderField<decltype(headers.Cache_hyphen_Control)>(
        converter, response.headerFields, "Cache-Control");
    (void)converter.chooseContentType(response.headerFields, jsonContentType);
    return Ok{std::move(headers), {OpenAPIRuntime::decodeJSONBody<Record>(converter, body)}};
}

// A reusable response. A 304 looks at its two headers only, no content type and no body; an
// error status at "Cache-Control" "private, no-store", then "application/problem+json", then the
// problem.
template <class Response>
[[nodiscard]] Response documentedResponse(const OpenAPIRuntime::HTTPResponse& response,
                                          const std::optional<OpenAPIRuntime::HTTPBody>& body,
                                          const OpenAPIRuntime::Converter& converter) {
    Response documented;
    if constexpr (std::is_same_v<Response, Components::Responses::NotModified>) {
        documented.headers.ETag = converter.requiredHeaderFieldText(response.headerFields, "ETag");
        documented.headers.Cache_hyphen_Control =
            OpenAPIRuntime::decodeHeaderField<Components::Headers::Cache_hyphen_Control>(
                converter, response.headerFields, "Cache-Control");
    } else {
        documented.headers.Cache_hyphen_Control =
            OpenAPIRuntime::decodeHeaderField<typename Response::Headers::Cache_hyphen_ControlPayload>(
                converter, response.headerFields, "Cache-Control");
        (void)converter.chooseContentType(response.headerFields, problemContentType);
        documented.body.value = OpenAPIRuntime::decodeJSONBody<Components::Schemas::Problem>(converter, body);
    }
    return documented;
}

[[nodiscard]] inline Undocumented undocumentedResponse(const OpenAPIRuntime::HTTPResponse& response,
                                                       const std::optional<OpenAPIRuntime::HTTPBody>& body) {
    return {response.status, {response.headerFields, body}};
}

// The case the status documents, or `undocumented` with the response as received (never read,
// never failing).
template <class Ok, class... Documented>
[[nodiscard]] ServiceOutput<Ok, Documented...> serviceOutput(
    std::type_identity<ServiceOutput<Ok, Documented...>>, const OpenAPIRuntime::HTTPResponse& response,
    const std::optional<OpenAPIRuntime::HTTPBody>& body, const OpenAPIRuntime::Converter& converter) {
    using Output = ServiceOutput<Ok, Documented...>;
    if (response.status == 200) {
        return Output{okResponse<Ok>(response, body, converter)};
    }
    std::optional<Output> documented;
    const auto readCase = [&]<class Response>(std::type_identity<Response>) {
        if (response.status != documentedStatus<Response>) {
            return false;
        }
        documented.emplace(Output{documentedResponse<Response>(response, body, converter)});
        return true;
    };
    (void)(readCase(std::type_identity<Documented>{}) || ...);
    return documented ? std::move(*documented) : Output{undocumentedResponse(response, body)};
}

template <class Output>
[[nodiscard]] Output serviceOutput(const OpenAPIRuntime::HTTPResponse& response,
                                   const std::optional<OpenAPIRuntime::HTTPBody>& body,
                                   const OpenAPIRuntime::Converter& converter) {
    return serviceOutput(std::type_identity<Output>{}, response, body, converter);
}

}  // namespace Operations::Common

// The deserialiser of an operation under "/app/v1", whose output is a ServiceOutput.
#define TALLOWMAR_SERVICE_DESERIALIZER(name, Name)                                                          \
    Operations::name::Output Client::deserialize##Name(const OpenAPIRuntime::HTTPResponse& response,        \
                                                       const std::optional<OpenAPIRuntime::HTTPBody>& body, \
                                                       const OpenAPIRuntime::Converter& converter) {        \
        return Operations::Common::serviceOutput<Operations::name::Output>(response, body, converter);      \
    }
