#pragma once

#include "os/Api.h"

#include <optional>
#include <string>

namespace os {

// Secrets (passwords) are kept out of the registry and every file of the program. A backend holds
// them by name. The process's default is the desktop's secret service (libsecret) when one answers on
// the session bus, else memory: then a secret lasts only as long as the running program.
class OS_API SecretStore {
 public:
  virtual ~SecretStore();
  virtual bool Store(const std::string& name, const std::string& secret) = 0;
  virtual std::optional<std::string> Lookup(const std::string& name) = 0;
  virtual bool Remove(const std::string& name) = 0;
};

// The in-memory backend.
class OS_API MemorySecretStore : public SecretStore {
 public:
  MemorySecretStore();
  ~MemorySecretStore() override;
  bool Store(const std::string& name, const std::string& secret) override;
  std::optional<std::string> Lookup(const std::string& name) override;
  bool Remove(const std::string& name) override;

 private:
  struct Data;
  Data* data_;
};

// The process's store; SetSecretStore installs another (null: the in-memory one) and returns the
// previous.
OS_API SecretStore& GetSecretStore();
OS_API SecretStore* SetSecretStore(SecretStore* store);

}  // namespace os
