/*
 * Runs `work` on a detached thread, then queues the continuation it returns onto the thread of the
 * application object.
 */
#include "app/BackgroundCall.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <thread>
#include <utility>

void runInBackground(QObject& receiver, std::function<std::function<void()>()> work) {
    QPointer<QObject> guard(&receiver);
    std::thread([guard, work = std::move(work)]() mutable {
        std::function<void()> then = work();
        work = nullptr;  // drop what the call captured here, not on the GUI thread
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, then = std::move(then)] {
                // The QPointer becomes null once the receiver is deleted, so a continuation that
                // arrives late is dropped instead of run.
                if (guard) {
                    then();
                }
            },
            Qt::QueuedConnection);
    }).detach();
}
