#include "client/operations/Client.hpp"
#include "client/operations/ResponseReading.hpp"

#include <string>
#include <utility>

namespace {

using OpenAPIRuntime::Converter;
using OpenAPIRuntime::HTTPBody;
using OpenAPIRuntime::HTTPResponse;
using OpenAPIRuntime::RequestWithBody;

// GET with the rendered path, then "If-None-Match" when given, the query items of a paged read
// ("cursor", then "holdingId"), and "Accept". No body.
template <class Input>
RequestWithBody readRequest(std::string path, const Input& input, const Converter& converter) {
    RequestWithBody made{{OpenAPIRuntime::HTTPMethod::GET, std::move(path), {}}, std::nullopt};
    converter.appendHeaderField(made.request.headerFields, "If-None-Match", input.headers.If_hyphen_None_hyphen_Match);
    if constexpr (requires { input.query; }) {
        converter.appendQueryItem(made.request, "cursor", input.query.cursor);
        converter.appendQueryItem(made.request, "holdingId", input.query.holdingId);
    }
    converter.setAcceptHeader(made.request.headerFields, input.headers.accept);
    return made;
}

}  // namespace

RequestWithBody Client::serializeGetPortfolio(const Operations::getPortfolio::Input& input,
                                              const Converter& converter) {
    return readRequest(converter.renderedPath("/app/v1/portfolios/{}", {input.path.id}), input, converter);
}

Operations::getPortfolio::Output Client::deserializeGetPortfolio(const HTTPResponse& response,
                                                                 const std::optional<HTTPBody>& body,
                                                                 const Converter& converter) {
    return Operations::Common::serviceOutput<Operations::getPortfolio::Output>(response, body, converter);
}

RequestWithBody Client::serializeListPortfolios(const Operations::listPortfolios::Input& input,
                                                const Converter& converter) {
    return readRequest(converter.renderedPath("/app/v1/portfolios", {}), input, converter);
}

Operations::listPortfolios::Output Client::deserializeListPortfolios(const HTTPResponse& response,
                                                                     const std::optional<HTTPBody>& body,
                                                                     const Converter& converter) {
    return Operations::Common::serviceOutput<Operations::listPortfolios::Output>(response, body, converter);
}

RequestWithBody Client::serializeGetHolding(const Operations::getHolding::Input& input, const Converter& converter) {
    return readRequest(
        converter.renderedPath("/app/v1/portfolios/{}/holdings/{}", {input.path.id, input.path.holdingId}), input,
        converter);
}

Operations::getHolding::Output Client::deserializeGetHolding(const HTTPResponse& response,
                                                             const std::optional<HTTPBody>& body,
                                                             const Converter& converter) {
    return Operations::Common::serviceOutput<Operations::getHolding::Output>(response, body, converter);
}

RequestWithBody Client::serializeListTrades(const Operations::listTrades::Input& input, const Converter& converter) {
    return readRequest(converter.renderedPath("/app/v1/portfolios/{}/trades", {input.path.id}), input, converter);
}

Operations::listTrades::Output Client::deserializeListTrades(const HTTPResponse& response,
                                                             const std::optional<HTTPBody>& body,
                                                             const Converter& converter) {
    return Operations::Common::serviceOutput<Operations::listTrades::Output>(response, body, converter);
}

RequestWithBody Client::serializeListPayouts(const Operations::listPayouts::Input& input, const Converter& converter) {
    return readRequest(converter.renderedPath("/app/v1/portfolios/{}/payouts", {input.path.id}), input, converter);
}

Operations::listPayouts::Output Client::deserializeListPayouts(const HTTPResponse& response,
                                                               const std::optional<HTTPBody>& body,
                                                               const Converter& converter) {
    return Operations::Common::serviceOutput<Operations::listPayouts::Output>(response, body, converter);
}

RequestWithBody Client::serializeGetDataStatus(const Operations::getDataStatus::Input& input,
                                               const Converter& converter) {
    return readRequest(converter.renderedPath("/app/v1/data-status", {}), input, converter);
}

Operations::getDataStatus::Output Client::deserializeGetDataStatus(const HTTPResponse& response,
                                                                   const std::optional<HTTPBody>& body,
                                                                   const Converter& converter) {
    return Operations::Common::serviceOutput<Operations::getDataStatus::Output>(response, body, converter);
}
