#include "GridCtrl.h"

#include "MarvekLib.h"
#include "os/MessageBox.h"
#include "os/Module.h"
#include "os/ResourceState.h"
#include "ui/App.h"
#include "ui/Defs.h"

#include <algorithm>
#include <cstring>

using namespace ui;

namespace {

std::vector<CMvkGridCtrl*>& Grids() {
  static std::vector<CMvkGridCtrl*> grids;
  return grids;
}

bool g_buttonColorsSet = false;

struct ColorKey {
  int entry;
  const char* key;
  COLORREF initial;
};
constexpr ColorKey kColorKeys[] = {
    {1, "Tabellen_Color1", 16777088}, {2, "Tabellen_Color2", 65535},    {3, "Tabellen_Color3", 255},
    {5, "Tabellen_Color5", 12343298}, {6, "Tabellen_Color6", 12322818}, {7, "Tabellen_Color7", 16777215},
};
constexpr char kColorSection[] = "GListColor";

// The library registers its window class when it is loaded.
struct ClassRegistration {
  ClassRegistration() { RegisterWindowClass("MvkGridCtrl", &GridClassProc); }
};
const ClassRegistration g_registration;

}  // namespace

const std::vector<CMvkGridCtrl*>& AllGrids() {
  return Grids();
}

LRESULT GridClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A template-made grid answers the notify format until its owner takes the window over.
  if (message == WM_NOTIFYFORMAT_GRID) return 1;
  return PlainWindowProc(hwnd, message, wParam, lParam);
}

CMvkGridCtrl::CMvkGridCtrl() : m_data(std::make_unique<CGridData>()) {
  Init();
}

void CMvkGridCtrl::Init() {
  if (!g_buttonColorsSet) {
    g_buttonColorsSet = true;
    SetGridButtonColorValues(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW));
  }
  m_readOnlyBack = GetSysColor(COLOR_WINDOW);
  m_highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
  auto& colors = m_data->colors;
  colors[0] = GetSysColor(COLOR_WINDOW);
  colors[4] = GetSysColor(COLOR_WINDOWTEXT);
  CWinApp* app = GetGridProfileApp();
  for (const ColorKey& k : kColorKeys)
    colors[static_cast<size_t>(k.entry)] =
        app ? static_cast<COLORREF>(app->GetProfileInt(kColorSection, k.key, static_cast<int>(k.initial)))
            : k.initial;
  if (app) m_data->useColors = app->GetProfileInt(kColorSection, "Tabellen_UseColors", 1) ? TRUE : FALSE;
  gfx::LOGFONT lf;
  GetObject(GetStockFont(gfx::DEFAULT_GUI_FONT), lf);
  MakeFonts(lf);
  Measure();
  // Selection fill: highlight mixed 3:7 into the window colour, darkened by 30/255, then 20 percent.
  COLORREF w = GetSysColor(COLOR_WINDOW), h = GetSysColor(COLOR_HIGHLIGHT);
  auto mix = [](int a, int b) { return (a * 7 + b * 3) / 10 * 225 / 255; };
  COLORREF tint = RGB(mix(gfx::GetRValue(w), gfx::GetRValue(h)), mix(gfx::GetGValue(w), gfx::GetGValue(h)),
                      mix(gfx::GetBValue(w), gfx::GetBValue(h)));
  SetSelectionColor(tint, 20);
  Grids().push_back(this);
}

CMvkGridCtrl::~CMvkGridCtrl() {
  std::erase(Grids(), this);
  if (m_hWnd) {
    DestroyEditors();
    DestroyWindow();
  }
  if (m_menu.m_hMenu) DestroyMenu(m_menu.m_hMenu);
}

void CMvkGridCtrl::MakeFonts(const gfx::LOGFONT& normal) {
  for (CFont& f : m_data->fonts) f.DeleteObject();
  auto make = [&](CGridData::FontIndex index, int weight, bool italic, bool underline, int escapement) {
    gfx::LOGFONT lf = normal;
    if (weight) lf.lfWeight = weight;
    lf.lfItalic = italic || (index == CGridData::kNormal && normal.lfItalic);
    lf.lfUnderline = underline;
    lf.lfEscapement = escapement;
    lf.lfOrientation = escapement;
    m_data->fonts[index].CreateFontIndirect(&lf);
  };
  make(CGridData::kNormal, 0, false, false, 0);
  make(CGridData::kNormal90, 0, false, false, 900);
  make(CGridData::kBold, 700, false, false, 0);
  make(CGridData::kBold90, 700, false, false, 900);
  make(CGridData::kItalic, 400, true, false, 0);
  make(CGridData::kBoldItalic, 700, true, false, 0);
  make(CGridData::kUnderline, 0, false, true, 0);
}

void CMvkGridCtrl::Measure() {
  CClientDC dc(this);
  dc.SelectFont(m_data->fonts[CGridData::kNormal].m_hObject);
  gfx::TEXTMETRIC tm;
  dc.GetTextMetrics(&tm);
  m_lineHeight = tm.tmHeight + tm.tmExternalLeading;
  m_data->charWidth = std::max(dc.GetTextExtent("G").cx, 1);
}

BOOL CMvkGridCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CreateEx(0, "MvkGridCtrl", "", style, rect, parent, id)) return FALSE;
  OnWindowReady();
  return TRUE;
}

BOOL CMvkGridCtrl::SubclassGrid(HWND hwnd) {
  if (!Attach(hwnd)) return FALSE;
  OnWindowReady();
  return TRUE;
}

void CMvkGridCtrl::OnWindowReady() {
  m_data->gridWnd = m_hWnd;
  m_data->owner = ui::GetParent(m_hWnd);
  Measure();
  RECT client;
  GetClientRect(&client);
  m_data->cellArea = {0, m_data->headerHeight,
                      std::max<int>(client.right - (m_vscrollStrip ? GetSystemMetrics(SM_CXVSCROLL) : 0), 0),
                      client.bottom};
  LoadAcceleratorTable();
  if (!m_hintWindow) {
    m_hintWindow = std::make_unique<CmvkTooTipCtrl>();
    m_hintWindow->Create(this);
  }
  m_created = true;
}

void CMvkGridCtrl::LoadAcceleratorTable() {
  if (m_accelerators) return;
  if (m_resourceModule) m_accelerators = LoadAccelerators(m_resourceModule, kGridAccelerators);
  if (!m_accelerators) m_accelerators = LoadAccelerators(getLanguageResourceHandle(), kGridAccelerators);
  if (!m_accelerators) {
    // The German module ships the table: switch to it and try once more.
    initLanguage(0, "DE");
    m_accelerators = LoadAccelerators(getLanguageResourceHandle(), kGridAccelerators);
  }
  if (!m_accelerators) os::MessageBox(nullptr, "LoadAccelerators hat nicht geklapt", "", os::MB_OK);
}

// ---- notifications

LRESULT CMvkGridCtrl::Notify(int code, int answer, int col, int row, void* data, int value, int* answerOut) {
  NMGRIDCELL r;
  r.hwndFrom = m_hWnd;
  r.code = static_cast<UINT>(code);
  r.answer = answer;
  r.column = col;
  r.row = row;
  r.value = value;
  r.data = data;
  LRESULT result = 0;
  if (m_data->owner && IsWindow(m_data->owner))
    result = ui::SendMessage(m_data->owner, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&r));
  if (answerOut) *answerOut = r.answer;
  return result;
}

void CMvkGridCtrl::Beep() const {
  if (m_beep) MessageBeep(0x30);
}

// ---- simple operations

BOOL CMvkGridCtrl::SetCellType(int col, int row, void* object, int kind) {
  CGrColumn* c = m_data->Column(col);
  if (!c) return FALSE;
  auto apply = [&](CGrCell* cell) {
    cell->object = object;
    cell->editorKind = kind;
    if (kind > 1) cell->flags |= GF_LISTEDITOR;
  };
  if (row == -1) {
    c->defaultObject = object;
    c->defaultEditorKind = kind;
    for (auto& cell : c->cells)
      if (cell) apply(cell.get());
  } else if (CGrCell* cell = c->GetCell(row)) {
    apply(cell);
  } else {
    return FALSE;
  }
  Invalidate(FALSE);
  return TRUE;
}

void CMvkGridCtrl::EnableVScrollBar() {
  m_vscrollStrip = true;
  m_data->layoutDirty = true;
}

void CMvkGridCtrl::DisableVScrollBar() {
  m_vscrollStrip = false;
  m_data->layoutDirty = true;
}

void CMvkGridCtrl::SetRowLabel(int row, const char* text) {
  if (row < 0 || row > 10000000) return;
  if (static_cast<size_t>(row) >= m_rowLabels.size()) m_rowLabels.resize(static_cast<size_t>(row) + 1);
  m_rowLabels[static_cast<size_t>(row)] = text ? text : "";
  InvalidateRow(row);
}

void CMvkGridCtrl::SetRowCount(int count) {
  count = std::clamp(count, 0, kMaxGridRows);
  for (CGrColumn* c = m_data->columns.get(); c; c = c->next.get()) {
    c->cells.clear();
    c->SetCellCount(count);
  }
  SetRowCountInternal(count);
  m_contentRefreshed = true;
}

int CMvkGridCtrl::GetCurRow() const {
  if (m_movePending) return m_pendingRow;
  if (m_rowMode) return m_selectedRow;
  return m_data->curRow;
}

int CMvkGridCtrl::GetSelRow() const {
  if (m_movePending) return m_pendingRow;
  return m_selectedRow;
}

BOOL CMvkGridCtrl::SetCurCell(int col, int row, int) {
  if (m_data->commitPending) {
    m_targetCol = col;
    m_targetRow = row;
    return TRUE;
  }
  m_movePending = true;
  m_pendingRow = row;
  PostMessage(GM_GOTOCELL, static_cast<WPARAM>(col), row);
  return TRUE;
}

CMvkGridCtrl* CMvkGridCtrl::SetContextMenu(UINT menuId, BOOL byColumn, BOOL blockAndClipboard) {
  m_menuId = menuId;
  m_menuByColumn = byColumn != FALSE;
  m_blockAndClipboard = blockAndClipboard != FALSE;
  m_resourceModule = os::GetResourceHandle();
  return this;
}

BOOL CMvkGridCtrl::HasFocus() const {
  HWND focus = ui::GetFocus();
  for (HWND h = focus; h; h = ui::GetParent(h))
    if (h == m_hWnd) return TRUE;
  return FALSE;
}

void CMvkGridCtrl::RedrawCells(int col, int row) {
  if (col == -1 && row == -1) {
    PostMessage(GM_REDRAWCELLS, static_cast<WPARAM>(-1), -1);
    for (CGrColumn* c = m_data->columns.get(); c; c = c->next.get()) c->MarkAllStale();
    m_data->rowLevels.clear();
  } else if (col == -1) {
    for (CGrColumn* c = m_data->columns.get(); c; c = c->next.get())
      if (CGrCell* cell = row >= 0 && row < static_cast<int>(c->cells.size())
                              ? c->cells[static_cast<size_t>(row)].get()
                              : nullptr)
        cell->flags |= GF_STALE;
    InvalidateRow(row);
  } else {
    PostMessage(GM_REDRAWCELLS, static_cast<WPARAM>(col), row);
  }
}

void CMvkGridCtrl::OnRedrawCells(int col, int row) {
  if (col == -1 && row == -1) {
    bool hadEditor = m_currentCell != nullptr;
    int c0 = m_data->curCol, r0 = m_data->curRow;
    if (hadEditor) CancelEdit();
    for (CGrColumn* c = m_data->columns.get(); c; c = c->next.get()) c->MarkAllStale();
    Invalidate(FALSE);
    if (IsWindowVisible() && m_data->fetchDepth == 0) CountRows();
    if (hadEditor) EditCell(c0, r0);
    return;
  }
  bool reopen = false;
  int lastCol = col < 0 ? std::min(99, m_data->ColumnCount() - 1) : col;
  for (int c = std::max(col, 0); c <= lastCol; ++c) {
    CGrColumn* column = m_data->Column(c);
    if (!column) break;
    int first = row < 0 ? 0 : row;
    int last = row < 0 ? static_cast<int>(column->cells.size()) - 1 : row;
    for (int r = first; r <= last && r < static_cast<int>(column->cells.size()); ++r) {
      if (CGrCell* cell = column->cells[static_cast<size_t>(r)].get()) cell->flags |= GF_STALE;
      InvalidateCell(c, r);
      if (m_currentCell && c == m_data->curCol && r == m_data->curRow) reopen = true;
    }
  }
  if (reopen) {
    int c0 = m_data->curCol, r0 = m_data->curRow;
    CancelEdit();
    EditCell(c0, r0);
  }
}

CMvkGridCtrl* CMvkGridCtrl::SetBkColor(COLORREF color) {
  m_readOnlyBack = color;
  if (m_hWnd) Invalidate(FALSE);
  return this;
}

void CMvkGridCtrl::SetCellColor(int col, int row, int index) {
  int firstCol = col < 0 ? 0 : col, lastCol = col < 0 ? 999 : col;
  for (int c = firstCol; c <= lastCol; ++c) {
    CGrColumn* column = m_data->Column(c);
    if (!column) break;
    int n = static_cast<int>(column->cells.size());
    int first = row < 0 ? 0 : row, last = row < 0 ? n - 1 : row;
    for (int r = first; r <= last; ++r) {
      CGrCell* cell = column->GetCell(r);
      if (!cell) break;
      cell->textColor = static_cast<uint8_t>(index);
      cell->backColor = static_cast<uint8_t>(index);
      InvalidateCell(c, r);
    }
  }
}

void CMvkGridCtrl::ResetContent() {
  if (m_data->zoomed) ToggleZoom();
  EndEdit();
  DestroyEditors();
  m_currentCell = nullptr;
  if (m_header) m_header->DeleteAllItems();
  m_data->columns.reset();
  m_data->rowHeights.clear();
  m_data->rowLevels.clear();
  m_vscroll.SetScrollPos(0);
  m_data->rowCount = 0;
  m_data->curCol = m_data->curRow = -1;
  m_selectedRow = -1;
  m_data->firstRow = 0;
  m_data->firstCol = 0;
  m_anchorCol = m_anchorRow = m_endCol = m_endRow = -1;
  m_autoFit = 1;
  if (m_hWnd) Invalidate(FALSE);
}

int CMvkGridCtrl::GetSelRows(int* anchorRow, int* endRow) const {
  if (anchorRow) *anchorRow = m_anchorRow;
  if (endRow) *endRow = m_endRow;
  return 1;
}

void CMvkGridCtrl::SetUseColors(BOOL use) {
  use = use ? TRUE : FALSE;
  if (use == m_data->useColors) return;
  m_data->useColors = use;
  if (CWinApp* app = GetGridProfileApp())
    app->WriteProfileString(kColorSection, "Tabellen_UseColors", use ? "1" : "0");
  for (HWND top : TopLevelWindows()) ui::SendMessage(top, WM_SYSCOLORCHANGE_GRID, 0, 0);
  if (m_hWnd) Invalidate(FALSE);
}

CMvkGridCtrl* CMvkGridCtrl::EnableContextHelpIds(BOOL enable) {
  m_contextHelpIds = enable != FALSE;
  return this;
}

void CMvkGridCtrl::ColorSettings(int* colors, BOOL set) {
  if (!colors) return;
  if (!set) {
    for (size_t i = 0; i < 8; ++i) colors[i] = static_cast<int>(m_data->colors[i]);
    return;
  }
  // The settings are shared: every live grid takes them, and the profile keeps them for grids to come.
  for (CMvkGridCtrl* grid : AllGrids()) {
    for (size_t i = 0; i < 8; ++i) grid->m_data->colors[i] = static_cast<COLORREF>(colors[i]);
    if (grid->m_hWnd) grid->Invalidate(FALSE);
  }
  if (CWinApp* app = GetGridProfileApp())
    for (const ColorKey& k : kColorKeys) app->WriteProfileInt(kColorSection, k.key, colors[k.entry]);
}

void CMvkGridCtrl::SelectRow(int row) {
  bool was = m_movePending;
  int wasRow = m_pendingRow;
  m_movePending = true;
  m_pendingRow = row;
  SetCurRow(row);
  m_movePending = was;
  m_pendingRow = wasRow;
}

BOOL CMvkGridCtrl::SetColumnTitle(int col, const char* title) {
  CGrColumn* c = m_data->Column(col);
  if (!c) return FALSE;
  c->title = title ? title : "";
  if (m_header)
    if (HDITEM* item = m_header->GetItem(col)) item->text = c->title;
  m_data->layoutDirty = true;
  if (m_hWnd) Invalidate(FALSE);
  return TRUE;
}

void CMvkGridCtrl::SetColumnTextLimit(int col, int limit) {
  if (CGrColumn* c = m_data->Column(col)) c->textLimit = std::max(limit, 0);
}

BOOL CMvkGridCtrl::EnableBeep(BOOL enable) {
  BOOL previous = m_beep ? TRUE : FALSE;
  m_beep = enable != FALSE;
  return previous;
}

BOOL CMvkGridCtrl::SetSettingsName(const char* name, int) {
  std::string n = name ? name : "";
  if (n != m_data->settingsName) {
    m_data->settingsName = n;
    m_data->PersistLayout(false);
    m_data->layoutDirty = true;
  }
  return TRUE;
}

void CMvkGridCtrl::SetSettingsLocation(const char* name, const char* company, const char* application) {
  m_data->settingsName = name ? name : "";
  m_data->regCompany = company ? company : "";
  m_data->regApplication = application ? application : "";
  m_data->PersistLayout(false);
  m_data->layoutDirty = true;
}

void CMvkGridCtrl::SetRowData(int row, int level) {
  if (row < 0 || row > 10000000) return;
  if (static_cast<size_t>(row) >= m_data->rowLevels.size())
    m_data->rowLevels.resize(static_cast<size_t>(row) + 1, 0);
  m_data->rowLevels[static_cast<size_t>(row)] = level;
  m_treeDepth = std::max(m_treeDepth, level);
}

void CMvkGridCtrl::SetTreeStyle(BOOL lines, int depth) {
  m_treeLines = lines ? 1 : 0;
  m_treeDepth = std::clamp(depth, 0, 1000);
  m_treeIndent = m_treeDepth * 12;
  m_data->layoutDirty = true;
}

void CMvkGridCtrl::SetItemData(int col, int row, const CListBoxItemList* list) {
  if (row < 0) return;
  CGrColumn* c = m_data->Column(col);
  if (!c) return;
  if (CGrCell* cell = c->GetCell(row)) {
    cell->choices = list;
    if (list) cell->flags |= GF_DROPDOWN;
  }
}

COLORREF CMvkGridCtrl::SetSelectionColor(COLORREF color, int percent) {
  auto channel = [&](int v) {
    return std::min(
        (percent * v + (100 - percent) * 255) / 100 > 254 ? 255 : (percent * v + (100 - percent) * 255) / 100,
        255);
  };
  m_data->selectionFill =
      RGB(channel(gfx::GetRValue(color)), channel(gfx::GetGValue(color)), channel(gfx::GetBValue(color)));
  return m_data->selectionFill;
}

BOOL CMvkGridCtrl::ScrollToRow(int row) {
  return PostMessage(GM_SCROLLTOROW, static_cast<WPARAM>(row), 0);
}

void CMvkGridCtrl::SetSortColumn(int col, BOOL ascending, BOOL) {
  // The header keeps no sort marks of its own; the mark is shown as a title suffix.
  if (!m_header) return;
  for (int i = 0; i < m_header->GetItemCount(); ++i)
    if (HDITEM* item = m_header->GetItem(i)) {
      CGrColumn* c = m_data->Column(i);
      if (c) item->text = c->title + (i == col ? (ascending ? " \xE2\x96\xB2" : " \xE2\x96\xBC") : "");
    }
  m_header->Invalidate(FALSE);
}

const CListBoxItemList* CMvkGridCtrl::GetChoiceList(const char* text) {
  std::string t = text ? text : "";
  for (const CGridChoiceList& list : m_data->choiceLists)
    if (list.name == t) return &list.items;
  size_t bar = t.find('|');
  CGridChoiceList list;
  list.name = t;
  list.items =
      ParseChoiceList(bar == std::string::npos ? std::string_view() : std::string_view(t).substr(bar + 1));
  m_data->choiceLists.push_front(std::move(list));
  return &m_data->choiceLists.front().items;
}

void CMvkGridCtrl::SetColumnMenuText(int col, const char* text) {
  if (CGrColumn* c = m_data->Column(col)) c->altTitle = text ? text : "";
}

std::string CMvkGridCtrl::GetColumnMenuText(int col) const {
  CGrColumn* c = m_data->Column(col);
  return c ? c->altTitle : std::string();
}

void CMvkGridCtrl::InvalidateRow(int row) {
  if (!m_hWnd) return;
  RECT r;
  GetCellRect(m_data->firstCol, row, &r);
  RECT band{0, r.top, m_data->cellArea.right, r.bottom + 1};
  InvalidateRect(m_hWnd, &band, FALSE);
}

void CMvkGridCtrl::InvalidateCell(int col, int row) {
  if (!m_hWnd) return;
  RECT r;
  if (GetCellRect(col, row, &r)) {
    RECT inflated{r.left - 1, r.top - 1, r.right + 2, r.bottom + 2};
    InvalidateRect(m_hWnd, &inflated, FALSE);
  }
}

void CMvkGridCtrl::OnSysColorChange() {
  m_readOnlyBack = GetSysColor(COLOR_BTNFACE);
  m_highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
  m_data->colors[0] = GetSysColor(COLOR_WINDOW);
  m_data->colors[4] = GetSysColor(COLOR_WINDOWTEXT);
  Invalidate(FALSE);
}

void CMvkGridCtrl::RunCommands() {
  while (!m_data->commands.empty()) {
    CGridCommandParameter command = m_data->commands.front();
    m_data->commands.pop_front();
    if (command.command == kGridCommandCancelEdit) CancelEdit();
  }
}

// ---- IGridHost

void CMvkGridCtrl::ShrinkZoomedEditor() {
  if (m_data->zoomed) ToggleZoom();
}

void CMvkGridCtrl::EndEditAndRecalcLayout() {
  EndEdit();
  RecalcLayout();
}

std::string CMvkGridCtrl::GetCurrentCellText() {
  std::string text;
  CGrColumn* c = m_data->Column(m_data->curCol);
  if (c && m_currentCell) m_currentCell->GetText(*c, text);
  return text;
}

void CMvkGridCtrl::RecalcCurrentRowHeight() {
  CGrColumn* c = m_data->Column(m_data->curCol);
  if (!c || !m_currentCell || !(m_currentCell->flags & GF_MULTILINE)) return;
  std::string text = m_textEditor ? m_textEditor->GetWindowText() : GetCurrentCellText();
  SetCurrentRowLines(1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')));
}

void CMvkGridCtrl::SetCurrentRowLines(int lines) {
  if (m_data->curRow >= 0) SetRowHeight(m_data->curRow, std::max(lines, 1));
}

void CMvkGridCtrl::ScrollByWheel(int delta) {
  if (delta > 0)
    ScrollRows(-RowHeight(m_data->firstRow - 1), false);
  else
    ScrollRows(RowHeight(m_data->firstRow), false);
}

// ---- the window procedure

LRESULT CMvkGridCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_CREATE:
      return 0;
    case WM_NOTIFYFORMAT_GRID:
      return 1;
    case WM_SIZE:
      OnSize(LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)));
      return 0;
    case WM_SYSCOLORCHANGE_GRID:
      OnSysColorChange();
      return 0;
    case WM_VSCROLL:
      VScroll(LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)) == HIWORD(wParam)
                                  ? HIWORD(wParam)
                                  : m_vscroll.GetScrollPos());
      return 0;
    case WM_HSCROLL:
      HScroll(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      ScrollByWheel(static_cast<int16_t>(HIWORD(wParam)));
      return 0;
    case GM_SELECTROW:
      OnSelectRow(static_cast<int>(wParam));
      return 0;
    case GM_SCROLLTOROW: {
      int row = static_cast<int>(wParam);
      if (row >= 0 && (m_data->rowCount < 0 || row < m_data->rowCount) && row != m_data->firstRow) {
        m_data->firstRow = row;
        UpdateVScrollBar();
        Invalidate(FALSE);
      }
      return 0;
    }
    case GM_REDRAWCELLS:
      OnRedrawCells(static_cast<int>(wParam), static_cast<int>(lParam));
      return 0;
    case GM_GOTOCELL:
      GoToCell(static_cast<int>(wParam), static_cast<int>(lParam));
      return 0;
    case GM_RUNCOMMANDS:
      RunCommands();
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(static_cast<UINT>(wParam));
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(p);
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(p);
      return 0;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(p);
      return 0;
    case WM_SETCURSOR:
      return OnSetCursor(wParam, lParam);
    case WM_RBUTTONDOWN:
      OnRButtonDown(p);
      return 0;
    case WM_RBUTTONUP: {
      POINT s = p;
      ClientToScreen(&s);
      SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(s.x, s.y));
      return 0;
    }
    case WM_CONTEXTMENU:
      OnContextMenu(p);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(p);
      return 0;
    case ui::WM_MOUSELEAVE:
      OnMouseLeave();
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<LRESULT>(OnCtlColor(reinterpret_cast<CDC*>(wParam), message));
    case WM_SETFOCUS:
      OnSetFocus();
      return 0;
    case WM_KILLFOCUS:
      OnKillFocus(reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (hdr && hdr->idFrom == CGridListHeaderCtrl::kControlId) {
        if (OnHeaderNotify(reinterpret_cast<NMHEADER*>(lParam))) return TRUE;
        return 0;
      }
      return 0;
    }
    case WM_DESTROY:
      HideHint();
      m_hintWindow.reset();  // the hint window lives as long as the grid window
      m_data->PersistLayout(true);
      return Default(message, wParam, lParam);
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
