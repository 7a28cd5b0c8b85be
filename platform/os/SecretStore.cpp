#include "os/SecretStore.h"

#include <cstdlib>
#include <map>
#include <mutex>

#ifdef MVK_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

#ifdef MVK_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace os {

SecretStore::~SecretStore() = default;

struct MemorySecretStore::Data {
  std::mutex mutex;
  std::map<std::string, std::string> secrets;
};

MemorySecretStore::MemorySecretStore() : data_(new Data) {}
MemorySecretStore::~MemorySecretStore() {
  // Overwrite before the memory goes back.
  for (auto& [name, secret] : data_->secrets) secret.assign(secret.size(), '\0');
  delete data_;
}

bool MemorySecretStore::Store(const std::string& name, const std::string& secret) {
  std::lock_guard lock(data_->mutex);
  data_->secrets[name] = secret;
  return true;
}

std::optional<std::string> MemorySecretStore::Lookup(const std::string& name) {
  std::lock_guard lock(data_->mutex);
  auto it = data_->secrets.find(name);
  if (it == data_->secrets.end()) return std::nullopt;
  return it->second;
}

bool MemorySecretStore::Remove(const std::string& name) {
  std::lock_guard lock(data_->mutex);
  return data_->secrets.erase(name) > 0;
}

#ifdef MVK_HAVE_LIBSECRET
namespace {

const SecretSchema* Schema() {
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "de.marvek.Secret";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0].name = "name";
    s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
    return s;
  }();
  return &schema;
}

// The desktop's secret service through libsecret.
class ServiceSecretStore : public SecretStore {
 public:
  bool Store(const std::string& name, const std::string& secret) override {
    GError* error = nullptr;
    gboolean ok = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, ("Marvek: " + name).c_str(),
                                             secret.c_str(), nullptr, &error, "name", name.c_str(), nullptr);
    if (error) g_error_free(error);
    return ok != FALSE;
  }
  std::optional<std::string> Lookup(const std::string& name) override {
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(Schema(), nullptr, &error, "name", name.c_str(), nullptr);
    if (error) g_error_free(error);
    if (!secret) return std::nullopt;
    std::string value = secret;
    secret_password_free(secret);
    return value;
  }
  bool Remove(const std::string& name) override {
    GError* error = nullptr;
    gboolean ok = secret_password_clear_sync(Schema(), nullptr, &error, "name", name.c_str(), nullptr);
    if (error) g_error_free(error);
    return ok != FALSE;
  }
  // True when a secret service answers on the session bus.
  static bool Available() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) return false;
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (error) g_error_free(error);
    if (!service) return false;
    g_object_unref(service);
    return true;
  }
};

}  // namespace
#endif

namespace {
SecretStore& DefaultStore() {
#ifdef MVK_HAVE_LIBSECRET
  static const bool service = ServiceSecretStore::Available();
  if (service) {
    static ServiceSecretStore store;
    return store;
  }
#endif
  static MemorySecretStore store;
  return store;
}
SecretStore* g_store = nullptr;
}  // namespace

SecretStore& GetSecretStore() {
  return g_store ? *g_store : DefaultStore();
}

SecretStore* SetSecretStore(SecretStore* store) {
  SecretStore* previous = g_store ? g_store : &DefaultStore();
  g_store = store;
  return previous;
}

}  // namespace os
