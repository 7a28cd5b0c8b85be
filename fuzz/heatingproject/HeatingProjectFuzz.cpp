// Heating project files as the scheme module reads them for their floor-heating manifolds and valve
// lists; the manifolds are then turned into the records the symbols carry.
#include "fuzz/FuzzEntry.h"

#include "FHManifoldRecord.h"
#include "HeatingProjectData.h"

MVK_FUZZ_TARGET(heatingproject) {
  mvkfuzz::QuietMessages();
  if (readProjectFile(mvkfuzz::ScratchFile(data, size, "Projekt.pro"))) {
    for (int i = 0; i < ProjectManifolds.GetSize(); ++i) {
      FHManifoldRecord record;
      CFBHVerteiler::ToManifoldRecord(ProjectManifolds[i], record);
    }
  }
  clearProjectHeatingData();
  ValveListDefault.clear();
  ReturnValveListDefault.clear();
  return 0;
}
