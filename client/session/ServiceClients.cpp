#include "client/session/ServiceClients.hpp"

#include "client/session/ContractDateTranscoder.hpp"
#include "client/session/RequestBoundary.hpp"

#include <utility>

namespace {

// What the session keeps, lent to a client that lives for one of its calls: a pointer that owns
// nothing, so handing it on counts no owners. Counting them on every read would have every
// thread that reads write the same few cache lines.
template <class Kept>
std::shared_ptr<Kept> borrowed(const std::shared_ptr<Kept>& kept) {
    return std::shared_ptr<Kept>(std::shared_ptr<void>(), kept.get());
}

}  // namespace

OpenAPIRuntime::Configuration serviceRuntimeConfiguration(std::shared_ptr<const Json::DateTranscoder> dates) {
    return {std::move(dates), Json::WriteOptions::sortedKeys | Json::WriteOptions::prettyPrinted};
}

ServiceClients::ServiceClients(ClientConfiguration configuration, const std::shared_ptr<const DeviceSigningKey>& key,
                               std::shared_ptr<OpenAPIRuntime::Transport> transport,
                               std::shared_ptr<const Time::Clock> clock)
    : configuration_(std::move(configuration)),
      proofs_(std::make_shared<const DPoPProof::Signer>(key)),
      dates_(std::make_shared<const ContractDateTranscoder>()),
      transport_(std::move(transport)),
      clock_(std::move(clock)) {}

Client ServiceClients::client(const std::string& clientID, const std::string& secret,
                              std::optional<std::string> token) const {
    auto boundary = std::make_shared<RequestBoundary>(configuration_, borrowed(proofs_), clientID, secret,
                                                      std::move(token), borrowed(clock_));
    return Client(configuration_.baseURL(), serviceRuntimeConfiguration(borrowed(dates_)), borrowed(transport_),
                  {std::move(boundary)});
}
