/*
 * Builds JSON bodies of bounded size for benchmarks. tradesPage wraps a fixed head and tail around
 * trades that appendTrade renders from an eight-entry plan cycled by index, and appendFigure
 * renders each trade's three figures as objects. objectWithManyKeys fills one flat object the same
 * way. Both measure each piece, separator included, before appending it, and stop at the first
 * piece that would overrun the limit.
 */
#include "bench/TradesPage.hpp"

#include <array>
#include <string_view>

namespace Bench {

namespace {

constexpr std::string_view tradesSource = "collectors/broker/trades.json";

struct PlannedTrade {
    std::string_view date;
    std::string_view type;
    std::string_view symbol;
    std::string_view market;
    std::string_view quantity;
    std::string_view price;
    std::string_view value;
    std::string_view state;
};

// Empty texts stand for keys the service leaves out.
constexpr std::array<PlannedTrade, 8> plan{{
    {"2025-02-20", "buy", "ASML", "XAMS", "10", "671.20", "6712.00", "settled"},
    {"2025-02-18", "buy", "VWCE", "XETR", "25.5", "112.40", "2866.20", "pending"},
    {"2025-02-11", "sell", "NESN", "XSWX", "15", "85.06", "1275.90", "settled"},
    {"2025-02-03", "buy", "BRK.B", "XNYS", "5", "452.18", "2260.90", "settled"},
    {"2025-01-13", "", "", "", "30", "82.44", "2473.20", "settled"},
    {"", "buy", "VWCE", "XETR", "60", "106.33", "6379.80", ""},
    {"2024-10-17", "buy", "ASML", "XAMS", "30", "701.40", "21042.00", "corrected"},
    {"2024-09-12", "split", "VWCE", "XETR", "", "", "", "settled"},
}};

// An empty value yields a missing figure whose value and observedAt are null. Otherwise variant %
// 3 == 0 marks the figure stale, and variant % 2 == 0 picks the timestamp with fractional seconds.
// For example, variant 6 is stale with fractional seconds, and variant 5 is fresh with whole
// seconds.
void appendFigure(std::string& out, std::string_view value, std::size_t variant) {
    if (value.empty()) {
        out += R"({"value":null,"state":"missing","stateReason":"not_supplied","observedAt":null,"source":")";
    } else {
        out += R"({"value":")";
        out += value;
        // The value is always written as a quoted JSON string, never as a number.
        out += variant % 3 == 0 ? R"(","state":"stale","stateReason":"price_corrected","observedAt":")"
                                : R"(","state":"fresh","stateReason":"collected","observedAt":")";
        out += variant % 2 == 0 ? "2025-02-17T09:30:00.250Z" : "2025-02-17T09:30:00Z";
        out += R"(","source":")";
    }
    out += tradesSource;
    out += "\"}";
}

// The plan entry is number % 8 and the id adds 100000 to the number, so number 9 reuses entry 1
// with id t-100009.
void appendTrade(std::string& out, std::size_t number) {
    const PlannedTrade& trade = plan[number % plan.size()];
    out += R"({"id":"t-)";
    out += std::to_string(100000 + number);
    out += '"';
    // A text key whose planned text is empty is left out entirely; entry 4, for example, has no
    // type, symbol or market.
    for (const auto& [key, text] : {std::pair{"transactionDate", trade.date}, std::pair{"transactionType", trade.type},
                                    std::pair{"symbol", trade.symbol}, std::pair{"market", trade.market}}) {
        if (!text.empty()) {
            out += ",\"";
            out += key;
            out += "\":\"";
            out += text;
            out += '"';
        }
    }
    out += R"(,"quantity":)";
    // Offsetting the variant for each figure gives a trade's three figures differing states and
    // timestamp forms.
    appendFigure(out, trade.quantity, number);
    out += R"(,"price":)";
    appendFigure(out, trade.price, number + 1);
    out += R"(,"value":)";
    appendFigure(out, trade.value, number + 2);
    if (!trade.state.empty()) {
        out += R"(,"tradeState":")";
        out += trade.state;
        out += '"';
    }
    out += '}';
}

}  // namespace

std::string tradesPage(std::size_t byteLimit) {
    const std::string head =
        R"({"meta":{"dataVersion":"2025-02-20.3","collectedAt":"2025-02-20T18:00:00.000Z","dataTier":"sandbox"},"items":[)";
    const std::string tail = R"(],"nextCursor":"c-2"})";
    std::string page = head;
    std::string trade;
    for (std::size_t number = 0;; ++number) {
        trade.clear();
        if (number > 0) {
            trade += ',';
        }
        appendTrade(trade, number);
        // The tail is counted here, so page plus tail stays within byteLimit. The trade that would
        // overrun is discarded, and a limit too small for even one trade leaves items empty.
        if (page.size() + trade.size() + tail.size() > byteLimit) {
            break;
        }
        page += trade;
    }
    return page + tail;
}

std::string objectWithManyKeys(std::size_t byteLimit) {
    std::string object = "{";
    for (std::size_t number = 0;; ++number) {
        const std::string entry = std::string(number > 0 ? "," : "") + "\"key-" +
                                  std::to_string(number * 7919 % 10'000'019) + "\":" + std::to_string(number);
        // The extra byte reserves the closing brace. For example, number 2 yields key-15838 with
        // value 2.
        if (object.size() + entry.size() + 1 > byteLimit) {
            break;
        }
        object += entry;
    }
    return object + "}";
}

}  // namespace Bench
