/*
 * Turns each failure into text by expanding the case list twice: what() gives the fixed
 * description of its case, and operator<< writes the case name, adding the status in parentheses
 * only for an http failure.
 */
#include "client/session/ClientFailure.hpp"

#include <ostream>

namespace {

const char* caseName(ClientFailure::Case which) {
    switch (which) {
#define CLIENT_FAILURE_CASE(name, description) \
    case ClientFailure::Case::name:            \
        return #name;
#include "client/session/ClientFailureCases.def"
    }
    // A value that matches none of the listed cases falls through to this name.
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
#define CLIENT_FAILURE_CASE(name, description) \
    case Case::name:                           \
        return description;
#include "client/session/ClientFailureCases.def"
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
