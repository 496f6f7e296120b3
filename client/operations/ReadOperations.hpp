#pragma once

#include "client/contract/ActivityRecords.hpp"
#include "client/contract/DataStatusRecords.hpp"
#include "client/contract/PortfolioRecords.hpp"
#include "client/contract/Responses.hpp"
#include "client/operations/AcceptableContentType.hpp"
#include "client/operations/OperationInputs.hpp"
#include "client/operations/OperationOutput.hpp"
#include "client/operations/SuccessResponses.hpp"

#include <string_view>

// The six reads: GET under "/app/v1", answered 200 with a record, 304, or a problem.
namespace Operations {

namespace Common {

template <class Tag, class Record, class... Further>
using ReadOutput =
    ServiceOutput<ReadOk<Tag, Record>, Components::Responses::NotModified, Components::Responses::BadRequest,
                  Components::Responses::Unauthorized, Components::Responses::NotFound,
                  Components::Responses::RateLimited, Components::Responses::Unavailable, Further...>;

// The paged reads also document 410 for a cursor that has expired; `gone` follows
// `serviceUnavailable`.
template <class Tag, class Record>
using PageOutput = ReadOutput<Tag, Record, Components::Responses::CursorGone>;

}  // namespace Common

namespace getPortfolio {
inline constexpr std::string_view operationId = "getPortfolio";
struct Tag;
using AcceptableContentType = Common::ServiceContentType<Tag>;
using Input = Common::PathInput<Common::PortfolioPath<Tag>, Common::ReadHeaders<AcceptableContentType>>;
using Output = Common::ReadOutput<Tag, Components::Schemas::Overview>;
}  // namespace getPortfolio

namespace listPortfolios {
inline constexpr std::string_view operationId = "listPortfolios";
struct Tag;
using AcceptableContentType = Common::ServiceContentType<Tag>;
using Input = Common::HeadersInput<Common::ReadHeaders<AcceptableContentType>>;
using Output = Common::ReadOutput<Tag, Components::Schemas::Portfolios>;
}  // namespace listPortfolios

namespace getHolding {
inline constexpr std::string_view operationId = "getHolding";
struct Tag;
using AcceptableContentType = Common::ServiceContentType<Tag>;
using Input = Common::PathInput<Common::HoldingPath<Tag>, Common::ReadHeaders<AcceptableContentType>>;
using Output = Common::ReadOutput<Tag, Components::Schemas::HoldingDetail>;
}  // namespace getHolding

namespace listTrades {
inline constexpr std::string_view operationId = "listTrades";
struct Tag;
using AcceptableContentType = Common::ServiceContentType<Tag>;
using Input =
    Common::PageInput<Common::PortfolioPath<Tag>, Common::PageQuery<Tag>, Common::ReadHeaders<AcceptableContentType>>;
using Output = Common::PageOutput<Tag, Components::Schemas::Trades>;
}  // namespace listTrades

namespace listPayouts {
inline constexpr std::string_view operationId = "listPayouts";
struct Tag;
using AcceptableContentType = Common::ServiceContentType<Tag>;
using Input =
    Common::PageInput<Common::PortfolioPath<Tag>, Common::PageQuery<Tag>, Common::ReadHeaders<AcceptableContentType>>;
using Output = Common::PageOutput<Tag, Components::Schemas::Payouts>;
}  // namespace listPayouts

namespace getDataStatus {
inline constexpr std::string_view operationId = "getDataStatus";
struct Tag;
using AcceptableContentType = Common::ServiceContentType<Tag>;
using Input = Common::HeadersInput<Common::ReadHeaders<AcceptableContentType>>;
using Output = Common::ReadOutput<Tag, Components::Schemas::DataStatus>;
}  // namespace getDataStatus

}  // namespace Operations
