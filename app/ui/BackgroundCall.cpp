/*
 * Moves a blocking call onto a worker thread and brings its outcome back to the GUI thread. The
 * second overload wraps a plain call and turns whatever it throws into an exception_ptr for then.
 */
#include "app/ui/BackgroundCall.hpp"

#include "app/ui/WorkerThreads.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>

void runInBackground(WorkerThreads& threads, QObject& receiver, std::function<std::function<void()>()> work) {
    QPointer<QObject> guard(&receiver);
    threads.run([guard, work = std::move(work)]() mutable {
        std::function<void()> then = work();
        work = nullptr;  // drop what the call captured here, not on the GUI thread
        // Posted to the application object, which lives on the GUI thread, so then never runs on
        // the worker; the guard is tested only when the posted call runs.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, then = std::move(then)] {
                if (guard) {
                    then();
                }
            },
            Qt::QueuedConnection);
    });
}

void runInBackground(WorkerThreads& threads, QObject& receiver, std::function<void()> call,
                     std::function<void(std::exception_ptr)> then) {
    // Shared, so the continuation is neither copied nor destroyed on the worker thread.
    auto continuation = std::make_shared<std::function<void(std::exception_ptr)>>(std::move(then));
    runInBackground(threads, receiver, [call = std::move(call), continuation]() -> std::function<void()> {
        std::exception_ptr failure;
        try {
            call();
        } catch (...) {
            failure = std::current_exception();
        }
        return [continuation, failure] { (*continuation)(failure); };
    });
}
