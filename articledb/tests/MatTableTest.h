#pragma once

#include "MatTestUtil.h"

#include <cstdint>
#include <string>

// A clean library whose tests read back what an import wrote: by table name, key, index and column.
class MatTableTest : public MatTest {
 public:
  CMatTableBody* Table(const char* name) {
    CMatTableBody* table = nullptr;
    MatGetTable(table, nullptr, name);
    return table;
  }
  static MATHANDLE H(const std::string& text) { return MatStringToHandle(text.c_str()); }
  std::string Text(const char* table, const std::string& key, int index = 0, int column = 0) {
    std::string text;
    MatGetString(text, Table(table), H(key), index, column);
    return text;
  }
  // The text a handle value stands for; empty for a missing or zero value.
  std::string HandleText(const char* table, const std::string& key, int index, int column) {
    uint32_t value = 0;
    if (MatGetValue(value, Table(table), H(key), index, column) != MAT_OK || !value) return "";
    return MatHandleToString(value);
  }
  uint32_t Number(const char* table, const std::string& key, int index, int column) {
    uint32_t value = 0;
    MatGetValue(value, Table(table), H(key), index, column);
    return value;
  }
};
