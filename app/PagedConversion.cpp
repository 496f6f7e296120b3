/*
 * Converts generated schema pages of trades and payouts into the app's fixtures. Each converter
 * builds the meta first. It then decodes each item's raw JSON values through a decoder chain
 * rooted at an empty placeholder, whose members and elements only label positions such as
 * items[i].quantity. Last, it copies the cursor.
 */
#include "app/PagedConversion.hpp"

#include "client/session/ContractDateTranscoder.hpp"
#include "platform/json/Decoder.hpp"
#include "platform/json/Enumeration.hpp"

#include <string>

namespace {

namespace Schemas = Components::Schemas;

FixtureMeta fixtureMeta(const Schemas::Meta& meta, const ContractDateTranscoder& dates) {
    // collectedAt is not copied: the transcoder encodes the generated value and then decodes its
    // own encoding.
    return {std::string(Json::rawValue(meta.dataTier)), dates.decode(dates.encode(meta.collectedAt)),
            meta.dataVersion};
}

// The positions above an item are only ever named in a failure's path, never read.
const Json::Value& unread() {
    static const Json::Value nothing;
    return nothing;
}

void convertTrade(const Schemas::Trade& trade, const Json::Decoder& at, Trade& converted) {
    converted.id = trade.id;
    converted.transactionDate = trade.transactionDate;
    converted.transactionType = trade.transactionType;
    converted.symbol = trade.symbol;
    converted.market = trade.market;
    jsonDecode(at.member("quantity", trade.quantity.value1), converted.quantity);
    jsonDecode(at.member("price", trade.price.value1), converted.price);
    jsonDecode(at.member("value", trade.value.value1), converted.value);
    converted.tradeState = trade.tradeState;
}

}  // namespace

TradesFixture convertDirectly(std::type_identity<TradesFixture>, const Schemas::Trades& page) {
    const ContractDateTranscoder dates;
    TradesFixture fixture;
    fixture.meta = fixtureMeta(page.meta, dates);
    const Json::Decoder top(unread(), &dates);
    const Json::Decoder items = top.member("items", unread());
    // Reserving and then calling emplace_back once per item keeps each converted trade at the same
    // index as its source item.
    fixture.items.reserve(page.items.size());
    for (std::size_t i = 0; i < page.items.size(); ++i) {
        convertTrade(page.items[i], items.element(i, unread()), fixture.items.emplace_back());
    }
    fixture.nextCursor = page.nextCursor;
    return fixture;
}

PayoutsFixture convertDirectly(std::type_identity<PayoutsFixture>, const Schemas::Payouts& page) {
    const ContractDateTranscoder dates;
    PayoutsFixture fixture;
    fixture.meta = fixtureMeta(page.meta, dates);
    const Json::Decoder top(unread(), &dates);
    const Json::Decoder items = top.member("items", unread());
    // Payouts are sized up front and decoded in place, each from its item's raw value1 at the
    // matching element position.
    fixture.items.resize(page.items.size());
    for (std::size_t i = 0; i < page.items.size(); ++i) {
        jsonDecode(items.element(i, page.items[i].value1), fixture.items[i]);
    }
    fixture.nextCursor = page.nextCursor;
    return fixture;
}
