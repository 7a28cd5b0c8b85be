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

// Whether two paintings differ only by one short run of pixels in one row: an underline.
bool DiffersByAnUnderline(const Pixels& shown, const Pixels& reference) {
  if (shown.size() != reference.size() || shown.empty()) return false;
  const std::size_t width = shown[0];
  int row = -1;
  std::size_t first = 0, last = 0;
  for (std::size_t i = 1; i < shown.size(); ++i) {
    if (shown[i] == reference[i]) continue;
    const int y = static_cast<int>((i - 1) / width);
    if (row >= 0 && y != row) return false;
    if (row < 0) first = i;
    row = y;
    last = i;
  }
  return row >= 0 && last - first + 1 >= 3 && last - first < width / 2;
}

// Labels take '&' as the mnemonic prefix: a single one is not drawn and its letter is underlined, "&&"
// draws one '&'. A static with SS_NOPREFIX, an edit and a list item show their text as it is.
TEST(MnemonicText, LabelsUnderlineTheLetterAfterThePrefixAndOtherTextsShowItAsItIs) {
  enum Shows { kSame, kUnderlined, kOther };
  struct Case {
    std::string className;
    DWORD style;
    std::string text;
    DWORD referenceStyle;
    std::string reference;
    Shows shows;
  } cases[] = {
      {"Button", BS_PUSHBUTTON, "&Systeminfo", BS_PUSHBUTTON, "Systeminfo", kUnderlined},
      {"Button", BS_DEFPUSHBUTTON, "Erweiterte &Systeminfo", BS_DEFPUSHBUTTON, "Erweiterte Systeminfo",
       kUnderlined},
      {"Button", BS_AUTOCHECKBOX, "&Liste", BS_AUTOCHECKBOX, "Liste", kUnderlined},
      {"Button", BS_GROUPBOX, "&Rohre", BS_GROUPBOX, "Rohre", kUnderlined},
      {"Static", SS_LEFT, "&Info über Dirur...", SS_LEFT, "Info über Dirur...", kUnderlined},
      {"Static", SS_CENTER, "Rohr && Armatur", SS_CENTER | SS_NOPREFIX, "Rohr & Armatur", kSame},
      {"Static", SS_LEFT, "Rohr && Armatur", SS_LEFT, "Rohr  Armatur", kOther},
      {"Static", SS_LEFT | SS_NOPREFIX, "&Info", SS_LEFT, "&&Info", kSame},
      {"Static", SS_LEFT | SS_NOPREFIX, "&Info", SS_LEFT | SS_NOPREFIX, "Info", kOther},
      {"Edit", 0, "&Info", 0, "Info", kOther},
      {kMenu, 0, "&Info über Dirur...", 0, "Info über Dirur...", kUnderlined},
      {kMenu, 0, "Hand&bücher\tF1", 0, "Handbücher\tF1", kUnderlined},
      {kMenu, 0, "Rohr && Armatur", 0, "Rohr  Armatur", kOther},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className + " \"" + c.text + "\" / \"" + c.reference + "\"");
    Pixels shown = Shown(c.className, c.style, c.text);
    ASSERT_GT(shown.size(), 1u);
    const Pixels reference = Shown(c.className, c.referenceStyle, c.reference);
    EXPECT_EQ(shown == reference, c.shows == kSame);
    EXPECT_EQ(DiffersByAnUnderline(shown, reference), c.shows == kUnderlined);
  }
}

}  // namespace
}  // namespace ui
