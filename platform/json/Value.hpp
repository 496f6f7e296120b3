#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Json {

class Value;

using Array = std::vector<Value>;

// A JSON object: each key once, entries kept in the order they were first set. The order carries
// no meaning; writers sort keys when asked to.
class Object {
public:
    using Entry = std::pair<std::string, Value>;
    using const_iterator = std::vector<Entry>::const_iterator;
    using iterator = std::vector<Entry>::iterator;

    Object() = default;
    Object(std::initializer_list<Entry> entries);

    // Later entries of a repeated key replace earlier ones.
    static Object fromEntries(std::vector<Entry> entries);

    [[nodiscard]] const Value* find(std::string_view key) const;
    [[nodiscard]] Value* find(std::string_view key);
    [[nodiscard]] bool contains(std::string_view key) const { return find(key) != nullptr; }

    // Sets the value under `key`, replacing what was there.
    Value& set(std::string key, Value value);

    void reserve(std::size_t count);
    [[nodiscard]] std::size_t size() const;
    [[nodiscard]] bool empty() const;
    [[nodiscard]] const_iterator begin() const;
    [[nodiscard]] const_iterator end() const;
    [[nodiscard]] iterator begin();
    [[nodiscard]] iterator end();

    // Entries compare as sets: order does not count. Keys compare by canonical equivalence, and
    // keys of one object that are canonically equal count as one key, whose value is that of the
    // entry with the byte-wise greatest key (see CanonicalEntries). In O(n log n).
    friend bool operator==(const Object& left, const Object& right);

private:
    std::vector<Entry> entries_;
};

// A free-form JSON value, held exactly as decoded: null, boolean, 64-bit integer, double, text,
// array or object. Whole numbers that fit 64 bits are integers; every other number is a double.
class Value {
public:
    enum class Kind { null, boolean, integer, number, string, array, object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool value) : storage_(value) {}
    Value(std::int64_t value) : storage_(value) {}
    Value(int value) : storage_(std::int64_t{value}) {}
    Value(double value) : storage_(value) {}
    Value(std::string value) : storage_(std::move(value)) {}
    Value(std::string_view value) : storage_(std::string(value)) {}
    Value(const char* value) : storage_(std::string(value)) {}
    Value(Array value) : storage_(std::move(value)) {}
    Value(Object value) : storage_(std::move(value)) {}

    [[nodiscard]] Kind kind() const { return static_cast<Kind>(storage_.index()); }
    [[nodiscard]] bool isNull() const { return kind() == Kind::null; }
    [[nodiscard]] bool isBool() const { return kind() == Kind::boolean; }
    [[nodiscard]] bool isInteger() const { return kind() == Kind::integer; }
    [[nodiscard]] bool isDouble() const { return kind() == Kind::number; }
    [[nodiscard]] bool isString() const { return kind() == Kind::string; }
    [[nodiscard]] bool isArray() const { return kind() == Kind::array; }
    [[nodiscard]] bool isObject() const { return kind() == Kind::object; }

    // Each accessor gives the held value of its kind, or nullptr for another kind.
    [[nodiscard]] const bool* ifBool() const { return std::get_if<bool>(&storage_); }
    [[nodiscard]] const std::int64_t* ifInteger() const { return std::get_if<std::int64_t>(&storage_); }
    [[nodiscard]] const double* ifDouble() const { return std::get_if<double>(&storage_); }
    [[nodiscard]] const std::string* ifString() const { return std::get_if<std::string>(&storage_); }
    [[nodiscard]] const Array* ifArray() const { return std::get_if<Array>(&storage_); }
    [[nodiscard]] const Object* ifObject() const { return std::get_if<Object>(&storage_); }
    [[nodiscard]] Array* ifArray() { return std::get_if<Array>(&storage_); }
    [[nodiscard]] Object* ifObject() { return std::get_if<Object>(&storage_); }

    // Free-form equality: kinds must agree (2 is not 2.0, true is not 1), 0.0 equals -0.0,
    // texts compare by canonical equivalence, objects ignore entry order.
    friend bool operator==(const Value& left, const Value& right);

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Object> storage_;
};

// Object's members use Value, so they are defined once Value is complete.
inline void Object::reserve(std::size_t count) { entries_.reserve(count); }
inline std::size_t Object::size() const { return entries_.size(); }
inline bool Object::empty() const { return entries_.empty(); }
inline Object::const_iterator Object::begin() const { return entries_.begin(); }
inline Object::const_iterator Object::end() const { return entries_.end(); }
inline Object::iterator Object::begin() { return entries_.begin(); }
inline Object::iterator Object::end() { return entries_.end(); }

class Hasher;

// Feeds a free-form value into a hasher, agreeing with its equality: nothing for null, no counts
// for arrays and objects, object entries as CanonicalEntries gives them (ascending canonical
// key, one entry a key), -0.0 as 0.0.
void feedFreeForm(Hasher& hasher, const Value& value);

// The name of a kind as failure texts show it ("a number", "an object", ...).
[[nodiscard]] std::string_view describeKind(Value::Kind kind);

}  // namespace Json
