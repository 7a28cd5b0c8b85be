#pragma once

// ArticleDb as other deliverables bind it: by ordinal through the table "mvkOrdinalExports"
// (os::GetProcAddressByOrdinal, CDelayLoadedFunction). Free functions are exported as they are;
// member operations go through the plain functions below, which take the object first. The
// ordinals never change; an ordinal that is not in the table is not exported.

#include "ArticleDb.h"
#include "MatArtikelSet.h"

#include <string>

namespace ui {
class CWnd;
}
class CChooseMatDlg;
class CHeizkKatalog;
class CmvkHeizkoerper;
class Cvdi3805Tag;

// MatSetValue (35, 36, 37, 58) and MatPutValue (38) as bound by ordinal: the value is a 32-bit number,
// a handle or a text pointer according to the cell's table or column type.
ARTICLEDB_API int MatSetValueByType(uintptr_t value, CMatTableBody* table, MATHANDLE key, int index,
                                    int column);
ARTICLEDB_API int MatPutValueByType(CMatTableBody* table, MATHANDLE key, int index, int column,
                                    uintptr_t value);

ARTICLEDB_API CMatScope* MatScope_Construct(void* memory);                                      // 1
ARTICLEDB_API void MatScope_Destroy(CMatScope* scope);                                          // 2
ARTICLEDB_API CChooseMatDlg* ChooseMatDlg_Construct(void* memory, ui::CWnd* parent);            // 17
ARTICLEDB_API int MatSet_ChangeSeries(CMatArtikelSet* set, int amount, int ignored);            // 26
ARTICLEDB_API void MatSet_Clear(CMatArtikelSet* set);                                           // 33
ARTICLEDB_API void MatSet_RemoveArticlesOf(CMatArtikelSet* set, const CMatArtikelSet* other);   // 64
ARTICLEDB_API CMatArtikelSet* MatSet_Construct(void* memory);                                   // 70
ARTICLEDB_API void MatSet_Destroy(CMatArtikelSet* set);                                         // 71
ARTICLEDB_API CMatArtikelSet* MatSet_Assign(CMatArtikelSet* set, const CMatArtikelSet* other);  // 72
ARTICLEDB_API MATLISTPOS MatSet_GetHeadPosition(const CMatArtikelSet* set);                     // 75
// The item at the position; the position moves on. Null for a null set or position.
ARTICLEDB_API CArtikelSetItem* MatSet_GetNext(const CMatArtikelSet* set, MATLISTPOS& pos);        // 76 150
ARTICLEDB_API CArtikelSetItem* MatSet_FindArticle(const CMatArtikelSet* set, MATHANDLE article);  // 77
ARTICLEDB_API void MatSet_RemoveAll(CMatArtikelSet* set);                                         // 79
ARTICLEDB_API CMatArtikelSet* MatSet_AddSet(CMatArtikelSet* set, const CMatArtikelSet* other);    // 88
ARTICLEDB_API void MatSet_KeepTableArticles(CMatArtikelSet* set, CMatTableBody* table);           // 96
ARTICLEDB_API CArtikelSetItem* MatSet_AddQuantity(CMatArtikelSet* set, MATHANDLE article, float quantity,
                                                  int ticked);  // 97
ARTICLEDB_API CArtikelSetItem* MatSet_AddArticle(CMatArtikelSet* set, float quantity, MATHANDLE article,
                                                 uint32_t flags);                                // 99
ARTICLEDB_API float MatSet_GetTotal(const CMatArtikelSet* set);                                  // 118
ARTICLEDB_API void MatSet_CheckModified(CMatArtikelSet* set);                                    // 119
ARTICLEDB_API int MatSet_GetMaxAmount(const CMatArtikelSet* set);                                // 157
ARTICLEDB_API int MatSet_GetMinAmount(const CMatArtikelSet* set);                                // 158
ARTICLEDB_API int MatSetItem_GetText(const CArtikelSetItem* item, std::string& text);            // 179
ARTICLEDB_API void Heizk_LoadSeriesList(CHeizkKatalog* catalogue, MATHANDLE record);             // 140
ARTICLEDB_API CHeizkKatalog* Heizk_LoadSeries(CHeizkKatalog* catalogue, CMatTableBody* series);  // 141
ARTICLEDB_API CHeizkKatalog* Heizk_GetKatalog();                                                 // 142
ARTICLEDB_API std::string* Heizk_GetName(const CmvkHeizkoerper* radiator, std::string& out);     // 143
ARTICLEDB_API CmvkHeizkoerper* Heizk_GetHeizkoerper(const CHeizkKatalog* catalogue, int index);  // 144
ARTICLEDB_API int32_t Heizk_GetValue1(const CmvkHeizkoerper* radiator);                          // 145 149
ARTICLEDB_API int32_t Heizk_GetLength(const CmvkHeizkoerper* radiator);                          // 146
ARTICLEDB_API int32_t Heizk_GetValue0(const CmvkHeizkoerper* radiator);                          // 147
ARTICLEDB_API double Heizk_GetReserved(const CmvkHeizkoerper* radiator);                         // 148
ARTICLEDB_API void MatVdiTag_Destroy(Cvdi3805Tag* tag);                                          // 200
