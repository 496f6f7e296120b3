#include "platform/keychain/SecretServiceBackend.hpp"

// The item at a path (secret-paths.h) is in the part of libsecret's interface marked unstable.
#define SECRET_API_SUBJECT_TO_CHANGE
#include <libsecret/secret.h>

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Keychain {

namespace {

// Owns a GLib or libsecret object and releases it with its own function.
template <auto release>
struct Release {
    template <class T>
    void operator()(T* object) const {
        release(object);
    }
};
template <class T>
using ObjectPtr = std::unique_ptr<T, Release<g_object_unref>>;
using ErrorPtr = std::unique_ptr<GError, Release<g_error_free>>;
using TablePtr = std::unique_ptr<GHashTable, Release<g_hash_table_unref>>;
using ValuePtr = std::unique_ptr<SecretValue, Release<secret_value_unref>>;
using ContextPtr = std::unique_ptr<GMainContext, Release<g_main_context_unref>>;
using VariantPtr = std::unique_ptr<GVariant, Release<g_variant_unref>>;
using PathsPtr = std::unique_ptr<gchar*, Release<g_strfreev>>;
using SourcePtr = std::unique_ptr<GSource, Release<g_source_unref>>;

// How long the end of a connection waits for GDBus to report it.
constexpr guint closePatienceSeconds = 5;

// Runs what is ready on `context` until nothing is, without waiting.
void drain(GMainContext* context) {
    while (g_main_context_iteration(context, FALSE) != FALSE) {
    }
}

// Makes `context` the calling thread's default main context while it lives and runs what is
// ready on it before it goes. GDBus hands later work to the context that was the thread's
// default when an object was made: a proxy's clean-up after its signal subscriptions, a
// connection's "closed" signal. Run nowhere, that work and what it holds would stay for good.
class ThreadDefault {
public:
    explicit ThreadDefault(GMainContext* context) : context_(context) { g_main_context_push_thread_default(context_); }
    ~ThreadDefault() {
        drain(context_);
        g_main_context_pop_thread_default(context_);
    }
    ThreadDefault(const ThreadDefault&) = delete;
    ThreadDefault& operator=(const ThreadDefault&) = delete;

private:
    GMainContext* context_;
};

// A main context of one call's own, so that the call needs no main loop of its host. Made first
// in a call: what the call makes over D-Bus ends before it, and its clean-ups run here.
class CallContext {
    ContextPtr context_{g_main_context_new()};
    ThreadDefault current_{context_.get()};
};

// The items a search found, in the keyring's order.
using ItemList = std::vector<ObjectPtr<SecretItem>>;

// Visits each item until a visit fails.
template <class Visit>
Status forEach(const ItemList& items, Visit visit) {
    for (const ObjectPtr<SecretItem>& item : items) {
        if (const Status status = visit(item.get()); status != Status::success) {
            return status;
        }
    }
    return Status::success;
}

const SecretSchema& itemSchema() {
    static const SecretSchema schema = [] {
        SecretSchema made{};
        made.name = "org.tallowmar.GenericPassword";
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        made.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return schema;
}

constexpr const char* contentType = "application/octet-stream";

Status statusOf(const GError& error) {
    if (error.domain == secret_error_get_quark() && error.code == SECRET_ERROR_IS_LOCKED) {
        return Status::locked;
    }
    if (error.domain == g_dbus_error_quark() &&
        (error.code == G_DBUS_ERROR_SERVICE_UNKNOWN || error.code == G_DBUS_ERROR_NAME_HAS_NO_OWNER ||
         error.code == G_DBUS_ERROR_NO_SERVER || error.code == G_DBUS_ERROR_DISCONNECTED)) {
        return Status::unavailable;
    }
    return Status::failed;
}

// D-Bus carries attributes as NUL-terminated UTF-8; any other text would name a different item.
bool isAttributeText(const std::string& text) {
    return text.find('\0') == std::string::npos &&
           g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

bool isUsableKey(const ItemKey& key) { return isAttributeText(key.service) && isAttributeText(key.account); }

// The attribute table borrows the key's texts; it lives no longer than the key.
TablePtr attributesOf(const ItemKey& key) {
    TablePtr table(g_hash_table_new(g_str_hash, g_str_equal));
    g_hash_table_insert(table.get(), const_cast<char*>("service"), const_cast<char*>(key.service.c_str()));
    g_hash_table_insert(table.get(), const_cast<char*>("account"), const_cast<char*>(key.account.c_str()));
    return table;
}

ValuePtr secretOf(const Data& data) {
    static constexpr char empty[] = "";
    const char* bytes = data.empty() ? empty : reinterpret_cast<const char*>(data.data());
    return ValuePtr(secret_value_new(bytes, static_cast<gssize>(data.size()), contentType));
}

struct DefaultKeyring {
    ObjectPtr<SecretCollection> collection;
};

// The default keyring, unlocked, or the status that keeps it from being used. Looked up afresh
// each time, so the lock state is the daemon's current one and not a cached property.
std::variant<DefaultKeyring, Status> openDefaultKeyring(SecretService* service) {
    GError* raw = nullptr;
    ObjectPtr<SecretCollection> collection(
        secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &raw));
    const ErrorPtr error(raw);
    if (error) {
        return statusOf(*error);
    }
    if (!collection) {
        return Status::unavailable;
    }
    if (secret_collection_get_locked(collection.get())) {
        return Status::locked;
    }
    return DefaultKeyring{std::move(collection)};
}

struct Search {
    Status status;
    ItemList items;
};

enum class Matches { first, all };

// The attributes that name the items under `key`: its two and this program's schema, which
// libsecret stores with every item it creates under a schema.
GVariant* searchAttributesOf(const ItemKey& key) {
    GVariantBuilder attributes;
    g_variant_builder_init(&attributes, G_VARIANT_TYPE("a{ss}"));
    g_variant_builder_add(&attributes, "{ss}", "service", key.service.c_str());
    g_variant_builder_add(&attributes, "{ss}", "account", key.account.c_str());
    g_variant_builder_add(&attributes, "{ss}", "xdg:schema", itemSchema().name);
    return g_variant_builder_end(&attributes);
}

// The first item under `key`, or all of them. The keyring is asked directly: libsecret 0.20.5's
// searches of a collection (secret_collection_search_sync, ..._search_for_dbus_paths_sync) keep
// every answer to the search for good, some hundred bytes each.
Search findItems(const DefaultKeyring& keyring, const ItemKey& key, Matches matches) {
    GError* raw = nullptr;
    const VariantPtr reply(g_dbus_proxy_call_sync(G_DBUS_PROXY(keyring.collection.get()), "SearchItems",
                                                  g_variant_new("(@a{ss})", searchAttributesOf(key)),
                                                  G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &raw));
    ErrorPtr error(raw);
    if (!reply || !g_variant_is_of_type(reply.get(), G_VARIANT_TYPE("(ao)"))) {
        return {error ? statusOf(*error) : Status::failed, {}};
    }
    gchar** found = nullptr;
    g_variant_get(reply.get(), "(^ao)", &found);
    const PathsPtr paths(found);
    ItemList items;
    for (gchar** path = paths.get(); *path != nullptr && (matches == Matches::all || items.empty()); ++path) {
        raw = nullptr;
        ObjectPtr<SecretItem> item(secret_item_new_for_dbus_path_sync(
            secret_collection_get_service(keyring.collection.get()), *path, SECRET_ITEM_NONE, nullptr, &raw));
        error.reset(raw);
        if (!item) {
            return {error ? statusOf(*error) : Status::failed, {}};
        }
        items.push_back(std::move(item));
    }
    return {items.empty() ? Status::itemNotFound : Status::success, std::move(items)};
}

// Runs `work` with the default keyring, found over the connection that `connect` gives, and the
// items under `key`; or answers why it cannot.
template <class Connect, class Work>
Status withItems(Connect connect, const ItemKey& key, Matches matches, Work work) {
    if (!isUsableKey(key)) {
        return Status::unsupported;
    }
    if (key.synchronizable) {
        return Status::itemNotFound;  // this keyring holds no synchronised items
    }
    const auto connection = connect();
    if (const Status* status = std::get_if<Status>(&connection)) {
        return *status;
    }
    auto keyring = openDefaultKeyring(std::get<0>(connection)->service());
    if (const Status* status = std::get_if<Status>(&keyring)) {
        return *status;
    }
    const Search search = findItems(std::get<DefaultKeyring>(keyring), key, matches);
    if (search.status != Status::success) {
        return search.status;
    }
    return work(search.items);
}

Status checked(gboolean done, GError* raw) {
    const ErrorPtr error(raw);
    if (!done || error) {
        return error ? statusOf(*error) : Status::failed;
    }
    return Status::success;
}

// libsecret's constructor points every SecretService at the process's shared session connection,
// which GLib keeps, closed, for as long as anything still holds it once the bus has gone; so a
// service made anew after a restart of the bus would be dead as well. This subclass is libsecret's
// service in every other respect, and lives on the connection given to it.
GObject* constructOnGivenConnection(GType type, guint count, GObjectConstructParam* parameters) {
    auto* parent = G_OBJECT_CLASS(g_type_class_peek(secret_service_get_type()));
    GObject* made = parent->constructor(type, count, parameters);
    g_object_set(made, "g-bus-type", G_BUS_TYPE_NONE, nullptr);
    return made;
}

GType serviceOnGivenConnectionType() {
    static const GType type = g_type_register_static_simple(
        secret_service_get_type(), "TallowmarSecretServiceOnGivenConnection", sizeof(SecretServiceClass),
        [](gpointer klass, gpointer) { G_OBJECT_CLASS(klass)->constructor = constructOnGivenConnection; },
        sizeof(SecretService), nullptr, static_cast<GTypeFlags>(0));
    return type;
}

constexpr const char* secretsName = "org.freedesktop.secrets";

// The unique name that owns the Secret Service's name now; empty when there is none or the bus
// cannot be asked.
std::string secretsOwner(GDBusConnection* bus) {
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
        g_variant_new("(s)", secretsName), G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply == nullptr) {
        return {};
    }
    const gchar* owner = nullptr;
    g_variant_get(reply, "(&s)", &owner);
    std::string text = owner;
    g_variant_unref(reply);
    return text;
}

}  // namespace

// One connection to the session bus, of this backend alone, and the Secret Service proxy with its
// transfer session over it. Nothing else in the process shares it, so its end is ours to see. It
// has a main context of its own, which it was made on: the service proxy's signals and, at the
// end, the clean-ups of its subscriptions and the connection's "closed" signal come to it, and
// outlive any one call.
class SecretServiceBackend::Connection {
public:
    [[nodiscard]] static std::variant<std::shared_ptr<const Connection>, Status> open() {
        const std::shared_ptr<Connection> made(new Connection);
        if (const Status status = made->connect(); status != Status::success) {
            return status;
        }
        return std::shared_ptr<const Connection>(made);
    }

    ~Connection() {
        const ThreadDefault current(context_.get());
        service_.reset();
        if (bus_) {
            // Objects made over it may still hold the connection: closing it is what ends it.
            g_dbus_connection_close_sync(bus_.get(), nullptr, nullptr);
            // Its "closed" signal holds it until it runs here; GDBus hands it over once it has
            // seen the end, which may be after the close has returned. Should it never come, the
            // last user is held up only so long, and the signal finds no handler of ours.
            bool gaveUp = false;
            const SourcePtr patience(g_timeout_source_new_seconds(closePatienceSeconds));
            g_source_set_callback(patience.get(), giveUp, &gaveUp, nullptr);
            g_source_attach(patience.get(), context_.get());
            while (!closed_ && !gaveUp) {
                g_main_context_iteration(context_.get(), TRUE);
            }
            g_source_destroy(patience.get());
            if (!closed_) {
                g_signal_handler_disconnect(bus_.get(), closedHandler_);
            }
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The bus has closed the connection, or the keyring daemon it reached has gone, and its
    // transfer session with it. Asks the bus, which knows of a restart before anyone can use it.
    [[nodiscard]] bool spent() const {
        return g_dbus_connection_is_closed(bus_.get()) != FALSE || secretsOwner(bus_.get()) != owner_;
    }
    [[nodiscard]] SecretService* service() const { return service_.get(); }

    // Runs what has come to the connection's context, unless another call is at it already.
    void drainContext() const {
        if (g_main_context_acquire(context_.get()) != FALSE) {
            {
                // Thread default meanwhile, so that what the service proxy starts on a signal
                // reports back to this context too.
                const ThreadDefault current(context_.get());
            }
            g_main_context_release(context_.get());
        }
    }

private:
    Connection() = default;

    Status connect() {
        const ThreadDefault current(context_.get());
        GError* raw = nullptr;
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &raw);
        ErrorPtr error(raw);
        if (address == nullptr) {
            return Status::unavailable;
        }
        raw = nullptr;
        bus_.reset(g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &raw));
        g_free(address);
        error.reset(raw);
        if (!bus_) {
            return Status::unavailable;
        }
        closedHandler_ = g_signal_connect(bus_.get(), "closed", G_CALLBACK(noteClosed), &closed_);
        raw = nullptr;
        service_.reset(
            static_cast<SecretService*>(g_initable_new(serviceOnGivenConnectionType(), nullptr, &raw, "g-connection",
                                                       bus_.get(), "flags", SECRET_SERVICE_OPEN_SESSION, nullptr)));
        error.reset(raw);
        if (!service_) {
            return error ? statusOf(*error) : Status::unavailable;
        }
        // The daemon that holds the transfer session just opened.
        owner_ = secretsOwner(bus_.get());
        return Status::success;
    }

    static gboolean giveUp(gpointer gaveUp) {
        *static_cast<bool*>(gaveUp) = true;
        return G_SOURCE_REMOVE;
    }

    static void noteClosed(GDBusConnection* /*bus*/, gboolean /*remotePeerVanished*/, GError* /*error*/,
                           gpointer closed) {
        *static_cast<bool*>(closed) = true;
    }

    ContextPtr context_{g_main_context_new()};
    ObjectPtr<GDBusConnection> bus_;
    bool closed_ = false;  // its "closed" signal has run
    gulong closedHandler_ = 0;
    ObjectPtr<SecretService> service_;
    std::string owner_;
};

SecretServiceBackend::SecretServiceBackend() = default;
SecretServiceBackend::~SecretServiceBackend() = default;

std::variant<std::shared_ptr<const SecretServiceBackend::Connection>, Status> SecretServiceBackend::connection() {
    std::shared_ptr<const Connection> current;
    {
        const std::lock_guard lock(mutex_);
        current = connection_;
    }
    if (current && !current->spent()) {
        current->drainContext();
        return current;
    }
    // Callers that find it spent wait for the one being opened rather than open more.
    const std::lock_guard lock(mutex_);
    if (connection_ && connection_ != current) {
        return connection_;
    }
    connection_.reset();
    auto opened = Connection::open();
    if (const auto* made = std::get_if<0>(&opened)) {
        connection_ = *made;
    }
    return opened;
}

CopyResult SecretServiceBackend::copyMatching(const CopyQuery& query) {
    const CallContext context;
    CopyResult result;
    result.status =
        withItems([this] { return connection(); }, query.item, Matches::first,
                  [&](const ItemList& items) {
                      SecretItem* item = items.front().get();
                      if (secret_item_get_locked(item)) {
                          return Status::locked;
                      }
                      if (!query.returnData) {
                          return Status::success;
                      }
                      GError* raw = nullptr;
                      if (const Status loaded = checked(secret_item_load_secret_sync(item, nullptr, &raw), raw);
                          loaded != Status::success) {
                          return loaded;
                      }
                      const ValuePtr value(secret_item_get_secret(item));
                      if (!value) {
                          return Status::failed;
                      }
                      gsize length = 0;
                      const auto* bytes = reinterpret_cast<const std::uint8_t*>(secret_value_get(value.get(), &length));
                      result.value = CopiedValue(Data(bytes, bytes + length));
                      return Status::success;
                  });
    return result;
}

Status SecretServiceBackend::add(const AddAttributes& attributes) {
    const CallContext context;
    if (const auto* control = std::get_if<AccessControl>(&attributes.protection);
        control != nullptr && control->requiresBiometry()) {
        return Status::unsupported;
    }
    if (!isUsableKey(attributes.item) || attributes.item.synchronizable) {
        return Status::unsupported;
    }
    const auto connected = connection();
    if (const Status* status = std::get_if<Status>(&connected)) {
        return *status;
    }
    auto keyring = openDefaultKeyring(std::get<0>(connected)->service());
    if (const Status* status = std::get_if<Status>(&keyring)) {
        return *status;
    }
    const DefaultKeyring& opened = std::get<DefaultKeyring>(keyring);
    const Search existing = findItems(opened, attributes.item, Matches::first);
    if (existing.status == Status::success) {
        return Status::duplicateItem;
    }
    if (existing.status != Status::itemNotFound) {
        return existing.status;
    }
    const TablePtr table = attributesOf(attributes.item);
    const ValuePtr secret = secretOf(attributes.data);
    const std::string label = "Tallowmar " + attributes.item.account + " (" + attributes.item.service + ")";
    GError* raw = nullptr;
    const ObjectPtr<SecretItem> created(secret_item_create_sync(opened.collection.get(), &itemSchema(), table.get(),
                                                                label.c_str(), secret.get(), SECRET_ITEM_CREATE_NONE,
                                                                nullptr, &raw));
    return checked(created != nullptr, raw);
}

Status SecretServiceBackend::update(const ItemKey& query, const UpdateAttributes& changes) {
    const CallContext context;
    return withItems([this] { return connection(); }, query, Matches::all,
                     [&](const ItemList& items) {
                         const ValuePtr secret = secretOf(changes.data);
                         return forEach(items, [&](SecretItem* item) {
                             GError* raw = nullptr;
                             return checked(secret_item_set_secret_sync(item, secret.get(), nullptr, &raw), raw);
                         });
                     });
}

Status SecretServiceBackend::remove(const ItemKey& query) {
    const CallContext context;
    return withItems([this] { return connection(); }, query, Matches::all,
                     [&](const ItemList& items) {
                         return forEach(items, [&](SecretItem* item) {
                             GError* raw = nullptr;
                             return checked(secret_item_delete_sync(item, nullptr, &raw), raw);
                         });
                     });
}

}  // namespace Keychain
