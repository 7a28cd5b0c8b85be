// DATANORM 4 and 5 files imported into a fresh record (the first byte chooses the OEM code page).
#include "fuzz/FuzzArticleDb.h"

#include "DnReader.h"

MVK_FUZZ_TARGET(datanorm) {
  if (size == 0) return 0;
  mvkfuzz::matdb::NewRecord();
  {
    CDnReader reader;
    if (reader.Load(mvkfuzz::ScratchFile(data + 1, size - 1, "DATANORM.001"), (data[0] & 1) != 0) == 1)
      mvkfuzz::matdb::WalkCurrentRecord();
  }
  MatReleaseAll();
  return 0;
}
