#include "platform/json/CanonicalEntries.hpp"

#include "platform/json/UnicodeText.hpp"

#include <algorithm>

namespace Json {

CanonicalEntries::CanonicalEntries(const Object& object) {
    // Keys that are all ASCII are their own canonical forms and distinct: the object's own key
    // order is the order wanted.
    if (std::all_of(object.begin(), object.end(), [](const Object::Entry& entry) { return isAscii(entry.first); })) {
        entries_.reserve(object.size());
        for (const Object::Entry* entry : object.inKeyOrder()) {
            entries_.push_back({entry->first.view(), &entry->second});
        }
        return;
    }
    struct Keyed {
        std::string_view key;
        std::string_view written;
        const Value* value;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(object.size());
    for (const auto& [written, value] : object) {
        if (isAscii(written)) {
            keyed.push_back({written, written, &value});  // its own canonical form
        } else {
            keyed.push_back({normalisedKeys_.emplace_back(canonicalForm(written)), written, &value});
        }
    }
    // Within one canonical key the greatest written key comes first and is the one kept.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (const int order = a.key.compare(b.key); order != 0) {
            return order < 0;
        }
        return a.written > b.written;
    });
    entries_.reserve(keyed.size());
    for (const Keyed& entry : keyed) {
        if (entries_.empty() || entries_.back().key != entry.key) {
            entries_.push_back({entry.key, entry.value});
        }
    }
}

}  // namespace Json
