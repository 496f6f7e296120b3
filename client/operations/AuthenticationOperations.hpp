#pragma once

#include "client/contract/DeviceRecords.hpp"
#include "client/contract/Responses.hpp"
#include "client/operations/AcceptableContentType.hpp"
#include "client/operations/OperationInputs.hpp"
#include "client/operations/OperationOutput.hpp"
#include "client/operations/SuccessResponses.hpp"

#include <string_view>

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

namespace enrolDevice {
inline constexpr std::string_view operationId = "enrolDevice";
struct Tag;
using AcceptableContentType = Common::ServiceContentType<Tag>;
using Input = Common::AuthInput<Tag, Components::Schemas::EnrolRequest>;
using Output = Common::AuthOutput<Tag, Components::Schemas::EnrolResponse>;
}  // namespace enrolDevice

namespace createSession {
inline constexpr std::string_view operationId = "createSession";
struct Tag;
using AcceptableContentType = Common::ServiceContentType<Tag>;
using Input = Common::AuthInput<Tag, Components::Schemas::SessionRequest>;
using Output = Common::AuthOutput<Tag, Components::Schemas::SessionResponse>;
}  // namespace createSession

namespace refreshSession {
inline constexpr std::string_view operationId = "refreshSession";
struct Tag;
using AcceptableContentType = Common::ServiceContentType<Tag>;
using Input = Common::AuthInput<Tag, Components::Schemas::RefreshRequest>;
using Output = Common::AuthOutput<Tag, Components::Schemas::SessionResponse>;
}  // namespace refreshSession

}  // namespace Operations
