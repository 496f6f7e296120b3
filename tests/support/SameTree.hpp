/*
 * Compares two JSON values structurally, recursing through arrays and objects and returning false
 * at the first difference found.
 */
#pragma once

#include "platform/json/Value.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace TestSupport {

// The same tree, not merely an equal value: kinds, bytes of texts, bits of doubles, and the order
// of object entries.
inline bool sameTree(const Json::Value& a, const Json::Value& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Json::Value::Kind::null:
            return true;
        case Json::Value::Kind::boolean:
            return *a.ifBool() == *b.ifBool();
        case Json::Value::Kind::integer:
            return *a.ifInteger() == *b.ifInteger();
        case Json::Value::Kind::number:
            // Comparing bit patterns makes 0.0 and -0.0 differ and makes a NaN equal to a NaN with
            // the same bits, neither of which == on doubles gives.
            return std::bit_cast<std::uint64_t>(*a.ifDouble()) == std::bit_cast<std::uint64_t>(*b.ifDouble());
        case Json::Value::Kind::string:
            return a.ifString()->view() == b.ifString()->view();
        case Json::Value::Kind::array: {
            const Json::Array& x = *a.ifArray();
            const Json::Array& y = *b.ifArray();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i) {
                if (!sameTree(x[i], y[i])) return false;
            }
            return true;
        }
        case Json::Value::Kind::object: {
            const Json::Object& x = *a.ifObject();
            const Json::Object& y = *b.ifObject();
            if (x.size() != y.size()) return false;
            // Walks both objects in step; because the sizes already match, j never passes y.end().
            // The same entries in another order count as different.
            for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
                if (i->first.view() != j->first.view() || !sameTree(i->second, j->second)) return false;
            }
            return true;
        }
    }
    // Reached only for a kind that none of the cases above lists.
    return false;
}

}  // namespace TestSupport
