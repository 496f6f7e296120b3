#pragma once

#include "app/models/ScreenData.hpp"
#include "app/ui/screens/ScreenLoad.hpp"
#include "platform/concurrency/CancellationError.hpp"

#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

class ScreenModel;

// What every remote screen shares: the load that starts each time the screen is shown and is
// cancelled when it is hidden or destroyed, and the three displayed states. A failure other than
// a cancellation is recorded in the model and shows the error view for the rest of the screen's
// life; a cancelled load changes nothing.
class RemoteScreenBase : public QWidget {
public:
    ~RemoteScreenBase() override;

    [[nodiscard]] bool failed() const { return failed_; }

protected:
    RemoteScreenBase(ScreenModel& model, QWidget* parent);

    [[nodiscard]] ScreenModel& model() const { return model_; }

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // Starts one load off the GUI thread; the derived screen reports back with `loadSucceeded`
    // or `loadFailed` on the GUI thread.
    virtual void startLoad(std::stop_token stop) = 0;
    [[nodiscard]] virtual bool hasValue() const = 0;
    virtual void dropValue() = 0;
    [[nodiscard]] virtual QWidget* buildContent() = 0;

    // A new value has been stored: it replaces what is shown, unless the error view is up.
    void loadSucceeded();
    // Must be the caller's last use of the screen: recording may sign the user out, which
    // discards the screens.
    void loadFailed(std::exception_ptr error);

private:
    enum class Shown { nothing, loading, content, error };

    void cancelLoad();
    void display(Shown shown);

    ScreenModel& model_;
    std::stop_source load_;
    bool failed_ = false;
    Shown shown_ = Shown::nothing;
    QWidget* child_ = nullptr;
};

// A screen whose content comes from one service read. `Load` runs off the GUI thread with the
// screen's stop token and returns what turns the answer into the value on the GUI thread;
// `content` builds the view of a loaded value. While a reload runs, the value already shown stays.
template <class Value>
class RemoteScreen final : public RemoteScreenBase {
public:
    using Load = std::function<std::function<Value()>(std::stop_token)>;
    using Content = std::function<QWidget*(const Value&)>;

    RemoteScreen(ScreenModel& model, Load load, Content content, QWidget* parent = nullptr)
        : RemoteScreenBase(model, parent), load_(std::move(load)), content_(std::move(content)) {}

    // The last loaded value; kept, but not shown, once a load has failed.
    [[nodiscard]] const std::optional<Value>& value() const { return value_; }

private:
    void startLoad(std::stop_token stop) override {
        using Finish = std::function<Value()>;
        loadForScreen<RemoteScreen, Finish>(
            model(), *this, [load = load_, stop] { return load(stop); },
            {.succeeded = [stop](RemoteScreen& screen, Finish& finish) { screen.finishLoad(finish, stop); },
             .failed = [](RemoteScreen& screen, std::exception_ptr error) { screen.loadFailed(error); },
             // The conversion: its failure counts too.
             .judgedWithoutScreen = [](Finish& finish) { (void)finish(); }});
    }

    void finishLoad(const std::function<Value()>& finish, const std::stop_token& stop) {
        try {
            Value value = finish();
            Concurrency::checkCancellation(stop);
            value_ = std::move(value);
        } catch (...) {
            loadFailed(std::current_exception());
            return;
        }
        loadSucceeded();
    }

    [[nodiscard]] bool hasValue() const override { return value_.has_value(); }
    void dropValue() override { value_.reset(); }
    [[nodiscard]] QWidget* buildContent() override { return content_(*value_); }

    Load load_;
    Content content_;
    std::optional<Value> value_;
};

// The load of a screen whose service read yields `Record`: the read and the conversion into the
// display model both run off the GUI thread, which gets the model (a conversion failure is the
// load's failure, handled where the read's is); the cancellation check stays on the GUI thread.
template <class Value, class Read>
[[nodiscard]] typename RemoteScreen<Value>::Load convertedLoad(Read read) {
    return [read = std::move(read)](std::stop_token stop) -> std::function<Value()> {
        auto value = std::make_shared<Value>(Models::ScreenData::convertPayload<Value>(read(stop)));
        // Run once, by the screen or for a screen that is gone.
        return [value] { return std::move(*value); };
    };
}
