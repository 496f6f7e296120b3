#pragma once

#include "app/ui/BackgroundCall.hpp"
#include "app/ui/ScreenModel.hpp"
#include "client/session/MapFailure.hpp"

#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <utility>

// How one load of a screen ends, on the GUI thread.
template <class Screen, class Result>
struct ScreenLoadEnds {
    // The screen still exists and the read gave `Result`; the screen takes it (once).
    std::function<void(Screen&, Result&)> succeeded;
    // The screen still exists and the read failed.
    std::function<void(Screen&, std::exception_ptr)> failed;
    // The screen is gone: throws what the screen would have failed on with this result, if anything.
    std::function<void(Result&)> judgedWithoutScreen;
};

// Runs `read` off the GUI thread and ends the load on the GUI thread as `ends` says. The outcome is
// delivered through the model, which outlives every screen, so a load whose screen has been
// discarded meanwhile still has its failure, other than a cancellation, recorded there.
template <class Screen, class Result>
void loadForScreen(ScreenModel& model, Screen& screen, std::function<Result()> read,
                   ScreenLoadEnds<Screen, Result> ends) {
    runInBackground(model.workerThreads(), model,
                    [screen = QPointer<Screen>(&screen), recorder = &model, read = std::move(read),
                     ends = std::move(ends)]() mutable -> std::function<void()> {
                        auto recordUnlessCancelled = [recorder](std::exception_ptr error) {
                            if (mapFailure(error) != ClientFailure::cancelled) {
                                recorder->recordFailure(error);
                            }
                        };
                        try {
                            auto result = std::make_shared<Result>(read());
                            return [screen, recordUnlessCancelled, result, ends = std::move(ends)] {
                                if (screen) {
                                    ends.succeeded(*screen, *result);
                                    return;
                                }
                                try {
                                    ends.judgedWithoutScreen(*result);
                                } catch (...) {
                                    recordUnlessCancelled(std::current_exception());
                                }
                            };
                        } catch (...) {
                            return [screen, recordUnlessCancelled, failed = std::move(ends.failed),
                                    error = std::current_exception()] {
                                if (screen) {
                                    failed(*screen, error);
                                } else {
                                    recordUnlessCancelled(error);
                                }
                            };
                        }
                    });
}
