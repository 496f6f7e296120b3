#pragma once

#include "platform/json/RecordShape.hpp"
#include "platform/json/StructuralEquality.hpp"

// Every operation value that lists its members (`memberShape()`) compares and hashes by that
// list, member by member in declaration order; no value has a comparison written for it. Found by
// argument-dependent lookup in the namespaces that hold such values.
namespace Operations {

template <Json::HasMemberShape T>
[[nodiscard]] bool operator==(const T& left, const T& right) {
    return Json::recordsEqual(left, right);
}

template <Json::HasMemberShape T>
void hashInto(Json::Hasher& hasher, const T& value) {
    Json::feedRecord(hasher, value);
}

namespace Common {
using Operations::operator==;
using Operations::hashInto;
}  // namespace Common

}  // namespace Operations
