/*
 * Keeps a pointer to the current Host, which answers dialogs, popup menus and waiting, with simple
 * defaults in the base class. A ScriptedHost takes that place for its lifetime, records requests
 * and answers them from queues, or with an empty answer once a queue has run out. The free
 * functions at the end act as the user: they post key and mouse messages, which take effect when
 * the message queue is worked off.
 */
#include "ui/Host.h"

#include "ui/FolderDialog.h"
#include "ui/PrintDialog.h"
#include "ui/Wnd.h"

#include <chrono>
#include <thread>

namespace ui {
namespace {
Host*& Current() {
  static Host* host = nullptr;
  return host;
}
}  // namespace

Host::~Host() = default;
bool Host::ModalIdle(HWND) {
  return false;
}
void Host::PollInput() {}
void Host::Beep(UINT) {}
BrowseAnswer Host::BrowseForFolder(const BrowseRequest& request) {
  return ShowFolderDialog(request);
}

Host& GetHost() {
  // Serves whenever no host is set, so callers get a valid reference in either case.
  static Host fallback;
  return Current() ? *Current() : fallback;
}

// The host is not owned here; the previous one is returned so that the caller can put it back.
Host* SetHost(Host* host) {
  Host* previous = Current();
  Current() = host;
  return previous;
}

UINT Host::TrackPopupMenu(const PopupMenuRequest&) {
  return 0;
}

PrintDialogAnswer Host::PrintDialog(const PrintDialogRequest& request) {
  return ShowPrintDialog(request);
}

void Host::Sleep(UINT ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

PrintDialogAnswer ScriptedHost::PrintDialog(const PrintDialogRequest& request) {
  printRequests.push_back(request);
  if (printAnswers.empty()) return {};
  PrintDialogAnswer answer = printAnswers.front();
  printAnswers.pop_front();
  return answer;
}

UINT ScriptedHost::TrackPopupMenu(const PopupMenuRequest& request) {
  menuRequests.push_back(request);
  // The function takes precedence and leaves the queued answers untouched.
  if (chooseMenuItem) return chooseMenuItem(request);
  if (menuAnswers.empty()) return 0;
  UINT id = menuAnswers.front();
  menuAnswers.pop_front();
  return id;
}

ScriptedHost::ScriptedHost() : previous_(SetHost(this)) {}
// Nested hosts have to end in reverse order, since each puts back the one it found.
ScriptedHost::~ScriptedHost() {
  SetHost(previous_);
}

// Runs at most one queued step per call and returns true if it did. The caption is noted only the
// first time a window handle is seen.
bool ScriptedHost::ModalIdle(HWND modal) {
  if (std::find(seen_.begin(), seen_.end(), modal) == seen_.end()) {
    seen_.push_back(modal);
    modalCaptions.push_back(GetWindowText(modal));
  }
  if (steps_.empty()) return false;
  Step step = std::move(steps_.front());
  // The step leaves the queue before it runs: it may open another modal window, whose idle calls
  // come back here and must find the next step.
  steps_.pop_front();
  step(modal);
  return true;
}

BrowseAnswer ScriptedHost::BrowseForFolder(const BrowseRequest& request) {
  browseRequests.push_back(request);
  if (browseAnswers.empty()) return {};
  BrowseAnswer answer = browseAnswers.front();
  browseAnswers.pop_front();
  return answer;
}

namespace {
HWND Target() {
  return GetFocus();
}
}  // namespace

void KeyDown(UINT vk) {
  if (HWND target = Target()) PostMessage(target, WM_KEYDOWN, vk, 1);
}

void KeyUp(UINT vk) {
  // The two top bits mark a key that was down and is now released; the low bit is a repeat count
  // of one.
  if (HWND target = Target()) PostMessage(target, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
}

void PressKey(UINT vk) {
  HWND target = Target();
  if (!target) return;
  PostMessage(target, WM_KEYDOWN, vk, 1);
  // Character messages are posted here directly. Digits and letters have key codes equal to their
  // ASCII capitals, so 'A' arrives as a capital.
  if (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB || vk == VK_BACK || vk == VK_SPACE ||
      (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
    PostMessage(target, WM_CHAR, vk == VK_RETURN ? '\r' : vk, 1);
  PostMessage(target, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
}

void TypeText(const std::string& text) {
  HWND target = Target();
  if (!target) return;
  // Goes byte by byte: a character of several bytes arrives as several messages. The unsigned type
  // keeps high bytes from turning negative.
  for (unsigned char c : text) PostMessage(target, WM_CHAR, c, 1);
}

void ClickAt(HWND hwnd, POINT client) {
  if (!IsWindow(hwnd)) return;
  POINT screen = client;
  ClientToScreen(hwnd, screen);
  // The cursor is moved as well, so code that asks for its position agrees with the messages.
  SetCursorPos(screen.x, screen.y);
  // A pointer arrives before it presses: windows that track the hot item see the move first.
  PostMessage(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
  PostMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
  PostMessage(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
}

namespace {
void PostMouse(UINT message, POINT screen) {
  // The message carries neither window nor coordinates, so the point has to be set as the cursor
  // position first.
  SetCursorPos(screen.x, screen.y);
  PostMessage(nullptr, message, 0, 0);
}
}  // namespace

void MouseDown(POINT screen) {
  PostMouse(WM_LBUTTONDOWN, screen);
}

void MouseMove(POINT screen) {
  PostMouse(WM_MOUSEMOVE, screen);
}

void MouseUp(POINT screen) {
  PostMouse(WM_LBUTTONUP, screen);
}

void Drag(HWND from, POINT fromClient, HWND to, POINT toClient) {
  if (!IsWindow(from) || !IsWindow(to)) return;
  POINT start = fromClient, end = toClient;
  ClientToScreen(from, start);
  ClientToScreen(to, end);
  MouseDown(start);
  constexpr int kSteps = 4;
  // Multiplying before dividing keeps the steps even and the last one exact: from 0 to 10 the
  // moves go to 2, 5, 7 and 10.
  for (int k = 1; k <= kSteps; ++k)
    MouseMove(POINT{start.x + (end.x - start.x) * k / kSteps, start.y + (end.y - start.y) * k / kSteps});
  MouseUp(end);
}

void Click(HWND hwnd) {
  RECT r;
  if (!GetClientRect(hwnd, r)) return;
  // A client rectangle starts at 0,0, so half its right and bottom is the centre: 80 by 20 gives
  // 40,10.
  ClickAt(hwnd, POINT{r.right / 2, r.bottom / 2});
}

}  // namespace ui
