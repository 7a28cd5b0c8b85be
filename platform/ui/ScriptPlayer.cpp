#include "ui/ScriptPlayer.h"

#include "WindowImpl.h"
#include "os/Clock.h"
#include "os/FileSystem.h"
#include "ui/Paint.h"
#include "ui/WindowQuery.h"
#include "ui/Wnd.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>
#include <utility>
#include <vector>

namespace ui {

namespace {

const std::map<std::string, UINT>& KeyNames() {
  static const std::map<std::string, UINT> names = {
      {"RETURN", 0x0D}, {"ENTER", 0x0D}, {"ESCAPE", 0x1B}, {"TAB", 0x09},     {"SPACE", 0x20}, {"BACK", 0x08},
      {"DELETE", 0x2E}, {"LEFT", 0x25},  {"UP", 0x26},     {"RIGHT", 0x27},   {"DOWN", 0x28},  {"HOME", 0x24},
      {"END", 0x23},    {"PRIOR", 0x21}, {"NEXT", 0x22},   {"CONTROL", 0x11}, {"SHIFT", 0x10}};
  return names;
}

// The text in capitals without the modifiers held before it ("CTRL+", "SHIFT+"), which go to held.
std::string TakeModifiers(const std::string& text, std::vector<UINT>* held) {
  std::string upper;
  for (char c : text) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  for (const auto& [prefix, modifier] :
       {std::pair<std::string, UINT>{"CTRL+", VK_CONTROL}, {"SHIFT+", VK_SHIFT}})
    while (upper.size() > prefix.size() && upper.compare(0, prefix.size(), prefix) == 0) {
      upper.erase(0, prefix.size());
      if (held) held->push_back(modifier);
    }
  return upper;
}

// A key, after modifiers held with it ("CTRL+A", "SHIFT+HOME").
bool ParseKey(const std::string& name, UINT& vk, std::vector<UINT>* held = nullptr) {
  const std::string upper = TakeModifiers(name, held);
  if (auto it = KeyNames().find(upper); it != KeyNames().end()) {
    vk = it->second;
    return true;
  }
  if (upper.size() == 1 && ((upper[0] >= 'A' && upper[0] <= 'Z') || (upper[0] >= '0' && upper[0] <= '9'))) {
    vk = static_cast<UINT>(upper[0]);
    return true;
  }
  if (upper.size() >= 2 && upper[0] == 'F') {
    int n = std::atoi(upper.c_str() + 1);
    if (n >= 1 && n <= 12 && upper.find_first_not_of("0123456789", 1) == std::string::npos) {
      vk = static_cast<UINT>(0x6F + n);
      return true;
    }
  }
  return false;
}

bool ParseNumber(const std::string& text, long long low, long long high, long long& out) {
  if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  out = std::atoll(text.c_str());
  return out >= low && out <= high;
}

// A control: its id, or ids separated by "/" when one lies inside another ("30127/30127": the control
// 30127 inside the control 30127, as a page's field inside its section button of the same id).
bool ParseControl(const std::string& text, std::vector<int>* path = nullptr) {
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = text.find('/', start);
    long long id = 0;
    if (!ParseNumber(text.substr(start, slash == std::string::npos ? slash : slash - start), 0, 0xFFFF, id))
      return false;
    if (path) path->push_back(static_cast<int>(id));
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

// "<control> <x> <y>": a control and a point in its client area.
bool ParsePlace(const std::string& text, std::string& control, POINT& place) {
  std::size_t a = text.find(' '), b = a == std::string::npos ? a : text.find(' ', a + 1);
  long long x = 0, y = 0;
  if (b == std::string::npos || !ParseControl(text.substr(0, a)) ||
      !ParseNumber(text.substr(a + 1, b - a - 1), 0, 100000, x) ||
      !ParseNumber(text.substr(b + 1), 0, 100000, y))
    return false;
  control = text.substr(0, a);
  place = POINT{static_cast<int>(x), static_cast<int>(y)};
  return true;
}

// "[CTRL+][SHIFT+]<control> <x> <y> <control> <x> <y>": where a drag starts and ends, and the keys
// held through it.
bool ParseDrag(const std::string& text, std::string& fromId, POINT& from, std::string& toId, POINT& to,
               std::vector<UINT>* held = nullptr) {
  const std::string rest = TakeModifiers(text, held);
  std::size_t third = rest.find(' ');
  for (int n = 0; n < 2 && third != std::string::npos; ++n) third = rest.find(' ', third + 1);
  return third != std::string::npos && ParsePlace(rest.substr(0, third), fromId, from) &&
         ParsePlace(rest.substr(third + 1), toId, to);
}

HWND FindControl(HWND parent, int id) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(child) == id && IsWindowVisible(child)) return child;
    if (HWND found = FindControl(child, id)) return found;
  }
  return nullptr;
}

// The control a step names, inside the window: with a plain id the first visible one in the window
// order, with a path each id looked up inside the control before it.
HWND FindControl(HWND window, const std::string& control) {
  std::vector<int> path;
  if (!window || !ParseControl(control, &path)) return nullptr;
  HWND found = window;
  for (int id : path)
    if (!(found = FindControl(found, id))) return nullptr;
  return found;
}

}  // namespace

ScriptPlayer::ScriptPlayer() : previous_(SetHost(this)) {}
ScriptPlayer::~ScriptPlayer() {
  SetHost(previous_);
}

bool ScriptPlayer::Load(const std::string& path, std::string& error) {
  std::string text;
  if (!os::IsRegularFile(path) || !os::ReadFile(path, text)) {
    error = "cannot read " + path;
    return false;
  }
  return Parse(text, error);
}

bool ScriptPlayer::Parse(const std::string& text, std::string& error) {
  std::vector<Command> steps;
  std::size_t start = 0;
  int line = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string row = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? text.size() + 1 : end + 1;
    ++line;
    while (!row.empty() && (row.back() == '\r' || row.back() == ' ' || row.back() == '\t')) row.pop_back();
    std::size_t first = row.find_first_not_of(" \t");
    if (first == std::string::npos || row[first] == '#') continue;
    row.erase(0, first);
    std::size_t blank = row.find(' ');
    Command c{row.substr(0, blank), blank == std::string::npos ? "" : row.substr(blank + 1), line};
    long long n = 0;
    std::string control;
    POINT place{};
    UINT vk = 0;
    bool ok =
        (c.verb == "key" && ParseKey(c.argument, vk)) || (c.verb == "type" && !c.argument.empty()) ||
        (c.verb == "click" && ParseControl(c.argument)) ||
        (c.verb == "clickat" && ParsePlace(c.argument, control, place)) ||
        (c.verb == "drag" && ParseDrag(c.argument, control, place, control, place)) ||
        (c.verb == "command" && ParseNumber(c.argument, 1, 0xFFFF, n)) ||
        ((c.verb == "wait" || c.verb == "limit") && ParseNumber(c.argument, 0, 3600000, n)) ||
        (c.verb == "clock" && ParseNumber(c.argument, 0, 86400000, n)) ||
        ((c.verb == "picture" || c.verb == "snap") && !c.argument.empty() &&
         c.argument.find_first_of("/\\") == std::string::npos && c.argument != ".." && c.argument != ".") ||
        ((c.verb == "shown" || c.verb == "gone") && !c.argument.empty()) ||
        ((c.verb == "close" || c.verb == "idle") && c.argument.empty());
    if (!ok) {
      error = "line " + std::to_string(line) + ": " + row;
      return false;
    }
    steps.push_back(std::move(c));
  }
  steps_ = std::move(steps);
  next_ = 0;
  deadline_ = 0;
  untilLimit_ = 0;
  until_ = nullptr;
  failed_ = false;
  waitLimitMs_ = kWaitLimitMs;
  return true;
}

HWND ScriptPlayer::ActiveWindow(HWND modal) const {
  if (modal && IsWindow(modal)) return modal;
  if (HWND active = GetActiveWindow(); active && IsWindowVisible(active)) return active;
  for (HWND w : TopLevelWindows())
    if (IsWindowVisible(w)) return w;
  return nullptr;
}

bool ScriptPlayer::ModalIdle(HWND modal) {
  if (!started_) return previous_ ? previous_->ModalIdle(modal) : Host::ModalIdle(modal);
  return Play(modal);
}

bool ScriptPlayer::Step() {
  started_ = true;
  return Play(nullptr);
}

namespace {
// An idle step waits for the first tick of timers of up to a second.
constexpr UINT kIdleTimerMs = 1000;
constexpr const char* kIdleWhat = "for the program to become idle (timers of up to a second to tick)";

// A visible top-level window with the title, or of the window class.
bool WindowShows(const std::string& title) {
  for (HWND w : TopLevelWindows())
    if (IsWindowVisible(w) && (GetWindowText(w) == title || GetClassName(w) == title)) return true;
  return false;
}

// Waits run on real time: the program's clock may be the player's own, which only clock steps move.
uint64_t ScriptPlayerSteadyMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

bool ScriptPlayer::AdvanceClock() {
  if (!clock_ || clockLeft_ == 0) return false;
  const uint64_t now = os::GetTickCount64();
  uint64_t due = 0, step = clockLeft_;
  if (NextTimerDue(due)) step = std::min(step, due > now ? due - now : 1);
  clock_->Advance(static_cast<int64_t>(step));
  clockLeft_ -= step;
  return true;
}

bool ScriptPlayer::Play(HWND modal) {
  // One stretch of the clock per turn: the timers it reaches run before it moves on.
  if (AdvanceClock()) return true;
  if (deadline_) {
    if (ScriptPlayerSteadyMs() < deadline_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return true;
    }
    deadline_ = 0;
  }
  if (untilLimit_) {
    // Play runs on an empty queue: whatever the last steps posted is done; what the step waits for
    // (a timer's first tick, a window) may still be to come.
    if (!until_()) {
      if (uint64_t due = 0; clock_ && untilWhat_ == kIdleWhat && FirstTickDue(kIdleTimerMs, due)) {
        const uint64_t now = os::GetTickCount64();
        clockLeft_ = due > now ? due - now : 1;
        return AdvanceClock();
      }
      if (ScriptPlayerSteadyMs() < untilLimit_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return true;
      }
      // The steps after it would go to windows that are not there: the script ends.
      const std::string limit = waitLimitMs_ % 1000 == 0 ? std::to_string(waitLimitMs_ / 1000) + " s"
                                                         : std::to_string(waitLimitMs_) + " ms";
      errors.push_back("line " + std::to_string(untilLine_) + ": waited " + limit + " " + untilWhat_ +
                       ", in vain");
      failed_ = true;
      next_ = steps_.size();
    }
    untilLimit_ = 0;
    until_ = nullptr;
  }
  if (next_ >= steps_.size()) return false;
  const Command& c = steps_[next_++];
  HWND target = ActiveWindow(modal);
  auto fail = [&](const std::string& why) {
    errors.push_back("line " + std::to_string(c.line) + ": " + why);
  };
  if (c.verb == "key") {
    UINT vk = 0;
    std::vector<UINT> held;
    ParseKey(c.argument, vk, &held);
    for (UINT modifier : held) KeyDown(modifier);
    if (std::find(held.begin(), held.end(), VK_CONTROL) != held.end()) {
      // With Ctrl a letter types its control character, as a keyboard does.
      KeyDown(vk);
      if (vk >= 'A' && vk <= 'Z')
        if (HWND focus = GetFocus()) PostMessage(focus, WM_CHAR, vk - 'A' + 1, 1);
      KeyUp(vk);
    } else {
      PressKey(vk);
    }
    for (auto it = held.rbegin(); it != held.rend(); ++it) KeyUp(*it);
  } else if (c.verb == "type") {
    TypeText(c.argument);
  } else if (c.verb == "click") {
    HWND control = FindControl(target, c.argument);
    if (control)
      Click(control);
    else
      fail("no control " + c.argument);
  } else if (c.verb == "clickat") {
    std::string id;
    POINT place{};
    ParsePlace(c.argument, id, place);
    HWND control = FindControl(target, id);
    if (control)
      ClickAt(control, place);
    else
      fail("no control " + c.argument);
  } else if (c.verb == "drag") {
    std::string fromId, toId;
    POINT from{}, to{};
    std::vector<UINT> held;
    ParseDrag(c.argument, fromId, from, toId, to, &held);
    HWND source = FindControl(target, fromId);
    HWND goal = FindControl(target, toId);
    if (source && goal) {
      for (UINT modifier : held) KeyDown(modifier);
      Drag(source, from, goal, to);
      for (auto it = held.rbegin(); it != held.rend(); ++it) KeyUp(*it);
    } else {
      fail("no control " + (source ? toId : fromId));
    }
  } else if (c.verb == "command") {
    if (target)
      PostMessage(target, WM_COMMAND, static_cast<WPARAM>(std::atoi(c.argument.c_str())), 0);
    else
      fail("no window");
  } else if (c.verb == "wait") {
    deadline_ = ScriptPlayerSteadyMs() + static_cast<uint64_t>(std::atoll(c.argument.c_str()));
    if (deadline_ == 0) deadline_ = 1;
  } else if (c.verb == "idle" || c.verb == "shown" || c.verb == "gone") {
    untilLimit_ = ScriptPlayerSteadyMs() + waitLimitMs_;
    untilLine_ = c.line;
    if (c.verb == "idle") {
      untilWhat_ = kIdleWhat;
      until_ = [] {
        uint64_t due = 0;
        return !FirstTickDue(kIdleTimerMs, due);
      };
    } else {
      const bool shown = c.verb == "shown";
      untilWhat_ = "for the window \"" + c.argument + (shown ? "\" to show" : "\" to go");
      until_ = [shown, title = c.argument] { return WindowShows(title) == shown; };
    }
  } else if (c.verb == "limit") {
    waitLimitMs_ = static_cast<uint64_t>(std::atoll(c.argument.c_str()));
  } else if (c.verb == "clock") {
    if (!clock_) clock_ = std::make_unique<os::FixedClock>(os::GetSystemTimeMs(), os::GetTickCount64());
    clockLeft_ = static_cast<uint64_t>(std::atoll(c.argument.c_str()));
  } else if (c.verb == "picture") {
    int n = 0;
    for (HWND w : TopLevelWindows()) {
      if (!IsWindowVisible(w)) continue;
      std::string file = folder_ + "/" + c.argument + "-" + std::to_string(++n) + ".png";
      if (PaintWindowToPng(w, file))
        pictures.push_back(file);
      else
        fail("cannot write " + file);
    }
    if (n == 0) fail("no window to picture");
  } else if (c.verb == "snap") {
    std::string file = folder_ + "/" + c.argument + ".png";
    HWND shown = modal && IsWindow(modal) ? modal : nullptr;
    // The last made is on top; the desktop window lies beneath all, whenever it was made.
    for (HWND w : TopLevelWindows())
      if (!modal && IsWindowVisible(w) && GetClassName(w) != "#32769") shown = w;
    target = shown;
    if (!target)
      fail("no window to picture");
    else if (PaintWindowToPng(target, file))
      pictures.push_back(file);
    else
      fail("cannot write " + file);
  } else if (c.verb == "close") {
    if (target)
      PostMessage(target, WM_CLOSE, 0, 0);
    else
      fail("no window");
  }
  return true;
}

std::unique_ptr<ScriptPlayer> ScriptPlayer::FromEnvironment(std::string& error) {
  const char* script = std::getenv("MVK_UI_SCRIPT");
  if (!script || !*script) return nullptr;
  auto player = std::make_unique<ScriptPlayer>();
  if (!player->Load(script, error)) return nullptr;
  if (const char* folder = std::getenv("MVK_UI_PICTURES"); folder && *folder) {
    os::CreateDirectories(folder);
    player->SetPictureFolder(folder);
  }
  return player;
}

}  // namespace ui
