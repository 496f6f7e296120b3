#pragma once

#include "platform/openapi/Transport.hpp"

#include <filesystem>
#include <memory>

// The transport a session uses when it is given none: HTTPS (or HTTP) over libcurl with no
// cache, no cookies and no redirects followed, TLS verified against the system's trust store,
// response bodies kept to one byte past 8,388,608, a request never sent twice, and every request
// given up as timed out once the transport's default deadlines pass.
[[nodiscard]] std::shared_ptr<OpenAPIRuntime::Transport> makeURLSession();

// The same, also trusting the certificate authorities of a PEM file, for tests against a local
// service. Fails with std::runtime_error when the file holds no readable certificate.
[[nodiscard]] std::shared_ptr<OpenAPIRuntime::Transport> makeURLSession(
    const std::filesystem::path& extraCertificateAuthorities);
