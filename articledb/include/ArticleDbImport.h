#pragma once

// ArticleDb as the other deliverables call it: the library is loaded on the first call and every
// function is bound by its ordinal (the table of Exports.cpp), the way the platform's delay loading
// binds it; a deliverable never links the library. A missing library or ordinal is reported once and
// then answers zero. Each deliverable that includes this header has bindings of its own.
//
// The functions keep their names and arguments; member operations of article sets take the set
// first, as their ordinals do.

#include "DelayLoad.h"

#include <cstdint>
#include <new>
#include <string>
#include <utility>

class CMatArtikelSet;
class CMatScope;
class CMatTableBody;
struct CArtikelSetItem;

namespace matdb {

using MATHANDLE = uint32_t;
using MATLISTPOS = void*;
using MATPOS = void*;

inline CDelayLoadedLibrary& Library() {
  static CDelayLoadedLibrary library("ArticleDb.so");
  return library;
}

// The function under an ordinal, bound on its first call.
template <unsigned Ordinal, typename Signature>
struct Import;
template <unsigned Ordinal, typename R, typename... Args>
struct Import<Ordinal, R(Args...)> {
  static R Call(Args... args) {
    static const CDelayLoadedFunction<R(Args...)> function(Library(), Ordinal);
    return function(std::forward<Args>(args)...);
  }
};

inline void MatSaveModified(bool force) {
  Import<50, void(bool)>::Call(force);
}
inline const char* MatHandleToString(MATHANDLE handle) {
  return Import<60, const char*(MATHANDLE)>::Call(handle);
}
inline MATHANDLE MatStringToHandle(const char* text) {
  return Import<61, MATHANDLE(const char*)>::Call(text);
}
inline MATLISTPOS MatSet_GetHeadPosition(const CMatArtikelSet* set) {
  return Import<75, MATLISTPOS(const CMatArtikelSet*)>::Call(set);
}
inline CArtikelSetItem* MatSet_GetNext(const CMatArtikelSet* set, MATLISTPOS& pos) {
  return Import<76, CArtikelSetItem*(const CMatArtikelSet*, MATLISTPOS&)>::Call(set, pos);
}
inline void MatSet_RemoveAll(CMatArtikelSet* set) {
  Import<79, void(CMatArtikelSet*)>::Call(set);
}
inline CArtikelSetItem* MatSet_AddArticle(CMatArtikelSet* set, float quantity, MATHANDLE article,
                                          uint32_t flags) {
  return Import<99, CArtikelSetItem*(CMatArtikelSet*, float, MATHANDLE, uint32_t)>::Call(set, quantity,
                                                                                         article, flags);
}
inline int MatReleaseAll() {
  return Import<178, int()>::Call();
}
inline void MatPushDataLanguage(const char* code) {
  Import<181, void(const char*)>::Call(code);
}
inline void MatPopDataLanguage() {
  Import<182, void()>::Call();
}
inline void MatEnableFileDownload() {
  Import<216, void()>::Call();
}

// Tables and values.
inline int MatGetTable(CMatTableBody*& table, CMatTableBody* parent, const char* name) {
  return Import<3, int(CMatTableBody*&, CMatTableBody*, const char*)>::Call(table, parent, name);
}
inline MATHANDLE MatGetNextKey(CMatTableBody* table, MATPOS& pos) {
  return Import<8, MATHANDLE(CMatTableBody*, MATPOS&)>::Call(table, pos);
}
inline MATPOS MatGetFirstKeyPos(CMatTableBody* table) {
  return Import<9, MATPOS(CMatTableBody*)>::Call(table);
}
inline int MatGetString(std::string& text, CMatTableBody* table, MATHANDLE key, int index, int column) {
  return Import<10, int(std::string&, CMatTableBody*, MATHANDLE, int, int)>::Call(text, table, key, index,
                                                                                  column);
}
inline int MatGetValue(uint32_t& value, CMatTableBody* table, MATHANDLE key, int index, int column) {
  return Import<11, int(uint32_t&, CMatTableBody*, MATHANDLE, int, int)>::Call(value, table, key, index,
                                                                               column);
}
inline int MatGetValueFloat(float& value, CMatTableBody* table, MATHANDLE key, int index, int column) {
  return Import<13, int(float&, CMatTableBody*, MATHANDLE, int, int)>::Call(value, table, key, index, column);
}
inline int MatGetColumnType(CMatTableBody* table, int column) {
  return Import<19, int(CMatTableBody*, int)>::Call(table, column);
}
inline intptr_t MatSearchArticle(MATHANDLE& handle, const char* caption, CMatTableBody* fixingTable) {
  return Import<21, intptr_t(MATHANDLE&, const char*, CMatTableBody*)>::Call(handle, caption, fixingTable);
}
// The ordinal's form: a number or handle for a number cell, a text pointer for a text cell.
inline int MatSetValue(uintptr_t value, CMatTableBody* table, MATHANDLE key, int index, int column) {
  return Import<35, int(uintptr_t, CMatTableBody*, MATHANDLE, int, int)>::Call(value, table, key, index,
                                                                               column);
}
inline CMatTableBody* MatGetNextTable(MATPOS& pos, CMatTableBody* table) {
  return Import<45, CMatTableBody*(MATPOS&, CMatTableBody*)>::Call(pos, table);
}
inline MATPOS MatGetFirstTablePos(CMatTableBody* table) {
  return Import<46, MATPOS(CMatTableBody*)>::Call(table);
}
inline int MatDeleteKey(CMatTableBody* table, MATHANDLE key) {
  return Import<51, int(CMatTableBody*, MATHANDLE)>::Call(table, key);
}
inline int MatGetArticlePicture(std::string& file, int ignored, MATHANDLE article) {
  return Import<55, int(std::string&, int, MATHANDLE)>::Call(file, ignored, article);
}
inline int MatSetValueFloat(double value, CMatTableBody* table, MATHANDLE key, int index, int column) {
  return Import<59, int(double, CMatTableBody*, MATHANDLE, int, int)>::Call(value, table, key, index, column);
}
inline MATHANDLE MatAddString(const char* text) {
  return Import<62, MATHANDLE(const char*)>::Call(text);
}
inline int MatGetDefaultItem(MATHANDLE& item, CMatTableBody* table) {
  return Import<84, int(MATHANDLE&, CMatTableBody*)>::Call(item, table);
}
inline const char* MatGetTableNameStr(CMatTableBody* table) {
  return Import<89, const char*(CMatTableBody*)>::Call(table);
}
inline MATHANDLE MatSelectRecordOfTable(CMatTableBody* table) {
  return Import<90, MATHANDLE(CMatTableBody*)>::Call(table);
}
inline MATHANDLE MatGetTableHandle(CMatTableBody* table) {
  return Import<93, MATHANDLE(CMatTableBody*)>::Call(table);
}
inline CMatTableBody* MatGetParentTable(CMatTableBody* table) {
  return Import<94, CMatTableBody*(CMatTableBody*)>::Call(table);
}
inline int MatGetColumnCount(CMatTableBody* table, MATHANDLE key) {
  return Import<98, int(CMatTableBody*, MATHANDLE)>::Call(table, key);
}
inline MATHANDLE MatGetRecordHandle(int n) {
  return Import<7, MATHANDLE(int)>::Call(n);
}
inline int MatGetKurzText(std::string& text, MATHANDLE article) {
  return Import<14, int(std::string&, MATHANDLE)>::Call(text, article);
}
inline int MatGetFullText(std::string& text, MATHANDLE article) {
  return Import<47, int(std::string&, MATHANDLE)>::Call(text, article);
}
inline int MatSelectRecord(const char* id) {
  return Import<68, int(const char*)>::Call(id);
}
inline int MatSelectRecordHandle(MATHANDLE record, bool respectDisabled) {
  return Import<196, int(MATHANDLE, bool)>::Call(record, respectDisabled);
}
inline int MatGetHerstellerName(std::string& name, CMatTableBody* table) {
  return Import<101, int(std::string&, CMatTableBody*)>::Call(name, table);
}
inline int MatHasKey(CMatTableBody* table, MATHANDLE key) {
  return Import<107, int(CMatTableBody*, MATHANDLE)>::Call(table, key);
}
inline int MatGetHerstellerID(std::string& id, MATHANDLE handle) {
  return Import<120, int(std::string&, MATHANDLE)>::Call(id, handle);
}
inline int MatGetQuantityUnit(std::string& unit, MATHANDLE article) {
  return Import<185, int(std::string&, MATHANDLE)>::Call(unit, article);
}
inline int MatGetTableHerstellerID(std::string& id, CMatTableBody* table) {
  return Import<121, int(std::string&, CMatTableBody*)>::Call(id, table);
}
inline int MatGetTableDisplayName(std::string& name, CMatTableBody* table) {
  return Import<124, int(std::string&, CMatTableBody*)>::Call(name, table);
}
inline int MatGetColumnTypeOf(CMatTableBody* table, int column) {
  return Import<154, int(CMatTableBody*, int)>::Call(table, column);
}
inline int MatGetValueDouble(double& value, CMatTableBody* table, MATHANDLE key, int index, int column) {
  return Import<12, int(double&, CMatTableBody*, MATHANDLE, int, int)>::Call(value, table, key, index,
                                                                             column);
}
inline int MatGetTableName(std::string& name, CMatTableBody* table) {
  return Import<67, int(std::string&, CMatTableBody*)>::Call(name, table);
}

// Article sets (the static members of CMatArtikelSet and the plain member functions).
inline int MatSet_SetAmount(CMatArtikelSet* set, float amount) {
  return Import<85, int(CMatArtikelSet*, float)>::Call(set, amount);
}
inline int MatSet_LoadSet(CMatArtikelSet* set, MATHANDLE setKey) {
  return Import<104, int(CMatArtikelSet*, MATHANDLE)>::Call(set, setKey);
}
inline void MatSet_ExpandSets(CMatArtikelSet* set) {
  Import<112, void(CMatArtikelSet*)>::Call(set);
}
inline int MatSet_RemoveEmpty(CMatArtikelSet* set, int ignored) {
  return Import<105, int(CMatArtikelSet*, int)>::Call(set, ignored);
}
inline int MatSet_ChangeVariant(CMatArtikelSet* set, int variant1, int variant2) {
  return Import<111, int(CMatArtikelSet*, int, int)>::Call(set, variant1, variant2);
}
inline void MatSet_CheckModified(CMatArtikelSet* set) {
  Import<119, void(CMatArtikelSet*)>::Call(set);
}
inline void MatSet_ExpandSetsOf(CMatArtikelSet* set, CMatTableBody* setTable) {
  Import<205, void(CMatArtikelSet*, CMatTableBody*)>::Call(set, setTable);
}
inline bool MatIsArticleSetOf(MATHANDLE article, CMatTableBody* setTable) {
  return Import<206, bool(MATHANDLE, CMatTableBody*)>::Call(article, setTable);
}
inline int MatSetItem_GetText(const CArtikelSetItem* item, std::string& text) {
  return Import<179, int(const CArtikelSetItem*, std::string&)>::Call(item, text);
}

// An object of the library in the caller's memory, built and ended by the library (its construct
// and destroy ordinals). The memory starts zeroed: the empty state of the library's lists, so the
// object stays usable as empty when the library is missing. Needs the complete type where it is
// declared.
template <typename T, unsigned ConstructOrdinal, unsigned DestroyOrdinal>
class Object {
 public:
  Object() { Import<ConstructOrdinal, T*(void*)>::Call(storage_); }
  ~Object() { Import<DestroyOrdinal, void(T*)>::Call(get()); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  T* get() { return std::launder(reinterpret_cast<T*>(storage_)); }
  const T* get() const { return std::launder(reinterpret_cast<const T*>(storage_)); }
  T* operator->() { return get(); }
  const T* operator->() const { return get(); }
  T& operator*() { return *get(); }
  const T& operator*() const { return *get(); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)] = {};
};

// CMatScope around a use of the library's dialogs.
using Scope = Object<CMatScope, 1, 2>;

// An article set; copies go through the library's assignment (72). A template only so that this
// header needs no more than the declaration of the set: use ArtikelSet.
template <typename Set>
class BasicArtikelSet : public Object<Set, 70, 71> {
 public:
  BasicArtikelSet() = default;
  explicit BasicArtikelSet(const Set& other) { *this = other; }
  BasicArtikelSet(const BasicArtikelSet& other) : BasicArtikelSet(*other) {}
  BasicArtikelSet& operator=(const Set& other) {
    Import<72, Set*(Set*, const Set*)>::Call(this->get(), &other);
    return *this;
  }
  BasicArtikelSet& operator=(const BasicArtikelSet& other) { return *this = *other; }
};
using ArtikelSet = BasicArtikelSet<CMatArtikelSet>;

}  // namespace matdb
