/*
 * Holds the app's session state as notifying properties and turns a failure from any screen into a
 * stored failure and, where needed, a sign-out. It prepares a session from a typed server by
 * loading the device key on a worker thread and creating the session on completion. setSession
 * always emits; the other setters go through assign, which emits only on change.
 */
#include "app/shell/SessionModel.hpp"

#include "app/shell/ApplicationId.hpp"
#include "app/shell/KeychainServiceName.hpp"
#include "app/ui/BackgroundCall.hpp"
#include "client/session/AppSession.hpp"
#include "client/session/ClientConfiguration.hpp"
#include "client/session/DeviceKeys.hpp"
#include "client/session/MapFailure.hpp"

#include <utility>

namespace {

// Stores the value and emits only when it differs from the stored one, so setting a property to
// its current value sends no signal.
template <class Value, class Signal>
void assign(SessionModel& model, Value& stored, Value value, Signal changed) {
    if (stored == value) {
        return;
    }
    stored = std::move(value);
    (model.*changed)();
}

}  // namespace

// The default setup comes from SessionSetup::thisDevice().
SessionModel::SessionModel(QObject* parent) : SessionModel(SessionSetup::thisDevice(), parent) {}

SessionModel::SessionModel(SessionSetup setup, QObject* parent) : ScreenModel(parent), setup_(std::move(setup)) {}

SessionModel::~SessionModel() = default;

// There is no equality check: storing the same pointer again still emits sessionChanged.
void SessionModel::setSession(std::shared_ptr<AppSession> session) {
    session_ = std::move(session);
    emit sessionChanged();
}

void SessionModel::setSignedIn(bool signedIn) { assign(*this, signedIn_, signedIn, &SessionModel::signedInChanged); }

void SessionModel::setFailure(std::optional<ClientFailure> failure) {
    assign(*this, failure_, std::move(failure), &SessionModel::failureChanged);
}

void SessionModel::setBusy(bool busy) { assign(*this, busy_, busy, &SessionModel::busyChanged); }

void SessionModel::setEnrolled(bool enrolled) { assign(*this, enrolled_, enrolled, &SessionModel::enrolledChanged); }

void SessionModel::setConfiguredServer(const QString& server) {
    assign(*this, configuredServer_, server, &SessionModel::configuredServerChanged);
}

void SessionModel::setConfiguredSynthetic(bool synthetic) {
    assign(*this, configuredSynthetic_, synthetic, &SessionModel::configuredSyntheticChanged);
}

// A failure that leaves the session unusable signs the user out, and for http only status 401
// does. The return after the switch covers a value outside the listed cases.
bool SessionModel::signsOut(const ClientFailure& failure) {
    switch (failure.which()) {
        case ClientFailure::Case::signInRequired:
        case ClientFailure::Case::enrolmentRequired:
        case ClientFailure::Case::wrongTier:
        case ClientFailure::Case::offline:
        case ClientFailure::Case::secureEnclaveUnavailable:
        case ClientFailure::Case::credentialStore:
        case ClientFailure::Case::faceIDUnavailable:
            return true;
        case ClientFailure::Case::http:
            return failure.httpStatus() == 401;
        case ClientFailure::Case::invalidServer:
        case ClientFailure::Case::busy:
        case ClientFailure::Case::invalidResponse:
        case ClientFailure::Case::cancelled:
            return false;
    }
    return false;
}

void SessionModel::recordFailure(std::exception_ptr error) {
    const ClientFailure failure = mapFailure(std::move(error));
    // Cancellation returns before anything is stored, so a cancelled load leaves any earlier
    // failure in place.
    if (failure == ClientFailure::cancelled) {
        return;
    }
    setFailure(failure);
    // The failure is stored before signing out, so listeners to signedInChanged already see it.
    if (signsOut(failure)) {
        setSignedIn(false);
    }
}

void SessionModel::prepareSession(const QString& server, bool synthetic, Prepared prepared) {
    // A held session wins: prepared gets no failure, and the configured server and tier stay as
    // they were.
    if (session_) {
        prepared(nullptr);
        return;
    }
    std::optional<ClientConfiguration> configuration;
    std::optional<Url::URL> url;
    // An unparsable text and a configuration that throws both reach prepared as the exception,
    // before any property is set.
    try {
        url = Url::URL::parse(server.toStdString());
        if (!url) {
            throw ClientFailure::invalidServer;
        }
        configuration.emplace(*url, synthetic ? DataTier::synthetic : DataTier::sandbox);
    } catch (...) {
        prepared(std::current_exception());
        return;
    }
    setConfiguredServer(server);
    setConfiguredSynthetic(synthetic);

    // Named after the URL as typed, not as configured: what a server stored under stays its own.
    const std::string service = keychainServiceName(*url, configuration->tier(), applicationId);
    std::shared_ptr<CredentialStore> credentials = setup_.credentials(service);
    // The key slot is shared so the worker can fill it and the completion can read it once the
    // load is done.
    auto key = std::make_shared<std::shared_ptr<const DeviceSigningKey>>();
    // The load runs on the model's workers. The completion gets the load's exception, if any, and
    // on success it creates and stores the session before reporting.
    runInBackground(
        workers_, *this, [credentials, key] { *key = DeviceKeys::load(*credentials); },
        [this, configuration = std::move(*configuration), credentials, key,
         prepared = std::move(prepared)](std::exception_ptr failure) {
            if (failure) {
                prepared(failure);
                return;
            }
            // The transport factory is optional in the setup, and when it is empty the session is
            // given null.
            setSession(
                AppSession::create(configuration, *key, credentials, setup_.transport ? setup_.transport() : nullptr));
            prepared(nullptr);
        });
}
