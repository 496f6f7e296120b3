/*
 * Tests Converter's request-side helpers (path rendering, query items, header parameters, Accept
 * lists, JSON body encoding) and its response-side helpers (required and enumerated headers,
 * content type choice, JSON body decoding). Dates go through a test transcoder that writes
 * "t=<milliseconds>", so the output shows which transcoder the converter used. Reading is a
 * three-field record with a declared JSON shape. converter() builds a fresh Converter for each
 * use, pretty-printed with sorted keys unless a test passes other write options. Most tests walk a
 * table of named cases under SCOPED_TRACE or a parameterised suite.
 */
#include "platform/openapi/Converter.hpp"

#include "platform/json/Errors.hpp"
#include "platform/json/Parse.hpp"
#include "platform/openapi/ConverterCoding.hpp"
#include "platform/openapi/RuntimeError.hpp"
#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

using OpenAPIRuntime::AcceptEntry;
using OpenAPIRuntime::Converter;
using OpenAPIRuntime::HTTPBody;
using OpenAPIRuntime::HTTPFields;
using OpenAPIRuntime::HTTPRequest;
using OpenAPIRuntime::RuntimeError;

// Dates travel as "t=<milliseconds>"; anything else fails with the transcoder's own error.
struct TranscoderFailure : std::exception {};
class MillisecondDates final : public Json::DateTranscoder {
public:
    std::string encode(Time::Instant instant) const override {
        // For the instants the tests build, 5 ms after the epoch encodes as "t=5".
        return "t=" + std::to_string(instant.time_since_epoch().count());
    }
    Time::Instant decode(std::string_view text) const override {
        // Text without the prefix throws the transcoder's own type, so a test can tell a
        // transcoder failure from a JSON decoding failure. "t=42" decodes to 42 ms.
        if (!text.starts_with("t=")) {
            throw TranscoderFailure{};
        }
        return Time::Instant(std::chrono::milliseconds(std::stoll(std::string(text.substr(2)))));
    }
};

struct Reading {
    std::string path;
    Time::Instant at;
    double level = 0;

    static constexpr auto jsonShape() {
        // Fields are declared as path, at, level. Compact output keeps this order (see the second
        // body test), while the sortedKeys option reorders them.
        return Json::keyed(Json::field(&Reading::path, "path"), Json::field(&Reading::at, "at"),
                           Json::field(&Reading::level, "level"));
    }
};

enum class CacheDirective { _private_comma__space_no_hyphen_store };
// Supplies the single raw text that decodeHeaderField compares a received header against.
constexpr std::array<Json::EnumCase<CacheDirective, std::string_view>, 1> enumerationCases(CacheDirective) {
    return {{{CacheDirective::_private_comma__space_no_hyphen_store, "private, no-store"}}};
}

// An operation's acceptable content types, as the operations declare them.
struct ContentType {
    std::string text;
    [[nodiscard]] std::string_view rawValue() const { return text; }
    // defaultAcceptList reads this list and writes both types, in this order, without qualities.
    static std::array<ContentType, 2> knownContentTypes() {
        return {ContentType{"application/json"}, ContentType{"application/problem+json"}};
    }
};

Converter converter(Json::WriteOptions options = Json::WriteOptions::prettyPrinted | Json::WriteOptions::sortedKeys) {
    return Converter({std::make_shared<MillisecondDates>(), options});
}

TEST(ConverterRequest, RendersPathValuesPercentEncodedInPlaceholderOrder) {
    const struct {
        const char* name;
        std::string_view pathTemplate;
        std::initializer_list<std::string_view> values;
        std::string expected;
    } cases[] = {
        {"encoded", "/app/v1/portfolios/{}/payouts", {"P 1/\xC3\xA4"}, "/app/v1/portfolios/P%201%2F%C3%A4/payouts"},
        {"two", "/app/v1/portfolios/{}/holdings/{}", {"p1", "h/2"}, "/app/v1/portfolios/p1/holdings/h%2F2"},
        {"empty segment", "/app/v1/portfolios/{}/holdings/{}", {"", "h"}, "/app/v1/portfolios//holdings/h"},
        // A dot segment would be removed by resolution and name another resource.
        {"dot segments", "/app/v1/portfolios/{}/holdings/{}", {"..", "."}, "/app/v1/portfolios/%2E%2E/holdings/%2E"},
        {"dots that are no dot segment", "/a/{}/{}/{}", {"...", ".x", "x.."}, "/a/.../.x/x.."},
        {"braces in a value", "/a/{}/b/{}", {"{}", "x"}, "/a/%7B%7D/b/x"},
        {"no placeholder", "/app/v1/data-status", {}, "/app/v1/data-status"},
        {"value without a place", "/a/{}", {"x", "y"}, "/a/x"},
    };
    for (const auto& given : cases) {
        SCOPED_TRACE(given.name);
        EXPECT_EQ(converter().renderedPath(given.pathTemplate, given.values), given.expected);
    }
}

TEST(ConverterRequest, AddsQueryItemsOnlyForPresentValues) {
    const struct {
        const char* name;
        std::optional<std::string> cursor;
        std::optional<std::string> holdingId;
        std::string expected;
    } cases[] = {
        {"neither", std::nullopt, std::nullopt, "/t"},
        {"second only", std::nullopt, "h1", "/t?holdingId=h1"},
        {"both", "c 1", "h1", "/t?cursor=c%201&holdingId=h1"},
        {"encoded", "a+b c", std::nullopt, "/t?cursor=a%2Bb%20c"},
        {"present but empty", "", std::nullopt, "/t?cursor="},
    };
    for (const auto& given : cases) {
        SCOPED_TRACE(given.name);
        HTTPRequest request{OpenAPIRuntime::HTTPMethod::GET, "/t", {}};
        converter().appendQueryItem(request, "cursor", given.cursor);
        converter().appendQueryItem(request, "holdingId", given.holdingId);
        EXPECT_EQ(request.path, given.expected);
    }
}

TEST(ConverterRequest, SendsHeaderParametersEncodedAndBeforeAccept) {
    HTTPFields fields;
    // An absent header parameter leaves the fields untouched.
    converter().appendHeaderField(fields, "If-None-Match", std::nullopt);
    EXPECT_TRUE(fields.empty());

    converter().appendHeaderField(fields, "If-None-Match", "\"v1\"");
    converter().setAcceptHeader(fields, OpenAPIRuntime::defaultAcceptList<ContentType>());
    ASSERT_EQ(fields.size(), 2U);
    EXPECT_EQ(fields.begin()->name, "If-None-Match");
    // Header values are percent-encoded too, so the quotes become %22. The parameter keeps its
    // place ahead of the Accept field added after it.
    EXPECT_EQ(fields.begin()->value, "%22v1%22");
    EXPECT_EQ(fields.value("Accept"), "application/json, application/problem+json");
}

TEST(ConverterRequest, WritesAcceptEntriesWithQualitiesInThousandths) {
    const ContentType json{"application/json"};
    const struct {
        const char* name;
        std::vector<AcceptEntry<ContentType>> accept;
        std::string expected;
    } cases[] = {
        {"half", {{json, 500}}, "application/json; q=0.500"},
        {"smallest", {{json, 1}}, "application/json; q=0.001"},
        {"zero", {{json, 0}}, "application/json; q=0.000"},
        {"mixed", {{json, 1000}, {ContentType{"text/plain"}, 999}}, "application/json, text/plain; q=0.999"},
        {"empty list", {}, ""},
    };
    for (const auto& given : cases) {
        SCOPED_TRACE(given.name);
        HTTPFields fields{{"accept", "*/*"}};
        converter().setAcceptHeader(fields, given.accept);
        EXPECT_EQ(fields.values("Accept"), std::vector<std::string>{given.expected});
    }
}

TEST(ConverterRequest, AcceptEntriesCompareByTheirHeaderText) {
    using Entry = AcceptEntry<ContentType>;
    // An entry with no quality equals one with 1000. The type text compares with its case, so
    // differently capitalised types are unequal.
    EXPECT_EQ((Entry{ContentType{"application/json"}, 1000}), (Entry{ContentType{"application/json"}}));
    EXPECT_NE((Entry{ContentType{"application/json"}, 500}), (Entry{ContentType{"application/json"}, 1000}));
    EXPECT_NE((Entry{ContentType{"Application/JSON"}}), (Entry{ContentType{"application/json"}}));
}

TEST(ConverterRequest, EncodesJSONBodiesWithTheConfiguredFlagsAndThenSetsContentHeaders) {
    const Reading reading{"a/b", Time::Instant(std::chrono::milliseconds(5)), 1.5};
    HTTPFields fields{{"Accept", "application/json"}};

    const HTTPBody body =
        OpenAPIRuntime::encodeJSONBody(converter(), reading, fields, "application/json; charset=utf-8");

    const std::string text = body.collect(1024);
    // Pretty-printed, sorted output puts keys in alphabetical order with " : " between key and
    // value, and escapes "/" as "\/".
    EXPECT_EQ(text, "{\n  \"at\" : \"t=5\",\n  \"level\" : 1.5,\n  \"path\" : \"a\\/b\"\n}");
    std::vector<std::string> names;
    for (const auto& field : fields) {
        names.push_back(field.name);
    }
    // Content-Type and Content-Length are appended after the existing fields, and the length
    // equals the byte count of the encoded text.
    EXPECT_EQ(names, (std::vector<std::string>{"Accept", "Content-Type", "Content-Length"}));
    EXPECT_EQ(fields.value("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(fields.value("Content-Length"), std::to_string(text.size()));

    HTTPFields plain;
    const HTTPBody compact =
        OpenAPIRuntime::encodeJSONBody(converter(Json::WriteOptions::withoutEscapingSlashes), reading, plain, "x/y");
    EXPECT_EQ(compact.collect(1024), "{\"path\":\"a/b\",\"at\":\"t=5\",\"level\":1.5}");
}

TEST(ConverterRequest, SetsNoContentHeadersWhenEncodingFails) {
    // An invalid UTF-8 byte and a NaN are both unencodable. The unchanged fields show that content
    // headers are set only after encoding succeeds.
    for (const Reading& unwritable : {Reading{"\xFF", {}, 0}, Reading{"a", {}, std::nan("")}}) {
        HTTPFields fields{{"Accept", "application/json"}};
        EXPECT_THROW((void)OpenAPIRuntime::encodeJSONBody(converter(), unwritable, fields, "application/json"),
                     Json::EncodingError);
        EXPECT_EQ(fields, (HTTPFields{{"Accept", "application/json"}}));
    }
}

TEST(ConverterResponse, ReadsRequiredHeadersJoinedAndPercentDecoded) {
    // Lookup ignores case, and repeated fields are joined with ", " in order, so "TWO" reads "a,
    // b". "100%" is not valid percent-encoding and reads as an empty string rather than failing.
    const HTTPFields fields{{"etag", "abc%20def"}, {"Broken", "100%"}, {"Two", "a"}, {"two", "b"}};

    EXPECT_EQ(converter().requiredHeaderFieldText(fields, "ETag"), "abc def");
    EXPECT_EQ(converter().requiredHeaderFieldText(fields, "Broken"), "");
    EXPECT_EQ(converter().requiredHeaderFieldText(fields, "TWO"), "a, b");
    try {
        (void)converter().requiredHeaderFieldText(fields, "Cache-Control");
        ADD_FAILURE() << "a missing header was read";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.kind(), RuntimeError::Kind::missingRequiredHeaderField);
        EXPECT_STREQ(error.what(), "The required header field named 'Cache-Control' is missing.");
    }
}

TEST(ConverterResponse, DecodesAnEnumeratedHeaderOnlyOnAnExactMatch) {
    const auto read = [](const HTTPFields& fields) {
        return OpenAPIRuntime::decodeHeaderField<CacheDirective>(converter(), fields, "Cache-Control");
    };
    EXPECT_EQ(read({{"Cache-Control", "private, no-store"}}), CacheDirective::_private_comma__space_no_hyphen_store);
    // Repeated fields are joined, and percent-encoded text is decoded, before the comparison, so
    // both forms match the single raw value.
    EXPECT_EQ(read({{"Cache-Control", "private"}, {"cache-control", "no-store"}}),
              CacheDirective::_private_comma__space_no_hyphen_store);
    EXPECT_EQ(read({{"Cache-Control", "private%2C%20no-store"}}),
              CacheDirective::_private_comma__space_no_hyphen_store);
    // Apart from that joining and decoding, only the exact text matches. Spacing, case, a missing
    // part or broken encoding gives dataCorrupted.
    for (const char* refused :
         {"private,no-store", "Private, no-store", "private, no-store ", "no-store", "private%2"}) {
        SCOPED_TRACE(refused);
        try {
            (void)read({{"Cache-Control", refused}});
            ADD_FAILURE() << "the header was taken";
        } catch (const Json::DecodingError& error) {
            EXPECT_EQ(error.kind(), Json::DecodingError::Kind::dataCorrupted);
        }
    }
}

struct ContentTypeCase {
    const char* name;
    std::optional<std::string> received;
    // When set, this holds the full text of the error the converter must raise.
    std::optional<std::string> failure;  // nothing: the documented type is chosen
};

class ConverterContentType : public testing::TestWithParam<ContentTypeCase> {};

TEST_P(ConverterContentType, TakesTheDocumentedTypeOrNamesWhatArrived) {
    const auto& given = GetParam();
    HTTPFields fields;
    if (given.received) {
        fields.append("Content-Type", *given.received);
    }
    try {
        // Any accepted input must yield the documented type itself, not the received text.
        EXPECT_EQ(converter().chooseContentType(fields, "application/json"), "application/json");
        EXPECT_FALSE(given.failure.has_value());
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.kind(), RuntimeError::Kind::unexpectedContentType);
        EXPECT_EQ(std::optional<std::string>(error.what()), given.failure);
    }
}

std::string unexpected(const std::string& received) {
    return "Unexpected content type, expected: application/json, received: " + received;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConverterContentType,
    testing::Values(
        ContentTypeCase{"Absent", std::nullopt, std::nullopt},
        ContentTypeCase{"WithCharset", "application/json; charset=utf-8", std::nullopt},
        ContentTypeCase{"Capitals", "APPLICATION/JSON", std::nullopt}, ContentTypeCase{"AnyType", "*/*", std::nullopt},
        ContentTypeCase{"AnySubtype", "text/*", std::nullopt},
        ContentTypeCase{"WildcardTypeOnly", "*/json", std::nullopt}, ContentTypeCase{"NoSubtype", "json", std::nullopt},
        ContentTypeCase{"Empty", "", std::nullopt}, ContentTypeCase{"OtherType", "text/html", unexpected("text/html")},
        ContentTypeCase{"ProblemJSON", "application/problem+json", unexpected("application/problem+json")},
        ContentTypeCase{"ParametersSortedByName", "text/html; q=1; charset=utf-8",
                        unexpected("text/html; charset=utf-8; q=1")},
        ContentTypeCase{"BlanksAroundPieces", " text/html ;charset=x ;junk", unexpected("text/html; charset=x")},
        // Inside a piece, blanks belong to the type, subtype or parameter.
        ContentTypeCase{"BlanksInsideThePieces", " text / html ;charset = x", unexpected("text / html; charset = x")},
        ContentTypeCase{"BlankBeforeTheSubtype", "application/ json", unexpected("application/ json")},
        ContentTypeCase{"EmptyPiecesDropped", "application//json;;charset==utf-8", std::nullopt}),
    TestSupport::CaseName{});

TEST(ConverterResponse, DecodesRequiredJSONBodiesStrictlyWithTheConfiguredDates) {
    const Reading reading =
        OpenAPIRuntime::decodeJSONBody<Reading>(converter(), HTTPBody(R"({"path":"p","at":"t=42","level":2})"));
    EXPECT_EQ(reading.path, "p");
    EXPECT_EQ(reading.at.time_since_epoch().count(), 42);

    try {
        (void)OpenAPIRuntime::decodeJSONBody<Reading>(converter(), std::nullopt);
        ADD_FAILURE() << "decoded a missing body";
    } catch (const RuntimeError& error) {
        EXPECT_STREQ(error.what(), "Missing required response body");
    }
    EXPECT_THROW((void)OpenAPIRuntime::decodeJSONBody<Reading>(converter(), HTTPBody("")), Json::DecodingError);
    EXPECT_THROW((void)OpenAPIRuntime::decodeJSONBody<Reading>(
                     converter(), HTTPBody(R"({"path":"p","at":"t=1","level":2,"extra":0})")),
                 Json::DecodingError);
    // A date the transcoder refuses surfaces as the transcoder's own exception, not as a
    // DecodingError.
    EXPECT_THROW((void)OpenAPIRuntime::decodeJSONBody<Reading>(converter(),
                                                               HTTPBody(R"({"path":"p","at":"2024-01-01","level":2})")),
                 TranscoderFailure);
}

TEST(ConverterResponse, DecodesTheTreeABodyWasAlreadyParsedInto) {
    // The one parse: a body that carries its parsed tree is decoded from that tree, which decoding
    // takes instead of parsing the bytes again.
    const std::string bytes = R"({"path":"p","at":"t=42","level":2})";
    // The body carries both its bytes and a tree parsed from them.
    const HTTPBody parsed(HTTPBody(bytes), Json::parse(bytes));
    EXPECT_EQ(OpenAPIRuntime::decodeJSONBody<Reading>(converter(), parsed).path, "p");
    // After decoding, the body no longer holds the tree, so it was taken rather than copied.
    EXPECT_EQ(parsed.parsedDocument(), nullptr);
    // jsonResponseDocument gives back the carried tree, which equals a fresh parse of the same
    // bytes.
    EXPECT_EQ(converter().jsonResponseDocument(HTTPBody(HTTPBody(bytes), Json::parse(bytes))), Json::parse(bytes));
}

}  // namespace
