/*
 * Maps a client failure to a fixed sentence and an object name and shows them in a plain-text,
 * word-wrapped label. shown picks both for each failure case, and HTTP failures are further split
 * by status. message and identifier fall back to the default sentence and signin.error when there
 * is no failure. following ties a view to a screen model's failureChanged signal.
 */
#include "app/ui/ClientErrorView.hpp"

#include "app/ui/PaletteBinding.hpp"
#include "app/ui/PlainText.hpp"
#include "app/ui/ScreenModel.hpp"
#include "app/ui/TextStyles.hpp"

namespace {

constexpr std::string_view defaultMessage = "Unable to load Tallowmar. Check the connection and try again.";
constexpr std::string_view signInError = "signin.error";

struct Shown {
    std::string_view message;
    std::string_view identifier;
};

std::string_view httpMessage(const ClientFailure& failure) {
    // A missing status counts as 0. It gets the default sentence, as does every status other than
    // 401, 410 and 429.
    switch (failure.httpStatus().value_or(0)) {
        case 401:
            return "Sign-in refused. Check your credentials or enrol this device again.";
        case 410:
            return "This page has expired. Reopen the list.";
        case 429:
            return "Too many attempts. Try again after the lockout ends.";
        default:
            return defaultMessage;
    }
}

// Each case's sentence and identifier on one row; no default, so a new case asks for its own.
Shown shown(const ClientFailure& failure) {
    switch (failure.which()) {
        case ClientFailure::Case::http:
            return {httpMessage(failure), signInError};
        case ClientFailure::Case::invalidServer:
            return {"Use an HTTPS server, or a local host in synthetic mode.", signInError};
        case ClientFailure::Case::busy:
            return {defaultMessage, signInError};
        case ClientFailure::Case::signInRequired:
            return {"Please sign in again.", signInError};
        case ClientFailure::Case::enrolmentRequired:
            return {"Enrol this device with a fresh code, then sign in. Your device key will be kept.", signInError};
        case ClientFailure::Case::invalidResponse:
            return {defaultMessage, "error.response"};
        case ClientFailure::Case::wrongTier:
            return {"Data tier refused", "error.tier"};
        case ClientFailure::Case::offline:
            return {"Offline. Check your connection and try again.", "error.offline"};
        case ClientFailure::Case::cancelled:
            return {defaultMessage, signInError};
        case ClientFailure::Case::secureEnclaveUnavailable:
            return {"Secure Enclave is required on this device.", signInError};
        case ClientFailure::Case::credentialStore:
            return {"Your credentials could not be unlocked or saved.", signInError};
        case ClientFailure::Case::faceIDUnavailable:
            return {"Face ID is unavailable. Disable Face ID or set it up on your device.", signInError};
    }
    // Reached only by a value outside the listed cases.
    return {defaultMessage, signInError};
}

}  // namespace

ClientErrorView::ClientErrorView(const std::optional<ClientFailure>& failure, QWidget* parent) : QLabel(parent) {
    // Plain text, so a message is never read as markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFont(textFont(TextStyle::body));
    PaletteBinding::bindForeground(*this, Models::DesignPalette::alert);
    setFailure(failure);
}

ClientErrorView* ClientErrorView::following(const ScreenModel& model, QWidget* parent) {
    auto* view = new ClientErrorView(model.failure(), parent);
    // The view is the connection's context, so the connection is dropped when the view is
    // destroyed.
    QObject::connect(&model, &ScreenModel::failureChanged, view, [view, &model] { view->setFailure(model.failure()); });
    return view;
}

void ClientErrorView::setFailure(const std::optional<ClientFailure>& failure) {
    setText(qText(message(failure)));
    // The object name changes with the failure, so the view can be found by its current
    // identifier, such as error.offline.
    setObjectName(qText(identifier(failure)));
}

std::string_view ClientErrorView::message(const std::optional<ClientFailure>& failure) {
    return failure ? shown(*failure).message : defaultMessage;
}

std::string_view ClientErrorView::identifier(const std::optional<ClientFailure>& failure) {
    return failure ? shown(*failure).identifier : signInError;
}
