/*
 * Holds three pieces of the main frame: a menu bar drawn from a menu handle, a status bar with an
 * owner-drawn about button, and a small calculator for edit fields. The menu bar measures its
 * titles anew through ItemRects for painting, hit testing and popup placement, so the three agree.
 * A click on the about button goes to the main window as a command. CalcLinePreTranslate opens the
 * calculator on F7, and its result goes into the field that had the focus.
 */
#include "Bars.h"

#include "Desktop.h"
#include "MarvekLib.h"
#include "gfx/DC.h"
#include "ui/Gdi.h"
#include "ui/Menu.h"

#include <cctype>
#include <charconv>

namespace dirur {

using namespace ui;

namespace {
constexpr UINT kVkF7 = 0x76;
constexpr DWORD kStaticOwnerDraw = 0x0D;  // SS_OWNERDRAW
}  // namespace

CBqMenuBar::~CBqMenuBar() {
  if (menu_) ui::DestroyMenu(menu_);
}

// Takes ownership of the menu: a later call or the destructor destroys it. A null menu is replaced
// by an empty popup menu, and a negative hiddenIndex hides nothing.
BOOL CBqMenuBar::CreateFromMenu(CWnd* parent, HMENU menu, int hiddenIndex) {
  if (menu_) ui::DestroyMenu(menu_);
  menu_ = menu ? menu : ui::CreatePopupMenu();
  hidden_ = hiddenIndex;
  if (!Create(parent, {})) return FALSE;
  RebuildFromMenu();
  return TRUE;
}

void CBqMenuBar::RebuildFromMenu() {
  std::vector<std::string> items;
  for (int i = 0; i < ui::GetMenuItemCount(menu_); ++i)
    if (i != hidden_) items.push_back(ui::GetMenuString(menu_, i));
  SetBuiltInItems(items);
}

// Lays the titles out from left to right, starting at 4 and adding 16 to each text width: texts 40
// and 30 wide get 4 to 60 and 60 to 106. Without a window there is nothing to measure with, so the
// list is empty.
std::vector<RECT> CBqMenuBar::ItemRects() const {
  std::vector<RECT> rects;
  if (!m_hWnd) return rects;
  RECT client;
  GetClientRect(&client);
  CClientDC dc(const_cast<CBqMenuBar*>(this));
  dc.SelectFont(GetStockFont(gfx::DEFAULT_GUI_FONT));
  int left = 4;
  for (const std::string& text : Items()) {
    RECT measure{0, 0, 0, 0};  // without the mnemonic marks, as the painting drops them
    dc.DrawText(text, &measure, gfx::DT_SINGLELINE | gfx::DT_CALCRECT);
    const int width = measure.Width() + 16;
    rects.push_back(RECT{left, client.top, left + width, client.bottom});
    left += width;
  }
  return rects;
}

RECT CBqMenuBar::ItemRect(int item) const {
  const std::vector<RECT> rects = ItemRects();
  return item >= 0 && item < static_cast<int>(rects.size()) ? rects[static_cast<size_t>(item)] : RECT{};
}

int CBqMenuBar::ItemAt(POINT point) const {
  const std::vector<RECT> rects = ItemRects();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const RECT& r = rects[i];
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
      return static_cast<int>(i);
  }
  return -1;
}

int CBqMenuBar::ItemOfKey(UINT key) const {
  for (std::size_t i = 0; i < Items().size(); ++i) {
    const std::string& text = Items()[i];
    // The letter after the first single '&' ("&&" is an ampersand).
    std::size_t at = text.find('&');
    // Steps over pairs: in "Salt && &Pepper" the search meets the pair at 5, goes on from 7 and
    // finds the mark at 8, so the key is P.
    while (at != std::string::npos && at + 1 < text.size() && text[at + 1] == '&')
      at = text.find('&', at + 2);
    if (at == std::string::npos || at + 1 >= text.size()) continue;
    if (static_cast<UINT>(std::toupper(static_cast<unsigned char>(text[at + 1]))) == key)
      return static_cast<int>(i);
  }
  return -1;
}

void CBqMenuBar::OpenItem(int item) {
  const int count = static_cast<int>(Items().size());
  // Left and Right in an open menu go on to the neighbouring menu of the bar, round at the ends.
  for (int step = 0; item >= 0 && item < count && GetParent(); item = (item + step + count) % count) {
    // Items() lacks the hidden entry, so positions from there on shift by one: with hidden_ 1,
    // item 1 is menu position 2.
    const int index = hidden_ >= 0 && item >= hidden_ ? item + 1 : item;  // the menu's own position
    HMENU popup = ui::GetSubMenu(menu_, index);
    if (!popup) return;
    HWND owner = GetParent()->m_hWnd;
    // Sent before the popup shows, so the owner can update its entries first.
    ui::SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), index);
    RECT r = ItemRect(item);
    POINT below{r.left, r.bottom};
    ClientToScreen(&below);
    opened_ = item;
    Invalidate(FALSE);
    ui::TrackPopupMenu(popup, ui::TPM_LEFTALIGN, below.x, below.y, owner, &step);
    opened_ = -1;
    Invalidate(FALSE);
    if (step == 0) return;
  }
}

void CBqMenuBar::OnPaint(CDC* dc) {
  if (!dc) return;
  RECT client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  dc->SelectFont(GetStockFont(gfx::DEFAULT_GUI_FONT));
  dc->SetBkMode(gfx::TRANSPARENT);
  dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
  const std::vector<RECT> rects = ItemRects();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    RECT r = rects[i];
    if (static_cast<int>(i) == opened_) {
      // The title of the open menu: a light highlight with a frame, as the platform's menu bars show it.
      RECT face{r.left, r.top + 1, r.right, r.bottom - 1};
      dc->FillSolidRect(&face, RGB(204, 232, 255));
      dc->FrameRect(&face, RGB(153, 209, 255));
    }
    dc->DrawText(Items()[i], &r, gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE);
  }
}

LRESULT CBqMenuBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    OpenItem(ItemAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
    return 0;
  }
  return CMFCMenuBar::WindowProc(message, wParam, lParam);
}

CmarvekSBar* CmarvekSBar::s_instance = nullptr;

CmarvekSBar::CmarvekSBar() : button_(std::make_unique<gw::CBitmapButton>()) {
  s_instance = this;
}

CmarvekSBar::~CmarvekSBar() {
  // A newer bar may have taken s_instance over; an older one going away must not clear it.
  if (s_instance == this) s_instance = nullptr;
}

BOOL CmarvekSBar::Create(CWnd* parent, DWORD style, UINT id) {
  if (!CMFCStatusBar::Create(parent, style, id)) return FALSE;
  button_->displayFlag = 1;
  buttonWindow_.Create("Static", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY | kStaticOwnerDraw, RECT{0, 0, 0, 0},
                       this, kAboutButton);
  std::string support = gw::GetDesktopState().supportFolder;
  if (!support.empty() && support.back() != '/' && support.back() != '\\') support += '/';
  std::string file = gw::FindUserStandardsFile(support + "AboutButton.bmp", GetDesktopShell().editionFolder);
  button_->LoadBitmap(file, RGB(255, 0, 255));
  return TRUE;
}

// Create must have run before, as it loads the bitmap that decides whether the about pane becomes
// borderless and gets the picture's width plus 16.
BOOL CmarvekSBar::SetIndicators(const UINT* ids, int count) {
  if (!CMFCStatusBar::SetIndicators(ids, count)) return FALSE;
  int index = CommandToIndex(kAboutPane);
  if (button_->HasBitmap() && index >= 0) {
    SetPaneStyle(index, SBPS_NOBORDERS | SBT_OWNERDRAW);
    SetPaneWidth(index, button_->ImageWidth() + 16);
  }
  return TRUE;
}

void CmarvekSBar::OnSize(int cx, int cy) {
  CMFCStatusBar::OnSize(cx, cy);
  int index = CommandToIndex(kAboutPane);
  if (!buttonWindow_.m_hWnd || index < 0) return;
  RECT r{};
  GetItemRect(index, &r);
  r.top -= 1;
  buttonWindow_.MoveWindow(&r);
}

void CmarvekSBar::OnAboutButton() {
  if (CWnd* main = GetDesktopShell().mainWindow) main->SendMessage(WM_COMMAND, kCmdAbout);
}

LRESULT CmarvekSBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kAboutButton) {
    OnAboutButton();
    return 0;
  }
  if (message == WM_DRAWITEM && wParam == kAboutButton && lParam) {
    // The owner-drawn about button shows its picture on the bar's face.
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    item->hDC->FillSolidRect(&item->rcItem, GetSysColor(COLOR_BTNFACE));
    if (gfx::DC* dc = item->hDC->gfx())
      button_->Draw(*dc, item->rcItem.left, item->rcItem.top, item->rcItem.right, item->rcItem.bottom);
    return TRUE;
  }
  return CMFCStatusBar::WindowProc(message, wParam, lParam);
}

CCalcLine::CCalcLine(HWND target, CWnd* parent) : CDialog(kTemplate, parent), target_(target) {}

BOOL CCalcLine::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText("GWK-MiniCalc");
  return TRUE;
}

// Serves both directions: on loading it puts the dialog at the status bar, on saving it evaluates
// the expression and hands the result to the target field.
void CCalcLine::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  if (!target_) return;
  if (!dx->m_bSaveAndValidate) {
    const RECT& bar = GetDesktopShell().statusBarRect;
    RECT r;
    GetWindowRect(&r);
    int width = r.right - r.left - 2, height = r.bottom - r.top;
    MoveWindow(bar.left, bar.bottom + 2 - height, width, height);
    return;
  }
  dx->PrepareEditCtrl(static_cast<int>(kExpression));
  int errors = 0;
  double value = gw::EvaluateExpression(GetDlgItemText(static_cast<int>(kExpression)), errors);
  if (errors > 0) {
    MessageBeep(0x10);  // the stop sound
    // The lines below do not test errors again; they count on Fail not returning, so that a bad
    // expression leaves the target unchanged.
    dx->Fail();
  }
  // The field may have been destroyed while the dialog was open.
  if (!ui::IsWindow(target_)) return;
  char text[64];
  // to_chars ignores the locale: 1234.5 becomes "1234.50", with a point and no grouping.
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  ui::SetWindowText(target_, std::string(text, result.ptr));
  // Setting the text by program clears an edit field's modified flag. It is set again so that code
  // asking for it, as CommitEdits of the remark page does, stores the result.
  ui::SendMessage(target_, EM_SETMODIFY, TRUE);
}

// True means that the key is used up. Other keys, a focus outside an edit field and read-only
// fields give false, which leaves the message to the caller.
bool CalcLinePreTranslate(MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN || msg->wParam != kVkF7) return false;
  HWND focus = ui::GetFocus();
  if (!focus || ui::GetClassName(focus) != "Edit" || (ui::GetWindowLong(focus, GWL_STYLE) & ES_READONLY))
    return false;
  {
    CLangResourceScope scope;
    CCalcLine calculator(focus, GetDesktopShell().mainWindow);
    calculator.DoModal();
  }
  if (ui::IsWindow(focus)) {
    ui::SetFocus(focus);
    // A start of -1 drops the selection, so the next key typed does not overwrite the result.
    ui::SendMessage(focus, EM_SETSEL, static_cast<WPARAM>(-1), -1);
    ui::SendMessage(focus, EM_SCROLLCARET);
  }
  return true;
}

}  // namespace dirur
