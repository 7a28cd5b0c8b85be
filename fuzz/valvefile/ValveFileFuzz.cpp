// The manufacturers' riser-valve files: read as the catalogue reads them, then kept in and read back
// from the drawing's setting text, and every valve looked up by its DN.
#include "fuzz/FuzzEntry.h"

#include "mvkArmaturenContainer.h"

MVK_FUZZ_TARGET(valvefile) {
  mvkfuzz::QuietMessages();
  mvkArmaturenContainer catalogue;
  if (!catalogue.readValveFile(mvkfuzz::ScratchFile(data, size, "Hersteller.pvf"))) return 0;
  mvkArmaturenContainer again;
  if (!again.fromText(catalogue.toText())) __builtin_trap();  // what was read must store and read back
  for (const auto& maker : catalogue.hersteller)
    for (const auto& model : maker->modelle)
      for (const auto& version : model->ausfuehrungen) {
        version->prefetchArmaturen();
        for (const auto& valve : version->armaturen) version->findAusfuehrung(valve->dn, false);
      }
  return 0;
}
