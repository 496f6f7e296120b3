#include "client/session/ClientFailure.hpp"

#include <ostream>

namespace {

const char* caseName(ClientFailure::Case which) {
    switch (which) {
        case ClientFailure::Case::http: return "http";
        case ClientFailure::Case::invalidServer: return "invalidServer";
        case ClientFailure::Case::busy: return "busy";
        case ClientFailure::Case::signInRequired: return "signInRequired";
        case ClientFailure::Case::enrolmentRequired: return "enrolmentRequired";
        case ClientFailure::Case::invalidResponse: return "invalidResponse";
        case ClientFailure::Case::wrongTier: return "wrongTier";
        case ClientFailure::Case::offline: return "offline";
        case ClientFailure::Case::cancelled: return "cancelled";
        case ClientFailure::Case::secureEnclaveUnavailable: return "secureEnclaveUnavailable";
        case ClientFailure::Case::credentialStore: return "credentialStore";
        case ClientFailure::Case::faceIDUnavailable: return "faceIDUnavailable";
    }
    return "unknown";
}

}  // namespace

std::optional<std::int64_t> ClientFailure::httpStatus() const {
    if (case_ == Case::http) {
        return status_;
    }
    return std::nullopt;
}

const char* ClientFailure::what() const noexcept {
    switch (case_) {
        case Case::http: return "The service answered with a status other than 200.";
        case Case::invalidServer: return "The server URL is not accepted.";
        case Case::busy: return "An enrolment, sign-in or refresh is already changing the session.";
        case Case::signInRequired: return "No usable refresh token is stored.";
        case Case::enrolmentRequired: return "No complete enrolment record is stored.";
        case Case::invalidResponse: return "The response is not what the service contract requires.";
        case Case::wrongTier: return "The response does not state the configured data tier.";
        case Case::offline: return "The service could not be reached.";
        case Case::cancelled: return "The operation was cancelled.";
        case Case::secureEnclaveUnavailable: return "The device key cannot be held securely.";
        case Case::credentialStore: return "The credential store refused an operation.";
        case Case::faceIDUnavailable: return "Face ID protection was asked for but cannot be used.";
    }
    return "Client failure.";
}

std::ostream& operator<<(std::ostream& out, const ClientFailure& failure) {
    out << "ClientFailure." << caseName(failure.which());
    if (const auto status = failure.httpStatus()) {
        out << '(' << *status << ')';
    }
    return out;
}
