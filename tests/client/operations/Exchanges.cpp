/*
 * Builds the shared fixtures the operation tests use to read responses. It provides one converter
 * and one transcoder (each created once as a function-local static), a fixed Meta record, and JSON
 * texts written with the contract transcoder. It also provides header sets for the cache variants,
 * and helpers that turn a thrown failure or a missing header into the exact text a table row
 * expects.
 */
#include "tests/client/operations/Exchanges.hpp"

#include "client/contract/ActivityRecords.hpp"
#include "client/contract/DataStatusRecords.hpp"
#include "client/contract/DeviceRecords.hpp"
#include "client/contract/PortfolioRecords.hpp"
#include "client/contract/ProblemRecords.hpp"
#include "client/session/ContractDateTranscoder.hpp"
#include "platform/json/Coding.hpp"
#include "platform/json/Errors.hpp"
#include "platform/json/Write.hpp"
#include "platform/openapi/RuntimeError.hpp"
#include "platform/openapi/UnexpectedResponseStatus.hpp"

#include <memory>

namespace Exchanges {

namespace {

// Function-local static, so every caller shares one transcoder, created on first use.
std::shared_ptr<const ContractDateTranscoder> dates() {
    static const auto transcoder = std::make_shared<const ContractDateTranscoder>();
    return transcoder;
}

}  // namespace

// Same settings as the client the session builds; reading() passes it to every deserialiser a
// table runs.
const OpenAPIRuntime::Converter& sessionConverter() {
    static const OpenAPIRuntime::Converter converter(
        {dates(), Json::WriteOptions::prettyPrinted | Json::WriteOptions::sortedKeys});
    return converter;
}

const Components::Schemas::Meta& meta() {
    static const Components::Schemas::Meta value{"v7", Time::instantFromMilliseconds(1740817800123),
                                                 Components::Schemas::Meta::dataTierPayload::sandbox};
    return value;
}

// Encodes through the shared contract transcoder, so date members get the contract's text form,
// then writes the value with the writer's default options.
template <class Record>
std::string wireText(const Record& record) {
    return Json::write(Json::encode(record, dates().get()));
}

// Explicit instantiations are needed because the template is defined in this file rather than in
// the header; only these record types can be passed to wireText.
template std::string wireText(const Components::Schemas::Overview&);
template std::string wireText(const Components::Schemas::Portfolios&);
template std::string wireText(const Components::Schemas::HoldingDetail&);
template std::string wireText(const Components::Schemas::Trades&);
template std::string wireText(const Components::Schemas::Payouts&);
template std::string wireText(const Components::Schemas::DataStatus&);
template std::string wireText(const Components::Schemas::EnrolResponse&);
template std::string wireText(const Components::Schemas::SessionResponse&);
template std::string wireText(const Components::Schemas::Problem&);

// A raw literal, not written through wireText: it holds the members a problem body must have.
std::string problemText() { return R"({"type":"about:blank","title":"Not allowed","status":401,"requestId":"r-1"})"; }

const OpenAPIRuntime::HTTPFields& privateHeaders() {
    static const OpenAPIRuntime::HTTPFields fields{
        {"ETag", "\"e1\""}, {"Cache-Control", "private"}, {"Content-Type", "application/json"}};
    return fields;
}

const OpenAPIRuntime::HTTPFields& noStoreHeaders() {
    static const OpenAPIRuntime::HTTPFields fields{{"Cache-Control", "private, no-store"},
                                                   {"Content-Type", "application/json"}};
    return fields;
}

const OpenAPIRuntime::HTTPFields& problemHeaders() {
    static const OpenAPIRuntime::HTTPFields fields{{"Cache-Control", "private, no-store"},
                                                   {"Content-Type", "application/problem+json"}};
    return fields;
}

// Handlers are tried in order. RuntimeError yields its description, DecodingError its what() text,
// and any other std::exception gets the prefix "other failure: ". If step returns normally, text
// is left untouched, so reading() keeps the case name that step stored.
void failureText(const std::function<void()>& step, std::string& text) {
    try {
        step();
    } catch (const OpenAPIRuntime::RuntimeError& error) {
        text = error.description();
    } catch (const Json::DecodingError& error) {
        text = error.what();
    } catch (const std::exception& error) {
        text = std::string("other failure: ") + error.what();
    }
}

// Must match the deserialisers' message character for character, because the tables compare whole
// strings.
std::string missingHeader(const std::string& name) {
    return "The required header field named '" + name + "' is missing.";
}

// Same rule: the expected and received types appear exactly as the deserialiser reports them.
std::string unexpectedContentType(const std::string& expected, const std::string& received) {
    return "Unexpected content type, expected: " + expected + ", received: " + received;
}

}  // namespace Exchanges
