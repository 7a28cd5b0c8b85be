/*
 * Shared helpers for the component dialogs: they choose the owner window, flatten names into
 * titles, supply a normal and a bold font, and move radio states and zeta values between controls
 * and variables. The exchange helpers run both ways, with m_bSaveAndValidate choosing the
 * direction. Fonts must be created before a zeta field is exchanged, because the outward pass
 * applies them.
 */
#include "ComponentDialogs.h"

#include "DllDialog.h"
#include "NumberExchange.h"
#include "ui/App.h"
#include "ui/Dialog.h"

ui::CWnd* componentDialogParent(ui::CWnd* parent) {
  return parent ? parent : ui::AfxGetMainWnd();
}

// A CR LF pair becomes one space, as does a lone CR or LF: "A\r\nB" gives "A B", while "A\n\nB"
// keeps two spaces.
std::string componentDialogTitle(const std::string& displayName) {
  std::string title;
  title.reserve(displayName.size());
  for (size_t i = 0; i < displayName.size(); ++i) {
    const char c = displayName[i];
    if (c == '\r' && i + 1 < displayName.size() && displayName[i + 1] == '\n') {
      title += ' ';
      ++i;
    } else {
      title += (c == '\r' || c == '\n') ? ' ' : c;
    }
  }
  return title;
}

void ComponentDialogFonts::create(ui::CWnd& dialog) {
  gfx::LOGFONT font{};
  if (ui::CFont* dialogFont = dialog.GetFont()) dialogFont->GetLogFont(&font);
  font.lfWeight = 400;
  normal_.CreateFontIndirect(&font);
  font.lfWeight = 700;
  bold_.CreateFontIndirect(&font);
}

void ComponentDialogFonts::apply(ui::CWnd& dialog, int id, bool bold) {
  if (ui::CWnd* control = dialog.GetDlgItem(id)) control->SetFont(bold ? &bold_ : &normal_);
}

// When reading, value stays as it was if neither button is checked. When writing, anything but 0
// or 1 clears both.
void ddxRadioPair(ui::CDataExchange* dx, int firstId, int secondId, int& value) {
  ui::HWND first = ui::GetDlgItem(dx->m_pDlgWnd->m_hWnd, firstId);
  ui::HWND second = ui::GetDlgItem(dx->m_pDlgWnd->m_hWnd, secondId);
  if (dx->m_bSaveAndValidate) {
    if (second && ui::SendMessage(second, ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED)
      value = 1;
    else if (first && ui::SendMessage(first, ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED)
      value = 0;
    return;
  }
  if (first) ui::SendMessage(first, ui::BM_SETCHECK, value == 0 ? ui::BST_CHECKED : 0, 0);
  if (second) ui::SendMessage(second, ui::BM_SETCHECK, value == 1 ? ui::BST_CHECKED : 0, 0);
}

void checkGivenHeightButton(ui::CWnd& dialog) {
  constexpr int kGiven = 21099;
  // BM_SETCHECK does not clear the other buttons of a group, so the two alternatives are unchecked
  // explicitly.
  for (int button : {21101, 21100, kGiven})
    if (ui::HWND radio = ui::GetDlgItem(dialog.m_hWnd, button))
      ui::SendMessage(radio, ui::BM_SETCHECK, button == kGiven ? ui::BST_CHECKED : ui::BST_UNCHECKED, 0);
}

void ddxRadioTriple(ui::CDataExchange* dx, const int (&ids)[3], int& value) {
  for (int i = 0; i < 3; ++i) {
    ui::HWND button = ui::GetDlgItem(dx->m_pDlgWnd->m_hWnd, ids[i]);
    if (!button) continue;
    if (!dx->m_bSaveAndValidate)
      ui::SendMessage(button, ui::BM_SETCHECK, value == i ? ui::BST_CHECKED : 0, 0);
    else if (ui::SendMessage(button, ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED)
      value = i;
  }
}

void ddxZetaField(ui::CDataExchange* dx, ComponentDialogFonts& fonts, int id, ZetaWert& zeta) {
  // The exchange works on a copy: outward it shows the effective value, inward it receives the
  // typed one for storeZetaField.
  double shown = zeta.effective();
  DDX_BFText(dx, id, shown);
  if (dx->m_bSaveAndValidate) {
    storeZetaField(zeta, shown);
    return;
  }
  setDlgItemReadOnly(dx->m_pDlgWnd, id, zeta.source == 1);
  fonts.apply(*dx->m_pDlgWnd, id, zeta.isUserSet());
}
