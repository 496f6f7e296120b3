#pragma once

#include "platform/json/Text.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Json {

class Value;

// A JSON array: values in order. One pointer wide; an empty array allocates nothing.
class Array {
public:
    using value_type = Value;
    using iterator = Value*;
    using const_iterator = const Value*;

    Array() noexcept = default;
    Array(std::initializer_list<Value> values);
    Array(const Array& other);
    Array(Array&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    Array& operator=(const Array& other);
    Array& operator=(Array&& other) noexcept;
    ~Array();

    // An array of exactly these values, moved out of the span.
    [[nodiscard]] static Array fromValues(std::span<Value> values);

    [[nodiscard]] std::size_t size() const noexcept;
    [[nodiscard]] bool empty() const noexcept { return size() == 0; }
    [[nodiscard]] Value* data() noexcept;
    [[nodiscard]] const Value* data() const noexcept;
    [[nodiscard]] iterator begin() noexcept { return data(); }
    [[nodiscard]] iterator end() noexcept;
    [[nodiscard]] const_iterator begin() const noexcept { return data(); }
    [[nodiscard]] const_iterator end() const noexcept;
    [[nodiscard]] Value& operator[](std::size_t index) noexcept;
    [[nodiscard]] const Value& operator[](std::size_t index) const noexcept;
    [[nodiscard]] Value& back() noexcept;
    // Fails with std::out_of_range past the end.
    [[nodiscard]] const Value& at(std::size_t index) const;

    void reserve(std::size_t count);
    void push_back(Value value);
    template <class... Arguments>
    Value& emplace_back(Arguments&&... arguments);

    friend bool operator==(const Array& left, const Array& right);

private:
    struct Block;
    Block* block_ = nullptr;
};

// A JSON object: each key once, entries kept in the order their keys first came. The order
// carries no meaning (writers sort keys when asked to) but stays as written. One pointer wide;
// an empty object allocates nothing. A large object keeps its keys in a sorted index too, so a
// lookup costs O(log n) however many keys it has.
class Object {
public:
    using Entry = std::pair<Text, Value>;
    using const_iterator = const Entry*;

    Object() noexcept = default;
    // Later entries of a repeated key replace earlier values, as in fromEntries.
    Object(std::initializer_list<Entry> entries);
    Object(const Object& other);
    Object(Object&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    Object& operator=(const Object& other);
    Object& operator=(Object&& other) noexcept;
    ~Object();

    // An object of these entries, moved out of the span. Of a repeated key the entry stays where
    // the key first came, with the value that came last. In O(n log n).
    [[nodiscard]] static Object fromEntries(std::span<Entry> entries);

    [[nodiscard]] const Value* find(std::string_view key) const noexcept;
    [[nodiscard]] Value* find(std::string_view key) noexcept;
    // The same for a reader that looks up several keys, made texts once, in the order they are
    // usually written: a small object is searched from `hint` on (wrapping round), and `hint` is
    // left just after the entry found, so keys written in the order they are read are each found
    // at once.
    [[nodiscard]] const Value* find(const Text& key, std::size_t& hint) const noexcept;
    [[nodiscard]] bool contains(std::string_view key) const noexcept { return find(key) != nullptr; }

    // Sets the value under `key`, replacing what was there; a new key goes last.
    Value& set(Text key, Value value);
    // Sets every entry of `other` in its order, as set() would one by one, in O((n + m) log(n + m))
    // however many keys the two have.
    void merge(const Object& other);

    void reserve(std::size_t count);
    [[nodiscard]] std::size_t size() const noexcept;
    [[nodiscard]] bool empty() const noexcept { return size() == 0; }
    // Entries are read only: a key is never changed in place.
    [[nodiscard]] const_iterator begin() const noexcept;
    [[nodiscard]] const_iterator end() const noexcept;
    // The entries in ascending byte order of their keys: read off the index of a large object,
    // sorted for a small one.
    [[nodiscard]] std::vector<const Entry*> inKeyOrder() const;

    // Entries compare as sets: order does not count. Keys compare by canonical equivalence, and
    // keys of one object that are canonically equal count as one key, whose value is that of the
    // entry with the byte-wise greatest key (see CanonicalEntries). In O(n log n).
    friend bool operator==(const Object& left, const Object& right);

private:
    // Up to this many entries a lookup reads the keys in turn, which is quickest for the small
    // records a service sends; a block with room for more keeps a sorted index.
    static constexpr std::size_t linearLimit = 16;

    // The allocation: this header, then the entries; what follows them is Object.cpp's business.
    struct Block {
        std::uint32_t size;
        std::uint32_t capacity;

        [[nodiscard]] Entry* entries() noexcept;
        [[nodiscard]] bool isIndexed() const noexcept { return capacity > linearLimit; }
        [[nodiscard]] std::uint32_t* index() noexcept;
        [[nodiscard]] char* textArea() noexcept;
        [[nodiscard]] const Text& keyAt(std::uint32_t position) noexcept;
        void buildIndex();
        [[nodiscard]] std::uint32_t* indexPlaceOf(const Text& key) noexcept;
        [[nodiscard]] std::uint32_t* indexPlaceOf(std::string_view key) noexcept;
        [[nodiscard]] static Block* make(std::size_t capacity, std::size_t textBytes = 0);
        static void free(Block* block) noexcept;
        // Appends `entry`, moved; a borrowed text stays borrowed until keepBorrowedTexts.
        void takeIn(Entry& entry) noexcept;
        // The bytes the borrowed texts of these entries refer to.
        [[nodiscard]] static std::size_t borrowedBytes(std::span<Entry> entries) noexcept;
        // Copies the bytes of every borrowed text of the entries into the text area, to hold them.
        void keepBorrowedTexts() noexcept;
    };

    [[nodiscard]] const Value* findIndexed(const Text& key, std::size_t& hint) const noexcept;
    [[nodiscard]] Entry* entries() noexcept;
    [[nodiscard]] std::size_t positionOf(std::string_view key) const noexcept;  // size() when absent
    void growFor(std::size_t count);
    void append(Text key, Value value);

    Block* block_ = nullptr;
};

// A free-form JSON value, held exactly as decoded: null, boolean, 64-bit integer, double, text,
// array or object. Whole numbers that fit 64 bits are integers; every other number is a double.
// Sixteen bytes: a text of up to 15 bytes is held in place, everything larger in one allocation.
// What a value holds never points into the value itself (a Text, or an Array or Object, which is
// one pointer to its allocation), so a value moves by copying its bytes and leaving null behind,
// but for a text moved out of its container, which takes its bytes along (see Text).
class Value {
public:
    enum class Kind { null, boolean, integer, number, string, array, object };

    Value() noexcept { storage_[Text::formByte] = nullForm; }
    Value(std::nullptr_t) noexcept : Value() {}
    Value(bool value) noexcept { put(booleanForm, value); }
    Value(std::int64_t value) noexcept { put(integerForm, value); }
    Value(int value) noexcept { put(integerForm, std::int64_t{value}); }
    Value(double value) noexcept { put(numberForm, value); }
    Value(Text value) noexcept { new (storage_) Text(std::move(value)); }
    Value(std::string_view value) : Value(Text(value)) {}
    Value(const std::string& value) : Value(Text(value)) {}
    Value(const char* value) : Value(Text(value)) {}
    Value(Array value) noexcept { put(arrayForm, std::move(value)); }
    Value(Object value) noexcept { put(objectForm, std::move(value)); }

    Value(const Value& other);
    Value(Value&& other) noexcept { relocateFrom(other); }
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept {
        if (this != &other) {
            destroy();
            relocateFrom(other);
        }
        return *this;
    }
    ~Value() { destroy(); }

    [[nodiscard]] Kind kind() const noexcept {
        const unsigned char form = storage_[Text::formByte];
        return form <= Text::borrowedForm ? Kind::string : static_cast<Kind>(form - nullForm);
    }
    [[nodiscard]] bool isNull() const noexcept { return form() == nullForm; }
    [[nodiscard]] bool isBool() const noexcept { return form() == booleanForm; }
    [[nodiscard]] bool isInteger() const noexcept { return form() == integerForm; }
    [[nodiscard]] bool isDouble() const noexcept { return form() == numberForm; }
    [[nodiscard]] bool isString() const noexcept { return form() <= Text::borrowedForm; }
    [[nodiscard]] bool isArray() const noexcept { return form() == arrayForm; }
    [[nodiscard]] bool isObject() const noexcept { return form() == objectForm; }

    // Each accessor gives the held value of its kind, or nullptr for another kind.
    [[nodiscard]] const bool* ifBool() const noexcept { return held<bool>(booleanForm); }
    [[nodiscard]] const std::int64_t* ifInteger() const noexcept { return held<std::int64_t>(integerForm); }
    [[nodiscard]] const double* ifDouble() const noexcept { return held<double>(numberForm); }
    [[nodiscard]] const Text* ifString() const noexcept {
        return isString() ? std::launder(reinterpret_cast<const Text*>(storage_)) : nullptr;
    }
    [[nodiscard]] const Array* ifArray() const noexcept { return held<Array>(arrayForm); }
    [[nodiscard]] const Object* ifObject() const noexcept { return held<Object>(objectForm); }
    [[nodiscard]] Array* ifArray() noexcept { return const_cast<Array*>(std::as_const(*this).ifArray()); }
    [[nodiscard]] Object* ifObject() noexcept { return const_cast<Object*>(std::as_const(*this).ifObject()); }

    // Free-form equality: kinds must agree (2 is not 2.0, true is not 1), 0.0 equals -0.0,
    // texts compare by canonical equivalence, objects ignore entry order.
    friend bool operator==(const Value& left, const Value& right);

private:
    friend class Array;
    friend class Object;

    // The form byte of a value that is not a text; a text keeps its own (0 to Text::borrowedForm).
    // Kind is the form less nullForm.
    enum Form : unsigned char {
        nullForm = 32,
        booleanForm = nullForm + static_cast<unsigned char>(Kind::boolean),
        integerForm = nullForm + static_cast<unsigned char>(Kind::integer),
        numberForm = nullForm + static_cast<unsigned char>(Kind::number),
        arrayForm = nullForm + static_cast<unsigned char>(Kind::array),
        objectForm = nullForm + static_cast<unsigned char>(Kind::object),
    };

    [[nodiscard]] unsigned char form() const noexcept { return storage_[Text::formByte]; }
    template <class T>
    void put(Form form, T&& value) noexcept {
        new (storage_) std::remove_cvref_t<T>(std::forward<T>(value));
        storage_[Text::formByte] = form;
    }
    template <class T>
    [[nodiscard]] const T* held(Form wanted) const noexcept {
        return form() == wanted ? std::launder(reinterpret_cast<const T*>(storage_)) : nullptr;
    }
    template <class T>
    [[nodiscard]] T* held(Form wanted) noexcept {
        return const_cast<T*>(std::as_const(*this).held<T>(wanted));
    }
    void relocateFrom(Value& other) noexcept {
        if (other.form() == Text::heldByContainer) {
            new (storage_) Text(std::move(*other.text()));  // takes its bytes along
        } else {
            std::memcpy(storage_, other.storage_, sizeof storage_);
        }
        other.storage_[Text::formByte] = nullForm;
    }
    [[nodiscard]] Text* text() noexcept { return std::launder(reinterpret_cast<Text*>(storage_)); }
    void destroy() noexcept {
        const unsigned char held = form();
        if (held == Text::heldApart || held == arrayForm || held == objectForm) {
            release();
        }
    }
    void release() noexcept;

    // A Text, or the value of another kind in bytes 0 to 7 and its form in byte 15.
    alignas(8) unsigned char storage_[16];
};

static_assert(sizeof(Value) == 16);
static_assert(sizeof(Object::Entry) == 32);

// The members of Array and Object that need Value complete.
inline Array::iterator Array::end() noexcept { return data() + size(); }
inline Array::const_iterator Array::end() const noexcept { return data() + size(); }
inline Value& Array::operator[](std::size_t index) noexcept { return data()[index]; }
inline const Value& Array::operator[](std::size_t index) const noexcept { return data()[index]; }
inline Value& Array::back() noexcept { return data()[size() - 1]; }
inline Object::const_iterator Object::end() const noexcept { return begin() + size(); }
inline Object::Entry* Object::Block::entries() noexcept { return std::launder(reinterpret_cast<Entry*>(this + 1)); }

// In place, as the decoders call it for every member they read.
inline const Value* Object::find(const Text& key, std::size_t& hint) const noexcept {
    if (block_ == nullptr) {
        return nullptr;
    }
    if (block_->isIndexed()) {
        return findIndexed(key, hint);
    }
    const Entry* entries = block_->entries();
    const std::size_t count = block_->size;
    std::size_t at = hint < count ? hint : 0;
    for (std::size_t seen = 0; seen < count; ++seen) {
        if (entries[at].first.sameAs(key)) {
            hint = at + 1;
            return &entries[at].second;
        }
        at = at + 1 == count ? 0 : at + 1;
    }
    return nullptr;
}

template <class... Arguments>
Value& Array::emplace_back(Arguments&&... arguments) {
    push_back(Value(std::forward<Arguments>(arguments)...));
    return back();
}

class Hasher;

// Feeds a free-form value into a hasher, agreeing with its equality: nothing for null, no counts
// for arrays and objects, object entries as CanonicalEntries gives them (ascending canonical
// key, one entry a key), -0.0 as 0.0.
void feedFreeForm(Hasher& hasher, const Value& value);

// The name of a kind as failure texts show it ("a number", "an object", ...).
[[nodiscard]] std::string_view describeKind(Value::Kind kind);

}  // namespace Json
