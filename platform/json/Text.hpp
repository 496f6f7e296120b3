#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

namespace Json {

// The text of a JSON string or object key, held in sixteen bytes: up to 15 bytes in place, a
// longer text in one allocation of its own. Any bytes, NUL included; never changed once made.
//
// The last of the sixteen bytes tells the forms apart: 0 to 15 is the length of a text held in
// place, `heldApart` a text held apart. Value shares the layout and uses the values above for its
// other kinds, so a string value is a Text as it stands.
class Text {
public:
    static constexpr std::size_t inPlaceCapacity = 15;

    Text() noexcept { bytes_[formByte] = 0; }
    Text(std::string_view text);
    Text(const char* text) : Text(std::string_view(text)) {}
    Text(const std::string& text) : Text(std::string_view(text)) {}
    Text(const Text& other) : Text(other.view()) {}
    Text(Text&& other) noexcept;
    Text& operator=(const Text& other);
    Text& operator=(Text&& other) noexcept;
    ~Text() { release(); }

    [[nodiscard]] std::size_t size() const noexcept { return isInPlace() ? bytes_[formByte] : apartSize(); }
    [[nodiscard]] bool empty() const noexcept { return size() == 0; }
    [[nodiscard]] const char* data() const noexcept {
        return isInPlace() ? reinterpret_cast<const char*>(bytes_) : apartData();
    }
    [[nodiscard]] std::string_view view() const noexcept { return {data(), size()}; }
    operator std::string_view() const noexcept { return view(); }
    [[nodiscard]] std::string str() const { return std::string(view()); }

    template <class Other>
        requires std::is_convertible_v<const Other&, std::string_view>
    friend bool operator==(const Text& left, const Other& right) noexcept {
        return left.view() == std::string_view(right);
    }
    template <class Other>
        requires std::is_convertible_v<const Other&, std::string_view>
    friend std::strong_ordering operator<=>(const Text& left, const Other& right) noexcept {
        return left.view().compare(std::string_view(right)) <=> 0;
    }

    friend std::ostream& operator<<(std::ostream& out, const Text& text);

private:
    friend class Value;

    static constexpr std::size_t formByte = 15;
    static constexpr unsigned char heldApart = 16;

    // Held apart: the address in bytes 0 to 7, the size in bytes 8 to 11.
    [[nodiscard]] bool isInPlace() const noexcept { return bytes_[formByte] < heldApart; }
    [[nodiscard]] const char* apartData() const noexcept {
        const char* address;
        std::memcpy(&address, bytes_, sizeof address);
        return address;
    }
    [[nodiscard]] std::size_t apartSize() const noexcept {
        std::uint32_t size;
        std::memcpy(&size, bytes_ + 8, sizeof size);
        return size;
    }
    void release() noexcept;

    alignas(8) unsigned char bytes_[16];
};

static_assert(sizeof(Text) == 16);

}  // namespace Json
