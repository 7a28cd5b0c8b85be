#include "hostrunner/HostRunner.h"

#include "cad/ClassDictionary.h"
#include "os/DebugOutput.h"
#include "os/FileSystem.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace HostRunnerInterface {

namespace {
struct Host {
  bool running = false;
  bool solidModeller = false;
  // Those that accepted the init message, in load order; a second path to one (a link) is the same.
  std::vector<std::pair<os::HMODULE, EntryPoint>> modules;
};
Host& H() {
  static Host host;
  return host;
}
// Only code is hosted: the platform's loader would take a resource file as a module too.
bool IsSharedLibrary(const char* path) {
  std::FILE* file = os::OpenFile(path, "rb");
  if (!file) return false;
  char magic[4] = {};
  bool elf = std::fread(magic, 1, 4, file) == 4 && std::memcmp(magic,
                                                               "\x7f"
                                                               "ELF",
                                                               4) == 0;
  std::fclose(file);
  return elf;
}
}  // namespace

bool initHostRunner(bool solidModeller) {
  cad::registerOneValueClasses();
  H().running = true;
  H().solidModeller = solidModeller;
  return true;
}

// The host's trace of the modules it hosts and of those it could not, for whoever reads the debugger
// output (a module that fails to load is otherwise silent).
os::HMODULE loadCadModule(const char* path) {
  if (!path || !*path || !IsSharedLibrary(path)) return nullptr;
  os::HMODULE module = os::LoadLibrary(path);
  if (!module) {
    os::OutputDebugString(std::string("HostRunner: not loaded ") + path + "\n");
    return nullptr;
  }
  auto entry = reinterpret_cast<EntryPoint>(os::GetProcAddress(module, "acrxEntryPoint"));
  if (!entry) return module;
  for (const auto& hosted : H().modules)
    if (hosted.first == module) return module;
  if (const int answer = entry(kInitAppMsg, &H()); answer != kRetOK) {
    os::OutputDebugString(std::string("HostRunner: refused ") + path + " (" + std::to_string(answer) + ")\n");
    os::FreeLibrary(module);
    return nullptr;
  }
  H().modules.emplace_back(module, entry);
  os::OutputDebugString(std::string("HostRunner: hosted ") + path + "\n");
  return module;
}

void notifyDrawingLoaded() {
  for (const auto& hosted : H().modules) hosted.second(kLoadDwgMsg, &H());
}

void uninitHostRunner() {
  for (auto it = H().modules.rbegin(); it != H().modules.rend(); ++it) it->second(kQuitMsg, &H());
  for (auto it = H().modules.rbegin(); it != H().modules.rend(); ++it) it->second(kUnloadAppMsg, &H());
  H().modules.clear();
  H().running = false;
}

}  // namespace HostRunnerInterface
