#include "platform/keychain/SecretServiceBackend.hpp"

#include "tests/platform/keychain/SubstituteDefaultKeyring.hpp"
#include "tests/support/ThrowawayKeyring.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace Keychain;

class SecretServiceBackendTest : public testing::Test {
protected:
    void SetUp() override { TestSupport::requireThrowawayKeyring(); }

    static ItemKey key(std::string account) {
        return ItemKey{ItemClass::genericPassword, "test.secretService", std::move(account), false};
    }
    static AddAttributes item(std::string account, Protection protection = Accessibility::whenUnlockedThisDeviceOnly) {
        return AddAttributes{key(std::move(account)), protection, {1, 2, 3}};
    }

    // Each of the four operations, on an account that exists and on one that does not.
    void expectEveryOperation(Status expected) {
        for (const char* account : {"present", "absent"}) {
            SCOPED_TRACE(account);
            EXPECT_EQ(backend.copyMatching(CopyQuery{key(account), true, MatchLimit::one, nullptr}).status, expected);
            EXPECT_EQ(backend.add(item(account)), expected);
            EXPECT_EQ(backend.update(key(account), UpdateAttributes{{9}}), expected);
            EXPECT_EQ(backend.remove(key(account)), expected);
        }
    }

    SecretServiceBackend backend;
};

TEST_F(SecretServiceBackendTest, LockedDefaultKeyringFailsEveryOperationAndNeverAnswersNotFound) {
    TestSupport::SubstituteDefaultKeyring substitute;
    ASSERT_EQ(backend.add(item("present")), Status::success);
    substitute.lock();
    expectEveryOperation(Status::locked);
}

TEST_F(SecretServiceBackendTest, MissingDefaultKeyringIsUnavailable) {
    TestSupport::SubstituteDefaultKeyring substitute;
    ASSERT_EQ(backend.add(item("present")), Status::success);
    substitute.remove();
    expectEveryOperation(Status::unavailable);
}

TEST_F(SecretServiceBackendTest, ItemsLiveInTheDefaultKeyring) {
    ASSERT_EQ(backend.add(item("outside")), Status::success);
    {
        TestSupport::SubstituteDefaultKeyring substitute;
        EXPECT_EQ(backend.copyMatching(CopyQuery{key("outside"), true, MatchLimit::one, nullptr}).status,
                  Status::itemNotFound);
    }
    EXPECT_EQ(backend.copyMatching(CopyQuery{key("outside"), true, MatchLimit::one, nullptr}).status, Status::success);
    EXPECT_EQ(backend.remove(key("outside")), Status::success);
}

TEST_F(SecretServiceBackendTest, ItemsOutliveTheBackendObject) {
    ASSERT_EQ(SecretServiceBackend().add(item("lasting")), Status::success);
    const CopyResult copied = SecretServiceBackend().copyMatching(CopyQuery{key("lasting"), true, MatchLimit::one, nullptr});
    ASSERT_EQ(copied.status, Status::success);
    EXPECT_EQ(std::get<Data>(*copied.value), (Data{1, 2, 3}));
    EXPECT_EQ(backend.remove(key("lasting")), Status::success);
}

TEST_F(SecretServiceBackendTest, RefusesABiometricGateItCannotKeep) {
    const auto biometric = AccessControl::create(Accessibility::whenUnlockedThisDeviceOnly,
                                                 AccessControlFlags::biometryCurrentSet);
    ASSERT_TRUE(biometric);
    EXPECT_EQ(backend.add(item("guarded", *biometric)), Status::unsupported);
    EXPECT_EQ(backend.copyMatching(CopyQuery{key("guarded"), true, MatchLimit::one, nullptr}).status,
              Status::itemNotFound);
}

TEST_F(SecretServiceBackendTest, RefusesNamesTheBusWouldChange) {
    // A NUL would cut the name short and address another item; D-Bus texts must be UTF-8.
    for (const std::string& account : {std::string("present\0suffix", 14), std::string("\xC3\x28")}) {
        EXPECT_EQ(backend.add(item(account)), Status::unsupported);
        EXPECT_EQ(backend.copyMatching(CopyQuery{key(account), true, MatchLimit::one, nullptr}).status,
                  Status::unsupported);
        EXPECT_EQ(backend.remove(key(account)), Status::unsupported);
    }
}

}  // namespace
