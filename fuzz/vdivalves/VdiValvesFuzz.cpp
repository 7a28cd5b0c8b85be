// VDI 3805 valve data (sheet 2) converted into a valve file in both layouts and both modes, as the
// import dialog does; the file written is read back by the preselection data base.
#include "fuzz/FuzzEntry.h"

#include "VdiRecordStore.h"
#include "VdiValveConversion.h"
#include "VentilDatenbank.h"

MVK_FUZZ_TARGET(vdivalves) {
  for (const char* name : {"quelle.tga", "quelle.vdi"}) {
    const std::string path = mvkfuzz::ScratchFile(data, size, name);
    const std::string folder = mvkfuzz::ScratchFolder();
    const bool three = name[7] == 'v';
    for (const bool catalogueMode : {true, false}) {
      CVdiRecordStore store(folder + (three ? "/*.vdi" : "/*.tga"));
      const std::string target = folder + "/ziel.pvf";
      convertVdiToValveFile(store, three ? CVdiRecordStore::kThreeDigit : CVdiRecordStore::kTwoDigit, path,
                            target, catalogueMode);
      VentilDatenbank db;
      db.LoadFile(target);
    }
  }
  return 0;
}
