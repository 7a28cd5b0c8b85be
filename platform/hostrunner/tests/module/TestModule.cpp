// A CAD module for the host's tests: accepts the init message unless told to refuse it, and keeps
// the messages it received.
#include <cstdlib>
#include <string>

namespace {
std::string& Received() {
  static std::string messages;
  return messages;
}
std::string& Key() {
  static std::string key = "none";
  return key;
}
std::string& KeyAtInit() {
  static std::string key;
  return key;
}
}  // namespace

// The registry key the host tells its modules.
extern "C" __attribute__((visibility("default"))) void setRegistryKey(const char* company,
                                                                      const char* profile) {
  Key() = std::string(company ? company : "(null)") + "|" + (profile ? profile : "(null)");
}

extern "C" __attribute__((visibility("default"))) const char* keyAtInit() {
  return KeyAtInit().c_str();
}

extern "C" __attribute__((visibility("default"))) int acrxEntryPoint(int message, void*) {
  Received() += std::to_string(message);
  if (message == 1) KeyAtInit() = Key();
  if (message == 1 && std::getenv("MVK_TEST_MODULE_REFUSE")) return 3;
  return 0;
}

extern "C" __attribute__((visibility("default"))) const char* receivedMessages() {
  return Received().c_str();
}
