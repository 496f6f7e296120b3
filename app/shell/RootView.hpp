#pragma once

#include <QWidget>

class SessionModel;

// Shows the two tabs over the model's session while the model is signed in and holds a session,
// and the sign-in screen otherwise, switching as soon as either changes. Switching discards what
// was shown with everything under it: a sign-out loses the tabs' loaded values and navigation,
// and the tabs of the next sign-in start afresh on "Portfolios".
class RootView final : public QWidget {
public:
    explicit RootView(SessionModel& model, QWidget* parent = nullptr);

    // The sign-in screen or the tab view.
    [[nodiscard]] QWidget* content() const { return content_; }

private:
    void follow();

    SessionModel& model_;
    QWidget* content_ = nullptr;
    bool showsTabs_ = false;
};
