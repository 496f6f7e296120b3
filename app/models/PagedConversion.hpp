#pragma once

#include "app/models/PayoutsFixture.hpp"
#include "app/models/TradesFixture.hpp"
#include "client/contract/ActivityRecords.hpp"

#include <type_traits>

namespace Models {

// The paged lists' conversions from service record to screen model, field by field. A page can be
// 8 MiB, and the JSON round trip (ScreenData::roundTripConversion) would build all of it a second
// time to read it back; these give the model the round trip gives, and fail where and how it
// fails: the collection time is written and read back through the contract's date-time form,
// each figure and payout is decoded from its free-form value at the path the round trip gives
// it, in the order the round trip reads them.
//
// From a record handed over (an rvalue), texts are moved rather than copied and each trade's
// figures are dropped once converted, so the record shrinks as the model grows.
[[nodiscard]] TradesFixture convertDirectly(std::type_identity<TradesFixture>, const Components::Schemas::Trades& page);
[[nodiscard]] TradesFixture convertDirectly(std::type_identity<TradesFixture>, Components::Schemas::Trades&& page);
[[nodiscard]] PayoutsFixture convertDirectly(std::type_identity<PayoutsFixture>,
                                             const Components::Schemas::Payouts& page);
[[nodiscard]] PayoutsFixture convertDirectly(std::type_identity<PayoutsFixture>, Components::Schemas::Payouts&& page);

}  // namespace Models
