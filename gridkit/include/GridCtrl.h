#pragma once

#include "GridButtons.h"
#include "GridData.h"
#include "GridEditors.h"
#include "GridHeader.h"
#include "GridHost.h"
#include "GridHtmlEdit.h"
#include "GridkitApi.h"
#include "ui/Popup.h"
#include "ui/ScrollBar.h"
#include "ui/Wnd.h"

#include <memory>
#include <string>
#include <vector>

// Command ids of the grid (accelerator table 133, context menu, parent).
inline constexpr ui::UINT kGridCmdDropDown = 0xDFFD;
inline constexpr ui::UINT kGridCmdZoom = 0xDFFF;
inline constexpr ui::UINT kGridCmdReenter = 998;
inline constexpr ui::UINT kGridCmdCut = 997;
inline constexpr ui::UINT kGridCmdCopy = 996;
inline constexpr ui::UINT kGridCmdPaste = 995;
inline constexpr ui::UINT kGridCmdPasteChecked = 994;
inline constexpr ui::UINT kGridCmdInsertRow = 991;
inline constexpr ui::UINT kGridCmdDeleteRow = 990;
inline constexpr ui::UINT kGridCmdRecount = 989;
inline constexpr ui::UINT kGridCmdSelectRow = 988;
inline constexpr ui::UINT kGridTimerUp = 986;
inline constexpr ui::UINT kGridTimerDown = 987;
// The hover delay before a cell's hint is asked for (the system's initial tooltip delay).
inline constexpr ui::UINT kGridTimerHint = 985;
inline constexpr ui::UINT kGridHintDelay = 500;
inline constexpr ui::UINT kGridAccelerators = 133;
// The most rows a grid shows: cells are kept per row, so a parent claiming more is cut here.
inline constexpr int kMaxGridRows = 1 << 20;
inline constexpr ui::UINT WM_SYSCOLORCHANGE_GRID = 0x0015;
inline constexpr ui::UINT WM_NOTIFYFORMAT_GRID = 0x0055;
inline constexpr ui::UINT WM_NCDESTROY_GRID = 0x0082;
inline constexpr ui::UINT WM_LBUTTONDBLCLK_GRID = 0x0203;

// The grid list control: columns of typed cells under a header, a row-header strip, its own scroll
// bars. It keeps no business data: every value comes from its parent through notifications.
class GRIDKIT_API CMvkGridCtrl : public ui::CWnd, public IGridHost {
 public:
  CMvkGridCtrl();
  ~CMvkGridCtrl() override;

  // ---- window
  virtual ui::BOOL Create(ui::DWORD style, const ui::RECT& rect, ui::CWnd* parent, ui::UINT id);
  // Takes over a window of class "MvkGridCtrl" made from a dialog template.
  ui::BOOL SubclassGrid(ui::HWND hwnd);
  virtual void Draw(ui::CDC* dc);
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::BOOL PreTranslateMessage(ui::MSG* msg) override;
  ui::BOOL OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override;
  void OnPaint(ui::CDC* dc) override;
  ui::BOOL OnEraseBkgnd(ui::CDC*) override { return ui::TRUE; }
  void OnTimer(ui::UINT_PTR id) override;

  // ---- exported operations
  ui::BOOL SetCellType(int col, int row, void* object, int kind);
  ui::BOOL AddColumn(int type, const char* title, const char* format, int width, uint32_t flags, int extra);
  void EnableVScrollBar();
  void DisableVScrollBar();
  void SetRowHeaderWidth(int digits);
  ui::BOOL SetPointFont(int tenths, const char* face);
  void SetResourceModule(os::HINSTANCE module) { m_resourceModule = module; }
  void SetHeaderHelpIdBase(int base) { m_data->headerHelpBase = base; }
  void SetRowLabel(int row, const char* text);
  void SetRowCount(int count);
  void CancelEdit() override;
  void LockColumnWidths() { m_data->columnWidthsFixed = true; }
  int GetCurRow() const;
  ui::BOOL SetCurCell(int col, int row, int unused = 0);
  CMvkGridCtrl* SetContextMenu(ui::UINT menuId, ui::BOOL byColumn, ui::BOOL blockAndClipboard);
  ui::BOOL HasFocus() const;
  ui::BOOL EnableCells(int col, int row, ui::BOOL enable);
  void RedrawCells(int col, int row);
  void RecalcLayout();
  CMvkGridCtrl* SetBkColor(ui::COLORREF color);
  void SetCellColor(int col, int row, int index);
  int GetCurCol() const { return m_data->curCol; }
  ui::BOOL InsertRow(int row);
  ui::BOOL DeleteRow(int row);
  bool EndEdit() override;
  void ResetContent();
  void ShowChoiceList(const char* text);
  int GetSelRows(int* anchorRow, int* endRow) const;
  // The desktop's name for the two ends of the selection (GetSelRows).
  int GetSelColumns(int* first, int* last) const { return GetSelRows(first, last); }
  ui::BOOL GetUseColors() const { return m_data->useColors; }
  void SetUseColors(ui::BOOL use);
  CMvkGridCtrl* EnableContextHelpIds(ui::BOOL enable);
  int GetSelRow() const;
  void ColorSettings(int* colors, ui::BOOL set);
  ui::BOOL MoveToNextCell(ui::BOOL forward);
  void SelectRow(int row);
  ui::BOOL SetColumnTitle(int col, const char* title);
  void SetColumnTextLimit(int col, int limit);
  ui::BOOL SetCellFlags(int col, int row, uint32_t flags);
  ui::BOOL ClearCellFlags(int col, int row, uint32_t flags);
  void SetRowHeight(int row, int lines);
  void DisableRowKeys() { m_rowKeys = false; }
  ui::BOOL GetCellAtCursor(int* col, int* row);
  ui::BOOL EnableBeep(ui::BOOL enable);
  ui::BOOL SetSettingsName(const char* name, int unused = 0);
  ui::UINT SetClipboardFormat(const char* name);
  void SetAccelerators(ui::HACCEL table) { m_accelerators = table; }
  void SetCurRow(int row);
  void DisableAutoFit() { m_autoFit = 0; }
  uint8_t IsZoomed() const { return m_data->zoomed; }
  void ToggleZoom();
  void SetRowData(int row, int level);
  void SetTreeStyle(ui::BOOL lines, int depth);
  ui::BOOL EditCell(int col, int row);
  void SetSettingsLocation(const char* name, const char* company, const char* application);
  void DisableVScroll() { DisableVScrollBar(); }
  void SetItemData(int col, int row, const CListBoxItemList* list);
  void SetDisplayOnly(uint8_t on) { m_displayOnly = on; }
  void SetDeleteRowsAtOnce(uint8_t on) { m_deleteRowsAtOnce = on != 0; }
  ui::BOOL GetCellRect(int col, int row, ui::RECT* rect);
  ui::COLORREF SetSelectionColor(ui::COLORREF color, int percent);
  void DropDownCell(int col, int row);
  ui::BOOL ScrollToRow(int row);
  void SetSortColumn(int col, ui::BOOL ascending, ui::BOOL add);
  const CListBoxItemList* GetChoiceList(const char* text);
  void SetColumnMenuText(int col, const char* text);
  std::string GetColumnMenuText(int col) const;
  int GetRowAtCursor();
  int GetColumnAtCursor();
  void SetEmptyText(const char* text) { m_emptyText = text ? text : ""; }
  const std::string& GetEmptyText() const { return m_emptyText; }

  // ---- parts the other operations use (public for the tests and the editors)
  bool Copy();
  bool Paste();
  bool DeleteBlock();
  bool CountRows();
  bool GoToCell(int col, int row);
  bool CommitAndAdvance();
  bool StoreEditorValue();
  bool HitTest(ui::POINT p, int* col, int* row) const;
  ui::RECT GetEditorRect(int col, int row);
  void ExtendBlock(int col, int row);
  void ClearBlock();
  // A click in the row header: whether the parent lets the current row go (a row drag then begins),
  // and the whole rows selected up to row (from the anchor when extending, else row alone as the
  // current row).
  bool MayLeaveRowForHeaderClick();
  void SelectWholeRows(int row, bool extendFromAnchor);
  int ColumnPixelWidth(int col) const;
  int RowHeight(int row) { return m_data->GetRowHeight(row); }
  int DefaultRowHeight() const { return m_lineHeight * m_data->defaultLines + 5; }
  int LineHeight() const { return m_lineHeight; }
  const ui::RECT& CellArea() const { return m_data->cellArea; }
  int RowCount() const { return m_data->rowCount; }
  bool IsRowMode() const { return m_rowMode; }
  ui::CScrollBar& VScrollBar() { return m_vscroll; }
  ui::CScrollBar& HScrollBar() { return m_hscroll; }
  CZellEdit* TextEditor() const { return m_textEditor.get(); }
  // The cursor chosen at the last cursor request, the column-menu hover cursor and the row-resize one.
  ui::HCURSOR GetShownCursor() const { return m_shownCursor; }
  ui::HCURSOR HoverCursor() const { return m_hoverCursor; }
  ui::HCURSOR RowResizeCursor() const { return &m_rowCursor.icon; }
  CZellListBox* ListEditor() const { return m_listEditor.get(); }
  CmvkDateTimeCtrl* DateEditor() const { return m_dateEditor.get(); }
  bool IsDirectEntry() const { return m_directEntry; }
  CGrCell* CurrentCell() const { return m_currentCell; }
  int BlockAnchorCol() const { return m_anchorCol; }
  int BlockAnchorRow() const { return m_anchorRow; }
  int BlockEndCol() const { return m_endCol; }
  int BlockEndRow() const { return m_endRow; }
  ui::UINT ClipboardFormat() const { return m_clipboardFormat; }
  ui::HMENU ContextMenu() const { return m_menu.m_hMenu; }
  ui::HACCEL Accelerators() const { return m_accelerators; }
  const std::string& TooltipText() const { return m_tooltip; }
  // The hint for the cell at p: asked from the parent (-919) or the clipped text, shown in the hint
  // window when not empty.
  void ShowTooltipAt(ui::POINT p);
  // Tool id of a cell point: (last column + 1) * row + column + control id; -1 off the cells.
  int OnToolHitTest(ui::POINT p) const;
  CmvkTooTipCtrl* HintWindow() const { return m_hintWindow.get(); }
  // WM_CTLCOLOR*: the editors (edit and list kinds) get the current cell's colours set into the
  // context and a solid brush of its background; other kinds a brush of COLOR_SCROLLBAR. The
  // brushes are the library's.
  const gfx::Brush* OnCtlColor(ui::CDC* dc, ui::UINT message);
  int RowHeaderWidth() const { return m_rowHeaderWidth + m_treeIndent; }
  int HScrollPos() const { return m_hscroll.GetScrollPos(); }
  void ScrollRows(int pixels, bool absolute);
  void VScroll(ui::UINT code, int track = 0);
  void HScroll(ui::UINT code, int track = 0);
  // Makes the caption windows of the visible columns again in the parent, above the cells.
  void RecreateCaptions();

  // ---- IGridHost
  CGridData* GetGridData() override { return m_data.get(); }
  ui::CWnd* GetGridWnd() override { return this; }
  CGridListHeaderCtrl* GetHeader() override { return m_header.get(); }
  void ShrinkZoomedEditor() override;
  void EndEditAndRecalcLayout() override;
  CGrCell* GetCurrentCell() override { return m_currentCell; }
  std::string GetCurrentCellText() override;
  bool FindNextCell() override;
  void RecalcCurrentRowHeight() override;
  void SetCurrentRowLines(int lines) override;
  void CommitAndMove() override { CommitAndAdvance(); }
  void TakeEditorValue() override { StoreEditorValue(); }
  void ScrollByWheel(int delta) override;

 private:
  friend struct GridCtrlAccess;
  // window
  void Init();
  void OnWindowReady();
  void LoadAcceleratorTable();
  void MakeFonts(const gfx::LOGFONT& normal);
  void Measure();
  void OnSize(int cx, int cy);
  void OnSysColorChange();
  void PlaceWindows();
  void UpdateVScrollBar();
  long long RowTop(int row);  // pixels from row 0's top
  int RowAtOffset(long long y);
  void UpdateHScrollBar();
  void Beep() const;
  ui::LRESULT Notify(int code, int answer, int col, int row, void* data = nullptr, int value = 0,
                     int* answerOut = nullptr);
  void InvalidateRow(int row);
  void InvalidateCell(int col, int row);
  void OnRedrawCells(int col, int row);
  void SetRowCountInternal(int n);
  void RefreshRows();
  bool FetchCell(int col, int row, CGrCell* cell);
  bool IsEnterable(int col, int row);
  bool RowModeNow() const;
  bool ScrollIntoView(int col, int row);
  void DestroyEditors();
  bool ReadEditorText(std::string& text, bool& listSelected, int& listIndex);
  void OpenDropDown(CGrColumn* column, CGrCell* cell);
  void ShowListEditor(const CListBoxItemList* items, const std::string& current);
  void PlaceTextEditor();
  void OnSelectRow(int row);
  void RunCommands();
  // painting
  void DrawGridLines(ui::CDC* dc);
  void DrawCells(ui::CDC* dc);
  void DrawCell(ui::CDC* dc, CGrColumn* column, CGrCell* cell, int col, int row, const ui::RECT& rect);
  void DrawRowHeader(ui::CDC* dc);
  void DrawTextLine(ui::CDC* dc, CGrCell* cell, const std::string& text, const ui::RECT& rect, int align);
  // input
  void OnKeyDown(ui::UINT key);
  void OnLButtonDown(ui::POINT p);
  void OnLButtonUp(ui::POINT p);
  void OnLButtonDblClk(ui::POINT p);
  ui::LRESULT OnSetCursor(ui::WPARAM wParam, ui::LPARAM lParam);
  bool NearMultiLineRowBorder(ui::POINT p);
  // The index colour dialog for a kind-5 cell; a confirmed colour is stored like typed text.
  void EditColorIndexCell(int col, int row, CGrCell* cell);
  void OnRButtonDown(ui::POINT p);
  void OnMouseMove(ui::POINT p);
  void OnContextMenu(ui::POINT screen);
  void OnSetFocus();
  void OnKillFocus(ui::HWND newFocus);
  void OnMouseLeave();
  void HideHint();
  bool OnHeaderNotify(NMHEADER* n);
  void StepCellState(int col, int row, CGrCell* cell, bool toggle);
  void TabKey(bool shift);
  void SpinStep(int col, int row, bool plus);
  bool IsOwnEditor(ui::HWND hwnd) const;

  std::unique_ptr<CGridData> m_data;
  int m_rowHeaderWidth = 0;
  int m_treeIndent = 0;
  bool m_contextHelpIds = false;
  bool m_contentRefreshed = false;
  bool m_beep = true;
  CGrCell* m_currentCell = nullptr;
  bool m_directEntry = false;
  bool m_vscrollStrip = true;
  bool m_endingEdit = false;
  bool m_classicLook = false;
  std::unique_ptr<CGridListHeaderCtrl> m_header;
  std::unique_ptr<CGrButton> m_cornerButton;
  std::unique_ptr<CGrMenuButton> m_menuButton;
  std::unique_ptr<CGrButton> m_menuButtonWnd;
  ui::CScrollBar m_vscroll;
  ui::CScrollBar m_hscroll;
  ui::COLORREF m_readOnlyBack;
  ui::COLORREF m_highlightText;
  ui::RECT m_spinRect;
  int m_spinPressed = 0;  // 0 none, -1 minus, 1 plus
  bool m_rowDrag = false;
  bool m_rowResize = false;
  ui::HCURSOR m_hoverCursor = nullptr;
  GridCursor m_rowCursor = MakeHeightCursor();
  ui::HCURSOR m_shownCursor = nullptr;
  std::unique_ptr<CZellEdit> m_textEditor;
  std::unique_ptr<CZellListBox> m_listEditor;
  std::unique_ptr<CmvkDateTimeCtrl> m_dateEditor;
  bool m_htmlOpen = false;
  ui::POINT m_lastMouse{-1, -1};
  ui::CMenu m_menu;
  ui::UINT m_menuId = 0;
  bool m_menuByColumn = false;
  bool m_blockAndClipboard = true;
  bool m_buttonPressed = false;

  // State of the control proper (kept with the control rather than in the shared state block).
  int m_lineHeight = 16;
  int m_targetCol = -1;
  int m_targetRow = -1;
  int m_selectedRow = -1;
  bool m_rowMode = false;
  bool m_rowKeys = true;
  int m_anchorCol = -1, m_anchorRow = -1, m_endCol = -1, m_endRow = -1;
  int m_editStartRow = -1;
  os::HINSTANCE m_resourceModule = nullptr;
  ui::HACCEL m_accelerators = nullptr;
  int m_zoomRowHeight = 0, m_zoomFirstRow = 0;
  ui::RECT m_zoomEditorRect;
  std::vector<int> m_zoomWidths;
  bool m_zoomHBar = false;
  ui::UINT m_clipboardFormat = 1;
  std::vector<std::string> m_rowLabels;
  uint8_t m_autoFit = 1;
  uint8_t m_treeLines = 1;
  int m_treeDepth = 0;
  uint8_t m_displayOnly = 0;
  int m_scrollScale = 1;
  bool m_recount = false;
  bool m_menuTracking = false;
  int m_grabbedRow = -1;
  int m_clickCol = -1, m_clickRow = -1;
  bool m_movePending = false;
  int m_pendingRow = -1;
  bool m_deleteRowsAtOnce = false;
  ui::POINT m_dragStart{0, 0};
  bool m_dragging = false;
  std::string m_emptyText;
  bool m_buttonArmed = false;
  int m_timerTicks = 0;
  std::string m_tooltip;
  int m_hitId = -1;
  int m_hoverTool = -1;  // the tool the hover delay runs for
  bool m_hoverTracking = false;
  std::unique_ptr<CmvkTooTipCtrl> m_hintWindow;
  bool m_created = false;
};

// The version line of the library.
GRIDKIT_API std::string GetVersionText();
// Formats the version line for a product version and a build stamp ("Oct 12 2012", "16:12:44").
GRIDKIT_API std::string FormatVersionText(int major, int minor, const char* date, const char* time);
// The list of all live grids of the process.
GRIDKIT_API const std::vector<CMvkGridCtrl*>& AllGrids();
// The grid's registered window class procedure.
GRIDKIT_API ui::LRESULT GridClassProc(ui::HWND hwnd, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);
