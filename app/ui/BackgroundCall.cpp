#include "app/ui/BackgroundCall.hpp"

#include "app/ui/WorkerThreads.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <memory>
#include <thread>
#include <utility>

void runInBackground(QObject& receiver, std::function<std::function<void()>()> work) {
    QPointer<QObject> guard(&receiver);
    std::function<void()> call = [guard, work = std::move(work)]() mutable {
        std::function<void()> then = work();
        work = nullptr;  // drop what the call captured here, not on the GUI thread
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, then = std::move(then)] {
                if (guard) {
                    then();
                }
            },
            Qt::QueuedConnection);
    };
    if (auto* keeper = dynamic_cast<WorkerKeeper*>(&receiver)) {
        keeper->workerThreads().run(std::move(call));
        return;
    }
    std::thread(std::move(call)).detach();
}

void runInBackground(QObject& receiver, std::function<void()> call, std::function<void(std::exception_ptr)> then) {
    // Shared, so the continuation is neither copied nor destroyed on the worker thread.
    auto continuation = std::make_shared<std::function<void(std::exception_ptr)>>(std::move(then));
    runInBackground(receiver, [call = std::move(call), continuation]() -> std::function<void()> {
        std::exception_ptr failure;
        try {
            call();
        } catch (...) {
            failure = std::current_exception();
        }
        return [continuation, failure] { (*continuation)(failure); };
    });
}
