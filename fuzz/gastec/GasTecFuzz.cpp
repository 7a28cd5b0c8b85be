// The gas module's master-data file (".tec") loaded into a list of its own, then every record looked
// up by its block names as the capture does.
#include "fuzz/FuzzEntry.h"

#include "GasTecListe.h"

MVK_FUZZ_TARGET(gastec) {
  mvkfuzz::QuietMessages();
  mvkTecDataList list;
  if (fuelnet::loadFile(list, mvkfuzz::ScratchFile(data, size, "fuzz.tec")))
    for (const auto& entry : list.catalogs)
      for (const mvkTecData& record : entry->records) {
        mvkTecData found;
        fuelnet::findTecData(list, record.blockName, found);
        fuelnet::findTecData(list, record.texts[1], found);
      }
  return 0;
}
