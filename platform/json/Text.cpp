/*
 * Out-of-line parts of Text: holding a long text in its own malloc allocation, copy assignment,
 * freeing that allocation, and stream output.
 */
#include "platform/json/Text.hpp"

#include <cstdlib>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>

namespace Json {

void Text::holdApart(std::string_view text) {
    // pointAt keeps the size in four bytes, so a longer text could not be recorded.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("A JSON text is limited to 4 GiB.");
    }
    void* apart = std::malloc(text.size());
    if (apart == nullptr) {
        throw std::bad_alloc();
    }
    std::memcpy(apart, text.data(), text.size());
    pointAt(static_cast<const char*>(apart), text.size(), heldApart);
}

Text& Text::operator=(const Text& other) {
    if (this != &other) {
        // Copy first, so *this stays unchanged if allocating for the copy throws.
        Text copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void Text::releaseApart() noexcept {
    // clear() leaves an empty text held in place, so a later release frees nothing.
    std::free(const_cast<char*>(apartData()));
    clear();
}

std::ostream& operator<<(std::ostream& out, const Text& text) { return out << text.view(); }

}  // namespace Json
