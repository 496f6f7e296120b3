// Each operation's response deserialiser over arbitrary status, header fields and body (the input
// layout is AnswerText's, after a first line naming the operation). It fails only with the
// runtime's, the decoder's or the date coding's failure, and only for a documented status; the
// output's case is the one the status documents; an undocumented answer is handed on as it came;
// an accepted answer carries its body's record and exactly its documented "Cache-Control".

#include "client/operations/Client.hpp"
#include "client/session/ClientFailure.hpp"
#include "client/session/ContractDateTranscoder.hpp"
#include "fuzz/response-deserialisers/AnswerText.hpp"
#include "fuzz/support/CaseSelection.hpp"
#include "fuzz/support/ClientConverter.hpp"
#include "fuzz/support/Law.hpp"
#include "fuzz/support/RecordRoundTrip.hpp"
#include "platform/openapi/PercentCoding.hpp"
#include "platform/openapi/RuntimeError.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string_view>
#include <variant>

namespace {

using OpenAPIRuntime::HTTPResponse;
namespace Responses = Components::Responses;

// Documented statuses per family, in the order of the deserialisers' output alternatives, since a
// status's position is compared with the variant index. Page operations add 410 last, auth
// operations lack 304, and health has only 200 and 503.
constexpr std::initializer_list<int> readStatuses{200, 304, 400, 401, 404, 429, 503};
constexpr std::initializer_list<int> pageStatuses{200, 304, 400, 401, 404, 429, 503, 410};
constexpr std::initializer_list<int> authStatuses{200, 400, 401, 404, 429, 503};
constexpr std::initializer_list<int> healthStatuses{200, 503};

// The position of the status among the documented ones; past them, the undocumented case.
std::size_t documentedCase(std::initializer_list<int> documented, int status) {
    // std::find returns end for an absent status, giving documented.size(), the index of the
    // undocumented case. 410 gives 7 in pageStatuses, its own case, but also 7 in readStatuses,
    // which there means undocumented.
    return static_cast<std::size_t>(std::find(documented.begin(), documented.end(), status) - documented.begin());
}

bool isReadingRefusal(const std::exception& refusal) {
    // A refusal counts only if its dynamic type derives from one of these three types.
    return dynamic_cast<const OpenAPIRuntime::RuntimeError*>(&refusal) != nullptr ||
           dynamic_cast<const Json::DecodingError*>(&refusal) != nullptr ||
           dynamic_cast<const ClientFailure*>(&refusal) != nullptr;
}

void requireCacheControl(const AnswerText& answer, std::string_view documented) {
    // The combined header value must exist and must equal the documented text after
    // percent-decoding.
    const auto lines = answer.fields.value("Cache-Control");
    Fuzz::requireLaw(lines && OpenAPIRuntime::percentDecoded(*lines) == documented,
                     "an accepted answer has exactly its documented Cache-Control");
}

// The record the output holds is the one its body decodes to.
template <class Record>
void requireBodyRecord(const AnswerText& answer, const Record& record) {
    // The body is parsed and decoded again, independently and with a fresh date transcoder. A
    // missing body or a failed decode is a broken law, not a refusal.
    const ContractDateTranscoder dates;
    if (!answer.bodyBytes) Fuzz::lawBroken("an accepted answer's body decodes as its record");
    try {
        Fuzz::requireSameValue(record, Json::decode<Record>(Json::parse(*answer.bodyBytes), &dates),
                               "an accepted answer holds the record of its body");
    } catch (const std::exception&) {
        Fuzz::lawBroken("an accepted answer's body decodes as its record");
    }
}

// A visitor over every output case. The ReadOk, AuthOk and ProblemResponse templates cover every
// operation and problem status with one overload each, and NotModified has no body to check.
struct CaseLaws {
    const AnswerText& answer;

    template <class Tag, class Record>
    void operator()(const Operations::Common::ReadOk<Tag, Record>& ok) const {
        requireCacheControl(answer, "private");
        requireBodyRecord(answer, ok.body.json());
    }
    template <class Tag, class Record>
    void operator()(const Operations::Common::AuthOk<Tag, Record>& ok) const {
        requireCacheControl(answer, "private, no-store");
        requireBodyRecord(answer, ok.body.json());
    }
    void operator()(const Responses::NotModified&) const { requireCacheControl(answer, "private"); }
    template <std::int64_t status>
    void operator()(const Responses::ProblemResponse<status>& problem) const {
        requireCacheControl(answer, "private, no-store");
        requireBodyRecord(answer, problem.body.application_problem_plus_json());
    }
    void operator()(const Operations::getHealth::Output::Ok& ok) const { requireBodyRecord(answer, ok.body.json()); }
    void operator()(const Operations::getHealth::Output::ServiceUnavailable& report) const {
        requireBodyRecord(answer, report.body.json());
    }
    void operator()(const Operations::Undocumented& undocumented) const {
        // Status, fields and body must all reach the undocumented case untouched.
        Fuzz::requireLaw(undocumented.statusCode == answer.status &&
                             undocumented.payload.headerFields == answer.fields &&
                             undocumented.payload.body == answer.body,
                         "an undocumented answer is handed on as it came");
    }
};

// The deserialiser and its status list are template arguments, so each operation becomes a plain
// function that fits the readers table. A success must land in the expected case and pass its
// laws; a throw must be a reading refusal, and only for a documented status.
template <auto deserialise, const std::initializer_list<int>& documented>
void readAnswer(const AnswerText& answer) {
    const OpenAPIRuntime::Converter converter = Fuzz::clientConverter();
    const HTTPResponse response{answer.status, answer.fields};
    const std::size_t expectedCase = documentedCase(documented, answer.status);
    try {
        const auto output = deserialise(response, answer.body, converter);
        Fuzz::requireLaw(output.value.index() == expectedCase, "the output's case is the one the status documents");
        std::visit(CaseLaws{answer}, output.value);
    } catch (const std::exception& refusal) {
        Fuzz::requireLaw(isReadingRefusal(refusal),
                         "an answer is refused only by the runtime, the decoder or the dates");
        Fuzz::requireLaw(expectedCase < documented.size(), "an undocumented answer is never refused");
    }
}

// operationIds and readers run in parallel: the reader at each index serves the name at that
// index, so both arrays change together.
constexpr std::array<std::string_view, 10> operationIds{
    "getPortfolio",  "listPortfolios", "getHolding",    "listTrades",     "listPayouts",
    "getDataStatus", "enrolDevice",    "createSession", "refreshSession", "getHealth",
};
constexpr std::array<void (*)(const AnswerText&), operationIds.size()> readers{
    readAnswer<&Client::deserializeGetPortfolio, readStatuses>,
    readAnswer<&Client::deserializeListPortfolios, readStatuses>,
    readAnswer<&Client::deserializeGetHolding, readStatuses>,
    readAnswer<&Client::deserializeListTrades, pageStatuses>,
    readAnswer<&Client::deserializeListPayouts, pageStatuses>,
    readAnswer<&Client::deserializeGetDataStatus, readStatuses>,
    readAnswer<&Client::deserializeEnrolDevice, authStatuses>,
    readAnswer<&Client::deserializeCreateSession, authStatuses>,
    readAnswer<&Client::deserializeRefreshSession, authStatuses>,
    readAnswer<&Client::deserializeGetHealth, healthStatuses>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // selectCase chooses the operation from the input, and the content it returns is read as
    // AnswerText.
    const auto selected = Fuzz::selectCase(std::string_view(reinterpret_cast<const char*>(data), size), operationIds);
    readers[selected.index](AnswerText::read(selected.content));
    return 0;
}
