/*
 * Shows a client failure as word-wrapped plain text in the alert colour. Every update goes through
 * setFailure, which sets both the visible message and the object name from the same failure. The
 * constructor calls it once after styling the label. `following` calls it again on each
 * failureChanged signal from a SessionModel. With no failure, the view shows the default message
 * under the "signin.error" name.
 */
#include "app/ClientErrorView.hpp"

#include "app/PaletteBinding.hpp"
#include "app/PlainText.hpp"
#include "app/SessionModel.hpp"
#include "app/TextStyles.hpp"

namespace {

// Used when there is no failure, for HTTP statuses without their own text, and for cases that have
// no message.
constexpr std::string_view defaultMessage = "Unable to load Tallowmar. Check the connection and try again.";

}  // namespace

ClientErrorView::ClientErrorView(const std::optional<ClientFailure>& failure, QWidget* parent) : QLabel(parent) {
    // Plain-text format shows a message's characters as written and never reads them as rich text.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFont(textFont(TextStyle::body));
    DesignPalette::bindForeground(*this, DesignPalette::alert);
    setFailure(failure);
}

ClientErrorView* ClientErrorView::following(const SessionModel& model, QWidget* parent) {
    auto* view = new ClientErrorView(model.failure(), parent);
    // The view starts from the model's current failure and reads it again on every change; the
    // connection goes away when either object is destroyed.
    QObject::connect(&model, &SessionModel::failureChanged, view,
                     [view, &model] { view->setFailure(model.failure()); });
    return view;
}

void ClientErrorView::setFailure(const std::optional<ClientFailure>& failure) {
    setText(qText(message(failure)));
    // The object name tracks the failure's case, for example "error.offline", so the same view can
    // be found under a different name per case.
    setObjectName(qText(identifier(failure)));
}

std::string_view ClientErrorView::message(const std::optional<ClientFailure>& failure) {
    if (!failure) {
        return defaultMessage;
    }
    switch (failure->which()) {
    case ClientFailure::Case::invalidServer:
        return "Use an HTTPS server, or a local host in synthetic mode.";
    case ClientFailure::Case::signInRequired:
        return "Please sign in again.";
    case ClientFailure::Case::enrolmentRequired:
        return "Enrol this device with a fresh code, then sign in. Your device key will be kept.";
    case ClientFailure::Case::wrongTier:
        return "Data tier refused";
    case ClientFailure::Case::offline:
        return "Offline. Check your connection and try again.";
    case ClientFailure::Case::secureEnclaveUnavailable:
        return "Secure Enclave is required on this device.";
    case ClientFailure::Case::credentialStore:
        return "Your credentials could not be unlocked or saved.";
    case ClientFailure::Case::faceIDUnavailable:
        return "Face ID is unavailable. Disable Face ID or set it up on your device.";
    case ClientFailure::Case::http:
        // A missing status reads as 0 and gets the default message, as does any unlisted code such
        // as 500.
        switch (failure->httpStatus().value_or(0)) {
        case 401:
            return "Sign-in refused. Check your credentials or enrol this device again.";
        case 410:
            return "This page has expired. Reopen the list.";
        case 429:
            return "Too many attempts. Try again after the lockout ends.";
        default:
            return defaultMessage;
        }
    case ClientFailure::Case::busy:
    case ClientFailure::Case::invalidResponse:
    case ClientFailure::Case::cancelled:
        return defaultMessage;
    }
    // Reached only for a Case value outside the enumerators listed above.
    return defaultMessage;
}

std::string_view ClientErrorView::identifier(const std::optional<ClientFailure>& failure) {
    if (failure) {
        switch (failure->which()) {
        case ClientFailure::Case::invalidResponse:
            return "error.response";
        case ClientFailure::Case::wrongTier:
            return "error.tier";
        case ClientFailure::Case::offline:
            return "error.offline";
        default:
            break;
        }
    }
    // Only three cases get their own identifier; every other failure, and no failure at all, falls
    // back to this one.
    return "signin.error";
}
