/*
 * Defines APIProtocol's convenience overloads, one per operation, each taking its input's parts
 * plus a stop token. Every overload only moves the parts into the operation's Input aggregate and
 * calls the virtual requirement of the same name. The implementing class, such as Client, does all
 * the work, and its failures pass through unchanged. Nothing is defaulted or checked here. Because
 * the Input is brace-initialised, the parts must be passed in the Input's member order or they
 * land in the wrong members.
 */
#include "client/operations/APIProtocol.hpp"

#include <utility>

// Path comes before headers, matching the members of getPortfolio::Input.
Operations::getPortfolio::Output APIProtocol::getPortfolio(Operations::getPortfolio::Input::Path path,
                                                           Operations::getPortfolio::Input::Headers headers,
                                                           std::stop_token stop) const {
    // The stop token is moved into the requirement, so a stop the caller requests still reaches
    // the real call.
    return getPortfolio(Operations::getPortfolio::Input{std::move(path), std::move(headers)}, std::move(stop));
}

// With no path, the headers alone make up the input.
Operations::listPortfolios::Output APIProtocol::listPortfolios(Operations::listPortfolios::Input::Headers headers,
                                                               std::stop_token stop) const {
    return listPortfolios(Operations::listPortfolios::Input{std::move(headers)}, std::move(stop));
}

// Same shape as getPortfolio: path, then headers.
Operations::getHolding::Output APIProtocol::getHolding(Operations::getHolding::Input::Path path,
                                                       Operations::getHolding::Input::Headers headers,
                                                       std::stop_token stop) const {
    return getHolding(Operations::getHolding::Input{std::move(path), std::move(headers)}, std::move(stop));
}

// Query sits between path and headers, so the three parts fill the input's members in that order.
Operations::listTrades::Output APIProtocol::listTrades(Operations::listTrades::Input::Path path,
                                                       Operations::listTrades::Input::Query query,
                                                       Operations::listTrades::Input::Headers headers,
                                                       std::stop_token stop) const {
    return listTrades(Operations::listTrades::Input{std::move(path), std::move(query), std::move(headers)},
                      std::move(stop));
}

// Paged like listTrades: path, query, headers, brace-initialised in that order.
Operations::listPayouts::Output APIProtocol::listPayouts(Operations::listPayouts::Input::Path path,
                                                         Operations::listPayouts::Input::Query query,
                                                         Operations::listPayouts::Input::Headers headers,
                                                         std::stop_token stop) const {
    return listPayouts(Operations::listPayouts::Input{std::move(path), std::move(query), std::move(headers)},
                       std::move(stop));
}

// Headers only, like listPortfolios.
Operations::getDataStatus::Output APIProtocol::getDataStatus(Operations::getDataStatus::Input::Headers headers,
                                                             std::stop_token stop) const {
    return getDataStatus(Operations::getDataStatus::Input{std::move(headers)}, std::move(stop));
}

// Headers precede the body in the input, so they are passed first.
Operations::enrolDevice::Output APIProtocol::enrolDevice(Operations::enrolDevice::Input::Headers headers,
                                                         Operations::enrolDevice::Input::Body body,
                                                         std::stop_token stop) const {
    return enrolDevice(Operations::enrolDevice::Input{std::move(headers), std::move(body)}, std::move(stop));
}

// Like enrolDevice: headers, then the JSON request body.
Operations::createSession::Output APIProtocol::createSession(Operations::createSession::Input::Headers headers,
                                                             Operations::createSession::Input::Body body,
                                                             std::stop_token stop) const {
    return createSession(Operations::createSession::Input{std::move(headers), std::move(body)}, std::move(stop));
}

// Takes the same two parts as createSession, in the same order.
Operations::refreshSession::Output APIProtocol::refreshSession(Operations::refreshSession::Input::Headers headers,
                                                               Operations::refreshSession::Input::Body body,
                                                               std::stop_token stop) const {
    return refreshSession(Operations::refreshSession::Input{std::move(headers), std::move(body)}, std::move(stop));
}

// getHealth's input holds only its Accept headers.
Operations::getHealth::Output APIProtocol::getHealth(Operations::getHealth::Input::Headers headers,
                                                     std::stop_token stop) const {
    return getHealth(Operations::getHealth::Input{std::move(headers)}, std::move(stop));
}
