// The response contract check of each read over arbitrary bodies. A body the check passes and that
// decodes as its operation's record must convert to the display model the screen shows, wherever
// the check had a say: every figure place holds a figure object and every payout carries "keyed".
// (A figure given as text, a number or null, or a payout without "keyed", is left to decoding by
// design, and fails the conversion as any malformed body does.)

#include "app/models/Overview.hpp"
#include "app/models/PayoutsFixture.hpp"
#include "app/models/PortfolioList.hpp"
#include "app/models/ScreenData.hpp"
#include "app/models/StatusFixture.hpp"
#include "app/models/TradesFixture.hpp"
#include "client/contract/Components.hpp"
#include "client/session/ClientFailure.hpp"
#include "client/session/ContractCheck.hpp"
#include "fuzz/support/CaseSelection.hpp"
#include "fuzz/support/Law.hpp"
#include "platform/json/Coding.hpp"
#include "platform/json/Errors.hpp"
#include "platform/json/Parse.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

namespace {

namespace Schemas = Components::Schemas;

// Whether every value under a figure key, outside figures, is an object the check looked at.
bool figuresAreObjects(const Json::Value& value) {
    if (const Json::Array* array = value.ifArray()) {
        for (const Json::Value& element : *array) {
            if (!figuresAreObjects(element)) return false;
        }
    } else if (const Json::Object* object = value.ifObject()) {
        for (const auto& [key, member] : *object) {
            if (isFigureKey(key) ? !member.isObject() : !figuresAreObjects(member)) return false;
        }
    }
    return true;
}

bool payoutsAreKeyedRecords(const Json::Object& body) {
    const Json::Value* items = body.find("items");
    const Json::Array* payouts = items != nullptr ? items->ifArray() : nullptr;
    if (payouts == nullptr) return true;  // decoding refuses such a page
    for (const Json::Value& payout : *payouts) {
        if (!payout.isObject() || !payout.ifObject()->contains("keyed")) return false;
    }
    return true;
}

template <class Record, class DisplayModel>
void readBody(std::string_view operationId, std::string_view bytes) {
    const ContractDateTranscoder dates;
    Json::Value body;
    Record record;
    try {
        body = Json::parse(bytes);
        if (!body.isObject()) return;  // the request boundary refuses it before the check
        checkContract(*body.ifObject(), operationId);
        record = Json::decode<Record>(body, &dates);
    } catch (const Json::DecodingError&) {
        return;
    } catch (const ClientFailure&) {
        return;  // the check's own refusal, or a date-time the transcoder refuses
    }
    if (!figuresAreObjects(body)) return;
    if (operationId == "listPayouts" && !payoutsAreKeyedRecords(*body.ifObject())) return;
    try {
        (void)Models::ScreenData::convertPayload<DisplayModel>(record);
    } catch (const std::exception&) {
        Fuzz::lawBroken("a body that passed the contract check converts to its display model");
    }
}

constexpr std::array<std::string_view, 6> operationIds{
    "listPortfolios", "getPortfolio", "getHolding", "listTrades", "listPayouts", "getDataStatus",
};
constexpr std::array<void (*)(std::string_view, std::string_view), operationIds.size()> readers{
    readBody<Schemas::Portfolios, Models::PortfolioList>,     readBody<Schemas::Overview, Models::Overview>,
    readBody<Schemas::HoldingDetail, Models::HoldingFixture>, readBody<Schemas::Trades, Models::TradesFixture>,
    readBody<Schemas::Payouts, Models::PayoutsFixture>,       readBody<Schemas::DataStatus, Models::StatusFixture>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto selected = Fuzz::selectCase(std::string_view(reinterpret_cast<const char*>(data), size), operationIds);
    readers[selected.index](operationIds[selected.index], selected.content);
    return 0;
}
