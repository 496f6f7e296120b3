#pragma once

#include <exception>
#include <string>

namespace OpenAPIRuntime {

// The client core's failure record: every failure of an operation call leaves the call wrapped in
// one, with the error that started it as its underlying error.
// (The request, response and their bodies join the record with the HTTP message types.)
class ClientError final : public std::exception {
public:
    ClientError(std::string operationId, std::string causeDescription, std::exception_ptr underlyingError)
        : operationId_(std::move(operationId)),
          causeDescription_(std::move(causeDescription)),
          underlyingError_(std::move(underlyingError)),
          message_("Client error - operationID: " + operationId_ + ", cause: " + causeDescription_) {}

    [[nodiscard]] const std::string& operationId() const { return operationId_; }
    [[nodiscard]] const std::string& causeDescription() const { return causeDescription_; }
    [[nodiscard]] const std::exception_ptr& underlyingError() const { return underlyingError_; }
    [[nodiscard]] const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string operationId_;
    std::string causeDescription_;
    std::exception_ptr underlyingError_;
    std::string message_;
};

}  // namespace OpenAPIRuntime
