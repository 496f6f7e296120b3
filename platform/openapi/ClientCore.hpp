#pragma once

#include "platform/openapi/Configuration.hpp"
#include "platform/openapi/Converter.hpp"
#include "platform/openapi/Exchange.hpp"
#include "platform/openapi/Middleware.hpp"
#include "platform/openapi/Transport.hpp"
#include "platform/url/URL.hpp"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string_view>
#include <type_traits>
#include <vector>

namespace OpenAPIRuntime {

// Runs one operation call: serialiser, then the middlewares in list order (the first sees the
// request first and the response last), then the transport, then the deserialiser. Every failure
// leaves as a ClientError; one that already is a ClientError passes through unchanged.
// Read-only after construction, so one core may serve several calls at once.
class ClientCore {
public:
    // `transport` and every middleware must be non-null (std::invalid_argument otherwise).
    ClientCore(Url::URL serverURL, Configuration configuration, std::shared_ptr<Transport> transport,
               std::vector<std::shared_ptr<Middleware>> middlewares);

    [[nodiscard]] const Url::URL& serverURL() const { return serverURL_; }
    [[nodiscard]] const Converter& converter() const { return converter_; }

    // `serialize(input)` gives a RequestWithBody; `deserialize(response, body)` gives the output.
    template <class Input, class Serialize, class Deserialize>
    [[nodiscard]] auto send(const Input& input, std::string_view operationId, Serialize&& serialize,
                            Deserialize&& deserialize, std::stop_token stop = {}) const {
        using Output = std::invoke_result_t<Deserialize&, const HTTPResponse&, const std::optional<HTTPBody>&>;
        std::optional<Output> output;
        run(
            operationId, std::any(input), [&]() -> RequestWithBody { return serialize(input); },
            [&](const HTTPResponse& response, const std::optional<HTTPBody>& body) {
                output.emplace(deserialize(response, body));
            },
            std::move(stop));
        return std::move(*output);
    }

private:
    using ErasedSerialize = std::function<RequestWithBody()>;
    using ErasedDeserialize = std::function<void(const HTTPResponse&, const std::optional<HTTPBody>&)>;
    struct Call;

    void run(std::string_view operationId, std::any input, const ErasedSerialize& serialize,
             const ErasedDeserialize& deserialize, std::stop_token stop) const;
    [[nodiscard]] ResponseWithBody step(std::size_t index, HTTPRequest request, std::optional<HTTPBody> body,
                                        const Url::URL& baseURL, const Call& call) const;

    Url::URL serverURL_;
    Converter converter_;
    std::shared_ptr<Transport> transport_;
    std::vector<std::shared_ptr<Middleware>> middlewares_;
};

}  // namespace OpenAPIRuntime
