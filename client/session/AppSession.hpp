#pragma once

#include "client/contract/DeviceRecords.hpp"
#include "client/operations/Client.hpp"
#include "client/session/ClientConfiguration.hpp"
#include "client/session/CredentialStore.hpp"
#include "client/session/DPoPProof.hpp"
#include "client/session/DeviceSigningKey.hpp"
#include "client/session/ServiceClients.hpp"
#include "client/session/SessionReads.hpp"
#include "platform/json/DateTranscoder.hpp"
#include "platform/openapi/Transport.hpp"
#include "platform/time/Clock.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

// The one object through which the app reaches the service: it enrols the device, signs in,
// keeps the access token in memory only, refreshes it once for any number of callers at a time,
// and makes the six authorised reads. Every operation blocks its caller, may run on any thread,
// and fails only with ClientFailure, but for one case of enrol: a typed text that is not UTF-8
// cannot be stored in the enrolment record, and the encoder's Json::EncodingError is passed on.
//
// One mutex guards the state and is never held across the credential store or the network.
// Enrolment, sign-in and the refresh round trip exclude each other: while one runs, the others
// fail at once with `busy`. A refresh runs on a thread of its own that keeps the session alive;
// callers that need one while it runs wait for it and share its outcome, and a caller that stops
// waiting does not stop the refresh. A read never leaves without its token: one that finds the
// token dropped by a refresh begun meanwhile waits for that refresh and sends its new token.
// A request never leaves twice with one proof; only a read whose connection was lost before any
// answer goes once more, with a new one.
class AppSession final : public SessionReads, public std::enable_shared_from_this<AppSession> {
public:
    // An access token lives this long from its adoption; it is refreshed from then on.
    static constexpr std::chrono::seconds accessTokenLifetime{600};

    // Does no I/O and touches no stored item. Without a transport the session makes its own
    // (makeURLSession); without a clock it reads the system's wall clock.
    [[nodiscard]] static std::shared_ptr<AppSession> create(
        ClientConfiguration configuration, std::shared_ptr<const DeviceSigningKey> key,
        std::shared_ptr<CredentialStore> credentials, std::shared_ptr<OpenAPIRuntime::Transport> transport = nullptr,
        std::shared_ptr<const Time::Clock> clock = nullptr);

    AppSession(const AppSession&) = delete;
    AppSession& operator=(const AppSession&) = delete;
    ~AppSession() override = default;

    // Registers the device key with the service and stores the enrolment record. Keeps a held
    // access token. Fails with Json::EncodingError when a text is not UTF-8, after the service
    // call and with nothing stored.
    void enrol(const std::string& code, const std::string& password, const std::string& clientID,
               const std::string& clientSecret);

    // Signs in with the stored enrolment; with `useFaceID` the refresh token is kept behind Face ID,
    // and nothing is sent when Face ID cannot be used (faceIDUnavailable).
    void signIn(const std::string& user, const std::string& password, bool useFaceID);

    // Joins the refresh in flight, or starts one: spends the stored refresh token for a new pair.
    // Returns or fails with the refresh's own outcome once it has ended; nothing cancels it.
    void refresh();

    // Forgets the access token and deletes the stored refresh token; busy while the session changes.
    void signOut();

    [[nodiscard]] Components::Schemas::Portfolios portfolios(std::stop_token stop) override;
    [[nodiscard]] Components::Schemas::Overview portfolio(const std::string& portfolioID,
                                                          std::stop_token stop) override;
    [[nodiscard]] Components::Schemas::HoldingDetail holding(
        const std::string& holdingID, const std::string& portfolioID, std::stop_token stop) override;
    [[nodiscard]] Components::Schemas::Trades trades(
        const std::string& portfolioID, const std::optional<std::string>& holdingID,
        const std::optional<std::string>& cursor, std::stop_token stop) override;
    [[nodiscard]] Components::Schemas::Payouts payouts(
        const std::string& portfolioID, const std::optional<std::string>& holdingID,
        const std::optional<std::string>& cursor, std::stop_token stop) override;
    [[nodiscard]] Components::Schemas::DataStatus dataStatus(std::stop_token stop) override;

private:
    struct RefreshFlight;
    class SessionChange;

    AppSession(ClientConfiguration configuration, std::shared_ptr<const DeviceSigningKey> key,
               std::shared_ptr<CredentialStore> credentials, std::shared_ptr<OpenAPIRuntime::Transport> transport,
               std::shared_ptr<const Time::Clock> clock);

    // The round trip behind a refresh; runs only on the refresh's own thread. Returns the access
    // token it adopted.
    [[nodiscard]] std::string performRefresh();
    void adoptSession(const Components::Schemas::SessionResponse& response, bool faceID);

    // A refresh this caller waits for; `started` when the caller is the one that began it.
    struct JoinedRefresh {
        std::shared_ptr<RefreshFlight> flight;
        bool started = false;
    };
    // Under the lock: the refresh in flight (ended or not), or a new one started on its own thread.
    [[nodiscard]] JoinedRefresh joinOrStartRefresh(const std::unique_lock<std::mutex>& lock);
    void runRefresh(const std::shared_ptr<RefreshFlight>& flight);
    // Waits for the refresh's end and returns the token it adopted; the caller that began it then
    // takes it out of flight.
    [[nodiscard]] std::string awaitRefresh(const JoinedRefresh& joined);

    // An access token, and while it is the held one its expiry and the count of token changes
    // when it was taken (a refresh's own token has the distant past as its expiry).
    struct HeldToken {
        std::string value;
        Time::Instant expiresAt = Time::Instant::min();
        std::uint64_t changes = 0;
    };
    // The access token to send now: the held one while it is valid, else the one of the refresh
    // this call joins or starts.
    [[nodiscard]] HeldToken currentAccessToken();
    // A client for a data read: when `authorised`, carrying the current access token, refreshed
    // first when it is missing or expired and taken once the enrolment is loaded; otherwise
    // without a token.
    [[nodiscard]] Client makeClient(bool authorised);
    // One data read: `send(client)` over an authorised client, its `ok` body, failures mapped. A
    // read whose connection was lost before an answer is sent once more over a new client.
    template <class Send>
    [[nodiscard]] auto authorisedRead(Send send);

    const std::shared_ptr<const DeviceSigningKey> key_;
    const std::shared_ptr<CredentialStore> credentials_;
    const std::shared_ptr<const Time::Clock> clock_;
    // Each operation's client, to be dropped before the operation returns.
    const ServiceClients clients_;

    std::mutex mutex_;
    std::condition_variable_any refreshEnded_;
    std::optional<std::string> accessToken_;
    Time::Instant expiresAt_ = Time::Instant::min();
    // Counts every change of the two above; written under the lock, read without it, so that a
    // read takes the lock once and learns after its enrolment load whether its token still holds.
    std::atomic<std::uint64_t> tokenChanges_ = 0;
    bool changingSession_ = false;
    std::shared_ptr<RefreshFlight> refreshFlight_;
};
