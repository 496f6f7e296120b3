/*
 * Builds an AppSession over a keychain credential store, the fake transport, the clock and a fixed
 * signing key. The store's deleter fulfils a promise, so tests can tell when the session and
 * everything it owns have been released. Helpers seed and inspect items straight in the backend,
 * queue answers and sign in, and list the operations and Authorization headers the transport saw.
 * TearDown fails any test whose session is still alive after the transport's patience.
 */
#include "tests/client/session/SessionFixture.hpp"

#include "client/session/EnclaveSigningKey.hpp"
#include "client/session/KeychainCredentials.hpp"
#include "platform/keychain/AccessControl.hpp"

#include "tests/client/session/FakeBiometrics.hpp"

const std::string SessionFixture::service = "tallowmar.test";
const EnrolmentRecord SessionFixture::enrolment{"device-1", "client-1", "gateway-secret"};
const Time::Instant SessionFixture::start = Time::instantFromMilliseconds(1'740'817'800'000);

namespace {

std::vector<std::uint8_t> utf8(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

// The key is made once per fixture, so a session rebuilt by useDevice signs with the same key.
SessionFixture::SessionFixture()
    : key(std::make_shared<const EnclaveSigningKey>(Enclave::P256SigningKey::generate(false))) {
    useDevice(TestSupport::FakeBiometrics::faceID());
}

void SessionFixture::TearDown() { EXPECT_TRUE(sessionReleased()) << "the session outlived its test"; }

void SessionFixture::useDevice(std::shared_ptr<const LocalAuth::ContextFactory> device) {
    // The previous session must be released before released_ is replaced, or the future that
    // tracks it would be lost.
    if (session) {
        ASSERT_TRUE(sessionReleased());
    }
    biometrics = std::move(device);
    // The store is the session's alone: its release tells that the session is gone.
    auto gone = std::make_shared<std::promise<void>>();
    released_ = gone->get_future().share();
    // Only the session holds this pointer, so the deleter runs, and the promise is fulfilled, when
    // the session's last owner lets go.
    std::shared_ptr<CredentialStore> credentials(new KeychainCredentials(service, keyring, biometrics),
                                                 [gone](KeychainCredentials* store) {
                                                     delete store;
                                                     gone->set_value();
                                                 });
    session = AppSession::create(ClientConfiguration(*Url::URL::parse("https://svc.example/"), DataTier::sandbox), key,
                                 std::move(credentials), transport, clock);
}

// Drops only the fixture's reference. The returned future becomes ready only once every other
// owner of the session has also let go.
std::shared_future<void> SessionFixture::dropSession() {
    session.reset();
    return released_;
}

bool SessionFixture::sessionReleased() {
    // Waits at most HoldingTransport::patience, then reports whether the store was destroyed.
    return dropSession().wait_for(TestSupport::HoldingTransport::patience) == std::future_status::ready;
}

void SessionFixture::storeEnrolment() {
    const std::vector<std::uint8_t> record = enrolment.encodedJSON();
    storeItem("enrolment", std::string(record.begin(), record.end()));
}

void SessionFixture::storeItem(const std::string& account, const std::string& text, bool behindFaceID) {
    // A separate store on the same service and backend writes the item directly, without involving
    // the session.
    KeychainCredentials seeding(service, backend, TestSupport::FakeBiometrics::faceID());
    seeding.write(utf8(text), account, behindFaceID);
}

std::optional<std::string> SessionFixture::storedText(const std::string& account) const {
    const auto item = backend->item(service, account);
    if (!item) {
        return std::nullopt;
    }
    return std::string(item->data.begin(), item->data.end());
}

bool SessionFixture::storedBehindFaceID(const std::string& account) const {
    const auto item = backend->item(service, account);
    // An item counts as behind Face ID only when its protection holds an AccessControl value.
    return item && std::holds_alternative<Keychain::AccessControl>(item->protection);
}

void SessionFixture::signInWith(const std::string& accessToken, const std::string& refreshToken, bool useFaceID) {
    // The enrolment must be stored and the createSession answer queued before signIn runs, since
    // sign-in uses both.
    storeEnrolment();
    transport->answer("createSession", ServiceAnswers::tokens(accessToken, refreshToken));
    session->signIn("ada", "correct horse", useFaceID);
}

std::vector<std::optional<std::string>> SessionFixture::authorisations(const std::string& operationId) const {
    std::vector<std::optional<std::string>> values;
    for (const auto& exchange : transport->exchanges()) {
        if (exchange.operationId == operationId) {
            // There is one entry per matching exchange, and nullopt where the request had no
            // Authorization header.
            values.push_back(exchange.request.headerFields.value("Authorization"));
        }
    }
    return values;
}

std::vector<std::string> SessionFixture::operations() const {
    std::vector<std::string> ids;
    for (const auto& exchange : transport->exchanges()) {
        ids.push_back(exchange.operationId);
    }
    return ids;
}
