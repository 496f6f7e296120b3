#pragma once

#include <exception>
#include <functional>

class QObject;
class WorkerThreads;

// Runs `work` on one of `threads`, so a blocking service call never holds up the GUI thread. What
// `work` returns is run afterwards on the GUI thread through a queued invocation, but only if
// `receiver` still exists then. `work` must not throw: it hands its outcome, failures included, to
// what it returns. The thread owns everything `work` captured and outlives the receiver when it
// must, so a call that is not cancelled runs to its end.
void runInBackground(WorkerThreads& threads, QObject& receiver, std::function<std::function<void()>()> work);

// The same for a call whose outcome is only whether it failed: `then` runs on the GUI thread, while
// `receiver` exists, with what `call` threw, or with nothing when it returned.
void runInBackground(WorkerThreads& threads, QObject& receiver, std::function<void()> call,
                     std::function<void(std::exception_ptr)> then);
