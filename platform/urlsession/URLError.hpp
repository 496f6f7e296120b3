/*
 * Defines the exception raised when a URL load ends with no response. It carries one code from a
 * fixed set, and what() chooses the message text from that code alone.
 */
#pragma once

#include <exception>

namespace UrlSession {

// A URL load that ended without a response. The description is fixed per code, so no URL, header
// or body content ever reaches it.
class URLError final : public std::exception {
public:
    enum class Code {
        cancelled,
        timedOut,
        cannotFindHost,
        cannotConnectToHost,
        networkConnectionLost,
        secureConnectionFailed,
        badServerResponse,
        notConnectedToInternet,
        unknown,
    };

    // The constructor is explicit, so a bare Code never turns into an error without being spelled
    // out.
    explicit URLError(Code code) : code_(code) {}

    [[nodiscard]] Code code() const { return code_; }

    // Each branch returns a string literal, so the pointer stays valid after the error is
    // destroyed. The unknown code breaks out of the switch, and so does any value cast outside the
    // listed codes; both get the generic message below.
    [[nodiscard]] const char* what() const noexcept override {
        switch (code_) {
            case Code::cancelled:
                return "The URL load was cancelled.";
            case Code::timedOut:
                return "The request timed out.";
            case Code::cannotFindHost:
                return "The server's host name could not be found.";
            case Code::cannotConnectToHost:
                return "Could not connect to the server.";
            case Code::networkConnectionLost:
                return "The network connection was lost.";
            case Code::secureConnectionFailed:
                return "A secure connection to the server could not be made.";
            case Code::badServerResponse:
                return "The server sent a response that could not be read.";
            case Code::notConnectedToInternet:
                return "The device is not connected to a network.";
            case Code::unknown:
                break;
        }
        return "The URL load failed.";
    }

private:
    Code code_;
};

}  // namespace UrlSession
