// Text databases ("[MMD1]" scripts with table blocks, commands, macros and includes) imported into
// a fresh record.
#include "fuzz/FuzzArticleDb.h"

#include "MatTextDatabase.h"
#include "NumString.h"

MVK_FUZZ_TARGET(textdb) {
  mvkfuzz::matdb::NewRecord();
  if (MatImportTextFileFrom(0, mvkfuzz::ScratchFile(data, size, "script.txt").c_str()) == 1)
    mvkfuzz::matdb::WalkCurrentRecord();
  MatReleaseAll();
  CNumString::deleteContents();
  return 0;
}
