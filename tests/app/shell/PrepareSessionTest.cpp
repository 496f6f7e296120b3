/*
 * Checks how SessionModel::prepareSession turns a server text and a tier into a session. It covers
 * which keyring service is opened, what is configured, and how failures are reported. The
 * PrepareSession fixture starts the asynchronous call and spins the event loop until the
 * completion callback fires; serviceOf does the same on a throwaway model, so each call adds one
 * name to the fixture's shared service list. Parameter tables cover servers rejected before
 * anything is stored and key failures that surface after the server is configured. A gated
 * credential store lets one test destroy the model while the key is loading.
 */
#include "app/shell/ApplicationId.hpp"
#include "app/shell/KeychainServiceName.hpp"
#include "app/shell/SessionModel.hpp"
#include "client/session/AppSession.hpp"
#include "platform/enclave/KeyError.hpp"
#include "tests/app/shell/ShellFixture.hpp"
#include "tests/support/CaseName.hpp"
#include "tests/support/WidgetProbe.hpp"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <latch>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace {

class PrepareSession : public ShellFixture {
protected:
    // Prepares and waits for the outcome: null once the model holds a session.
    std::exception_ptr prepare(const QString& server, bool synthetic = false) {
        // `ended` is needed because a null exception_ptr is also what success passes, so the
        // outcome alone cannot tell "not called yet" from "succeeded".
        bool ended = false;
        std::exception_ptr outcome;
        model.prepareSession(server, synthetic, [&](std::exception_ptr failure) {
            ended = true;
            outcome = failure;
        });
        // The callback arrives through the event loop, so the test has to spin it here rather than
        // read `outcome` straight after the call.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return ended; }));
        return outcome;
    }

    // The keyring service that `server` was prepared under.
    std::string serviceOf(const QString& server, bool synthetic = false) {
        // A separate model is used so that a session already held by `model` cannot make this call
        // a no-op. It still uses the fixture's setup, so the service it opens is recorded in the
        // shared list.
        SessionModel fresh(setup());
        bool ended = false;
        fresh.prepareSession(server, synthetic, [&](std::exception_ptr) { ended = true; });
        EXPECT_TRUE(TestSupport::waitUntil([&] { return ended; }));
        // The newest recorded name is the one this call asked for. An empty string means no store
        // was made, as happens for a rejected server.
        return services().empty() ? std::string() : services().back();
    }

    // Built from setup() when the fixture is constructed, so every store and transport it asks for
    // is recorded and counted by the fixture.
    SessionModel model{setup()};
};

// Rethrows the exception to learn its type. A ClientFailure is returned as a value. Any other
// exception records a test failure and yields nullopt. A null pointer yields nullopt with no
// failure.
std::optional<ClientFailure> clientFailure(std::exception_ptr error) {
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const ClientFailure& failure) {
        return failure;
    } catch (...) {
        ADD_FAILURE() << "not a ClientFailure";
    }
    return std::nullopt;
}

TEST_F(PrepareSession, MakesTheSessionOfTheServerWithItsKeyInThatServersItems) {
    // A null outcome means success.
    ASSERT_EQ(prepare("https://svc.example"), nullptr);

    ASSERT_NE(model.session(), nullptr);
    EXPECT_EQ(model.configuredServer(), "https://svc.example");
    EXPECT_FALSE(model.configuredSynthetic());
    ASSERT_EQ(services().size(), 1u);
    // The key is stored under the one service that was opened, and no operation is sent, so
    // preparing a session does not contact the server.
    EXPECT_TRUE(backend->item(services().front(), "enclaveKey").has_value());
    EXPECT_TRUE(sentOperations().empty());
}

TEST_F(PrepareSession, APresentSessionIsKeptWhateverTheServer) {
    ASSERT_EQ(prepare("https://svc.example"), nullptr);
    const std::shared_ptr<AppSession> session = model.session();
    QSignalSpy sessions(&model, &SessionModel::sessionChanged);
    QSignalSpy servers(&model, &SessionModel::configuredServerChanged);
    QSignalSpy tiers(&model, &SessionModel::configuredSyntheticChanged);

    // The second call reports success even though its server and tier differ, yet it changes
    // nothing, emits none of the three signals and opens no new service.
    EXPECT_EQ(prepare("https://other.example", true), nullptr);

    EXPECT_EQ(model.session(), session);
    EXPECT_EQ(model.configuredServer(), "https://svc.example");
    EXPECT_EQ(sessions.count() + servers.count() + tiers.count(), 0);
    EXPECT_EQ(services().size(), 1u);
}

TEST_F(PrepareSession, EverySessionSendsThroughATransportOfItsOwnFromTheSetup) {
    ASSERT_EQ(prepare("https://svc.example"), nullptr);
    EXPECT_EQ(transportsHandedOut(), 1);
    // "Change server".
    model.setSession(nullptr);

    // Clearing the session is what lets this call build a new one; the counter then shows that a
    // second transport was taken from the setup.
    ASSERT_EQ(prepare("https://other.example"), nullptr);
    EXPECT_EQ(transportsHandedOut(), 2);
}

struct UnusableServer {
    const char* name;
    const char* server;
    bool synthetic;
};

class UnusableServers : public PrepareSession, public testing::WithParamInterface<UnusableServer> {};

TEST_P(UnusableServers, FailWithInvalidServerAndStoreNothing) {
    // Set beforehand so the test can see that a rejected text never replaces the configured
    // server.
    model.setConfiguredServer("https://kept.example");

    EXPECT_EQ(clientFailure(prepare(GetParam().server, GetParam().synthetic)), ClientFailure::invalidServer);

    EXPECT_EQ(model.configuredServer(), "https://kept.example");
    EXPECT_FALSE(model.configuredSynthetic());
    EXPECT_EQ(model.session(), nullptr);
    EXPECT_TRUE(services().empty());
}

// Each row must be rejected before any store is made. The rows are: empty text, an unparsable URL,
// a leading space (which is not trimmed), plain http for the sandbox tier, and a non-local host in
// synthetic mode.
INSTANTIATE_TEST_SUITE_P(Table, UnusableServers,
                         testing::Values(UnusableServer{"empty", "", false},
                                         UnusableServer{"notAURL", "https://svc example", false},
                                         UnusableServer{"untrimmed", " https://svc.example", false},
                                         UnusableServer{"plainHttpForSandbox", "http://svc.example", false},
                                         UnusableServer{"remoteHostForSynthetic", "https://svc.example", true}),
                         TestSupport::CaseName{});

struct KeyFailure {
    const char* name;
    const char* account;    // the item that is there already
    bool refusesTheDevice;  // secureEnclaveUnavailable; otherwise the key facility's own error
};

class KeyFailures : public PrepareSession, public testing::WithParamInterface<KeyFailure> {};

TEST_P(KeyFailures, PassOnUnchangedAfterTheServerIsConfigured) {
    // Seeds the in-memory keyring so that the named account already holds three bytes before the
    // prepare reads it.
    backend->answerCopy(GetParam().account, {Keychain::Status::success, Keychain::Data{1, 2, 3}});

    // A loopback host with synthetic set passes server validation, so any failure has to come from
    // the key step that follows.
    const std::exception_ptr failure = prepare("https://127.0.0.1:8443", true);

    ASSERT_NE(failure, nullptr);
    if (GetParam().refusesTheDevice) {
        EXPECT_EQ(clientFailure(failure), ClientFailure::secureEnclaveUnavailable);
    } else {
        EXPECT_THROW(std::rethrow_exception(failure), Enclave::KeyError);
    }
    // The server and tier stay configured even though no session was made.
    EXPECT_EQ(model.configuredServer(), "https://127.0.0.1:8443");
    EXPECT_TRUE(model.configuredSynthetic());
    EXPECT_EQ(model.session(), nullptr);
}

// A leftover synthetic key makes the device count as unusable. Unreadable bytes in the stored
// enclave key surface unchanged as the key facility's own KeyError.
INSTANTIATE_TEST_SUITE_P(Table, KeyFailures,
                         testing::Values(KeyFailure{"syntheticKeyPresent", "syntheticKey", true},
                                         KeyFailure{"storedKeyUnreadable", "enclaveKey", false}),
                         TestSupport::CaseName{});

TEST_F(PrepareSession, EachServerTextAndTierHasItsOwnService) {
    const std::string plain = serviceOf("https://svc.example");
    const std::string slashed = serviceOf("https://svc.example/");
    const std::string synthetic = serviceOf("https://127.0.0.1:8443", true);
    const std::string sandbox = serviceOf("https://127.0.0.1:8443", false);
    // Configured as "https://127.0.0.1:8443", the form the transport sends, but stored under the
    // text typed, as before that form was taken.
    const std::string shortForm = serviceOf("https://127.1:8443", false);

    // The digests of "https://svc.example|sandbox" and "https://127.0.0.1:8443|synthetic".
    EXPECT_EQ(plain, std::string(applicationId) + ".b9b139c0aad5524a2d0d9c6eaf82ace23c8d71eacf87441cfd6e9d26cebab10e");
    EXPECT_EQ(synthetic,
              std::string(applicationId) + ".6fd4bd06aecce9beb31666771767135269d680403d65dad9c08b114b330c07ef");
    // Service names follow the exact text and tier: a trailing slash, a different tier, or a
    // shortened loopback host each give a different name.
    EXPECT_NE(plain, slashed);
    EXPECT_NE(synthetic, sandbox);
    EXPECT_NE(shortForm, sandbox);
    const std::string prefix = std::string(applicationId) + ".";
    for (const std::string& service : {plain, slashed, synthetic, sandbox, shortForm}) {
        SCOPED_TRACE(service);
        // Every name is the application id, a dot, and exactly 64 lowercase hex characters,
        // whatever the input.
        ASSERT_EQ(service.size(), prefix.size() + 64);
        EXPECT_EQ(service.substr(0, prefix.size()), prefix);
        const auto lowerHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
        EXPECT_TRUE(std::all_of(service.begin() + std::ptrdiff_t(prefix.size()), service.end(), lowerHex));
    }
}

// A keyring that answers its first read only when the test opens the gate, and then fails as a
// locked keyring does.
class GatedStore final : public CredentialStore {
public:
    // The gate is shared so the test can release it from its own thread; the latch tells the test
    // when read has been entered.
    GatedStore(std::shared_future<void> gate, std::latch& reached) : gate_(std::move(gate)), reached_(reached) {}

    std::optional<std::vector<std::uint8_t>> read(std::string_view) override {
        // Signals that the load has begun, then blocks the worker until the test opens the gate,
        // so the model can be destroyed while the read is still in flight.
        reached_.count_down();
        gate_.wait();
        // Fails the way a locked keyring does, so the load ends with an error that a live model
        // would pass to the callback.
        throw ClientFailure::credentialStore;
    }
    // Writes and removes fail as well; this test only ever reaches the first read.
    void write(std::span<const std::uint8_t>, std::string_view, bool) override { throw ClientFailure::credentialStore; }
    void remove(std::string_view) override { throw ClientFailure::credentialStore; }
    bool canRequireBiometry() override { return false; }

private:
    std::shared_future<void> gate_;
    std::latch& reached_;
};

TEST(PrepareSessionOfAModelGone, EndsWithoutCallingBack) {
    std::promise<void> gate;
    std::latch reached(1);
    std::weak_ptr<CredentialStore> store;
    // The store factory keeps a weak reference to each store it makes, so the test can tell when
    // the last owner drops it. The transport factory is null.
    auto model = std::make_unique<SessionModel>(SessionSetup{[&](const std::string&) {
                                                                 auto made = std::make_shared<GatedStore>(
                                                                     gate.get_future().share(), reached);
                                                                 store = made;
                                                                 return made;
                                                             },
                                                             nullptr});
    bool calledBack = false;
    model->prepareSession("https://svc.example", false, [&](std::exception_ptr) { calledBack = true; });

    // The key is being loaded off the GUI thread when the model goes.
    reached.wait();
    // The model is destroyed while the worker is still blocked in read. Only then does opening the
    // gate let the load's failure arrive, for a model that no longer exists.
    model.reset();
    gate.set_value();
    // The store goes with the last of what the key load handed back to the GUI thread.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return store.expired(); }));
    // The callback captured stack locals, so it must not run once its model is gone.
    EXPECT_FALSE(calledBack);
}

// With an empty application id, the service name is prefixed with the app's own name instead of an
// empty prefix.
TEST(KeychainServiceName, WithoutAnApplicationIdStartsWithTheAppsName) {
    EXPECT_EQ(keychainServiceName(*Url::URL::parse("https://svc.example/"), DataTier::sandbox, ""),
              "Tallowmar.b9e71b4124580eaca23661b78ec25eebb1ff6349739a95b704b295b816ce7151");
}

}  // namespace
