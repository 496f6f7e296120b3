#include "app/models/PagedConversion.hpp"

#include "client/session/ContractDateTranscoder.hpp"
#include "platform/json/Decoder.hpp"
#include "platform/json/Enumeration.hpp"

#include <string>
#include <utility>

namespace Models {

namespace {

namespace Schemas = Components::Schemas;

FixtureMeta fixtureMeta(const Schemas::Meta& meta, const ContractDateTranscoder& dates) {
    return {std::string(Json::rawValue(meta.dataTier)), dates.decode(dates.encode(meta.collectedAt)),
            meta.dataVersion};
}

// The positions above an item are only ever named in a failure's path, never read.
const Json::Value& unread() {
    static const Json::Value nothing;
    return nothing;
}

// A record handed over (Record is not const) gives up its texts and, once converted, its figures.
template <class Record>
constexpr bool handedOver = !std::is_const_v<Record>;

template <class Record, class Member, class Target>
void take(Target& target, Member& member) {
    if constexpr (handedOver<Record>) {
        target = std::move(member);
    } else {
        target = member;
    }
}

template <class Record>
void convertTrade(Record& trade, const Json::Decoder& at, Trade& converted) {
    take<Record>(converted.id, trade.id);
    take<Record>(converted.transactionDate, trade.transactionDate);
    take<Record>(converted.transactionType, trade.transactionType);
    take<Record>(converted.symbol, trade.symbol);
    take<Record>(converted.market, trade.market);
    jsonDecode(at.member("quantity", trade.quantity.value1), converted.quantity);
    jsonDecode(at.member("price", trade.price.value1), converted.price);
    jsonDecode(at.member("value", trade.value.value1), converted.value);
    take<Record>(converted.tradeState, trade.tradeState);
    if constexpr (handedOver<Record>) {
        trade.quantity.value1 = trade.price.value1 = trade.value.value1 = Json::Value();
    }
}

template <class Page>
TradesFixture convertTrades(Page& page) {
    const ContractDateTranscoder dates;
    TradesFixture fixture;
    fixture.meta = fixtureMeta(page.meta, dates);
    const Json::Decoder top(unread(), &dates);
    const Json::Decoder items = top.member("items", unread());
    fixture.items.reserve(page.items.size());
    for (auto& trade : page.items) {
        const std::size_t at = fixture.items.size();
        convertTrade(trade, items.element(at, unread()), fixture.items.emplace_back());
    }
    take<Page>(fixture.nextCursor, page.nextCursor);
    return fixture;
}

template <class Page>
PayoutsFixture convertPayouts(Page& page) {
    const ContractDateTranscoder dates;
    PayoutsFixture fixture;
    fixture.meta = fixtureMeta(page.meta, dates);
    const Json::Decoder top(unread(), &dates);
    const Json::Decoder items = top.member("items", unread());
    fixture.items.resize(page.items.size());
    for (std::size_t i = 0; i < page.items.size(); ++i) {
        jsonDecode(items.element(i, page.items[i].value1), fixture.items[i]);
        if constexpr (handedOver<Page>) {
            page.items[i].value1 = Json::Value();
        }
    }
    take<Page>(fixture.nextCursor, page.nextCursor);
    return fixture;
}

}  // namespace

TradesFixture convertDirectly(std::type_identity<TradesFixture>, const Schemas::Trades& page) {
    return convertTrades(page);
}

TradesFixture convertDirectly(std::type_identity<TradesFixture>, Schemas::Trades&& page) { return convertTrades(page); }

PayoutsFixture convertDirectly(std::type_identity<PayoutsFixture>, const Schemas::Payouts& page) {
    return convertPayouts(page);
}

PayoutsFixture convertDirectly(std::type_identity<PayoutsFixture>, Schemas::Payouts&& page) {
    return convertPayouts(page);
}

}  // namespace Models
