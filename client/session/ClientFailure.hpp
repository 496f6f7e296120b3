#pragma once

#include <cstdint>
#include <exception>
#include <iosfwd>
#include <optional>

// The one failure the client side hands to the app. Thrown as a value; compares by case and, for
// `http`, by status code. It has no hash and no order.
class ClientFailure final : public std::exception {
public:
    enum class Case {
        http,
        invalidServer,
        busy,
        signInRequired,
        enrolmentRequired,
        invalidResponse,
        wrongTier,
        offline,
        cancelled,
        secureEnclaveUnavailable,
        credentialStore,
        faceIDUnavailable,
    };

    // The service answered with a status other than 200.
    [[nodiscard]] static ClientFailure http(std::int64_t status) { return ClientFailure(Case::http, status); }

    static const ClientFailure invalidServer;
    static const ClientFailure busy;
    static const ClientFailure signInRequired;
    static const ClientFailure enrolmentRequired;
    static const ClientFailure invalidResponse;
    static const ClientFailure wrongTier;
    static const ClientFailure offline;
    static const ClientFailure cancelled;
    static const ClientFailure secureEnclaveUnavailable;
    static const ClientFailure credentialStore;
    static const ClientFailure faceIDUnavailable;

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

inline const ClientFailure ClientFailure::invalidServer{Case::invalidServer};
inline const ClientFailure ClientFailure::busy{Case::busy};
inline const ClientFailure ClientFailure::signInRequired{Case::signInRequired};
inline const ClientFailure ClientFailure::enrolmentRequired{Case::enrolmentRequired};
inline const ClientFailure ClientFailure::invalidResponse{Case::invalidResponse};
inline const ClientFailure ClientFailure::wrongTier{Case::wrongTier};
inline const ClientFailure ClientFailure::offline{Case::offline};
inline const ClientFailure ClientFailure::cancelled{Case::cancelled};
inline const ClientFailure ClientFailure::secureEnclaveUnavailable{Case::secureEnclaveUnavailable};
inline const ClientFailure ClientFailure::credentialStore{Case::credentialStore};
inline const ClientFailure ClientFailure::faceIDUnavailable{Case::faceIDUnavailable};

// "ClientFailure.http(401)", "ClientFailure.busy": for test output and diagnostics.
std::ostream& operator<<(std::ostream& out, const ClientFailure& failure);
