// MMTB table text: the input is the body of a text database, so every input reaches the table reader.
#include "fuzz/FuzzArticleDb.h"

#include "MatTextDatabase.h"
#include "NumString.h"

MVK_FUZZ_TARGET(mmtb) {
  mvkfuzz::matdb::NewRecord();
  std::string text = "[MMD1]\r\n" + mvkfuzz::Text(data, size);
  std::string path =
      mvkfuzz::ScratchFile(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "tables.txt");
  if (MatImportTextFileFrom(0, path.c_str()) == 1) mvkfuzz::matdb::WalkCurrentRecord();
  MatReleaseAll();
  CNumString::deleteContents();
  return 0;
}
