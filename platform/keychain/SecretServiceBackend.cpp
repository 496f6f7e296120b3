#include "platform/keychain/SecretServiceBackend.hpp"

#include <libsecret/secret.h>

#include <memory>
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
    return text.find('\0') == std::string::npos && g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

bool isUsableKey(const ItemKey& key) {
    return isAttributeText(key.service) && isAttributeText(key.account);
}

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
    ObjectPtr<SecretService> service;
    ObjectPtr<SecretCollection> collection;
};

// The default keyring, unlocked, or the status that keeps it from being used. A fresh connection
// each time, so the lock state is the daemon's current one and not a cached property.
std::variant<DefaultKeyring, Status> openDefaultKeyring() {
    GError* raw = nullptr;
    ObjectPtr<SecretService> service(
        secret_service_open_sync(secret_service_get_type(), nullptr, SECRET_SERVICE_OPEN_SESSION, nullptr, &raw));
    ErrorPtr error(raw);
    if (!service) {
        return Status::unavailable;
    }
    raw = nullptr;
    ObjectPtr<SecretCollection> collection(secret_collection_for_alias_sync(
        service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &raw));
    error.reset(raw);
    if (error) {
        return statusOf(*error);
    }
    if (!collection) {
        return Status::unavailable;
    }
    if (secret_collection_get_locked(collection.get())) {
        return Status::locked;
    }
    return DefaultKeyring{std::move(service), std::move(collection)};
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

// Runs `work` with the default keyring and the items under `key`, or answers why it cannot.
template <class Work>
Status withItems(const ItemKey& key, int flags, Work work) {
    if (!isUsableKey(key)) {
        return Status::unsupported;
    }
    if (key.synchronizable) {
        return Status::itemNotFound;  // this keyring holds no synchronised items
    }
    auto keyring = openDefaultKeyring();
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

}  // namespace

CopyResult SecretServiceBackend::copyMatching(const CopyQuery& query) {
    CopyResult result;
    result.status = withItems(query.item, SECRET_SEARCH_LOAD_SECRETS, [&](const ItemList& items) {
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
    auto keyring = openDefaultKeyring();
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
    return withItems(query, SECRET_SEARCH_ALL, [&](const ItemList& items) {
        const ValuePtr secret = secretOf(changes.data);
        return items.forEach([&](SecretItem* item) {
            GError* raw = nullptr;
            return checked(secret_item_set_secret_sync(item, secret.get(), nullptr, &raw), raw);
        });
    });
}

Status SecretServiceBackend::remove(const ItemKey& query) {
    return withItems(query, SECRET_SEARCH_ALL, [&](const ItemList& items) {
        return items.forEach([&](SecretItem* item) {
            GError* raw = nullptr;
            return checked(secret_item_delete_sync(item, nullptr, &raw), raw);
        });
    });
}

}  // namespace Keychain
