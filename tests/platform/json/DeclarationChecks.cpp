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

struct Row {
    std::string id;
    std::optional<Tier> tier;
    std::string key;  // worked out from the others

#ifdef MEMBER_LEFT_OUT
    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&Row::id, "id"), Json::field(&Row::tier, "tier"));
    }
#else
    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&Row::id, "id"), Json::field(&Row::tier, "tier")).notOnTheWire(&Row::key);
    }
#endif
};
JSON_DECLARE_RECORD(Row);

}  // namespace DeclarationChecks
