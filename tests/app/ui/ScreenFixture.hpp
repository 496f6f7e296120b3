#pragma once

#include "app/shell/SessionModel.hpp"
#include "tests/app/ui/FakeSessionReads.hpp"
#include "tests/support/WidgetProbe.hpp"

#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// A shown window to put a screen in, the app's model and a stand-in for the session's reads.
// Every read is released and ended before the next test.
class ScreenFixture : public testing::Test {
protected:
    ScreenFixture() {
        window->resize(420, 900);
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        window->show();
    }

    ~ScreenFixture() override {
        window.reset();
        for (const char* operation : {"portfolios", "portfolio", "holding", "trades", "payouts", "dataStatus"}) {
            reads->release(operation);
        }
        EXPECT_TRUE(TestSupport::waitUntil([this] { return reads->activeCalls() == 0; }));
        // Lets queued deliveries of ended reads run while the model still exists.
        QCoreApplication::processEvents();
    }

    // Puts `screen` in the window, shown.
    template <class Screen>
    Screen* present(Screen* screen) {
        window->layout()->addWidget(screen);
        screen->show();
        return screen;
    }

    [[nodiscard]] bool waitForCalls(std::size_t count) {
        return TestSupport::waitUntil([&] { return reads->calls().size() >= count; });
    }

    SessionModel model;
    std::shared_ptr<FakeSessionReads> reads = std::make_shared<FakeSessionReads>();
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
};
