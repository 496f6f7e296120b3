#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace TestSupport {

// Fails the current test unless the suite runs under tests/support/with-keyring, so that no test
// ever touches the keyring of the person running it. Call it from SetUp.
inline void requireThrowawayKeyring() {
    const char* root = std::getenv("TALLOWMAR_TEST_KEYRING");
    const char* home = std::getenv("HOME");
    ASSERT_TRUE(root != nullptr && home != nullptr && std::string(home).rfind(root, 0) == 0)
        << "The keyring tests change the keyring: run them through tests/support/with-keyring (ctest does).";
}

}  // namespace TestSupport
