#pragma once

#include "tests/support/ChildProcess.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace TestSupport {

// A D-Bus session bus of the test's own with a gnome-keyring on it whose default keyring is
// unlocked, in a throwaway folder. While it lives, DBUS_SESSION_BUS_ADDRESS names this bus, so a
// keyring backend made meanwhile uses it. The bus can end and start again on the same address,
// as a session bus does when the user's session restarts, and the keyring daemon alone can end
// and start again on the bus; the keyring comes back with its items either way.
class PrivateKeyring {
public:
    PrivateKeyring();
    ~PrivateKeyring();

    PrivateKeyring(const PrivateKeyring&) = delete;
    PrivateKeyring& operator=(const PrivateKeyring&) = delete;

    // Ends the bus; the keyring daemon ends with it.
    void stopBus();
    // Starts the bus and the keyring daemon; returns once the keyring serves on the bus.
    void startBus();
    void stopKeyring();
    void startKeyring();

private:
    std::filesystem::path folder_;
    std::string address_;
    std::string password_;
    std::string previousAddress_;
    bool hadAddress_ = false;
    std::unique_ptr<ChildProcess> bus_;
    std::unique_ptr<ChildProcess> keyring_;
};

}  // namespace TestSupport
