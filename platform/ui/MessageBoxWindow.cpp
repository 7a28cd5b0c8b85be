/*
 * Shows message boxes as windows of this toolkit and blocks until there is an answer. Constructing
 * the host installs it for the os layer, and destroying it puts the previous one back. Show
 * measures the text, derives the layout from it, creates the box with its controls, disables the
 * owner and pumps messages. Box turns button clicks, Escape and closing into `answer`, and a
 * nonzero value there ends the loop in Show.
 */
#include "ui/MessageBoxWindow.h"

#include "ui/Host.h"
#include "ui/Wnd.h"

#include <algorithm>

namespace ui {
namespace {

constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kIconSize = 32;

// The '&' marks the letter that works as the button's mnemonic.
const char* ButtonText(int answer) {
  switch (answer) {
    case os::IDOK:
      return "OK";
    case os::IDCANCEL:
      return "Abbrechen";
    case os::IDABORT:
      return "&Abbrechen";
    case os::IDRETRY:
      return "&Wiederholen";
    case os::IDIGNORE:
      return "&Ignorieren";
    case os::IDYES:
      return "&Ja";
    case os::IDNO:
      return "&Nein";
    default:
      return "";
  }
}

uintptr_t IconOf(unsigned style) {
  switch (style & os::MB_ICONMASK) {
    case os::MB_ICONHAND:
      return IDI_HAND;
    case os::MB_ICONQUESTION:
      return IDI_QUESTION;
    case os::MB_ICONEXCLAMATION:
      return IDI_EXCLAMATION;
    case os::MB_ICONASTERISK:
      return IDI_ASTERISK;
    default:
      return 0;
  }
}

// The box's window: a button ends it with its id; Escape and closing end it only where the platform
// allows (a Cancel button, or OK alone).
class Box : public CWnd {
 public:
  explicit Box(std::vector<int> buttons) : buttons_(std::move(buttons)) {}
  // 0 means no answer yet, so it can't serve as a button's id.
  int answer = 0;

  // Lets the dialog keys, such as Tab and Escape, act before the message is dispatched to the
  // focused control.
  BOOL PreTranslateMessage(MSG* msg) override { return IsDialogMessage(m_hWnd, *msg); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
      int id = LOWORD(wParam);
      // A cancel command without a Cancel button counts as the only button when there is just one.
      // With several, as in a Yes/No box, it becomes 0, which Has refuses, so the box stays open.
      if (id == os::IDCANCEL && !Has(os::IDCANCEL)) id = buttons_.size() == 1 ? buttons_.front() : 0;
      if (Has(id)) answer = id;
      return 0;
    }
    if (message == WM_CLOSE) {
      if (Has(os::IDCANCEL) || buttons_.size() == 1)
        answer = Has(os::IDCANCEL) ? os::IDCANCEL : buttons_.front();
      // The base class doesn't see the message, so the window stays until Show has read the answer
      // and destroys it.
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }

 private:
  bool Has(int id) const { return std::find(buttons_.begin(), buttons_.end(), id) != buttons_.end(); }
  std::vector<int> buttons_;
};

// Gives at least one line, even for empty text. "a\r\nb" gives "a" and "b", and a trailing newline
// adds an empty line that counts towards the height.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n')
      lines.emplace_back();
    else if (c != '\r')
      lines.back().push_back(c);
  }
  return lines;
}

}  // namespace

// The previous host is kept as a plain pointer, so it must outlive this one, and nested hosts must
// go in reverse order.
WindowMessageBoxHost::WindowMessageBoxHost() : previous_(os::SetMessageBoxHost(this)) {}

WindowMessageBoxHost::~WindowMessageBoxHost() {
  os::SetMessageBoxHost(previous_);
}

int WindowMessageBoxHost::Show(const os::MessageBoxRequest& request) {
  std::vector<int> buttons = os::MessageBoxButtons(request.style);
  int fallback = os::MessageBoxDefaultAnswer(request.style);
  // Measure the text with the dialog font.
  auto measure = gfx::DC::CreateImage(1, 1);
  CDC dc(measure.get());
  dc.SelectFont(GetStockFont(gfx::DEFAULT_GUI_FONT));
  std::vector<std::string> lines = Lines(request.text);
  // The height comes from a sample with a tall letter and a descender, so empty lines take up
  // space too.
  int textWidth = 0, lineHeight = std::max<int>(dc.GetTextExtent("Ag").cy, 1);
  for (const std::string& line : lines) textWidth = std::max<int>(textWidth, dc.GetTextExtent(line).cx);
  int textHeight = lineHeight * static_cast<int>(lines.size());
  uintptr_t icon = IconOf(request.style);
  int textLeft = kMargin + (icon ? kIconSize + kMargin : 0);
  // There is one gap fewer than there are buttons: two buttons take 2 * 81 - 6 = 156 pixels.
  int buttonsWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
  int clientWidth = std::max(textLeft + textWidth + kMargin, buttonsWidth + 2 * kMargin);
  // With an icon and a single 16 pixel line the icon decides: 12 + 32 + 12 = 56, which makes the
  // client 56 + 23 + 12 = 91 high.
  int buttonsTop = kMargin + std::max(textHeight, icon ? kIconSize : 0) + kMargin;
  int clientHeight = buttonsTop + kButtonHeight + kMargin;

  HWND ownerHwnd = static_cast<HWND>(const_cast<void*>(request.owner));
  HWND owner = IsWindow(ownerHwnd) ? GetTopLevel(ownerHwnd) : GetForegroundWindow();
  Box box(buttons);
  // Created hidden, with the client size as its outer size; the frame can be measured only once
  // the window exists.
  if (!box.CreateEx(0, "#32770", request.caption, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                    RECT{0, 0, clientWidth, clientHeight}, owner ? CWnd::FromHandle(owner) : nullptr, 0))
    return fallback;
  RECT window, client;
  GetWindowRect(box, window);
  GetClientRect(box, client);
  // Outer minus client size is what the frame takes. If a 200 wide window has a 194 wide client,
  // the box becomes 206 wide and its client the intended 200.
  int width = clientWidth + window.Width() - client.right,
      height = clientHeight + window.Height() - client.bottom;
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // The box is centred on its owner, or on the screen when it has none.
  if (owner) GetWindowRect(owner, area);
  MoveWindow(box, area.left + (area.Width() - width) / 2, area.top + (area.Height() - height) / 2, width,
             height);
  if (icon) {
    HWND picture = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_ICON, kMargin, kMargin,
                                  kIconSize, kIconSize, box, -1);
    SendMessage(picture, STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(icon)), 0);
  }
  CreateWindowEx(0, "Static", request.text, WS_CHILD | WS_VISIBLE, textLeft, kMargin, textWidth + 1,
                 textHeight, box, -1);
  int x = clientWidth - kMargin - buttonsWidth;
  HWND defaultButton = nullptr;
  for (int id : buttons) {
    bool isDefault = id == fallback;
    HWND button =
        CreateWindowEx(0, "Button", ButtonText(id),
                       WS_CHILD | WS_VISIBLE | WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), x,
                       buttonsTop, kButtonWidth, kButtonHeight, box, id);
    if (isDefault) defaultButton = button;
    x += kButtonWidth + kButtonGap;
  }
  // Tells the dialog handling which button the Enter key stands for.
  SendMessage(box, DM_SETDEFID, static_cast<WPARAM>(fallback), 0);

  // An owner that was already disabled, for instance by another modal window, must stay so after
  // this box.
  bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  ShowWindow(box, SW_SHOW);
  if (defaultButton) SetFocus(defaultButton);
  while (!box.answer && IsWindow(box)) {
    MSG msg;
    if (PeekMessage(msg, TRUE)) {
      ProcessMessage(msg);
      continue;
    }
    // The host can end the wait without an answer; the style's default answer is returned then.
    if (!GetHost().ModalIdle(box)) break;
  }
  // The owner is enabled before the box is destroyed, so that it can take the activation back.
  if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (owner && IsWindow(owner)) SetForegroundWindow(owner);
  int answer = box.answer ? box.answer : fallback;
  box.DestroyWindow();
  return answer;
}

}  // namespace ui
