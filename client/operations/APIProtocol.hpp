#pragma once

#include "client/operations/AuthenticationOperations.hpp"
#include "client/operations/HealthOperation.hpp"
#include "client/operations/OperationInputs.hpp"
#include "client/operations/ReadOperations.hpp"

#include <stop_token>
#include <tuple>
#include <utility>

class APIProtocol;

// Each operation's convenience call: the parts of its input one by one, in the input's member
// order, made into the input and handed to the requirement unchanged.
#define TALLOWMAR_OPERATION(name, Name)                                                                   \
    namespace Operations::name {                                                                          \
    template <class Protocol, class Parts = Common::InputParts<Input>>                                    \
    class ConvenienceCall;                                                                                \
    template <class Protocol, class... Parts>                                                             \
    class ConvenienceCall<Protocol, std::tuple<Parts...>> {                                               \
    public:                                                                                               \
        [[nodiscard]] Output name(Parts... parts, std::stop_token stop = {}) const {                      \
            return static_cast<const Protocol&>(*this).name(Input{std::move(parts)...}, std::move(stop)); \
        }                                                                                                 \
    };                                                                                                    \
    }
#include "client/operations/Operations.def"

namespace Operations::Common {
struct NoConvenienceCall {};
}  // namespace Operations::Common

// The typed interface of the whole service API: one blocking, failing call per operation, from
// its input to its output. Besides the ten requirements it offers, for every operation, a
// convenience call taking the parts of the input one by one; it fills in nothing itself and
// passes the requirement's failure on unchanged. A type that implements the requirements hides
// the convenience calls by name and brings them back with using-declarations (see Client).
class APIProtocol : public Operations::Common::NoConvenienceCall
#define TALLOWMAR_OPERATION(name, Name) , public Operations::name::ConvenienceCall<APIProtocol>
#include "client/operations/Operations.def"
{
public:
    virtual ~APIProtocol() = default;

#define TALLOWMAR_OPERATION(name, Name)                                                       \
    [[nodiscard]] virtual Operations::name::Output name(const Operations::name::Input& input, \
                                                        std::stop_token stop = {}) const = 0; \
    using Operations::name::ConvenienceCall<APIProtocol>::name;
#include "client/operations/Operations.def"

protected:
    APIProtocol() = default;
    APIProtocol(const APIProtocol&) = default;
    APIProtocol& operator=(const APIProtocol&) = default;
};
