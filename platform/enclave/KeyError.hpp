#pragma once

#include <exception>

namespace Enclave {

// A failure of the key facility itself. Its text never carries key material.
class KeyError final : public std::exception {
public:
    enum class Kind {
        invalidDataRepresentation,  // stored bytes that are not a key of this facility
        creationFailed,
        signingFailed,
    };

    explicit KeyError(Kind kind) : kind_(kind) {}

    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] const char* what() const noexcept override;

private:
    Kind kind_;
};

}  // namespace Enclave
