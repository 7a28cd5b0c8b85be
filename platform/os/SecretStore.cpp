#include "os/SecretStore.h"

#include <map>
#include <mutex>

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

namespace {
MemorySecretStore& DefaultStore() {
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
