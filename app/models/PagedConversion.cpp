/*
 * Converts generated trade and payout pages into fixtures. A const page is copied from; an rvalue
 * page has its texts moved out and its raw JSON values cleared. convertPage builds the meta, a
 * decoder chain over an empty placeholder that only labels positions, one converted item per
 * source item, and then the cursor. convertTrades and convertPayouts supply the step for each
 * item. The constness of the deduced Page or Record chooses between copy and move at compile time.
 */
#include "app/models/PagedConversion.hpp"

#include "client/session/ContractDateTranscoder.hpp"
#include "platform/json/Decoder.hpp"
#include "platform/json/Enumeration.hpp"

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

namespace Models {

namespace {

namespace Schemas = Components::Schemas;

FixtureMeta fixtureMeta(const Schemas::Meta& meta, const ContractDateTranscoder& dates) {
    // collectedAt is not copied: the transcoder encodes the generated value and then decodes it
    // again.
    return {std::string(Json::rawValue(meta.dataTier)), dates.decode(dates.encode(meta.collectedAt)), meta.dataVersion};
}

// The positions above an item are only ever named in a failure's path, never read.
const Json::Value& unread() {
    static const Json::Value nothing;
    return nothing;
}

// A record handed over (Record is not const) gives up its texts and, once converted, its figures.
template <class Record>
constexpr bool handedOver = !std::is_const_v<Record>;

// Moves from `member` only when Record is non-const, so a const page is left intact.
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
        // Once decoded, a handed-over trade's three raw values are reset to empty values.
        trade.quantity.value1 = trade.price.value1 = trade.value.value1 = Json::Value();
    }
}

// The frame both lists share: the meta, every item in order by `convertItem` (given the item, the
// decoder of the items and the item's position), then the cursor.
template <class Fixture, class Page, class ConvertItem>
Fixture convertPage(Page& page, ConvertItem convertItem) {
    const ContractDateTranscoder dates;
    Fixture fixture;
    fixture.meta = fixtureMeta(page.meta, dates);
    const Json::Decoder top(unread(), &dates);
    const Json::Decoder items = top.member("items", unread());
    // Resizing first gives every item a default-constructed slot, which convertItem fills at the
    // same index.
    fixture.items.resize(page.items.size());
    for (std::size_t at = 0; at < page.items.size(); ++at) {
        convertItem(page.items[at], items, at, fixture.items[at]);
    }
    // The cursor follows the same copy-or-move rule as the items, decided by Page's constness.
    take<Page>(fixture.nextCursor, page.nextCursor);
    return fixture;
}

template <class Page>
TradesFixture convertTrades(Page& page) {
    return convertPage<TradesFixture>(page,
                                      [](auto& trade, const Json::Decoder& items, std::size_t at, Trade& converted) {
                                          // Each trade decodes under its element of the items
                                          // decoder; the third trade, for example, uses element 2.
                                          convertTrade(trade, items.element(at, unread()), converted);
                                      });
}

template <class Page>
PayoutsFixture convertPayouts(Page& page) {
    return convertPage<PayoutsFixture>(page,
                                       [](auto& payout, const Json::Decoder& items, std::size_t at, Payout& converted) {
                                           jsonDecode(items.element(at, payout.value1), converted);
                                           if constexpr (handedOver<Page>) {
                                               payout.value1 = Json::Value();
                                           }
                                       });
}

}  // namespace

TradesFixture convertDirectly(std::type_identity<TradesFixture>, const Schemas::Trades& page) {
    // Page deduces as const here, so every member is copied.
    return convertTrades(page);
}

// The named rvalue reference is a non-const lvalue, so Page deduces as Schemas::Trades and the
// page is drained.
TradesFixture convertDirectly(std::type_identity<TradesFixture>, Schemas::Trades&& page) { return convertTrades(page); }

PayoutsFixture convertDirectly(std::type_identity<PayoutsFixture>, const Schemas::Payouts& page) {
    return convertPayouts(page);
}

PayoutsFixture convertDirectly(std::type_identity<PayoutsFixture>, Schemas::Payouts&& page) {
    return convertPayouts(page);
}

}  // namespace Models
