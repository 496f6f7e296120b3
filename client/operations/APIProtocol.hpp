#pragma once

#include "client/operations/AuthenticationOperations.hpp"
#include "client/operations/HealthOperation.hpp"
#include "client/operations/ReadOperations.hpp"

#include <stop_token>

// The typed interface of the whole service API: one blocking, failing call per operation, from
// its input to its output. Besides the ten requirements it offers, for every operation, a
// convenience call taking the parts of the input one by one; it fills in nothing itself and
// passes the requirement's failure on unchanged. A type that implements the requirements hides
// the convenience calls by name and brings them back with using-declarations (see Client).
class APIProtocol {
public:
    virtual ~APIProtocol() = default;

    [[nodiscard]] virtual Operations::getPortfolio::Output getPortfolio(const Operations::getPortfolio::Input& input,
                                                                        std::stop_token stop = {}) const = 0;
    [[nodiscard]] virtual Operations::listPortfolios::Output listPortfolios(
        const Operations::listPortfolios::Input& input, std::stop_token stop = {}) const = 0;
    [[nodiscard]] virtual Operations::getHolding::Output getHolding(const Operations::getHolding::Input& input,
                                                                    std::stop_token stop = {}) const = 0;
    [[nodiscard]] virtual Operations::listTrades::Output listTrades(const Operations::listTrades::Input& input,
                                                                    std::stop_token stop = {}) const = 0;
    [[nodiscard]] virtual Operations::listPayouts::Output listPayouts(const Operations::listPayouts::Input& input,
                                                                      std::stop_token stop = {}) const = 0;
    [[nodiscard]] virtual Operations::getDataStatus::Output getDataStatus(const Operations::getDataStatus::Input& input,
                                                                          std::stop_token stop = {}) const = 0;
    [[nodiscard]] virtual Operations::enrolDevice::Output enrolDevice(const Operations::enrolDevice::Input& input,
                                                                      std::stop_token stop = {}) const = 0;
    [[nodiscard]] virtual Operations::createSession::Output createSession(const Operations::createSession::Input& input,
                                                                          std::stop_token stop = {}) const = 0;
    [[nodiscard]] virtual Operations::refreshSession::Output refreshSession(
        const Operations::refreshSession::Input& input, std::stop_token stop = {}) const = 0;
    [[nodiscard]] virtual Operations::getHealth::Output getHealth(const Operations::getHealth::Input& input,
                                                                  std::stop_token stop = {}) const = 0;

    // Convenience calls.
    [[nodiscard]] Operations::getPortfolio::Output getPortfolio(Operations::getPortfolio::Input::Path path,
                                                                Operations::getPortfolio::Input::Headers headers,
                                                                std::stop_token stop = {}) const;
    [[nodiscard]] Operations::listPortfolios::Output listPortfolios(Operations::listPortfolios::Input::Headers headers,
                                                                    std::stop_token stop = {}) const;
    [[nodiscard]] Operations::getHolding::Output getHolding(Operations::getHolding::Input::Path path,
                                                            Operations::getHolding::Input::Headers headers,
                                                            std::stop_token stop = {}) const;
    [[nodiscard]] Operations::listTrades::Output listTrades(Operations::listTrades::Input::Path path,
                                                            Operations::listTrades::Input::Query query,
                                                            Operations::listTrades::Input::Headers headers,
                                                            std::stop_token stop = {}) const;
    [[nodiscard]] Operations::listPayouts::Output listPayouts(Operations::listPayouts::Input::Path path,
                                                              Operations::listPayouts::Input::Query query,
                                                              Operations::listPayouts::Input::Headers headers,
                                                              std::stop_token stop = {}) const;
    [[nodiscard]] Operations::getDataStatus::Output getDataStatus(Operations::getDataStatus::Input::Headers headers,
                                                                  std::stop_token stop = {}) const;
    [[nodiscard]] Operations::enrolDevice::Output enrolDevice(Operations::enrolDevice::Input::Headers headers,
                                                              Operations::enrolDevice::Input::Body body,
                                                              std::stop_token stop = {}) const;
    [[nodiscard]] Operations::createSession::Output createSession(Operations::createSession::Input::Headers headers,
                                                                  Operations::createSession::Input::Body body,
                                                                  std::stop_token stop = {}) const;
    [[nodiscard]] Operations::refreshSession::Output refreshSession(Operations::refreshSession::Input::Headers headers,
                                                                    Operations::refreshSession::Input::Body body,
                                                                    std::stop_token stop = {}) const;
    [[nodiscard]] Operations::getHealth::Output getHealth(Operations::getHealth::Input::Headers headers,
                                                          std::stop_token stop = {}) const;

protected:
    APIProtocol() = default;
    APIProtocol(const APIProtocol&) = default;
    APIProtocol& operator=(const APIProtocol&) = default;
};
