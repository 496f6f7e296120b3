/*
 * Stands in for one step of a middleware chain so tests can check the order and content of a call.
 * Each intercept appends to a journal it shares with the other fakes, then stores the request,
 * operation id and stop token. It then rethrows a preset failure, or lets a hook edit the request,
 * calls next, records the response and lets a second hook edit what it returns.
 */
#pragma once

#include "platform/openapi/Middleware.hpp"
#include "tests/support/RecordingTransport.hpp"

#include <functional>
#include <string>
#include <vector>

namespace TestSupport {

// A middleware that notes "<name> request" and "<name> response" in the journal, records what
// it saw, and can change the request or the response, or fail before calling the next step.
class RecordingMiddleware final : public OpenAPIRuntime::Middleware {
public:
    RecordingMiddleware(std::string typeName, Journal sharedJournal)
        : name(std::move(typeName)), journal(std::move(sharedJournal)) {}

    OpenAPIRuntime::ResponseWithBody intercept(
        OpenAPIRuntime::HTTPRequest request, std::optional<OpenAPIRuntime::HTTPBody> body, const Url::URL& baseURL,
        std::string_view operationId, std::stop_token stop, const Next& next) override {
        journal->push_back(name + " request");
        seenRequests.push_back(request);
        seenOperationIds.emplace_back(operationId);
        seenStops.push_back(stop);
        // The failure check comes after recording and before next, so a failing middleware still
        // shows in the journal and seen lists. The steps after it and the transport never run, and
        // no "response" entry is added.
        if (failure) {
            std::rethrow_exception(failure);
        }
        if (changeRequest) {
            changeRequest(request);
        }
        OpenAPIRuntime::ResponseWithBody received = next(std::move(request), std::move(body), baseURL);
        journal->push_back(name + " response");
        // The response is recorded before changeResponse runs, so seenResponses holds what the
        // next step returned, not the edited copy.
        seenResponses.push_back(received.response);
        if (changeResponse) {
            changeResponse(received.response);
        }
        return received;
    }

    [[nodiscard]] std::string_view typeName() const override { return name; }

    std::string name;
    Journal journal;
    std::function<void(OpenAPIRuntime::HTTPRequest&)> changeRequest;
    std::function<void(OpenAPIRuntime::HTTPResponse&)> changeResponse;
    std::exception_ptr failure;
    std::vector<OpenAPIRuntime::HTTPRequest> seenRequests;
    std::vector<OpenAPIRuntime::HTTPResponse> seenResponses;
    std::vector<std::string> seenOperationIds;
    std::vector<std::stop_token> seenStops;
};

}  // namespace TestSupport
