#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Json {
class Hasher;
}  // namespace Json

namespace OpenAPIRuntime {

struct HTTPField {
    std::string name;  // as written; compared without regard to ASCII letter case
    std::string value;
};

// The ordered header fields of a request or a response. Every way in checks its field: a name
// must be an HTTP token and a value must hold no control character other than the horizontal
// tab (so no CR, LF, NUL, ESC or DEL), else RuntimeError is thrown and the list stays as it was,
// so nothing malformed can reach the wire.
class HTTPFields {
public:
    using const_iterator = std::vector<HTTPField>::const_iterator;

    HTTPFields() = default;
    HTTPFields(std::initializer_list<HTTPField> fields);

    // Adds a field line after all others, also when the name is already present.
    void append(std::string name, std::string value);
    // Replaces every field of that name (any letter case) by one field with the name as given,
    // standing where the first of them stood; appended when there was none.
    void set(std::string name, std::string value);
    void remove(std::string_view name);

    [[nodiscard]] bool contains(std::string_view name) const;
    // The values of every line of that name, in arrival order.
    [[nodiscard]] std::vector<std::string> values(std::string_view name) const;
    // Those values joined with ", "; nothing when no line has that name.
    [[nodiscard]] std::optional<std::string> value(std::string_view name) const;

    [[nodiscard]] std::size_t size() const { return fields_.size(); }
    [[nodiscard]] bool empty() const { return fields_.empty(); }
    [[nodiscard]] const_iterator begin() const { return fields_.begin(); }
    [[nodiscard]] const_iterator end() const { return fields_.end(); }

    // Same number of fields, names without regard to case, values exactly; fields of different
    // names may stand in any order, lines of one name must keep theirs.
    friend bool operator==(const HTTPFields& left, const HTTPFields& right);
    // Agrees with ==: independent of the order across names; ends with the number of fields.
    [[nodiscard]] std::size_t hashValue() const;
    // The same feed into a structural hasher: every field in the order equality sees them (by
    // lower-cased name, lines of one name in arrival order) as its lower-cased name and its
    // value, then the number of fields.
    friend void hashInto(Json::Hasher& hasher, const HTTPFields& fields);

private:
    std::vector<HTTPField> fields_;
};

}  // namespace OpenAPIRuntime
