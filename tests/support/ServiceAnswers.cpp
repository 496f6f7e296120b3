/*
 * Builds canned service answers by joining strings rather than with a JSON writer. Each body
 * starts with a fixed meta object and appends raw member text, and the answer builders pair a
 * status with headers. Arguments are spliced in unescaped, so they must hold no quote or backslash
 * for the body to stay valid JSON.
 */
#include "tests/support/ServiceAnswers.hpp"

namespace ServiceAnswers {

namespace {

// A figure the service could not collect: valid wherever a figure stands.
const std::string missing =
    R"({"observedAt":null,"source":null,"state":"missing","stateReason":"not_collected","value":null})";

}  // namespace

std::string withMeta(const std::string& members, const std::string& tier) {
    // `members` must be empty or begin with a comma, since it follows the meta object directly.
    // For example, withMeta(R"(,"items":[])") gives {"meta":{...},"items":[]}.
    return R"({"meta":{"collectedAt":"2025-03-01T08:30:00.000Z","dataTier":")" + tier + R"(","dataVersion":"v1"})" +
           members + "}";
}

Answer authentication(std::string body) {
    return {200, {{"Cache-Control", "private, no-store"}, {"Content-Type", "application/json"}}, std::move(body)};
}

Answer tokens(const std::string& accessToken, const std::string& refreshToken) {
    // The token type and expiresIn are fixed whatever tokens are passed.
    return authentication(withMeta(R"(,"accessToken":")" + accessToken + R"(","refreshToken":")" + refreshToken +
                                   R"(","tokenType":"DPoP","expiresIn":600)"));
}

Answer enrolled(const std::string& deviceId) { return authentication(withMeta(R"(,"deviceId":")" + deviceId + "\"")); }

// With no body, the client gets a status and a problem Content-Type but nothing to parse.
Answer refused(int status) { return {status, {{"Content-Type", "application/problem+json"}}, std::nullopt}; }

Answer read(std::string body) {
    return {
        200, {{"ETag", "\"e1\""}, {"Cache-Control", "private"}, {"Content-Type", "application/json"}}, std::move(body)};
}

std::string portfoliosBody() { return withMeta(R"(,"items":[])"); }

std::string overviewBody(const std::string& portfolioID) {
    std::string performance = R"({"verified":false)";
    // Each of the eight keys gets the same missing figure, giving
    // {"verified":false,"capitalGain":{...},...,"totalGainPercent":{...}}.
    for (const char* key : {"capitalGain", "capitalGainPercent", "payoutGain", "payoutGainPercent", "currencyGain",
                            "currencyGainPercent", "totalGain", "totalGainPercent"}) {
        performance += std::string(",\"") + key + "\":" + missing;
    }
    performance += "}";
    return withMeta(R"(,"portfolio":{"id":")" + portfolioID +
                    R"(","name":"Main","currency":"EUR","accessLost":false},)" +
                    R"("settings":{"includeSales":true,"consolidated":false,"grouping":"market"},"totalValue":)" +
                    missing + R"(,"cash":[],"performance":)" + performance + R"(,"holdings":[])");
}

std::string holdingBody(const std::string& holdingID) {
    return withMeta(R"(,"holding":{"id":")" + holdingID +
                    R"(","label":{"code":"ACME","market":"XNYS","name":"Acme"},"quantity":)" + missing +
                    R"(,"value":)" + missing + R"(,"price":)" + missing + R"(,"totalGain":)" + missing +
                    R"(,"totalGainPercent":)" + missing + "}");
}

std::string tradesBody(const std::string& nextCursor) {
    return withMeta(R"(,"items":[],"nextCursor":")" + nextCursor + "\"");
}

// Payouts reuse the trades body, an empty item list plus a cursor, so the two can be told apart
// only by which request fetched them.
std::string payoutsBody(const std::string& nextCursor) { return tradesBody(nextCursor); }

std::string dataStatusBody(int heldBack) {
    return withMeta(R"(,"sources":[],"heldBack":)" + std::to_string(heldBack) + R"(,"excluded":0,"outsideClaim":[])");
}

}  // namespace ServiceAnswers
