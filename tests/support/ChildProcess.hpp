#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace TestSupport {

// A program a test runs beside itself. It ends with the thread that started it even when the
// test process dies first, so no child outlives its test.
class ChildProcess {
public:
    struct Launch {
        std::vector<std::string> arguments;  // the program's absolute path first
        std::vector<std::string> environment;
        std::string input;            // written to its standard input, which then closes
        bool readsOutput = false;     // its standard output is kept for firstLine(), else dropped
        bool discardsErrors = false;  // its standard error is dropped, else it is the test's
    };

    // Starts the program; fails with std::runtime_error.
    explicit ChildProcess(const Launch& launch);
    ~ChildProcess();

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The first line the child writes, without its end. Fails with std::runtime_error when the
    // child ends before that or takes longer than `patience`.
    [[nodiscard]] std::string firstLine(std::chrono::seconds patience);

    // Asks the child to end and waits for it, killing it when it takes too long. Idempotent.
    void stop() noexcept;

    // This process's environment without the entries that start with one of `dropped`, then
    // `added`.
    [[nodiscard]] static std::vector<std::string> environmentWith(const std::vector<std::string>& added,
                                                                  const std::vector<std::string_view>& dropped = {});

private:
    pid_t process_ = -1;
    int output_ = -1;
};

}  // namespace TestSupport
