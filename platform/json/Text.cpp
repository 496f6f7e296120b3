#include "platform/json/Text.hpp"

#include <cstdlib>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>

namespace Json {

Text::Text(std::string_view text) {
    if (text.size() <= inPlaceCapacity) {
        std::memcpy(bytes_, text.data(), text.size());
        bytes_[formByte] = static_cast<unsigned char>(text.size());
        return;
    }
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("A JSON text is limited to 4 GiB.");
    }
    void* apart = std::malloc(text.size());
    if (apart == nullptr) {
        throw std::bad_alloc();
    }
    std::memcpy(apart, text.data(), text.size());
    const auto size = static_cast<std::uint32_t>(text.size());
    std::memcpy(bytes_, &apart, sizeof apart);
    std::memcpy(bytes_ + 8, &size, sizeof size);
    bytes_[formByte] = heldApart;
}

Text::Text(Text&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.bytes_[formByte] = 0;
}

Text& Text::operator=(const Text& other) {
    if (this != &other) {
        Text copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Text& Text::operator=(Text&& other) noexcept {
    if (this != &other) {
        release();
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.bytes_[formByte] = 0;
    }
    return *this;
}

std::ostream& operator<<(std::ostream& out, const Text& text) { return out << text.view(); }

void Text::release() noexcept {
    if (!isInPlace()) {
        std::free(const_cast<char*>(apartData()));
        bytes_[formByte] = 0;
    }
}

}  // namespace Json
