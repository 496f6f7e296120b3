/*
 * Installs a throwaway Secret Service keyring as the session's default for a test and puts things
 * back afterwards, all over one session-bus connection held in bus_. The constructor saves the
 * current "default" alias, opens a plain session, creates a collection with a fixed password
 * through the keyring daemon's own interface, and only then points the alias at it. lock and
 * remove act on that collection through the standard Secret Service interfaces. The destructor
 * deletes the collection unless remove already did, then restores the saved alias. Any failed
 * D-Bus call throws std::runtime_error naming the method, except in the destructor, where it
 * becomes a test failure.
 */
#include "tests/platform/keychain/SubstituteDefaultKeyring.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace TestSupport {

namespace {

constexpr const char* busName = "org.freedesktop.secrets";
constexpr const char* servicePath = "/org/freedesktop/secrets";
constexpr const char* serviceInterface = "org.freedesktop.Secret.Service";

// g_bus_get_sync hands back a reference the caller owns, which the destructor releases. The error
// text is copied out before the GError is freed.
GDBusConnection* sessionBus() {
    GError* error = nullptr;
    GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (connection == nullptr) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("no session bus: " + message);
    }
    return connection;
}

// One method call; the reply, which the caller releases.
GVariant* call(GDBusConnection* connection, const char* path, const char* interface, const char* method,
               GVariant* arguments) {
    // Every call goes to the secrets bus name, synchronously and with the default timeout (-1). A
    // floating arguments variant is consumed by the call.
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(connection, busName, path, interface, method, arguments, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    // The method name leads the message, e.g. "SetAlias failed: ...", so a test log shows which
    // step broke.
    if (reply == nullptr) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error(std::string(method) + " failed: " + message);
    }
    return reply;
}

// Takes ownership of reply. The "&o" format yields a pointer into reply's own storage, so the path
// has to be copied into text before the unref; reversing the two steps would read freed memory.
std::string objectPathOf(GVariant* reply, const char* format) {
    const char* path = nullptr;
    g_variant_get(reply, format, &path);
    std::string text = path;
    g_variant_unref(reply);
    return text;
}

// Used twice: once to install the substitute collection and once to restore the saved one. The
// SetAlias reply carries nothing and is dropped.
void setDefault(GDBusConnection* connection, const std::string& collection) {
    g_variant_unref(call(connection, servicePath, serviceInterface, "SetAlias",
                         g_variant_new("(so)", "default", collection.c_str())));
}

}  // namespace

SubstituteDefaultKeyring::SubstituteDefaultKeyring() : bus_(sessionBus()) {
    // The alias is read before anything changes so that the destructor can restore exactly this
    // path.
    previousDefault_ =
        objectPathOf(call(bus_, servicePath, serviceInterface, "ReadAlias", g_variant_new("(s)", "default")), "(&o)");
    // gnome-keyring creates a keyring without a prompt only through its own interface, with the
    // password passed in a plain session, which lives as long as this connection.
    GVariant* session = call(bus_, servicePath, serviceInterface, "OpenSession",
                             g_variant_new("(sv)", "plain", g_variant_new_string("")));
    GVariant* output = nullptr;
    const char* sessionPath = nullptr;
    // sessionPath points into session, so session is released only after CreateWithMasterPassword
    // has sent the secret that quotes it.
    g_variant_get(session, "(v&o)", &output, &sessionPath);
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "org.freedesktop.Secret.Collection.Label",
                          g_variant_new_string("substitute"));
    static constexpr char password[] = "substitute";
    // The secret follows the (oayays) layout: session path, empty parameters (a plain session
    // needs none), the password bytes without the trailing NUL (sizeof 11 minus 1 gives 10 bytes),
    // and a content type. The "@" arguments take over the floating byte arrays.
    GVariant* secret =
        g_variant_new("(o@ay@ays)", sessionPath, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
                      g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, password, sizeof password - 1, 1), "text/plain");
    // The reply holds the new collection's object path, which lock, remove and the destructor all
    // act on.
    collection_ = objectPathOf(call(bus_, servicePath, "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface",
                                    "CreateWithMasterPassword",
                                    g_variant_new("(@a{sv}@(oayays))", g_variant_builder_end(&properties), secret)),
                               "(&o)");
    g_variant_unref(output);
    g_variant_unref(session);
    // The alias moves only once the collection exists. A throw before this line leaves the old
    // default in place.
    setDefault(bus_, collection_);
}

SubstituteDefaultKeyring::~SubstituteDefaultKeyring() {
    // Exceptions are caught here because a throwing destructor would end the test run. Deletion
    // comes before the alias is restored, and the connection is released outside the try so that
    // it is freed even after a failure.
    try {
        if (!removed_) {
            remove();
        }
        setDefault(bus_, previousDefault_);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "could not restore the default keyring: " << error.what();
    }
    g_object_unref(bus_);
}

void SubstituteDefaultKeyring::lock() {
    // Lock takes an array of object paths. Only this collection is passed, and the reply is
    // discarded.
    const char* objects[] = {collection_.c_str()};
    g_variant_unref(
        call(bus_, servicePath, serviceInterface, "Lock", g_variant_new("(@ao)", g_variant_new_objv(objects, 1))));
}

void SubstituteDefaultKeyring::remove() {
    // Delete is sent to the collection's own object path. removed_ is set only after it succeeds,
    // so a failed delete is tried again by the destructor.
    g_variant_unref(call(bus_, collection_.c_str(), "org.freedesktop.Secret.Collection", "Delete", nullptr));
    removed_ = true;
}

}  // namespace TestSupport
