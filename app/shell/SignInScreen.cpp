/*
 * Builds the sign-in form and drives its three actions through the session model. Each button
 * snapshots what is typed. startAction then marks the model busy, clears the last failure and
 * prepares a session. endAction runs the enrol, sign-in or refresh call on a worker thread, and
 * finish records any failure and clears busy. followModel is tied to four model signals and sets
 * which parts are enabled or visible, so the form follows the model rather than its own actions.
 * Callbacks hold the model by reference and reach the screen only through a QPointer that may have
 * gone null.
 */
#include "app/shell/SignInScreen.hpp"

#include "app/shell/SessionModel.hpp"
#include "app/ui/BackgroundCall.hpp"
#include "app/ui/ClientErrorView.hpp"
#include "app/ui/NavigationStack.hpp"
#include "app/ui/PlainText.hpp"
#include "client/session/AppSession.hpp"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace {

// A line edit whose return key reads "Done" where an input method shows one.
class DoneField final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    // When the input method asks what kind of return key to show, it gets Done; every other query
    // keeps the line edit's own answer.
    [[nodiscard]] QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        if (query == Qt::ImEnterKeyType) {
            return Qt::EnterKeyDone;
        }
        return QLineEdit::inputMethodQuery(query);
    }
};

enum class Input { text, secure };

// A field labelled by its placeholder. Plain text fields are neither capitalised nor corrected;
// secure ones hide what is typed. The return key only takes the focus away.
QLineEdit* field(const char* label, const char* identifier, Input input, Qt::InputMethodHints hints = {},
                 QLineEdit* edit = new QLineEdit) {
    // The label is both the placeholder and the accessible name, since no separate label widget is
    // shown; the object name carries the identifier, such as "signin.server".
    edit->setPlaceholderText(QString::fromLatin1(label));
    edit->setAccessibleName(QString::fromLatin1(label));
    edit->setObjectName(QString::fromLatin1(identifier));
    if (input == Input::secure) {
        edit->setEchoMode(QLineEdit::Password);
    } else {
        // Extra hints, such as URL characters for the server field, are added to the two defaults;
        // secure fields get none of these hints.
        edit->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | hints);
    }
    // Return only drops the focus here; submitting is left to the buttons.
    QObject::connect(edit, &QLineEdit::returnPressed, edit, &QWidget::clearFocus);
    return edit;
}

QPushButton* button(const char* text, const char* identifier = nullptr) {
    auto* pushButton = new QPushButton(withoutMnemonics(QString::fromLatin1(text)));
    // Not auto-default, so no button becomes the default one that a return key could press.
    pushButton->setAutoDefault(false);
    if (identifier) {
        pushButton->setObjectName(QString::fromLatin1(identifier));
    }
    return pushButton;
}

// The rows go in one column inside a titled box; the box becomes their parent, so disabling the
// box disables every row.
QGroupBox* section(const char* header, std::initializer_list<QWidget*> rows) {
    auto* group = new QGroupBox(withoutMnemonics(QString::fromLatin1(header)));
    auto* column = new QVBoxLayout(group);
    for (QWidget* row : rows) {
        column->addWidget(row);
    }
    return group;
}

// QString::toStdString yields UTF-8 bytes.
std::string utf8(const QString& text) { return text.toStdString(); }

// The last step of every action, on every path.
void finish(SessionModel& model, std::exception_ptr failure = nullptr) {
    // The failure is recorded before busy is cleared, so it is already in the model when the form
    // becomes enabled again.
    if (failure) {
        model.recordFailure(failure);
    }
    model.setBusy(false);
}

// The first steps of every action: the form is disabled and the last failure cleared, the
// session prepared, and `next` goes on with it. A failure to prepare, or no session after it,
// ends the action.
void startAction(SessionModel& model, const QString& server, bool synthetic,
                 std::function<void(std::shared_ptr<AppSession>)> next) {
    // Busy is set first, and through followModel this disables the whole form until finish runs on
    // one of the paths below.
    model.setBusy(true);
    model.setFailure(std::nullopt);
    // The model is captured by reference because it outlives the screen, and this callback may run
    // after the screen is gone.
    model.prepareSession(server, synthetic, [&model, next = std::move(next)](std::exception_ptr failure) {
        if (failure) {
            finish(model, failure);
            return;
        }
        // Preparation reports only a failure; the session itself is read back from the model
        // afterwards.
        std::shared_ptr<AppSession> session = model.session();
        if (!session) {
            // Preparation can succeed and still leave no session; that case ends the action as
            // signInRequired.
            finish(model, std::make_exception_ptr(ClientFailure::signInRequired));
            return;
        }
        next(std::move(session));
    });
}

// Runs one of the session's operations off the GUI thread; back on it, `succeeded` runs when the
// operation did, and the action ends.
void endAction(SessionModel& model, std::function<void()> operation, std::function<void()> succeeded) {
    // The model is the receiver, so the continuation, finish included, is skipped if the model is
    // gone when the call returns; succeeded runs only without a failure, and finish runs in both
    // cases.
    runInBackground(model.workerThreads(), model, std::move(operation),
                    [&model, succeeded = std::move(succeeded)](std::exception_ptr failure) {
                        if (!failure) {
                            succeeded();
                        }
                        finish(model, failure);
                    });
}

}  // namespace

// What the user typed when an action started. The form stays disabled until the action ends, so
// these are the texts the action would read at each of its steps.
struct SignInScreen::Typed {
    // The server stays a QString because session preparation takes one; the other texts are stored
    // as UTF-8 for the session calls.
    QString server;
    bool synthetic;
    std::string code;
    std::string clientID;
    std::string serviceToken;
    std::string user;
    std::string password;
    bool faceID;
};

// Every widget is created in the initialiser list and gets its parent later through the layouts.
// Only the password field is a DoneField, so it alone offers Done as its return key.
SignInScreen::SignInScreen(SessionModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      form_(new QWidget),
      changeServer_(button("Change server")),
      server_(field("Server URL", "signin.server", Input::text, Qt::ImhUrlCharactersOnly)),
      code_(field("Enrolment code", "enrol.code", Input::secure)),
      clientID_(field("Service token client ID", "enrol.serviceClientID", Input::text)),
      serviceToken_(field("Service token secret", "enrol.serviceToken", Input::secure)),
      user_(field("User", "signin.user", Input::text)),
      password_(field("Password", "signin.password", Input::secure, {}, new DoneField)),
      faceID_(new QCheckBox(withoutMnemonics(QStringLiteral("Unlock saved session with Face ID")))),
      enrolled_(plainLabel(QStringLiteral("Device enrolled"))),
      progress_(new QProgressBar),
      error_(ClientErrorView::following(model)) {
    faceID_->setObjectName(QStringLiteral("signin.faceID"));
    enrolled_->setObjectName(QStringLiteral("enrol.success"));
    progress_->setRange(0, 0);  // no end known: a busy indicator
    progress_->setTextVisible(false);

    QPushButton* enrol = button("Enrol device", "enrol.submit");
    QPushButton* signIn = button("Sign in", "signin.submit");
    QPushButton* resumeSession = button("Unlock saved session", "signin.resume");
    // Enrol and Sign in share submit and are told apart by its flag; Unlock saved session and
    // Change server each have their own slot.
    connect(enrol, &QPushButton::clicked, this, [this] { submit(true); });
    connect(signIn, &QPushButton::clicked, this, [this] { submit(false); });
    connect(resumeSession, &QPushButton::clicked, this, &SignInScreen::resume);
    connect(changeServer_, &QAbstractButton::clicked, this, &SignInScreen::changeServer);

    // Only the server and sign-in sections are kept as members because followModel sets them
    // separately; the enrol section follows form_ alone.
    serverSection_ = section("Server", {server_});
    signInSection_ =
        section("Sign in", {user_, password_, faceID_, enrol, enrolled_, signIn, resumeSession, progress_, error_});
    auto* column = new QVBoxLayout(form_);
    column->addWidget(serverSection_);
    column->addWidget(changeServer_);
    column->addWidget(section("Enrol this device", {code_, clientID_, serviceToken_}));
    column->addWidget(signInSection_);
    column->addStretch();

    auto* scroll = new QScrollArea;
    // The form is resized to fit the viewport and scrolls when it needs more room, so a small
    // window still reaches every field.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(form_);
    scroll->setWindowTitle(QStringLiteral("Tallowmar"));

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(new NavigationStack(scroll, NavigationStack::TitleDisplay::large));

    using Changed = void (SessionModel::*)();
    // Each of the four model signals that change what the form shows re-runs followModel; the call
    // after the loop sets the state the screen starts in.
    for (Changed changed :
         std::initializer_list<Changed>{&SessionModel::sessionChanged, &SessionModel::busyChanged,
                                        &SessionModel::enrolledChanged, &SessionModel::failureChanged}) {
        connect(&model_, changed, this, &SignInScreen::followModel);
    }
    followModel();
}

std::optional<SignInScreen::Field> SignInScreen::focusedField() const {
    // Fields are checked in form order. At most one widget holds the focus, so the first match is
    // the answer.
    const std::array<std::pair<QLineEdit*, Field>, 6> fields{{{server_, Field::server},
                                                              {code_, Field::code},
                                                              {clientID_, Field::clientID},
                                                              {serviceToken_, Field::token},
                                                              {user_, Field::user},
                                                              {password_, Field::password}}};
    for (const auto& [edit, which] : fields) {
        if (edit->hasFocus()) {
            return which;
        }
    }
    return std::nullopt;
}

void SignInScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only a show caused by the program refills the server field. A spontaneous one, sent by the
    // window system when the window comes back, keeps whatever the user typed.
    if (!event->spontaneous()) {
        restoreServer();
    }
}

void SignInScreen::followModel() {
    // Busy disables the whole form, the sign-in section included. A held session locks the server
    // section and reveals Change server. The enrolled label and the error view show only while
    // their model values are set.
    const bool hasSession = model_.session() != nullptr;
    form_->setEnabled(!model_.busy());
    signInSection_->setEnabled(!model_.busy());
    serverSection_->setEnabled(!hasSession);
    changeServer_->setVisible(hasSession);
    enrolled_->setVisible(model_.enrolled());
    progress_->setVisible(model_.busy());
    error_->setVisible(model_.failure().has_value());
}

SignInScreen::Typed SignInScreen::typed() const {
    return {server_->text(),
            synthetic_,
            utf8(code_->text()),
            utf8(clientID_->text()),
            utf8(serviceToken_->text()),
            utf8(user_->text()),
            utf8(password_->text()),
            faceID_->isChecked()};
}

void SignInScreen::submit(bool enrol) {
    // The callbacks capture only values and the model reference, since the screen may be destroyed
    // before they run; screen then turns null and is checked before any field is touched.
    SessionModel& model = model_;
    const QPointer<SignInScreen> screen(this);
    // One snapshot is shared by preparation and the call, so every step sees the same texts.
    auto form = std::make_shared<const Typed>(typed());
    auto next = [&model, screen, form, enrol](const std::shared_ptr<AppSession>& session) {
        if (enrol) {
            // Cleared before enrolling, so "Device enrolled" is hidden during the attempt and
            // stays hidden if enrolment fails.
            model.setEnrolled(false);
            endAction(
                model,
                [session, form] { session->enrol(form->code, form->password, form->clientID, form->serviceToken); },
                [&model, screen] {
                    // On success only the code and the token secret are cleared; the user, client
                    // ID and password stay typed.
                    model.setEnrolled(true);
                    if (screen) {
                        screen->code_->clear();
                        screen->serviceToken_->clear();
                    }
                });
        } else {
            endAction(
                model, [session, form] { session->signIn(form->user, form->password, form->faceID); },
                [&model, screen] {
                    // The password is cleared first, because setSignedIn leads to this screen
                    // going away.
                    if (screen) {
                        screen->password_->clear();
                    }
                    // Shows the tabs in place of this screen, which goes once control returns.
                    model.setSignedIn(true);
                });
        }
    };
    // Prepares the session with the snapshot's server and tier, then hands the session to next.
    startAction(model, form->server, form->synthetic, std::move(next));
}

void SignInScreen::resume() {
    SessionModel& model = model_;
    // Reads the server field directly instead of a snapshot, since only it and the tier are
    // needed. On success the model is only marked signed in, and no field is cleared.
    startAction(model, server_->text(), synthetic_, [&model](const std::shared_ptr<AppSession>& session) {
        endAction(
            model, [session] { session->refresh(); }, [&model] { model.setSignedIn(true); });
    });
}

void SignInScreen::changeServer() {
    // Clearing the session re-enables the server section and hides this button through
    // followModel; the typed server text is left as it is.
    model_.setSession(nullptr);
    model_.setEnrolled(false);
}

void SignInScreen::restoreServer() {
    // An empty configured server leaves both the field and the tier as they are.
    if (!model_.configuredServer().isEmpty()) {
        server_->setText(model_.configuredServer());
        synthetic_ = model_.configuredSynthetic();
    }
}
