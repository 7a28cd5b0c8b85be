#include "gfx/DC.h"
#include "ui/Host.h"
#include "ui/MessageBoxWindow.h"
#include "ui/Paint.h"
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

TEST(WindowMessageBox, TheHighlightFollowsTheFocusFromButtonToButton) {
  ScriptedHost host;
  WindowMessageBoxHost boxes;
  // The colour of each button's outline as the box paints itself.
  auto outlines = [](HWND box) {
    RECT r;
    GetWindowRect(box, r);
    auto dc = gfx::DC::CreateImage(r.Width(), r.Height());
    PaintWindow(box, *dc);
    std::vector<COLORREF> colors;
    for (const char* text : {"&Ja", "&Nein"}) {
      RECT b;
      GetWindowRect(ButtonWithText(box, text), b);
      colors.push_back(dc->GetPixel(b.left - r.left, b.top - r.top + b.Height() / 2));
    }
    return colors;
  };
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), plain = RGB(173, 173, 173);
  std::vector<std::vector<COLORREF>> seen;
  host.Then([&](HWND box) {
    seen.push_back(outlines(box));
    PressKey(VK_TAB);
  });
  host.Then([&](HWND box) {
    seen.push_back(outlines(box));
    PressKey(VK_TAB);
  });
  host.Then([&](HWND box) {
    seen.push_back(outlines(box));
    PressKey(VK_RETURN);
  });
  EXPECT_EQ(os::MessageBox(nullptr, "Projekt übernehmen?", "Frage", os::MB_YESNO), os::IDYES);
  EXPECT_EQ(seen,
            (std::vector<std::vector<COLORREF>>{{highlight, plain}, {plain, highlight}, {highlight, plain}}));
}

TEST(WindowMessageBox, WithoutAUserTheDefaultButtonAnswers) {
  WindowMessageBoxHost boxes;
  EXPECT_EQ(os::MessageBox(nullptr, "Fertig.", "Hinweis", os::MB_YESNO | os::MB_DEFBUTTON2), os::IDNO);
  EXPECT_EQ(os::MessageBox(nullptr, "Fertig.", "Hinweis", os::MB_OK), os::IDOK);
}

}  // namespace
}  // namespace ui
