/*
 * Runs one set of typed tests over MemoryBackend and SecretServiceBackend. The fixture makes a
 * fresh backend for each test, calling requireThrowawayKeyring first for the Secret Service kind.
 * It names the service after the test and its suite, so no two tests share items. Its helpers fix
 * the item class, the accessibility and a single match that returns data, so each test states only
 * accounts and bytes.
 */
#include "platform/keychain/MemoryBackend.hpp"
#include "platform/keychain/SecretServiceBackend.hpp"

#include "tests/support/ThrowawayKeyring.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The item rules both backends keep alike, so that what the session layer learns over the memory
// backend holds over the system keyring.
namespace {

using namespace Keychain;

// Factories chosen by the type parameter, so SetUp builds either backend with the same call.
struct InMemory {
    static std::unique_ptr<Backend> make() { return std::make_unique<MemoryBackend>(); }
};
struct SecretService {
    static std::unique_ptr<Backend> make() { return std::make_unique<SecretServiceBackend>(); }
};

template <class Kind>
class BackendRules : public testing::Test {
protected:
    void SetUp() override {
        if constexpr (std::is_same_v<Kind, SecretService>) {
            TestSupport::requireThrowawayKeyring();
        }
        backend = Kind::make();
        // Typed suites are named per type, so KeepsBinaryDataExactly over the first type uses the
        // service "test.KeepsBinaryDataExactly.BackendRules/0". This gives each backend and each
        // test a service of its own.
        service = std::string("test.") + testing::UnitTest::GetInstance()->current_test_info()->name() + "." +
                  testing::UnitTest::GetInstance()->current_test_suite()->name();
    }

    // The last field, synchronizable, is false, since an add with it set is refused.
    [[nodiscard]] ItemKey key(const std::string& account) const {
        return ItemKey{ItemClass::genericPassword, service, account, false};
    }

    [[nodiscard]] Status add(const std::string& account, Data data) const {
        return backend->add(AddAttributes{key(account), Accessibility::whenUnlockedThisDeviceOnly, std::move(data)});
    }

    [[nodiscard]] CopyResult copy(const ItemKey& item) const {
        return backend->copyMatching(CopyQuery{item, true, MatchLimit::one, nullptr});
    }

    // Folds not-found, any other failure and a success without a value into nullopt, so tests that
    // need the status call copy instead.
    [[nodiscard]] std::optional<Data> data(const ItemKey& item) const {
        const CopyResult result = copy(item);
        if (result.status != Status::success || !result.value) {
            return std::nullopt;
        }
        // std::get throws if the backend returned a kind of value other than Data.
        return std::get<Data>(*result.value);
    }

    std::unique_ptr<Backend> backend;
    std::string service;
};

using Kinds = testing::Types<InMemory, SecretService>;
TYPED_TEST_SUITE(BackendRules, Kinds);

// Holds NUL bytes, high bytes and a newline, so any handling of the secret as text would cut or
// change it.
const Data binary{0x00, 0xFF, 0x7F, 0x80, 0x00, 'a', '\n'};

// A missing item must give itemNotFound from copy, update and remove alike, and copy must return
// no value.
TYPED_TEST(BackendRules, MissingItemIsNotFoundForEveryOperation) {
    const CopyResult copied = this->copy(this->key("absent"));
    EXPECT_EQ(copied.status, Status::itemNotFound);
    EXPECT_FALSE(copied.value);
    EXPECT_EQ(this->backend->update(this->key("absent"), UpdateAttributes{binary}), Status::itemNotFound);
    EXPECT_EQ(this->backend->remove(this->key("absent")), Status::itemNotFound);
    EXPECT_FALSE(this->data(this->key("absent")));
}

TYPED_TEST(BackendRules, KeepsBinaryDataExactly) {
    ASSERT_EQ(this->add("binary", binary), Status::success);
    EXPECT_EQ(this->data(this->key("binary")), binary);
    // Empty data must come back as an empty Data, not as a missing value.
    ASSERT_EQ(this->add("empty", {}), Status::success);
    EXPECT_EQ(this->data(this->key("empty")), Data{});
    const Data large(64 * 1024, 0xA5);
    ASSERT_EQ(this->add("large", large), Status::success);
    EXPECT_EQ(this->data(this->key("large")), large);
}

TYPED_TEST(BackendRules, AddNeverReplaces) {
    ASSERT_EQ(this->add("item", {1}), Status::success);
    // Adding an existing key reports duplicateItem and leaves the first data in place.
    EXPECT_EQ(this->add("item", {2}), Status::duplicateItem);
    EXPECT_EQ(this->data(this->key("item")), Data{1});
}

TYPED_TEST(BackendRules, UpdateAndRemoveActOnTheItem) {
    ASSERT_EQ(this->add("item", {1}), Status::success);
    EXPECT_EQ(this->backend->update(this->key("item"), UpdateAttributes{{2, 3}}), Status::success);
    EXPECT_EQ(this->data(this->key("item")), (Data{2, 3}));
    EXPECT_EQ(this->backend->remove(this->key("item")), Status::success);
    EXPECT_EQ(this->copy(this->key("item")).status, Status::itemNotFound);
    // After remove the key is free again, so add succeeds instead of reporting a duplicate.
    EXPECT_EQ(this->add("item", {4}), Status::success);
    EXPECT_EQ(this->data(this->key("item")), Data{4});
}

TYPED_TEST(BackendRules, MatchesServiceAndAccountExactly) {
    ASSERT_EQ(this->add("account", {1}), Status::success);
    const std::string& name = this->service;
    // Each key differs from the stored one in one respect: the account's case, length or trailing
    // space; the service's trailing space, truncation or prefix; or synchronizable set.
    const ItemKey others[] = {
        {ItemClass::genericPassword, name, "Account", false},
        {ItemClass::genericPassword, name, "accoun", false},
        {ItemClass::genericPassword, name, "account ", false},
        {ItemClass::genericPassword, name + " ", "account", false},
        {ItemClass::genericPassword, name.substr(0, name.size() - 1), "account", false},
        {ItemClass::genericPassword, "other." + name, "account", false},
        {ItemClass::genericPassword, name, "account", true},
    };
    for (const ItemKey& other : others) {
        SCOPED_TRACE("[" + other.service + "] [" + other.account + "]");
        EXPECT_EQ(this->copy(other).status, Status::itemNotFound);
        // Any status but success is accepted, since a backend may refuse some of these keys
        // outright rather than search for them.
        EXPECT_NE(this->backend->remove(other), Status::success);
    }
    // The stored item survives every near-miss remove.
    EXPECT_EQ(this->data(this->key("account")), Data{1});
}

TYPED_TEST(BackendRules, CopyWithoutReturnDataHandsBackNoValue) {
    ASSERT_EQ(this->add("item", {1}), Status::success);
    // With returnData false, the match is confirmed without the data being handed back.
    const CopyResult result =
        this->backend->copyMatching(CopyQuery{this->key("item"), false, MatchLimit::one, nullptr});
    EXPECT_EQ(result.status, Status::success);
    EXPECT_FALSE(result.value);
}

TYPED_TEST(BackendRules, RefusesSynchronisableItems) {
    ItemKey synchronised = this->key("item");
    synchronised.synchronizable = true;
    EXPECT_EQ(this->backend->add(AddAttributes{synchronised, Accessibility::whenUnlockedThisDeviceOnly, {1}}),
              Status::unsupported);
    // The refused add must store nothing under the same service and account.
    EXPECT_EQ(this->copy(this->key("item")).status, Status::itemNotFound);
}

}  // namespace
