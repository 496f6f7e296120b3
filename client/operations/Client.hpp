#pragma once

#include "client/operations/APIProtocol.hpp"
#include "platform/openapi/ClientCore.hpp"
#include "platform/openapi/Configuration.hpp"
#include "platform/openapi/Converter.hpp"
#include "platform/openapi/Exchange.hpp"
#include "platform/openapi/HTTPBody.hpp"
#include "platform/openapi/HTTPResponse.hpp"
#include "platform/openapi/Middleware.hpp"
#include "platform/openapi/Transport.hpp"
#include "platform/url/URL.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

// The typed client of the service API: an immutable value over the client core, built for a
// call and dropped after it. Each operation is one method that hands the core the operation id,
// the input, the operation's request serialiser and its response deserialiser, and returns the
// output or lets the core's ClientError through.
//
// The serialisers and deserialisers reach the converter only through their last argument; they
// live in the operation families' own source files (ReadOperations.cpp,
// AuthenticationOperations.cpp, HealthOperation.cpp).
class Client final : public APIProtocol {
public:
    Client(Url::URL serverURL, OpenAPIRuntime::Configuration configuration,
           std::shared_ptr<OpenAPIRuntime::Transport> transport,
           std::vector<std::shared_ptr<OpenAPIRuntime::Middleware>> middlewares);

    [[nodiscard]] const OpenAPIRuntime::ClientCore& client() const { return client_; }

    // Per operation: the convenience call, which the method would hide; the method; its
    // serialiser and deserialiser.
#define TALLOWMAR_OPERATION(name, Name)                                                                               \
    using APIProtocol::name;                                                                                          \
    [[nodiscard]] Operations::name::Output name(const Operations::name::Input& input, std::stop_token stop = {})      \
        const override;                                                                                               \
    [[nodiscard]] static OpenAPIRuntime::RequestWithBody serialize##Name(const Operations::name::Input& input,        \
                                                                         const OpenAPIRuntime::Converter& converter); \
    [[nodiscard]] static Operations::name::Output deserialize##Name(                                                  \
        const OpenAPIRuntime::HTTPResponse& response, const std::optional<OpenAPIRuntime::HTTPBody>& body,            \
        const OpenAPIRuntime::Converter& converter);
#include "client/operations/Operations.def"

    // Runs one operation through the core: `serialize(input, converter)` makes the request and
    // its body, `deserialize(response, body, converter)` the output.
    template <class Input, class Serialize, class Deserialize>
    [[nodiscard]] auto send(std::string_view operationId, const Input& input, Serialize serialize,
                            Deserialize deserialize, std::stop_token stop = {}) const {
        const OpenAPIRuntime::Converter& converter = client_.converter();
        return client_.send(
            input, operationId, [&](const Input& given) { return std::invoke(serialize, given, converter); },
            [&](const OpenAPIRuntime::HTTPResponse& response, const std::optional<OpenAPIRuntime::HTTPBody>& body) {
                return std::invoke(deserialize, response, body, converter);
            },
            std::move(stop));
    }

private:
    OpenAPIRuntime::ClientCore client_;
};
