#pragma once

#include "app/shell/RootView.hpp"
#include "app/shell/SignInScreen.hpp"
#include "app/shell/TallowmarApp.hpp"
#include "tests/app/shell/ShellFixture.hpp"
#include "tests/support/WidgetProbe.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

// The app in a shown, active window, driven as a user would: typing into fields and pressing
// buttons found by their identifiers.
class AppFixture : public ShellFixture {
protected:
    AppFixture() {
        app->window().show();
        QApplication::setActiveWindow(&app->window());
    }

    [[nodiscard]] QWidget& window() { return app->window(); }
    [[nodiscard]] SessionModel& model() { return app->model(); }

    [[nodiscard]] SignInScreen* signInScreen() { return dynamic_cast<SignInScreen*>(app->window().content()); }
    [[nodiscard]] QTabWidget* tabs() { return dynamic_cast<QTabWidget*>(app->window().content()); }

    [[nodiscard]] QLineEdit* field(const char* identifier) {
        return qobject_cast<QLineEdit*>(TestSupport::element(window(), identifier));
    }
    void type(const char* identifier, const QString& text) {
        QLineEdit* edit = field(identifier);
        ASSERT_NE(edit, nullptr);
        edit->setText(text);
    }
    void press(const char* identifier) {
        auto* button = qobject_cast<QAbstractButton*>(TestSupport::element(window(), identifier));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << identifier;
        button->click();
    }
    // "Change server" has no identifier: it is found by its text, shown or not.
    [[nodiscard]] QPushButton* changeServer() {
        for (QPushButton* button : window().findChildren<QPushButton*>()) {
            if (button->text() == "Change server") {
                return button;
            }
        }
        return nullptr;
    }
    [[nodiscard]] bool changeServerShown() {
        QPushButton* button = changeServer();
        return button && button->isVisible();
    }

    // Every field filled in, for the server "https://svc.example".
    void fillForm() {
        type("signin.server", "https://svc.example");
        type("enrol.code", "code-1");
        type("enrol.serviceClientID", "client-1");
        type("enrol.serviceToken", "secret-1");
        type("signin.user", "ada");
        type("signin.password", "pw-1");
    }
    [[nodiscard]] bool actionEnds() {
        return TestSupport::waitUntil([this] { return !model().busy(); });
    }
    // Fills the form and enrols; true once "Device enrolled" shows.
    [[nodiscard]] bool enrolled() {
        answerAsTheService();
        fillForm();
        press("enrol.submit");
        return actionEnds() && TestSupport::shows(window(), "enrol.success");
    }

    std::unique_ptr<TallowmarApp> app = std::make_unique<TallowmarApp>(setup());
};
