#include "client/session/RequestBoundary.hpp"

#include "client/session/ClientFailure.hpp"
#include "client/session/ContractCheck.hpp"
#include "client/session/DPoPProof.hpp"
#include "platform/crypto/Random.hpp"
#include "platform/json/Enumeration.hpp"
#include "platform/json/Errors.hpp"
#include "platform/json/Parse.hpp"

namespace {

// The tier check: an object whose "meta" object holds "dataTier" text equal to the tier.
void requireTier(const Json::Value& document, DataTier tier) {
    const Json::Object* top = document.ifObject();
    const Json::Value* meta = top != nullptr ? top->find("meta") : nullptr;
    const Json::Object* metaObject = meta != nullptr ? meta->ifObject() : nullptr;
    const Json::Value* dataTier = metaObject != nullptr ? metaObject->find("dataTier") : nullptr;
    const Json::Text* text = dataTier != nullptr ? dataTier->ifString() : nullptr;
    if (text == nullptr || *text != Json::rawValue(tier)) {
        throw ClientFailure::wrongTier;
    }
}

}  // namespace

RequestBoundary::RequestBoundary(ClientConfiguration configuration, std::shared_ptr<const DPoPProof::Signer> proofs,
                                 std::string clientID, std::string secret, std::optional<std::string> token,
                                 std::shared_ptr<const Time::Clock> clock)
    : configuration_(std::move(configuration)),
      proofs_(std::move(proofs)),
      clientID_(std::move(clientID)),
      secret_(std::move(secret)),
      token_(std::move(token)),
      clock_(std::move(clock)) {}

OpenAPIRuntime::ResponseWithBody RequestBoundary::intercept(
    OpenAPIRuntime::HTTPRequest request, std::optional<OpenAPIRuntime::HTTPBody> body, const Url::URL& baseURL,
    std::string_view operationId, std::stop_token, const Next& next) {
    // Setting replaces any field of the name in any letter case; a value with a control character
    // other than tab is refused here, before anything is sent.
    request.headerFields.set("CF-Access-Client-Id", clientID_);
    request.headerFields.set("CF-Access-Client-Secret", secret_);

    if (operationId != "enrolDevice") {
        // One resolver for the proof and the transport: "https://h" and "https://h/" alike.
        const std::optional<Url::URL> target = baseURL.resolving(request.path);
        if (!target) {
            throw ClientFailure::invalidServer;
        }
        const std::string proof = proofs_->proof(OpenAPIRuntime::methodName(request.method), *target, token_,
                                                 clock_->now(), Crypto::randomUUIDString());
        request.headerFields.set("DPoP", proof);
    }
    if (token_) {
        request.headerFields.set("Authorization", "DPoP " + *token_);
    }

    OpenAPIRuntime::ResponseWithBody received = next(std::move(request), std::move(body), baseURL);

    if (received.response.status != 200) {
        throw ClientFailure::http(received.response.status);
    }
    if (!received.body) {
        throw ClientFailure::invalidResponse;
    }
    // Parsed where the bytes stand; the body handed on shares them with its tree.
    Json::Value document = Json::parse(received.body->contents(maximumBodyBytes));
    if (!document.isObject() && !document.isArray()) {
        throw Json::DecodingError(Json::DecodingError::Kind::dataCorrupted, {},
                                  "The given data was not valid JSON (the top level is no object or array).");
    }
    requireTier(document, configuration_.tier());
    checkContract(*document.ifObject(), operationId);
    OpenAPIRuntime::HTTPBody checked(*received.body, std::move(document));
    return {std::move(received.response), std::move(checked)};
}
