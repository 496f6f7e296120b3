#include "platform/keychain/SecretServiceBackend.hpp"

#include <libsecret/secret.h>

#include <memory>
#include <string>
#include <string_view>
#include <variant>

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

// A list of items as a search returns it: the list and a reference to each item.
class ItemList {
public:
    explicit ItemList(GList* list) : list_(list) {}
    ItemList(const ItemList&) = delete;
    ItemList& operator=(const ItemList&) = delete;
    ~ItemList() { g_list_free_full(list_, g_object_unref); }

    [[nodiscard]] bool empty() const { return list_ == nullptr; }
    [[nodiscard]] SecretItem* first() const { return static_cast<SecretItem*>(list_->data); }
    template <class Visit>
    [[nodiscard]] Status forEach(Visit visit) const {
        for (GList* entry = list_; entry != nullptr; entry = entry->next) {
            if (const Status status = visit(static_cast<SecretItem*>(entry->data)); status != Status::success) {
                return status;
            }
        }
        return Status::success;
    }

private:
    GList* list_;
};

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
    std::unique_ptr<ItemList> items;
};

Search findItems(const DefaultKeyring& keyring, const ItemKey& key, int flags) {
    const TablePtr attributes = attributesOf(key);
    GError* raw = nullptr;
    GList* found = secret_collection_search_sync(keyring.collection.get(), &itemSchema(), attributes.get(),
                                                 static_cast<SecretSearchFlags>(flags), nullptr, &raw);
    auto items = std::make_unique<ItemList>(found);
    const ErrorPtr error(raw);
    if (error) {
        return {statusOf(*error), nullptr};
    }
    if (items->empty()) {
        return {Status::itemNotFound, nullptr};
    }
    return {Status::success, std::move(items)};
}

// Runs `work` with the default keyring, found over the connection that `connect` gives, and the
// items under `key`; or answers why it cannot.
template <class Connect, class Work>
Status withItems(Connect connect, const ItemKey& key, int flags, Work work) {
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
    const Search search = findItems(std::get<DefaultKeyring>(keyring), key, flags);
    if (search.status != Status::success) {
        return search.status;
    }
    return work(*search.items);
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
// transfer session over it. Nothing else in the process shares it, so its end is ours to see.
class SecretServiceBackend::Connection {
public:
    [[nodiscard]] static std::variant<std::shared_ptr<const Connection>, Status> open() {
        GError* raw = nullptr;
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &raw);
        ErrorPtr error(raw);
        if (address == nullptr) {
            return Status::unavailable;
        }
        raw = nullptr;
        ObjectPtr<GDBusConnection> bus(g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &raw));
        g_free(address);
        error.reset(raw);
        if (!bus) {
            return Status::unavailable;
        }
        raw = nullptr;
        ObjectPtr<SecretService> service(
            static_cast<SecretService*>(g_initable_new(serviceOnGivenConnectionType(), nullptr, &raw, "g-connection",
                                                       bus.get(), "flags", SECRET_SERVICE_OPEN_SESSION, nullptr)));
        error.reset(raw);
        if (!service) {
            g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
            return error ? statusOf(*error) : Status::unavailable;
        }
        // The daemon that holds the transfer session just opened.
        std::string owner = secretsOwner(bus.get());
        return std::shared_ptr<const Connection>(new Connection(std::move(bus), std::move(service), std::move(owner)));
    }

    ~Connection() {
        service_.reset();
        // Objects made over it may still hold the connection: closing it is what ends it.
        g_dbus_connection_close(bus_.get(), nullptr, nullptr, nullptr);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The bus has closed the connection, or the keyring daemon it reached has gone, and its
    // transfer session with it. Asks the bus, which knows of a restart before anyone can use it.
    [[nodiscard]] bool spent() const {
        return g_dbus_connection_is_closed(bus_.get()) != FALSE || secretsOwner(bus_.get()) != owner_;
    }
    [[nodiscard]] SecretService* service() const { return service_.get(); }

private:
    Connection(ObjectPtr<GDBusConnection> bus, ObjectPtr<SecretService> service, std::string owner)
        : bus_(std::move(bus)), service_(std::move(service)), owner_(std::move(owner)) {}

    ObjectPtr<GDBusConnection> bus_;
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
    CopyResult result;
    result.status =
        withItems([this] { return connection(); }, query.item, SECRET_SEARCH_LOAD_SECRETS,
                  [&](const ItemList& items) {
                      SecretItem* item = items.first();
                      if (secret_item_get_locked(item)) {
                          return Status::locked;
                      }
                      if (!query.returnData) {
                          return Status::success;
                      }
                      ValuePtr value(secret_item_get_secret(item));
                      if (!value) {
                          GError* raw = nullptr;
                          if (const Status loaded = checked(secret_item_load_secret_sync(item, nullptr, &raw), raw);
                              loaded != Status::success) {
                              return loaded;
                          }
                          value.reset(secret_item_get_secret(item));
                      }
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
    const Search existing = findItems(opened, attributes.item, SECRET_SEARCH_NONE);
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
    return withItems([this] { return connection(); }, query, SECRET_SEARCH_ALL,
                     [&](const ItemList& items) {
                         const ValuePtr secret = secretOf(changes.data);
                         return items.forEach([&](SecretItem* item) {
                             GError* raw = nullptr;
                             return checked(secret_item_set_secret_sync(item, secret.get(), nullptr, &raw), raw);
                         });
                     });
}

Status SecretServiceBackend::remove(const ItemKey& query) {
    return withItems([this] { return connection(); }, query, SECRET_SEARCH_ALL,
                     [&](const ItemList& items) {
                         return items.forEach([&](SecretItem* item) {
                             GError* raw = nullptr;
                             return checked(secret_item_delete_sync(item, nullptr, &raw), raw);
                         });
                     });
}

}  // namespace Keychain
