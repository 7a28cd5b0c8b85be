#pragma once
// The tables of one pipe system as CRohrNetzSystem resolves them, and the cell readers its sources share.

#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "RohrNetzSystem.h"

#include <cstdint>
#include <string>

struct CRohrNetzSystem::Tables {
  // Top level of the record.
  CMatTableBody* dimensionen = nullptr;
  CMatTableBody* dimensionKurzel = nullptr;
  CMatTableBody* anschlusstypen = nullptr;
  CMatTableBody* anschluesse = nullptr;
  CMatTableBody* nextAnschluss = nullptr;
  CMatTableBody* texte = nullptr;
  CMatTableBody* rohrdaten = nullptr;
  CMatTableBody* bauteiltypen = nullptr;
  CMatTableBody* verteiler = nullptr;
  CMatTableBody* schutztuelle = nullptr;
  CMatTableBody* artikelSetGruppen = nullptr;
  CMatTableBody* rohrmaterialsets = nullptr;
  CMatTableBody* zollanschluesse = nullptr;
  // Below the system table.
  CMatTableBody* systemAnschlusstypen = nullptr;
  CMatTableBody* reduzierungen = nullptr;
  CMatTableBody* reduzierungenExzentrisch = nullptr;
  CMatTableBody* zetaW575 = nullptr;
  CMatTableBody* tees[5] = {};
  CMatTableBody* doubleBranches[5] = {};
  // Looked up on first use.
  CMatTableBody* zetaAbzweige = nullptr;
  CMatTableBody* zetaFormteile = nullptr;
};

namespace rohrnetz {

// The cell (table, key, column, index) as a raw 32-bit value; false when the table, key or cell is not
// there (an empty handle cell included).
inline bool ReadCell(CMatTableBody* table, MATHANDLE key, int column, int index, uint32_t& out) {
  out = 0;
  return table && matdb::MatGetValue(out, table, key, column, index) == MAT_OK;
}

// A handle cell that holds a handle.
inline bool ReadHandle(CMatTableBody* table, MATHANDLE key, int column, int index, MATHANDLE& out) {
  return ReadCell(table, key, column, index, out) && out != 0;
}

inline CMatTableBody* FindTable(CMatTableBody* parent, const std::string& name) {
  CMatTableBody* table = nullptr;
  if (matdb::MatGetTable(table, parent, name.c_str()) != MAT_OK) return nullptr;
  return table;
}

inline std::string HandleText(MATHANDLE handle) {
  const char* text = handle ? matdb::MatHandleToString(handle) : nullptr;
  return text ? text : "";
}

inline bool HasKey(CMatTableBody* table, MATHANDLE key) {
  return table && key && matdb::MatHasKey(table, key) == MAT_OK;
}

}  // namespace rohrnetz
