#pragma once

// Text databases: a file beginning with "[MMD1]" that holds MMTB table blocks and script commands
// (manufacturer check, deleting tables, imports, includes, macros, conditional blocks). Loading one
// fills the current record, or a new one when none is current.

#include "ArticleDb.h"

#include <string>

// Runs the script of the current reader on the current record; false when the record is locked or
// the first line is not "[MMD1]".
ARTICLEDB_API bool LoadTextDatabase();
// One command word of the current line; false when loading must stop.
ARTICLEDB_API bool RunScriptCommand(const std::string& word);

// The import command once the file is chosen: the handle's record (0: the current one) becomes
// current, the file is read and loaded; 1 when the script ran.
ARTICLEDB_API int MatImportTextFileFrom(MATHANDLE handle, const char* path);

// The VDI 3805 import "#importvdi" runs; none is connected until its library part registers one.
using MatScriptImport = void (*)(const char* path);
ARTICLEDB_API void MatSetScriptVdiImport(MatScriptImport import);
