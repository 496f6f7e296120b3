/*
 * Drives the synthetic service's test-control endpoints and decodes its log of seen requests.
 * Every operation goes through call. Call sends a JSON request over the URL session transport
 * built for the given CA certificate, and demands status 200, a body and "ok": true. requests and
 * proofTargets each fetch the log afresh through requestRecords, so every call costs one round
 * trip and sees the log as it stands at that moment.
 */
#include "tests/support/TestControls.hpp"

#include "client/session/URLSession.hpp"
#include "platform/json/Parse.hpp"
#include "platform/json/Write.hpp"

#include <optional>
#include <stdexcept>

namespace TestSupport {

namespace {

using OpenAPIRuntime::HTTPMethod;

// The controls answer a few hundred bytes, the request list far less than this.
constexpr std::size_t answerLimit = 8'388'608;

// Throws instead of returning null, so callers can chain ifString() and only have to check the
// kind.
const Json::Value& member(const Json::Object& object, std::string_view key) {
    if (const Json::Value* value = object.find(key)) {
        return *value;
    }
    throw std::runtime_error("a test control answered without " + std::string(key));
}

std::string seenRequest(const Json::Value& record) {
    const Json::Object* object = record.ifObject();
    if (object == nullptr) {
        throw std::runtime_error("a request seen by the service is not an object");
    }
    const Json::Text* method = member(*object, "method").ifString();
    const Json::Text* target = member(*object, "target").ifString();
    const std::int64_t* status = member(*object, "status").ifInteger();
    if (method == nullptr || target == nullptr || status == nullptr) {
        throw std::runtime_error("a request seen by the service has an unexpected shape");
    }
    // For example, method "GET", target "/app/v1/portfolios" and status 200 give "GET
    // /app/v1/portfolios 200".
    return method->str() + " " + target->str() + " " + std::to_string(*status);
}

// The target of a request seen with a proof; nothing for one without.
std::optional<TestControls::ProofTarget> proofTarget(const Json::Value& record) {
    const Json::Object* object = record.ifObject();
    // A record that is not an object counts here as carrying no proof, whereas seenRequest throws
    // for it.
    const Json::Value* proof = object == nullptr ? nullptr : object->find("proof");
    if (proof == nullptr) {
        return std::nullopt;
    }
    const Json::Object* named = proof->ifObject();
    const Json::Text* target = member(*object, "target").ifString();
    const Json::Text* host = named == nullptr ? nullptr : member(*named, "host").ifString();
    if (target == nullptr || host == nullptr) {
        throw std::runtime_error("a request seen with a proof has an unexpected shape");
    }
    const std::string path = target->str().substr(0, target->str().find('?'));
    // An htu key must exist, or member throws; a non-string value such as null yields an empty
    // claimedURL.
    const Json::Text* claimed = member(*named, "htu").ifString();
    return TestControls::ProofTarget{"https://" + host->str() + path, claimed == nullptr ? "" : claimed->str()};
}

}  // namespace

TestControls::TestControls(Url::URL baseURL, const std::filesystem::path& caCertificate)
    : baseURL_(std::move(baseURL)), transport_(makeURLSession(caCertificate)) {}

// The confirming answer is discarded; the only outcome a caller sees is the exception when the
// service refuses.
void TestControls::redirectNext(int count) {
    (void)call(HTTPMethod::POST, "/test-controls/answers", {{"kind", "redirect"}, {"count", count}});
}

void TestControls::answerNextWithOtherTier() {
    (void)call(HTTPMethod::POST, "/test-controls/answers", {{"kind", "otherTier"}});
}

// The size is converted to std::int64_t so it can be stored as a JSON integer.
void TestControls::padNextAnswerTo(std::size_t bytes) {
    (void)call(HTTPMethod::POST, "/test-controls/answers",
               {{"kind", "oversize"}, {"bytes", static_cast<std::int64_t>(bytes)}});
}

void TestControls::expireAccessTokens() {
    (void)call(HTTPMethod::POST, "/test-controls/tokens", {{"expireAccessTokens", true}});
}

// The reset call posts an empty JSON object as its body.
void TestControls::reset() { (void)call(HTTPMethod::POST, "/test-controls/reset"); }

std::vector<std::string> TestControls::requests() const {
    std::vector<std::string> result;
    for (const Json::Value& record : requestRecords()) {
        result.push_back(seenRequest(record));
    }
    return result;
}

std::vector<TestControls::ProofTarget> TestControls::proofTargets() const {
    std::vector<ProofTarget> result;
    for (const Json::Value& record : requestRecords()) {
        if (const std::optional<ProofTarget> target = proofTarget(record)) {
            result.push_back(*target);
        }
    }
    return result;
}

Json::Array TestControls::requestRecords() const {
    // The GET sends no body; call writes its body argument only for POST.
    const Json::Object answer = call(HTTPMethod::GET, "/test-controls/requests");
    const Json::Array* records = member(answer, "requests").ifArray();
    if (records == nullptr) {
        throw std::runtime_error("the request list is not a list");
    }
    // Copies the array out because `answer` is a local that ends with this call.
    return *records;
}

Json::Object TestControls::call(HTTPMethod method, std::string_view path, const Json::Object& body) const {
    OpenAPIRuntime::HTTPRequest request{method, std::string(path), {{"Accept", "application/json"}}};
    std::optional<OpenAPIRuntime::HTTPBody> requestBody;
    // Only a POST carries the Content-Type header and the written body.
    if (method == HTTPMethod::POST) {
        request.headerFields.set("Content-Type", "application/json");
        requestBody = OpenAPIRuntime::HTTPBody(Json::write(body));
    }
    // Sends a default stop token, so a control call cannot be cancelled, and uses the operation id
    // "testControl".
    const auto [response, responseBody] = transport_->send(request, requestBody, baseURL_, "testControl", {});
    if (response.status != 200 || !responseBody) {
        throw std::runtime_error("the test control " + std::string(path) + " answered " +
                                 std::to_string(response.status));
    }
    // The body is collected with answerLimit as its bound before parsing.
    Json::Value answer = Json::parse(responseBody->collect(answerLimit));
    Json::Object* object = answer.ifObject();
    // Comparing against Json::Value(true) requires a boolean true, so "ok": 1 or "ok": "true" is
    // treated as not confirmed.
    if (object == nullptr || member(*object, "ok") != Json::Value(true)) {
        throw std::runtime_error("the test control " + std::string(path) + " did not confirm");
    }
    // Moves the object out of the local parsed value instead of copying it.
    return std::move(*object);
}

}  // namespace TestSupport
