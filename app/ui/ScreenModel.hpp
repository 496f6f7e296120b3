#pragma once

#include "client/session/ClientFailure.hpp"

#include <QObject>

#include <exception>
#include <optional>

class WorkerThreads;

// What the screens need of the app's model, used on the GUI thread only: the failure to show, the
// one place a failure is recorded, and the threads their loads run on. The model outlives every
// screen, so a load whose screen is gone still delivers through it.
class ScreenModel : public QObject {
    Q_OBJECT

public:
    [[nodiscard]] virtual const std::optional<ClientFailure>& failure() const = 0;

    // Cancellation changes nothing; any other failure is stored (errors that are not
    // ClientFailure count as invalidResponse), and it may end the session.
    virtual void recordFailure(std::exception_ptr error) = 0;

    [[nodiscard]] virtual WorkerThreads& workerThreads() = 0;

signals:
    void failureChanged();

protected:
    using QObject::QObject;
};
