// A caller that binds ArticleDb by ordinal only, opens a record (82) and leaves by returning from main.
//   OrdinalProgram <file>
#include "DelayLoad.h"

#include <cstdint>

namespace {
class CMatTableBody;
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  CDelayLoadedLibrary db("ArticleDb.so");
  CDelayLoadedFunction<int(const char*)> openRecord(db, 82u);
  CDelayLoadedFunction<int(CMatTableBody*&, CMatTableBody*, const char*)> getTable(db, 3u);
  if (openRecord(argv[1]) != 1) return 3;
  CMatTableBody* table = nullptr;
  return getTable(table, nullptr, "T") == 0 && table ? 0 : 4;
}
