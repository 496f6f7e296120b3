#pragma once

#include "platform/openapi/ClientCore.hpp"
#include "platform/openapi/Configuration.hpp"
#include "platform/openapi/Converter.hpp"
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
// An operation plugs in as three members: the method, and two static functions that reach the
// converter only through their last argument:
//
//   Operations::listTrades::Output listTrades(const Operations::listTrades::Input& input,
//                                             std::stop_token stop = {}) const {
//       return send(Operations::listTrades::operationId, input, &Client::serializeListTrades,
//                   &Client::deserializeListTrades, std::move(stop));
//   }
//   static OpenAPIRuntime::RequestWithBody serializeListTrades(const Operations::listTrades::Input& input,
//                                                              const OpenAPIRuntime::Converter& converter);
//   static Operations::listTrades::Output deserializeListTrades(
//       const OpenAPIRuntime::HTTPResponse& response, const std::optional<OpenAPIRuntime::HTTPBody>& body,
//       const OpenAPIRuntime::Converter& converter);
//
// The serialisers and deserialisers live in the operations' own source files, which include
// platform/openapi/ConverterCoding.hpp for typed bodies and header values.
class Client {
public:
    Client(Url::URL serverURL, OpenAPIRuntime::Configuration configuration,
           std::shared_ptr<OpenAPIRuntime::Transport> transport,
           std::vector<std::shared_ptr<OpenAPIRuntime::Middleware>> middlewares);

    [[nodiscard]] const OpenAPIRuntime::ClientCore& client() const { return client_; }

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
