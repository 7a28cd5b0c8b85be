#include "os/Module.h"

#include "os/FileSystem.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <limits.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace os {

struct Module {
  std::string path;           // full path as loaded
  void* library = nullptr;    // dlopen handle of a shared library
  std::vector<uint8_t> image; // the whole file of a resource module
  int references = 0;         // LoadLibrary calls not yet freed; 0 for modules we did not load
};

namespace {

std::string ProgramPath();

struct ModuleTable {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<Module>> byPath;
  std::string lastError;
};

ModuleTable& Table() {
  static ModuleTable* table = new ModuleTable;  // lives to the end: handles may be used by destructors
  return *table;
}

std::string BaseName(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  return ::realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

// The entry for a library already mapped into the process; created on first use.
Module* EntryForMappedLibrary(ModuleTable& table, const std::string& path) {
  std::string real = RealPath(path);
  auto it = table.byPath.find(real);
  if (it != table.byPath.end()) return it->second.get();
  bool program = real == RealPath(ProgramPath());
  void* library = program ? ::dlopen(nullptr, RTLD_NOW) : ::dlopen(real.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!library) return nullptr;
  if (!program) ::dlclose(library);  // RTLD_NOLOAD added a reference; the mapping stays with its users
  auto module = std::make_unique<Module>();
  module->path = real;
  module->library = library;
  Module* result = module.get();
  table.byPath.emplace(real, std::move(module));
  return result;
}

std::string ProgramPath() {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

}  // namespace

HMODULE LoadLibrary(std::string_view path) {
  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  std::string resolved = ResolvePath(path);
  if (!IsRegularFile(resolved)) {
    table.lastError = "file not found: " + resolved;
    return nullptr;
  }
  std::string real = RealPath(resolved);
  auto it = table.byPath.find(real);
  if (it != table.byPath.end() && (it->second->library || !it->second->image.empty())) {
    Module* module = it->second.get();
    if (module->library) ::dlopen(real.c_str(), RTLD_NOW | RTLD_LOCAL);  // one more reference
    ++module->references;
    return module;
  }
  void* library = ::dlopen(real.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = ::dlerror();
    table.lastError = error ? error : "cannot load " + real;
    return nullptr;
  }
  auto module = std::make_unique<Module>();
  module->path = real;
  module->library = library;
  module->references = 1;
  Module* result = module.get();
  table.byPath[real] = std::move(module);
  return result;
}

bool FreeLibrary(HMODULE module) {
  if (!module) return false;
  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  if (module->references <= 0) return false;
  --module->references;
  if (module->library) ::dlclose(module->library);
  if (module->references == 0 && !module->image.empty()) {
    module->image.clear();
    module->image.shrink_to_fit();
  }
  return true;
}

std::string LastLoadError() {
  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  return table.lastError;
}

HMODULE GetModuleHandle(std::string_view name) {
  if (name.empty()) return nullptr;
  std::string wanted = BaseName(name);
  bool byPath = name.find_first_of("/\\") != std::string_view::npos;
  std::string wantedPath = byPath ? RealPath(ResolvePath(name)) : std::string();

  struct Search {
    std::string_view wanted;
    std::string_view wantedPath;
    std::string found;
  } search{wanted, wantedPath, {}};
  ::dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        auto* s = static_cast<Search*>(data);
        if (!info->dlpi_name || !*info->dlpi_name) return 0;
        std::string path = info->dlpi_name;
        bool match = s->wantedPath.empty() ? EqualNoCase(BaseName(path), s->wanted)
                                           : RealPath(path) == s->wantedPath;
        if (match) {
          s->found = path;
          return 1;
        }
        return 0;
      },
      &search);

  std::string program = ProgramPath();
  if (search.found.empty() && (byPath ? RealPath(program) == wantedPath : EqualNoCase(BaseName(program), wanted)))
    search.found = program;

  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  if (!search.found.empty()) return EntryForMappedLibrary(table, search.found);
  // Resource modules are not mapped by the system loader: look in our own table.
  for (auto& [path, module] : table.byPath) {
    if (module->references <= 0 || module->library) continue;
    if (byPath ? path == wantedPath : EqualNoCase(BaseName(path), wanted)) return module.get();
  }
  return nullptr;
}

HMODULE GetModuleOfAddress(const void* address) {
  Dl_info info;
  if (!::dladdr(address, &info) || !info.dli_fname) return nullptr;
  std::string path = info.dli_fname;
  // The main program reports its name as given on the command line.
  if (path.find('/') == std::string::npos || RealPath(path) == RealPath(ProgramPath())) path = ProgramPath();
  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  return EntryForMappedLibrary(table, path);
}

std::string GetModuleFileName(HMODULE module) { return module ? module->path : ProgramPath(); }

void* GetProcAddress(HMODULE module, const char* name) {
  if (!module || !module->library || !name) return nullptr;
  ::dlerror();
  return ::dlsym(module->library, name);
}

void* GetProcAddressByOrdinal(HMODULE module, unsigned ordinal) {
  auto* table = static_cast<const OrdinalExport*>(GetProcAddress(module, "mvkOrdinalExports"));
  if (!table || ordinal == 0) return nullptr;
  for (; table->ordinal != 0; ++table)
    if (table->ordinal == ordinal) return table->function;
  return nullptr;
}

}  // namespace os
