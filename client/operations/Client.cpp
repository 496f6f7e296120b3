/*
 * Builds the client core from the URL, configuration, transport and middlewares. Each operation's
 * method routes its input through send, along with the operation's serialiser and deserialiser.
 */
#include "client/operations/Client.hpp"

#include <utility>

Client::Client(Url::URL serverURL, OpenAPIRuntime::Configuration configuration,
               std::shared_ptr<OpenAPIRuntime::Transport> transport,
               std::vector<std::shared_ptr<OpenAPIRuntime::Middleware>> middlewares)
    : client_(std::move(serverURL), std::move(configuration), std::move(transport), std::move(middlewares)) {}

// The operation id goes to the core with the input, and the stop token is handed on unchanged.
#define TALLOWMAR_OPERATION(name, Name)                                                                         \
    Operations::name::Output Client::name(const Operations::name::Input& input, std::stop_token stop) const {   \
        return send(Operations::name::operationId, input, &Client::serialize##Name, &Client::deserialize##Name, \
                    std::move(stop));                                                                           \
    }
#include "client/operations/Operations.def"
