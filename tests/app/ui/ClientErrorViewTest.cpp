/*
 * Checks ClientErrorView against a table: for each failure, or for none, the view must show a
 * fixed sentence as plain text, carry a fixed object name and paint its text in the alert colour.
 * A second test walks ClientFailure::cases so that a case with no row fails. A third checks that a
 * view made by following() rewrites its text and name each time the SessionModel's failure
 * changes, including back to none.
 */
#include "app/models/DesignPalette.hpp"
#include "app/shell/SessionModel.hpp"
#include "app/ui/ClientErrorView.hpp"
#include "app/ui/PaletteBinding.hpp"
#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>

namespace {

// Shared by every row whose failure has no wording of its own, and by the row with no failure at
// all.
constexpr const char* unableToLoad = "Unable to load Tallowmar. Check the connection and try again.";

// One table row: the generated test's name, the failure (nullopt for none), the expected sentence
// and the expected object name.
struct ErrorCase {
    const char* name;
    std::optional<ClientFailure> failure;
    const char* message;
    const char* identifier;
};

class ClientErrorViewTable : public testing::TestWithParam<ErrorCase> {};

TEST_P(ClientErrorViewTable, ShowsTheFailuresSentenceAndIdentifier) {
    const ErrorCase& error = GetParam();
    // The view is built straight from the optional failure, so the nullopt row exercises the
    // no-failure path.
    const ClientErrorView view(error.failure);
    EXPECT_EQ(view.text().toStdString(), error.message);
    EXPECT_EQ(view.objectName().toStdString(), error.identifier);
    // PlainText keeps a sentence from being read as markup.
    EXPECT_EQ(view.textFormat(), Qt::PlainText);
    EXPECT_EQ(view.palette().color(QPalette::WindowText), PaletteBinding::qColor(Models::DesignPalette::alert));
}

// Most rows expect "signin.error". Only invalidResponse, wrongTier and offline have identifiers of
// their own. Of the HTTP rows, 401, 410 and 429 have their own sentences, while 404 and 500 fall
// back to unableToLoad.
const ErrorCase errorCases[] = {
    ErrorCase{"absent", std::nullopt, unableToLoad, "signin.error"},
    ErrorCase{"invalidServer", ClientFailure::invalidServer, "Use an HTTPS server, or a local host in synthetic mode.",
              "signin.error"},
    ErrorCase{"busy", ClientFailure::busy, unableToLoad, "signin.error"},
    ErrorCase{"signInRequired", ClientFailure::signInRequired, "Please sign in again.", "signin.error"},
    ErrorCase{"enrolmentRequired", ClientFailure::enrolmentRequired,
              "Enrol this device with a fresh code, then sign in. Your device key will be kept.", "signin.error"},
    ErrorCase{"invalidResponse", ClientFailure::invalidResponse, unableToLoad, "error.response"},
    ErrorCase{"wrongTier", ClientFailure::wrongTier, "Data tier refused", "error.tier"},
    ErrorCase{"offline", ClientFailure::offline, "Offline. Check your connection and try again.", "error.offline"},
    ErrorCase{"cancelled", ClientFailure::cancelled, unableToLoad, "signin.error"},
    ErrorCase{"secureEnclaveUnavailable", ClientFailure::secureEnclaveUnavailable,
              "Secure Enclave is required on this device.", "signin.error"},
    ErrorCase{"credentialStore", ClientFailure::credentialStore, "Your credentials could not be unlocked or saved.",
              "signin.error"},
    ErrorCase{"faceIDUnavailable", ClientFailure::faceIDUnavailable,
              "Face ID is unavailable. Disable Face ID or set it up on your device.", "signin.error"},
    ErrorCase{"http401", ClientFailure::http(401),
              "Sign-in refused. Check your credentials or enrol this device again.", "signin.error"},
    ErrorCase{"http410", ClientFailure::http(410), "This page has expired. Reopen the list.", "signin.error"},
    ErrorCase{"http429", ClientFailure::http(429), "Too many attempts. Try again after the lockout ends.",
              "signin.error"},
    ErrorCase{"http404", ClientFailure::http(404), unableToLoad, "signin.error"},
    ErrorCase{"http500", ClientFailure::http(500), unableToLoad, "signin.error"},
};

// The fourth argument is gtest's parameter-name generator, used to name each generated instance.
INSTANTIATE_TEST_SUITE_P(Table, ClientErrorViewTable, testing::ValuesIn(errorCases), TestSupport::CaseName{});

TEST(ClientErrorView, TableHasARowForEveryCase) {
    // For each case in ClientFailure::cases, at least one row must carry a failure whose which()
    // matches. The no-failure row is skipped by the row.failure check, and several rows may share
    // one case.
    for (const ClientFailure::Case which : ClientFailure::cases) {
        EXPECT_TRUE(std::any_of(std::begin(errorCases), std::end(errorCases),
                                [which](const ErrorCase& row) { return row.failure && row.failure->which() == which; }))
            << "no row for case " << static_cast<int>(which) << " of ClientFailure::Case";
    }
}

TEST(ClientErrorView, FollowsTheModelsFailure) {
    SessionModel model;
    model.setFailure(ClientFailure::offline);
    // The test owns the returned view through unique_ptr. The view takes the model's current
    // failure at once, so its name is already "error.offline" before any further change.
    const std::unique_ptr<ClientErrorView> view(ClientErrorView::following(model));
    EXPECT_EQ(view->objectName(), "error.offline");

    // No events are processed between setFailure and the checks, so the view must update during
    // setFailure itself.
    model.setFailure(ClientFailure::wrongTier);
    EXPECT_EQ(view->text(), "Data tier refused");
    EXPECT_EQ(view->objectName(), "error.tier");

    // Clearing the failure returns the view to the fallback sentence and the sign-in identifier,
    // matching the "absent" row.
    model.setFailure(std::nullopt);
    EXPECT_EQ(view->text(), unableToLoad);
    EXPECT_EQ(view->objectName(), "signin.error");
}

}  // namespace
