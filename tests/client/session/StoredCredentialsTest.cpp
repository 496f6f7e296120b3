/*
 * Tests how an enrolment record and stored secrets are encoded, read back and refused when the
 * keyring holds them in bad shape. EnrolmentRecord is checked for a compact JSON round trip and
 * for completeness; loadEnrolment and readSecret are then driven by tables of keyring contents, an
 * optional fault or prompt, and the expected record, text or ClientFailure. Each case writes its
 * items through KeychainCredentials, injects the fault, then clears the backend's call log before
 * calling, so only the call under test is recorded.
 */
#include "client/session/ClientFailure.hpp"
#include "client/session/KeychainCredentials.hpp"
#include "client/session/StoredCredentials.hpp"
#include "platform/json/Errors.hpp"
#include "platform/json/Parse.hpp"
#include "platform/keychain/MemoryBackend.hpp"

#include "tests/client/session/FakeBiometrics.hpp"
#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <variant>

namespace {

using Keychain::MemoryBackend;
using Operation = MemoryBackend::Operation;
using Bytes = std::vector<std::uint8_t>;

// Copies each char as one byte with no encoding step, so tests can also build invalid UTF-8.
Bytes bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(EnrolmentRecord, RoundTripsAsCompactJSONWrittenByTheJSONLayer) {
    // The secret holds a quote, a backslash, a slash and "</script>", so the round trip must
    // escape each of them and decode to the same text.
    const EnrolmentRecord record{"device-1", "client.access", R"(se"cr\et/</script>)"};
    const Bytes stored = record.encodedJSON();
    const std::string text(stored.begin(), stored.end());
    // The secret contains no space or newline, so any hit here comes from formatting.
    EXPECT_EQ(text.find_first_of("\n "), std::string::npos) << "not compact";
    const Json::Value parsed = Json::parse(text);
    ASSERT_TRUE(parsed.isObject());
    EXPECT_EQ(parsed.ifObject()->size(), 3U);
    EXPECT_EQ(*parsed.ifObject()->find("serviceSecret")->ifString(), record.serviceSecret);
    EXPECT_EQ(EnrolmentRecord::decodedJSON(stored), record);
    // A lone 0xFF byte is not valid UTF-8, so encoding must throw instead of writing it.
    EXPECT_THROW((void)EnrolmentRecord({"d", "c", "\xFF"}).encodedJSON(), Json::EncodingError);
}

TEST(EnrolmentRecord, IsCompleteOnlyWithThreeNonEmptyTexts) {
    EXPECT_TRUE(EnrolmentRecord({"d", "c", "s"}).isComplete());
    EXPECT_FALSE(EnrolmentRecord({"", "c", "s"}).isComplete());
    EXPECT_FALSE(EnrolmentRecord({"d", "", "s"}).isComplete());
    EXPECT_FALSE(EnrolmentRecord({"d", "c", ""}).isComplete());
}

class StoredItems : public testing::Test {
protected:
    std::shared_ptr<MemoryBackend> backend = std::make_shared<MemoryBackend>();
    // Items written guarded are read through the backend's biometric prompt, which the Face ID
    // cases below control.
    KeychainCredentials credentials{"tallowmar.test", backend, TestSupport::FakeBiometrics::faceID()};

    // The accounts read, in order; anything but a read fails the test.
    [[nodiscard]] std::vector<std::string> reads() const {
        std::vector<std::string> accounts;
        for (const auto& call : backend->calls()) {
            EXPECT_EQ(call.operation, Operation::copyMatching) << call.item.account;
            accounts.push_back(call.item.account);
        }
        return accounts;
    }
};

using Expected = std::variant<EnrolmentRecord, ClientFailure>;

// A row: items written in order, a fault injected after them, the expected record or failure, and
// the accounts the load must read, in order.
struct Load {
    const char* name;
    std::vector<std::pair<const char*, Bytes>> items;
    std::function<void(MemoryBackend&)> inject;
    Expected expected;
    std::vector<std::string> reads;
};

class LoadEnrolment : public StoredItems, public testing::WithParamInterface<Load> {};

TEST_P(LoadEnrolment, ReadsInOrderAndChangesNothing) {
    for (const auto& [account, data] : GetParam().items) {
        credentials.write(data, account, false);
    }
    if (GetParam().inject) {
        GetParam().inject(*backend);
    }
    // The writes and the injection leave calls in the log; clearing keeps them out of the reads
    // checked below.
    backend->clearCalls();
    // A load that wrote a record built from older items, or removed any item, would change this
    // count.
    const std::size_t itemsBefore = backend->itemCount();
    // Nothing is cached or written back: a second load repeats the same reads.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        backend->clearCalls();
        // A failure row requires that exact ClientFailure to be thrown; returning anything fails
        // the test.
        if (const auto* record = std::get_if<EnrolmentRecord>(&GetParam().expected)) {
            EXPECT_EQ(loadEnrolment(credentials), *record);
        } else {
            try {
                (void)loadEnrolment(credentials);
                ADD_FAILURE() << "loaded";
            } catch (const ClientFailure& failure) {
                EXPECT_EQ(failure, std::get<ClientFailure>(GetParam().expected));
            }
        }
        EXPECT_EQ(reads(), GetParam().reads);
    }
    EXPECT_EQ(backend->itemCount(), itemsBefore);
}

const std::vector<std::string> recordOnly{"enrolment"};
const std::vector<std::string> allFour{"enrolment", "deviceID", "serviceClientID", "serviceSecret"};
const EnrolmentRecord complete{"device-1", "client-1", "secret-1"};
const std::vector<std::pair<const char*, Bytes>> olderItems{{"deviceID", bytes("old-device")},
                                                            {"serviceClientID", bytes("old-client")},
                                                            {"serviceSecret", bytes("old-secret")}};

std::vector<std::pair<const char*, Bytes>> with(std::vector<std::pair<const char*, Bytes>> items,
                                                std::pair<const char*, Bytes> more) {
    items.push_back(std::move(more));
    return items;
}
auto failingRead(const char* account) {
    return [account](MemoryBackend& backend) {
        backend.failOperation(Operation::copyMatching, account, Keychain::Status::locked);
    };
}

// A present "enrolment" item decides alone: it must be a JSON object with three non-empty string
// members (extras ignored), else enrolmentRequired without falling back. With no record, deviceID,
// serviceClientID and serviceSecret are read in that order; a missing item stops there, while an
// empty or non-UTF-8 one is refused only after all four reads. A store fault ends the load at that
// read.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadEnrolment,
    testing::Values(
        Load{"record", {{"enrolment", complete.encodedJSON()}}, nullptr, complete, recordOnly},
        Load{"recordBeforeOlderItems", with(olderItems, {"enrolment", complete.encodedJSON()}), nullptr, complete,
             recordOnly},
        Load{"extraMemberIgnored",
             {{"enrolment", bytes(R"({"serviceSecret":"s","extra":[1],"deviceID":"d","serviceClientID":"c"})")}},
             nullptr,
             EnrolmentRecord{"d", "c", "s"},
             recordOnly},
        Load{"emptySecret",
             {{"enrolment", bytes(R"({"deviceID":"d","serviceClientID":"c","serviceSecret":""})")}},
             nullptr,
             ClientFailure::enrolmentRequired,
             recordOnly},
        Load{"notJSONDespiteOlderItems", with(olderItems, {"enrolment", bytes("deviceID=d")}), nullptr,
             ClientFailure::enrolmentRequired, recordOnly},
        Load{"memberMissing",
             {{"enrolment", bytes(R"({"deviceID":"d","serviceClientID":"c"})")}},
             nullptr,
             ClientFailure::enrolmentRequired,
             recordOnly},
        Load{"memberNull",
             {{"enrolment", bytes(R"({"deviceID":"d","serviceClientID":null,"serviceSecret":"s"})")}},
             nullptr,
             ClientFailure::enrolmentRequired,
             recordOnly},
        Load{"memberNumber",
             {{"enrolment", bytes(R"({"deviceID":7,"serviceClientID":"c","serviceSecret":"s"})")}},
             nullptr,
             ClientFailure::enrolmentRequired,
             recordOnly},
        Load{"notAnObject",
             {{"enrolment", bytes(R"(["d","c","s"])")}},
             nullptr,
             ClientFailure::enrolmentRequired,
             recordOnly},
        Load{"notUTF8",
             {{"enrolment", Bytes{'{', '"', 0xFF, '"', ':', '1', '}'}}},
             nullptr,
             ClientFailure::enrolmentRequired,
             recordOnly},
        Load{"olderItems", olderItems, nullptr, EnrolmentRecord{"old-device", "old-client", "old-secret"}, allFour},
        Load{"olderDeviceIDMissing", {}, nullptr, ClientFailure::enrolmentRequired, {"enrolment", "deviceID"}},
        Load{"olderClientIDMissing",
             {{"deviceID", bytes("d")}, {"serviceSecret", bytes("s")}},
             nullptr,
             ClientFailure::enrolmentRequired,
             {"enrolment", "deviceID", "serviceClientID"}},
        Load{"olderSecretNotUTF8",
             {{"deviceID", bytes("d")}, {"serviceClientID", bytes("c")}, {"serviceSecret", {0xC3}}},
             nullptr,
             ClientFailure::enrolmentRequired,
             allFour},
        Load{"olderDeviceIDEmpty",
             {{"deviceID", {}}, {"serviceClientID", bytes("c")}, {"serviceSecret", bytes("s")}},
             nullptr,
             ClientFailure::enrolmentRequired,
             allFour},
        Load{"storeFailsOnRecord", with(olderItems, {"enrolment", complete.encodedJSON()}), failingRead("enrolment"),
             ClientFailure::credentialStore, recordOnly},
        Load{"storeFailsOnOlderItem",
             olderItems,
             failingRead("serviceClientID"),
             ClientFailure::credentialStore,
             {"enrolment", "deviceID", "serviceClientID"}}),
    TestSupport::CaseName{});

// One readSecret row: the bytes stored as "refreshToken" or none, whether written guarded, a fault
// or prompt set afterwards, and the text or failure expected.
struct Secret {
    const char* name;
    std::optional<Bytes> stored;
    bool guarded;
    std::function<void(MemoryBackend&)> inject;
    std::variant<std::string, ClientFailure> expected;
};

class ReadSecret : public StoredItems, public testing::WithParamInterface<Secret> {};

TEST_P(ReadSecret, GivesTheTextOrSignInRequired) {
    if (GetParam().stored) {
        credentials.write(*GetParam().stored, "refreshToken", GetParam().guarded);
    }
    if (GetParam().inject) {
        GetParam().inject(*backend);
    }
    backend->clearCalls();
    if (const auto* text = std::get_if<std::string>(&GetParam().expected)) {
        EXPECT_EQ(readSecret(credentials, "refreshToken"), *text);
    } else {
        try {
            (void)readSecret(credentials, "refreshToken");
            ADD_FAILURE() << "read";
        } catch (const ClientFailure& failure) {
            EXPECT_EQ(failure, std::get<ClientFailure>(GetParam().expected));
        }
    }
    // Every case, a fault or a cancelled prompt included, reads only that account, once.
    EXPECT_EQ(reads(), std::vector<std::string>{"refreshToken"});
}

// The prompt ignores its text and answers every request with `pass`.
auto prompt(bool pass) {
    return [pass](MemoryBackend& backend) { backend.setBiometricPrompt([pass](const std::string&) { return pass; }); };
}

// Absent, empty and non-UTF-8 tokens all give signInRequired, while a store fault or a cancelled
// prompt gives credentialStore.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadSecret,
    testing::Values(
        Secret{"token", bytes("refresh-1"), false, nullptr, std::string("refresh-1")},
        Secret{"absent", std::nullopt, false, nullptr, ClientFailure::signInRequired},
        Secret{"empty", Bytes{}, false, nullptr, ClientFailure::signInRequired},
        Secret{"notUTF8", Bytes{'t', 0xFE}, false, nullptr, ClientFailure::signInRequired},
        Secret{"storeFails", bytes("refresh-1"), false, failingRead("refreshToken"), ClientFailure::credentialStore},
        Secret{"faceIDPassed", bytes("refresh-1"), true, prompt(true), std::string("refresh-1")},
        Secret{"faceIDCancelled", bytes("refresh-1"), true, prompt(false), ClientFailure::credentialStore}),
    TestSupport::CaseName{});

}  // namespace
