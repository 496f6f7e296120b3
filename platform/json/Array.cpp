/*
 * Stores a JSON array in a single malloc'd block: a header with size and capacity, then the
 * values, then an optional area of text bytes. A null block represents the empty array, which size
 * and data treat as 0 and null. Allocation goes through Block::make and release through
 * Block::free, which destroys only the first size values. push_back grows by doubling through
 * reserve. fromValues sizes its block once, for the values and the bytes of any borrowed texts
 * among them.
 */
#include "platform/json/Value.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

namespace Json {

// The values follow the header in the same allocation, and after them the bytes of the texts the
// array took in borrowed (Text::borrowing), which it holds.
struct Array::Block {
    std::uint32_t size;
    std::uint32_t capacity;

    [[nodiscard]] Value* values() noexcept { return std::launder(reinterpret_cast<Value*>(this + 1)); }
    [[nodiscard]] char* textArea() noexcept { return reinterpret_cast<char*>(values() + capacity); }

    static Block* make(std::size_t capacity, std::size_t textBytes = 0) {
        // The values start right after the header, so the header's size must keep them aligned.
        static_assert(sizeof(Block) % alignof(Value) == 0);
        if (capacity > std::numeric_limits<std::uint32_t>::max()) {
            throw std::length_error("A JSON array is limited to 2^32 - 1 values.");
        }
        void* memory = std::malloc(sizeof(Block) + capacity * sizeof(Value) + textBytes);
        if (memory == nullptr) {
            throw std::bad_alloc();
        }
        // size starts at 0 because callers place values one by one and count them.
        return new (memory) Block{0, static_cast<std::uint32_t>(capacity)};
    }

    static void free(Block* block) noexcept {
        if (block == nullptr) {
            return;
        }
        // Only the first size slots hold values; the slots up to capacity are raw memory.
        std::destroy_n(block->values(), block->size);
        std::free(block);
    }
};

Array::Array(std::initializer_list<Value> values) {
    // An empty list allocates nothing.
    if (values.size() == 0) {
        return;
    }
    block_ = Block::make(values.size());
    std::uninitialized_copy(values.begin(), values.end(), block_->values());
    block_->size = static_cast<std::uint32_t>(values.size());
}

Array::Array(const Array& other) {
    if (other.empty()) {
        return;
    }
    Block* block = Block::make(other.size());
    try {
        std::uninitialized_copy(other.begin(), other.end(), block->values());
    } catch (...) {
        // uninitialized_copy has already destroyed what it built, so only the raw memory remains
        // to release. block_ is set only after success.
        std::free(block);
        throw;
    }
    block->size = static_cast<std::uint32_t>(other.size());
    block_ = block;
}

Array& Array::operator=(const Array& other) {
    if (this != &other) {
        // Copying first means a throwing copy leaves this array unchanged.
        Array copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Array& Array::operator=(Array&& other) noexcept {
    if (this != &other) {
        Block::free(block_);
        // The source is left with no block, which is the empty array.
        block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
}

Array::~Array() { Block::free(block_); }

Array Array::fromValues(std::span<Value> values) {
    Array array;
    if (values.empty()) {
        return array;
    }
    std::size_t textBytes = 0;
    for (Value& value : values) {
        if (value.form() == Text::borrowedForm) {
            textBytes += value.text()->size();
        }
    }
    // block_ is set before any value is placed. If a move throws, the array's destructor frees the
    // block and destroys only the values counted so far.
    Block& block = *(array.block_ = Block::make(values.size(), textBytes));
    char* area = block.textArea();
    for (Value& value : values) {
        // The values are moved out of the caller's span, which is left holding moved-from values.
        Value* placed = new (block.values() + block.size) Value(std::move(value));
        if (placed->form() == Text::borrowedForm) {
            // A borrowed text's bytes move into the block's text area, so they live as long as the
            // array does.
            placed->text()->moveBytesTo(area);
        }
        ++block.size;
    }
    return array;
}

std::size_t Array::size() const noexcept { return block_ != nullptr ? block_->size : 0; }

Value* Array::data() noexcept { return block_ != nullptr ? block_->values() : nullptr; }

const Value* Array::data() const noexcept { return block_ != nullptr ? block_->values() : nullptr; }

const Value& Array::at(std::size_t index) const {
    if (index >= size()) {
        throw std::out_of_range("No JSON array value at this index.");
    }
    return data()[index];
}

void Array::reserve(std::size_t count) {
    // Never shrinks: a request at or below the current capacity does nothing.
    if (count <= (block_ != nullptr ? block_->capacity : 0)) {
        return;
    }
    Block* grown = Block::make(count);
    if (block_ != nullptr) {
        std::uninitialized_move_n(block_->values(), block_->size, grown->values());
        grown->size = block_->size;
        // Freeing the old block destroys the moved-from values left in it.
        Block::free(block_);
    }
    block_ = grown;
}

void Array::push_back(Value value) {
    const std::size_t count = size();
    if (block_ == nullptr || count == block_->capacity) {
        // Growth doubles with a floor of 4, so capacities run 4, 8, 16 and so on.
        reserve(std::max<std::size_t>(4, count * 2));
    }
    new (block_->values() + count) Value(std::move(value));
    ++block_->size;
}

bool operator==(const Array& left, const Array& right) {
    // The four-iterator form also requires the two lengths to match.
    return std::equal(left.begin(), left.end(), right.begin(), right.end());
}

}  // namespace Json
