#include "client/operations/Client.hpp"

Client::Client(Url::URL serverURL, OpenAPIRuntime::Configuration configuration,
               std::shared_ptr<OpenAPIRuntime::Transport> transport,
               std::vector<std::shared_ptr<OpenAPIRuntime::Middleware>> middlewares)
    : client_(std::move(serverURL), std::move(configuration), std::move(transport), std::move(middlewares)) {}
