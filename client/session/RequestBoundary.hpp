#pragma once

#include "client/session/ClientConfiguration.hpp"
#include "client/session/DPoPProof.hpp"
#include "platform/openapi/Middleware.hpp"
#include "platform/time/Clock.hpp"

#include <memory>
#include <optional>
#include <string>

// The one middleware of every client the session builds. On the way out it sets the
// access-gateway headers, a fresh DPoP proof (all but the enrolment) and the token; on the way
// back it lets only status 200 with a body of at most 8 MiB through, parsed once, stating the
// configured tier and keeping the figure and payout contract. Every refusal is a ClientFailure
// (or the parser's or the body's own error, which the session maps to invalidResponse).
class RequestBoundary final : public OpenAPIRuntime::Middleware {
public:
    static constexpr std::size_t maximumBodyBytes = 8'388'608;

    RequestBoundary(ClientConfiguration configuration, std::shared_ptr<const DPoPProof::Signer> proofs,
                    std::string clientID, std::string secret, std::optional<std::string> token,
                    std::shared_ptr<const Time::Clock> clock);

    [[nodiscard]] OpenAPIRuntime::ResponseWithBody intercept(
        OpenAPIRuntime::HTTPRequest request, std::optional<OpenAPIRuntime::HTTPBody> body, const Url::URL& baseURL,
        std::string_view operationId, std::stop_token stop, const Next& next) override;

    [[nodiscard]] std::string_view typeName() const override { return "RequestBoundary"; }

private:
    ClientConfiguration configuration_;
    std::shared_ptr<const DPoPProof::Signer> proofs_;
    std::string clientID_;
    std::string secret_;
    std::optional<std::string> token_;
    std::shared_ptr<const Time::Clock> clock_;
};
