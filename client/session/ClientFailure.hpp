#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <iosfwd>
#include <optional>

// The one failure the client side hands to the app. Thrown as a value; compares by case and, for
// `http`, by status code. It has no hash and no order.
class ClientFailure final : public std::exception {
public:
    enum class Case {
#define CLIENT_FAILURE_CASE(name, description) name,
#include "client/session/ClientFailureCases.def"
    };

    // Every case, in the order of its declaration, for code that goes through all of them.
    static constexpr std::array cases{
#define CLIENT_FAILURE_CASE(name, description) Case::name,
#include "client/session/ClientFailureCases.def"
    };

    // The service answered with a status other than 200.
    [[nodiscard]] static ClientFailure http(std::int64_t status) { return ClientFailure(Case::http, status); }

    // One constant for each case without a status code.
#define CLIENT_FAILURE_CASE(name, description) static const ClientFailure name;
#define CLIENT_FAILURE_STATUS_CASE(name, description)
#include "client/session/ClientFailureCases.def"

    [[nodiscard]] Case which() const { return case_; }
    // The status code of an `http` failure; nothing for the other cases.
    [[nodiscard]] std::optional<std::int64_t> httpStatus() const;

    // A fixed description of the case; the user-facing sentence belongs to the error view.
    [[nodiscard]] const char* what() const noexcept override;

    friend bool operator==(const ClientFailure& left, const ClientFailure& right) {
        return left.case_ == right.case_ && left.status_ == right.status_;
    }

private:
    explicit ClientFailure(Case which, std::int64_t status = 0) : case_(which), status_(status) {}

    Case case_;
    std::int64_t status_;
};

#define CLIENT_FAILURE_CASE(name, description) inline const ClientFailure ClientFailure::name{Case::name};
#define CLIENT_FAILURE_STATUS_CASE(name, description)
#include "client/session/ClientFailureCases.def"

// "ClientFailure.http(401)", "ClientFailure.busy": for test output and diagnostics.
std::ostream& operator<<(std::ostream& out, const ClientFailure& failure);
