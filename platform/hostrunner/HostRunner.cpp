#include "hostrunner/HostRunner.h"

#include "cad/ClassDictionary.h"
#include "cad/Database.h"
#include "os/DebugOutput.h"
#include "os/FileSystem.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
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
  std::map<std::string, std::unique_ptr<cad::Database>> drawings;
  std::string company, profile;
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

void setModuleRegistryKey(const char* company, const char* profile) {
  H().company = company ? company : "";
  H().profile = profile ? profile : "";
}

namespace {
// A module keeps its settings below the company's and profile's key; it must know them before its
// init message, when it forms that key and reads its settings.
void TellRegistryKey(os::HMODULE module) {
  if (H().company.empty()) return;
  // Only the module's own exports: a look-up by handle also finds those of the libraries it uses.
  auto own = [module](const char* name) {
    void* function = os::GetProcAddress(module, name);
    return function && os::GetModuleOfAddress(function) == module ? function : nullptr;
  };
  if (auto setKey = reinterpret_cast<void (*)(const char*, const char*)>(own("setRegistryKey")))
    setKey(H().company.c_str(), H().profile.empty() ? nullptr : H().profile.c_str());
  else if (auto setCompany = reinterpret_cast<void (*)(const char*)>(own("setRegCompany")))
    setCompany(H().company.c_str());
}
}  // namespace

// The host's trace of the modules it hosts and of those it could not, for whoever reads the debugger
// output (a module that fails to load is otherwise silent).
os::HMODULE loadCadModule(const char* path) {
  if (!path || !*path || !IsSharedLibrary(path)) return nullptr;
  os::HMODULE module = os::LoadLibrary(path);
  if (!module) {
    os::OutputDebugString(std::string("HostRunner: not loaded ") + path + "\n");
    return nullptr;
  }
  TellRegistryKey(module);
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

bool setCurDb(const char* name, bool create) {
  if (!name) return false;
  auto it = H().drawings.find(name);
  const bool created = it == H().drawings.end();
  if (created) {
    if (!create) return false;
    it = H().drawings.emplace(name, std::make_unique<cad::Database>()).first;
  }
  cad::setWorkingDatabase(it->second.get());
  // A new drawing is one the modules have not seen: they set it up as for a drawing the CAD program
  // opens (their drawing settings, their application names).
  if (created) notifyDrawingLoaded();
  return true;
}

bool saveDbToDwg(const char* name, const char* path) {
  if (!name || !path || !*path) return false;
  auto it = H().drawings.find(name);
  if (it == H().drawings.end()) return false;
  std::string file = path;
  std::string tail = file.size() >= 3 ? file.substr(file.size() - 3) : std::string();
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  file = tail == "dwg" || tail == "dwt" || tail == "dxf" ? file.substr(0, file.size() - 3) + "dxf"
                                                         : file + ".dxf";
  // Modules write their drawing settings on the save message, into the drawing being saved.
  cad::Database* previous = cad::workingDatabase();
  cad::setWorkingDatabase(it->second.get());
  for (const auto& hosted : H().modules) hosted.second(kSaveMsg, &H());
  cad::setWorkingDatabase(previous);
  return it->second->saveAsDxf(file) == cad::eOk;
}

bool deleteDb(const char* name) {
  if (!name) return false;
  auto it = H().drawings.find(name);
  if (it == H().drawings.end()) return false;
  // The modules drop what they keep for the drawing while it is still the working one.
  cad::Database* previous = cad::workingDatabase();
  cad::setWorkingDatabase(it->second.get());
  for (auto hosted = H().modules.rbegin(); hosted != H().modules.rend(); ++hosted)
    hosted->second(kUnloadDwgMsg, &H());
  cad::setWorkingDatabase(previous == it->second.get() ? nullptr : previous);
  H().drawings.erase(it);
  return true;
}

void uninitHostRunner() {
  for (auto it = H().modules.rbegin(); it != H().modules.rend(); ++it) it->second(kQuitMsg, &H());
  for (auto it = H().modules.rbegin(); it != H().modules.rend(); ++it) it->second(kUnloadAppMsg, &H());
  H().modules.clear();
  H().running = false;
  H().company.clear();
  H().profile.clear();
}

}  // namespace HostRunnerInterface
