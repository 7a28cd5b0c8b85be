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
#include <utility>

class CMatArtikelSet;
struct CArtikelSetItem;

namespace matdb {

using MATHANDLE = uint32_t;
using MATLISTPOS = void*;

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

}  // namespace matdb
