/*
 * Starts a program as a child process with its standard input fed from a string and its standard
 * output either piped back to the test or sent to /dev/null, then reads the first line it prints
 * and ends it. The constructor builds every argument and environment pointer before forking, wires
 * the pipes, writes the whole input and keeps only the read end of the output pipe in output_.
 * firstLine reads from that end under a deadline. stop, also run by the destructor, sends SIGTERM,
 * waits through ended, escalates to SIGKILL, and closes output_.
 */
#include "tests/support/ChildProcess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <utility>

// Read by environmentWith to copy this process's own environment.
extern char** environ;

namespace TestSupport {

namespace {

// stop waits this long after SIGTERM and again after SIGKILL.
constexpr auto stopPatience = std::chrono::milliseconds(10'000);

// The pointers point into the strings of `texts`, which must stay alive and unchanged while they
// are used; the trailing null ends the list as execve requires.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (auto& text : texts) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

// Waits for the child's end and reaps it; false when it is still running after `patience`.
bool ended(pid_t process, std::chrono::milliseconds patience) {
    // Debian 12's <sys/pidfd.h> declares pidfd_open without C linkage.
    const int handle = static_cast<int>(syscall(SYS_pidfd_open, process, 0));
    // When pidfd_open fails there is no timed wait, and waitpid below blocks until the child ends.
    if (handle >= 0) {
        pollfd gone{handle, POLLIN, 0};
        int polled = 0;
        do {
            polled = poll(&gone, 1, static_cast<int>(patience.count()));
        } while (polled < 0 && errno == EINTR);
        close(handle);
        // Zero means the timeout passed; a poll error falls through to the blocking waitpid.
        if (polled == 0) {
            return false;
        }
    }
    int status = 0;
    // Reaping leaves no zombie; the exit status is not used.
    while (waitpid(process, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

// Writes all of `text`, or as much as a reader that went away took, without the SIGPIPE that
// would end the test.
void writeAll(int pipe, std::string_view text) {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t previous;
    // With SIGPIPE blocked in this thread, writing to a closed pipe fails with EPIPE instead of
    // killing the test.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    std::size_t written = 0;
    bool broken = false;
    while (written < text.size()) {
        const ssize_t count = write(pipe, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            broken = errno == EPIPE;
            break;
        }
        written += static_cast<std::size_t>(count);
    }
    if (broken) {
        // A zero timeout takes the pending SIGPIPE without waiting, so restoring the mask does not
        // deliver it.
        const timespec now{};
        (void)sigtimedwait(&pipeSignal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// Owns both ends and closes whichever remain. O_CLOEXEC keeps them out of the executed program;
// the copies dup2 makes onto 0 and 1 do not carry the flag, so they survive execve.
class Pipe {
public:
    Pipe() {
        if (pipe2(ends_.data(), O_CLOEXEC) != 0) {
            throw std::runtime_error("no pipe for a child process");
        }
    }
    ~Pipe() {
        closeReading();
        closeWriting();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    [[nodiscard]] int reading() const { return ends_[0]; }
    [[nodiscard]] int writing() const { return ends_[1]; }
    // Hands the end over so the destructor leaves it open.
    [[nodiscard]] int takeReading() { return std::exchange(ends_[0], -1); }
    void closeReading() { closeEnd(ends_[0]); }
    void closeWriting() { closeEnd(ends_[1]); }

private:
    static void closeEnd(int& end) {
        if (end >= 0) {
            close(end);
            end = -1;
        }
    }
    std::array<int, 2> ends_{-1, -1};
};

}  // namespace

ChildProcess::ChildProcess(const Launch& launch) {
    std::vector<std::string> arguments = launch.arguments;
    std::vector<std::string> environment = launch.environment;
    // Everything the child needs is made before the fork: after it, in a process with threads,
    // the child may only make system calls until it runs the program.
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(environment);
    Pipe input;
    Pipe output;
    // One descriptor serves as standard output when output is not read and as standard error when
    // errors are discarded.
    const int nowhere = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nowhere < 0) {
        throw std::runtime_error("no /dev/null for a child process");
    }
    const int outputTarget = launch.readsOutput ? output.writing() : nowhere;
    // Taken before the fork so the child can tell that its parent died before the death signal was
    // set.
    const pid_t parent = getpid();
    process_ = fork();
    if (process_ == 0) {
        // Any failed step ends the child with 127 before it runs the program.
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent || dup2(input.reading(), STDIN_FILENO) < 0 ||
            dup2(outputTarget, STDOUT_FILENO) < 0 || (launch.discardsErrors && dup2(nowhere, STDERR_FILENO) < 0)) {
            _exit(127);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // Closed before the fork result is checked, so a failed fork does not leak it.
    close(nowhere);
    if (process_ < 0) {
        throw std::runtime_error("a child process could not be started");
    }
    // Dropping the parent's copies of the child's ends lets a write fail with EPIPE once the child
    // is gone and lets a read return 0 once the child ends.
    input.closeReading();
    output.closeWriting();
    // Input larger than the pipe buffer blocks here until the child reads it.
    writeAll(input.writing(), launch.input);
    // Closing tells the child its input has ended.
    input.closeWriting();
    if (launch.readsOutput) {
        output_ = output.takeReading();
    }
}

ChildProcess::~ChildProcess() { stop(); }

// Reads are appended until one holds a newline; anything after it in that read is dropped, so
// reads "ab" then "c\nd" give "abc".
std::string ChildProcess::firstLine(std::chrono::seconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    std::string line;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{output_, POLLIN, 0};
        // Poll ignores a negative descriptor, so without readsOutput this waits out `patience` and
        // fails as a timeout.
        const int polled = left.count() > 0 ? poll(&ready, 1, static_cast<int>(left.count())) : 0;
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        std::array<char, 512> buffer{};
        // No read when poll reported no data or an error; -1 then picks the message below.
        const ssize_t count = polled > 0 ? read(output_, buffer.data(), buffer.size()) : -1;
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            throw std::runtime_error(polled == 0 ? "a child process did not answer in time"
                                                 : "a child process ended before it answered");
        }
        line.append(buffer.data(), static_cast<std::size_t>(count));
        if (const auto end = line.find('\n'); end != std::string::npos) {
            line.resize(end);
            return line;
        }
    }
}

void ChildProcess::stop() noexcept {
    if (process_ > 0) {
        kill(process_, SIGTERM);
        if (!ended(process_, stopPatience)) {
            kill(process_, SIGKILL);
            ended(process_, stopPatience);
        }
        // Clearing the id makes a second call do nothing.
        process_ = -1;
    }
    if (output_ >= 0) {
        close(output_);
        output_ = -1;
    }
}

// An entry goes when it starts with any dropped prefix. `added` is appended after the kept
// entries, so drop a name's prefix, such as "HOME=", to replace its value.
std::vector<std::string> ChildProcess::environmentWith(const std::vector<std::string>& added,
                                                       const std::vector<std::string_view>& dropped) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        bool keep = true;
        for (const std::string_view prefix : dropped) {
            keep = keep && !text.starts_with(prefix);
        }
        if (keep) {
            result.emplace_back(text);
        }
    }
    result.insert(result.end(), added.begin(), added.end());
    return result;
}

}  // namespace TestSupport
