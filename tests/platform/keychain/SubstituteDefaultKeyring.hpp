#pragma once

#include <gio/gio.h>

#include <string>

namespace TestSupport {

// Makes a new, unlocked keyring the default one for as long as it lives, then deletes it and puts
// the previous default back. The Secret Service's own interface locks and deletes it, as a user
// could.
class SubstituteDefaultKeyring {
public:
    SubstituteDefaultKeyring();
    SubstituteDefaultKeyring(const SubstituteDefaultKeyring&) = delete;
    SubstituteDefaultKeyring& operator=(const SubstituteDefaultKeyring&) = delete;
    ~SubstituteDefaultKeyring();

    void lock();
    // Afterwards there is no default keyring at all.
    void remove();

private:
    GDBusConnection* bus_;
    std::string previousDefault_;
    std::string collection_;
    bool removed_ = false;
};

}  // namespace TestSupport
