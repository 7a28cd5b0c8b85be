// The panel-heating module data (the plain text of "<manufacturer>BkModule.defx") read, then searched
// as the strand outlets search it.
#include "fuzz/FuzzEntry.h"

#include "FlaechenModulDaten.h"

MVK_FUZZ_TARGET(bkmodule) {
  mvkfuzz::QuietMessages();
  mvkFlaechenModulDaten& store = *mvkFlaechenModulDaten::getInstance();
  store.readText(std::string(reinterpret_cast<const char*>(data), size));
  mvkFlaechenModulModell model;
  mvkFlaechenModulEintrag variant;
  for (const auto& module : store.models())
    for (const auto& entry : module->entries)
      (void)store.findModule(module->name, entry->width, entry->length, model, variant);
  store.reset();
  return 0;
}
