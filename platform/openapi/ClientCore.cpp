/*
 * Runs one operation call through the serialiser, the middleware chain, the transport and the
 * deserialiser, and wraps every failure as a ClientError. run fills a Call with the exchange stage
 * by stage, so a record holds whatever had happened by the time it was thrown. step walks the
 * middleware list by index and hands each middleware a callback that runs the rest of the chain. A
 * ClientError from any stage is rethrown untouched, so no record is wrapped twice.
 */
#include "platform/openapi/ClientCore.hpp"

#include "platform/openapi/ClientError.hpp"
#include "platform/openapi/RuntimeError.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace OpenAPIRuntime {

namespace {

// The converter's failures describe themselves; anything else (a JSON coding failure among
// them) is "Unknown".
std::string causeOf(const std::exception_ptr& error) {
    // Rethrowing lets the catch clauses sort the stored error by its type.
    try {
        std::rethrow_exception(error);
    } catch (const RuntimeError& runtimeError) {
        return runtimeError.description();
    } catch (...) {
        return "Unknown";
    }
}

}  // namespace

// What a failure record of this call is built from, filled in as the call proceeds.
struct ClientCore::Call {
    std::string_view operationId;
    std::stop_token stop;
    ClientError::Exchange exchange;

    [[nodiscard]] ClientError failure(std::string cause, std::exception_ptr underlying) const {
        return ClientError(std::string(operationId), std::move(cause), std::move(underlying), exchange);
    }
};

ClientCore::ClientCore(Url::URL serverURL, Configuration configuration, std::shared_ptr<Transport> transport,
                       std::vector<std::shared_ptr<Middleware>> middlewares)
    : serverURL_(std::move(serverURL)),
      converter_(std::move(configuration)),
      transport_(std::move(transport)),
      middlewares_(std::move(middlewares)) {
    // Checked once here, so step can dereference the transport and each middleware without further
    // tests.
    if (!transport_ || std::any_of(middlewares_.begin(), middlewares_.end(), [](const auto& m) { return !m; })) {
        throw std::invalid_argument("A client core needs a transport and non-null middlewares.");
    }
}

void ClientCore::run(std::string_view operationId, std::any input, const ErasedSerialize& serialize,
                     const ErasedDeserialize& deserialize, std::stop_token stop) const {
    // Only the input is known at this point; the other exchange fields fill in as their stages
    // complete.
    Call call{operationId, std::move(stop), {std::move(input), {}, {}, {}, {}, {}}};

    RequestWithBody serialized;
    try {
        serialized = serialize();
    } catch (const ClientError&) {
        throw;
    } catch (...) {
        throw call.failure(causeOf(std::current_exception()), std::current_exception());
    }
    // Recorded before the chain runs, so middleware and transport failures report the request as
    // the serialiser made it.
    call.exchange.request = serialized.request;
    call.exchange.requestBody = serialized.body;
    call.exchange.baseURL = serverURL_;

    // Failures inside the chain leave step() as records already.
    ResponseWithBody received = step(0, std::move(serialized.request), std::move(serialized.body), serverURL_, call);
    // Recorded before deserialising, so a deserialiser failure carries the response.
    call.exchange.response = received.response;
    call.exchange.responseBody = received.body;

    try {
        deserialize(received.response, received.body);
    } catch (const ClientError&) {
        throw;
    } catch (...) {
        throw call.failure(causeOf(std::current_exception()), std::current_exception());
    }
}

ResponseWithBody ClientCore::step(std::size_t index, HTTPRequest request, std::optional<HTTPBody> body,
                                  const Url::URL& baseURL, const Call& call) const {
    // With two middlewares, step(0) runs the first, its next calls step(1), and that one's next
    // calls step(2), which sends through the transport.
    if (index == middlewares_.size()) {
        try {
            return transport_->send(request, body, baseURL, call.operationId, call.stop);
        } catch (const ClientError&) {
            throw;
        } catch (...) {
            throw call.failure("Transport threw an error.", std::current_exception());
        }
    }
    Middleware& middleware = *middlewares_[index];
    // The callback holds call by reference, so it can only be used while run is still executing.
    const Middleware::Next next = [this, index, &call](HTTPRequest nextRequest, std::optional<HTTPBody> nextBody,
                                                       const Url::URL& nextBaseURL) {
        return step(index + 1, std::move(nextRequest), std::move(nextBody), nextBaseURL, call);
    };
    try {
        return middleware.intercept(std::move(request), std::move(body), baseURL, call.operationId, call.stop, next);
    } catch (const ClientError&) {
        throw;
    } catch (...) {
        throw call.failure("Middleware of type '" + std::string(middleware.typeName()) + "' threw an error.",
                           std::current_exception());
    }
}

}  // namespace OpenAPIRuntime
