/*
 * Starts the synthetic service as a Python child process, passes it fresh random credentials
 * through its environment, and reads the single JSON line it writes to standard output to learn
 * its base URL and CA certificate. The constructor forks and execs, then blocks in firstLine until
 * that line arrives, the child ends or 60 seconds pass. On any failure the constructor stops the
 * child before the exception leaves. stop ends the child, escalating from SIGTERM to SIGKILL, and
 * closes the pipe; the destructor calls it, and a second call does nothing.
 */
#include "tests/e2e/SyntheticService.hpp"

#include "platform/crypto/Base64.hpp"
#include "platform/crypto/Random.hpp"
#include "platform/json/Parse.hpp"
#include "platform/json/Value.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <string_view>
#include <thread>

// The POSIX process environment, copied into the child's.
extern char** environ;

namespace EndToEnd {

namespace {

constexpr auto startPatience = std::chrono::seconds(60);
constexpr auto stopPatience = std::chrono::seconds(10);

// 12 random bytes give 16 base64url characters without padding.
std::string randomText() { return Crypto::base64url(Crypto::randomBytes(12)); }

// Every credential is random for each service, and two of them carry a fixed prefix.
SyntheticService::Credentials randomCredentials() {
    return {randomText(), randomText(), "e2e." + randomText(), randomText(), "investor." + randomText(), randomText()};
}

// The test process's environment without any service setting of its own, then the service's
// credentials; Python writes no byte-code into the source tree.
std::vector<std::string> childEnvironment(const SyntheticService::Credentials& credentials) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        // Inherited variables with these prefixes are dropped, so each variable appears once, with
        // the value set below.
        if (!text.starts_with("SYNTHETIC_SERVICE_") && !text.starts_with("PYTHONDONTWRITEBYTECODE=")) {
            result.emplace_back(text);
        }
    }
    result.push_back("SYNTHETIC_SERVICE_ENROLMENT_CODE=" + credentials.enrolmentCode);
    result.push_back("SYNTHETIC_SERVICE_ENROLMENT_PASSWORD=" + credentials.enrolmentPassword);
    result.push_back("SYNTHETIC_SERVICE_GATEWAY_CLIENT_ID=" + credentials.gatewayClientID);
    result.push_back("SYNTHETIC_SERVICE_GATEWAY_CLIENT_SECRET=" + credentials.gatewayClientSecret);
    result.push_back("SYNTHETIC_SERVICE_USER=" + credentials.user);
    result.push_back("SYNTHETIC_SERVICE_PASSWORD=" + credentials.password);
    result.emplace_back("PYTHONDONTWRITEBYTECODE=1");
    return result;
}

// The pointers refer into texts, which must stay alive and unchanged until execve; the trailing
// null ends the list, as execve requires.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (auto& text : texts) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

// Throws when the key is missing or its value is not a string.
std::string announced(const Json::Object& line, std::string_view key) {
    const Json::Value* value = line.find(key);
    if (value == nullptr || value->ifString() == nullptr) {
        throw std::runtime_error("the synthetic service announced itself without " + std::string(key));
    }
    return value->ifString()->str();
}

// Polls every 20 ms with WNOHANG. Returns true once the child is reaped, or when waitpid fails for
// a reason other than an interrupt (for example, no such child is left). Returns false once
// patience runs out with the child still running.
bool ended(pid_t process, std::chrono::steady_clock::duration patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        int status = 0;
        const pid_t result = waitpid(process, &status, WNOHANG);
        if (result == process || (result < 0 && errno != EINTR)) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace

SyntheticService::SyntheticService(std::vector<std::string> options) : credentials_(randomCredentials()) {
    // Caller options come after the fixed arguments.
    std::vector<std::string> arguments{"/usr/bin/python3", SYNTHETIC_SERVICE_SCRIPT, "--port", "0", "--test-controls"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<std::string> environment = childEnvironment(credentials_);
    // Everything the child needs is made before the fork: after it, in a process with threads,
    // the child may only make system calls until it runs the service.
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(environment);
    std::array<int, 2> pipe{};
    // O_CLOEXEC keeps both pipe ends out of the exec'd program, except the copy that dup2 puts on
    // its standard output.
    if (pipe2(pipe.data(), O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipe for the synthetic service");
    }
    const pid_t parent = getpid();
    process_ = fork();
    if (process_ == 0) {
        // The service ends with the thread that started it, even when that dies without stopping it.
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent || dup2(pipe[1], STDOUT_FILENO) < 0) {
            _exit(127);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // Closing the write end in the parent lets read report end of file when the child exits;
    // otherwise firstLine would wait out the full timeout.
    close(pipe[1]);
    output_ = pipe[0];
    // If fork failed, stop has no process to signal but still closes the read end.
    if (process_ < 0) {
        stop();
        throw std::runtime_error("the synthetic service could not be started");
    }
    const std::string line = firstLine();
    try {
        const Json::Value parsed = Json::parse(line);
        const Json::Object* object = parsed.ifObject();
        if (object == nullptr) {
            throw std::runtime_error("the synthetic service announced itself with something else than an object");
        }
        baseURL_ = Url::URL::parse(announced(*object, "baseURL"));
        caCertificate_ = announced(*object, "caCertificate");
        if (!baseURL_) {
            throw std::runtime_error("the synthetic service announced no URL");
        }
    } catch (...) {
        stop();
        throw;
    }
}

SyntheticService::~SyntheticService() { stop(); }

// Reads until a newline arrives and returns the text before it; any bytes after the newline are
// dropped. The remaining time is recomputed each round, and once it reaches zero poll is skipped
// and the start counts as timed out. End of file, or a poll or read failure other than an
// interrupt, counts as the service ending early. In every failing case the child is stopped before
// the throw.
std::string SyntheticService::firstLine() {
    const auto deadline = std::chrono::steady_clock::now() + startPatience;
    std::string line;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{output_, POLLIN, 0};
        const int polled = left.count() > 0 ? poll(&ready, 1, static_cast<int>(left.count())) : 0;
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        std::array<char, 512> buffer{};
        const ssize_t count = polled > 0 ? read(output_, buffer.data(), buffer.size()) : -1;
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            stop();
            throw std::runtime_error(polled == 0 ? "the synthetic service did not start in time"
                                                 : "the synthetic service ended before it announced itself");
        }
        line.append(buffer.data(), static_cast<std::size_t>(count));
        if (const auto end = line.find('\n'); end != std::string::npos) {
            line.resize(end);
            return line;
        }
    }
}

// Waits up to 10 s after SIGTERM and, if the child still runs, another 10 s after SIGKILL.
// Resetting both members makes a repeated call harmless.
void SyntheticService::stop() noexcept {
    if (process_ > 0) {
        kill(process_, SIGTERM);
        if (!ended(process_, stopPatience)) {
            kill(process_, SIGKILL);
            ended(process_, stopPatience);
        }
        process_ = -1;
    }
    if (output_ >= 0) {
        close(output_);
        output_ = -1;
    }
}

}  // namespace EndToEnd
