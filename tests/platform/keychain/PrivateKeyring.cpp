#include "tests/platform/keychain/PrivateKeyring.hpp"

#include "platform/crypto/Base64.hpp"
#include "platform/crypto/Random.hpp"

#include <gio/gio.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace TestSupport {

namespace {

constexpr auto patience = std::chrono::seconds(30);
constexpr const char* secretsName = "org.freedesktop.secrets";

// Waits until `name` has an owner on the bus at `address`; false when that takes too long.
bool nameAppears(const std::string& address, const char* name) {
    // Thread default before the connection is made, which hands its "closed" signal to it: the
    // suites check that nothing is left on the default one.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    const auto dropContext = [context] {
        while (g_main_context_iteration(context, FALSE)) {
        }
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    };
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (bus == nullptr) {
        g_error_free(error);
        dropContext();
        return false;
    }
    struct Outcome {
        bool appeared = false;
        bool timedOut = false;
    } outcome;
    const guint watch = g_bus_watch_name_on_connection(
        bus, name, G_BUS_NAME_WATCHER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, gpointer data) {
            static_cast<Outcome*>(data)->appeared = true;
        },
        nullptr, &outcome, nullptr);
    GSource* timeout = g_timeout_source_new_seconds(static_cast<guint>(patience.count()));
    g_source_set_callback(
        timeout,
        [](gpointer data) {
            static_cast<Outcome*>(data)->timedOut = true;
            return G_SOURCE_REMOVE;
        },
        &outcome, nullptr);
    g_source_attach(timeout, context);
    while (!outcome.appeared && !outcome.timedOut) {
        g_main_context_iteration(context, TRUE);
    }
    g_source_destroy(timeout);
    g_source_unref(timeout);
    g_bus_unwatch_name(watch);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    // The watch's last callbacks and the connection's "closed" signal run on the context: let
    // them go before it is dropped.
    dropContext();
    return outcome.appeared;
}

}  // namespace

PrivateKeyring::PrivateKeyring() : password_(Crypto::base64url(Crypto::randomBytes(16))) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tallowmar-bus.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("no folder for a private session bus");
    }
    folder_ = pattern;
    std::filesystem::create_directories(folder_ / "data");
    std::filesystem::create_directories(folder_ / "run");
    std::filesystem::permissions(folder_ / "run", std::filesystem::perms::owner_all);
    // No GUID in the address: the bus that starts again on it has a new one.
    address_ = "unix:path=" + (folder_ / "bus").string();
    // A session bus that starts no service on demand: a keyring daemon started so would come up
    // locked, over the suite's own keyring files.
    std::ofstream(folder_ / "bus.conf")
        << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>)"
        << address_ << R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
    if (const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        hadAddress_ = true;
        previousAddress_ = previous;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    try {
        startBus();
    } catch (...) {
        stopBus();
        std::filesystem::remove_all(folder_);
        throw;
    }
}

PrivateKeyring::~PrivateKeyring() {
    stopBus();
    if (hadAddress_) {
        setenv("DBUS_SESSION_BUS_ADDRESS", previousAddress_.c_str(), 1);
    } else {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void PrivateKeyring::stopBus() {
    if (bus_) {
        bus_->stop();
        bus_.reset();
    }
    stopKeyring();
}

void PrivateKeyring::stopKeyring() {
    if (keyring_) {
        keyring_->stop();
        keyring_.reset();
    }
}

void PrivateKeyring::startBus() {
    // dbus-daemon prints its address once it accepts connections; its complaint that it may not
    // raise its file limit is noise here.
    bus_ = std::make_unique<ChildProcess>(
        ChildProcess::Launch{{"/usr/bin/dbus-daemon", "--config-file=" + (folder_ / "bus.conf").string(), "--nofork",
                              "--nosyslog", "--print-address=1"},
                             ChildProcess::environmentWith({}),
                             "",
                             true,
                             true});
    (void)bus_->firstLine(patience);
    startKeyring();
}

void PrivateKeyring::startKeyring() {
    // Its own data and runtime folders, so it neither sees nor locks the keyring of the suite.
    keyring_ = std::make_unique<ChildProcess>(ChildProcess::Launch{
        {"/usr/bin/gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
        ChildProcess::environmentWith({"DBUS_SESSION_BUS_ADDRESS=" + address_,
                                       "XDG_DATA_HOME=" + (folder_ / "data").string(),
                                       "XDG_RUNTIME_DIR=" + (folder_ / "run").string()},
                                      {"DBUS_SESSION_BUS_ADDRESS=", "XDG_DATA_HOME=", "XDG_RUNTIME_DIR="}),
        password_,
        false,
        false});
    if (!nameAppears(address_, secretsName)) {
        throw std::runtime_error("the private keyring did not come up on its bus");
    }
}

}  // namespace TestSupport
