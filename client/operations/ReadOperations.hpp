#pragma once

#include "client/contract/ActivityRecords.hpp"
#include "client/contract/DataStatusRecords.hpp"
#include "client/contract/PortfolioRecords.hpp"
#include "client/contract/Responses.hpp"
#include "client/operations/AcceptableContentType.hpp"
#include "client/operations/OperationInputs.hpp"
#include "client/operations/OperationNamespace.hpp"
#include "client/operations/OperationOutput.hpp"
#include "client/operations/SuccessResponses.hpp"

// The six reads: GET under "/app/v1", answered 200 with a record, 304, or a problem.
namespace Operations {

namespace Common {

template <class Tag>
using ServiceReadHeaders = ReadHeaders<ServiceContentType<Tag>>;

// The inputs of the reads, by what they name: nothing, a portfolio, a holding, or a page of a
// portfolio's activity.
template <class Tag>
using ServiceRead = HeadersInput<ServiceReadHeaders<Tag>>;
template <class Tag>
using PortfolioRead = PathInput<PortfolioPath<Tag>, ServiceReadHeaders<Tag>>;
template <class Tag>
using HoldingRead = PathInput<HoldingPath<Tag>, ServiceReadHeaders<Tag>>;
template <class Tag>
using PortfolioPageRead = PageInput<PortfolioPath<Tag>, PageQuery<Tag>, ServiceReadHeaders<Tag>>;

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

#define TALLOWMAR_READ(name, Name, InputOf, OutputOf, Record, pathTemplate) \
    TALLOWMAR_OPERATION_NAMESPACE(name, (Common::InputOf<Tag>), (Common::OutputOf<Tag, Components::Schemas::Record>))
#include "client/operations/Operations.def"

}  // namespace Operations
