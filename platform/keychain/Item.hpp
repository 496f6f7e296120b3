#pragma once

#include "platform/keychain/AccessControl.hpp"
#include "platform/localauth/Context.hpp"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Generic-password items: a byte string under the pair (service, account).
namespace Keychain {

using Data = std::vector<std::uint8_t>;

// The outcome of an item operation. Success and "not found" carry the values callers test for;
// the other statuses are failures of their own kinds.
enum class Status : std::int32_t {
    success = 0,
    itemNotFound = -25300,
    duplicateItem = -1,  // an add found an item under the same key
    locked = -2,         // the keyring is locked
    unavailable = -3,    // no keyring service, or no default keyring
    userCancelled = -4,  // the user refused the check that guards the item
    unsupported = -5,    // a protection or attribute this keyring cannot honour
    failed = -6,         // any other failure of the keyring
};

// "Status.itemNotFound": for test output and diagnostics.
std::ostream& operator<<(std::ostream& out, Status status);

enum class ItemClass { genericPassword };

// The attributes that name an item; also the query of update and delete.
struct ItemKey {
    ItemClass itemClass = ItemClass::genericPassword;
    std::string service;
    std::string account;
    bool synchronizable = false;

    friend bool operator==(const ItemKey&, const ItemKey&) = default;
};

enum class MatchLimit { one };

// The query of a copy: which item, what to return, and the context any prompt runs in.
struct CopyQuery {
    ItemKey item;
    bool returnData = false;
    MatchLimit matchLimit = MatchLimit::one;
    std::shared_ptr<const LocalAuth::Context> authenticationContext;
};

// An item protected by an accessibility alone, or by an access-control object.
using Protection = std::variant<Accessibility, AccessControl>;

struct AddAttributes {
    ItemKey item;
    Protection protection;
    Data data;
};

struct UpdateAttributes {
    Data data;
};

// What a copy hands back: the item's data, or its attributes when those were asked for.
using CopiedValue = std::variant<Data, ItemKey>;

struct CopyResult {
    Status status = Status::failed;
    std::optional<CopiedValue> value;
};

}  // namespace Keychain
