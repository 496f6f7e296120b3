#pragma once

#include "tests/support/HoldingTransport.hpp"

#include <string>

// Answers as the service gives them to a client configured for the sandbox tier.
namespace ServiceAnswers {

using Answer = TestSupport::HoldingTransport::Answer;

// A body: the service's "meta" of `tier`, then `members` (each written ',"name":value').
[[nodiscard]] std::string withMeta(const std::string& members, const std::string& tier = "sandbox");

// The 200 of enrolment, sign-in and refresh, with the headers they require.
[[nodiscard]] Answer authentication(std::string body);
[[nodiscard]] Answer tokens(const std::string& accessToken, const std::string& refreshToken);
[[nodiscard]] Answer enrolled(const std::string& deviceId);
// A refusal: any status but 200, with no body.
[[nodiscard]] Answer refused(int status);

// The 200 of a read, with the headers the reads require.
[[nodiscard]] Answer read(std::string body);

// Bodies of the six reads, each small and told apart by the member named.
[[nodiscard]] std::string portfoliosBody();                              // no items
[[nodiscard]] std::string overviewBody(const std::string& portfolioID);  // portfolio.id
[[nodiscard]] std::string holdingBody(const std::string& holdingID);     // holding.id
[[nodiscard]] std::string tradesBody(const std::string& nextCursor);     // nextCursor
[[nodiscard]] std::string payoutsBody(const std::string& nextCursor);    // nextCursor
[[nodiscard]] std::string dataStatusBody(int heldBack);                  // heldBack

}  // namespace ServiceAnswers
