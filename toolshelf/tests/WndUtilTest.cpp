#include "WndUtil.h"

#include "os/Registry.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

struct RegistryFixture : ::testing::Test {
  void SetUp() override {
    os::SetRegistryDirectory(::testing::TempDir() + "wndutil-registry-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    os::RegDeleteKey(os::HKEY_CURRENT_USER, "Software\\Test");
  }
  void Store(const std::string& text) {
    os::RegSetValue(os::HKEY_CURRENT_USER, "Software\\Test", "Pos", os::RegValue::Text(text));
  }
};

// A dialog object over a plain window: fixed size unless given WS_THICKFRAME.
class Dlg : public CDialog {
 public:
  Dlg(DWORD style, CWnd* parent) { CreateEx(0, "#32770", "", style, RECT{10, 10, 210, 160}, parent, 0); }
};

TEST_F(RegistryFixture, StoredPositionRestoresResizableAndMovesFixed) {
  Store("top=100, bottom=400, left=50, right=650");
  CWnd frame;
  frame.CreateEx(0, "Frame", "", WS_OVERLAPPEDWINDOW, RECT{0, 0, 100, 100}, nullptr, 0);
  EXPECT_TRUE(RestoreWndPosition(&frame, os::HKEY_CURRENT_USER, "Software\\Test", "Pos", 0));
  RECT r;
  frame.GetWindowRect(&r);
  EXPECT_EQ(r, (RECT{50, 100, 650, 400}));
  Dlg fixed(WS_POPUP | WS_CAPTION, nullptr);
  EXPECT_TRUE(RestoreWndPosition(&fixed, os::HKEY_CURRENT_USER, "Software\\Test", "Pos", 0));
  fixed.GetWindowRect(&r);
  EXPECT_EQ(r, (RECT{50, 100, 250, 250}));
  // Store and read back.
  EXPECT_TRUE(StoreWndPosition(&fixed, os::HKEY_CURRENT_USER, "Software\\Test", "Neu"));
  EXPECT_EQ(os::RegGetValue(os::HKEY_CURRENT_USER, "Software\\Test", "Neu")->text,
            "top=100, bottom=250, left=50, right=250");
}

TEST_F(RegistryFixture, UnusableValuesLeaveTheWindowWhereItIs) {
  CWnd frame;
  frame.CreateEx(0, "Frame", "", WS_OVERLAPPEDWINDOW, RECT{5, 6, 105, 106}, nullptr, 0);
  struct Case {
    std::optional<os::RegValue> value;
  } cases[] = {{std::nullopt},
               {os::RegValue::Dword(5)},
               {os::RegValue::Text("top=1, bottom=2, left=3")},
               {os::RegValue::Text("garbage")},
               {os::RegValue::Text("top=10, bottom=10, left=0, right=100")},         // empty
               {os::RegValue::Text("top=100, bottom=400, left=3000, right=3600")}};  // on no monitor
  for (const Case& c : cases) {
    os::RegDeleteValue(os::HKEY_CURRENT_USER, "Software\\Test", "Pos");
    if (c.value) os::RegSetValue(os::HKEY_CURRENT_USER, "Software\\Test", "Pos", *c.value);
    EXPECT_FALSE(RestoreWndPosition(&frame, os::HKEY_CURRENT_USER, "Software\\Test", "Pos", 0));
    RECT r;
    frame.GetWindowRect(&r);
    EXPECT_EQ(r, (RECT{5, 6, 105, 106}));
  }
}

TEST_F(RegistryFixture, RelativeToParentOutsideKeepsTheSizeAndCentres) {
  Store("top=900, bottom=1000, left=1500, right=1700");
  CWnd parent;
  parent.CreateEx(0, "Frame", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 400}, nullptr, 0);
  CWnd popup;
  popup.CreateEx(0, "Frame", "", WS_POPUP | WS_THICKFRAME, RECT{0, 0, 10, 10}, &parent, 0);
  EXPECT_TRUE(RestoreWndPosition(&popup, os::HKEY_CURRENT_USER, "Software\\Test", "Pos", 1));
  RECT r;
  popup.GetWindowRect(&r);
  EXPECT_EQ(r, (RECT{100, 150, 300, 250}));
}

TEST(WndUtil, EnableShowAndReadOnlyLists) {
  CWnd dialog;
  dialog.CreateEx(0, "#32770", "", WS_POPUP, RECT{0, 0, 300, 300}, nullptr, 0);
  HWND a = CreateWindowEx(0, "Edit", "", WS_CHILD, 0, 0, 10, 10, dialog.m_hWnd, 1001);
  HWND b = CreateWindowEx(0, "Edit", "", WS_CHILD, 0, 0, 10, 10, dialog.m_hWnd, 1002);
  HWND c = CreateWindowEx(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWN, 0, 0, 10, 10, dialog.m_hWnd, 1003);
  EnableWindows(&dialog, FALSE, {1001, 1002, 0, 1003});
  EXPECT_FALSE(IsWindowEnabled(a));
  EXPECT_FALSE(IsWindowEnabled(b));
  EXPECT_TRUE(IsWindowEnabled(c));             // after the terminating 0
  EnableWindows(&dialog, TRUE, {1001, 4711});  // an id without control is skipped
  EXPECT_TRUE(IsWindowEnabled(a));
  EnumChildWindows(dialog.m_hWnd, DisableWindows, 0);
  EXPECT_FALSE(IsWindowEnabled(c));
  ShowWindows(&dialog, SW_SHOW, {1002});
  EXPECT_TRUE(GetWindowLong(b, GWL_STYLE) & WS_VISIBLE);
  SetReadOnly(&dialog, TRUE, {1001, 1003});
  EXPECT_TRUE(GetWindowLong(a, GWL_STYLE) & ES_READONLY);
  EXPECT_FALSE(GetWindowLong(c, GWL_STYLE) & ES_READONLY);
  SetReadOnly(&dialog, FALSE, {1001});
  EXPECT_FALSE(GetWindowLong(a, GWL_STYLE) & ES_READONLY);
  SetChildsHelpIds(&dialog, 50000);
  EXPECT_EQ(GetWindowContextHelpId(dialog.m_hWnd), 50000u);
  EXPECT_EQ(GetWindowContextHelpId(b), 51002u);
}

TEST(WndUtil, SelectByItemData) {
  CWnd dialog;
  dialog.CreateEx(0, "#32770", "", WS_POPUP, RECT{0, 0, 300, 300}, nullptr, 0);
  CComboBox combo;
  combo.Create(WS_CHILD | CBS_DROPDOWN, RECT{0, 0, 100, 100}, &dialog, 1);
  combo.AddString("eins");
  combo.AddString("zwei");
  combo.SetItemData(0, 11);
  combo.SetItemData(1, 22);
  EXPECT_EQ(selectItemInComboBoxWithItemData(&combo, 22), 1);
  EXPECT_EQ(combo.GetWindowText(), "zwei");
  EXPECT_EQ(selectItemInComboBoxWithItemData(&combo, 99), -1);
  EXPECT_EQ(combo.GetWindowText(), "");
  CListBox list;
  list.Create(WS_CHILD, RECT{0, 0, 100, 100}, &dialog, 2);
  int x = 0, y = 0;
  EXPECT_EQ(selectItemInListBoxWithItemDataPtr(&list, &x), -1);
  list.AddString("x");
  list.AddString("y");
  list.SetItemDataPtr(0, &x);
  list.SetItemDataPtr(1, &y);
  list.SetCurSel(0);
  EXPECT_EQ(selectItemInListBoxWithItemDataPtr(&list, &y), 1);
  EXPECT_EQ(selectItemInListBoxWithItemDataPtr(&list, nullptr), -1);
  EXPECT_EQ(list.GetCurSel(), 1);  // unchanged when nothing matches
  CListCtrl items;
  items.Create(WS_CHILD, RECT{0, 0, 100, 100}, &dialog, 3);
  items.InsertItem(0, "a", 5);
  items.InsertItem(1, "b", 6);
  EXPECT_EQ(selectItemInListCtrlWithItemData(&items, 6), 1);
  EXPECT_EQ(items.GetItemState(1, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(selectItemInListCtrlWithItemData(&items, 7), -1);
}

TEST(WndUtil, AdjustControlWidthsFitsChecksAndRadiosOnly) {
  for (int dpi : {96, 120}) {
    SetScreenDpi(dpi);
    CWnd dialog;
    dialog.CreateEx(0, "#32770", "", WS_POPUP, RECT{0, 0, 400, 300}, nullptr, 0);
    HWND check =
        CreateWindowEx(0, "Button", "Prüfen", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 200, 14, dialog.m_hWnd, 1);
    HWND radio =
        CreateWindowEx(0, "Button", "Wahl", WS_CHILD | BS_AUTORADIOBUTTON, 0, 20, 200, 14, dialog.m_hWnd, 2);
    HWND push = CreateWindowEx(0, "Button", "OK", WS_CHILD | BS_PUSHBUTTON, 0, 40, 200, 14, dialog.m_hWnd, 3);
    AdjustControlWidths(&dialog, {1, 2, 3});
    CClientDC dc(&dialog);
    int extra = dpi >= 97 ? 3 : 0;
    RECT r;
    GetWindowRect(check, r);
    EXPECT_EQ(r.Width(), dc.GetTextExtent("Prüfen").cx + 18 + extra);
    EXPECT_EQ(r.Height(), 14);
    GetWindowRect(radio, r);
    EXPECT_EQ(r.Width(), dc.GetTextExtent("Wahl").cx + 18 + extra);
    GetWindowRect(push, r);
    EXPECT_EQ(r.Width(), 200);
  }
  SetScreenDpi(96);
}

TEST(WndUtil, FolderDialogAsksTheHost) {
  ScriptedHost host;
  host.browseAnswers.push_back({BrowseAnswer::kCancel, ""});
  host.browseAnswers.push_back({BrowseAnswer::kFolder, "/home/planer/Projekte"});
  host.browseAnswers.push_back({BrowseAnswer::kVirtual, "Netzwerk"});
  CFolderDialog dialog("Ordner wählen", "/home/planer", nullptr, BIF_STATUSTEXT | BIF_VALIDATE);
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_EQ(dialog.DoModal(), 1);
  EXPECT_EQ(dialog.m_chosenFolder, "/home/planer/Projekte");
  EXPECT_EQ(dialog.DoModal(), 2);
  ASSERT_EQ(host.browseRequests.size(), 3u);
  const BrowseRequest& request = host.browseRequests[0];
  EXPECT_EQ(request.title, "Ordner wählen");
  EXPECT_EQ(request.initialFolder, "/home/planer");
  // The shell's events, as the host sends them.
  request.callback(BFFM_INITIALIZED, "");
  EXPECT_EQ(dialog.m_selection, "/home/planer");
  request.callback(BFFM_SELCHANGED, "/home/planer/Projekte");
  EXPECT_EQ(dialog.m_statusText, "/home/planer/Projekte");
  EXPECT_EQ(request.callback(BFFM_VALIDATEFAILED, "xyz"), 1);
  EXPECT_EQ(host.beeps, std::vector<UINT>{0x10});
}

TEST(WndUtil, SharedFontsAndFontConstruction) {
  CFont* normal = mvkGetNormalFont();
  CFont* bold = mvkGetUserEditFont();
  ASSERT_NE(normal->m_hObject, nullptr);
  EXPECT_EQ(normal, mvkGetNormalFont());
  gfx::LOGFONT a, b;
  normal->GetLogFont(&a);
  bold->GetLogFont(&b);
  EXPECT_EQ(a.lfFaceName, "MS Shell Dlg");
  EXPECT_EQ(a.lfHeight, -9);  // 7 pt at 96 dpi
  EXPECT_EQ(b.lfHeight, a.lfHeight);
  EXPECT_EQ(b.lfWeight, 700);
  CFont font;
  EXPECT_TRUE(CreateFontIndirectW(font, "Arial", -12, 400));
  EXPECT_TRUE(CreateFontIndirectW(font, "Arial", -20, 700));  // the old object goes
  font.GetLogFont(&a);
  EXPECT_EQ(a.lfHeight, -20);
  EXPECT_FALSE(CreateFontIndirectW(font, std::string(40, 'x').c_str(), -12, 400));
}

TEST(WndUtil, LoadIconsFallsBackToTheApplicationIcon) {
  CWnd frame;
  frame.CreateEx(0, "Frame", "", WS_OVERLAPPEDWINDOW, RECT{0, 0, 100, 100}, nullptr, 0);
  LoadIcons(&frame, nullptr, "#1", "/nonexistent/app.ico");
  EXPECT_EQ(frame.GetIcon(TRUE), LoadIcon(IDI_APPLICATION));
  std::string file = ::testing::TempDir() + "app.ico";
  FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  LoadIcons(&frame, nullptr, nullptr, file.c_str());
  ASSERT_NE(frame.GetIcon(FALSE), nullptr);
  EXPECT_EQ(frame.GetIcon(FALSE)->size, 16);
  EXPECT_EQ(frame.GetIcon(TRUE)->size, 32);
}

TEST(WndUtil, DpiFactor) {
  EXPECT_DOUBLE_EQ(WndUtil::GetDPIMult(), GetScreenDpi() / 96.0);
  EXPECT_EQ(WndUtil::ConsiderDPI(10), static_cast<int>(10 * WndUtil::GetDPIMult()));
}

TEST(WndUtil, ResizeDialogAndGroupBoxContents) {
  Dlg dialog(WS_POPUP, nullptr);
  HWND group = CreateWindowEx(0, "Button", "Gruppe", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 10, 10, 100, 60,
                              dialog.m_hWnd, 10);
  HWND inside = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 20, 30, 50, 14, dialog.m_hWnd, 11);
  HWND outside = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 20, 90, 50, 14, dialog.m_hWnd, 12);
  WndUtil::ShowGroupBoxContents(&dialog, 10, FALSE);
  EXPECT_FALSE(GetWindowLong(group, GWL_STYLE) & WS_VISIBLE);
  EXPECT_FALSE(GetWindowLong(inside, GWL_STYLE) & WS_VISIBLE);
  EXPECT_TRUE(GetWindowLong(outside, GWL_STYLE) & WS_VISIBLE);
  WndUtil::ShowGroupBoxContents(&dialog, 99, TRUE);  // no such control: nothing happens
  WndUtil::ResizeDialog(&dialog, 12);
  RECT r;
  dialog.GetWindowRect(&r);
  EXPECT_EQ(r.Height(), 104 + 5);
  EXPECT_EQ(r.Width(), 200);
  WndUtil::ResizeDialog(nullptr, 12);
}

}  // namespace
