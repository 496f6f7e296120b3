#pragma once

#include "app/shell/SessionSetup.hpp"
#include "platform/keychain/MemoryBackend.hpp"
#include "tests/support/HoldingTransport.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Sessions as the app prepares them, over a keyring in memory (with this machine's biometrics:
// none) and a transport that answers as each test sets it. A test ends only once every session
// and its store are gone, so no background call outlives it.
class ShellFixture : public testing::Test {
protected:
    ~ShellFixture() override;

    // Where the model makes its stores and sends its requests; records the service names asked for.
    [[nodiscard]] SessionSetup setup();
    [[nodiscard]] std::vector<std::string> services() const;
    [[nodiscard]] std::vector<std::string> sentOperations() const;
    // How many sessions the model asked for a transport.
    [[nodiscard]] int transportsHandedOut() const { return stores_->transports; }

    // The answers of a device that enrols and signs in, and of both tabs' reads.
    void answerAsTheService();

    std::shared_ptr<Keychain::MemoryBackend> backend = std::make_shared<Keychain::MemoryBackend>();
    std::shared_ptr<TestSupport::HoldingTransport> transport = std::make_shared<TestSupport::HoldingTransport>();

private:
    struct Stores {
        std::mutex mutex;
        std::vector<std::string> services;
        std::atomic<int> live{0};
        std::atomic<int> transports{0};
    };
    std::shared_ptr<Stores> stores_ = std::make_shared<Stores>();
};
