/*
 * Builds the fixture's SessionSetup. Its store factory records each requested keyring service and
 * counts live stores through a custom deleter. Its transport factory hands out the one shared
 * holding transport and counts how often it does so. The destructor releases every held operation
 * and then waits for all stores to be freed, so no session outlives the test.
 */
#include "tests/app/shell/ShellFixture.hpp"

#include "client/session/KeychainCredentials.hpp"
#include "platform/localauth/DeviceContext.hpp"
#include "tests/support/ServiceAnswers.hpp"
#include "tests/support/WidgetProbe.hpp"

#include <QCoreApplication>

ShellFixture::~ShellFixture() {
    for (const char* operation :
         {"enrolDevice", "createSession", "refreshSession", "listPortfolios", "getDataStatus"}) {
        // Releasing held operations first lets pending requests finish; a session still waiting on
        // one would keep its store alive and the wait below would time out.
        transport->release(operation);
    }
    // Queued continuations still hold stores until the event loop has run them.
    EXPECT_TRUE(TestSupport::waitUntil([this] { return stores_->live == 0; })) << "a session outlived its test";
    QCoreApplication::processEvents();
}

SessionSetup ShellFixture::setup() {
    // Both lambdas capture the shared Stores rather than `this`, so a store freed late still
    // updates counters that exist.
    return {[stores = stores_, backend = backend](const std::string& service) -> std::shared_ptr<CredentialStore> {
                {
                    // The same mutex guards services(), so the list is never read while it is
                    // being appended to.
                    const std::lock_guard lock(stores->mutex);
                    stores->services.push_back(service);
                }
                ++stores->live;
                // The custom deleter decrements `live` when the last owner drops the store, and
                // that count is what the destructor waits on to reach zero.
                return {new KeychainCredentials(service, backend, std::make_shared<LocalAuth::DeviceContextFactory>()),
                        [stores](KeychainCredentials* store) {
                            delete store;
                            --stores->live;
                        }};
            },
            [stores = stores_, transport = transport] {
                ++stores->transports;
                return transport;
            }};
}

// Returns a copy taken under the lock, so a caller can inspect it while more stores are being
// made.
std::vector<std::string> ShellFixture::services() const {
    const std::lock_guard lock(stores_->mutex);
    return stores_->services;
}

std::vector<std::string> ShellFixture::sentOperations() const {
    std::vector<std::string> operations;
    for (const auto& exchange : transport->exchanges()) {
        operations.push_back(exchange.operationId);
    }
    return operations;
}

void ShellFixture::answerAsTheService() {
    transport->answer("enrolDevice", ServiceAnswers::enrolled("device-1"));
    transport->answer("createSession", ServiceAnswers::tokens("access-1", "refresh-1"));
    transport->answer("refreshSession", ServiceAnswers::tokens("access-2", "refresh-2"));
    transport->answer("listPortfolios", ServiceAnswers::read(ServiceAnswers::portfoliosBody()));
    transport->answer("getDataStatus", ServiceAnswers::read(ServiceAnswers::dataStatusBody(3)));
}
