/*
 * Runs the test HTTPS server as a child process and reads what it reports through files in a fresh
 * temporary directory. The constructor spawns /usr/bin/python3 with the script and that directory
 * as arguments. It then polls until the child writes a "port" file, which it takes as the sign the
 * server listens. Later calls read files the child keeps writing there: "requests.jsonl" for the
 * requests it received and "<name>-port" for extra ports. stop(), run by the destructor,
 * terminates and reaps the child and deletes the directory.
 */
#include "tests/platform/urlsession/LocalHttpsServer.hpp"

#include "platform/json/Parse.hpp"
#include "platform/json/Value.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace TestSupport {

namespace {

// mkdtemp rewrites the XXXXXX in place, so on success `pattern` holds the path of the directory it
// just created.
std::filesystem::path makeTemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tallowmar-https-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("no temporary directory for the test server");
    }
    return pattern;
}

// Only JSON strings are accepted; any other kind of value makes the record unreadable and throws.
std::string text(const Json::Value& value) {
    if (const auto* string = value.ifString()) {
        return string->str();
    }
    throw std::runtime_error("unexpected request record");
}

// A missing key throws rather than yielding a default, so a record lacking any field fails
// requests() as a whole.
const Json::Value& member(const Json::Object& object, std::string_view key) {
    if (const auto* value = object.find(key)) {
        return *value;
    }
    throw std::runtime_error("unexpected request record");
}

// Turns one parsed line into a Request: the connection number, method, path and body as fields,
// and "headers" as an array of [name, value] arrays whose order is kept.
LocalHttpsServer::Request request(const Json::Value& record) {
    const auto& object = *record.ifObject();
    LocalHttpsServer::Request result;
    result.connection = static_cast<int>(*member(object, "connection").ifInteger());
    result.method = text(member(object, "method"));
    result.path = text(member(object, "path"));
    for (const auto& pair : *member(object, "headers").ifArray()) {
        const auto& items = *pair.ifArray();
        result.headers.emplace_back(text(items.at(0)), text(items.at(1)));
    }
    result.body = text(member(object, "body"));
    return result;
}

}  // namespace

// The directory is created first, so it exists before the child is given its path as an argument.
LocalHttpsServer::LocalHttpsServer() : directory_(makeTemporaryDirectory()) {
    std::string python = "/usr/bin/python3";
    std::string script = TEST_SERVER_SCRIPT;
    std::string directory = directory_.string();
    char* arguments[] = {python.data(), script.data(), directory.data(), nullptr};
    // A constructor that throws runs no destructor, so the directory is removed here by hand.
    if (posix_spawn(&process_, python.c_str(), nullptr, nullptr, arguments, environ) != 0) {
        std::filesystem::remove_all(directory_);
        throw std::runtime_error("the test server could not be started");
    }
    const auto portFile = directory_ / "port";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(portFile)) {
        int status = 0;
        // WNOHANG checks without blocking whether the child has already exited; when it has, this
        // call has reaped it.
        const bool exited = waitpid(process_, &status, WNOHANG) == process_;
        if (exited || std::chrono::steady_clock::now() > deadline) {
            if (exited) {
                // The child is already reaped, so -1 keeps stop() from signalling or waiting on a
                // pid that may be reused.
                process_ = -1;
            }
            // Terminates a child that is still running after the 20-second deadline, and removes
            // the directory in both cases.
            stop();
            throw std::runtime_error("the test server did not start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream(portFile) >> port_;
}

LocalHttpsServer::~LocalHttpsServer() { stop(); }

// Blocks until the child is reaped and retries a waitpid cut short by a signal. The error_code
// overload keeps remove_all from throwing out of this noexcept function.
void LocalHttpsServer::stop() noexcept {
    if (process_ > 0) {
        kill(process_, SIGTERM);
        int status = 0;
        while (waitpid(process_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

Url::URL LocalHttpsServer::baseURL(std::string_view suffix) const {
    return *Url::URL::parse("https://127.0.0.1:" + std::to_string(port_) + std::string(suffix));
}

// The port comes from the file "<certificate>-port" in the server directory; for "expired" that is
// "expired-port". When the file cannot be read, port stays 0.
Url::URL LocalHttpsServer::misnamedBaseURL(std::string_view certificate) const {
    int port = 0;
    std::ifstream(directory_ / (std::string(certificate) + "-port")) >> port;
    return *Url::URL::parse("https://127.0.0.1:" + std::to_string(port));
}

std::vector<LocalHttpsServer::Request> LocalHttpsServer::requests() const {
    std::ostringstream content;
    // With no file, as after forgetRequests, nothing is read and the result is empty.
    content << std::ifstream(directory_ / "requests.jsonl").rdbuf();
    const std::string text = content.str();
    std::vector<Request> result;
    // A line without its end is still being written.
    for (std::size_t start = 0, end = 0; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        // Each complete line holds one JSON record, parsed independently.
        result.push_back(request(Json::parse(std::string_view(text).substr(start, end - start))));
    }
    return result;
}

// A file that is already gone is not an error for remove.
void LocalHttpsServer::forgetRequests() { std::filesystem::remove(directory_ / "requests.jsonl"); }

}  // namespace TestSupport
