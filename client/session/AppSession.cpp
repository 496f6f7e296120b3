#include "client/session/AppSession.hpp"

#include "client/session/ClientFailure.hpp"
#include "client/session/CredentialAccounts.hpp"
#include "client/session/DPoPProof.hpp"
#include "client/session/EnrolmentRecord.hpp"
#include "client/session/MapFailure.hpp"
#include "client/session/StoredCredentials.hpp"
#include "client/session/URLSession.hpp"
#include "platform/openapi/ClientError.hpp"
#include "platform/urlsession/URLError.hpp"

#include <cstdint>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace Schemas = Components::Schemas;

Bytes utf8Bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The JSON body of the output's `ok` case; any other case fails with the runtime's
// unexpected-status failure.
template <class Output>
auto okBody(Output output) {
    return std::move(output).ok().body.json();
}

// A page of trades or payouts; an absent holding or cursor is left out of the query.
template <class Input>
Input pageInput(const std::string& portfolioID, const std::optional<std::string>& holdingID,
                const std::optional<std::string>& cursor) {
    Input input;
    input.path.id = portfolioID;
    input.query.cursor = cursor;
    input.query.holdingId = holdingID;
    return input;
}

// Whether the load ended because the connection went before any answer came, looked for beneath
// the runtime's wrapping as mapFailure does.
bool lostConnection(std::exception_ptr error) {
    while (error) {
        try {
            std::rethrow_exception(error);
        } catch (const OpenAPIRuntime::ClientError& wrapper) {
            error = wrapper.underlyingError();
        } catch (const UrlSession::URLError& loading) {
            return loading.code() == UrlSession::URLError::Code::networkConnectionLost;
        } catch (...) {
            return false;
        }
    }
    return false;
}

// Runs a step whose every failure leaves as a ClientFailure.
template <class Step>
auto mappingFailures(Step&& step) -> decltype(step()) {
    try {
        return step();
    } catch (...) {
        throw mapFailure(std::current_exception());
    }
}

}  // namespace

// One refresh round trip and its outcome, shared by every caller that waits for it. Guarded by
// the session's mutex.
struct AppSession::RefreshFlight {
    bool ended = false;
    std::optional<ClientFailure> failure;
    std::string accessToken;  // adopted, when it succeeded
};

// The busy rule: marks the session as changing for the life of the object, or fails with busy
// when another change already runs.
class AppSession::SessionChange {
public:
    SessionChange(AppSession& session, bool clearsToken) : session_(session) {
        const std::lock_guard lock(session_.mutex_);
        if (session_.changingSession_) {
            throw ClientFailure::busy;
        }
        session_.changingSession_ = true;
        if (clearsToken) {
            session_.accessToken_.reset();
            session_.tokenChanges_.fetch_add(1, std::memory_order_release);
        }
    }
    ~SessionChange() {
        const std::lock_guard lock(session_.mutex_);
        session_.changingSession_ = false;
    }
    SessionChange(const SessionChange&) = delete;
    SessionChange& operator=(const SessionChange&) = delete;

private:
    AppSession& session_;
};

std::shared_ptr<AppSession> AppSession::create(
    ClientConfiguration configuration, std::shared_ptr<const DeviceSigningKey> key,
    std::shared_ptr<CredentialStore> credentials, std::shared_ptr<OpenAPIRuntime::Transport> transport,
    std::shared_ptr<const Time::Clock> clock) {
    if (!transport) {
        transport = makeURLSession();
    }
    if (!clock) {
        clock = std::make_shared<Time::SystemClock>();
    }
    return std::shared_ptr<AppSession>(new AppSession(std::move(configuration), std::move(key), std::move(credentials),
                                                      std::move(transport), std::move(clock)));
}

AppSession::AppSession(ClientConfiguration configuration, std::shared_ptr<const DeviceSigningKey> key,
                       std::shared_ptr<CredentialStore> credentials,
                       std::shared_ptr<OpenAPIRuntime::Transport> transport, std::shared_ptr<const Time::Clock> clock)
    : key_(std::move(key)),
      credentials_(std::move(credentials)),
      clock_(std::move(clock)),
      clients_(std::move(configuration), key_, std::move(transport), clock_) {}

void AppSession::enrol(const std::string& code, const std::string& password, const std::string& clientID,
                       const std::string& clientSecret) {
    const SessionChange change(*this, false);
    const Schemas::EnrolResponse response = mappingFailures([&] {
        const Client client = clients_.client(clientID, clientSecret, std::nullopt);
        Operations::enrolDevice::Input input;
        input.body.value = Schemas::EnrolRequest{code, password, DPoPProof::publicJWK(*key_)};
        return okBody(client.enrolDevice(input));
    });
    const EnrolmentRecord record{response.deviceId, clientID, clientSecret};
    if (!record.isComplete()) {
        throw ClientFailure::enrolmentRequired;
    }
    // Typed texts are bytes here, so the encoder may refuse one that is not UTF-8: that failure is
    // the one passed on as it is.
    credentials_->write(record.encodedJSON(), CredentialAccounts::enrolment, false);
}

void AppSession::signIn(const std::string& user, const std::string& password, bool useFaceID) {
    const SessionChange change(*this, true);
    const EnrolmentRecord record = loadEnrolment(*credentials_);
    // Asked before anything is sent: found out only at the write of the new refresh token, it
    // would leave "faceID" saying yes and the token the service had just issued lost.
    if (useFaceID && !credentials_->canRequireBiometry()) {
        throw ClientFailure::faceIDUnavailable;
    }
    const Schemas::SessionResponse response = mappingFailures([&] {
        const Client client = clients_.client(record.serviceClientID, record.serviceSecret, std::nullopt);
        Operations::createSession::Input input;
        input.body.value = Schemas::SessionRequest{user, password, record.deviceID};
        return okBody(client.createSession(input));
    });
    credentials_->write(utf8Bytes(useFaceID ? "yes" : "no"), CredentialAccounts::faceID, false);
    adoptSession(response, useFaceID);
}

void AppSession::refresh() {
    JoinedRefresh joined;
    {
        const std::unique_lock lock(mutex_);
        joined = joinOrStartRefresh(lock);
    }
    (void)awaitRefresh(joined);
}

void AppSession::signOut() {
    {
        const std::lock_guard lock(mutex_);
        if (changingSession_) {
            throw ClientFailure::busy;
        }
        accessToken_.reset();
        expiresAt_ = Time::Instant::min();
        tokenChanges_.fetch_add(1, std::memory_order_release);
    }
    credentials_->remove(CredentialAccounts::refreshToken);
}

std::string AppSession::performRefresh() {
    const SessionChange change(*this, true);
    const EnrolmentRecord record = loadEnrolment(*credentials_);
    const std::string refreshToken = readSecret(*credentials_, CredentialAccounts::refreshToken);
    const bool faceID = credentials_->read(CredentialAccounts::faceID) == utf8Bytes("yes");
    const Client client = clients_.client(record.serviceClientID, record.serviceSecret, std::nullopt);
    // A refresh token is spent once: it leaves the store before it is sent, whatever the answer.
    credentials_->remove(CredentialAccounts::refreshToken);
    const Schemas::SessionResponse response = mappingFailures([&] {
        Operations::refreshSession::Input input;
        input.body.value = Schemas::RefreshRequest{refreshToken};
        return okBody(client.refreshSession(input));
    });
    adoptSession(response, faceID);
    return response.accessToken;
}

void AppSession::adoptSession(const Schemas::SessionResponse& response, bool faceID) {
    credentials_->write(utf8Bytes(response.refreshToken), CredentialAccounts::refreshToken, faceID);
    const std::lock_guard lock(mutex_);
    accessToken_ = response.accessToken;
    // The clock is read once the write has finished.
    expiresAt_ = clock_->now() + accessTokenLifetime;
    tokenChanges_.fetch_add(1, std::memory_order_release);
}

AppSession::JoinedRefresh AppSession::joinOrStartRefresh(const std::unique_lock<std::mutex>&) {
    // A refresh that has ended but is not yet taken out of flight still answers with its outcome.
    if (refreshFlight_) {
        return {refreshFlight_, false};
    }
    auto flight = std::make_shared<RefreshFlight>();
    try {
        // The thread holds the session until the round trip has ended; nobody cancels it.
        std::thread([self = shared_from_this(), flight] { self->runRefresh(flight); }).detach();
    } catch (...) {
        throw mapFailure(std::current_exception());
    }
    refreshFlight_ = flight;
    return {flight, true};
}

void AppSession::runRefresh(const std::shared_ptr<RefreshFlight>& flight) {
    std::optional<ClientFailure> failure;
    std::string accessToken;
    try {
        accessToken = performRefresh();
    } catch (...) {
        failure = mapFailure(std::current_exception());
    }
    {
        const std::lock_guard lock(mutex_);
        flight->failure = failure;
        flight->accessToken = std::move(accessToken);
        flight->ended = true;
    }
    refreshEnded_.notify_all();
}

std::string AppSession::awaitRefresh(const JoinedRefresh& joined) {
    // A caller's cancellation does not reach here: every caller waits for the outcome.
    std::unique_lock lock(mutex_);
    refreshEnded_.wait(lock, [&] { return joined.flight->ended; });
    if (joined.started && refreshFlight_ == joined.flight) {
        refreshFlight_.reset();
    }
    if (joined.flight->failure) {
        throw *joined.flight->failure;
    }
    return joined.flight->accessToken;
}

AppSession::HeldToken AppSession::currentAccessToken() {
    JoinedRefresh joined;
    // Room made before the lock, so that the copy under it allocates nothing.
    HeldToken held;
    held.value.reserve(64);
    {
        const std::unique_lock lock(mutex_);
        // The expiry test and the join or start of a refresh are one step.
        const Time::Instant now = clock_->now();
        if (accessToken_ && expiresAt_ > now) {
            held.value.assign(*accessToken_);
            held.expiresAt = expiresAt_;
            held.changes = tokenChanges_.load(std::memory_order_relaxed);
            return held;
        }
        joined = joinOrStartRefresh(lock);
    }
    // The refresh's own token: one that began since may already have dropped it again.
    held.value = awaitRefresh(joined);
    return held;
}

Client AppSession::makeClient(bool authorised) {
    std::optional<HeldToken> held;
    if (authorised) {
        // A refresh that is due comes first: when it fails, nothing is loaded or sent.
        held = currentAccessToken();
    }
    // Read on every call, refreshed or not: nothing is cached.
    const EnrolmentRecord record = loadEnrolment(*credentials_);
    std::optional<std::string> token;
    if (authorised) {
        // The token held before the load is still the one to send, unless it has expired or a
        // refresh, sign-in or sign-out has changed it since: then it is asked for again, and a
        // read whose token was dropped waits for the refresh rather than leave without one.
        if (tokenChanges_.load(std::memory_order_acquire) == held->changes && held->expiresAt > clock_->now()) {
            token = std::move(held->value);
        } else {
            token = std::move(currentAccessToken().value);
        }
    }
    return clients_.client(record.serviceClientID, record.serviceSecret, std::move(token));
}

// The reads keep their inputs' header defaults: no "If-None-Match", the default accept list.

template <class Send>
auto AppSession::authorisedRead(Send send) {
    return mappingFailures([&] {
        try {
            return okBody(send(makeClient(true)));
        } catch (...) {
            if (!lostConnection(std::current_exception())) {
                throw;
            }
        }
        // A read changes nothing at the service, so it may go once more; with a new client, so
        // with a new proof, since the service refuses one it may have seen.
        return okBody(send(makeClient(true)));
    });
}

Components::Schemas::Portfolios AppSession::portfolios(std::stop_token stop) {
    return authorisedRead(
        [&](const Client& client) { return client.listPortfolios(Operations::listPortfolios::Input{}, stop); });
}

Components::Schemas::Overview AppSession::portfolio(const std::string& portfolioID, std::stop_token stop) {
    return authorisedRead([&](const Client& client) {
        Operations::getPortfolio::Input input;
        input.path.id = portfolioID;
        return client.getPortfolio(input, stop);
    });
}

Components::Schemas::HoldingDetail AppSession::holding(const std::string& holdingID, const std::string& portfolioID,
                                                       std::stop_token stop) {
    return authorisedRead([&](const Client& client) {
        Operations::getHolding::Input input;
        input.path.id = portfolioID;
        input.path.holdingId = holdingID;
        return client.getHolding(input, stop);
    });
}

Components::Schemas::Trades AppSession::trades(const std::string& portfolioID,
                                               const std::optional<std::string>& holdingID,
                                               const std::optional<std::string>& cursor, std::stop_token stop) {
    return authorisedRead([&](const Client& client) {
        return client.listTrades(pageInput<Operations::listTrades::Input>(portfolioID, holdingID, cursor), stop);
    });
}

Components::Schemas::Payouts AppSession::payouts(const std::string& portfolioID,
                                                 const std::optional<std::string>& holdingID,
                                                 const std::optional<std::string>& cursor, std::stop_token stop) {
    return authorisedRead([&](const Client& client) {
        return client.listPayouts(pageInput<Operations::listPayouts::Input>(portfolioID, holdingID, cursor), stop);
    });
}

Components::Schemas::DataStatus AppSession::dataStatus(std::stop_token stop) {
    return authorisedRead(
        [&](const Client& client) { return client.getDataStatus(Operations::getDataStatus::Input{}, stop); });
}
