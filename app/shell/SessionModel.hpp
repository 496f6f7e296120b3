#pragma once

#include "app/shell/SessionSetup.hpp"
#include "app/ui/ScreenModel.hpp"
#include "app/ui/WorkerThreads.hpp"
#include "client/session/ClientFailure.hpp"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AppSession;

// The app's one user-interface state, used on the GUI thread only. Assigning `session` always
// notifies; every other property notifies only when its value changes (`failure` by ClientFailure
// equality, absent equal to absent).
class SessionModel final : public ScreenModel {
    Q_OBJECT
    Q_PROPERTY(std::shared_ptr<AppSession> session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(bool signedIn READ signedIn WRITE setSignedIn NOTIFY signedInChanged)
    Q_PROPERTY(std::optional<ClientFailure> failure READ failure WRITE setFailure NOTIFY failureChanged)
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY busyChanged)
    Q_PROPERTY(bool enrolled READ enrolled WRITE setEnrolled NOTIFY enrolledChanged)
    Q_PROPERTY(QString configuredServer READ configuredServer WRITE setConfiguredServer NOTIFY configuredServerChanged)
    Q_PROPERTY(bool configuredSynthetic READ configuredSynthetic WRITE setConfiguredSynthetic NOTIFY
                   configuredSyntheticChanged)

public:
    // Everything empty: no session, not signed in, no failure, no server. Reads nothing. Sessions
    // it prepares use `setup` (by default the user's keyring and the session's own URL session).
    explicit SessionModel(QObject* parent = nullptr);
    explicit SessionModel(SessionSetup setup, QObject* parent = nullptr);
    ~SessionModel() override;

    [[nodiscard]] const std::shared_ptr<AppSession>& session() const { return session_; }
    void setSession(std::shared_ptr<AppSession> session);

    [[nodiscard]] bool signedIn() const { return signedIn_; }
    void setSignedIn(bool signedIn);

    [[nodiscard]] const std::optional<ClientFailure>& failure() const override { return failure_; }
    void setFailure(std::optional<ClientFailure> failure);

    [[nodiscard]] bool busy() const { return busy_; }
    void setBusy(bool busy);

    [[nodiscard]] bool enrolled() const { return enrolled_; }
    void setEnrolled(bool enrolled);

    [[nodiscard]] const QString& configuredServer() const { return configuredServer_; }
    void setConfiguredServer(const QString& server);

    [[nodiscard]] bool configuredSynthetic() const { return configuredSynthetic_; }
    void setConfiguredSynthetic(bool synthetic);

    // What preparing a session ended with: nothing once the model holds a session, or the failure.
    using Prepared = std::function<void(std::exception_ptr failure)>;

    // Makes the session of `server` when the model has none; a session already held is kept,
    // whatever the text. The text is parsed as it is, untrimmed, and must pass the URL rules of its
    // tier (synthetic or sandbox), else `prepared` gets invalidServer and nothing changes.
    // Otherwise the configured server and tier are stored, and the device key is loaded from (or
    // made in) the keyring of that server and tier off the GUI thread; the session is stored when
    // it is there, and the key's failure passed on unchanged when it is not. `prepared` runs on the
    // GUI thread: at once when nothing needs loading, later otherwise, and not at all when the
    // model is gone by then. Overlapping calls are not kept apart.
    void prepareSession(const QString& server, bool synthetic, Prepared prepared);

    // The one place a failure from any screen is recorded. Cancellation changes nothing; any other
    // failure is stored, and one that means the session can no longer be used signs the user out
    // (the session and its stored items stay). Errors that are not ClientFailure count as
    // invalidResponse.
    void recordFailure(std::exception_ptr error) override;

    // Whether `failure` sends the user back to the sign-in screen.
    [[nodiscard]] static bool signsOut(const ClientFailure& failure);

    // The threads of every background call whose outcome comes back to the model: the screens'
    // loads, the sign-in actions and the preparing of sessions.
    [[nodiscard]] WorkerThreads& workerThreads() override { return workers_; }

signals:
    void sessionChanged();
    void signedInChanged();
    void busyChanged();
    void enrolledChanged();
    void configuredServerChanged();
    void configuredSyntheticChanged();

private:
    WorkerThreads workers_;  // first, so gone last
    const SessionSetup setup_;
    std::shared_ptr<AppSession> session_;
    bool signedIn_ = false;
    std::optional<ClientFailure> failure_;
    bool busy_ = false;
    bool enrolled_ = false;
    QString configuredServer_;
    bool configuredSynthetic_ = false;
};
