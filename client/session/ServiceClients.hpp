#pragma once

#include "client/operations/Client.hpp"
#include "client/session/ClientConfiguration.hpp"
#include "client/session/DPoPProof.hpp"
#include "client/session/DeviceSigningKey.hpp"
#include "platform/json/DateTranscoder.hpp"
#include "platform/openapi/Configuration.hpp"
#include "platform/openapi/Transport.hpp"
#include "platform/time/Clock.hpp"

#include <memory>
#include <optional>
#include <string>

// The runtime settings of every client the session builds: the contract's date-times (`dates`),
// request bodies written with sorted keys, pretty-printed.
[[nodiscard]] OpenAPIRuntime::Configuration serviceRuntimeConfiguration(
    std::shared_ptr<const Json::DateTranscoder> dates);

// How the session builds the client of each operation: over its transport, with the request
// boundary as the one middleware, signing with its device key and reading its clock. The
// benchmark and the fuzz targets build theirs here too, so that they run what the app runs.
class ServiceClients {
public:
    ServiceClients(ClientConfiguration configuration, const std::shared_ptr<const DeviceSigningKey>& key,
                   std::shared_ptr<OpenAPIRuntime::Transport> transport, std::shared_ptr<const Time::Clock> clock);

    // A client for one operation, presenting the access-gateway pair and, when there is one, the
    // access token. It borrows what this object keeps, so it must be dropped first. Builds, never
    // sends.
    [[nodiscard]] Client client(const std::string& clientID, const std::string& secret,
                                std::optional<std::string> token) const;

private:
    const ClientConfiguration configuration_;
    const std::shared_ptr<const DPoPProof::Signer> proofs_;
    const std::shared_ptr<const Json::DateTranscoder> dates_;
    const std::shared_ptr<OpenAPIRuntime::Transport> transport_;
    const std::shared_ptr<const Time::Clock> clock_;
};
