#pragma once

#include "platform/openapi/Transport.hpp"

#include <exception>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace TestSupport {

// The order in which the steps of a call ran, shared by the fakes of one test.
using Journal = std::shared_ptr<std::vector<std::string>>;

// A transport that records every exchange it is handed and answers with `answer`, or throws
// `failure` when one is set.
class RecordingTransport final : public OpenAPIRuntime::Transport {
public:
    struct Exchange {
        OpenAPIRuntime::HTTPRequest request;
        std::optional<OpenAPIRuntime::HTTPBody> body;
        Url::URL baseURL;
        std::string operationId;
        std::stop_token stop;
    };

    explicit RecordingTransport(Journal sharedJournal = std::make_shared<std::vector<std::string>>())
        : journal(std::move(sharedJournal)) {}

    OpenAPIRuntime::ResponseWithBody send(const OpenAPIRuntime::HTTPRequest& request,
                                          const std::optional<OpenAPIRuntime::HTTPBody>& body, const Url::URL& baseURL,
                                          std::string_view operationId, std::stop_token stop) override {
        journal->push_back("transport");
        sent.push_back({request, body, baseURL, std::string(operationId), stop});
        if (failure) {
            std::rethrow_exception(failure);
        }
        return answer;
    }

    Journal journal;
    std::vector<Exchange> sent;
    OpenAPIRuntime::ResponseWithBody answer{{200, {}}, std::nullopt};
    std::exception_ptr failure;
};

}  // namespace TestSupport
