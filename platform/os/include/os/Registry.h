#pragma once

#include "os/Api.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// Registry roots. The hives are kept as text files in the platform's .reg format in the folder named
// by the environment variable MVK_REGISTRY_DIR (default: $XDG_CONFIG_HOME/marvek/registry, else
// ~/.config/marvek/registry): "HKLM.reg", "HKCU.reg", "HKCR.reg".
enum class HKEY : int { HKEY_CLASSES_ROOT = 0, HKEY_CURRENT_USER = 1, HKEY_LOCAL_MACHINE = 2 };
inline constexpr HKEY HKEY_CLASSES_ROOT = HKEY::HKEY_CLASSES_ROOT;
inline constexpr HKEY HKEY_CURRENT_USER = HKEY::HKEY_CURRENT_USER;
inline constexpr HKEY HKEY_LOCAL_MACHINE = HKEY::HKEY_LOCAL_MACHINE;

// Value types keep the platform's numbers.
enum : uint32_t {
  REG_NONE = 0,
  REG_SZ = 1,
  REG_EXPAND_SZ = 2,
  REG_BINARY = 3,
  REG_DWORD = 4,
  REG_MULTI_SZ = 7
};

struct RegValue {
  uint32_t type = REG_NONE;
  std::string text;    // REG_SZ, REG_EXPAND_SZ (UTF-8); REG_MULTI_SZ strings joined by '\0'
  uint32_t dword = 0;  // REG_DWORD
  std::string bytes;   // REG_BINARY and any other type (or a REG_DWORD not 4 bytes long), raw

  static RegValue Text(std::string_view t, uint32_t type = REG_SZ) { return {type, std::string(t), 0, {}}; }
  static RegValue Dword(uint32_t d) { return {REG_DWORD, {}, d, {}}; }
  static RegValue Binary(std::string_view b, uint32_t type = REG_BINARY) {
    return {type, {}, 0, std::string(b)};
  }
  bool operator==(const RegValue&) const = default;
};

// Key and value names are compared without regard to ASCII case, as on the platform, and keep the
// spelling and order of their creation; sub-keys are written with "\" (a "/" is taken as "\"). An empty
// value name is the key's default value; an empty sub-key is the root. Names holding a line break, and
// sub-keys with an empty component, are refused.
// Every change is written through to the hive file at once, atomically; when the write fails the
// change is not made (the result is false) and the old file stays.
// A hive file changed by another process is read again on the next call.
OS_API bool RegKeyExists(HKEY root, std::string_view subKey);
OS_API bool RegCreateKey(HKEY root, std::string_view subKey);  // creates missing parents
OS_API bool RegDeleteKey(HKEY root, std::string_view subKey);  // the key and all below it
OS_API std::optional<RegValue> RegGetValue(HKEY root, std::string_view subKey, std::string_view name);
// Creates the key (and its parents) when missing.
OS_API bool RegSetValue(HKEY root, std::string_view subKey, std::string_view name, const RegValue& value);
OS_API bool RegDeleteValue(HKEY root, std::string_view subKey, std::string_view name);
// Names in the order they were created; nullopt when the key does not exist.
OS_API std::optional<std::vector<std::string>> RegEnumKeys(HKEY root, std::string_view subKey);
OS_API std::optional<std::vector<std::string>> RegEnumValueNames(HKEY root, std::string_view subKey);

// The folder of the hive files now in use. Changing it (tests, the demo) drops the hives in memory;
// they are read again from the new folder on next use. An empty folder returns to the environment's.
OS_API std::string RegistryDirectory();
OS_API void SetRegistryDirectory(std::string_view folder);

// Hive files are read as UTF-8 (with or without BOM) or UTF-16LE with BOM, with CRLF or LF line ends,
// and written as UTF-8 in the form read (BOM, line ends; new files CRLF without BOM). A file written
// here reads back and writes out byte for byte the same. A damaged file is read not at all: a message
// box names the file and line, the hive is empty, and before the first change the file is moved
// aside as "<name>.damaged" (".damaged.1", ... when that exists).
// HiveText is the text the hive file would hold now.
OS_API std::string HiveText(HKEY root);

}  // namespace os
