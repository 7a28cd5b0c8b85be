/*
 * Keeps the data side of a grid: the column list, row heights, cell fonts, the stored column
 * layout and the notices sent to the owner window. Cell values are pulled rather than pushed:
 * FetchValue sends a record whose data pointer lets the owner write straight into the cell, and a
 * refusal cuts the row count. The other notices are built the same way, with a preset answer that
 * stands if the owner leaves it alone. The members fetchDepth and commitPending keep a handler
 * from starting the same exchange again, so they must be put back after the send.
 */
#include "GridData.h"

#include "GridButtons.h"
#include "GridColor.h"

#include "os/Registry.h"
#include "ui/Defs.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace ui;

namespace {

CWinApp* g_profileApp = nullptr;
// Tells "never set" from "set to null": without it a null application could not be chosen on
// purpose.
bool g_profileAppSet = false;

// Widths in units beyond this are damage: times the width unit they would overflow a pixel width.
constexpr int kMaxWidthUnits = 0x7FFF;

// The backslash is part of the match and letter case is ignored: "Software\Grid" passes,
// "SoftwareGrid" does not.
bool StartsWithSoftware(const std::string& name) {
  static constexpr char kPrefix[] = "software\\";
  if (name.size() < 9) return false;
  for (size_t i = 0; i < 9; ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != kPrefix[i]) return false;
  return true;
}

// Where the layout values lie, and how they are read and written.
class LayoutStore {
 public:
  explicit LayoutStore(const CGridData& data) {
    // A settings name that is itself a path under software wins over the company. Without either,
    // the name "Main" becomes the profile section "GridSetMain".
    if (StartsWithSoftware(data.settingsName)) {
      mode_ = kKey;
      key_ = data.settingsName;
    } else if (!data.regCompany.empty()) {
      mode_ = kCompany;
      key_ = "software\\" + data.regCompany + "\\" + data.regApplication + "\\GridSet" + data.settingsName;
    } else {
      mode_ = kProfile;
      key_ = "GridSet" + data.settingsName;
      app_ = GetGridProfileApp();
    }
  }

  // Gives no value for anything absent or unreadable, so that PersistLayout can fall back on what
  // the column already has.
  std::optional<int> Read(const std::string& name) const {
    if (mode_ == kProfile) {
      if (!app_) return std::nullopt;
      int v = app_->GetProfileInt(key_, name, INT_MIN);  // INT_MIN: not stored
      if (v == INT_MIN) return std::nullopt;
      return v;
    }
    std::optional<os::RegValue> value = os::RegGetValue(os::HKEY_CURRENT_USER, key_, name);
    if (!value) return std::nullopt;
    // The cast undoes the one in Write, so a negative number comes back as it was stored.
    if (value->type == os::REG_DWORD && value->bytes.empty()) return static_cast<int>(value->dword);
    // Text is accepted in this mode because Write stores text here. Digits at the start are
    // enough: "12px" gives 12, "px" gives nothing. The range test matters where long is wider than
    // int; errno catches the rest.
    if (mode_ == kKey && value->type == os::REG_SZ) {
      errno = 0;
      char* end = nullptr;
      long v = std::strtol(value->text.c_str(), &end, 10);
      if (end == value->text.c_str() || errno != 0 || v < INT_MIN || v > INT_MAX) return std::nullopt;
      return static_cast<int>(v);
    }
    return std::nullopt;
  }

  // The form written for each mode must stay one that Read accepts for that mode, or stored
  // layouts are ignored on the next load.
  void Write(const std::string& name, int value) const {
    switch (mode_) {
      case kKey:
        os::RegSetValue(os::HKEY_CURRENT_USER, key_, name, os::RegValue::Text(std::to_string(value)));
        break;
      case kCompany:
        os::RegCreateKey(os::HKEY_CURRENT_USER, key_);
        os::RegSetValue(os::HKEY_CURRENT_USER, key_, name, os::RegValue::Dword(static_cast<uint32_t>(value)));
        break;
      case kProfile:
        if (app_) app_->WriteProfileInt(key_, name, value);
        break;
    }
  }

 private:
  enum { kKey, kCompany, kProfile } mode_;
  std::string key_;
  CWinApp* app_ = nullptr;
};

std::string Numbered(const char* name, int n) {
  return name + std::to_string(n);
}

}  // namespace

CWinApp* GetGridProfileApp() {
  return g_profileAppSet ? g_profileApp : AfxGetApp();
}

// After SetGridProfileApp(nullptr) the profile store has no application, so reads find nothing and
// writes do nothing.
CWinApp* SetGridProfileApp(CWinApp* app) {
  g_profileApp = app;
  g_profileAppSet = true;
  return app;
}

CGridData::CGridData() : hint(std::make_unique<CGridHintWnd>()) {
  // The window and window text colours are taken from the system once, at construction.
  colors = {GetSysColor(COLOR_WINDOW),     16777088, 65535,    255,
            GetSysColor(COLOR_WINDOWTEXT), 12343298, 12322818, 16777215};
}

CGridData::~CGridData() = default;

// Walks the list from its head, so the cost grows with the index. An index below zero or past the
// end gives null.
CGrColumn* CGridData::Column(int index) const {
  if (index < 0) return nullptr;
  CGrColumn* c = columns.get();
  for (; c && index > 0; --index) c = c->next.get();
  return c;
}

int CGridData::ColumnCount() const {
  int n = 0;
  for (CGrColumn* c = columns.get(); c; c = c->next.get()) ++n;
  return n;
}

CGrColumn* CGridData::AppendColumn(std::unique_ptr<CGrColumn> column) {
  // The slot is the pointer to fill, either the head or the last column's next, so an empty list
  // needs no case of its own. The list owns the column and the caller gets a plain pointer.
  std::unique_ptr<CGrColumn>* slot = &columns;
  while (*slot) slot = &(*slot)->next;
  *slot = std::move(column);
  return slot->get();
}

// ---- rows

int CGridData::GetDefaultRowHeight() const {
  HFONT font = fonts[kNormal].m_hObject ? fonts[kNormal].m_hObject : GetStockFont(gfx::DEFAULT_GUI_FONT);
  // Measured once per font: every row of a long grid asks for it. (A font object re-created in
  // place keeps its handle, so the request itself is the key.)
  const gfx::LOGFONT& lf = font->logFont();
  std::string key = lf.lfFaceName + "/" + std::to_string(lf.lfHeight) + "/" + std::to_string(lf.lfWeight) +
                    (lf.lfItalic ? "i" : "");
  if (font != measuredFont_ || key != measuredKey_) {
    measuredKey_ = key;
    CClientDC dc(nullptr);
    dc.SelectFont(font);
    gfx::TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    measuredFont_ = font;
    measuredLineHeight_ = tm.tmHeight + tm.tmExternalLeading;
  }
  // A line height of 13 with two default lines gives 13 * 2 + 5 = 31 pixels.
  return measuredLineHeight_ * defaultLines + 5;
}

int CGridData::GetRowHeight(int row) {
  int limit = std::max({rowCount, defaultLines, static_cast<int>(rowHeights.size())});
  // Rows past the array have the default height; the array is not grown for them, so a parent
  // claiming millions of rows costs no memory.
  if (row < 0 || row >= limit || static_cast<size_t>(row) >= rowHeights.size()) return GetDefaultRowHeight();
  return rowHeights[static_cast<size_t>(row)];
}

// Adds stored heights alone: n is cut to the array's size, so rows that still have the default
// height add nothing. The wide sum is capped instead of wrapping.
int CGridData::SumRowHeights(int n) const {
  n = std::clamp(n, 0, static_cast<int>(rowHeights.size()));
  long long sum = 0;
  for (int i = 0; i < n; ++i) sum += rowHeights[static_cast<size_t>(i)];
  return static_cast<int>(std::min<long long>(sum, INT_MAX));
}

// A row counts while its last pixel lies above the area's bottom. With top 20, bottom 60 and rows
// of 18, y runs 37, 55, 73, so from row 0 the answer is 1. If even the first row does not fit, the
// result is first - 1.
int CGridData::LastVisibleRow(int first) {
  long long y = cellArea.top - 1;
  for (int row = std::max(first, 0); row < rowCount; ++row) {
    y += GetRowHeight(row);
    if (y >= cellArea.bottom) return row - 1;
  }
  return rowCount - 1;
}

HFONT CGridData::GetCellFont(const CGrCell* cell) const {
  auto pick = [&](int index) {
    return fonts[static_cast<size_t>(index)].m_hObject ? fonts[static_cast<size_t>(index)].m_hObject
                                                       : GetStockFont(gfx::DEFAULT_GUI_FONT);
  };
  if (!cell) return pick(kNormal);
  // The hot cell is underlined whatever its own flags say, so bold and italic are dropped
  // meanwhile.
  if (cell == hotCell) return pick(kUnderline);
  bool bold = cell->flags & GF_BOLD, italic = cell->flags & GF_ITALIC;
  return pick(bold && italic ? kBoldItalic : bold ? kBold : italic ? kItalic : kNormal);
}

// ---- layout storage

void CGridData::PersistLayout(bool save) {
  if (settingsName.empty()) return;
  // SetCellFlags and ClearCellFlags set layoutDirty when GF_HIDDEN is changed by code; such a
  // layout must not replace the stored one.
  if (save && layoutDirty) return;
  LayoutStore store(*this);
  // Stored widths are in character units. At least 1 keeps the division below valid before a font
  // has been measured.
  int unit = std::max(charWidth, 1);
  // Names count columns by position from 1: "col1", "coli1", "colHiden1". The odd spelling is part
  // of the stored name, and changing it would lose saved settings.
  int n = 1;
  for (CGrColumn* c = columns.get(); c; c = c->next.get(), ++n) {
    if (save) {
      // The division drops the remainder: 100 pixels at 7 per unit are stored as 14 and come back
      // as 98.
      store.Write(Numbered("col", n), c->pixelWidth / unit);
      store.Write(Numbered("coli", n), c->defaultWidth);
      store.Write(Numbered("colHiden", n), (c->flags & GF_HIDDEN) ? 1 : 0);
      continue;
    }
    if (!(c->flags & GF_FIXEDWIDTH)) {
      int width = store.Read(Numbered("col", n)).value_or(c->width);
      if (width <= 0) width = 1;  // a stored 0 (or a negative) gives one unit
      c->width = std::min(width, kMaxWidthUnits);
      int defaults = store.Read(Numbered("coli", n)).value_or(c->defaultWidth);
      if (defaults >= 0 && defaults <= kMaxWidthUnits) c->defaultWidth = defaults;
      c->pixelWidth = c->width * unit;
    }
    // Fixed-width columns take this part too. A value that is absent or neither 0 nor 1 leaves the
    // flag alone.
    std::optional<int> hidden = store.Read(Numbered("colHiden", n));
    if (hidden == 1) c->flags |= GF_HIDDEN;
    if (hidden == 0) c->flags &= ~static_cast<uint32_t>(GF_HIDDEN);
  }
}

// ---- notifications

NMGRIDCELL CGridData::Record(int code, int answer, int col, int row) const {
  NMGRIDCELL r;
  r.hwndFrom = gridWnd;
  r.idFrom = 0;
  r.code = static_cast<UINT>(code);
  // This is the reply the caller sees when the owner does not change it or there is no owner, so
  // each notice picks its default here.
  r.answer = answer;
  r.column = col;
  r.row = row;
  return r;
}

LRESULT CGridData::Send(NMGRIDCELL& record, WPARAM wParam) const {
  if (!owner) return 0;
  // SendMessage returns after the handler has run, which is why a record on the caller's stack can
  // be passed by address.
  return ui::SendMessage(owner, WM_NOTIFY, wParam, reinterpret_cast<LPARAM>(&record));
}

// Returns -1 when called from within another fetch, 0 when the owner gives no value, otherwise the
// owner's answer. Callers must tell -1 from success, since the cell was not touched.
int CGridData::FetchValue(int col, int row, CGrCell* cell) {
  if (!cell) return 0;
  if (fetchDepth > 0) return -1;
  ++fetchDepth;
  cell->ClearValue();
  NMGRIDCELL r = Record(GN_GETVALUE, 0, col, row);
  r.data = &cell->value;
  Send(r, static_cast<WPARAM>(static_cast<intptr_t>(GN_GETVALUE)));
  --fetchDepth;
  cell->flags &= ~static_cast<uint32_t>(GF_STALE | GF_DROPDOWN | GF_LISTEDITOR);
  // 255 in a colour field means that the owner gave none, so the cell keeps its colour.
  if (r.textColor != 255) cell->textColor = r.textColor;
  if (r.backColor != 255) cell->backColor = r.backColor;
  cell->AfterFetch();
  // A refused row marks the end of the data: refusing row 40 turns a count of 100, or an unknown
  // negative one, into 40. Code that merely probes must save and restore rowCount.
  if (r.answer == 0 && row >= 0 && (rowCount < 0 || rowCount > row)) rowCount = row;
  return r.answer;
}

int CGridData::NotifyValueChanging(int col, int row, int kind, void* value) {
  // A change made while the owner is still answering counts as accepted, which stops endless
  // nesting. An owner that ignores the notice accepts as well, as the answer starts at 1.
  if (commitPending) return 1;
  commitPending = true;
  NMGRIDCELL r = Record(GN_VALUECHANGING, 1, col, row);
  r.value = kind;
  r.data = value;
  Send(r);
  commitPending = false;
  return r.answer;
}

int CGridData::NotifyEnterCell(int col, int row) {
  // The old state is put back rather than false, so a nested call does not end the outer one's
  // state early.
  bool was = entering;
  entering = true;
  NMGRIDCELL r = Record(GN_ENTERCELL, 1, col, row);
  Send(r);
  entering = was;
  return r.answer;
}

LRESULT CGridData::NotifyDblClick(int col, int row) {
  NMGRIDCELL r = Record(GN_DBLCLICK, 1, col, row);
  return Send(r);
}

LRESULT CGridData::NotifyRowSelected(int oldRow, int newRow) {
  // The old row travels in the record's column field and the new one in its row field.
  NMGRIDCELL r = Record(GN_ROWSELECTED, 1, oldRow, newRow);
  return Send(r);
}

int CGridData::NotifyDeleteRows(int value, int row) {
  if (row < 0) return 0;
  ++notifyDepth;
  // The answer starts at 0, so rows go only if the owner agrees. DeleteRow passes the row number
  // first and the count 1 second, so the row number arrives in the column field.
  NMGRIDCELL r = Record(GN_DELETEROWS, 0, value, row);
  Send(r);
  --notifyDepth;
  return r.answer;
}

void CGridData::NotifyLinkClick(int col, int row) {
  bool was = commitPending;
  // While this is set, NotifyValueChanging accepts without asking the owner, so the link handler
  // is not interrupted by a commit.
  commitPending = true;
  NMGRIDCELL r = Record(GN_LINKCLICK, 1, col, row);
  Send(r);
  commitPending = was;
}

// The handler stores its own pointer through data. The result is null if it stores none, and the
// text is neither copied nor freed here.
char* CGridData::RequestTooltip(int col, int row) {
  char* text = nullptr;
  NMGRIDCELL r = Record(GN_TOOLTIPTEXT, 0, col, row);
  r.data = &text;
  Send(r);
  return text;
}

LRESULT CGridData::NotifyFocusLost(int col, int row) {
  NMGRIDCELL r = Record(GN_FOCUSLOST, 0, col, row);
  return Send(r);
}

void CGridData::EditTrueColorCell(int col, int row, CGrCell* cell) {
  if (cell && cell->kind == GK_TRUECOLOR && cell->value.color && RunTrueColorDialog(*cell->value.color))
    NotifyValueChanging(col, row, cell->kind, &cell->value);
  // The redraw is requested whether or not a colour was chosen.
  if (gridWnd) ui::PostMessage(gridWnd, GM_REDRAWCELLS, static_cast<WPARAM>(col), row);
}

void CGridData::PostCommand(const CGridCommandParameter& command) {
  // Queued before posting, so the command is there when the message arrives. Without a window it
  // just waits in the queue.
  commands.push_back(command);
  if (gridWnd) ui::PostMessage(gridWnd, GM_RUNCOMMANDS, 0, 0);
}
