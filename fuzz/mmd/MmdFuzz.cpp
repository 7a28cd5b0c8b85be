// Material databases (".mmd", both the MMD2 and the MMD3 form) opened as the record list opens them,
// then every value read back.
#include "fuzz/FuzzArticleDb.h"

MVK_FUZZ_TARGET(mmd) {
  mvkfuzz::QuietMessages();
  os::SetRegistryDirectory(mvkfuzz::ScratchFolder() + "/registry");
  MatReleaseAll();
  if (MatOpenRecord(mvkfuzz::ScratchFile(data, size, "fuzz.mmd").c_str()) == 1)
    mvkfuzz::matdb::WalkCurrentRecord();
  MatReleaseAll();
  return 0;
}
