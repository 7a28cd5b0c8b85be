#pragma once

// The interface of ArticleDb: records of nested, typed tables, addressed through 32-bit handles and
// opaque table pointers. Texts are UTF-8. Most functions answer a result code (MatResult).

#include "ArticleDbApi.h"

#include <cstdint>
#include <string>
#include <vector>

class CMatTableBody;
using MATHANDLE = uint32_t;
using MATPOS = void*;

enum MatResult : int {
  MAT_OK = 0,
  MAT_NO_RECORD = 1,    // handle 0, or its slot outside the record list
  MAT_BAD_INDEX = 2,    // value index, row or array position out of range
  MAT_BAD_COLUMN = 3,   // struct column out of range; index or column above 0 for a text line
  MAT_NO_VALUE = 4,     // no default item, struct key without rows, data file not found
  MAT_NOT_FOUND = 6,    // null table or handle, no current record, named table not found
  MAT_NO_KEY = 7,       // key not found
  MAT_NO_ID = 8,        // no record with that manufacturer ID, or no record at all
  MAT_BAD_TYPE = 10,    // operation not defined for this table or column type
  MAT_EMPTY_CELL = 12,  // handle cell of a struct row is empty
  MAT_DISABLED = 13,    // the record is disabled
  MAT_READ_ONLY = 15,   // write protection, or the edit lock is held by another user
};

// Table types.
enum MatTableType : int {
  MAT_HANDLE = 0,
  MAT_STRING = 1,
  MAT_INT = 2,
  MAT_FLOAT = 3,
  MAT_STRUCT = 4,
  MAT_BIT = 5,
  MAT_VOID = 6,
  MAT_STRINGARRAY = 7,
  MAT_DWORDARRAY = 8,
  MAT_STRLINE = 9,
  MAT_UNISTRING = 10,
};

// Table flags.
enum : uint32_t {
  MAT_FLAG_STANDARD = 0x1,
  MAT_FLAG_2 = 0x2,
  MAT_FLAG_DEFAULT_SUB = 0x4,
  MAT_FLAG_HIDDEN = 0x8,
  MAT_FLAG_LIST = 0x10,
};

// Struct column types.
enum : uint32_t { MAT_COL_HANDLE = 0, MAT_COL_TEXT = 1, MAT_COL_INT = 2, MAT_COL_FLOAT = 3 };

// Callers place it around their use of the library in dialogs; it holds nothing.
class ARTICLEDB_API CMatScope {
 public:
  CMatScope();
  ~CMatScope();
};

// Frame: records of handles and tables.
ARTICLEDB_API int MatGetRecordOfHandle(MATHANDLE& record, MATHANDLE handle);
ARTICLEDB_API int MatGetRecordOfTable(MATHANDLE& record, CMatTableBody* table);
ARTICLEDB_API MATHANDLE MatSelectRecordOf(MATHANDLE handle);
ARTICLEDB_API MATHANDLE MatSelectRecordOfTable(CMatTableBody* table);
ARTICLEDB_API int MatSelectRecordHandle(MATHANDLE record, bool respectDisabled);
ARTICLEDB_API MATHANDLE MatGetRecordHandle(int n);
ARTICLEDB_API void MatSetRecordListFlag();

// Finding and walking tables.
ARTICLEDB_API int MatGetTable(CMatTableBody*& table, CMatTableBody* parent, const char* name);
ARTICLEDB_API MATPOS MatGetFirstTablePos(CMatTableBody* table);
ARTICLEDB_API CMatTableBody* MatGetNextTable(MATPOS& pos, CMatTableBody* table);
ARTICLEDB_API MATPOS MatGetSubTablePos(CMatTableBody* table);
ARTICLEDB_API CMatTableBody* MatGetNextSubTable(MATPOS& pos, CMatTableBody* table);
ARTICLEDB_API int MatGetEntryCount(CMatTableBody* table, bool subTables);
ARTICLEDB_API CMatTableBody* MatGetParentTable(CMatTableBody* table);
ARTICLEDB_API MATHANDLE MatGetTableHandle(CMatTableBody* table);
ARTICLEDB_API const char* MatGetTableNameStr(CMatTableBody* table);
ARTICLEDB_API int MatGetTableName(std::string& name, CMatTableBody* table);
ARTICLEDB_API const char* MatGetTableComment(CMatTableBody* table);
ARTICLEDB_API void MatSetTableComment(CMatTableBody* table, const char* comment);
ARTICLEDB_API int MatGetTableTexts(std::string& text1, std::string& text2, std::string& text3,
                                   CMatTableBody* table, int** carriedFlag);
ARTICLEDB_API int MatGetDefaultItem(MATHANDLE& item, CMatTableBody* table);
ARTICLEDB_API int MatGetDefaultSubTable(CMatTableBody*& sub, CMatTableBody* table);
ARTICLEDB_API int MatGetTableDisplayName(std::string& name, CMatTableBody* table);
ARTICLEDB_API int MatGetParentText(std::string& text, CMatTableBody* table);
ARTICLEDB_API int MatGetTableType(CMatTableBody* table);
ARTICLEDB_API bool MatIsStructTable(CMatTableBody* table);
ARTICLEDB_API int MatGetValuesPerKey(CMatTableBody* table);
// The struct definition: k, then k column types; null when none.
ARTICLEDB_API const uint32_t* MatGetStructDef(CMatTableBody* table);
ARTICLEDB_API void MatSetStructDef(CMatTableBody* table, const uint32_t* definition);
ARTICLEDB_API int MatGetColumnCount(CMatTableBody* table, MATHANDLE key);
ARTICLEDB_API int MatGetColumnType(CMatTableBody* table, int column);
ARTICLEDB_API int MatGetColumnTypeOf(CMatTableBody* table, int column);
ARTICLEDB_API int MatGetRowCount(CMatTableBody* table, MATHANDLE key);
ARTICLEDB_API uint32_t MatGetTableFlags(CMatTableBody* table);
ARTICLEDB_API uint32_t MatChangeTableFlags(CMatTableBody* table, uint32_t set, uint32_t clear);
ARTICLEDB_API bool MatIsStandardTable(CMatTableBody* table);
ARTICLEDB_API int MatTableFlag2Clear(CMatTableBody* table);
ARTICLEDB_API void MatHideTable(CMatTableBody* table);
ARTICLEDB_API void MatAddTableAlias(const char* alias, const char* target);
ARTICLEDB_API CMatTableBody* MatCreateTable(CMatTableBody* parent, const char* name, int type,
                                            int valuesPerKey);
ARTICLEDB_API int MatDeleteTable(CMatTableBody* table);
ARTICLEDB_API int MatUndeleteTable(CMatTableBody* table);
ARTICLEDB_API int MatRenameTable(CMatTableBody* table, const char* name);

// Keys and values. "index" is the value index or the struct row, "column" the struct column.
ARTICLEDB_API int MatGetValue(uint32_t& value, CMatTableBody* table, MATHANDLE key, int index, int column);
ARTICLEDB_API int MatGetValueFloat(float& value, CMatTableBody* table, MATHANDLE key, int index, int column);
ARTICLEDB_API int MatGetValueDouble(double& value, CMatTableBody* table, MATHANDLE key, int index,
                                    int column);
ARTICLEDB_API int MatGetString(std::string& text, CMatTableBody* table, MATHANDLE key, int index, int column);
ARTICLEDB_API int MatGetStringPtr(const char*& text, CMatTableBody* table, MATHANDLE key, int index,
                                  int column);
// Numbers and handles for number, handle and bit columns; texts for text columns.
ARTICLEDB_API int MatSetValue(uint32_t value, CMatTableBody* table, MATHANDLE key, int index, int column);
ARTICLEDB_API int MatSetValue(int32_t value, CMatTableBody* table, MATHANDLE key, int index, int column);
ARTICLEDB_API int MatSetValue(const char* text, CMatTableBody* table, MATHANDLE key, int index, int column);
ARTICLEDB_API int MatSetValueFloat(double value, CMatTableBody* table, MATHANDLE key, int index, int column);
ARTICLEDB_API int MatPutValue(CMatTableBody* table, MATHANDLE key, int index, int column, uint32_t value);
ARTICLEDB_API int MatPutValue(CMatTableBody* table, MATHANDLE key, int index, int column, const char* text);
ARTICLEDB_API int MatAddKey(CMatTableBody* table, MATHANDLE key);
ARTICLEDB_API int MatHasKey(CMatTableBody* table, MATHANDLE key);
ARTICLEDB_API int MatDeleteKey(CMatTableBody* table, MATHANDLE key);
ARTICLEDB_API MATPOS MatGetFirstKeyPos(CMatTableBody* table);
ARTICLEDB_API MATHANDLE MatGetNextKey(CMatTableBody* table, MATPOS& pos);
ARTICLEDB_API int MatGetTextField(std::string& text, CMatTableBody* table, MATHANDLE key, int index,
                                  int field, char separator);
ARTICLEDB_API int MatGetKeyTextField(std::string& text, CMatTableBody* table, MATHANDLE key, int field,
                                     char separator);
ARTICLEDB_API int MatGetTextFieldInt(CMatTableBody* table, MATHANDLE key, int index, int field,
                                     char separator);
ARTICLEDB_API double MatGetTextFieldDouble(CMatTableBody* table, MATHANDLE key, int index, int field,
                                           char separator);

// String pool, manufacturer, data language and article texts.
ARTICLEDB_API MATHANDLE MatAddString(const char* text);
ARTICLEDB_API MATHANDLE MatStringToHandle(const char* text);
ARTICLEDB_API const char* MatHandleToString(MATHANDLE handle);
ARTICLEDB_API int MatReplaceString(MATHANDLE handle, const char* text);
ARTICLEDB_API int MatDeleteHandle(MATHANDLE handle);
ARTICLEDB_API const char* MatHandleToIdText(std::string& text, MATHANDLE handle);
ARTICLEDB_API int MatGetHerstellerID(std::string& id, MATHANDLE handle);
ARTICLEDB_API int MatGetTableHerstellerID(std::string& id, CMatTableBody* table);
ARTICLEDB_API int MatGetHerstellerName(std::string& name, CMatTableBody* table);
ARTICLEDB_API int MatGetHerstellerNameOf(std::string& name, MATHANDLE handle);
ARTICLEDB_API int MatGetStringTableText(std::string& text, const char* key);
ARTICLEDB_API void MatPushDataLanguage(const char* code);
ARTICLEDB_API void MatPopDataLanguage();
ARTICLEDB_API std::string MatGetDataLanguage();
ARTICLEDB_API void MatGetDataLanguages(std::vector<std::string>& languages,
                                       std::vector<std::string>& countries);
ARTICLEDB_API int MatGetKurzText(std::string& text, MATHANDLE article);
ARTICLEDB_API int MatSetKurzText(const char* text, MATHANDLE article);
ARTICLEDB_API bool MatHasKurzText(MATHANDLE article);
ARTICLEDB_API int MatGetFullText(std::string& text, MATHANDLE article);
ARTICLEDB_API int MatSetFullText(const char* text, MATHANDLE article);

// The file: read-only test and edit lock, format, saving, version line.
ARTICLEDB_API bool MatIsReadOnly();
ARTICLEDB_API bool MatCheckReadOnly(bool take);
ARTICLEDB_API int MatGetFileFormat(MATHANDLE handle);
ARTICLEDB_API void MatSaveModified(bool force);
ARTICLEDB_API const char* MatGetVersionText(std::string& text);

// Build number and stop watches.
ARTICLEDB_API uint32_t GetBuildNumber();
ARTICLEDB_API int ResetStopWatches();
ARTICLEDB_API void StartStopWatch(int slot);
ARTICLEDB_API void StopStopWatch(int slot);
ARTICLEDB_API const char* ReportStopWatches(std::string& report,
                                            const std::vector<std::string>* names = nullptr);
