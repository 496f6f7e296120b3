#pragma once

#include "client/contract/DeviceRecords.hpp"
#include "client/contract/Responses.hpp"
#include "client/operations/AcceptableContentType.hpp"
#include "client/operations/OperationInputs.hpp"
#include "client/operations/OperationNamespace.hpp"
#include "client/operations/OperationOutput.hpp"
#include "client/operations/SuccessResponses.hpp"

// Enrolment, sign-in and refresh: POST under "/app/v1/auth" with a JSON record, answered 200 with
// a record that must not be stored, or a problem. The records carry credentials.
namespace Operations {

namespace Common {

template <class Tag, class Record>
using AuthOutput = ServiceOutput<AuthOk<Tag, Record>, Components::Responses::BadRequest,
                                 Components::Responses::Unauthorized, Components::Responses::NotFound,
                                 Components::Responses::RateLimited, Components::Responses::Unavailable>;

template <class Tag, class Request>
using AuthInput = BodyInput<AcceptHeaders<ServiceContentType<Tag>>, JSONRequestBody<Tag, Request>>;

}  // namespace Common

#define TALLOWMAR_AUTH(name, Name, Request, Response, path)                                     \
    TALLOWMAR_OPERATION_NAMESPACE(name, (Common::AuthInput<Tag, Components::Schemas::Request>), \
                                  (Common::AuthOutput<Tag, Components::Schemas::Response>))
#include "client/operations/Operations.def"

}  // namespace Operations
