#pragma once

#include "platform/json/Value.hpp"
#include "platform/openapi/Transport.hpp"
#include "platform/url/URL.hpp"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace TestSupport {

// The synthetic service's test controls, over a transport of their own that trusts the
// service's CA. Each call fails with std::runtime_error unless the service confirms it.
class TestControls {
public:
    TestControls(Url::URL baseURL, const std::filesystem::path& caCertificate);

    // The next `count` API requests are redirected to their own target, before any check.
    void redirectNext(int count = 1);
    // The next 200 answer states the other tier.
    void answerNextWithOtherTier();
    // The next 200 answer is padded with blanks to exactly `bytes` bytes.
    void padNextAnswerTo(std::size_t bytes);
    // Every access token issued so far is expired at the service.
    void expireAccessTokens();
    // Drops the queued answers and the request list.
    void reset();

    // The API requests the service has seen since the last reset, in arrival order, each as
    // "<method> <target> <status>", such as "GET /app/v1/portfolios 200".
    [[nodiscard]] std::vector<std::string> requests() const;

    // Of an API request that carried a proof: the URL it went to as the service saw it ("https://",
    // its Host line, its path) and the URL its proof claims (empty when it claims none).
    struct ProofTarget {
        std::string requestURL;
        std::string claimedURL;
    };
    // Those of the requests since the last reset that carried a proof, in arrival order.
    [[nodiscard]] std::vector<ProofTarget> proofTargets() const;

private:
    [[nodiscard]] Json::Array requestRecords() const;
    [[nodiscard]] Json::Object call(OpenAPIRuntime::HTTPMethod method, std::string_view path,
                                    const Json::Object& body = {}) const;

    Url::URL baseURL_;
    std::shared_ptr<OpenAPIRuntime::Transport> transport_;
};

}  // namespace TestSupport
