/*
 * Stores a JSON object's entries in a single malloc'd Block. The Block holds a header, then room
 * for capacity entries, then a uint32 index of entry positions sorted by key (only when capacity
 * exceeds linearLimit), then an area for text bytes. Entries stay in insertion order. Lookups scan
 * small blocks linearly and binary-search the index of large ones, so every step that adds, moves
 * or reorders entries must keep the index in step. fromEntries collapses repeated keys, growFor
 * moves entries into a larger block, and equality compares canonical keys.
 */
#include "platform/json/CanonicalEntries.hpp"
#include "platform/json/UnicodeText.hpp"
#include "platform/json/Value.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace Json {

// The index begins directly after the capacity entry slots, not after the size used ones.
inline std::uint32_t* Object::Block::index() noexcept { return reinterpret_cast<std::uint32_t*>(entries() + capacity); }

// The text area follows the index, or follows the entry slots directly when the block has no
// index.
inline char* Object::Block::textArea() noexcept {
    return reinterpret_cast<char*>(index() + (isIndexed() ? capacity : 0));
}

inline const Text& Object::Block::keyAt(std::uint32_t position) noexcept { return entries()[position].first; }

// After sorting, index[k] is the position of the k-th smallest key by compare.
void Object::Block::buildIndex() {
    std::uint32_t* positions = index();
    std::iota(positions, positions + size, std::uint32_t{0});
    std::sort(positions, positions + size,
              [this](std::uint32_t a, std::uint32_t b) { return keyAt(a).compare(keyAt(b)) < 0; });
}

inline std::uint32_t* Object::Block::indexPlaceOf(const Text& key) noexcept {
    // Finds the first index slot whose key is not below the wanted key, so a match, if any, is at
    // the result.
    return std::lower_bound(index(), index() + size, key, [this](std::uint32_t position, const Text& wanted) {
        return keyAt(position).compare(wanted) < 0;
    });
}

inline std::uint32_t* Object::Block::indexPlaceOf(std::string_view key) noexcept {
    // Orders by the raw bytes of the key views; positionOf uses this overload only for keys longer
    // than Text::inPlaceCapacity.
    return std::lower_bound(index(), index() + size, key, [this](std::uint32_t position, std::string_view wanted) {
        return keyAt(position).view() < wanted;
    });
}

Object::Block* Object::Block::make(std::size_t capacity, std::size_t textBytes) {
    // The entry slots start right after the header, so the header size must keep them aligned.
    static_assert(sizeof(Block) % alignof(Entry) == 0);
    // size, capacity and index positions are all uint32, which bounds the capacity.
    if (capacity > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("A JSON object is limited to 2^32 - 1 entries.");
    }
    const std::size_t indexBytes = capacity > linearLimit ? capacity * sizeof(std::uint32_t) : 0;
    void* memory = std::malloc(sizeof(Block) + capacity * sizeof(Entry) + indexBytes + textBytes);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    // The new block has size 0, and its entry slots are raw memory until takeIn or a copy
    // constructs them.
    return new (memory) Block{0, static_cast<std::uint32_t>(capacity)};
}

void Object::Block::free(Block* block) noexcept {
    if (block == nullptr) {
        return;
    }
    // Destroys only the size constructed entries; the slots beyond size were never built.
    std::destroy_n(block->entries(), block->size);
    std::free(block);
}

// The caller must ensure size < capacity; the source entry is left moved-from.
inline void Object::Block::takeIn(Entry& entry) noexcept {
    new (entries() + size) Entry(std::move(entry));
    ++size;
}

// Sizes the text area: the bytes of each borrowed key plus each borrowed string value.
inline std::size_t Object::Block::borrowedBytes(std::span<Entry> entries) noexcept {
    std::size_t bytes = 0;
    for (Entry& entry : entries) {
        if (entry.first.isBorrowed()) {
            bytes += entry.first.size();
        }
        if (entry.second.form() == Text::borrowedForm) {
            bytes += entry.second.text()->size();
        }
    }
    return bytes;
}

inline void Object::Block::keepBorrowedTexts() noexcept {
    char* area = textArea();
    for (std::uint32_t at = 0; at < size; ++at) {
        Entry& entry = entries()[at];
        if (entry.first.isBorrowed()) {
            entry.first.moveBytesTo(area);
        }
        if (entry.second.form() == Text::borrowedForm) {
            entry.second.text()->moveBytesTo(area);
        }
    }
}

Object::Object(std::initializer_list<Entry> entries) {
    // Copies the list, because fromEntries moves out of the entries it is given.
    std::vector<Entry> copies(entries);
    *this = fromEntries(copies);
}

// The copy gets a block of exactly count capacity, so it is indexed exactly when count exceeds
// linearLimit.
Object::Object(const Object& other) {
    const std::size_t count = other.size();
    if (count == 0) {
        return;
    }
    Block* block = Block::make(count);
    try {
        std::uninitialized_copy_n(other.block_->entries(), count, block->entries());
    } catch (...) {
        std::free(block);
        throw;
    }
    block->size = static_cast<std::uint32_t>(count);
    if (block->isIndexed()) {
        // The other block holds at least as many, so it is indexed too.
        std::memcpy(block->index(), other.block_->index(), count * sizeof(std::uint32_t));
    }
    block_ = block;
}

Object& Object::operator=(const Object& other) {
    if (this != &other) {
        // Building the copy first leaves this object unchanged if copying throws.
        Object copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Object& Object::operator=(Object&& other) noexcept {
    if (this != &other) {
        Block::free(block_);
        block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
}

Object::~Object() { Block::free(block_); }

// A repeated key keeps its first position and takes its last value: a:1, b:2, a:3 becomes a:3,
// b:2. Values are moved out of the caller's entries.
Object Object::fromEntries(std::span<Entry> entries) {
    Object object;
    const std::size_t count = entries.size();
    if (count == 0) {
        return object;
    }
    // The bytes of borrowed texts go into the block once every entry is placed.
    const std::size_t textBytes = Block::borrowedBytes(entries);
    // Small inputs use a quadratic scan against the entries kept so far, and the block keeps
    // capacity count even when repeats shrink it.
    if (count <= linearLimit) {
        Block& block = *(object.block_ = Block::make(count, textBytes));
        Entry* kept = block.entries();
        for (Entry& entry : entries) {
            std::uint32_t at = 0;
            while (at < block.size && !kept[at].first.sameAs(entry.first)) ++at;
            if (at < block.size) {
                kept[at].second = std::move(entry.second);
            } else {
                block.takeIn(entry);
            }
        }
        // Runs after every entry has reached its final slot.
        block.keepBorrowedTexts();
        return object;
    }

    // Repeats of a key stand together once the positions are ordered by key, then by position.
    const auto keyOf = [&](std::uint32_t position) -> const Text& { return entries[position].first; };
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    // For example, keys b, a, b at positions 0, 1, 2 sort to order 1, 0, 2.
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int comparison = keyOf(a).compare(keyOf(b));
        return comparison != 0 ? comparison < 0 : a < b;
    });
    // Each key's first position takes its last value; `order` keeps the first positions.
    std::vector<bool> repeated(count, false);
    std::size_t distinct = 0;
    for (std::size_t group = 0; group < count;) {
        std::size_t end = group + 1;
        while (end < count && keyOf(order[end]).sameAs(keyOf(order[group]))) ++end;
        if (end - group > 1) {
            // In that example, position 0 takes the value from position 2, and position 2 is
            // marked repeated.
            entries[order[group]].second = std::move(entries[order[end - 1]].second);
            for (std::size_t k = group + 1; k < end; ++k) repeated[order[k]] = true;
        }
        // Compacts order in place to one position per key, still in key order; in the example it
        // becomes 1, 0.
        order[distinct++] = order[group];
        group = end;
    }

    Block& block = *(object.block_ = Block::make(distinct, textBytes));
    std::vector<std::uint32_t> placed(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (!repeated[i]) {
            // Maps each original position to its slot in the block; skipping repeats shifts the
            // later slots down.
            placed[i] = block.size;
            block.takeIn(entries[i]);
        }
    }
    if (block.isIndexed()) {
        for (std::size_t k = 0; k < distinct; ++k) {
            // Because order is in key order, index[k] is the block slot of the k-th smallest key;
            // in the example the index is 1, 0.
            block.index()[k] = placed[order[k]];
        }
    }
    block.keepBorrowedTexts();
    return object;
}

std::size_t Object::size() const noexcept { return block_ != nullptr ? block_->size : 0; }

Object::const_iterator Object::begin() const noexcept { return block_ != nullptr ? block_->entries() : nullptr; }

Object::Entry* Object::entries() noexcept { return block_ != nullptr ? block_->entries() : nullptr; }

// Returns pointers into the block, which stay valid only until the object next grows or changes.
std::vector<const Object::Entry*> Object::inKeyOrder() const {
    std::vector<const Entry*> ordered;
    if (block_ == nullptr) {
        return ordered;
    }
    ordered.reserve(block_->size);
    if (block_->isIndexed()) {
        for (std::uint32_t k = 0; k < block_->size; ++k) {
            ordered.push_back(block_->entries() + block_->index()[k]);
        }
        return ordered;
    }
    for (const Entry& entry : *this) {
        ordered.push_back(&entry);
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const Entry* a, const Entry* b) { return a->first.compare(b->first) < 0; });
    return ordered;
}

// Returns size() when the key is absent, which is 0 for an empty object.
std::size_t Object::positionOf(std::string_view key) const noexcept {
    if (block_ == nullptr) {
        return 0;
    }
    Block& block = *block_;
    if (!block.isIndexed()) {
        const Entry* entries = block.entries();
        // Short keys become an in-place Text probe so that sameAs can compare them; longer keys
        // are compared by their byte views.
        if (key.size() <= Text::inPlaceCapacity) {
            const Text probe(key);
            for (std::uint32_t at = 0; at < block.size; ++at) {
                if (entries[at].first.sameAs(probe)) return at;
            }
        } else {
            for (std::uint32_t at = 0; at < block.size; ++at) {
                if (entries[at].first.view() == key) return at;
            }
        }
        return block.size;
    }
    const std::uint32_t* end = block.index() + block.size;
    if (key.size() <= Text::inPlaceCapacity) {
        const Text probe(key);
        const std::uint32_t* found = block.indexPlaceOf(probe);
        return found != end && block.keyAt(*found).sameAs(probe) ? *found : block.size;
    }
    const std::uint32_t* found = block.indexPlaceOf(key);
    return found != end && block.keyAt(*found).view() == key ? *found : block.size;
}

const Value* Object::find(std::string_view key) const noexcept {
    const std::size_t at = positionOf(key);
    return at < size() ? &block_->entries()[at].second : nullptr;
}

Value* Object::find(std::string_view key) noexcept { return const_cast<Value*>(std::as_const(*this).find(key)); }

// Requires a non-empty, indexed block. On a match, sets hint to the position after the found
// entry.
const Value* Object::findIndexed(const Text& key, std::size_t& hint) const noexcept {
    Block& block = *block_;
    const std::uint32_t* found = block.indexPlaceOf(key);
    if (found == block.index() + block.size || !block.keyAt(*found).sameAs(key)) {
        return nullptr;
    }
    hint = *found + 1;
    return &block.entries()[*found].second;
}

// An existing key keeps its position and only its value is replaced.
Value& Object::set(Text key, Value value) {
    const std::size_t at = positionOf(key.view());
    if (at < size()) {
        Value& held = block_->entries()[at].second;
        held = std::move(value);
        return held;
    }
    append(std::move(key), std::move(value));
    return block_->entries()[block_->size - 1].second;
}

// The caller must ensure the key is absent, as set does. Capacity doubles, with a minimum of 4.
void Object::append(Text key, Value value) {
    const std::size_t count = size();
    if (block_ == nullptr || count == block_->capacity) {
        growFor(std::max<std::size_t>(4, count * 2));
    }
    Block& block = *block_;
    new (block.entries() + count) Entry(std::move(key), std::move(value));
    if (block.isIndexed()) {
        std::uint32_t* positions = block.index();
        // The new entry is constructed but size is not yet raised, so the search covers only the
        // old entries; the memmove then shifts the later slots up by one.
        std::uint32_t* at = block.indexPlaceOf(block.keyAt(static_cast<std::uint32_t>(count)));
        std::memmove(at + 1, at, static_cast<std::size_t>(positions + count - at) * sizeof(std::uint32_t));
        *at = static_cast<std::uint32_t>(count);
    }
    ++block.size;
}

void Object::growFor(std::size_t capacity) {
    // Never shrinks, so reserve cannot drop entries.
    if (capacity <= (block_ != nullptr ? block_->capacity : 0)) {
        return;
    }
    Block* grown = Block::make(capacity);
    if (block_ != nullptr) {
        std::uninitialized_move_n(block_->entries(), block_->size, grown->entries());
        grown->size = block_->size;
        if (grown->isIndexed()) {
            if (block_->isIndexed()) {
                std::memcpy(grown->index(), block_->index(), grown->size * sizeof(std::uint32_t));
            } else {
                // Crossing linearLimit gives the grown block its first index, built from its
                // entries.
                grown->buildIndex();
            }
        }
        Block::free(block_);
    }
    block_ = grown;
}

void Object::reserve(std::size_t count) { growFor(count); }

// Values from other overwrite those of shared keys. New keys are appended in other's entry order,
// and the index is rebuilt once at the end.
void Object::merge(const Object& other) {
    if (this == &other || other.empty()) {
        return;
    }
    if (empty()) {
        *this = other;
        return;
    }
    // The positions in `other` of its keys that are new here.
    std::vector<std::uint32_t> added;
    Block& mine = *block_;
    Block& theirs = *other.block_;
    if (mine.isIndexed() && theirs.isIndexed()) {
        // Both indexes are in key order: one walk through the two finds every shared key.
        const std::uint32_t* here = mine.index();
        const std::uint32_t* const hereEnd = here + mine.size;
        for (const std::uint32_t* there = theirs.index(); there != theirs.index() + theirs.size; ++there) {
            const Text& key = theirs.keyAt(*there);
            while (here != hereEnd && mine.keyAt(*here).compare(key) < 0) ++here;
            if (here != hereEnd && mine.keyAt(*here).sameAs(key)) {
                // Copies the value, because other stays intact.
                mine.entries()[*here].second = theirs.entries()[*there].second;
            } else {
                added.push_back(*there);
            }
        }
        std::sort(added.begin(), added.end());  // set() would append them in their entry order
    } else {
        for (std::uint32_t at = 0; at < theirs.size; ++at) {
            const std::size_t found = positionOf(theirs.keyAt(at).view());
            if (found < size()) {
                mine.entries()[found].second = theirs.entries()[at].second;
            } else {
                added.push_back(at);
            }
        }
    }
    if (added.empty()) {
        return;
    }
    // Copies the new entries first, since takeIn moves from its argument and growFor replaces this
    // object's block.
    std::vector<Entry> copies;
    copies.reserve(added.size());
    for (const std::uint32_t at : added) {
        copies.push_back(theirs.entries()[at]);
    }
    growFor(size() + copies.size());
    // Takes the block again, because growFor may have freed the one mine referred to.
    Block& block = *block_;
    for (Entry& entry : copies) {
        block.takeIn(entry);
    }
    if (block.isIndexed()) {
        block.buildIndex();
    }
}

namespace {

bool keysAreAscii(const Object& object) {
    return std::all_of(object.begin(), object.end(), [](const Object::Entry& entry) { return isAscii(entry.first); });
}

}  // namespace

bool operator==(const Object& left, const Object& right) {
    // Two objects are equal when both are empty; an empty one never equals a non-empty one.
    if (left.empty() || right.empty()) {
        return left.empty() && right.empty();
    }
    // Keys that are all ASCII are their own canonical forms and distinct, so two large objects
    // of such keys compare by walking their indexes together, with nothing to build.
    if (left.block_->isIndexed() && right.block_->isIndexed() && keysAreAscii(left) && keysAreAscii(right)) {
        if (left.size() != right.size()) {
            return false;
        }
        Object::Block& a = *left.block_;
        Object::Block& b = *right.block_;
        for (std::uint32_t k = 0; k < a.size; ++k) {
            // Both indexes list keys in compare order, so equal objects match at every k.
            if (!a.keyAt(a.index()[k]).sameAs(b.keyAt(b.index()[k]))) {
                return false;
            }
        }
        for (std::uint32_t k = 0; k < a.size; ++k) {
            if (!(a.entries()[a.index()[k]].second == b.entries()[b.index()[k]].second)) {
                return false;
            }
        }
        return true;
    }
    // CanonicalEntries puts keys in a comparable order; equal sizes are checked before any key is
    // compared.
    const CanonicalEntries a(left);
    const CanonicalEntries b(right);
    const auto& leftEntries = a.entries();
    const auto& rightEntries = b.entries();
    if (leftEntries.size() != rightEntries.size()) {
        return false;
    }
    // Key sets first, values after: a missing key is found without comparing any value.
    for (std::size_t i = 0; i < leftEntries.size(); ++i) {
        if (leftEntries[i].key != rightEntries[i].key) {
            return false;
        }
    }
    for (std::size_t i = 0; i < leftEntries.size(); ++i) {
        if (!(*leftEntries[i].value == *rightEntries[i].value)) {
            return false;
        }
    }
    return true;
}

}  // namespace Json
