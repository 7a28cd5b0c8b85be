#pragma once

// The record list seen from outside: opening, registering and creating databases, choosing the
// manufacturer, switching records off, deleting and releasing them, and the two registry lists of the
// databases in use (HKCU "Software\Marvek GmbH\MMD") and of those switched off ("...\MMDOUT").

#include "ArticleDb.h"
#include "ToolshelfApi.h"

#include <string>
#include <vector>

class CMatDatenSatz;

inline constexpr const char* kMatRecentKey = "Software\\Marvek GmbH\\MMD";
inline constexpr const char* kMatSwitchedOffKey = "Software\\Marvek GmbH\\MMDOUT";

ARTICLEDB_API int MatOpenRecord(const char* path);
ARTICLEDB_API void MatAddRecordFile(const char* path);
ARTICLEDB_API MATHANDLE MatAddRecordFileEx(const char* path, bool replace);
ARTICLEDB_API std::string MatAddRecordFileGetId(const char* path, bool replace);
ARTICLEDB_API int MatCreateRecord(const char* id, const char* name, const char* path);
ARTICLEDB_API int MatSelectManufacturer(const char* id);
ARTICLEDB_API int MatSelectRecord(const char* id);
ARTICLEDB_API int MatSetCurrentRecord(const char* id);
ARTICLEDB_API int MatDisableRecord(MATHANDLE record);
ARTICLEDB_API void MatDeleteRecordFile(MATHANDLE handle);
ARTICLEDB_API int MatReleaseAll();
ARTICLEDB_API int MatIsAnyModified();
ARTICLEDB_API void MatSetRecordPath(int slot, const char* path);
ARTICLEDB_API std::string MatGetRecordPath(MATHANDLE record);
ARTICLEDB_API std::string MatGetRecordPath(const CMatDatenSatz* record);
ARTICLEDB_API int MatGetDataFilePath(std::string& file, const char* sub, const char* suffix);
ARTICLEDB_API void MatSetRecordActive(MATHANDLE record, bool active);

// The registry lists as they are read (entries of missing files dropped).
ARTICLEDB_API std::vector<std::string> MatReadRecentList();
ARTICLEDB_API std::vector<std::string> MatReadSwitchedOffList();
// The module language that changeLanguage set last.
ARTICLEDB_API std::string MatGetModuleLanguage();

// Module convention: the module language and the data language become the code; the number of records.
MVK_EXPORT int changeLanguage(const char* code);
