/*
 * Runs each ResponseCase row by giving its rebuilt response and optional body to the row's reader,
 * then matching the returned text against the row's outcome.
 */
#include "tests/client/operations/ResponseTable.hpp"

void PrintTo(const ResponseCase& entry, std::ostream* out) { *out << entry.name; }

TEST_P(ResponseTable, IsReadIntoItsCaseOrFailsAtTheFirstBrokenRule) {
    const ResponseCase& entry = GetParam();
    const std::optional<OpenAPIRuntime::HTTPBody> body =
        entry.body ? std::optional(OpenAPIRuntime::HTTPBody(*entry.body)) : std::nullopt;
    EXPECT_THAT(entry.read(OpenAPIRuntime::HTTPResponse{entry.status, entry.fields}, body), entry.outcome);
}
