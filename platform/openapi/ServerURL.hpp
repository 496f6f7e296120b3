#pragma once

#include "platform/url/URL.hpp"

#include <string_view>

namespace OpenAPIRuntime {

// A server URL of the API document. Fails with RuntimeError (invalidServerURL) when the text
// does not parse as a URL.
[[nodiscard]] Url::URL serverURL(std::string_view text);

}  // namespace OpenAPIRuntime
