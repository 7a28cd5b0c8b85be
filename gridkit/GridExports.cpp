#include "GridExports.h"

#include "GridRuntimeClass.h"

#include <new>

using namespace ui;

namespace {

std::unique_ptr<CMvkGridCtrl> CreateGridObject() {
  return std::make_unique<CMvkGridCtrl>();
}

bool IsGrid(const CWnd* wnd) {
  return dynamic_cast<const CMvkGridCtrl*>(wnd) != nullptr;
}

const CGridRuntimeClass kRuntimeClass{"CMvkGridCtrl", static_cast<int>(sizeof(CMvkGridCtrl)), "CWnd",
                                      &CreateGridObject, &IsGrid};

}  // namespace

const CGridRuntimeClass* GetGridRuntimeClass() {
  return &kRuntimeClass;
}

// The functions behind the ordinals. Their addresses go into the table; their types are the
// interface the callers bind.
void Grid_Destroy(CMvkGridCtrl* g) {
  g->~CMvkGridCtrl();
}
CMvkGridCtrl* Grid_Construct(void* storage) {
  return new (storage) CMvkGridCtrl();
}
BOOL Grid_SetCellType(CMvkGridCtrl* g, int col, int row, void* object, int kind) {
  return g->SetCellType(col, row, object, kind);
}
BOOL Grid_AddColumn(CMvkGridCtrl* g, int type, const char* title, const char* format, int width,
                    uint32_t flags, int extra) {
  return g->AddColumn(type, title, format, width, flags, extra);
}
void Grid_EnableVScrollBar(CMvkGridCtrl* g) {
  g->EnableVScrollBar();
}
void Grid_SetRowHeaderWidth(CMvkGridCtrl* g, int digits) {
  g->SetRowHeaderWidth(digits);
}
BOOL Grid_SetPointFont(CMvkGridCtrl* g, int tenths, const char* face) {
  return g->SetPointFont(tenths, face);
}
void Grid_SetResourceModule(CMvkGridCtrl* g, os::HINSTANCE module) {
  g->SetResourceModule(module);
}
void Grid_SetHeaderHelpIdBase(CMvkGridCtrl* g, int base) {
  g->SetHeaderHelpIdBase(base);
}
void Grid_SetRowLabel(CMvkGridCtrl* g, int row, const char* text) {
  g->SetRowLabel(row, text);
}
void Grid_SetRowCount(CMvkGridCtrl* g, int count) {
  g->SetRowCount(count);
}
void Grid_CancelEdit(CMvkGridCtrl* g) {
  g->CancelEdit();
}
void Grid_LockColumnWidths(CMvkGridCtrl* g) {
  g->LockColumnWidths();
}
int Grid_GetCurRow(CMvkGridCtrl* g) {
  return g->GetCurRow();
}
BOOL Grid_SetCurCell(CMvkGridCtrl* g, int col, int row, int unused) {
  return g->SetCurCell(col, row, unused);
}
CMvkGridCtrl* Grid_SetContextMenu(CMvkGridCtrl* g, UINT id, BOOL byColumn, BOOL block) {
  return g->SetContextMenu(id, byColumn, block);
}
BOOL Grid_HasFocus(CMvkGridCtrl* g) {
  return g->HasFocus();
}
BOOL Grid_EnableCells(CMvkGridCtrl* g, int col, int row, BOOL enable) {
  return g->EnableCells(col, row, enable);
}
void Grid_RedrawCells(CMvkGridCtrl* g, int col, int row) {
  g->RedrawCells(col, row);
}
void Grid_RecalcLayout(CMvkGridCtrl* g) {
  g->RecalcLayout();
}
CMvkGridCtrl* Grid_SetBkColor(CMvkGridCtrl* g, COLORREF color) {
  return g->SetBkColor(color);
}
void Grid_SetCellColor(CMvkGridCtrl* g, int col, int row, int index) {
  g->SetCellColor(col, row, index);
}
int Grid_GetCurCol(CMvkGridCtrl* g) {
  return g->GetCurCol();
}
BOOL Grid_InsertRow(CMvkGridCtrl* g, int row) {
  return g->InsertRow(row);
}
BOOL Grid_DeleteRow(CMvkGridCtrl* g, int row) {
  return g->DeleteRow(row);
}
BOOL Grid_EndEdit(CMvkGridCtrl* g) {
  return g->EndEdit() ? TRUE : FALSE;
}
void Grid_ResetContent(CMvkGridCtrl* g) {
  g->ResetContent();
}
void Grid_ShowChoiceList(CMvkGridCtrl* g, const char* text) {
  g->ShowChoiceList(text);
}
int Grid_GetSelRows(CMvkGridCtrl* g, int* anchor, int* end) {
  return g->GetSelRows(anchor, end);
}
BOOL Grid_GetUseColors(CMvkGridCtrl* g) {
  return g->GetUseColors();
}
void Grid_SetUseColors(CMvkGridCtrl* g, BOOL use) {
  g->SetUseColors(use);
}
CMvkGridCtrl* Grid_EnableContextHelpIds(CMvkGridCtrl* g, BOOL enable) {
  return g->EnableContextHelpIds(enable);
}
int Grid_GetSelRow(CMvkGridCtrl* g) {
  return g->GetSelRow();
}
void Grid_ColorSettings(CMvkGridCtrl* g, int* colors, BOOL set) {
  g->ColorSettings(colors, set);
}
BOOL Grid_MoveToNextCell(CMvkGridCtrl* g, BOOL forward) {
  return g->MoveToNextCell(forward);
}
void Grid_SelectRow(CMvkGridCtrl* g, int row) {
  g->SelectRow(row);
}
BOOL Grid_SetColumnTitle(CMvkGridCtrl* g, int col, const char* title) {
  return g->SetColumnTitle(col, title);
}
void Grid_SetColumnTextLimit(CMvkGridCtrl* g, int col, int limit) {
  g->SetColumnTextLimit(col, limit);
}
BOOL Grid_SetCellFlags(CMvkGridCtrl* g, int col, int row, uint32_t flags) {
  return g->SetCellFlags(col, row, flags);
}
BOOL Grid_ClearCellFlags(CMvkGridCtrl* g, int col, int row, uint32_t flags) {
  return g->ClearCellFlags(col, row, flags);
}
void Grid_SetRowHeight(CMvkGridCtrl* g, int row, int lines) {
  g->SetRowHeight(row, lines);
}
std::string Grid_GetVersionText() {
  return GetVersionText();
}
void Grid_DisableRowKeys(CMvkGridCtrl* g) {
  g->DisableRowKeys();
}
CWinApp* Grid_SetProfileApp(CWinApp* app) {
  return SetGridProfileApp(app);
}
BOOL Grid_GetCellAtCursor(CMvkGridCtrl* g, int* col, int* row) {
  return g->GetCellAtCursor(col, row);
}
BOOL Grid_EnableBeep(CMvkGridCtrl* g, BOOL enable) {
  return g->EnableBeep(enable);
}
BOOL Grid_SetSettingsName(CMvkGridCtrl* g, const char* name, int unused) {
  return g->SetSettingsName(name, unused);
}
UINT Grid_SetClipboardFormat(CMvkGridCtrl* g, const char* name) {
  return g->SetClipboardFormat(name);
}
void Grid_SetAccelerators(CMvkGridCtrl* g, HACCEL table) {
  g->SetAccelerators(table);
}
void Grid_SetCurRow(CMvkGridCtrl* g, int row) {
  g->SetCurRow(row);
}
void Grid_DisableAutoFit(CMvkGridCtrl* g) {
  g->DisableAutoFit();
}
uint8_t Grid_IsZoomed(CMvkGridCtrl* g) {
  return g->IsZoomed();
}
void Grid_ToggleZoom(CMvkGridCtrl* g) {
  g->ToggleZoom();
}
void Grid_SetRowData(CMvkGridCtrl* g, int row, int level) {
  g->SetRowData(row, level);
}
void Grid_SetTreeStyle(CMvkGridCtrl* g, BOOL lines, int depth) {
  g->SetTreeStyle(lines, depth);
}
BOOL Grid_EditCell(CMvkGridCtrl* g, int col, int row) {
  return g->EditCell(col, row);
}
void Grid_SetSettingsLocation(CMvkGridCtrl* g, const char* name, const char* company, const char* app) {
  g->SetSettingsLocation(name, company, app);
}
void Grid_SetGridButtonColors(COLORREF face, COLORREF shadow) {
  SetGridButtonColorValues(face, shadow);
}
void Grid_DisableVScrollBar(CMvkGridCtrl* g) {
  g->DisableVScrollBar();
}
void Grid_SetItemData(CMvkGridCtrl* g, int col, int row, const CListBoxItemList* list) {
  g->SetItemData(col, row, list);
}
void Grid_SetDisplayOnly(CMvkGridCtrl* g, uint8_t on) {
  g->SetDisplayOnly(on);
}
void Grid_SetDeleteRowsAtOnce(CMvkGridCtrl* g, uint8_t on) {
  g->SetDeleteRowsAtOnce(on);
}
BOOL Grid_GetCellRect(CMvkGridCtrl* g, int col, int row, RECT* rect) {
  return g->GetCellRect(col, row, rect);
}
COLORREF Grid_SetSelectionColor(CMvkGridCtrl* g, COLORREF color, int percent) {
  return g->SetSelectionColor(color, percent);
}
void Grid_DropDownCell(CMvkGridCtrl* g, int col, int row) {
  g->DropDownCell(col, row);
}
BOOL Grid_ScrollToRow(CMvkGridCtrl* g, int row) {
  return g->ScrollToRow(row);
}
void Grid_SetSortColumn(CMvkGridCtrl* g, int col, BOOL ascending, BOOL add) {
  g->SetSortColumn(col, ascending, add);
}
const CListBoxItemList* Grid_GetChoiceList(CMvkGridCtrl* g, const char* text) {
  return g->GetChoiceList(text);
}
void Grid_SetColumnMenuText(CMvkGridCtrl* g, int col, const char* text) {
  g->SetColumnMenuText(col, text);
}
std::string Grid_GetColumnMenuText(CMvkGridCtrl* g, int col) {
  return g->GetColumnMenuText(col);
}
int Grid_GetRowAtCursor(CMvkGridCtrl* g) {
  return g->GetRowAtCursor();
}
int Grid_GetColumnAtCursor(CMvkGridCtrl* g) {
  return g->GetColumnAtCursor();
}
void Grid_SetEmptyText(CMvkGridCtrl* g, const char* text) {
  g->SetEmptyText(text);
}
