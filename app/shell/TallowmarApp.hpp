#pragma once

#include "app/shell/SessionModel.hpp"
#include "app/shell/SessionSetup.hpp"

#include <memory>

class RootView;

// The app: its one session model, made empty at start and kept for the app's whole life, and the
// one window, whose root view shows the sign-in screen or the tabs. The window takes the palette's
// accent as its tint and no colour scheme of its own, so the desktop's light or dark appearance
// applies. Nothing is read at start: no arguments, environment, settings or files.
class TallowmarApp final {
public:
    TallowmarApp();
    explicit TallowmarApp(SessionSetup setup);
    ~TallowmarApp();

    TallowmarApp(const TallowmarApp&) = delete;
    TallowmarApp& operator=(const TallowmarApp&) = delete;

    [[nodiscard]] SessionModel& model() { return model_; }
    [[nodiscard]] RootView& window() { return *window_; }

private:
    SessionModel model_;  // outlives the window and every screen in it
    std::unique_ptr<RootView> window_;
};
