#include "os/Module.h"

#include "os/ElfImage.h"
#include "os/FileSystem.h"
#include "os/ResourceImage.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <limits.h>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace os {

struct Module {
  std::string path;            // full path as loaded
  void* library = nullptr;     // dlopen handle of a shared library
  std::vector<uint8_t> image;  // the whole file of a resource module
  int references = 0;          // LoadLibrary calls not yet freed; 0 for modules we did not load

  // Resources: of the file (image), or the image a library exports; read at load or on first use.
  bool resourcesRead = false;
  std::span<const uint8_t> resourceImage;
  std::vector<ResourceEntry> resources;
};

namespace {

std::string ProgramPath();

struct ModuleTable {
  // Recursive: a library's initialisers may ask for modules while LoadLibrary maps it.
  std::recursive_mutex mutex;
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

bool IsResourceModuleFile(const std::string& path) {
  std::FILE* file = OpenFile(path, "rb");
  if (!file) return false;
  uint8_t header[kResourceSignature.size()];
  size_t n = std::fread(header, 1, sizeof header, file);
  std::fclose(file);
  return HasResourceSignature(std::span<const uint8_t>(header, n));
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::string content;
  if (!ReadFile(path, content)) return false;
  bytes.assign(content.begin(), content.end());
  return true;
}

// The file of the module that holds an address; the program's path for the program.
std::string OwnerPath(const void* address) {
  Dl_info info;
  if (!::dladdr(address, &info) || !info.dli_fname) return {};
  std::string path = info.dli_fname;
  // The main program reports its name as given on the command line.
  if (path.find('/') == std::string::npos || RealPath(path) == RealPath(ProgramPath()))
    return RealPath(ProgramPath());
  return RealPath(path);
}

// A symbol of the module itself: dlsym also searches the libraries it depends on, the platform's
// export look-up does not.
void* OwnSymbol(const Module& module, const char* name) {
  if (!module.library) return nullptr;
  ::dlerror();
  void* symbol = ::dlsym(module.library, name);
  if (!symbol) return nullptr;
  return OwnerPath(symbol) == RealPath(module.path) ? symbol : nullptr;
}

// The resources a library carries in its own export; read on first use.
void ReadLibraryResources(Module& module) {
  if (module.resourcesRead || !module.library) return;
  module.resourcesRead = true;
  auto* image = static_cast<const uint8_t*>(OwnSymbol(module, "mvkResourceImage"));
  auto* size = static_cast<const uint32_t*>(OwnSymbol(module, "mvkResourceImageSize"));
  if (!image || !size) return;
  std::span<const uint8_t> bytes(image, *size);
  std::vector<ResourceEntry> resources;
  std::string error;
  if (!ReadResourceImage(bytes, resources, error)) {
    std::fprintf(stderr, "%s: damaged resources: %s\n", module.path.c_str(), error.c_str());
    return;
  }
  module.resourceImage = bytes;
  module.resources = std::move(resources);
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
  Module* existing = it != table.byPath.end() ? it->second.get() : nullptr;
  if (existing && existing->references > 0 && !existing->library) {
    ++existing->references;  // a resource module in use
    return existing;
  }

  if (IsResourceModuleFile(real)) {
    std::vector<uint8_t> image;
    std::vector<ResourceEntry> resources;
    std::string error;
    if (!ReadWholeFile(real, image)) {
      table.lastError = "cannot read " + real;
      return nullptr;
    }
    if (!ReadResourceImage(image, resources, error)) {
      table.lastError = "damaged resource module " + real + ": " + error;
      return nullptr;
    }
    Module* module = existing;
    if (!module) {
      auto created = std::make_unique<Module>();
      module = created.get();
      table.byPath[real] = std::move(created);
    }
    module->path = real;
    module->library = nullptr;
    module->image = std::move(image);  // the spans of resources stay valid: the buffer moves whole
    module->resourceImage = module->image;
    module->resources = std::move(resources);
    module->resourcesRead = true;
    module->references = 1;
    return module;
  }

  // A damaged file must not reach the system's loader: it maps the segments and faults on bytes
  // the file does not have.
  if (std::string why; !existing && !IsWholeElfImage(real, why)) {
    table.lastError = "not a module: " + real + " (" + why + ")";
    return nullptr;
  }
  void* library = ::dlopen(real.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = ::dlerror();
    table.lastError = error ? error : "cannot load " + real;
    return nullptr;
  }
  // Its initialisers may have made the entry already (GetModuleOfAddress on their own code).
  if (!existing) {
    auto made = table.byPath.find(real);
    if (made != table.byPath.end()) existing = made->second.get();
  }
  if (existing) {
    existing->library = library;
    ++existing->references;
    return existing;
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
  if (module->references == 0 && !module->library) {
    module->resources.clear();
    module->resourceImage = {};
    module->image.clear();
    module->image.shrink_to_fit();
    module->resourcesRead = false;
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
        bool match =
            s->wantedPath.empty() ? EqualNoCase(BaseName(path), s->wanted) : RealPath(path) == s->wantedPath;
        if (match) {
          s->found = path;
          return 1;
        }
        return 0;
      },
      &search);

  std::string program = ProgramPath();
  if (search.found.empty() &&
      (byPath ? RealPath(program) == wantedPath : EqualNoCase(BaseName(program), wanted)))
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
  std::string path = OwnerPath(address);
  if (path.empty()) return nullptr;
  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  return EntryForMappedLibrary(table, path);
}

std::string GetModuleFileName(HMODULE module) {
  return module ? module->path : ProgramPath();
}

void* GetProcAddress(HMODULE module, const char* name) {
  if (!module || !name) return nullptr;
  return OwnSymbol(*module, name);
}

void* GetProcAddressByOrdinal(HMODULE module, unsigned ordinal) {
  auto* table = static_cast<const OrdinalExport*>(GetProcAddress(module, "mvkOrdinalExports"));
  if (!table || ordinal == 0) return nullptr;
  for (; table->ordinal != 0; ++table)
    if (table->ordinal == ordinal) return table->function;
  return nullptr;
}

std::span<const uint8_t> FindResource(HMODULE module, std::string_view type, uint32_t id) {
  if (!module) return {};
  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  ReadLibraryResources(*module);
  for (const ResourceEntry& entry : module->resources)
    if (entry.id == id && entry.name.empty() && EqualNoCase(entry.type, type)) return entry.data;
  return {};
}

std::span<const uint8_t> FindResource(HMODULE module, std::string_view type, std::string_view name) {
  ResourceIdText id;
  if (!module || !ParseResourceIdText(name, id)) return {};
  if (!id.named) return FindResource(module, type, id.number);
  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  ReadLibraryResources(*module);
  for (const ResourceEntry& entry : module->resources)
    if (EqualNoCase(entry.name, id.name) && EqualNoCase(entry.type, type)) return entry.data;
  return {};
}

std::vector<HMODULE> LoadedResourceModules() {
  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  std::vector<HMODULE> modules;
  for (const auto& [path, module] : table.byPath)
    if (!module->library && module->references > 0) modules.push_back(module.get());
  return modules;
}

std::span<const uint8_t> ModuleImage(HMODULE module) {
  if (!module) return {};
  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  ReadLibraryResources(*module);
  return module->resourceImage;
}

bool LoadString(HMODULE module, uint32_t id, std::string& text) {
  text.clear();
  std::span<const uint8_t> block = FindResource(module, RT_STRING, (id >> 4) + 1);
  return ReadStringTableEntry(block, id & 15, text) && !text.empty();
}

}  // namespace os
