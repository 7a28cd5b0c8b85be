#pragma once

// Excel imports into the current record: the article workbook (sheets of main product groups,
// product groups, discount groups and articles, each with a "data" header row) and the table sheet
// (MMTB tables written in cells, one table row per sheet row).

#include "ArticleDb.h"

#include <string>

class CMSExcelFile;

// Type codes of the type names of table sheets ("Hdl", "Int", "Struct", ...); 6 for any other name.
ARTICLEDB_API int TableTypeFromName(const std::string& name);

ARTICLEDB_API void ImportArticleWorkbook(const char* path, const char* language);
// The exported article workbook import (no data language).
ARTICLEDB_API void MatImportExcelFile(const char* path);
ARTICLEDB_API void MatImportTableSheet(const char* path);
// Reads one table from the row after its "MMTB" row; row ends on the last row read. False when a
// nested table failed; ended (when given) tells that "Ende" ended the sheet.
ARTICLEDB_API bool ReadTableSheet(CMatTableBody* table, CMSExcelFile& workbook, int& row,
                                  bool* ended = nullptr);

// A run of this many rows without key or keyword ends a table sheet that lacks its "Ende".
inline constexpr int kMatSheetEmptyRunEnd = 1000;
