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

    // The convenience calls, which the methods below would hide.
    using APIProtocol::createSession;
    using APIProtocol::enrolDevice;
    using APIProtocol::getDataStatus;
    using APIProtocol::getHealth;
    using APIProtocol::getHolding;
    using APIProtocol::getPortfolio;
    using APIProtocol::listPayouts;
    using APIProtocol::listPortfolios;
    using APIProtocol::listTrades;
    using APIProtocol::refreshSession;

    [[nodiscard]] Operations::getPortfolio::Output getPortfolio(const Operations::getPortfolio::Input& input,
                                                                std::stop_token stop = {}) const override;
    [[nodiscard]] Operations::listPortfolios::Output listPortfolios(const Operations::listPortfolios::Input& input,
                                                                    std::stop_token stop = {}) const override;
    [[nodiscard]] Operations::getHolding::Output getHolding(const Operations::getHolding::Input& input,
                                                            std::stop_token stop = {}) const override;
    [[nodiscard]] Operations::listTrades::Output listTrades(const Operations::listTrades::Input& input,
                                                            std::stop_token stop = {}) const override;
    [[nodiscard]] Operations::listPayouts::Output listPayouts(const Operations::listPayouts::Input& input,
                                                              std::stop_token stop = {}) const override;
    [[nodiscard]] Operations::getDataStatus::Output getDataStatus(const Operations::getDataStatus::Input& input,
                                                                  std::stop_token stop = {}) const override;
    [[nodiscard]] Operations::enrolDevice::Output enrolDevice(const Operations::enrolDevice::Input& input,
                                                              std::stop_token stop = {}) const override;
    [[nodiscard]] Operations::createSession::Output createSession(const Operations::createSession::Input& input,
                                                                  std::stop_token stop = {}) const override;
    [[nodiscard]] Operations::refreshSession::Output refreshSession(const Operations::refreshSession::Input& input,
                                                                    std::stop_token stop = {}) const override;
    [[nodiscard]] Operations::getHealth::Output getHealth(const Operations::getHealth::Input& input,
                                                          std::stop_token stop = {}) const override;

    [[nodiscard]] static OpenAPIRuntime::RequestWithBody serializeGetPortfolio(
        const Operations::getPortfolio::Input& input, const OpenAPIRuntime::Converter& converter);
    [[nodiscard]] static Operations::getPortfolio::Output deserializeGetPortfolio(
        const OpenAPIRuntime::HTTPResponse& response, const std::optional<OpenAPIRuntime::HTTPBody>& body,
        const OpenAPIRuntime::Converter& converter);
    [[nodiscard]] static OpenAPIRuntime::RequestWithBody serializeListPortfolios(
        const Operations::listPortfolios::Input& input, const OpenAPIRuntime::Converter& converter);
    [[nodiscard]] static Operations::listPortfolios::Output deserializeListPortfolios(
        const OpenAPIRuntime::HTTPResponse& response, const std::optional<OpenAPIRuntime::HTTPBody>& body,
        const OpenAPIRuntime::Converter& converter);
    [[nodiscard]] static OpenAPIRuntime::RequestWithBody serializeGetHolding(
        const Operations::getHolding::Input& input, const OpenAPIRuntime::Converter& converter);
    [[nodiscard]] static Operations::getHolding::Output deserializeGetHolding(
        const OpenAPIRuntime::HTTPResponse& response, const std::optional<OpenAPIRuntime::HTTPBody>& body,
        const OpenAPIRuntime::Converter& converter);
    [[nodiscard]] static OpenAPIRuntime::RequestWithBody serializeListTrades(
        const Operations::listTrades::Input& input, const OpenAPIRuntime::Converter& converter);
    [[nodiscard]] static Operations::listTrades::Output deserializeListTrades(
        const OpenAPIRuntime::HTTPResponse& response, const std::optional<OpenAPIRuntime::HTTPBody>& body,
        const OpenAPIRuntime::Converter& converter);
    [[nodiscard]] static OpenAPIRuntime::RequestWithBody serializeListPayouts(
        const Operations::listPayouts::Input& input, const OpenAPIRuntime::Converter& converter);
    [[nodiscard]] static Operations::listPayouts::Output deserializeListPayouts(
        const OpenAPIRuntime::HTTPResponse& response, const std::optional<OpenAPIRuntime::HTTPBody>& body,
        const OpenAPIRuntime::Converter& converter);
    [[nodiscard]] static OpenAPIRuntime::RequestWithBody serializeGetDataStatus(
        const Operations::getDataStatus::Input& input, const OpenAPIRuntime::Converter& converter);
    [[nodiscard]] static Operations::getDataStatus::Output deserializeGetDataStatus(
        const OpenAPIRuntime::HTTPResponse& response, const std::optional<OpenAPIRuntime::HTTPBody>& body,
        const OpenAPIRuntime::Converter& converter);
    [[nodiscard]] static OpenAPIRuntime::RequestWithBody serializeEnrolDevice(
        const Operations::enrolDevice::Input& input, const OpenAPIRuntime::Converter& converter);
    [[nodiscard]] static Operations::enrolDevice::Output deserializeEnrolDevice(
        const OpenAPIRuntime::HTTPResponse& response, const std::optional<OpenAPIRuntime::HTTPBody>& body,
        const OpenAPIRuntime::Converter& converter);
    [[nodiscard]] static OpenAPIRuntime::RequestWithBody serializeCreateSession(
        const Operations::createSession::Input& input, const OpenAPIRuntime::Converter& converter);
    [[nodiscard]] static Operations::createSession::Output deserializeCreateSession(
        const OpenAPIRuntime::HTTPResponse& response, const std::optional<OpenAPIRuntime::HTTPBody>& body,
        const OpenAPIRuntime::Converter& converter);
    [[nodiscard]] static OpenAPIRuntime::RequestWithBody serializeRefreshSession(
        const Operations::refreshSession::Input& input, const OpenAPIRuntime::Converter& converter);
    [[nodiscard]] static Operations::refreshSession::Output deserializeRefreshSession(
        const OpenAPIRuntime::HTTPResponse& response, const std::optional<OpenAPIRuntime::HTTPBody>& body,
        const OpenAPIRuntime::Converter& converter);
    [[nodiscard]] static OpenAPIRuntime::RequestWithBody serializeGetHealth(const Operations::getHealth::Input& input,
                                                                            const OpenAPIRuntime::Converter& converter);
    [[nodiscard]] static Operations::getHealth::Output deserializeGetHealth(
        const OpenAPIRuntime::HTTPResponse& response, const std::optional<OpenAPIRuntime::HTTPBody>& body,
        const OpenAPIRuntime::Converter& converter);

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
