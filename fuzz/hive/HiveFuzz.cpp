// Registry hives (".reg" files) as the registry reads them, walked key by key, then changed once:
// a damaged hive is moved aside and the change is written.
#include "fuzz/FuzzEntry.h"

#include "os/Registry.h"

#include <filesystem>

namespace fuzz_hive {

void Walk(os::HKEY root, const std::string& key, int depth) {
  if (depth > 64) return;
  if (auto names = os::RegEnumValueNames(root, key))
    for (const std::string& name : *names) os::RegGetValue(root, key, name);
  if (auto keys = os::RegEnumKeys(root, key))
    for (const std::string& sub : *keys) Walk(root, key.empty() ? sub : key + "\\" + sub, depth + 1);
}

}  // namespace fuzz_hive

MVK_FUZZ_TARGET(hive) {
  mvkfuzz::QuietMessages();
  const std::string folder = mvkfuzz::ScratchFolder() + "/registry";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  mvkfuzz::ScratchFile(data, size, "registry/HKCU.reg");
  os::SetRegistryDirectory(folder);
  fuzz_hive::Walk(os::HKEY_CURRENT_USER, "", 0);
  os::HiveText(os::HKEY_CURRENT_USER);
  if (os::RegSetValue(os::HKEY_CURRENT_USER, "Software\\Fuzz", "Wert", os::RegValue::Text("x"))) {
    auto back = os::RegGetValue(os::HKEY_CURRENT_USER, "Software\\Fuzz", "Wert");
    if (!back || back->text != "x") __builtin_trap();  // a change that reads back differently
  }
  return 0;
}
