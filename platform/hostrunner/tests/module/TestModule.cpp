// A CAD module for the host's tests: accepts the init message unless told to refuse it, and keeps
// the messages it received.
#include <cstdlib>
#include <string>

namespace {
std::string& Received() {
  static std::string messages;
  return messages;
}
}  // namespace

extern "C" __attribute__((visibility("default"))) int acrxEntryPoint(int message, void*) {
  Received() += std::to_string(message);
  if (message == 1 && std::getenv("MVK_TEST_MODULE_REFUSE")) return 3;
  return 0;
}

extern "C" __attribute__((visibility("default"))) const char* receivedMessages() {
  return Received().c_str();
}
