#pragma once

// What the ArticleDb targets share: a scratch record to import into, and a walk that reads every value
// of the current record back, as the program's lists and dialogs do.

#include "ArticleDb.h"
#include "MatRecordList.h"
#include "fuzz/FuzzEntry.h"
#include "os/Registry.h"

#include <algorithm>
#include <string>

namespace mvkfuzz::matdb {

// Reads every table of the current record, at most `budget` values in all.
inline void WalkTable(CMatTableBody* table, long& budget, int depth) {
  if (!table || depth > 300 || budget <= 0) return;
  std::string text;
  uint32_t value = 0;
  const int type = MatGetTableType(table);
  if (type == MAT_STRINGARRAY || type == MAT_DWORDARRAY) {
    for (int i = 0; i < MatGetEntryCount(table, false) && --budget > 0; ++i)
      MatGetValue(value, table, 0, i, 0);
  } else if (type == MAT_STRLINE) {
    MatGetString(text, table, 0, 0, 0);
  } else {
    for (MATPOS pos = MatGetFirstKeyPos(table); pos && budget > 0;) {
      MATHANDLE key = MatGetNextKey(table, pos);
      for (int row = 0; row < std::max(1, MatGetRowCount(table, key)) && budget > 0; ++row)
        for (int column = 0; column < std::max(1, MatGetColumnCount(table, key)) && --budget > 0; ++column) {
          MatGetValue(value, table, key, row, column);
          MatGetString(text, table, key, row, column);
        }
    }
  }
  for (MATPOS pos = MatGetSubTablePos(table); pos && budget > 0;)
    WalkTable(MatGetNextSubTable(pos, table), budget, depth + 1);
}

inline void WalkCurrentRecord() {
  long budget = 200000;
  for (MATPOS pos = MatGetFirstTablePos(nullptr); pos && budget > 0;)
    WalkTable(MatGetNextTable(pos, nullptr), budget, 0);
}

// A fresh record without a file, current; the registry lists go to the scratch folder.
inline void NewRecord() {
  QuietMessages();
  os::SetRegistryDirectory(ScratchFolder() + "/registry");
  MatReleaseAll();
  MatCreateRecord("FUZZ", "Fuzz", nullptr);
}

}  // namespace mvkfuzz::matdb
