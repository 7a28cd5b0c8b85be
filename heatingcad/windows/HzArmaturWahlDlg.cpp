/*
 * Picks a valve version from the catalogue through three dependent lists: manufacturer, type and
 * version. A choice in one list refills those after it and selects their first entry; update then
 * shows the path as text and enables OK once all three are chosen. The entries point to objects
 * that stay owned by the catalogue. selectArmatur passes the former names in for preselection and
 * hands the names and the version back.
 */
#include "HzArmaturWahlDlg.h"

#include "HeatingModuleUi.h"
#include "HzArmaturen.h"
#include "HzNetBauteil.h"
#include "os/MessageBox.h"
#include "ui/App.h"
#include "ui/Dialog.h"

namespace heating {

namespace {

void ArmWahlAdd(ui::CListBox& list, const std::string& text, void* data) {
  const int at = list.AddString(text);
  // A negative index means the entry was not added, so there is nothing to attach the pointer to.
  if (at >= 0) list.SetItemDataPtr(at, data);
}

template <class T>
T* ArmWahlSelected(const ui::CListBox& list) {
  const int at = list.GetCurSel();
  return at < 0 ? nullptr : static_cast<T*>(list.GetItemDataPtr(at));
}

// Selects the item of the whole text (case ignored); false when there is none.
bool ArmWahlFind(ui::CListBox& list, const std::string& text) {
  const int at = list.FindStringExact(-1, text);
  if (at < 0) return false;
  list.SetCurSel(at);
  return true;
}

}  // namespace

CArmaturWahlDlg::CArmaturWahlDlg(ui::CWnd* parent) : CDllDialog(IDD, parent) {}

// Without allValves a type must be of the wanted kind. With it, kind 3 still stands apart: kind 0
// is offered all types except those of kind 3, while kind 3 is offered its own alone.
bool CArmaturWahlDlg::offered(int typeKind) const {
  if (!allValves) return typeKind == kind;
  return kind == 3 ? typeKind == 3 : typeKind != 3;
}

ui::BOOL CArmaturWahlDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  manufacturers_.SubclassDlgItem(kManufacturers, this);
  types_.SubclassDlgItem(kTypes, this);
  versions_.SubclassDlgItem(kVersions, this);
  enableDlgItem(this, kInformation, false);
  enableDlgItem(this, ui::IDOK, false);
  for (const auto& maker : getArmaturenKatalog().hersteller)
    ArmWahlAdd(manufacturers_, maker->name, maker.get());
  // Restores the former choice by name, one list at a time. The first name not found ends it and
  // leaves the lists after it empty. A type that is not offered counts as not found.
  if (ArmWahlFind(manufacturers_, hersteller)) {
    for (const auto& type : ArmWahlSelected<mvkArmaturenHersteller>(manufacturers_)->modelle)
      if (offered(type->art)) ArmWahlAdd(types_, type->name, type.get());
    if (ArmWahlFind(types_, modell)) {
      for (const auto& version : ArmWahlSelected<mvkArmaturenModell>(types_)->ausfuehrungen)
        ArmWahlAdd(versions_, version->name, version.get());
      // The result is not needed: with no version selected, update keeps OK disabled.
      ArmWahlFind(versions_, ausfuehrung);
    }
  }
  update();
  return ui::TRUE;
}

void CArmaturWahlDlg::manufacturerChosen() {
  // Both lists belong to the former manufacturer, so they are emptied even if the new one has
  // nothing to offer.
  types_.ResetContent();
  versions_.ResetContent();
  if (auto* maker = ArmWahlSelected<mvkArmaturenHersteller>(manufacturers_)) {
    for (const auto& type : maker->modelle)
      if (offered(type->art)) ArmWahlAdd(types_, type->name, type.get());
    if (types_.GetCount() > 0) {
      types_.SetCurSel(0);
      // SetCurSel sends no LBN_SELCHANGE, so the versions are filled by a direct call.
      typeChosen();
    }
  }
  // Needed for a manufacturer without offered types, where typeChosen does not run.
  update();
}

void CArmaturWahlDlg::typeChosen() {
  versions_.ResetContent();
  if (auto* type = ArmWahlSelected<mvkArmaturenModell>(types_)) {
    for (const auto& version : type->ausfuehrungen) ArmWahlAdd(versions_, version->name, version.get());
    if (versions_.GetCount() > 0) versions_.SetCurSel(0);
  }
  update();
}

// Derives the text and the buttons from the three selections, so it has to run after each change
// to the lists.
void CArmaturWahlDlg::update() {
  const int maker = manufacturers_.GetCurSel(), type = types_.GetCurSel(), version = versions_.GetCurSel();
  std::string text;
  // A manufacturer "A" alone shows "A", and a full choice shows "A; B; C". A type without a
  // version shows nothing.
  if (maker >= 0) {
    text = manufacturers_.GetText(maker);
    if (type >= 0) {
      text += "; " + types_.GetText(type);
      if (version >= 0)
        text += "; " + versions_.GetText(version);
      else
        text.clear();
    }
  }
  SetDlgItemText(kSelection, text);
  const bool all = maker >= 0 && type >= 0 && version >= 0;
  enableDlgItem(this, kInformation, all);
  enableDlgItem(this, ui::IDOK, all);
}

void CArmaturWahlDlg::showInformation() {
  const auto* version = ArmWahlSelected<mvkArmaturenAusf>(versions_);
  if (!version) {
    hzUi().message(hzLang("Keine gültige Ausführung gewählt!"), os::MB_OK | os::MB_ICONINFORMATION);
    return;
  }
  CArmaturInfoDlg info(this);
  info.ausfuehrung = version;
  info.DoModal();
}

void CArmaturWahlDlg::OnOK() {
  const int maker = manufacturers_.GetCurSel(), type = types_.GetCurSel(), version = versions_.GetCurSel();
  // The same condition that enables the button is tested again, so the dialog cannot end with OK
  // on an incomplete choice.
  if (maker < 0 || type < 0 || version < 0) return;
  hersteller = manufacturers_.GetText(maker);
  modell = types_.GetText(type);
  ausfuehrung = versions_.GetText(version);
  // Names and pointer are read while the lists still exist, before the dialog ends.
  gewaehlt = static_cast<mvkArmaturenAusf*>(versions_.GetItemDataPtr(version));
  EndDialog(ui::IDOK);
}

ui::LRESULT CArmaturWahlDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND) {
    const int id = ui::LOWORD(wParam);
    const int code = ui::HIWORD(wParam);
    if (id == kManufacturers && code == ui::LBN_SELCHANGE) {
      manufacturerChosen();
      return 0;
    }
    if (id == kTypes && code == ui::LBN_SELCHANGE) {
      typeChosen();
      return 0;
    }
    if (id == kVersions && code == ui::LBN_SELCHANGE) {
      update();
      return 0;
    }
    // A double click on a version shows its data; it does not confirm the choice.
    if ((id == kInformation && code == ui::BN_CLICKED) || (id == kVersions && code == ui::LBN_DBLCLK)) {
      showInformation();
      return 0;
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

// Returns 1 with all four results set, or 2 with the caller's variables unchanged.
int selectArmatur(ui::CWnd* parent, int allValves, std::string& hersteller, std::string& modell,
                  std::string& ausfuehrung, mvkArmaturenAusf*& gewaehlt, int kind) {
  CArmaturWahlDlg dialog(parent ? parent : ui::AfxGetMainWnd());
  dialog.hersteller = hersteller;
  dialog.modell = modell;
  dialog.ausfuehrung = ausfuehrung;
  dialog.kind = kind;
  // Types of kind 3 do not mix with others, so the wider offer is switched off for that kind.
  dialog.allValves = kind == 3 ? 0 : allValves;
  if (dialog.DoModal() != ui::IDOK || !dialog.gewaehlt) return 2;
  hersteller = dialog.hersteller;
  modell = dialog.modell;
  ausfuehrung = dialog.ausfuehrung;
  gewaehlt = dialog.gewaehlt;
  return 1;
}

}  // namespace heating
