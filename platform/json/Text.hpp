#pragma once

#include <bit>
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
// longer text in one allocation of its own, or, for the texts of an array or object the parser
// made, in the container's own allocation. Any bytes, NUL included; never changed once made.
//
// The last of the sixteen bytes tells the forms apart: 0 to 15 is the length of a text held in
// place, `heldApart` a text held apart, `heldByContainer` one whose bytes its container holds,
// `borrowedForm` one whose bytes are not its own (see borrowing). Value shares the layout and uses the
// values above for its other kinds, so a string value is a Text as it stands. Unused bytes are
// zero, so two texts held in place are equal exactly when their sixteen bytes are; and nothing in
// a text points into the text itself, so it moves by copying its bytes, except that a text moved
// out of its container takes its bytes along (the one move that allocates; running out of memory
// there ends the program).
class Text {
public:
    static constexpr std::size_t inPlaceCapacity = 15;

    Text() noexcept { clear(); }
    Text(std::string_view text) {
        if (text.size() <= inPlaceCapacity) {
            holdInPlace(text);
        } else {
            holdApart(text);
        }
    }
    Text(const char* text) : Text(std::string_view(text)) {}
    Text(const std::string& text) : Text(std::string_view(text)) {}
    Text(const Text& other) : Text(other.view()) {}
    Text(Text&& other) noexcept { relocateFrom(other); }
    Text& operator=(const Text& other);
    Text& operator=(Text&& other) noexcept {
        if (this != &other) {
            release();
            relocateFrom(other);
        }
        return *this;
    }

    // A text of bytes it does not hold, which must stay where they are until an array or object
    // made by Array::fromValues or Object::fromEntries takes the text in and holds the bytes in
    // its own allocation: what a parser makes of the texts of a container it is still reading.
    // Moving it moves the reference; copying it copies the bytes. Up to 15 bytes are held in
    // place at once.
    [[nodiscard]] static Text borrowing(std::string_view text) noexcept {
        Text borrowed;
        if (text.size() <= inPlaceCapacity) {
            borrowed.holdInPlace(text);
        } else {
            borrowed.pointAt(text.data(), text.size(), borrowedForm);
        }
        return borrowed;
    }
    ~Text() { release(); }

    [[nodiscard]] std::size_t size() const noexcept { return isInPlace() ? bytes_[formByte] : apartSize(); }
    [[nodiscard]] bool empty() const noexcept { return size() == 0; }
    [[nodiscard]] const char* data() const noexcept {
        return isInPlace() ? reinterpret_cast<const char*>(bytes_) : apartData();
    }
    [[nodiscard]] std::string_view view() const noexcept { return {data(), size()}; }
    operator std::string_view() const noexcept { return view(); }
    [[nodiscard]] std::string str() const { return std::string(view()); }

    // Byte-wise equality, quickest between texts held in place.
    [[nodiscard]] bool sameAs(const Text& other) const noexcept {
        if (std::memcmp(bytes_, other.bytes_, sizeof bytes_) == 0) {
            return true;  // the same bytes in place, or the same allocation
        }
        return !isInPlace() && !other.isInPlace() && view() == other.view();
    }

    // Byte-wise order (as unsigned bytes), quickest between texts held in place: their bytes,
    // zero beyond the text and the length last, order as their sixteen bytes do, read as two
    // big-endian words.
    [[nodiscard]] int compare(const Text& other) const noexcept {
        if (isInPlace() && other.isInPlace()) {
            const std::uint64_t a = highWord(bytes_);
            const std::uint64_t b = highWord(other.bytes_);
            if (a != b) return a < b ? -1 : 1;
            const std::uint64_t c = highWord(bytes_ + 8);
            const std::uint64_t d = highWord(other.bytes_ + 8);
            return c == d ? 0 : c < d ? -1 : 1;
        }
        return view().compare(other.view());
    }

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
    friend class Array;
    friend class Object;

    static constexpr std::size_t formByte = 15;
    static constexpr unsigned char heldApart = 16;
    static constexpr unsigned char heldByContainer = 17;
    static constexpr unsigned char borrowedForm = 18;

    void clear() noexcept { std::memset(bytes_, 0, sizeof bytes_); }

    static std::uint64_t highWord(const unsigned char* bytes) noexcept {
        std::uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        if constexpr (std::endian::native == std::endian::little) {
            word = __builtin_bswap64(word);
        }
        return word;
    }

    void relocateFrom(Text& other) noexcept {
        if (other.isHeldByContainer()) {
            holdApart(other.view());
        } else {
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        }
        other.clear();
    }
    [[nodiscard]] bool isHeldByContainer() const noexcept { return bytes_[formByte] == heldByContainer; }
    [[nodiscard]] bool isBorrowed() const noexcept { return bytes_[formByte] == borrowedForm; }
    // For a container taking a borrowed text in: its bytes copied to `area` (which advances past
    // them), and held there from now on.
    void moveBytesTo(char*& area) noexcept {
        const std::size_t size = apartSize();
        std::memcpy(area, apartData(), size);
        pointAt(area, size, heldByContainer);
        area += size;
    }
    void pointAt(const char* address, std::size_t size, unsigned char form) noexcept {
        const auto size32 = static_cast<std::uint32_t>(size);
        clear();
        std::memcpy(bytes_, &address, sizeof address);
        std::memcpy(bytes_ + 8, &size32, sizeof size32);
        bytes_[formByte] = form;
    }

    // Copies in fixed widths that overlap rather than byte by byte.
    void holdInPlace(std::string_view text) noexcept {
        clear();
        const std::size_t size = text.size();
        const char* from = text.data();
        if (size >= 8) {
            std::memcpy(bytes_, from, 8);
            std::memcpy(bytes_ + size - 8, from + size - 8, 8);
        } else if (size >= 4) {
            std::memcpy(bytes_, from, 4);
            std::memcpy(bytes_ + size - 4, from + size - 4, 4);
        } else if (size > 0) {
            bytes_[0] = static_cast<unsigned char>(from[0]);
            bytes_[size / 2] = static_cast<unsigned char>(from[size / 2]);
            bytes_[size - 1] = static_cast<unsigned char>(from[size - 1]);
        }
        bytes_[formByte] = static_cast<unsigned char>(size);
    }
    void holdApart(std::string_view text);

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
    void release() noexcept {
        if (bytes_[formByte] == heldApart) {
            releaseApart();
        }
    }
    void releaseApart() noexcept;

    alignas(8) unsigned char bytes_[16];
};

static_assert(sizeof(Text) == 16);

}  // namespace Json
