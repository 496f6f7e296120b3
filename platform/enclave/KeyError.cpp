/*
 * Maps each kind to a fixed message that carries no key data; a value outside the three kinds
 * falls through to a generic message.
 */
#include "platform/enclave/KeyError.hpp"

namespace Enclave {

const char* KeyError::what() const noexcept {
    switch (kind_) {
        case Kind::invalidDataRepresentation:
            return "The stored key data is not a valid signing key.";
        case Kind::creationFailed:
            return "The signing key could not be created.";
        case Kind::signingFailed:
            return "The signing key could not sign.";
    }
    return "The signing key failed.";
}

}  // namespace Enclave
