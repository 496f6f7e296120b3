#include "tests/e2e/ServiceFixture.hpp"

#include <exception>

namespace EndToEnd {

std::unique_ptr<SyntheticService> ServiceFixture::service_;
std::unique_ptr<TestControls> ServiceFixture::controls_;
std::string ServiceFixture::startFailure_;

void ServiceFixture::SetUpTestSuite() {
    try {
        // Proofs may be dated up to 15 minutes from the service's clock, so a device whose clock
        // a test moves past the access token's 600 s is still heard.
        service_ = std::make_unique<SyntheticService>(std::vector<std::string>{"--proof-window", "900"});
        controls_ = std::make_unique<TestControls>(service_->baseURL(), service_->caCertificate());
    } catch (const std::exception& failure) {
        startFailure_ = failure.what();
        service_.reset();
    }
}

void ServiceFixture::TearDownTestSuite() {
    controls_.reset();
    service_.reset();
}

void ServiceFixture::SetUp() {
    ASSERT_TRUE(service_) << startFailure_;
    controls().reset();
}

}  // namespace EndToEnd
