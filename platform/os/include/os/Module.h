#pragma once

#include "os/Api.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// A loaded module: a shared library (dlopen) or a resource module (a language module: a file of
// resources by type and id, read into memory whole). The handle stays valid until its last
// FreeLibrary.
struct Module;
using HMODULE = Module*;
using HINSTANCE = Module*;

// Loads the file at that path (resolved without regard to case), or adds a reference when it is
// loaded already. Resource modules are recognised by their signature. Null on failure; LastLoadError
// then says why.
OS_API HMODULE LoadLibrary(std::string_view path);
OS_API bool FreeLibrary(HMODULE module);
OS_API std::string LastLoadError();

// A module already in the process, looked up by file name (without folder, without regard to case)
// or by full path; includes libraries linked at start. Adds no reference.
OS_API HMODULE GetModuleHandle(std::string_view name);

// The module that holds a code or data address (the "own module handle" of a deliverable).
OS_API HMODULE GetModuleOfAddress(const void* address);

// The resource modules (language modules) loaded now; they are read into memory, so the system's
// loader does not list them. Their load address is the start of ModuleImage.
OS_API std::vector<HMODULE> LoadedResourceModules();

// Full path of a module; null gives the running program.
OS_API std::string GetModuleFileName(HMODULE module);

// An export by name; null when missing or for a resource module.
OS_API void* GetProcAddress(HMODULE module, const char* name);

// An export by ordinal: a library that exports by ordinal offers the table "mvkOrdinalExports"
// (an array of OrdinalExport ending with ordinal 0).
struct OrdinalExport {
  unsigned ordinal;
  void* function;
};
OS_API void* GetProcAddressByOrdinal(HMODULE module, unsigned ordinal);

// Resources. Types are the platform's: named types ("TEXTE") or numbered ones written "#n"
// (RT_STRING "#6", RT_DIALOG "#5", RT_MENU "#4"). A shared library carries resources of its own
// when it exports the image "mvkResourceImage" with its size "mvkResourceImageSize".
inline constexpr const char* RT_MENU = "#4";
inline constexpr const char* RT_DIALOG = "#5";
inline constexpr const char* RT_STRING = "#6";

// The resource's bytes, empty when the module has none of that type and id.
OS_API std::span<const uint8_t> FindResource(HMODULE module, std::string_view type, uint32_t id);
// By an id written as text: a name (without regard to case) or "#n" for the number n.
OS_API std::span<const uint8_t> FindResource(HMODULE module, std::string_view type, std::string_view name);
// The whole image of a resource module (its "load address" is image().data()); empty for libraries
// without resources.
OS_API std::span<const uint8_t> ModuleImage(HMODULE module);
// String id of a string table (block (id >> 4) + 1, 16 strings of UTF-16 with a length each).
// False when the module has no such string.
OS_API bool LoadString(HMODULE module, uint32_t id, std::string& text);

}  // namespace os
