// The standard controls on a display of the test's own, used as a user uses them: the pointer and the
// keyboard through the X server (xdotool, XTest), the controls' notifications as their dialog hears
// them.

#include "XvfbSupport.h"
#include "uix11/X11Host.h"

#include "ui/DialogBuilder.h"
#include "ui/ListView.h"
#include "ui/Panes.h"
#include "ui/PropertyGrid.h"
#include "ui/TreeCtrl.h"
#include "ui/WindowQuery.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>
// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>
#include <utility>
#include <vector>

namespace ui {
namespace {

using x11test::RunCommand;
using x11test::Until;
using x11test::Xvfb;

// A modeless dialog that keeps the notifications of its controls.
class Probe : public CDialog {
 public:
  std::vector<std::pair<int, WORD>> heard;  // control id, notification code
  std::vector<std::pair<int, WORD>> Heard(int id) const {
    std::vector<std::pair<int, WORD>> of;
    for (const auto& h : heard)
      if (h.first == id) of.push_back(h);
    return of;
  }
  std::vector<std::pair<int, UINT>> notes;  // WM_NOTIFY: control id, code
  std::vector<int> scrolled;                // WM_HSCROLL: positions
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND && lParam) heard.emplace_back(LOWORD(wParam), HIWORD(wParam));
    if (message == WM_NOTIFY && lParam) {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      notes.emplace_back(static_cast<int>(hdr->idFrom), hdr->code);
    }
    if (message == WM_HSCROLL) scrolled.push_back(static_cast<int16_t>(HIWORD(wParam)));
    return CDialog::WindowProc(message, wParam, lParam);
  }
  void OnOK() override { ++oks; }
  void OnCancel() override { ++cancels; }
  int oks = 0, cancels = 0;
};

enum : int { kList = 10, kEditable = 11, kEdit = 12, kDisabled = 13 };

class ControlsOnScreenIsolated : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(xvfb_.Name().empty()) << "Xvfb did not start";
    view_ = XOpenDisplay(xvfb_.Name().c_str());
    ASSERT_TRUE(view_);
    // As under a window manager: the dialog gets the keyboard from the host.
    ::Window root = DefaultRootWindow(view_);
    ::Window check = XCreateSimpleWindow(view_, root, -10, -10, 1, 1, 0, 0, 0);
    Atom name = XInternAtom(view_, "_NET_SUPPORTING_WM_CHECK", False);
    unsigned long value = check;
    XChangeProperty(view_, check, name, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&value), 1);
    XChangeProperty(view_, root, name, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&value), 1);
    XSync(view_, False);
    host_ = X11Host::Open(xvfb_.Name().c_str());
    ASSERT_TRUE(host_);
  }
  void TearDown() override {
    if (dialog_.m_hWnd) dialog_.DestroyWindow();
    host_.reset();
    if (view_) XCloseDisplay(view_);
  }

  void Show(const std::vector<DialogItemTemplate>& items) {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    t.x = 20, t.y = 20, t.cx = 260, t.cy = 160;
    t.title = "Leitung";
    t.items = items;
    t.items.push_back(
        {BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 150, 140, 50, 14, IDOK, "Button", "OK"});
    ASSERT_TRUE(dialog_.CreateIndirect(BuildDialogTemplate(t)));
    ASSERT_TRUE(Until(*host_, [&] {
      XWindowAttributes a{};
      ::Window xid = host_->XWindowOf(dialog_.m_hWnd);
      return xid && XGetWindowAttributes(view_, xid, &a) && a.map_state == IsViewable && GetFocus();
    }));
    X("sleep 0.2");
    dialog_.heard.clear();  // what the first focus told
  }
  HWND Item(int id) { return GetDlgItem(dialog_.m_hWnd, id); }
  // A point of a control's client area on the screen.
  static POINT OnScreen(HWND hwnd, POINT client) {
    ClientToScreen(hwnd, client);
    return client;
  }
  void ClickAt(POINT screen, const std::string& button = "click 1") {
    X("xdotool mousemove " + std::to_string(screen.x) + " " + std::to_string(screen.y) + " " + button);
  }
  void Keys(const std::string& keys) { X("xdotool key --delay 30 " + keys); }
  std::string X(const std::string& command) { return RunCommand(xvfb_.Name(), command, host_.get()); }
  bool Wait(const std::function<bool()>& done) { return Until(*host_, done); }
  static bool ListShows(HWND combo) {
    COMBOBOXINFO info{};
    return GetComboBoxInfo(combo, info) && IsWindowVisible(info.hwndList);
  }

  Xvfb xvfb_;
  Display* view_ = nullptr;
  std::unique_ptr<X11Host> host_;
  Probe dialog_;
};

const std::vector<std::string> kMaterials = {"Kupfer",  "Edelstahl", "Kunststoff",       "Stahl verzinkt",
                                             "PE-X",    "PP-R",      "Mehrschicht",      "Grauguss",
                                             "Messing", "Rotguss",   "Edelstahl 1.4521", "Stahl schwarz"};

std::vector<DialogItemTemplate> ComboDialog() {
  return {
      {CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE, 0, 10, 10, 120, 80, kList, "ComboBox", ""},
      {CBS_DROPDOWN | WS_TABSTOP | WS_VISIBLE, 0, 10, 40, 120, 80, kEditable, "ComboBox", ""},
      {CBS_DROPDOWNLIST | WS_DISABLED | WS_TABSTOP | WS_VISIBLE, 0, 10, 70, 120, 80, kDisabled, "ComboBox",
       ""},
  };
}

// A drop-down list by the pointer: the click opens the list, a click on a row chooses that item, with
// the notifications in the platform's order; a click outside closes the list and keeps the choice.
TEST_F(ControlsOnScreenIsolated, ComboBoxChoosesByMouse) {
  Show(ComboDialog());
  HWND combo = Item(kList);
  for (const std::string& m : kMaterials)
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m.c_str()));
  RECT box;
  GetClientRect(combo, box);
  ClickAt(OnScreen(combo, POINT{box.right / 2, box.bottom / 2}));
  ASSERT_TRUE(Wait([&] { return ListShows(combo); }));
  EXPECT_EQ(dialog_.Heard(kList), (std::vector<std::pair<int, WORD>>{{kList, CBN_DROPDOWN}}));
  EXPECT_EQ(GetFocus(), combo);

  COMBOBOXINFO info{};
  GetComboBoxInfo(combo, info);
  const int row = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
  dialog_.heard.clear();
  // The row under the pointer is marked; a click on it chooses it.
  X("xdotool mousemove " + std::to_string(OnScreen(info.hwndList, POINT{20, row * 4 + row / 2}).x) + " " +
    std::to_string(OnScreen(info.hwndList, POINT{20, row * 4 + row / 2}).y));
  ASSERT_TRUE(Wait([&] { return SendMessage(info.hwndList, LB_GETCURSEL, 0, 0) == 4; }));
  ClickAt(OnScreen(info.hwndList, POINT{20, row * 2 + row / 2}));  // the third row
  ASSERT_TRUE(Wait([&] { return !ListShows(combo); }));
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(CWnd::FromHandle(combo)->GetWindowText(), "Kunststoff");
  EXPECT_EQ(dialog_.Heard(kList), (std::vector<std::pair<int, WORD>>{
                                      {kList, CBN_SELENDOK}, {kList, CBN_CLOSEUP}, {kList, CBN_SELCHANGE}}));

  // Dropped again, the list scrolls by its wheel; a click beside it closes it and chooses nothing.
  ClickAt(OnScreen(combo, POINT{box.right - 5, box.bottom / 2}));
  ASSERT_TRUE(Wait([&] { return ListShows(combo); }));
  X("xdotool click 5");
  ASSERT_TRUE(Wait([&] { return SendMessage(info.hwndList, LB_GETTOPINDEX, 0, 0) > 0; }));
  dialog_.heard.clear();
  RECT dialogRect;
  GetWindowRect(dialog_.m_hWnd, dialogRect);
  ClickAt(POINT{dialogRect.right - 20, dialogRect.top + 60});
  ASSERT_TRUE(Wait([&] { return !ListShows(combo); }));
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(dialog_.Heard(kList),
            (std::vector<std::pair<int, WORD>>{{kList, CBN_SELENDCANCEL}, {kList, CBN_CLOSEUP}}));

  // A disabled box does nothing.
  HWND disabled = Item(kDisabled);
  SendMessage(disabled, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Kupfer"));
  dialog_.heard.clear();
  ClickAt(OnScreen(disabled, POINT{10, 5}));
  Keys("Down");
  X("sleep 0.3");
  EXPECT_FALSE(ListShows(disabled));
  EXPECT_EQ(SendMessage(disabled, CB_GETCURSEL, 0, 0), -1);
  EXPECT_TRUE(dialog_.Heard(kDisabled).empty());
}

// The same list by the keyboard: arrows, Home and End, letters choose at once; Alt+Down opens the list,
// Return takes what the arrows chose there and Escape leaves it, both without ending the dialog.
TEST_F(ControlsOnScreenIsolated, ComboBoxChoosesByKeys) {
  Show(ComboDialog());
  HWND combo = Item(kList);
  for (const std::string& m : kMaterials)
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m.c_str()));
  SetFocus(combo);
  struct Case {
    const char* keys;
    int chosen;
    std::vector<WORD> heard;
  };
  const Case cases[] = {
      {"Down", 0, {CBN_SELCHANGE}},
      {"Down Down", 2, {CBN_SELCHANGE, CBN_SELCHANGE}},
      {"End", 11, {CBN_SELCHANGE}},
      {"Home", 0, {CBN_SELCHANGE}},
      {"s", 3, {CBN_SELCHANGE}},         // "Stahl verzinkt", the first with S
      {"s", 11, {CBN_SELCHANGE}},        // the same letter again: the next with S
      {"alt+Down", 11, {CBN_DROPDOWN}},  // opens the list, chooses nothing
      {"Up Up", 9, {CBN_SELCHANGE, CBN_SELCHANGE}},
      {"Return", 9, {CBN_SELENDOK, CBN_CLOSEUP}},
      {"F4", 9, {CBN_DROPDOWN}},
      {"Escape", 9, {CBN_SELENDCANCEL, CBN_CLOSEUP}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    dialog_.heard.clear();
    if (std::string(c.keys).size() == 1) X("sleep 1.1");  // letters typed within a second search on
    Keys(c.keys);
    ASSERT_TRUE(Wait([&] { return dialog_.Heard(kList).size() >= c.heard.size(); }));
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), c.chosen);
    std::vector<WORD> heard;
    for (const auto& h : dialog_.Heard(kList)) heard.push_back(h.second);
    EXPECT_EQ(heard, c.heard);
  }
  EXPECT_EQ(CWnd::FromHandle(combo)->GetWindowText(), kMaterials[9]);
  EXPECT_FALSE(ListShows(combo));
  EXPECT_EQ(dialog_.oks + dialog_.cancels, 0);  // Return and Escape stayed with the list
  Keys("Return");
  ASSERT_TRUE(Wait([&] { return dialog_.oks == 1; }));  // closed, Return is the dialog's again
}

// An editable combo box: its field is a text field (click, typing, CBN_EDITCHANGE), its button opens
// the list, and a row chosen there replaces the text.
TEST_F(ControlsOnScreenIsolated, EditableComboBoxTypesAndChooses) {
  Show(ComboDialog());
  HWND combo = Item(kEditable);
  for (const std::string& m : kMaterials)
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m.c_str()));
  SetWindowText(combo, "DN 20");
  RECT box;
  GetClientRect(combo, box);
  ClickAt(OnScreen(combo, POINT{box.right - 30, box.bottom / 2}));  // right of the text: the caret at its end
  ASSERT_TRUE(Wait([&] { return GetFocus() == combo; }));
  X("xdotool type --delay 30 '/25'");
  ASSERT_TRUE(Wait([&] { return CWnd::FromHandle(combo)->GetWindowText() == "DN 20/25"; }));
  EXPECT_EQ(dialog_.Heard(kEditable).back(), (std::pair<int, WORD>{kEditable, CBN_EDITCHANGE}));
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), -1);
  EXPECT_FALSE(ListShows(combo));

  ClickAt(OnScreen(combo, POINT{box.right - 8, box.bottom / 2}));  // the button
  ASSERT_TRUE(Wait([&] { return ListShows(combo); }));
  Keys("Down Return");
  ASSERT_TRUE(Wait([&] { return !ListShows(combo); }));
  EXPECT_EQ(CWnd::FromHandle(combo)->GetWindowText(), "Kupfer");
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
}

// An edit field: a click places the caret where it points, a double click selects the word, Shift with
// the arrows or a click extends the selection, Ctrl+A selects all; typing replaces the selection.
TEST_F(ControlsOnScreenIsolated, EditFieldPlacesTheCaretAndSelects) {
  Show({{ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0, 10, 10, 150, 14, kEdit, "Edit", ""}});
  HWND edit = Item(kEdit);
  SetWindowText(edit, "Kupferrohr 22 mm");
  auto at = [&](int index) {
    const LRESULT p = SendMessage(edit, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
    return OnScreen(edit, POINT{static_cast<int16_t>(LOWORD(p)), static_cast<int16_t>(HIWORD(p)) + 5});
  };
  auto text = [&] { return CWnd::FromHandle(edit)->GetWindowText(); };
  auto selection = [&] {
    DWORD from = 0, to = 0;
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return std::pair<int, int>(static_cast<int>(from), static_cast<int>(to));
  };

  ClickAt(at(6));  // between "Kupfer" and "rohr"
  ASSERT_TRUE(Wait([&] { return GetFocus() == edit && selection() == std::pair(6, 6); }));
  X("xdotool type --delay 30 -- '-'");
  ASSERT_TRUE(Wait([&] { return text() == "Kupfer-rohr 22 mm"; }));

  POINT twentyTwo = at(13);
  ClickAt(twentyTwo, "click --repeat 2 --delay 60 1");  // the word "22" and the blank after it
  ASSERT_TRUE(Wait([&] { return selection() == std::pair(12, 15); }));
  X("xdotool type --delay 30 '28 '");
  ASSERT_TRUE(Wait([&] { return text() == "Kupfer-rohr 28 mm"; }));

  Keys("End shift+Left shift+Left");
  ASSERT_TRUE(Wait([&] { return selection() == std::pair(15, 17); }));
  ClickAt(at(0), "keydown shift click 1 keyup shift");  // Shift+click: from the anchor to the start
  ASSERT_TRUE(Wait([&] { return selection() == std::pair(0, 17); }));
  Keys("Right ctrl+a");
  ASSERT_TRUE(Wait([&] { return selection() == std::pair(0, 17); }));
  X("xdotool type --delay 30 'PE-X'");
  ASSERT_TRUE(Wait([&] { return text() == "PE-X"; }));
  EXPECT_EQ(SendMessage(edit, EM_GETMODIFY, 0, 0), TRUE);
  EXPECT_EQ(dialog_.Heard(kEdit).back(), (std::pair<int, WORD>{kEdit, EN_CHANGE}));
}

enum : int {
  kListBox = 20,
  kListView = 21,
  kTree = 22,
  kBuddy = 23,
  kSpin = 24,
  kSlider = 25,
  kCheck = 26,
  kRadioA = 27,
  kRadioB = 28,
  kGrid = 29,
  kTabs = 30
};

// A list box and a list control: a click chooses, letters find, a double click tells the dialog; the
// list control takes Ctrl and Shift clicks for several items.
TEST_F(ControlsOnScreenIsolated, ListsChooseByMouseAndKeys) {
  Show({{LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0, 10, 10, 100, 50, kListBox,
         "ListBox", ""}});
  HWND list = Item(kListBox);
  for (const std::string& m : kMaterials)
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m.c_str()));
  const int row = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
  ClickAt(OnScreen(list, POINT{20, row + row / 2}));
  ASSERT_TRUE(Wait([&] { return SendMessage(list, LB_GETCURSEL, 0, 0) == 1; }));
  Keys("End");
  ASSERT_TRUE(Wait([&] { return SendMessage(list, LB_GETCURSEL, 0, 0) == 11; }));
  Keys("p p");  // "PE-X", then the next with P
  ASSERT_TRUE(Wait([&] { return SendMessage(list, LB_GETCURSEL, 0, 0) == 5; }));
  X("xdotool click 5");  // the wheel scrolls
  ClickAt(OnScreen(list, POINT{20, row / 2}), "click --repeat 2 --delay 60 1");
  ASSERT_TRUE(Wait([&] {
    return !dialog_.Heard(kListBox).empty() && dialog_.Heard(kListBox).back().second == LBN_DBLCLK;
  }));

  CListCtrl view;
  ASSERT_TRUE(view.Create(LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_VISIBLE | WS_CHILD,
                          RECT{220, 10, 420, 200}, &dialog_, kListView));
  view.InsertColumn(0, "Werkstoff", LVCFMT_LEFT, 180);
  for (size_t i = 0; i < 6; ++i) view.InsertItem(static_cast<int>(i), kMaterials[i]);
  RECT first{};
  SendMessage(view.m_hWnd, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  auto rowPoint = [&](int i) {
    return OnScreen(view.m_hWnd, POINT{30, first.top + first.Height() * i + first.Height() / 2});
  };
  auto selected = [&] {
    std::vector<int> out;
    for (int i = view.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = view.GetNextItem(i, LVNI_SELECTED))
      out.push_back(i);
    return out;
  };
  ClickAt(rowPoint(1));
  ASSERT_TRUE(Wait([&] { return selected() == std::vector<int>{1}; }));
  ClickAt(rowPoint(3), "keydown ctrl click 1 keyup ctrl");
  ASSERT_TRUE(Wait([&] { return selected() == (std::vector<int>{1, 3}); }));
  ClickAt(rowPoint(4), "keydown shift click 1 keyup shift");  // from the mark (3) to 4
  ASSERT_TRUE(Wait([&] { return selected() == (std::vector<int>{3, 4}); }));
  Keys("Down");
  ASSERT_TRUE(Wait([&] { return selected() == std::vector<int>{5}; }));
  Keys("k");  // "Kupfer"
  ASSERT_TRUE(Wait([&] { return selected() == std::vector<int>{0}; }));
  dialog_.notes.clear();
  ClickAt(rowPoint(2), "click --repeat 2 --delay 60 1");
  ASSERT_TRUE(Wait([&] {
    return std::find(dialog_.notes.begin(), dialog_.notes.end(),
                     std::pair<int, UINT>{kListView, NM_DBLCLK}) != dialog_.notes.end();
  }));
  EXPECT_EQ(selected(), std::vector<int>{2});
}

// A tree: a click selects, a click on the button or a double click opens and closes, the arrows walk
// it (Right opens, Left closes and goes up), each selection told as the mouse's or the keyboard's.
TEST_F(ControlsOnScreenIsolated, TreeWalksByMouseAndKeys) {
  Show({});
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(
      TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_BORDER | WS_TABSTOP | WS_VISIBLE | WS_CHILD,
      RECT{10, 10, 260, 110}, &dialog_, kTree));
  HTREEITEM house = tree.InsertItem("Haus", 0, 0);
  HTREEITEM ground = tree.InsertItem("Erdgeschoss", 0, 0, house);
  HTREEITEM room = tree.InsertItem("Bad", 0, 0, ground);
  HTREEITEM upper = tree.InsertItem("Obergeschoss", 0, 0, house);
  auto center = [&](HTREEITEM item) {
    RECT r{};
    tree.GetItemRect(item, &r, TRUE);
    return OnScreen(tree.m_hWnd, POINT{r.left + 10, (r.top + r.bottom) / 2});
  };
  ClickAt(center(house), "click --repeat 2 --delay 60 1");  // selects and opens
  ASSERT_TRUE(
      Wait([&] { return tree.GetSelectedItem() == house && tree.GetItemState(house, TVIS_EXPANDED); }));
  Keys("Down Right Right");  // Erdgeschoss, opened, then its first child
  ASSERT_TRUE(Wait([&] { return tree.GetSelectedItem() == room; }));
  Keys("Left Left");  // up to Erdgeschoss, then closed
  ASSERT_TRUE(
      Wait([&] { return tree.GetSelectedItem() == ground && !tree.GetItemState(ground, TVIS_EXPANDED); }));
  Keys("Down");
  ASSERT_TRUE(Wait([&] { return tree.GetSelectedItem() == upper; }));
  Keys("e");  // letters find "Erdgeschoss"
  ASSERT_TRUE(Wait([&] { return tree.GetSelectedItem() == ground; }));
  ClickAt(center(upper));
  ASSERT_TRUE(Wait([&] { return tree.GetSelectedItem() == upper; }));
  RECT r{};
  tree.GetItemRect(house, &r, FALSE);
  ClickAt(OnScreen(tree.m_hWnd, POINT{CTreeCtrl::kIndent / 2, (r.top + r.bottom) / 2}));  // its button
  ASSERT_TRUE(Wait([&] { return !tree.GetItemState(house, TVIS_EXPANDED); }));
  EXPECT_EQ(tree.GetSelectedItem(), house) << "a closed item takes the selection of what it hides";
}

// Spin, slider, check box and radio buttons, by the pointer and by the keys.
TEST_F(ControlsOnScreenIsolated, SpinSliderAndButtons) {
  Show({{ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0, 10, 10, 50, 14, kBuddy, "Edit", ""},
        {UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | WS_VISIBLE, 0, 0, 0, 10, 14,
         kSpin, "msctls_updown32", ""},
        {WS_TABSTOP | WS_VISIBLE, 0, 10, 40, 120, 20, kSlider, "msctls_trackbar32", ""},
        {BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 0, 10, 70, 100, 12, kCheck, "Button", "Dämmung"},
        {BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 0, 10, 90, 100, 12, kRadioA, "Button",
         "Kalt"},
        {BS_AUTORADIOBUTTON | WS_VISIBLE, 0, 10, 105, 100, 12, kRadioB, "Button", "Warm"}});
  HWND spin = Item(kSpin), buddy = Item(kBuddy);
  SendMessage(spin, UDM_SETRANGE32, 0, 50);
  SendMessage(spin, UDM_SETPOS32, 0, 10);
  auto buddyText = [&] { return CWnd::FromHandle(buddy)->GetWindowText(); };
  RECT r;
  GetClientRect(spin, r);
  ClickAt(OnScreen(spin, POINT{r.right / 2, 2}));
  ASSERT_TRUE(Wait([&] { return buddyText() == "11"; }));
  ClickAt(OnScreen(buddy, POINT{5, 5}));
  Keys("Down Down");
  ASSERT_TRUE(Wait([&] { return buddyText() == "9"; }));

  HWND slider = Item(kSlider);
  GetClientRect(slider, r);
  ClickAt(OnScreen(slider, POINT{6 + (r.right - 12) / 4, r.bottom / 2}));  // a quarter along
  ASSERT_TRUE(Wait([&] { return SendMessage(slider, TBM_GETPOS, 0, 0) == 25; }));
  Keys("Right Next");
  ASSERT_TRUE(Wait([&] { return SendMessage(slider, TBM_GETPOS, 0, 0) == 46; }));
  Keys("End");
  ASSERT_TRUE(Wait([&] { return SendMessage(slider, TBM_GETPOS, 0, 0) == 100; }));
  EXPECT_EQ(dialog_.scrolled.back(), 100);

  HWND check = Item(kCheck), a = Item(kRadioA), b = Item(kRadioB);
  ClickAt(OnScreen(check, POINT{5, 5}));
  ASSERT_TRUE(Wait([&] { return SendMessage(check, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
  Keys("space");
  ASSERT_TRUE(Wait([&] { return SendMessage(check, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }));
  ClickAt(OnScreen(b, POINT{5, 5}));
  ASSERT_TRUE(Wait([&] { return SendMessage(b, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
  Keys("Up");  // the arrows move through the group and choose
  ASSERT_TRUE(Wait([&] { return SendMessage(a, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "another group";
  EXPECT_EQ(GetFocus(), a);
}

// Tabs by a click and by Ctrl+Tab; a property grid by the pointer, the arrows and the wheel.
TEST_F(ControlsOnScreenIsolated, TabsAndPropertyGrid) {
  Show({});
  CMFCTabCtrl tabs;
  ASSERT_TRUE(
      tabs.Create(CMFCTabCtrl::STYLE_3D, RECT{10, 10, 300, 150}, &dialog_, kTabs, CMFCTabCtrl::LOCATION_TOP));
  CMFCPropertyGridCtrl grid;
  ASSERT_TRUE(grid.Create(WS_BORDER | WS_TABSTOP | WS_VISIBLE | WS_CHILD, RECT{0, 0, 10, 10}, &tabs, kGrid));
  CListBox second;
  ASSERT_TRUE(
      second.Create(LBS_NOTIFY | WS_TABSTOP | WS_VISIBLE | WS_CHILD, RECT{0, 0, 10, 10}, &tabs, kListBox));
  tabs.AddTab(&grid, "Farben");
  tabs.AddTab(&second, "Liste");
  tabs.SetActiveTab(0);
  for (const char* name : {"Tabellen", "Zellen", "Rahmen", "Kopf"}) {
    auto group = std::make_unique<CMFCPropertyGridProperty>(name);
    for (int i = 0; i < 4; ++i)
      group->AddSubItem(std::make_unique<CMFCPropertyGridColorProperty>(
          std::string(name) + " " + std::to_string(i), RGB(255, 0, 0)));
    grid.AddProperty(std::move(group));
  }
  grid.ExpandAll(TRUE);
  ASSERT_TRUE(Wait([&] { return grid.IsWindowVisible(); }));

  RECT strip = tabs.GetTabRect(1);
  ClickAt(OnScreen(tabs.m_hWnd, POINT{(strip.left + strip.right) / 2, (strip.top + strip.bottom) / 2}));
  ASSERT_TRUE(Wait([&] { return tabs.GetActiveTab() == 1; }));
  second.SetFocus();
  Keys("ctrl+Tab");
  ASSERT_TRUE(Wait([&] { return tabs.GetActiveTab() == 0 && GetFocus() == grid.m_hWnd; }));

  std::vector<CMFCPropertyGridProperty*> rows = grid.VisibleRows();
  ASSERT_EQ(rows.size(), 20u);
  RECT g;
  grid.GetClientRect(&g);
  ClickAt(OnScreen(grid.m_hWnd, POINT{30, CMFCPropertyGridCtrl::kRowHeight / 2}));  // the first group closes
  ASSERT_TRUE(Wait([&] { return grid.VisibleRows().size() == 16u; }));
  Keys("Down Down");
  ASSERT_TRUE(Wait([&] { return grid.GetCurSel() == grid.VisibleRows()[2]; }));
  Keys("End");
  ASSERT_TRUE(Wait([&] { return grid.GetCurSel() == grid.VisibleRows().back(); }));
  // The last row was scrolled into view: the row under the grid's last line is it.
  ASSERT_TRUE(Wait([&] {
    return grid.HitTest(POINT{
               30, (g.bottom / CMFCPropertyGridCtrl::kRowHeight - 1) * CMFCPropertyGridCtrl::kRowHeight +
                       2}) == grid.VisibleRows().back();
  }));
  Keys("Home");
  ASSERT_TRUE(Wait([&] { return grid.GetCurSel() == grid.VisibleRows().front(); }));
  Keys("Right");  // the group opens again
  ASSERT_TRUE(Wait([&] { return grid.VisibleRows().size() == 20u; }));
}

}  // namespace
}  // namespace ui
