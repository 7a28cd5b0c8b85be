#include "DialogTemplateWriter.h"
#include "ui/Host.h"
#include "ui/PropertySheet.h"

#include <gtest/gtest.h>

#include <functional>

namespace ui {
namespace {

// A page as the modules write them: a child with a caption, an edit and a check box.
class EditPage : public CMFCPropertyPage {
 public:
  EditPage() : CMFCPropertyPage(0) {
    DialogTemplateWriter page(WS_CHILD | WS_CAPTION | DS_SETFONT, 160, 80, "Seite");
    page.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 101, 0x0081, 7, 7, 100, 13, "");
    page.Item(BS_AUTOCHECKBOX | WS_TABSTOP, 102, 0x0080, 7, 25, 100, 10, "Haken");
    indirect_ = page.Bytes();
  }
  BOOL OnApply() override {
    ++applied;
    return TRUE;
  }
  int applied = 0;
};

bool Inside(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}
bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The user ends a sheet by its buttons, or by Return and Escape from a control of the page, which
// must reach the sheet and not close the page inside it.
TEST(PropertySheet, ButtonsAndKeysEndTheSheet) {
  struct Case {
    const char* name;
    std::function<void(HWND sheet)> act;
    intptr_t result;
  };
  const Case cases[] = {
      {"OK clicked", [](HWND sheet) { Click(GetDlgItem(sheet, IDOK)); }, IDOK},
      {"Abbrechen clicked", [](HWND sheet) { Click(GetDlgItem(sheet, IDCANCEL)); }, IDCANCEL},
      {"Return in the page", [](HWND) { PressKey(VK_RETURN); }, IDOK},
      {"Escape in the page", [](HWND) { PressKey(VK_ESCAPE); }, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedHost host;
    EditPage page;
    CMFCPropertySheet sheet("Konfiguration");
    sheet.SetLook(CMFCPropertySheet::PropSheetLook_List, 100);
    sheet.AddPage(&page);
    host.Then([&](HWND sheetWnd) {
      HWND ok = GetDlgItem(sheetWnd, IDOK), cancel = GetDlgItem(sheetWnd, IDCANCEL);
      ASSERT_TRUE(ok && cancel);
      EXPECT_EQ(GetWindowText(ok), "OK");
      EXPECT_EQ(GetWindowText(cancel), "Abbrechen");
      RECT sheetRect, okRect, cancelRect, pageRect;
      GetWindowRect(sheetWnd, sheetRect);
      GetWindowRect(ok, okRect);
      GetWindowRect(cancel, cancelRect);
      GetWindowRect(page.m_hWnd, pageRect);
      EXPECT_TRUE(IsWindowVisible(ok) && IsWindowVisible(cancel));
      EXPECT_TRUE(Inside(sheetRect, okRect) && Inside(sheetRect, cancelRect) && Inside(sheetRect, pageRect));
      EXPECT_FALSE(Overlap(okRect, pageRect) || Overlap(cancelRect, pageRect) || Overlap(okRect, cancelRect));
      // The page shows no caption of its own inside the sheet.
      EXPECT_FALSE(page.GetStyle() & WS_CAPTION);
      HWND edit = GetDlgItem(page.m_hWnd, 101);
      SetFocus(edit);
      c.act(sheetWnd);
    });
    host.Then([&](HWND) {
      ADD_FAILURE() << "the sheet is still open";
      EXPECT_TRUE(page.IsWindowVisible());
    });
    EXPECT_EQ(sheet.DoModal(), c.result);
    EXPECT_EQ(page.applied, c.result == IDOK ? 1 : 0);
  }
}

// Tab walks through the page's controls and on to the sheet's buttons.
TEST(PropertySheet, TabReachesPageControlsAndButtons) {
  ScriptedHost host;
  EditPage page;
  CMFCPropertySheet sheet("Konfiguration");
  sheet.AddPage(&page);
  std::vector<int> visited;
  host.Then([&](HWND) {
    SetFocus(GetDlgItem(page.m_hWnd, 101));
    for (int i = 0; i < 4; ++i) {
      PressKey(VK_TAB);
      PumpMessages();
      visited.push_back(GetDlgCtrlID(GetFocus()));
    }
    sheet.EndDialog(IDCANCEL);
  });
  sheet.DoModal();
  EXPECT_EQ(visited, (std::vector<int>{102, IDOK, IDCANCEL, 101}));
}

TEST(PropertySheet, EmptyTemplateParsesBack) {
  std::vector<uint8_t> bytes = MakeEmptyDialogTemplate(WS_POPUP | WS_CAPTION, 200, 100, "Konfiguration");
  DialogTemplate parsed;
  ASSERT_TRUE(ParseDialogTemplate(bytes, parsed));
  EXPECT_EQ(parsed.title, "Konfiguration");
  EXPECT_EQ(parsed.cx, 200);
  EXPECT_EQ(parsed.cy, 100);
  EXPECT_TRUE(parsed.items.empty());
}

TEST(PropertySheet, ColourDialogAnswersFromTheAnswerer) {
  CColorDialog none;
  EXPECT_EQ(none.DoModal(), IDCANCEL);
  SetColorDialogAnswerer([](COLORREF& c) {
    c = RGB(1, 2, 3);
    return IDOK;
  });
  CColorDialog dialog(RGB(9, 9, 9));
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetColor(), RGB(1, 2, 3));
  SetColorDialogAnswerer([](COLORREF& c) {
    c = RGB(4, 4, 4);
    return IDCANCEL;
  });
  CColorDialog cancelled(RGB(9, 9, 9));
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_EQ(cancelled.GetColor(), RGB(9, 9, 9));
  SetColorDialogAnswerer({});
}

}  // namespace
}  // namespace ui
