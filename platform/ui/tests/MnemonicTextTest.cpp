#include "ui/Host.h"
#include "ui/Menu.h"
#include "ui/MenuWindow.h"
#include "ui/Paint.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

constexpr const char* kMenu = "#32768";

// The open menu windows, the first one first.
std::vector<HWND> OpenMenuWindows() {
  std::vector<HWND> out;
  for (HWND w : TopLevelWindows())
    if (GetClassName(w) == kMenu && IsWindowVisible(w)) out.push_back(w);
  return out;
}

// A window's painting, row by row; its width first.
using Pixels = std::vector<COLORREF>;

Pixels Picture(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, r);
  auto dc = gfx::DC::CreateImage(r.Width(), r.Height());
  PaintWindow(hwnd, *dc);
  const gfx::Bitmap& image = *dc->GetImage();
  Pixels pixels{static_cast<COLORREF>(image.Width())};
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) pixels.push_back(image.GetPixel(x, y));
  return pixels;
}

// How a control of the class and style, or a popup menu with one item, shows the text.
Pixels Shown(const std::string& className, DWORD style, const std::string& text) {
  if (className == kMenu) {
    CWnd owner;
    owner.CreateEx(0, "Frame", "Besitzer", WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0);
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 101, text.c_str());
    Pixels picture;
    ScriptedHost host;
    host.Then([&](HWND) {
      std::vector<HWND> menus = OpenMenuWindows();
      ASSERT_EQ(menus.size(), 1u);
      picture = Picture(menus[0]);
      PressKey(VK_ESCAPE);
    });
    TrackMenuWindow(PopupMenuRequest{owner.m_hWnd, menu, POINT{20, 20}, 0});
    DestroyMenu(menu);
    owner.DestroyWindow();
    return picture;
  }
  HWND control = CreateWindowEx(0, className.c_str(), text.c_str(), WS_POPUP | WS_VISIBLE | style, 0, 0, 160,
                                24, nullptr, 0);
  Pixels picture = Picture(control);
  DestroyWindow(control);
  return picture;
}

// Labels take '&' as the mnemonic prefix: a single one is not drawn, "&&" draws one '&'. A static with
// SS_NOPREFIX, an edit and a list item show their text as it is.
TEST(MnemonicText, LabelsDropThePrefixAndOtherTextsShowItAsItIs) {
  struct Case {
    std::string className;
    DWORD style;
    std::string text;
    DWORD referenceStyle;
    std::string reference;
    bool same;
  } cases[] = {
      {"Button", BS_PUSHBUTTON, "&Systeminfo", BS_PUSHBUTTON, "Systeminfo", true},
      {"Button", BS_DEFPUSHBUTTON, "Erweiterte &Systeminfo", BS_DEFPUSHBUTTON, "Erweiterte Systeminfo", true},
      {"Button", BS_AUTOCHECKBOX, "&Liste", BS_AUTOCHECKBOX, "Liste", true},
      {"Button", BS_GROUPBOX, "&Rohre", BS_GROUPBOX, "Rohre", true},
      {"Static", SS_LEFT, "&Info über Dirur...", SS_LEFT, "Info über Dirur...", true},
      {"Static", SS_CENTER, "Rohr && Armatur", SS_CENTER | SS_NOPREFIX, "Rohr & Armatur", true},
      {"Static", SS_LEFT, "Rohr && Armatur", SS_LEFT, "Rohr  Armatur", false},
      {"Static", SS_LEFT | SS_NOPREFIX, "&Info", SS_LEFT, "&&Info", true},
      {"Static", SS_LEFT | SS_NOPREFIX, "&Info", SS_LEFT | SS_NOPREFIX, "Info", false},
      {"Edit", 0, "&Info", 0, "Info", false},
      {kMenu, 0, "&Info über Dirur...", 0, "Info über Dirur...", true},
      {kMenu, 0, "Hand&bücher\tF1", 0, "Handbücher\tF1", true},
      {kMenu, 0, "Rohr && Armatur", 0, "Rohr  Armatur", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className + " \"" + c.text + "\" / \"" + c.reference + "\"");
    Pixels shown = Shown(c.className, c.style, c.text);
    ASSERT_GT(shown.size(), 1u);
    EXPECT_EQ(shown == Shown(c.className, c.referenceStyle, c.reference), c.same);
  }
}

}  // namespace
}  // namespace ui
