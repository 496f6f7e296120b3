#pragma once

#include "platform/url/URL.hpp"

// The servers the API document lists. Its one entry is a placeholder on a domain reserved for
// testing; the app always takes the server URL the user typed.
namespace Servers {

namespace Server1 {
// Fails with OpenAPIRuntime::RuntimeError ("Invalid server URL: ...") should the text not parse.
[[nodiscard]] Url::URL url();
}  // namespace Server1

[[nodiscard]] Url::URL server1URL();

}  // namespace Servers
