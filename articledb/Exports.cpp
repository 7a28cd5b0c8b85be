#include "ArticleDbExports.h"

#include "DnImport.h"
#include "DnReader.h"
#include "HeizkKatalog.h"
#include "MarvekLib.h"
#include "MatArticles.h"
#include "MatDialogs.h"
#include "MatExcelImport.h"
#include "MatKonfigPage.h"
#include "MatRecordList.h"
#include "MatSetDialogs.h"
#include "MatTextTable.h"
#include "MatVdiDialogs.h"
#include "MatWarenkorbEx.h"
#include "VdiFormula.h"
#include "VdiProduct.h"

#include "os/Module.h"

#include <new>

extern "C" void setRegCompany(const char* company);

// Member operations as plain functions: a null object does nothing and answers 0 or null.

CMatScope* MatScope_Construct(void* memory) {
  return memory ? new (memory) CMatScope() : nullptr;
}
void MatScope_Destroy(CMatScope* scope) {
  if (scope) scope->~CMatScope();
}
CChooseMatDlg* ChooseMatDlg_Construct(void* memory, ui::CWnd* parent) {
  return memory ? new (memory) CChooseMatDlg(parent) : nullptr;
}
int MatSet_ChangeSeries(CMatArtikelSet* set, int amount, int ignored) {
  return set ? set->ChangeSeries(amount, ignored) : 0;
}
void MatSet_Clear(CMatArtikelSet* set) {
  if (set) set->Clear();
}
void MatSet_RemoveArticlesOf(CMatArtikelSet* set, const CMatArtikelSet* other) {
  if (set && other) set->RemoveArticlesOf(*other);
}
CMatArtikelSet* MatSet_Construct(void* memory) {
  return memory ? new (memory) CMatArtikelSet() : nullptr;
}
void MatSet_Destroy(CMatArtikelSet* set) {
  if (set) set->~CMatArtikelSet();
}
CMatArtikelSet* MatSet_Assign(CMatArtikelSet* set, const CMatArtikelSet* other) {
  if (set && other) *set = *other;
  return set;
}
MATLISTPOS MatSet_GetHeadPosition(const CMatArtikelSet* set) {
  return set ? set->GetHeadPosition() : nullptr;
}
CArtikelSetItem* MatSet_GetNext(const CMatArtikelSet* set, MATLISTPOS& pos) {
  return set && pos ? set->GetNext(pos) : nullptr;
}
CArtikelSetItem* MatSet_FindArticle(const CMatArtikelSet* set, MATHANDLE article) {
  return set ? set->FindArticle(article) : nullptr;
}
void MatSet_RemoveAll(CMatArtikelSet* set) {
  if (set) set->RemoveAll();
}
CMatArtikelSet* MatSet_AddSet(CMatArtikelSet* set, const CMatArtikelSet* other) {
  if (set && other) set->AddSet(*other);
  return set;
}
void MatSet_KeepTableArticles(CMatArtikelSet* set, CMatTableBody* table) {
  if (set) set->KeepTableArticles(table);
}
CArtikelSetItem* MatSet_AddQuantity(CMatArtikelSet* set, MATHANDLE article, float quantity, int ticked) {
  return set ? set->AddQuantity(article, quantity, ticked) : nullptr;
}
CArtikelSetItem* MatSet_AddArticle(CMatArtikelSet* set, float quantity, MATHANDLE article, uint32_t flags) {
  return set ? set->AddArticle(quantity, article, flags) : nullptr;
}
float MatSet_GetTotal(const CMatArtikelSet* set) {
  return set ? set->GetTotal() : 0.0f;
}
void MatSet_CheckModified(CMatArtikelSet* set) {
  if (set) set->CheckModified();
}
int MatSet_GetMaxAmount(const CMatArtikelSet* set) {
  return set ? set->GetMaxAmount() : 0;
}
int MatSet_GetMinAmount(const CMatArtikelSet* set) {
  return set ? set->GetMinAmount() : 2147483647;
}
int MatSetItem_GetText(const CArtikelSetItem* item, std::string& text) {
  return item ? item->GetText(text) : MAT_NOT_FOUND;
}
void Heizk_LoadSeriesList(CHeizkKatalog* catalogue, MATHANDLE record) {
  if (catalogue) catalogue->LoadSeriesList(record);
}
CHeizkKatalog* Heizk_LoadSeries(CHeizkKatalog* catalogue, CMatTableBody* series) {
  return catalogue ? catalogue->LoadSeries(series) : nullptr;
}
CHeizkKatalog* Heizk_GetKatalog() {
  return &MatGetHeizkKatalog();
}
std::string* Heizk_GetName(const CmvkHeizkoerper* radiator, std::string& out) {
  if (radiator) radiator->GetName(out);
  return &out;
}
CmvkHeizkoerper* Heizk_GetHeizkoerper(const CHeizkKatalog* catalogue, int index) {
  return catalogue ? catalogue->GetHeizkoerper(index) : nullptr;
}
int32_t Heizk_GetValue1(const CmvkHeizkoerper* radiator) {
  return radiator ? radiator->GetValue1() : 0;
}
int32_t Heizk_GetLength(const CmvkHeizkoerper* radiator) {
  return radiator ? radiator->GetLength() : 0;
}
int32_t Heizk_GetValue0(const CmvkHeizkoerper* radiator) {
  return radiator ? radiator->GetValue0() : 0;
}
double Heizk_GetReserved(const CmvkHeizkoerper* radiator) {
  return radiator ? radiator->GetReserved() : 0.0;
}
// The library owns every tag (tree, root list or loose list); the caller's destruction frees what
// the tag holds and leaves the object itself to its owner, so nothing is freed twice.
void MatVdiTag_Destroy(Cvdi3805Tag* tag) {
  if (!tag) return;
  tag->children.clear();
  tag->text.clear();
  tag->text.shrink_to_fit();
}

namespace {

void* F(auto function) {
  return reinterpret_cast<void*>(function);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const os::OrdinalExport mvkOrdinalExports[];

// Overloaded functions are taken in the form their ordinal names.
using GetValueFn = int (*)(uint32_t&, CMatTableBody*, MATHANDLE, int, int);
using RecordPathFn = std::string (*)(MATHANDLE);

// Ordinals 74, 91, 125-139, 151, 170, 171, 175, 199 and 201 are empty.
const os::OrdinalExport mvkOrdinalExports[] = {
    {1, F(&MatScope_Construct)},
    {2, F(&MatScope_Destroy)},
    {3, F(&MatGetTable)},
    {4, F(&MatGetRecordOfHandle)},
    {5, F(&MatSetKurzText)},
    {6, F(&MatGetDataFilePath)},
    {7, F(&MatGetRecordHandle)},
    {8, F(&MatGetNextKey)},
    {9, F(&MatGetFirstKeyPos)},
    {10, F(&MatGetString)},
    {11, F(static_cast<GetValueFn>(&MatGetValue))},
    {12, F(&MatGetValueDouble)},
    {13, F(&MatGetValueFloat)},
    {14, F(&MatGetKurzText)},
    {15, F(&MatSelectRecordOf)},
    {16, F(&MatGetFileFormat)},
    {17, F(&ChooseMatDlg_Construct)},
    {18, F(&MatIsArticleSet)},
    {19, F(&MatGetColumnType)},
    {20, F(&MatChooseArticle)},
    {21, F(&MatSearchArticle)},
    {22, F(&MatChooseSet)},
    {23, F(&MatImportDatanormDialog)},
    {24, F(&MatIsStandardTable)},
    {25, F(&MatAddTableAlias)},
    {26, F(&MatSet_ChangeSeries)},
    {27, F(&MatSetFullText)},
    {28, F(&MatSetTableComment)},
    {29, F(&MatGetTableComment)},
    {30, F(static_cast<GetValueFn>(&MatGetValue))},
    {31, F(&MatAddKey)},
    {32, F(&changeLanguage)},
    {33, F(&MatSet_Clear)},
    {34, F(&MatIsStructTable)},
    {35, F(&MatSetValueByType)},
    {36, F(&MatSetValueByType)},
    {37, F(&MatSetValueByType)},
    {38, F(&MatPutValueByType)},
    {39, F(&initLanguage)},
    {40, F(&MatGetStructDef)},
    {41, F(&MatGetTableType)},
    {42, F(&MatGetValuesPerKey)},
    {43, F(&MatSetStructDef)},
    {44, F(&MatCreateTable)},
    {45, F(&MatGetNextTable)},
    {46, F(&MatGetFirstTablePos)},
    {47, F(&MatGetFullText)},
    {48, F(&MatDeleteTable)},
    {49, F(&MatCreateRecord)},
    {50, F(&MatSaveModified)},
    {51, F(&MatDeleteKey)},
    {52, F(&MatGetSubTablePos)},
    {53, F(&MatGetNextSubTable)},
    {54, F(&MatGetArticlePictureName)},
    {55, F(&MatGetArticlePicture)},
    {56, F(&MatGetCostKindName)},
    {57, F(&MatIsAnyModified)},
    {58, F(&MatSetValueByType)},
    {59, F(&MatSetValueFloat)},
    {60, F(&MatHandleToString)},
    {61, F(&MatStringToHandle)},
    {62, F(&MatAddString)},
    {63, F(&MatReplaceString)},
    {64, F(&MatSet_RemoveArticlesOf)},
    {65, F(&MatDeleteHandle)},
    {66, F(&MatImportTextFile)},
    {67, F(&MatGetTableName)},
    {68, F(&MatSelectRecord)},
    {69, F(&setRegCompany)},
    {70, F(&MatSet_Construct)},
    {71, F(&MatSet_Destroy)},
    {72, F(&MatSet_Assign)},
    {73, F(&MatGetTableTexts)},
    {75, F(&MatSet_GetHeadPosition)},
    {76, F(&MatSet_GetNext)},
    {77, F(&MatSet_FindArticle)},
    {78, F(&CMatArtikelSet::UpdateAmount)},
    {79, F(&MatSet_RemoveAll)},
    {80, F(&MatGetStringPtr)},
    {81, F(static_cast<RecordPathFn>(&MatGetRecordPath))},
    {82, F(&MatOpenRecord)},
    {83, F(&MatDisableRecord)},
    {84, F(&MatGetDefaultItem)},
    {85, F(&CMatArtikelSet::SetAmount)},
    {86, F(&MatDeleteRecordFile)},
    {87, F(&MatSelectManufacturer)},
    {88, F(&MatSet_AddSet)},
    {89, F(&MatGetTableNameStr)},
    {90, F(&MatSelectRecordOfTable)},
    {92, F(&MatGetRecordOfTable)},
    {93, F(&MatGetTableHandle)},
    {94, F(&MatGetParentTable)},
    {95, F(&MatUndeleteTable)},
    {96, F(&MatSet_KeepTableArticles)},
    {97, F(&MatSet_AddQuantity)},
    {98, F(&MatGetColumnCount)},
    {99, F(&MatSet_AddArticle)},
    {100, F(&MatGetVersionText)},
    {101, F(&MatGetHerstellerName)},
    {102, F(&MatGetHerstellerNameOf)},
    {103, F(&CMatArtikelSet::BindTable)},
    {104, F(&CMatArtikelSet::LoadSet)},
    {105, F(&CMatArtikelSet::RemoveEmpty)},
    {106, F(&MatGetDefaultSubTable)},
    {107, F(&MatHasKey)},
    {108, F(&MatGetParentText)},
    {109, F(&MatHideTable)},
    {110, F(&MatImportBdh)},
    {111, F(&CMatArtikelSet::ChangeVariant)},
    {112, F(&CMatArtikelSet::ExpandSets)},
    {113, F(&WriteTableText)},
    {114, F(&MatEditBasket)},
    {115, F(&MatChooseSet2)},
    {116, F(&MatChooseSetOfTable)},
    {117, F(&CMatArtikelSet::SubtractDefinition)},
    {118, F(&MatSet_GetTotal)},
    {119, F(&MatSet_CheckModified)},
    {120, F(&MatGetHerstellerID)},
    {121, F(&MatGetTableHerstellerID)},
    {122, F(&MatGetStringTableText)},
    {123, F(&MatGetRowCount)},
    {124, F(&MatGetTableDisplayName)},
    {140, F(&Heizk_LoadSeriesList)},
    {141, F(&Heizk_LoadSeries)},
    {142, F(&Heizk_GetKatalog)},
    {143, F(&Heizk_GetName)},
    {144, F(&Heizk_GetHeizkoerper)},
    {145, F(&Heizk_GetValue1)},
    {146, F(&Heizk_GetLength)},
    {147, F(&Heizk_GetValue0)},
    {148, F(&Heizk_GetReserved)},
    {149, F(&Heizk_GetValue1)},
    {150, F(&MatSet_GetNext)},
    {152, F(&MatGetTextField)},
    {153, F(&CMatArtikelSet::ChangeKey)},
    {154, F(&MatGetColumnTypeOf)},
    {155, F(&MatVdiImport)},
    {156, F(&MatGetEntryCount)},
    {157, F(&MatSet_GetMaxAmount)},
    {158, F(&MatSet_GetMinAmount)},
    {159, F(&MatRenameTable)},
    {160, F(&MatVdiGetKeyOfArticle)},
    {161, F(&MatVdiFindRecord)},
    {162, F(&MatGetKeyTextField)},
    {163, F(&MatVdiCollectVariants)},
    {164, F(&MatTableFlag2Clear)},
    {165, F(&MatGetTableHandle)},
    {166, F(&MatVdiChooseMainGroup)},
    {167, F(&MatVdiChooseMainGroupOf)},
    {168, F(&MatVdiKeyEntry)},
    {169, F(&MatVdiSetKeyEntry)},
    {172, F(&MatVdiGetTagTree)},
    {173, F(&MatVdiFormatKey)},
    {174, F(&MatVdiGetArticleOfKey)},
    {176, F(&MatSetRecordListFlag)},
    {177, F(&MatSetRecordPath)},
    {178, F(&MatReleaseAll)},
    {179, F(&MatSetItem_GetText)},
    {180, F(&MatIsReadOnly)},
    {181, F(&MatPushDataLanguage)},
    {182, F(&MatPopDataLanguage)},
    {183, F(&MatGetDataLanguages)},
    {184, F(&MatGetKonfigPageClass)},
    {185, F(&MatGetQuantityUnit)},
    {186, F(&MatVdiGetFunctionSet)},
    {187, F(&MatVdiChooseVariants)},
    {188, F(&MatGetTextFieldInt)},
    {189, F(&MatVdiBuildCrossReference)},
    {190, F(&MatHasKurzText)},
    {191, F(&MatGetAlternatives)},
    {192, F(&MatAddRecordFile)},
    {193, F(&MatCheckReadOnly)},
    {194, F(&MatImportTableSheet)},
    {195, F(&MatSetCurrentRecord)},
    {196, F(&MatSelectRecordHandle)},
    {197, F(&MatAddRecordFileGetId)},
    {198, F(&MatAddRecordFileEx)},
    {200, F(&MatVdiTag_Destroy)},
    {202, F(&MatVdiCompleteKey)},
    {203, F(&MatVdiNewTag)},
    {204, F(&MatVdiParseKey)},
    {205, F(&CMatArtikelSet::ExpandSetsOf)},
    {206, F(&MatIsArticleSetOf)},
    {207, F(&MatHandleToIdText)},
    {208, F(&MatVdiRunFunction)},
    {209, F(&MatVdiFindFunction)},
    {210, F(&MatEnsureArticleTables)},
    {211, F(&MatImportDatanormFiles)},
    {212, F(&MatGetTableFlags)},
    {213, F(&MatChangeTableFlags)},
    {214, F(&MatEditBasketEx)},
    {215, F(&MatGetTextFieldDouble)},
    {216, F(&MatEnableFileDownload)},
    {217, F(&MatFetchLibraryFile)},
    {218, F(&MatPickArticle)},
    {219, F(&MatImportExcelFile)},
    {0, nullptr},
};
