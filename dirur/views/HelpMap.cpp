/*
 * Keeps a process-wide table from numeric help ids to topics in help files, and looks up the topic
 * or hint for the window under the cursor. registerHelpAliases must fill the table first; a lookup
 * by screen point then walks the window tree for the smallest window whose id has a topic.
 * CHintWnd runs that lookup from its timer once the cursor rests, and may also show the value of
 * an expression found in the window's text. Relay takes the other path: mouse messages make it ask
 * windows for a hint. Both end in ShowTool and share the current tool, its text and the time of
 * the last showing.
 */
#include "HelpMap.h"

#include "Shell.h"
#include "groundwork/ExprString.h"
#include "groundwork/Services.h"
#include "groundwork/ViewDocument.h"
#include "os/Clock.h"
#include "os/Directory.h"
#include "os/MessageBox.h"
#include "ui/App.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <typeinfo>

namespace dirur {

namespace {
std::map<uint32_t, std::string>& Map() {
  static std::map<uint32_t, std::string> map;
  return map;
}
std::string& StartTopic() {
  static std::string topic;
  return topic;
}

std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r\n");
  // Needed before the substr below, which would throw for a start position of npos.
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Decimal digits only, within 32 bits.
bool ParseId(const std::string& field, uint32_t& id) {
  std::string s = Trim(field);
  // Ten digits cannot overflow the 64-bit sum, so the range test after the loop is enough:
  // 4294967296 has ten digits and is refused there. On failure id keeps its old value.
  if (s.empty() || s.size() > 10) return false;
  uint64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFu) return false;
  id = static_cast<uint32_t>(value);
  return true;
}

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  std::size_t n = std::char_traits<char>::length(prefix);
  if (s.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

std::string BaseName(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Such windows are no candidates for a help id themselves, but Visit still goes through their
// children.
bool IsBrowserWindow(HWND hwnd) {
  std::string name = ui::GetClassName(hwnd);
  return name == "Internet Explorer_Server" || name == "Shell DocObject View" || name == "Shell Embedding";
}

// The window and its ancestors up to its top-level window are enabled.
bool EnabledUpToTop(HWND hwnd) {
  for (HWND w = hwnd; w; w = ui::GetParent(w))
    if (!ui::IsWindowEnabled(w)) return false;
  return true;
}

// The 3 x 3 square around the point lies in the window and in every ancestor's client area.
bool PointVisibleIn(HWND hwnd, POINT screen) {
  for (HWND w = hwnd; w; w = ui::GetParent(w)) {
    RECT r{};
    if (w == hwnd) {
      if (!ui::GetWindowRect(w, r)) return false;
    } else {
      if (!ui::GetClientRect(w, r)) return false;
      POINT origin{0, 0};
      ui::ClientToScreen(w, origin);
      r = RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
    }
    // For a window from 10 to 20, x may run from 11 to 18: right is exclusive and one pixel of
    // margin is kept on both sides.
    if (screen.x - 1 < r.left || screen.x + 1 >= r.right || screen.y - 1 < r.top || screen.y + 1 >= r.bottom)
      return false;
  }
  return true;
}

// Uses the same fallback as FindHelpTopic, so an id accepted here does yield a topic: 0x00120034
// also counts when only 0x00120000 is listed.
bool HasTopic(uint32_t id) {
  return Map().count(id) || Map().count(id & 0xFFFF0000u);
}

// A negative area means that nothing has been found yet; id is then 0.
struct Candidate {
  uint32_t id = 0;
  long long area = -1;
};

// Depth first, parent before child. The comparison of areas is strict, so a child that covers
// exactly its parent's area does not replace it.
void Visit(HWND hwnd, POINT screen, Candidate& best) {
  if (!ui::IsWindow(hwnd)) return;  // gone while we walked
  RECT r{};
  bool takesPart = ui::GetWindowRect(hwnd, r) && ui::PtInRect(r, screen) && PointVisibleIn(hwnd, screen) &&
                   !IsBrowserWindow(hwnd) && EnabledUpToTop(hwnd) && ui::IsWindowVisible(hwnd) &&
                   ui::GetDlgCtrlID(hwnd) != -1;
  if (takesPart) {
    POINT client = screen;
    ui::ScreenToClient(hwnd, client);
    // The window's own answer comes first, then its stored help id. Handling a sent message can
    // destroy the window, hence the repeated IsWindow tests.
    auto id = static_cast<uint32_t>(ui::SendMessage(hwnd, GetContextHelpIdMessage(), client.x, 0));
    if (ui::IsWindow(hwnd) && id == 0) id = ui::GetWindowContextHelpId(hwnd);
    if (ui::IsWindow(hwnd) && id == 0) {
      std::vector<HWND> under = ui::ChildWindowsAtPoint(hwnd, client);
      // A child lends only its high word, the id of its group: 0x00120034 becomes 0x00120000.
      if (!under.empty()) id = ui::GetWindowContextHelpId(under.front()) & 0xFFFF0000u;
    }
    if (id != 0 && HasTopic(id)) {
      long long area = static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
      if (best.area < 0 || area < best.area) best = {id, area};
    }
  }
  if (!ui::IsWindow(hwnd)) return;
  // Collected before the first visit, since a message sent during a visit may destroy or reorder
  // siblings and break the chain. Children are visited even when their parent took no part.
  std::vector<HWND> children;
  for (HWND c = ui::GetWindow(hwnd, ui::GW_CHILD); c; c = ui::GetWindow(c, ui::GW_HWNDNEXT))
    children.push_back(c);
  for (HWND c : children) Visit(c, screen, best);
}

// A grid cell editor stands for its grid.
bool IsCellEditor(HWND hwnd) {
  if (ui::GetClassName(hwnd) == "CZellEdit") return true;
  ui::CWnd* wnd = ui::CWnd::FromHandlePermanent(hwnd);
  if (!wnd) return false;
  std::string name = typeid(*wnd).name();
  // Mangled type names of the Itanium scheme put the length before the name, and CZellEdit has
  // nine letters.
  return name.find("9CZellEdit") != std::string::npos;
}

// The framework shows tool tips for the window, or the window runs a modal loop.
bool AsksForHints(HWND hwnd) {
  return (ui::GetFrameworkFlags(hwnd) & (ui::WF_TOOLTIPS | ui::WF_TRACKINGTOOLTIPS | ui::WF_MODALLOOP)) != 0;
}
// Filled and emptied by MarkContainer and shared by all hint windows. A handle stays in the set
// until it is unmarked there.
std::set<HWND>& Containers() {
  static std::set<HWND> set;
  return set;
}

// A window without parent counts too, which ends the upward walk in OnTimer at the top-level
// window at the latest.
bool IsContainer(HWND hwnd) {
  return Containers().count(hwnd) || ui::GetClassName(hwnd) == "#32770" || !ui::GetParent(hwnd);
}

double Round4(double v) {
  return std::round(v * 10000.0) / 10000.0;
}
}  // namespace

UINT GetContextHelpIdMessage() {
  // Windows gives the same number for the same string throughout a session, so windows of other
  // modules can answer the message by registering that name.
  static const UINT message = ui::RegisterWindowMessage("GetWindowContextHelpId");
  return message;
}

std::vector<std::string> readHelpAliases(const std::string& folder) {
  std::vector<std::string> files;
  std::string base = folder;
  if (base.empty() || (base.back() != '\\' && base.back() != '/')) base += '\\';
  os::FileFinder finder;
  os::FindData data;
  for (bool ok = finder.FindFirst(base + "*.ali", data); ok; ok = finder.FindNext(data))
    if (!data.IsDirectory()) files.push_back(base + data.name);
  return files;
}

// The order of the files matters: the first file to define an id keeps it.
void registerHelpAliases(const std::vector<std::string>& files) {
  // A rebuild (another language's help folder) starts over: the start topic is the first file's.
  Map().clear();
  StartTopic().clear();
  for (const std::string& file : files) {
    std::string name = BaseName(file);
    if (name.size() < 3) continue;
    // Only the last three characters are replaced: "help.ali" gives "help.chm::/html/". The start
    // topic is set before the file is read, so it stands even if reading fails.
    std::string prefix = name.substr(0, name.size() - 3) + "chm::/html/";
    if (StartTopic().empty()) StartTopic() = prefix + "Start.htm";
    std::vector<std::string> lines;
    if (!gw::ReadTextList(file, lines, 1252)) continue;
    for (const std::string& line : lines) {
      gw::CExprString fields(line);
      if (std::count(line.begin(), line.end(), ';') < 2) continue;
      uint32_t id = 0;
      // Id 0 means "no help id" throughout the lookup and so cannot name a topic.
      if (!ParseId(fields.Field(0), id) || id == 0) continue;
      std::string anchor = Trim(fields.Field(1));
      std::string topicFile = Trim(fields.Field(2));
      // The prefix already ends in html/, so a leading folder is cut: "./html/Page.htm" with
      // anchor "a" in help.ali gives "help.chm::/html/Page.htm#a".
      if (topicFile.rfind("./", 0) == 0) topicFile.erase(0, 2);
      if (StartsWithNoCase(topicFile, "html\\") || StartsWithNoCase(topicFile, "html/"))
        topicFile.erase(0, 5);
      std::string topic = prefix + topicFile + "#" + anchor;
      // emplace leaves an existing entry alone; the second definition is dropped and reported in
      // developer mode only.
      auto [it, added] = Map().emplace(id, topic);
      if (!added && gw::GetSharedState().developerMode) {
        char text[1024];
        std::snprintf(text, sizeof text, "Für Hilfe-ID <0x%08X> ist sowohl '%s' als auch '%s' definiert", id,
                      it->second.c_str(), topic.c_str());
        os::AfxMessageBox(text, os::MB_OK);
      }
    }
  }
}

// Refers to the live table, whose contents change with the next registerHelpAliases.
const std::map<uint32_t, std::string>& GetHelpMap() {
  return Map();
}

const std::string& defaultHelpTopic() {
  return StartTopic();
}

std::string FindHelpTopic(uint32_t id) {
  auto it = Map().find(id);
  if (it == Map().end()) it = Map().find(id & 0xFFFF0000u);
  return it == Map().end() ? std::string() : it->second;
}

uint32_t GetHelpIdAtPoint(POINT screen) {
  Candidate best;
  // One candidate is carried through all top-level windows, so the smallest area wins across the
  // whole screen, whatever the stacking order.
  for (HWND top : ui::TopLevelWindows()) Visit(top, screen, best);
  return best.id;
}

std::string getHelpTopicAt(POINT screen, bool highWordOnly) {
  uint32_t id = GetHelpIdAtPoint(screen);
  if (id == 0) return {};
  // Asks for the group's topic even if the full id has one of its own.
  if (highWordOnly) id &= 0xFFFF0000u;
  return FindHelpTopic(id);
}

// ---- hint window

void CHintWnd::MarkContainer(HWND hwnd, bool container) {
  if (container)
    Containers().insert(hwnd);
  else
    Containers().erase(hwnd);
}

BOOL CHintWnd::Create(ui::CWnd* /*parent*/) {
  ui::CWnd* owner = ui::AfxGetMainWnd();
  // Starts empty and without WS_VISIBLE; SyncWindow shows it later.
  if (!CreateEx(ui::WS_EX_TOPMOST | ui::WS_EX_TOOLWINDOW, "tooltips_class32", "", ui::WS_POPUP,
                RECT{0, 0, 0, 0}, nullptr, 0))
    return FALSE;
  tip_.SetOwner(owner ? owner->GetSafeHwnd() : nullptr);
  SetTimer(kTimerId, 100);
  return TRUE;
}

// The caller sets description_, image_ and imageList_ beforehand, because they are measured and
// drawn from here on. The old tool is removed while tool_ still names it.
void CHintWnd::ShowTool(HWND hwnd, const std::string& text) {
  if (tool_) tip_.DelTool(tool_);
  tool_ = hwnd;
  text_ = text;
  tip_.SetDescription(description_);
  tip_.AddTool(hwnd, text);
  tip_.Show(hwnd);
  // The window takes the size of icon, text and description, below the cursor.
  if (m_hWnd) {
    ui::CClientDC dc(this);
    // The font must be the one OnPaint uses, or the measured size would not fit the text.
    dc.SelectFont(ui::GetStockFont(gfx::DEFAULT_GUI_FONT));
    SIZE t = dc.GetTextExtent(text_);
    SIZE d = description_.empty() ? SIZE{0, 0} : dc.GetTextExtent(description_);
    SIZE icon = GetIconSize();
    int width = 4 + (icon.cx ? icon.cx + 4 : 0) + std::max(t.cx, d.cx) + 4;
    int height = std::max<int>(icon.cy, t.cy + d.cy) + 6;
    POINT cursor{};
    ui::GetCursorPos(cursor);
    MoveWindow(cursor.x, cursor.y + 20, width, height, FALSE);
    Invalidate(FALSE);
  }
  SyncWindow();
  lastShow_ = os::GetTickCount64();
  shownOnce_ = true;
}

bool CHintWnd::DrawIcon(ui::CDC& dc, const RECT& rect) const {
  if (image_ < 0 || !imageList_) return false;
  SIZE size = imageList_->GetImageSize();
  // Centres the image in a 20 x 20 box: a 16-pixel icon is moved by 2 pixels each way.
  POINT at{rect.left + (20 - size.cx) / 2, rect.top + (20 - size.cy) / 2};
  return imageList_->Draw(&dc, image_, at);
}

void CHintWnd::OnPaint(ui::CDC* dc) {
  if (!dc) return;
  RECT client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, ui::RGB(255, 255, 225));  // the tip colours
  if (!IsShown()) return;
  int x = 4;
  if (image_ >= 0) {
    DrawIcon(*dc, RECT{x, 3, x + 20, 23});
    x += 24;
  }
  dc->SelectFont(ui::GetStockFont(gfx::DEFAULT_GUI_FONT));
  dc->SetBkMode(gfx::TRANSPARENT);
  dc->SetTextColor(ui::RGB(0, 0, 0));
  dc->TextOut(x, 3, text_);
  if (!description_.empty()) dc->TextOut(x, 3 + dc->GetTextExtent(text_).cy, description_);
}

void CHintWnd::Relay(const ui::MSG& msg) {
  switch (msg.message) {
    case ui::WM_MOUSEMOVE:
    case ui::WM_NCMOUSEMOVE:
    case ui::WM_LBUTTONUP:
    case ui::WM_RBUTTONUP:
    case 0x0208:  // WM_MBUTTONUP
      break;
    default:
      return;
  }
  if (ui::GetKeyState(ui::VK_LBUTTON) < 0 || ui::GetKeyState(0x02) < 0 || ui::GetKeyState(0x04) < 0) return;
  // After a showing, by Relay or by the timer, further messages are ignored for kQuietMs. Before
  // the first one lastShow_ has no meaning, hence shownOnce_.
  if (shownOnce_ && os::GetTickCount64() - lastShow_ < kQuietMs) return;
  POINT pos = msg.pt;
  // Windows also sends mouse moves when the position has not changed.
  if (pos.x == lastRelay_.x && pos.y == lastRelay_.y) return;
  lastRelay_ = pos;

  HWND under = msg.hwnd;
  if (!ui::IsWindow(under)) return;
  int id = ui::GetDlgCtrlID(IsCellEditor(under) ? ui::GetParent(under) : under);
  HWND flagged = under;
  while (flagged && !AsksForHints(flagged)) flagged = ui::GetParent(flagged);
  // No window up the chain asks for hints: the present tip is left as it is.
  if (!flagged) return;
  for (HWND w = flagged; w; w = ui::GetParent(w)) {
    // A fresh record for each window, so nothing left by one that declined reaches the next. The
    // first nonzero answer wins, and id remains that of the window under the mouse.
    CHintRecord record;
    if (ui::SendMessage(w, WM_QUERYHINT, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&record)) == 0)
      continue;
    if (record.text != text_ || !IsShown()) {
      description_ = record.description;
      imageList_ = record.imageList;
      image_ = record.image;
      if (image_ >= 0 && !imageList_) imageList_ = &gw::GetStandardImageList();
      ShowTool(w, record.text);
    }
    return;
  }
  // Nobody had a hint, so the tip is withdrawn.
  if (tool_) tip_.DelTool(tool_);
  tool_ = nullptr;
  text_.clear();
  SyncWindow();
}

void CHintWnd::SyncWindow() {
  if (!m_hWnd) return;
  bool shown = IsShown();
  // SW_SHOWNA shows the window without taking the activation from the user's window.
  if (shown != (IsWindowVisible() != FALSE)) ShowWindow(shown ? ui::SW_SHOWNA : ui::SW_HIDE);
}

void CHintWnd::OnTimer(UINT_PTR id) {
  if (id != kTimerId) return CWnd::OnTimer(id);
  POINT cursor{};
  ui::GetCursorPos(cursor);
  bool button = ui::GetKeyState(ui::VK_LBUTTON) < 0 || ui::GetKeyState(0x02) < 0 || ui::GetKeyState(0x04) < 0;
  if (button || cursor.x != lastCursor_.x || cursor.y != lastCursor_.y) {
    lastCursor_ = cursor;
    rest_ = 0;
    // A tip goes away when the mouse leaves its window (or the window goes).
    HWND over = ui::WindowFromPoint(cursor);
    bool overTool = false;
    for (HWND w = over; w && !overTool; w = ui::GetParent(w)) overTool = w == tool_;
    if (!overTool || !ui::IsWindow(tool_)) {
      tip_.Pop();
      SyncWindow();
    }
    return;
  }
  // Act once per rest.
  if (++rest_ != kRestTicks) return;
  if (!ui::GetForegroundWindow()) return;
  HWND hit = ui::WindowFromPoint(cursor);
  if (!hit || hit == m_hWnd) return;
  HWND under = hit;
  if (IsCellEditor(under) && ui::GetParent(under)) under = ui::GetParent(under);
  HWND container = under;
  HWND inner = under;  // the window directly inside the container
  while (container && !IsContainer(container)) {
    inner = container;
    container = ui::GetParent(container);
  }

  std::string topic = getHelpTopicAt(cursor, false);
  if (!topic.empty()) {
    if (ui::CWnd* frame = ui::AfxGetMainWnd())
      frame->SendMessage(WM_SHOWHELPTOPIC, static_cast<WPARAM>(ui::GetDlgCtrlID(under)),
                         reinterpret_cast<LPARAM>(topic.c_str()));
    lastShow_ = os::GetTickCount64();
    shownOnce_ = true;
  }

  // Read from the window hit, not from the grid that stands in for a cell editor.
  std::string text = ui::GetWindowText(hit);
  if (text.empty() || text.size() > 512) return;
  gw::CExprString expr(text);
  expr.SetMessagesOff(true);
  double value = expr.Value();
  if (expr.ErrorCount() != 0) return;
  // strtod stops at the first character that is not part of a number. If "3+4" evaluates to 7,
  // strtod gives 3 and the result is shown; for a plain "12" both agree and no tip appears.
  double plain = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(plain)) plain = 0;
  if (Round4(value) == Round4(plain)) return;
  char formatted[64];
  // %g keeps six significant digits: 1234567 appears as 1.23457e+06.
  std::snprintf(formatted, sizeof formatted, "%g", value);
  if (formatted == text_ && IsShown()) return;
  // Clears what an earlier hint left behind, or ShowTool would add its description and icon to the
  // number.
  description_.clear();
  image_ = -1;
  imageList_ = nullptr;
  ShowTool(inner, formatted);
}

}  // namespace dirur
