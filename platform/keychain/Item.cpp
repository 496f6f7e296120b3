/*
 * Renders a Status as its enumerator name for test output and diagnostics.
 */
#include "platform/keychain/Item.hpp"

#include <ostream>

namespace Keychain {

std::ostream& operator<<(std::ostream& out, Status status) {
    switch (status) {
        case Status::success:
            return out << "Status.success";
        case Status::itemNotFound:
            return out << "Status.itemNotFound";
        case Status::duplicateItem:
            return out << "Status.duplicateItem";
        case Status::locked:
            return out << "Status.locked";
        case Status::unavailable:
            return out << "Status.unavailable";
        case Status::userCancelled:
            return out << "Status.userCancelled";
        case Status::unsupported:
            return out << "Status.unsupported";
        case Status::failed:
            return out << "Status.failed";
    }
    // Reached only by values outside the named cases, e.g. static_cast<Status>(7) prints
    // "Status(7)".
    return out << "Status(" << static_cast<std::int32_t>(status) << ")";
}

}  // namespace Keychain
