#pragma once

#include <QWidget>

#include <optional>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class SessionModel;

// The form through which the user connects to a server, enrols the device, signs in, or resumes
// the saved session. The typed texts live here; everything that outlives the screen lives in the
// model. While the model is busy the whole form is disabled and a progress indicator shows; while
// it holds a session the server cannot be edited and "Change server" is offered. The return key
// in a field only takes the focus away; only the buttons start anything.
class SignInScreen final : public QWidget {
public:
    // The input fields, each of which can hold the focus.
    enum class Field { server, code, clientID, token, user, password };

    explicit SignInScreen(SessionModel& model, QWidget* parent = nullptr);

    // The field that has the keyboard focus, if any.
    [[nodiscard]] std::optional<Field> focusedField() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Typed;

    // "Enrol device" (`enrol`) and "Sign in": prepares the session, then enrols or signs in.
    void submit(bool enrol);
    // "Unlock saved session": prepares the session, then refreshes it from the stored token.
    void resume();
    // Drops the session and the enrolled flag; the typed server stays and becomes editable.
    void changeServer();
    // A screen shown while the model keeps a session starts from that session's server.
    void restoreServer();

    [[nodiscard]] Typed typed() const;
    void followModel();

    SessionModel& model_;
    bool synthetic_ = false;  // no control sets it: the tier asked for is the configured one, or sandbox

    QWidget* form_;
    QGroupBox* serverSection_;
    QGroupBox* signInSection_;
    QAbstractButton* changeServer_;
    QLineEdit* server_;
    QLineEdit* code_;
    QLineEdit* clientID_;
    QLineEdit* serviceToken_;
    QLineEdit* user_;
    QLineEdit* password_;
    QCheckBox* faceID_;
    QLabel* enrolled_;
    QProgressBar* progress_;
    QWidget* error_;
};
