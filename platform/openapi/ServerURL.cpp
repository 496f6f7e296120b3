/*
 * Parses server URL text, throwing RuntimeError::invalidServerURL with the text when it does not
 * parse.
 */
#include "platform/openapi/ServerURL.hpp"

#include "platform/openapi/RuntimeError.hpp"

namespace OpenAPIRuntime {

Url::URL serverURL(std::string_view text) {
    auto url = Url::URL::parse(text);
    if (!url) {
        throw RuntimeError::invalidServerURL(text);
    }
    return std::move(*url);
}

}  // namespace OpenAPIRuntime
