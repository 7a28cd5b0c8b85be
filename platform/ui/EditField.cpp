/*
 * Implements the editing of a text field on the window's own state: hwnd->text holds UTF-8 and
 * hwnd->ctl the anchor, caret, scroll offset and limit. Keys, typed bytes and the clipboard change
 * the text through Replace, which moves the caret, repaints and notifies the parent. Caret
 * movement goes through MoveCaret, which keeps the caret in the text and scrolled into view. Hit
 * testing, caret position and drawing share Measure, LayOut and LineLeft, so a change to one of
 * these moves the mouse, the caret and the glyphs together.
 */
#include "EditField.h"

#include "os/Clipboard.h"
#include "ui/Gdi.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace ui::editfield {

namespace {

constexpr int kSideMargin = 2;
constexpr int kTopMargin = 1;
constexpr int kComboButton = 17;  // the drop-down button at a combo box's right end
constexpr WORD kComboEditChange = 5;
constexpr WORD kComboEditUpdate = 6;

// A combo box is told by its class name. The style helpers below test this first, because the ES_
// bits mean something else in a combo box's style.
bool IsCombo(HWND hwnd) {
  return hwnd->className == "ComboBox";
}
bool MultiLine(HWND hwnd) {
  return !IsCombo(hwnd) && (hwnd->style & ES_MULTILINE);
}
// ES_PASSWORD has no effect together with ES_MULTILINE: such a field shows, copies and cuts its
// text like an ordinary one.
bool Password(HWND hwnd) {
  return !IsCombo(hwnd) && (hwnd->style & ES_PASSWORD) && !(hwnd->style & ES_MULTILINE);
}
bool ReadOnly(HWND hwnd) {
  return !IsCombo(hwnd) && (hwnd->style & ES_READONLY);
}
// UTF-8 bytes after the first of a character have the form 10xxxxxx, so masking with 0xC0 leaves
// 0x80.
bool Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
int Length(HWND hwnd) {
  return static_cast<int>(hwnd->text.size());
}

// Steps over one whole character, with "\r\n" counted as one. In "a\r\nb" index 1 leads to 3, and
// from the start of a two-byte "ä" index 0 leads to 2. At the end it returns n again, so loops
// need their own stop.
int NextChar(const std::string& text, int i) {
  const int n = static_cast<int>(text.size());
  if (i >= n) return n;
  if (text[static_cast<size_t>(i)] == '\r' && i + 1 < n && text[static_cast<size_t>(i) + 1] == '\n')
    return i + 2;
  ++i;
  while (i < n && Continuation(text[static_cast<size_t>(i)])) ++i;
  return i;
}
// The mirror of NextChar: from 3 in "a\r\nb" it goes back to 1, never between '\r' and '\n'. At 0
// it stays at 0.
int PreviousChar(const std::string& text, int i) {
  if (i <= 0) return 0;
  if (text[static_cast<size_t>(i) - 1] == '\n' && i >= 2 && text[static_cast<size_t>(i) - 2] == '\r')
    return i - 2;
  --i;
  while (i > 0 && Continuation(text[static_cast<size_t>(i)])) --i;
  return i;
}

// Letters, digits, '_' and every character beyond ASCII (umlauts) make words.
bool WordByte(char c) {
  auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || std::isalnum(u) || c == '_';
}
// Skips the separators left of i, then the word before them: in "foo bar" 7 leads to 4, and 4
// leads to 0. Going back by single bytes inside the word still ends on a character boundary, as
// all bytes of a character beyond ASCII count as word bytes.
int WordLeft(const std::string& text, int i) {
  while (i > 0 && !WordByte(text[static_cast<size_t>(i) - 1])) i = PreviousChar(text, i);
  while (i > 0 && WordByte(text[static_cast<size_t>(i) - 1])) --i;
  return i;
}
// Goes to the start of the next word, not the end of this one: in "foo  bar" 0 leads to 5.
int WordRight(const std::string& text, int i) {
  const int n = static_cast<int>(text.size());
  while (i < n && WordByte(text[static_cast<size_t>(i)])) ++i;
  while (i < n && !WordByte(text[static_cast<size_t>(i)])) i = NextChar(text, i);
  return i;
}

// The lines of the text: byte ranges without their breaks ("\r\n", "\r" or "\n", as drawing breaks).
struct Line {
  int begin, end;
};
// Gives at least one line, which LineOf and the callers rely on. "ab\r\ncd" yields {0,2} and
// {4,6}; "a\n" yields {0,1} and the empty {2,2}, where the caret can stand after the last break. A
// field that isn't multi-line is one line, whatever breaks its text holds.
std::vector<Line> Lines(HWND hwnd) {
  const std::string& text = hwnd->text;
  std::vector<Line> lines;
  if (!MultiLine(hwnd)) return {Line{0, Length(hwnd)}};
  int start = 0;
  const int n = Length(hwnd);
  for (int i = 0; i <= n; ++i) {
    // The pass with i == n closes the last line, which has no break behind it.
    if (i == n || text[static_cast<size_t>(i)] == '\n' || text[static_cast<size_t>(i)] == '\r') {
      lines.push_back({start, i});
      if (i < n && text[static_cast<size_t>(i)] == '\r' && i + 1 < n &&
          text[static_cast<size_t>(i) + 1] == '\n')
        ++i;
      start = i + 1;
    }
  }
  return lines;
}
// The first line whose end reaches the index owns it, so an index at a line's end stays on that
// line. An index inside "\r\n" falls to the following line although it lies before its begin; XOf
// clamps for that case.
size_t LineOf(const std::vector<Line>& lines, int index) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (index <= lines[i].end) return i;
  return lines.size() - 1;
}

// What is drawn for a stretch of the text: a password field shows a bullet for each character.
std::string Shown(HWND hwnd, int begin, int end) {
  std::string_view part(hwnd->text.data() + begin, static_cast<size_t>(end - begin));
  if (!Password(hwnd)) return std::string(part);
  std::string bullets;
  // One bullet for each lead byte, so a two-byte "ä" shows one bullet and widths match the number
  // of characters.
  for (char c : part)
    if (!Continuation(c)) bullets += "\u25CF";
  return bullets;
}

// Measures text in the field's font on a device context of its own, so positions can be worked out
// outside painting. Lines are at least 1 pixel high, since IndexAt divides by the height.
struct Measure {
  explicit Measure(HWND hwnd) : dc(nullptr) {
    dc.SelectFont(FontOf(hwnd));
    gfx::TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    lineHeight = std::max(1, static_cast<int>(tm.tmHeight));
  }
  int Width(const std::string& s) const { return s.empty() ? 0 : dc.GetTextExtent(s).cx; }
  CClientDC dc;
  int lineHeight = 1;
};

// Where a line's text starts (client co-ordinates): alignment and the field's scrolling.
struct Layout {
  RECT box;
  std::vector<Line> lines;
  int top = 0;  // of the first line
  int lineHeight = 1;
};
Layout LayOut(HWND hwnd, const Measure& m) {
  Layout l;
  l.box = TextRect(hwnd);
  l.lines = Lines(hwnd);
  l.lineHeight = m.lineHeight;
  // A single line is centred: a box 20 high with a line of 14 puts the text 3 pixels below the
  // box's top.
  l.top = MultiLine(hwnd) ? l.box.top : l.box.top + (l.box.Height() - m.lineHeight) / 2;
  return l;
}
// Centred and right-aligned lines depend on their own width and ignore scrollX, which
// KeepCaretVisible holds at 0 for them. Otherwise the scroll offset shifts the text to the left.
int LineLeft(HWND hwnd, const Measure& m, const Layout& l, const Line& line) {
  const int width = m.Width(Shown(hwnd, line.begin, line.end));
  if (!IsCombo(hwnd) && (hwnd->style & ES_CENTER)) return l.box.left + (l.box.Width() - width) / 2;
  if (!IsCombo(hwnd) && (hwnd->style & ES_RIGHT)) return l.box.right - width;
  return l.box.left - hwnd->ctl.scrollX;
}
int XOf(HWND hwnd, const Measure& m, const Layout& l, int index) {
  const Line& line = l.lines[LineOf(l.lines, index)];
  return LineLeft(hwnd, m, l, line) +
         m.Width(Shown(hwnd, line.begin, std::clamp(index, line.begin, line.end)));
}
// Tries each character boundary of the line and keeps the one nearest to x; on a tie the earlier
// one wins. Whole prefixes are measured, as in XOf, so that a click and the caret agree.
int IndexInLine(HWND hwnd, const Measure& m, const Layout& l, const Line& line, int x) {
  const int left = LineLeft(hwnd, m, l, line);
  int best = line.begin, bestDistance = std::abs(x - left);
  for (int i = NextChar(hwnd->text, line.begin); i <= line.end; i = NextChar(hwnd->text, i)) {
    const int d = std::abs(x - (left + m.Width(Shown(hwnd, line.begin, i))));
    if (d < bestDistance) best = i, bestDistance = d;
    // At the end of the text NextChar returns the same index again, and the loop would never
    // finish without this.
    if (i == line.end) break;
  }
  return best;
}

// The parent gets the control's id in the low word and the code in the high word. SendMessage
// returns only after the parent has handled it, so the field's state must be complete before the
// call.
void Notify(HWND hwnd, WORD code) {
  if (HWND parent = GetParent(hwnd))
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(hwnd->id, code), reinterpret_cast<LPARAM>(hwnd));
}

// A single line scrolls sideways so the caret stays in the field.
void KeepCaretVisible(HWND hwnd) {
  auto& c = hwnd->ctl;
  if (MultiLine(hwnd) || (!IsCombo(hwnd) && (hwnd->style & (ES_CENTER | ES_RIGHT)))) {
    c.scrollX = 0;
    return;
  }
  Measure m(hwnd);
  const RECT box = TextRect(hwnd);
  const int caret = m.Width(Shown(hwnd, 0, c.selEnd)), whole = m.Width(Shown(hwnd, 0, Length(hwnd)));
  // One pixel of the box is kept free for the caret itself.
  const int width = std::max(1, box.Width() - 1);
  // Jumps a quarter of the width further than needed, so that typing doesn't scroll at each
  // character. With width 100, whole 300 and the caret at 130, scrollX becomes 55 and the caret
  // shows at 75.
  if (caret - c.scrollX >= width) c.scrollX = caret - width + width / 4;
  if (caret < c.scrollX) c.scrollX = std::max(0, caret - width / 4);
  // Leaves no needless gap behind the text: with width 100 and both caret and whole at 130, the 55
  // from above is cut to 31, which puts the caret in the last column, 99.
  c.scrollX = std::clamp(c.scrollX, 0, std::max(0, whole - width + 1));
}

// With extend the anchor stays and the selection grows or shrinks; without it the anchor follows
// and the selection is gone.
void MoveCaret(HWND hwnd, int to, bool extend) {
  auto& c = hwnd->ctl;
  c.selEnd = std::clamp(to, 0, Length(hwnd));
  if (!extend) c.selStart = c.selEnd;
  KeepCaretVisible(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// The text can have become shorter than the stored offsets. This bounds them to the text but
// doesn't move them to a character boundary.
void Clamp(HWND hwnd) {
  auto& c = hwnd->ctl;
  c.selStart = std::clamp(c.selStart, 0, Length(hwnd));
  c.selEnd = std::clamp(c.selEnd, 0, Length(hwnd));
}

bool Control() {
  return GetKeyState(VK_CONTROL) < 0;
}
bool Shift() {
  return GetKeyState(VK_SHIFT) < 0;
}

}  // namespace

// With nothing selected the clipboard keeps what it holds.
void Copy(HWND hwnd) {
  int from, to;
  Selection(hwnd, from, to);
  if (from == to || Password(hwnd)) return;
  os::SetClipboardText(
      hwnd, std::string_view(hwnd->text).substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

void Paste(HWND hwnd) {
  if (ReadOnly(hwnd)) return;
  std::string text = os::GetClipboardText(hwnd).value_or(std::string());
  // A single line takes the first line of the text.
  if (!MultiLine(hwnd)) text = text.substr(0, text.find_first_of("\r\n"));
  // An empty clipboard, or a single line whose pasted text begins with a break, leaves the
  // selection as it is instead of deleting it.
  if (!text.empty()) Replace(hwnd, text);
}

void Cut(HWND hwnd) {
  int from, to;
  Selection(hwnd, from, to);
  // Tested before Copy, so a read-only field neither deletes nor copies on a cut.
  if (from == to || ReadOnly(hwnd) || Password(hwnd)) return;
  Copy(hwnd);
  Replace(hwnd, "");
}

void SetSelection(HWND hwnd, int anchor, int caret) {
  hwnd->ctl.selStart = anchor;
  hwnd->ctl.selEnd = caret;
  Clamp(hwnd);
  KeepCaretVisible(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
}

RECT TextRect(HWND hwnd) {
  // With a client edge and a client area of 100 by 23, a single line gets left 4, top 2, right 96,
  // bottom 21; a multi-line edit starts at top 3.
  RECT client;
  GetClientRect(hwnd, client);
  if (IsCombo(hwnd)) return {client.left + 3, client.top, client.right - kComboButton, client.bottom};
  // Inside the 2-pixel edge the platform leaves a margin of 1 pixel above and 2 at either side; a
  // single line sits in the middle of the field, lines of a multi-line edit from its top.
  const int edge = (hwnd->exStyle & WS_EX_CLIENTEDGE) ? 2 : 0;
  RECT r{client.left + edge + kSideMargin, client.top + edge + kTopMargin, client.right - edge - kSideMargin,
         client.bottom - edge};
  if (!MultiLine(hwnd)) r.top = client.top + edge;
  return r;
}

int IndexAt(HWND hwnd, POINT client) {
  Measure m(hwnd);
  Layout l = LayOut(hwnd, m);
  int row = (client.y - l.top) / std::max(1, l.lineHeight);
  if (client.y < l.top) row = 0;
  // Points above the text count as the first line and points below as the last, so dragging out of
  // the field still gives an index.
  row = std::clamp(row, 0, static_cast<int>(l.lines.size()) - 1);
  return IndexInLine(hwnd, m, l, l.lines[static_cast<size_t>(row)], client.x);
}

POINT PositionOf(HWND hwnd, int index) {
  Measure m(hwnd);
  Layout l = LayOut(hwnd, m);
  index = std::clamp(index, 0, Length(hwnd));
  return POINT{XOf(hwnd, m, l, index), l.top + static_cast<int>(LineOf(l.lines, index)) * l.lineHeight};
}

LRESULT GetSelection(HWND hwnd, WPARAM fromOut, LPARAM toOut) {
  int from, to;
  Selection(hwnd, from, to);
  if (fromOut) *reinterpret_cast<DWORD*>(fromOut) = static_cast<DWORD>(from);
  if (toOut) *reinterpret_cast<DWORD*>(toOut) = static_cast<DWORD>(to);
  // MAKELONG keeps 16 bits of each offset; a caller with longer text takes them from the two
  // DWORDs.
  return static_cast<LRESULT>(MAKELONG(from, to));
}

// Clamps the stored offsets first, so from and to can be used on the text directly. Which end
// holds the caret is lost here; code that needs it reads selEnd.
void Selection(HWND hwnd, int& from, int& to) {
  Clamp(hwnd);
  from = std::min(hwnd->ctl.selStart, hwnd->ctl.selEnd);
  to = std::max(hwnd->ctl.selStart, hwnd->ctl.selEnd);
}

void SelectAll(HWND hwnd) {
  hwnd->ctl.selStart = 0;
  hwnd->ctl.selEnd = Length(hwnd);
  KeepCaretVisible(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// The one way a user's change reaches the text; an empty string deletes the selection.
bool Replace(HWND hwnd, const std::string& with) {
  auto& c = hwnd->ctl;
  int a, b;
  Selection(hwnd, a, b);
  std::string next =
      hwnd->text.substr(0, static_cast<size_t>(a)) + with + hwnd->text.substr(static_cast<size_t>(b));
  // The limit counts bytes of the whole result, and 0 means none. With limit 10 and 8 bytes of
  // text, pasting 4 over 2 selected gives 10 and is accepted. A refusal leaves text and selection
  // untouched.
  if (c.limit && next.size() > c.limit) {
    MessageBeep(0);
    return false;
  }
  hwnd->text = std::move(next);
  c.selStart = c.selEnd = a + static_cast<int>(with.size());
  c.modified = true;
  KeepCaretVisible(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
  // Sent after text, caret and scrolling are settled, so a handler that reads the field sees the
  // new state.
  Notify(hwnd, IsCombo(hwnd) ? kComboEditUpdate : EN_UPDATE);
  Notify(hwnd, IsCombo(hwnd) ? kComboEditChange : EN_CHANGE);
  return true;
}

void Char(HWND hwnd, UINT ch) {
  if (ReadOnly(hwnd)) return;
  auto& c = hwnd->ctl;
  Clamp(hwnd);
  if (ch == VK_BACK) {
    if (c.selStart == c.selEnd) {
      if (c.selEnd == 0) return;
      // Backspace without a selection first selects the character before the caret and lets
      // Replace delete it, so "\r\n" goes in one step.
      c.selStart = PreviousChar(hwnd->text, c.selEnd);
    }
    Replace(hwnd, "");
  } else if (ch == '\r') {
    // Without ES_WANTRETURN the Return is dropped here.
    if (MultiLine(hwnd) && (hwnd->style & ES_WANTRETURN)) Replace(hwnd, "\r\n");
  } else if (ch >= 0x20 && ch != 0x7F) {
    // Typing "ä" takes two calls; the second byte goes in behind the first, where Replace left the
    // caret.
    Replace(hwnd, std::string(1, static_cast<char>(ch)));
  } else if (ch == '\t' && MultiLine(hwnd)) {
    Replace(hwnd, "\t");
  }
}

// Keys that the field has no use for return false. A key that belongs to the field but changes
// nothing, such as Delete at the end, still returns true.
bool Key(HWND hwnd, UINT vk) {
  auto& c = hwnd->ctl;
  Clamp(hwnd);
  const bool shift = Shift(), control = Control();
  const std::string& text = hwnd->text;
  int from, to;
  Selection(hwnd, from, to);
  switch (vk) {
    case VK_LEFT:
      // Without Shift a selection collapses to its start.
      if (!shift && from != to)
        MoveCaret(hwnd, from, false);
      else
        MoveCaret(hwnd, control ? WordLeft(text, c.selEnd) : PreviousChar(text, c.selEnd), shift);
      return true;
    case VK_RIGHT:
      if (!shift && from != to)
        MoveCaret(hwnd, to, false);
      else
        MoveCaret(hwnd, control ? WordRight(text, c.selEnd) : NextChar(text, c.selEnd), shift);
      return true;
    case VK_HOME:
    case VK_END: {
      std::vector<Line> lines = Lines(hwnd);
      const Line& line = lines[LineOf(lines, c.selEnd)];
      int target = vk == VK_HOME ? line.begin : line.end;
      if (control) target = vk == VK_HOME ? 0 : Length(hwnd);
      MoveCaret(hwnd, target, shift);
      return true;
    }
    case VK_UP:
    case VK_DOWN: {
      // Up and Down in a single line or combo box are left to the caller.
      if (!MultiLine(hwnd)) return false;
      Measure m(hwnd);
      Layout l = LayOut(hwnd, m);
      const size_t row = LineOf(l.lines, c.selEnd);
      if ((vk == VK_UP && row == 0) || (vk == VK_DOWN && row + 1 >= l.lines.size())) return true;
      // The column is taken afresh from the caret's pixel position on each key; passing over a
      // short line therefore loses the earlier column.
      const int x = XOf(hwnd, m, l, c.selEnd);
      MoveCaret(hwnd, IndexInLine(hwnd, m, l, l.lines[vk == VK_UP ? row - 1 : row + 1], x), shift);
      return true;
    }
    case VK_DELETE:
      if (shift) {  // Shift+Delete cuts
        Cut(hwnd);
        return true;
      }
      if (ReadOnly(hwnd)) return true;
      if (from == to) {
        if (to == Length(hwnd)) return true;
        // Selects the next character for Replace to delete: with the caret at 2 in "ab\r\ncd" the
        // range is 2 to 4, the whole break.
        c.selStart = from, c.selEnd = NextChar(text, to);
      }
      Replace(hwnd, "");
      return true;
    case 0x2D:  // Insert: Ctrl copies, Shift pastes
      if (control) Copy(hwnd);
      if (shift) Paste(hwnd);
      return control || shift;
    default:
      break;
  }
  // Letters are commands only with Ctrl; plain ones return false here and are entered through
  // Char.
  if (!control) return false;
  switch (vk) {
    case 'A':
      SelectAll(hwnd);
      return true;
    case 'C':
      Copy(hwnd);
      return true;
    case 'X':
      Cut(hwnd);
      return true;
    case 'V':
      Paste(hwnd);
      return true;
    default:
      return false;
  }
}

void Press(HWND hwnd, POINT client, bool extend) {
  MoveCaret(hwnd, IndexAt(hwnd, client), extend);
}

// The anchor remains where Press put it, so dragging back across it turns the selection round.
void Drag(HWND hwnd, POINT client) {
  MoveCaret(hwnd, IndexAt(hwnd, client), true);
}

void SelectWord(HWND hwnd, POINT client) {
  const std::string& text = hwnd->text;
  const int at = IndexAt(hwnd, client);
  const int n = Length(hwnd);
  // The run of word characters (or of other characters) the point lies in.
  int probe = at < n ? at : PreviousChar(text, at);
  if (probe >= n) return;
  const bool word = WordByte(text[static_cast<size_t>(probe)]);
  int begin = probe, end = probe;
  while (begin > 0 && WordByte(text[static_cast<size_t>(PreviousChar(text, begin))]) == word &&
         text[static_cast<size_t>(PreviousChar(text, begin))] != '\n')
    begin = PreviousChar(text, begin);
  while (end < n && WordByte(text[static_cast<size_t>(end)]) == word &&
         text[static_cast<size_t>(end)] != '\r' && text[static_cast<size_t>(end)] != '\n')
    end = NextChar(text, end);
  // A word takes the blanks after it, as the desktops select it.
  if (word)
    while (end < n && text[static_cast<size_t>(end)] == ' ') ++end;
  // The anchor is set by hand and MoveCaret is told to extend, so it keeps this anchor while it
  // scrolls and repaints.
  hwnd->ctl.selStart = begin;
  MoveCaret(hwnd, end, true);
}

void Draw(HWND hwnd, CDC& dc, COLORREF color) {
  Measure m(hwnd);
  Layout l = LayOut(hwnd, m);
  const bool focused = GetFocus() == hwnd;
  int from, to;
  Selection(hwnd, from, to);
  const bool showSelection = focused || (!IsCombo(hwnd) && (hwnd->style & ES_NOHIDESEL));
  dc.SelectFont(FontOf(hwnd));
  dc.SetBkMode(gfx::TRANSPARENT);
  // The clip is needed because the text is drawn with DT_NOCLIP and a scrolled line starts left of
  // the box. RestoreDC at the end takes it off again.
  int saved = dc.gfx() ? dc.gfx()->SaveDC() : 0;
  if (dc.gfx())
    dc.gfx()->IntersectClipRect(l.box.left, 0, l.box.right, l.box.bottom + (MultiLine(hwnd) ? 0 : 1));
  for (size_t row = 0; row < l.lines.size(); ++row) {
    const Line& line = l.lines[row];
    const int top = l.top + static_cast<int>(row) * l.lineHeight;
    if (top >= l.box.bottom) break;
    const int left = LineLeft(hwnd, m, l, line);
    const std::string shown = Shown(hwnd, line.begin, line.end);
    RECT r{left, top, left + m.Width(shown) + 1, top + l.lineHeight};
    dc.SetTextColor(color);
    dc.DrawText(shown, &r, gfx::DT_SINGLELINE | gfx::DT_NOPREFIX | gfx::DT_NOCLIP);
    // The selected part of the line on the highlight, drawn over.
    const int a = std::max(from, line.begin), b = std::min(to, line.end);
    // A selected line break shows as 4 extra pixels behind the line, so an empty line within a
    // selection is visible too.
    const bool breakSelected = to > line.end && from <= line.end && row + 1 < l.lines.size();
    if (showSelection && (a < b || breakSelected)) {
      const int x0 = left + m.Width(Shown(hwnd, line.begin, a));
      const int x1 = left + m.Width(Shown(hwnd, line.begin, std::max(a, b))) + (breakSelected ? 4 : 0);
      RECT band{x0, top, x1, top + l.lineHeight};
      dc.FillSolidRect(&band, GetSysColor(COLOR_HIGHLIGHT));
      if (dc.gfx() && a < b) {
        int inner = dc.gfx()->SaveDC();
        dc.gfx()->IntersectClipRect(x0, top, x1, top + l.lineHeight);
        dc.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        // The whole line is drawn again, clipped to the band, instead of only the selected part;
        // its glyphs thus land exactly on those drawn before.
        dc.DrawText(shown, &r, gfx::DT_SINGLELINE | gfx::DT_NOPREFIX | gfx::DT_NOCLIP);
        dc.gfx()->RestoreDC(inner);
      }
    }
  }
  // The caret: a line the height of the text where the next character goes.
  if (focused && from == to && IsWindowEnabled(hwnd)) {
    const size_t row = LineOf(l.lines, hwnd->ctl.selEnd);
    const int x = XOf(hwnd, m, l, hwnd->ctl.selEnd);
    const int top = l.top + static_cast<int>(row) * l.lineHeight;
    RECT caret{x, top, x + 1, top + l.lineHeight};
    dc.FillSolidRect(&caret, color);
  }
  if (dc.gfx()) dc.gfx()->RestoreDC(saved);
}

}  // namespace ui::editfield
