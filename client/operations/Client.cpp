#include "client/operations/Client.hpp"

#include <utility>

Client::Client(Url::URL serverURL, OpenAPIRuntime::Configuration configuration,
               std::shared_ptr<OpenAPIRuntime::Transport> transport,
               std::vector<std::shared_ptr<OpenAPIRuntime::Middleware>> middlewares)
    : client_(std::move(serverURL), std::move(configuration), std::move(transport), std::move(middlewares)) {}

Operations::getPortfolio::Output Client::getPortfolio(const Operations::getPortfolio::Input& input,
                                                      std::stop_token stop) const {
    return send(Operations::getPortfolio::operationId, input, &Client::serializeGetPortfolio,
                &Client::deserializeGetPortfolio, std::move(stop));
}

Operations::listPortfolios::Output Client::listPortfolios(const Operations::listPortfolios::Input& input,
                                                          std::stop_token stop) const {
    return send(Operations::listPortfolios::operationId, input, &Client::serializeListPortfolios,
                &Client::deserializeListPortfolios, std::move(stop));
}

Operations::getHolding::Output Client::getHolding(const Operations::getHolding::Input& input,
                                                  std::stop_token stop) const {
    return send(Operations::getHolding::operationId, input, &Client::serializeGetHolding,
                &Client::deserializeGetHolding, std::move(stop));
}

Operations::listTrades::Output Client::listTrades(const Operations::listTrades::Input& input,
                                                  std::stop_token stop) const {
    return send(Operations::listTrades::operationId, input, &Client::serializeListTrades,
                &Client::deserializeListTrades, std::move(stop));
}

Operations::listPayouts::Output Client::listPayouts(const Operations::listPayouts::Input& input,
                                                    std::stop_token stop) const {
    return send(Operations::listPayouts::operationId, input, &Client::serializeListPayouts,
                &Client::deserializeListPayouts, std::move(stop));
}

Operations::getDataStatus::Output Client::getDataStatus(const Operations::getDataStatus::Input& input,
                                                        std::stop_token stop) const {
    return send(Operations::getDataStatus::operationId, input, &Client::serializeGetDataStatus,
                &Client::deserializeGetDataStatus, std::move(stop));
}

Operations::enrolDevice::Output Client::enrolDevice(const Operations::enrolDevice::Input& input,
                                                    std::stop_token stop) const {
    return send(Operations::enrolDevice::operationId, input, &Client::serializeEnrolDevice,
                &Client::deserializeEnrolDevice, std::move(stop));
}

Operations::createSession::Output Client::createSession(const Operations::createSession::Input& input,
                                                        std::stop_token stop) const {
    return send(Operations::createSession::operationId, input, &Client::serializeCreateSession,
                &Client::deserializeCreateSession, std::move(stop));
}

Operations::refreshSession::Output Client::refreshSession(const Operations::refreshSession::Input& input,
                                                          std::stop_token stop) const {
    return send(Operations::refreshSession::operationId, input, &Client::serializeRefreshSession,
                &Client::deserializeRefreshSession, std::move(stop));
}

Operations::getHealth::Output Client::getHealth(const Operations::getHealth::Input& input, std::stop_token stop) const {
    return send(Operations::getHealth::operationId, input, &Client::serializeGetHealth, &Client::deserializeGetHealth,
                std::move(stop));
}
