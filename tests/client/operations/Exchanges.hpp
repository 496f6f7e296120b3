#pragma once

#include "client/contract/Meta.hpp"
#include "platform/json/Value.hpp"
#include "platform/openapi/Converter.hpp"
#include "platform/openapi/HTTPBody.hpp"
#include "platform/openapi/HTTPFields.hpp"
#include "platform/openapi/HTTPResponse.hpp"

#include <functional>
#include <optional>
#include <string>

// Responses as the service sends them, and what the operations make of them.
namespace Exchanges {

// The converter the session builds: contract date-times, sorted keys, pretty printing, "/"
// escaped.
const OpenAPIRuntime::Converter& sessionConverter();

const Components::Schemas::Meta& meta();

// A record written as the service would send it.
template <class Record>
[[nodiscard]] std::string wireText(const Record& record);

[[nodiscard]] std::string problemText();                           // a problem body with its required members
[[nodiscard]] const OpenAPIRuntime::HTTPFields& privateHeaders();  // a read's 200: ETag, "private", JSON
[[nodiscard]] const OpenAPIRuntime::HTTPFields& noStoreHeaders();  // "private, no-store", JSON
[[nodiscard]] const OpenAPIRuntime::HTTPFields& problemHeaders();  // "private, no-store", problem JSON

// Runs `step`; when it throws, `text` becomes the failure's text.
void failureText(const std::function<void()>& step, std::string& text);

// A deserialiser as the tables call it.
using Reading =
    std::function<std::string(const OpenAPIRuntime::HTTPResponse&, const std::optional<OpenAPIRuntime::HTTPBody>&)>;

// What a deserialiser made of a response: the name of the case it chose, or the text of its
// failure (a decoding failure as "<kind> at <path>: <description>").
template <class Output>
[[nodiscard]] Reading reading(Output (*deserialize)(const OpenAPIRuntime::HTTPResponse&,
                                                    const std::optional<OpenAPIRuntime::HTTPBody>&,
                                                    const OpenAPIRuntime::Converter&)) {
    return [deserialize](const OpenAPIRuntime::HTTPResponse& response,
                         const std::optional<OpenAPIRuntime::HTTPBody>& body) -> std::string {
        std::string outcome;
        failureText(
            [&] {
                const Output output = deserialize(response, body, sessionConverter());
                outcome = Output::caseNames[output.value.index()];
            },
            outcome);
        return outcome;
    };
}

// The failure texts the deserialisers fix.
inline const std::string refusedHeader =
    "data corrupted at $: Cannot initialize the enumeration from an invalid raw value.";
inline const std::string missingBody = "Missing required response body";
[[nodiscard]] std::string missingHeader(const std::string& name);
[[nodiscard]] std::string unexpectedContentType(const std::string& expected, const std::string& received);

}  // namespace Exchanges
