/*
 * Keeps a bounded list of output messages and paints it as a scrollable, clickable log. New
 * messages pass a duplicate check against a text index, then join both the entry list, oldest
 * first, and the index, whose raw pointers refer to the objects the list owns. Each entry's stored
 * line count drives the scroll range, hit testing and painting, so it has to agree with the lines
 * actually drawn. Checks run between BeginCheck and EndCheck, which reset and report the error and
 * warning counters. Window messages and menu commands reach these methods through WindowProc and
 * OnCmdMsg.
 */
#include "ProtokollView.h"
#include "MarvekLib.h"

#include "Shell.h"
#include "groundwork/Services.h"
#include "os/MessageBox.h"
#include "ui/App.h"
#include "ui/FileDialog.h"
#include "ui/Menu.h"
#include "ui/Panes.h"

#include <algorithm>

namespace dirur {

using namespace ui;

CProtokollView::CProtokollView() = default;

CProtokollView::~CProtokollView() {
  // Entries go back to the library.
  while (!entries_.empty()) {
    gw::DestroyPageHelper(std::move(entries_.front()));
    entries_.pop_front();
  }
}

BOOL CProtokollView::Create(std::string_view title, const RECT& rect, CWnd* parent, UINT id) {
  if (!CreatePage("ProtokollView", title, rect, parent, id)) return FALSE;
  cornerColor_ = GetSysColor(COLOR_BTNFACE);
  return TRUE;
}

// Pads each tab to the next multiple of four columns. The do-while adds at least one space:
// "ab\tc" becomes "ab", two spaces and "c", while a tab already at column 4 adds four.
std::string CProtokollView::ExpandTabs(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  std::size_t column = 0;
  for (char c : text) {
    if (c == '\t') {
      do {
        out += ' ';
        ++column;
      } while (column % 4 != 0);
    } else {
      out += c;
      // A column is a character: UTF-8 continuation bytes do not count.
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++column;
    }
  }
  return out;
}

namespace {
// The part of a line from a column (characters) on.
std::string FromColumn(const std::string& line, int column) {
  std::size_t byte = 0;
  // Steps over whole UTF-8 characters, so the cut never splits one: with column 1, "äbc" loses the
  // two bytes of "ä" and "bc" remains. A line shorter than the column gives an empty string.
  for (int skipped = 0; byte < line.size() && skipped < column;) {
    ++byte;
    while (byte < line.size() && (static_cast<unsigned char>(line[byte]) & 0xC0) == 0x80) ++byte;
    ++skipped;
  }
  return byte >= line.size() ? std::string() : line.substr(byte);
}

// Must match the number of lines DrawnLines returns, otherwise clicks and scrolling drift from the
// picture. Empty text counts as 1, and "a\n" as 2, because DrawnLines also yields the empty rest
// after a final line break.
int LineCount(const std::string& text) {
  return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}
}  // namespace

std::vector<std::string> CProtokollView::DrawnLines(const std::string& text, int firstColumn) {
  std::string expanded = ExpandTabs(text);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t end = expanded.find('\n', start);
    std::string line = expanded.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Lines after the first are indented by four spaces. This comes before the horizontal cut, so
    // the indent scrolls away with the text: at column 2, two of the four spaces are left.
    if (!lines.empty()) line.insert(0, "    ");
    lines.push_back(FromColumn(line, firstColumn));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Matches on text alone, whatever element the entry belongs to; HasEntry is the narrower test.
bool CProtokollView::HasText(const std::string& text) const {
  return index_.find(text) != index_.end();
}

// The index may hold the same text several times, once per element, so all matches are searched
// for the element id.
bool CProtokollView::HasEntry(const std::string& text, int elementId) const {
  auto [first, last] = index_.equal_range(text);
  for (auto it = first; it != last; ++it)
    if (it->second->elementId == elementId) return true;
  return false;
}

// The caller has already checked for duplicates and made room. The index takes the raw pointer
// before the move; ownership then passes to the list while the object stays where it is. The text
// must not change afterwards, since DropOldest looks the entry up by it.
void CProtokollView::Append(gw::PageHelperPtr entry) {
  entry->lineCount = LineCount(entry->text);
  index_.emplace(entry->text, entry.get());
  entries_.push_back(std::move(entry));
}

void CProtokollView::DropOldest() {
  if (entries_.empty()) return;
  const gw::CAusgabePageHelper* oldest = entries_.front().get();
  auto [first, last] = index_.equal_range(oldest->text);
  // Equal texts can belong to different elements, so the index entry is found by pointer, not by
  // text. It has to go before the object is destroyed, or the index would keep a dangling pointer.
  for (auto it = first; it != last; ++it)
    if (it->second == oldest) {
      index_.erase(it);
      break;
    }
  gw::DestroyPageHelper(std::move(entries_.front()));
  entries_.pop_front();
}

// Returns 1 if the line was added and 0 if the same text is already in the list. The
// WM_OUTPUT_ADDTEXT handler relies on this to count a message only when it is new.
int CProtokollView::AddText(const std::string& text) {
  if (HasText(text)) return 0;
  if (entries_.size() > kTextLimit - 1) DropOldest();
  gw::PageHelperPtr entry = gw::NewPageHelper();
  entry->text = text;
  // Module 0 marks a plain line: OnClick selects it but does not navigate.
  entry->moduleId = 0;
  Append(std::move(entry));
  UpdateScrollRange();
  return 1;
}

// Takes ownership in every case: a duplicate goes straight back to the library and is not counted.
// Kind 0 counts as an error and kind 1 as a warning; other kinds are listed without being counted.
void CProtokollView::AddEntry(gw::PageHelperPtr entry) {
  if (!entry) return;
  if (HasEntry(entry->text, entry->elementId)) {
    gw::DestroyPageHelper(std::move(entry));
    return;
  }
  if (entry->kind == 0)
    ++errors_;
  else if (entry->kind == 1)
    ++warnings_;
  bool trimmed = false;
  // A loop, because this limit is separate from the one in AddText and the list may be more than
  // one entry over it.
  while (entries_.size() >= kEntryLimit) {
    DropOldest();
    trimmed = true;
  }
  Append(std::move(entry));
  if (trimmed) UpdateScrollRange();
  Invalidate(FALSE);
}

// Zeroes the counters so that EndCheck reports only what was counted since this call. A null text
// selects the default line.
void CProtokollView::BeginCheck(const char* text) {
  AddText(text ? std::string(text) : Tr("Projekt wird geprüft..."));
  errors_ = warnings_ = third_ = 0;
}

void CProtokollView::EndCheck(const char* text) {
  std::string line = text ? std::string(text) : Tr("...Prüfung beendet");
  if (errors_ != 0 || warnings_ != 0) {
    std::string counts = Tr(", (%d) Fehler und (%d) Warnungen");
    // Each pass replaces the first "%d" still left, so errors fill the first place and warnings
    // the second. With 2 errors and 1 warning the German text becomes ", (2) Fehler und (1)
    // Warnungen". A translation with fewer placeholders just drops the value.
    for (int value : {errors_, warnings_}) {
      std::size_t at = counts.find("%d");
      if (at != std::string::npos) counts.replace(at, 2, std::to_string(value));
    }
    line += counts;
    if (GetShell().beepOnProblems) MessageBeep(os::MB_ICONINFORMATION);
  }
  AddText(line);
  errors_ = warnings_ = third_ = 0;
  // This has to follow AddText, which scrolls to the end when it adds a line; here the view goes
  // back to the start of the list.
  if (line.starts_with("Rohrnetzberechnung ")) {
    vBar_.SetScrollPos(0);
    Invalidate(FALSE);
  }
}

void CProtokollView::Clear() {
  while (!entries_.empty()) DropOldest();
  index_.clear();
  UpdateScrollRange();
}

void CProtokollView::SaveAsText() {
  std::string allFiles = AfxLoadFrameworkString(0xF002);  // the framework's "all files" text
  if (allFiles.empty()) allFiles = "Alle Dateien (*.*)";
  // The filter is made of pairs of label and pattern separated by "|", with "||" closing the list.
  std::string filter = Tr("Textdatei (*.txt)") + "|*.txt|" + allFiles + "|*.*||";
  CFileDialog dialog(FALSE, ".txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, filter,
                     this);
  if (dialog.DoModal() != IDOK) return;
  std::vector<std::string> lines;
  lines.reserve(entries_.size());
  for (const auto& entry : entries_) lines.push_back(entry->text);
  // 65001 is the Windows code page number for UTF-8.
  gw::WriteTextList(dialog.GetPathName(), lines, 65001);
}

// Recomputes the range from all stored line counts and jumps to the newest line. With 50 lines in
// total and room for 20, the last position is 30; if everything fits, it is 0. Measuring first
// keeps the divisor at 1 or more.
void CProtokollView::UpdateScrollRange() {
  if (!m_hWnd) return;
  MeasureLineHeight();
  int visible = std::max(0, TextAreaBottom()) / lineHeight_;
  long long total = 0;
  for (const auto& entry : entries_) total += entry->lineCount;
  int maxPos = static_cast<int>(std::max<long long>(total - visible, 0));
  vBar_.SetScrollRange(0, maxPos, FALSE);
  vBar_.SetScrollPos(maxPos);
  Invalidate(FALSE);
}

void CProtokollView::OnScroll(bool vertical, UINT code) {
  CScrollBar& bar = vertical ? vBar_ : hBar_;
  // A vertical page is the number of whole lines that fit, at least 1 so that paging moves even in
  // a tiny window; a horizontal page is 8 columns.
  int page = vertical ? std::max(1, TextAreaBottom() / std::max(1, lineHeight_)) : 8;
  std::optional<int> pos = ScrollTarget(bar, code, page);
  if (!pos) return;
  bar.SetScrollPos(*pos);
  // Read back from the bar, so the drawn column follows the position the bar really took.
  if (!vertical) firstColumn_ = hBar_.GetScrollPos();
  Invalidate(FALSE);
}

void CProtokollView::OnClick(int y) {
  // If the shell has a takeFormData callback and it returns false, the click is dropped before the
  // selection changes.
  if (GetShell().takeFormData && !GetShell().takeFormData()) return;
  MeasureLineHeight();
  // Uses the same start as OnPaint: at scroll position 3 and a line height of 16, the first entry
  // begins at -48. The loop runs through all entries even after a hit, because it also clears the
  // old selection.
  int top = -lineHeight_ * vBar_.GetScrollPos();
  gw::CAusgabePageHelper* hit = nullptr;
  for (auto& entry : entries_) {
    int bottom = top + entry->lineCount * lineHeight_;
    entry->selected = false;
    if (!hit && y > top && y < bottom) hit = entry.get();
    top = bottom;
  }
  if (hit) {
    hit->selected = true;
    if (hit->moduleId != 0) gw::GetCentralObject().Navigate(*hit);
  }
  Invalidate(FALSE);
}

namespace {
// Draws a picture into a rectangle (nearest pixel), leaving its white pixels out.
void DrawTransparent(gfx::DC& dc, const gfx::Bitmap& picture, const RECT& target) {
  if (picture.IsEmpty() || target.IsEmpty()) return;
  for (int ty = target.top; ty < target.bottom; ++ty) {
    // Scales by integer division: for a picture 4 pixels high on a target 16 high, target row 8
    // reads picture row 2.
    int sy = (ty - target.top) * picture.Height() / target.Height();
    int runStart = target.left;
    COLORREF runColor = gfx::CLR_INVALID;
    // Runs one step past the right edge on purpose: the invalid colour there ends the last run and
    // gets it drawn. Pixels of equal colour are joined into one fill, so red, red, white, blue
    // takes two fills.
    for (int tx = target.left; tx <= target.right; ++tx) {
      COLORREF color = gfx::CLR_INVALID;
      if (tx < target.right) {
        int sx = (tx - target.left) * picture.Width() / target.Width();
        color = picture.GetPixel(sx, sy);
        if (color == RGB(255, 255, 255)) color = gfx::CLR_INVALID;
      }
      if (color != runColor) {
        if (runColor != gfx::CLR_INVALID) dc.FillSolidRect(RECT{runStart, ty, tx, ty + 1}, runColor);
        runStart = tx;
        runColor = color;
      }
    }
  }
}
}  // namespace

void CProtokollView::OnPaint(CDC* target) {
  if (!target) return;
  RECT client;
  GetClientRect(&client);
  CMemDC mem(*target, client);
  CDC& dc = mem.GetDC();
  dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
  dc.SelectObject(&font_);
  dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  dc.SetBkColor(GetSysColor(COLOR_WINDOW));
  // Covers a paint that comes before MeasureLineHeight has run; a height of 1 or less means not
  // measured yet.
  if (lineHeight_ <= 1) lineHeight_ = std::max(1, static_cast<int>(dc.GetTextExtent("K").cy));
  int textBottom = TextAreaBottom();
  int top = client.top - lineHeight_ * vBar_.GetScrollPos();
  const gw::CSharedState& pictures = gw::GetSharedState();
  int variant = mouseOver_ ? 1 : 0;
  for (const auto& entry : entries_) {
    int bottom = top + entry->lineCount * lineHeight_;
    // Entries wholly above the window only advance the position, which spares them tab expansion
    // and splitting.
    if (bottom > client.top) {
      std::vector<std::string> lines = DrawnLines(entry->text, firstColumn_);
      if (entry->selected) {
        RECT band{client.left, top, client.right, top + entry->lineCount * lineHeight_ + 2};
        // The end pictures keep their own width and the middle one is stretched over what remains
        // between them.
        int left = pictures.rowLeft[variant].Width(), right = pictures.rowRight[variant].Width();
        DrawTransparent(*dc.gfx(), pictures.rowLeft[variant],
                        RECT{band.left, band.top, band.left + left, band.bottom});
        DrawTransparent(*dc.gfx(), pictures.rowMiddle[variant],
                        RECT{band.left + left, band.top, band.right - right, band.bottom});
        DrawTransparent(*dc.gfx(), pictures.rowRight[variant],
                        RECT{band.right - right, band.top, band.right, band.bottom});
      }
      // An opaque text background would paint over the selection pictures just drawn.
      dc.SetBkMode(entry->selected ? gfx::TRANSPARENT : gfx::OPAQUE);
      int y = top;
      for (const auto& line : lines) {
        if (!line.empty()) dc.TextOut(2, y, line);
        y += lineHeight_;
      }
    }
    top = bottom;
    // Entries below this one cannot be visible, so the cost of painting does not grow with what
    // follows.
    if (bottom > textBottom) break;
  }
  // The corner between the bars (the whole bottom strip while the horizontal bar is hidden).
  int h = GetSystemMetrics(SM_CYHSCROLL), w = GetSystemMetrics(SM_CXVSCROLL);
  RECT corner = hBar_.m_hWnd && (hBar_.GetStyle() & WS_VISIBLE)
                    ? RECT{client.right - w, client.bottom - h, client.right, client.bottom}
                    : RECT{client.left, client.bottom - h, client.right, client.bottom};
  dc.FillSolidRect(&corner, cornerColor_);
}

LRESULT CProtokollView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      LayoutBars(LOWORD(lParam), HIWORD(lParam));
      // Also scrolls to the newest line, so every resize ends at the bottom of the log.
      UpdateScrollRange();
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      OnScroll(message == WM_VSCROLL, LOWORD(wParam));
      return 0;
    case WM_LBUTTONDOWN:
      OnClick(GET_Y_LPARAM(lParam));
      return 0;
    case WM_MOUSEMOVE:
      // Repaints only on entry, not for every move; the flag selects the picture set for the
      // selected row.
      if (!mouseOver_) {
        mouseOver_ = true;
        Invalidate(FALSE);
      }
      return 0;
    case WM_MOUSELEAVE:
      mouseOver_ = false;
      Invalidate(FALSE);
      return 0;
    case WM_MOUSEACTIVATE:
      // The click does not activate the window but still arrives as WM_LBUTTONDOWN.
      return MA_NOACTIVATE;
    case WM_CONTEXTMENU: {
      // The commands come back to the page itself (Clear, SaveAsText).
      ui::HMENU menu = ui::LoadMenu(getLanguageResourceHandle(), kContextMenuId);
      if (ui::HMENU popup = ui::GetSubMenu(menu, 0))
        ui::TrackPopupMenu(popup, ui::TPM_LEFTALIGN | ui::TPM_RIGHTBUTTON, ui::GET_X_LPARAM(lParam),
                           ui::GET_Y_LPARAM(lParam), m_hWnd);
      // Destroying the loaded menu also frees its submenu, so the popup needs no call of its own.
      if (menu) ui::DestroyMenu(menu);
      return 0;
    }
    case gw::WM_OUTPUT_ADDTEXT:
      // Sent to the page itself: the same as through the pane.
      if (lParam && AddText(reinterpret_cast<const char*>(lParam)) == 1) CountKind(static_cast<int>(wParam));
      return 0;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CProtokollView::OnCmdMsg(UINT id, int code) {
  switch (id) {
    case 12144:
      Clear();
      return TRUE;
    case 32850:
      SaveAsText();
      return TRUE;
    default:
      return CWnd::OnCmdMsg(id, code);
  }
}

}  // namespace dirur
