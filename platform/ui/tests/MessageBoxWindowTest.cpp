#include "ui/Host.h"
#include "ui/MessageBoxWindow.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

HWND ButtonWithText(HWND box, const std::string& text) {
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (GetWindowText(c) == text) return c;
  return nullptr;
}

TEST(WindowMessageBox, ButtonsKeysAndClosingAnswerAsThePlatformDoes) {
  struct Case {
    unsigned style;
    std::function<void(HWND box)> user;
    int answer;
  };
  const Case cases[] = {
      {os::MB_YESNO, [](HWND box) { Click(ButtonWithText(box, "&Nein")); }, os::IDNO},
      {os::MB_YESNOCANCEL | os::MB_DEFBUTTON2, [](HWND) { PressKey(VK_RETURN); }, os::IDNO},
      {os::MB_OK, [](HWND) { PressKey(VK_ESCAPE); }, os::IDOK},
      {os::MB_OKCANCEL, [](HWND) { PressKey(VK_ESCAPE); }, os::IDCANCEL},
      {os::MB_RETRYCANCEL, [](HWND box) { PostMessage(box, WM_CLOSE); }, os::IDCANCEL},
      // Yes/No has no way out but its buttons: Escape and closing do nothing, the user's next
      // action counts.
      {os::MB_YESNO | os::MB_ICONQUESTION,
       [](HWND box) {
         PressKey(VK_ESCAPE);
         PostMessage(box, WM_CLOSE);
         Click(ButtonWithText(box, "&Ja"));
       },
       os::IDYES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    CWnd owner;
    owner.CreateEx(0, "Frame", "Projekt", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, RECT{0, 0, 800, 600},
                   nullptr, 0);
    ScriptedHost host;
    WindowMessageBoxHost boxes;
    HWND seen = nullptr;
    bool ownerDisabled = false;
    host.Then([&](HWND box) {
      seen = box;
      ownerDisabled = !owner.IsWindowEnabled();
      c.user(box);
    });
    EXPECT_EQ(os::MessageBox(owner.m_hWnd, "Daten speichern?\nSonst gehen sie verloren.", "Frage", c.style),
              c.answer);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_FALSE(IsWindow(seen));
    ASSERT_EQ(host.modalCaptions.size(), 1u);
    EXPECT_EQ(host.modalCaptions[0], "Frage");
  }
}

TEST(WindowMessageBox, WithoutAUserTheDefaultButtonAnswers) {
  WindowMessageBoxHost boxes;
  EXPECT_EQ(os::MessageBox(nullptr, "Fertig.", "Hinweis", os::MB_YESNO | os::MB_DEFBUTTON2), os::IDNO);
  EXPECT_EQ(os::MessageBox(nullptr, "Fertig.", "Hinweis", os::MB_OK), os::IDOK);
}

}  // namespace
}  // namespace ui
