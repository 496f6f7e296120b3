#pragma once

#include "platform/keychain/Item.hpp"

namespace Keychain {

// The four item primitives. Each call is one complete keyring operation; implementations are safe
// to call from several threads.
class Backend {
public:
    virtual ~Backend() = default;

    // The first item matching the query.
    [[nodiscard]] virtual CopyResult copyMatching(const CopyQuery& query) = 0;
    // A new item; duplicateItem when one exists under the same key.
    [[nodiscard]] virtual Status add(const AddAttributes& attributes) = 0;
    // New data for every item matching the query; their protection stays.
    [[nodiscard]] virtual Status update(const ItemKey& query, const UpdateAttributes& changes) = 0;
    // Removes every item matching the query.
    [[nodiscard]] virtual Status remove(const ItemKey& query) = 0;
};

}  // namespace Keychain
