// Declarations the compiler must refuse, one per macro, and the same declarations done right
// when none is defined. Not part of a suite: CTest compiles it once for each case and matches the
// diagnostic (tests/platform/json/CMakeLists.txt).

#include "platform/json/Enumeration.hpp"
#include "platform/json/RecordShape.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace DeclarationChecks {

enum class Tier { synthetic, sandbox, live };

#ifdef TABLE_SHORTER_THAN_DECLARED
constexpr std::array<Json::EnumCase<Tier, std::string_view>, 3> enumerationCases(Tier) {
    return {{{Tier::synthetic, "synthetic"}, {Tier::sandbox, "sandbox"}}};
}
#else
constexpr auto enumerationCases(Tier) {
    return std::to_array<Json::EnumCase<Tier, std::string_view>>(
        {{Tier::synthetic, "synthetic"}, {Tier::sandbox, "sandbox"}, {Tier::live, "live"}});
}
#endif

static_assert(!Json::fromRawValue<Tier>("").has_value());

// Each mistake but the first names as many members as the record has, so only telling the
// members and keys apart finds it.
struct Row {
    std::string id;
    std::optional<Tier> tier;
    std::string key;    // worked out from the others
    std::string label;  // worked out from the others

    static constexpr auto jsonShape() {
#if defined(MEMBER_LEFT_OUT)
        return Json::keyed(Json::field(&Row::id, "id"), Json::field(&Row::tier, "tier")).notOnTheWire(&Row::key);
#elif defined(MEMBER_IN_TWO_FIELDS)
        return Json::keyed(Json::field(&Row::id, "id"), Json::field(&Row::id, "tier"))
            .notOnTheWire(&Row::key, &Row::label);
#elif defined(MEMBER_ON_AND_OFF_THE_WIRE)
        return Json::keyed(Json::field(&Row::id, "id"), Json::field(&Row::tier, "tier"))
            .notOnTheWire(&Row::key, &Row::tier);
#elif defined(MEMBER_MARKED_TWICE)
        return Json::keyed(Json::field(&Row::id, "id"), Json::field(&Row::tier, "tier"))
            .notOnTheWire(&Row::key)
            .notOnTheWire(&Row::key);
#elif defined(KEY_NAMED_TWICE)
        return Json::keyed(Json::field(&Row::id, "id"), Json::field(&Row::tier, "id"))
            .notOnTheWire(&Row::key, &Row::label);
#else
        return Json::keyed(Json::field(&Row::id, "id"), Json::field(&Row::tier, "tier"))
            .notOnTheWire(&Row::key, &Row::label);
#endif
    }
};
JSON_DECLARE_RECORD(Row);

// Two parts of one type: only their member pointers tell them apart.
struct Rows {
    Row value1;
    Row value2;

    static constexpr auto jsonShape() {
#ifdef PART_NAMED_TWICE
        return Json::allOf(&Rows::value1, &Rows::value1);
#else
        return Json::allOf(&Rows::value1, &Rows::value2);
#endif
    }
};
JSON_DECLARE_RECORD(Rows);

#ifdef C_ARRAY_MEMBER
struct Digest {
    std::string id;
    char bytes[4];

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&Digest::id, "id")).notOnTheWire(&Digest::bytes);
    }
};
JSON_DECLARE_RECORD(Digest);
#endif

}  // namespace DeclarationChecks
