#pragma once

#include "tests/support/SyntheticService.hpp"
#include "tests/support/TestControls.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace EndToEnd {

using TestSupport::SyntheticService;
using TestSupport::TestControls;

// Tests of one suite share one synthetic service: started before the suite's first test, stopped
// after its last, with its queued answers and request list reset before every test. Each test
// makes its own ClientDevice, so tests share no session, key or token.
class ServiceFixture : public testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    [[nodiscard]] static const SyntheticService& service() { return *service_; }
    [[nodiscard]] static TestControls& controls() { return *controls_; }

private:
    static std::unique_ptr<SyntheticService> service_;
    static std::unique_ptr<TestControls> controls_;
    static std::string startFailure_;
};

}  // namespace EndToEnd
