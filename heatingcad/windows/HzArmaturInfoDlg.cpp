/*
 * Shows the data of one valve version by size. Choosing a size refills the Xp box, then the
 * presettings, then the texts; the order matters because the presettings depend on the chosen Xp
 * entry. Choosing an Xp entry repeats the last two steps. The size entries hold pointers to valves
 * owned by the version, so the version must outlive the dialog.
 */
#include "HzArmaturWahlDlg.h"

#include "HzArmaturen.h"
#include "HzNetBauteil.h"
#include "ui/Dialog.h"

#include <cstdio>

namespace heating {

namespace {

// The value comes first and the name second in the format. A format without %s ignores the name,
// and a text beyond 255 characters is cut.
std::string ArmInfoFormat(const char* format, double value, const std::string& name = {}) {
  char text[256];
  std::snprintf(text, sizeof text, format, value, name.c_str());
  return text;
}

}  // namespace

CArmaturInfoDlg::CArmaturInfoDlg(ui::CWnd* parent) : CDllDialog(IDD, parent) {}

// The kind belongs to the type that owns the version; -1 stands for no version or an owner of
// another class.
int CArmaturInfoDlg::kind() const {
  const auto* type = ausfuehrung ? dynamic_cast<const mvkArmaturenModell*>(ausfuehrung->owner) : nullptr;
  return type ? type->art : -1;
}

const mvkArmatur* CArmaturInfoDlg::selectedValve() const {
  const int at = sizes_.m_hWnd ? sizes_.GetCurSel() : -1;
  return at < 0 ? nullptr : static_cast<const mvkArmatur*>(sizes_.GetItemDataPtr(at));
}

ui::BOOL CArmaturInfoDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  if (!ausfuehrung) {
    // Ends before a control is attached, since all that follows reads the version.
    EndDialog(ui::IDCANCEL);
    return ui::TRUE;
  }
  sizes_.SubclassDlgItem(kSizes, this);
  xp_.SubclassDlgItem(kXp, this);
  presettings_.SubclassDlgItem(kPresettings, this);
  // For the lines of fillPresettings, which begin with a tab and put two more between value and
  // name.
  const int columns[2] = {8, 48};
  presettings_.SetTabStops(2, columns);
  for (const auto& valve : ausfuehrung->armaturen) {
    const int at = sizes_.AddString(std::to_string(valve->dn));
    // The entry keeps the valve's address because the size alone does not lead back to the valve.
    if (at >= 0) sizes_.SetItemDataPtr(at, valve.get());
  }
  const int sizes = sizes_.GetCount();
  if (sizes > 0) sizes_.SetCurSel(0);
  // A single size stays visible, but there is nothing to choose.
  enableDlgItem(this, kSizes, sizes > 1);
  // Kind 3 is described by pressures in mbar, the other kinds by kv values.
  const bool pressures = kind() == 3;
  SetDlgItemText(kValueTitle, hzLang(pressures ? "Druck" : "kv"));
  SetDlgItemText(kValueUnit, hzLang(pressures ? "[mbar]" : "[m³/h]"));
  fillXp();
  fillPresettings();
  showTexts();
  return ui::TRUE;
}

// Offers the Xp ranges of a valve of kind 0. For other kinds the box stays empty and disappears
// together with its labels.
void CArmaturInfoDlg::fillXp() {
  xp_.ResetContent();
  const auto* valve = kind() == 0 ? dynamic_cast<const mvkArmaturTHKV*>(selectedValve()) : nullptr;
  if (valve)
    for (int group = 1; group <= 2; ++group)
      if (const std::string range = valve->getXpText(group); !range.empty()) {
        char text[128];
        std::snprintf(text, sizeof text, "Xp = %s K", range.c_str());
        // A group without a range is left out, so the place in the box is not the group number: if
        // just group 2 has a range, it is entry 0. The number is therefore stored with the entry.
        xp_.SetItemData(xp_.AddString(text), static_cast<uintptr_t>(group));
      }
  const int entries = xp_.GetCount();
  if (entries > 0) xp_.SetCurSel(0);
  enableDlgItem(this, kXp, entries > 1);
  for (int id : {kXp, kXpLabel, kXpLabel2}) showDlgItem(this, id, entries > 0);
}

// Lists the presettings of the chosen valve according to its class. Each getter counts from 1 and
// ends the list by returning false.
void CArmaturInfoDlg::fillPresettings() {
  presettings_.ResetContent();
  const mvkArmatur* valve = selectedValve();
  std::string name;
  double value = 0;
  if (const auto* automatic = dynamic_cast<const mvkArmaturASTRV*>(valve)) {
    for (int n = 1; automatic->getDpSetting(n, name, value); ++n)
      presettings_.AddString(ArmInfoFormat("\t%6.0f\t\t%s", value, name));
  } else if (const auto* dross = dynamic_cast<const mvkArmaturDross*>(valve)) {
    for (int n = 1; dross->getSetting(n, name, value); ++n)
      presettings_.AddString(ArmInfoFormat("\t%6.3f\t\t%s", value, name));
  } else if (const auto* thermostatic = dynamic_cast<const mvkArmaturTHKV*>(valve)) {
    // The chosen Xp entry names its group; the first group when its label is the chosen one.
    const int at = xp_.GetCurSel();
    const std::string chosen = at >= 0 ? xp_.GetLBText(at) : std::string();
    // Compares with the same wording that fillXp builds, so the two must be changed together. In
    // other cases, an empty box included, group 2 is read.
    const int group = chosen == "Xp = " + thermostatic->getXpText(1) + " K" ? 1 : 2;
    double xp = 0;
    for (int n = 1; thermostatic->getSetting(group, n, name, value, xp); ++n) {
      // A value of 0.12 named "3" with an xp of 2 gives the columns " 0.120", "3" and "Xp = 2.0
      // K"; an xp of 0 leaves the last one out.
      std::string line = ArmInfoFormat("\t%6.3f\t\t%s", value, name);
      if (xp > 0) line += ArmInfoFormat("\tXp = %1.1f K", xp);
      presettings_.AddString(line);
    }
  }
}

void CArmaturInfoDlg::showTexts() {
  auto known = [](const std::string& text) { return text.empty() ? hzLang("Unbekannt") : text; };
  const auto* type = dynamic_cast<const mvkArmaturenModell*>(ausfuehrung->owner);
  // Climbs from the version to its type and on to the manufacturer. Where an owner is missing or
  // of another class, the name falls back to the word for unknown.
  const auto* maker = type ? dynamic_cast<const mvkArmaturenHersteller*>(type->owner) : nullptr;
  SetDlgItemText(kManufacturer, known(maker ? maker->name : std::string()));
  SetDlgItemText(kType, known(type ? type->name : std::string()));
  SetDlgItemText(kVersion, known(ausfuehrung->name));
  const mvkArmatur* valve = selectedValve();
  // A missing order number is shown as an empty field, and without a valve the kvs reads 0.000.
  SetDlgItemText(kOrderNumber, valve ? valve->bestellNummer : std::string());
  SetDlgItemText(kKvs, ArmInfoFormat("%.3f", valve ? valve->kvs : 0.0));
}

ui::LRESULT CArmaturInfoDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND && ui::HIWORD(wParam) == ui::CBN_SELCHANGE) {
    if (ui::LOWORD(wParam) == kSizes) {
      fillXp();
      fillPresettings();
      showTexts();
      return 0;
    }
    if (ui::LOWORD(wParam) == kXp) {
      fillPresettings();
      showTexts();
      return 0;
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

}  // namespace heating
