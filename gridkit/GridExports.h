#pragma once

#include "GridCtrl.h"
#include "GridRuntimeClass.h"

#include <string>

// The functions behind the grid's ordinals (member operations take the grid first); Exports.cpp
// puts their addresses into the ordinal table.
void Grid_Destroy(CMvkGridCtrl* g);
CMvkGridCtrl* Grid_Construct(void* storage);
ui::BOOL Grid_SetCellType(CMvkGridCtrl* g, int col, int row, void* object, int kind);
ui::BOOL Grid_AddColumn(CMvkGridCtrl* g, int type, const char* title, const char* format, int width,
                        uint32_t flags, int extra);
void Grid_EnableVScrollBar(CMvkGridCtrl* g);
void Grid_SetRowHeaderWidth(CMvkGridCtrl* g, int digits);
ui::BOOL Grid_SetPointFont(CMvkGridCtrl* g, int tenths, const char* face);
void Grid_SetResourceModule(CMvkGridCtrl* g, os::HINSTANCE module);
void Grid_SetHeaderHelpIdBase(CMvkGridCtrl* g, int base);
void Grid_SetRowLabel(CMvkGridCtrl* g, int row, const char* text);
void Grid_SetRowCount(CMvkGridCtrl* g, int count);
void Grid_CancelEdit(CMvkGridCtrl* g);
void Grid_LockColumnWidths(CMvkGridCtrl* g);
int Grid_GetCurRow(CMvkGridCtrl* g);
ui::BOOL Grid_SetCurCell(CMvkGridCtrl* g, int col, int row, int unused);
CMvkGridCtrl* Grid_SetContextMenu(CMvkGridCtrl* g, ui::UINT id, ui::BOOL byColumn, ui::BOOL block);
ui::BOOL Grid_HasFocus(CMvkGridCtrl* g);
ui::BOOL Grid_EnableCells(CMvkGridCtrl* g, int col, int row, ui::BOOL enable);
void Grid_RedrawCells(CMvkGridCtrl* g, int col, int row);
void Grid_RecalcLayout(CMvkGridCtrl* g);
CMvkGridCtrl* Grid_SetBkColor(CMvkGridCtrl* g, ui::COLORREF color);
void Grid_SetCellColor(CMvkGridCtrl* g, int col, int row, int index);
int Grid_GetCurCol(CMvkGridCtrl* g);
ui::BOOL Grid_InsertRow(CMvkGridCtrl* g, int row);
ui::BOOL Grid_DeleteRow(CMvkGridCtrl* g, int row);
ui::BOOL Grid_EndEdit(CMvkGridCtrl* g);
void Grid_ResetContent(CMvkGridCtrl* g);
void Grid_ShowChoiceList(CMvkGridCtrl* g, const char* text);
int Grid_GetSelRows(CMvkGridCtrl* g, int* anchor, int* end);
ui::BOOL Grid_GetUseColors(CMvkGridCtrl* g);
void Grid_SetUseColors(CMvkGridCtrl* g, ui::BOOL use);
CMvkGridCtrl* Grid_EnableContextHelpIds(CMvkGridCtrl* g, ui::BOOL enable);
int Grid_GetSelRow(CMvkGridCtrl* g);
void Grid_ColorSettings(CMvkGridCtrl* g, int* colors, ui::BOOL set);
ui::BOOL Grid_MoveToNextCell(CMvkGridCtrl* g, ui::BOOL forward);
void Grid_SelectRow(CMvkGridCtrl* g, int row);
ui::BOOL Grid_SetColumnTitle(CMvkGridCtrl* g, int col, const char* title);
void Grid_SetColumnTextLimit(CMvkGridCtrl* g, int col, int limit);
ui::BOOL Grid_SetCellFlags(CMvkGridCtrl* g, int col, int row, uint32_t flags);
ui::BOOL Grid_ClearCellFlags(CMvkGridCtrl* g, int col, int row, uint32_t flags);
void Grid_SetRowHeight(CMvkGridCtrl* g, int row, int lines);
std::string Grid_GetVersionText();
void Grid_DisableRowKeys(CMvkGridCtrl* g);
ui::CWinApp* Grid_SetProfileApp(ui::CWinApp* app);
ui::BOOL Grid_GetCellAtCursor(CMvkGridCtrl* g, int* col, int* row);
ui::BOOL Grid_EnableBeep(CMvkGridCtrl* g, ui::BOOL enable);
ui::BOOL Grid_SetSettingsName(CMvkGridCtrl* g, const char* name, int unused);
ui::UINT Grid_SetClipboardFormat(CMvkGridCtrl* g, const char* name);
void Grid_SetAccelerators(CMvkGridCtrl* g, ui::HACCEL table);
void Grid_SetCurRow(CMvkGridCtrl* g, int row);
void Grid_DisableAutoFit(CMvkGridCtrl* g);
uint8_t Grid_IsZoomed(CMvkGridCtrl* g);
void Grid_ToggleZoom(CMvkGridCtrl* g);
void Grid_SetRowData(CMvkGridCtrl* g, int row, int level);
void Grid_SetTreeStyle(CMvkGridCtrl* g, ui::BOOL lines, int depth);
ui::BOOL Grid_EditCell(CMvkGridCtrl* g, int col, int row);
void Grid_SetSettingsLocation(CMvkGridCtrl* g, const char* name, const char* company, const char* app);
void Grid_SetGridButtonColors(ui::COLORREF face, ui::COLORREF shadow);
void Grid_DisableVScrollBar(CMvkGridCtrl* g);
void Grid_SetItemData(CMvkGridCtrl* g, int col, int row, const CListBoxItemList* list);
void Grid_SetDisplayOnly(CMvkGridCtrl* g, uint8_t on);
void Grid_SetDeleteRowsAtOnce(CMvkGridCtrl* g, uint8_t on);
ui::BOOL Grid_GetCellRect(CMvkGridCtrl* g, int col, int row, ui::RECT* rect);
ui::COLORREF Grid_SetSelectionColor(CMvkGridCtrl* g, ui::COLORREF color, int percent);
void Grid_DropDownCell(CMvkGridCtrl* g, int col, int row);
ui::BOOL Grid_ScrollToRow(CMvkGridCtrl* g, int row);
void Grid_SetSortColumn(CMvkGridCtrl* g, int col, ui::BOOL ascending, ui::BOOL add);
const CListBoxItemList* Grid_GetChoiceList(CMvkGridCtrl* g, const char* text);
void Grid_SetColumnMenuText(CMvkGridCtrl* g, int col, const char* text);
std::string Grid_GetColumnMenuText(CMvkGridCtrl* g, int col);
int Grid_GetRowAtCursor(CMvkGridCtrl* g);
int Grid_GetColumnAtCursor(CMvkGridCtrl* g);
void Grid_SetEmptyText(CMvkGridCtrl* g, const char* text);
