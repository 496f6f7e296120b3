#pragma once

#include "client/operations/AcceptableContentType.hpp"

#include <string_view>

// The namespace of one operation under "/app/v1": its id, its tag (so no two operations share a
// type), its content type, and its input and output, each a parenthesised type that may name
// `Tag`. Expanded by the operation families from their entries in Operations.def.
#define TALLOWMAR_OPERATION_NAMESPACE(name, InputType, OutputType) \
    namespace name {                                               \
    inline constexpr std::string_view operationId = #name;         \
    struct Tag;                                                    \
    using AcceptableContentType = Common::ServiceContentType<Tag>; \
    using Input = TALLOWMAR_UNPARENTHESISED InputType;             \
    using Output = TALLOWMAR_UNPARENTHESISED OutputType;           \
    }

#define TALLOWMAR_UNPARENTHESISED(...) __VA_ARGS__
