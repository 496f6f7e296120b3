/*
 * Builds the JSON bodies the screen tests feed to the scripted reads, by plain string
 * concatenation with no escaping, so quotes or backslashes in arguments end up in the body
 * unchanged. Small builders nest. figure and money feed holdings, trades and payouts. meta goes
 * into every top-level body. page, portfolios and overview wrap item lists. Defaults give a fresh
 * sandbox v1 response.
 */
#pragma once

#include <string>

// Service bodies for the screens' tests, as the service writes them.
namespace Payloads {

// collectedAt is spliced raw, so callers pass a timestamp that is already encoded.
inline std::string meta(const std::string& version = "v1", const std::string& collectedAt = "2025-03-01T08:30:00Z",
                        const std::string& tier = "sandbox") {
    return R"({"dataVersion":")" + version + R"(","collectedAt":")" + collectedAt + R"(","dataTier":")" + tier +
           R"("})";
}

// A figure object; `extra` is spliced in as further members (e.g. R"("currency":"EUR")").
inline std::string figure(const std::string& value, const std::string& state = "fresh",
                          const std::string& reason = "reported", const std::string& extra = "") {
    // For example, figure("12.05") gives value 12.05 as a JSON string with state fresh and reason
    // reported. extra follows after a comma only when non-empty.
    return R"({"value":")" + value + R"(","state":")" + state + R"(","stateReason":")" + reason + R"(")" +
           (extra.empty() ? "" : "," + extra) + "}";
}
// A fresh, reported figure carrying the currency EUR.
inline std::string money(const std::string& value) { return figure(value, "fresh", "reported", R"("currency":"EUR")"); }
// The absent-figure form: a null value with state missing.
inline const std::string missingFigure = R"({"value":null,"state":"missing","stateReason":"not_reported"})";

inline std::string portfolioSummary(const std::string& id, const std::string& name, bool accessLost = false) {
    // accessLost is written as a JSON boolean. The value is always money 1000 in EUR.
    return R"({"id":")" + id + R"(","name":")" + name + R"(","currency":"EUR","accessLost":)" +
           (accessLost ? "true" : "false") + R"(,"value":)" + money("1000") + "}";
}
inline std::string portfolios(const std::string& items, const std::string& metaJson = meta()) {
    return R"({"meta":)" + metaJson + R"(,"items":[)" + items + "]}";
}

inline std::string label(const std::string& code, const std::string& market, const std::string& name) {
    return R"({"code":")" + code + R"(","market":")" + market + R"(","name":")" + name + R"("})";
}
inline std::string holding(const std::string& id, const std::string& labelJson = label("ABC", "XAMS", "Abc Corp"),
                           const std::string& price = figure("12.05")) {
    // Quantity, value and gains are fixed. Only the id, label and price vary, so tests can vary
    // the price, for example with missingFigure.
    return R"({"id":")" + id + R"(","label":)" + labelJson + R"(,"quantity":)" + figure("10") + R"(,"value":)" +
           money("120.5") + R"(,"price":)" + price + R"(,"totalGain":)" + money("20.5") + R"(,"totalGainPercent":)" +
           figure("20.5") + "}";
}

inline std::string performance() {
    // Each gain is money and each percentage a plain figure. The totals 6 and 0.6 are the sums of
    // the three parts.
    return R"({"verified":true,"capitalGain":)" + money("1") + R"(,"capitalGainPercent":)" + figure("0.1") +
           R"(,"payoutGain":)" + money("2") + R"(,"payoutGainPercent":)" + figure("0.2") + R"(,"currencyGain":)" +
           money("3") + R"(,"currencyGainPercent":)" + figure("0.3") + R"(,"totalGain":)" + money("6") +
           R"(,"totalGainPercent":)" + figure("0.6") + "}";
}

inline std::string cash(const std::string& id, const std::string& value) {
    // One verified cash row whose value is money in EUR.
    return R"({"id":")" + id + R"(","value":)" + money(value) + R"(,"verification":"verified"})";
}

inline std::string overview(
    const std::string& holdings, const std::string& cashRows = cash("c1", "50"), bool accessLost = false,
    const std::string& settings =
        R"({"valuationDate":"2025-02-28","performanceStart":"2024-01-01","performanceEnd":"2025-02-28","includeSales":false,"consolidated":true,"grouping":"market"})") {
    // Wraps holdings and cash rows into an overview of portfolio p1 under the default meta.
    // settings is spliced in as a raw JSON object.
    return R"({"meta":)" + meta() + R"(,"portfolio":{"id":"p1","name":"Pension","currency":"EUR","accessLost":)" +
           (accessLost ? "true" : "false") + R"(},"settings":)" + settings + R"(,"totalValue":)" + money("1234.5") +
           R"(,"cash":[)" + cashRows + R"(],"performance":)" + performance() + R"(,"holdings":[)" + holdings + "]}";
}

inline std::string holdingDetail(const std::string& holdingJson, const std::string& metaJson = meta()) {
    // Wraps one holding under the given meta.
    return R"({"meta":)" + metaJson + R"(,"holding":)" + holdingJson + "}";
}

inline std::string trade(const std::string& id, const std::string& extra = "") {
    // extra members go between the id and the figures, joined by a trailing comma. For example,
    // trade("t1") has only the id, quantity 1, price 2 and value 2.
    return R"({"id":")" + id + R"(",)" + (extra.empty() ? "" : extra + ",") + R"("quantity":)" + figure("1") +
           R"(,"price":)" + figure("2") + R"(,"value":)" + figure("2") + "}";
}
inline std::string keyedPayout(const std::string& id) {
    // A keyed payout identified by its id, paid on a fixed date with an amount of 4 EUR.
    return R"({"id":")" + id + R"(","keyed":true,"paidOn":"2025-01-15","symbol":"ABC","market":"XAMS","amount":)" +
           money("4") + "}";
}
inline std::string unkeyedPayout(int position) {
    // Carries no id member: an unkeyed payout is known by its set position, with an amount of 5
    // EUR.
    return R"({"setPosition":)" + std::to_string(position) + R"(,"keyed":false,"amount":)" + money("5") + "}";
}
// A trades or payouts page; no cursor on the last page.
inline std::string page(const std::string& items, const std::string& cursor = "",
                        const std::string& metaJson = meta()) {
    // Empty items give an empty array. For example, page("", "c2") is an empty page that still
    // names a next cursor.
    return R"({"meta":)" + metaJson + R"(,"items":[)" + items + "]" +
           (cursor.empty() ? "" : R"(,"nextCursor":")" + cursor + R"(")") + "}";
}

inline std::string source(const std::string& name, const std::string& extra = "") {
    // Every source shares one fixed scope, settings label and stale state. extra appends further
    // members after a comma.
    return R"({"source":")" + name +
           R"(","scope":"all","settingsLabel":"Broker","state":"stale","stateReason":"late_feed")" +
           (extra.empty() ? "" : "," + extra) + "}";
}
inline std::string dataStatus(const std::string& sources, long heldBack = 0, long excluded = 0,
                              const std::string& metaJson = meta()) {
    // heldBack and excluded become JSON numbers. outsideClaim is always the same single entry.
    return R"({"meta":)" + metaJson + R"(,"sources":[)" + sources + R"(],"heldBack":)" + std::to_string(heldBack) +
           R"(,"excluded":)" + std::to_string(excluded) +
           R"(,"outsideClaim":[{"scope":"all","source":"x","settingsLabel":"y","field":"z"}]})";
}

}  // namespace Payloads
