/*
 * Server1's URL is parsed from its fixed text; server1URL forwards to it.
 */
#include "client/operations/Servers.hpp"

#include "platform/openapi/ServerURL.hpp"

namespace Servers {

Url::URL Server1::url() { return OpenAPIRuntime::serverURL("https://api.tallowmar.test"); }

Url::URL server1URL() { return Server1::url(); }

}  // namespace Servers
