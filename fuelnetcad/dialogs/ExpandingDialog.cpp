// The expanding dialog base and the gas module's component and configuration dialogs.
#include "ExpandingDialog.h"

#include "GasNetBauteil.h"

#include "CtrString.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "ui/Wnd.h"

namespace fuelnet {

namespace {

// Runs dialogs whose sections roll open and shut, resizing the window as they do. Sections report
// their change in size by message, and WindowProc passes it to growBy or shrinkBy. Pin decides
// whether other sections may stay open, center whether the window is centred again. Which sections
// are open is kept under one key per section, so the arrays of control numbers and keys must match
// the order in setPages. Pages are handed over before the dialog starts, and their entries are
// taken on OK while their windows still exist.
constexpr int kPinButton = 30146;
constexpr int kCenterButton = 30147;
constexpr int kBauteilSections[] = {30127, 30128, 21066};
constexpr const char* kBauteilKeys[] = {"EXPAND_BERECHNUNG", "EXPAND_ANSCHLUESSE", "EXPAND_MATERIAL"};
constexpr int kKonfigSections[] = {30136, 30138};
constexpr const char* kKonfigKeys[] = {"EXPAND_KONFIGERFASSUUNG", "EXPAND_KONFIGBERECHNUNG"};

// The value of a key in a scope; when missing it is created with the value given.
int expandSetting(const char* key, int scope, int whenMissing, int createScope) {
  int value = whenMissing;
  MARVEKVARS* vars = getMarvekVars();
  if (vars && !vars->getInt(key, &value, scope)) {
    // The value is set again, since the failed lookup was given its address. The new key then
    // holds precisely the default that is returned.
    value = whenMissing;
    vars->addInt(key, &value, createScope);
  }
  return value;
}

void storeExpandSetting(const char* key, int value) {
  if (MARVEKVARS* vars = getMarvekVars()) vars->setInt(key, &value, kVarsDrawingFirst);
}

// Without pin: every section key 0, then the one the last OK named 1.
void resetExpandKeys(std::initializer_list<const char*> keys) {
  MARVEKVARS* vars = getMarvekVars();
  if (!vars) return;
  std::string what;
  vars->getString("WHAT_TO_EXPAND", &what, kVarsDrawingFirst);
  const int off = 0, on = 1;
  for (const char* key : keys) vars->setInt(key, &off, kVarsDrawingFirst);
  // With nothing named, all the given keys stay 0 and no section opens from them.
  if (!what.empty()) vars->setInt(what, &on, kVarsDrawingFirst);
}

void attachControl(ui::CWnd& dialog, ui::CWnd& control, int id) {
  // A control that already has a window is left alone. If the template lacks the item, the control
  // stays without a window, which is why callers test m_hWnd.
  if (control.m_hWnd) return;
  if (ui::HWND item = ui::GetDlgItem(dialog.m_hWnd, id)) control.SubclassWindow(item);
}

// The page becomes the section's (a null page disables it); a page window already made moves to the dialog.
void attachSectionPage(ui::CWnd& dialog, CRollDlgButton& section, CRollDlg* page) {
  if (page) {
    section.setPage(page);
    if (page->m_hWnd) page->SetParent(&dialog);
  } else {
    section.page = nullptr;
  }
  if (section.m_hWnd) section.EnableWindow(page != nullptr);
}

// The entries of the open pages, while their controls exist; false when one is refused.
bool takeOpenPages(CRollDlgButton* sections, int count) {
  for (int i = 0; i < count; ++i)
    if (CRollDlg* page = sections[i].getPage(); page && page->m_hWnd && !page->UpdateData(ui::TRUE))
      return false;
  return true;
}

int centred(int screen, int size) {
  // Each half is rounded down separately: a size of 401 on a screen of 1080 starts at 540 - 200 =
  // 340.
  return screen / 2 - size / 2;
}

}  // namespace

// ---- CExpandingDialog

ui::RECT& CExpandingDialog::rememberedRect() {
  // One rectangle is shared by all expanding dialogs for as long as the program runs. The -1
  // values mark that no position has been remembered yet.
  static ui::RECT rect{-1, -1, 0, 0};
  return rect;
}

CExpandingDialog::CExpandingDialog(ui::UINT templateId, ui::CWnd* parent, int placementMode)
    : ui::CDialogUtils(templateId, parent), placement(placementMode) {
  screenWidth = ui::GetSystemMetrics(ui::SM_CXVIRTUALSCREEN);
  screenHeight = ui::GetSystemMetrics(ui::SM_CYVIRTUALSCREEN);
  pin = expandSetting("EXDIALOG_PIN", kVarsConfig, 1, kVarsConfig);
  center = expandSetting("EXDIALOG_CENTER", kVarsConfig, 0, kVarsConfig);
  pinButton.setOn(pin);
  centerButton.setOn(center);
}

intptr_t CExpandingDialog::DoModal() {
  // The scope object must live until the modal run ends, so it is a local and not a temporary.
  CLangResourceScope resources;
  return ui::CDialogUtils::DoModal();
}

ui::BOOL CExpandingDialog::OnInitDialog() {
  ui::CDialogUtils::OnInitDialog();
  attachControl(*this, pinButton, kPinButton);
  attachControl(*this, centerButton, kCenterButton);
  pinButton.setBitmap(26136);
  centerButton.setBitmap(26156);
  ui::RECT r;
  GetWindowRect(&r);
  ui::RECT& remembered = rememberedRect();
  // Only the position is taken over from the last dialog. The size comes from this window, since
  // another dialog may have had other sections open.
  if (placement == 0 && remembered.left >= 0 && remembered.top >= 0) {
    remembered.right = remembered.left + r.Width();
    remembered.bottom = remembered.top + r.Height();
    MoveWindow(&remembered);
  } else if (placement & 2) {
    ui::POINT cursor;
    ui::GetCursorPos(cursor);
    // The window is moved back so that its far edge stays on the screen: width 600 with the cursor
    // at 1500 on a screen of 1920 gives x = 1320.
    const int x = std::min(static_cast<int>(cursor.x), screenWidth - r.Width());
    const int y = std::min(static_cast<int>(cursor.y), screenHeight - r.Height());
    MoveWindow(x, y, r.Width(), r.Height());
  }
  // The pin keeps its stored value.
  if (pinButton.m_hWnd) pinButton.ShowWindow(ui::SW_HIDE);
  return ui::TRUE;
}

void CExpandingDialog::closeOtherSections() {
  // The child with the focus is spared, so a section whose button was just used stays open.
  // SendMessage returns only after each child has handled the message.
  ui::HWND focus = ui::GetFocus();
  for (ui::HWND child = ui::GetWindow(m_hWnd, ui::GW_CHILD); child;
       child = ui::GetWindow(child, ui::GW_HWNDNEXT))
    if (child != focus) ui::SendMessage(child, WM_ROLLDLG_CLOSE, 0, 0);
}

void CExpandingDialog::growBy(int dx, int dy) {
  // Closing comes before the rectangle is read, so that size changes made by closing sections are
  // already in it.
  if (!pin) closeOtherSections();
  ui::RECT r;
  GetWindowRect(&r);
  r.right += dx;
  r.bottom += dy;
  // Past the screen's edge: centred when it fits, else the other sections close (pin or not).
  auto fit = [&](int& low, int& high, int screen) {
    if (high <= screen) return;
    // A window from 300 to 1100 on a screen of 1080 has size 800, which fits, so it moves to 140
    // and 940.
    const int size = high - low;
    if (size < screen) {
      low = centred(screen, size);
      high = low + size;
      return;
    }
    closeOtherSections();
    // The closed sections may have shrunk the window, so the old rectangle is out of date and the
    // growth is added to a new one.
    GetWindowRect(&r);
    r.right += dx;
    r.bottom += dy;
  };
  fit(r.top, r.bottom, screenHeight);
  fit(r.left, r.right, screenWidth);
  // Only a direction that actually grew is centred, so a section opening downwards does not move
  // the window sideways.
  recentre(r, dx > 0, dy > 0);
  MoveWindow(&r);
}

void CExpandingDialog::shrinkBy(int dx, int dy) {
  ui::RECT r;
  GetWindowRect(&r);
  r.right -= dx;
  r.bottom -= dy;
  recentre(r, dx > 0, dy > 0);
  MoveWindow(&r);
}

void CExpandingDialog::recentre(ui::RECT& r, bool horizontally, bool vertically) const {
  if (!center) return;
  const int width = r.Width(), height = r.Height();
  if (horizontally) r.left = centred(screenWidth, width), r.right = r.left + width;
  if (vertically) r.top = centred(screenHeight, height), r.bottom = r.top + height;
}

void CExpandingDialog::OnPinClicked() {
  pin = pinButton.isOn();
  storeExpandSetting("EXDIALOG_PIN", pin);
}

void CExpandingDialog::OnCenterClicked() {
  center = centerButton.isOn();
  storeExpandSetting("EXDIALOG_CENTER", center);
}

ui::LRESULT CExpandingDialog::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case WM_EXDIALOG_GROW:
      // The message carries the width change in wParam and the height change in lParam; senders
      // must keep to that order.
      growBy(static_cast<int>(wParam), static_cast<int>(lParam));
      return 0;
    case WM_EXDIALOG_SHRINK:
      shrinkBy(static_cast<int>(wParam), static_cast<int>(lParam));
      return 0;
    case ui::WM_COMMAND:
      if (ui::LOWORD(wParam) == kPinButton) {
        OnPinClicked();
        return 0;
      }
      if (ui::LOWORD(wParam) == kCenterButton) {
        OnCenterClicked();
        return 0;
      }
      break;
    case ui::WM_HELP:
      return ui::TRUE;  // no help is served here
    case ui::WM_DESTROY:
      // The window still exists at this message, so its last position can be read for the next
      // dialog. The message then goes on to the base class.
      GetWindowRect(&rememberedRect());
      break;
    default:
      break;
  }
  return ui::CDialogUtils::WindowProc(message, wParam, lParam);
}

// ---- mvkBauteilExDialog

mvkBauteilExDialog::mvkBauteilExDialog(ui::CWnd* parent) : CExpandingDialog(27225, parent, 0) {}

void mvkBauteilExDialog::setPages(CRollDlg* calculation, CRollDlg* connections, CRollDlg* material) {
  CRollDlg* pages[] = {calculation, connections, material};
  // The index ties page, button and key together: 0 calculation, 1 connections, 2 material.
  for (int i = 0; i < 3; ++i) attachSectionPage(*this, sections[i], pages[i]);
}

void mvkBauteilExDialog::resetExpandMemory() {
  resetExpandKeys({kBauteilKeys[0], kBauteilKeys[1], kBauteilKeys[2]});
}

ui::BOOL mvkBauteilExDialog::OnInitDialog() {
  CExpandingDialog::OnInitDialog();
  for (int i = 0; i < 3; ++i) {
    attachControl(*this, sections[i], kBauteilSections[i]);
    if (sections[i].m_hWnd) sections[i].EnableWindow(sections[i].getPage() != nullptr);
  }
  if (component) title = component->getDisplayName();
  if (!title.empty()) SetWindowText(title);
  if (!pin) resetExpandMemory();
  int values[3];
  for (int i = 0; i < 3; ++i) {
    // The key has to be probed before expandSetting runs, because that call creates it and the
    // difference would be lost.
    const bool missing = [&] {
      int probe = 0;
      MARVEKVARS* vars = getMarvekVars();
      return !vars || !vars->getInt(kBauteilKeys[i], &probe, kVarsDrawingFirst);
    }();
    values[i] = expandSetting(kBauteilKeys[i], kVarsDrawingFirst, i == 0 ? 1 : 0, kVarsDrawing);
    // A key made just now opens nothing this time.
    if (missing) values[i] = 0;
  }
  for (int i = 0; i < 3; ++i)
    if (values[i] && sections[i].getPage()) sections[i].rollOpen();
  return ui::TRUE;
}

void mvkBauteilExDialog::OnOK() {
  // A refused entry keeps the dialog open and nothing is stored.
  if (!UpdateData(ui::TRUE) || !takeOpenPages(sections, 3)) return;
  // A section without a page was disabled, so its stored state is left as it was for components
  // that do have that page.
  for (int i = 0; i < 3; ++i)
    if (sections[i].getPage()) storeExpandSetting(kBauteilKeys[i], sections[i].isOpen() ? 1 : 0);
  if (MARVEKVARS* vars = getMarvekVars()) {
    const std::string none;
    vars->addString("WHAT_TO_EXPAND", &none, kVarsDrawing);
    if (!pin)
      for (int i = 0; i < 3; ++i)
        if (sections[i].getPage() && sections[i].isOpen()) {
          const std::string key = kBauteilKeys[i];
          // Each open section overwrites the name before it, so the last one is what
          // resetExpandKeys will open next time.
          vars->setString("WHAT_TO_EXPAND", &key, kVarsDrawingFirst, 0);
        }
  }
  EndDialog(ui::IDOK);
}

ui::BOOL mvkBauteilExDialog::OnCmdMsg(ui::UINT id, int code) {
  if (id == 9) return ui::TRUE;  // help is not served here
  return CExpandingDialog::OnCmdMsg(id, code);
}

// ---- mvkKonfigExDialog

mvkKonfigExDialog::mvkKonfigExDialog(ui::CWnd* parent) : CExpandingDialog(27249, parent, 0) {
  int value = pin;
  // The base constructor took the pin from the configuration scope. A value found by the
  // drawing-first lookup takes precedence, and the button has to be set again to match.
  if (MARVEKVARS* vars = getMarvekVars(); vars && vars->getInt("EXDIALOG_PIN", &value, kVarsDrawingFirst))
    pin = value;
  pinButton.setOn(pin);
}

void mvkKonfigExDialog::setPages(CRollDlg* capture, CRollDlg* calculation) {
  CRollDlg* pages[] = {capture, calculation};
  for (int i = 0; i < 2; ++i) attachSectionPage(*this, sections[i], pages[i]);
}

void mvkKonfigExDialog::resetExpandMemory() {
  resetExpandKeys({kBauteilKeys[0], kBauteilKeys[1]});
}

ui::BOOL mvkKonfigExDialog::OnInitDialog() {
  CExpandingDialog::OnInitDialog();
  for (int i = 0; i < 2; ++i) {
    attachControl(*this, sections[i], kKonfigSections[i]);
    if (sections[i].m_hWnd) sections[i].EnableWindow(sections[i].getPage() != nullptr);
  }
  SetWindowText(CtrString::translate("Konfiguration"));
  if (!pin) resetExpandMemory();
  for (int i = 0; i < 2; ++i)
    if (expandSetting(kKonfigKeys[i], kVarsDrawingFirst, 1, kVarsDrawing) && sections[i].getPage())
      sections[i].rollOpen();
  return ui::TRUE;
}

void mvkKonfigExDialog::OnOK() {
  if (!UpdateData(ui::TRUE) || !takeOpenPages(sections, 2)) return;
  // Both states are stored whether or not a section has a page, and before EndDialog closes the
  // window.
  for (int i = 0; i < 2; ++i) storeExpandSetting(kKonfigKeys[i], sections[i].isOpen() ? 1 : 0);
  EndDialog(ui::IDOK);
}

ui::BOOL mvkKonfigExDialog::OnCmdMsg(ui::UINT id, int code) {
  if (id == 9) return ui::TRUE;
  return CExpandingDialog::OnCmdMsg(id, code);
}

}  // namespace fuelnet
