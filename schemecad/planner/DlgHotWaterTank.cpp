/*
 * Holds two small dialogs: one sets valve and pump of a hot water tank, the other picks one name
 * from a list. Both attach their controls in DoDataExchange, fill them in OnInitDialog after the
 * base call and hand over the result in OnOK, as list positions and not as texts.
 */
#include "DialogServices.h"
#include "DlgSymbolData.h"
#include "MarvekLib.h"

namespace {
constexpr int kTankValveCombo = 2703;
constexpr int kTankPumpCombo = 2702;
constexpr int kManifoldList = 2691;

void FillTankCombo(ui::CComboBox& combo, std::initializer_list<const char*> texts, int current) {
  // The position of a text is the stored value, so the order in the calls must not change: valve 1
  // is "3-Wege-Ventil" in each language. A stored value outside the list, such as 3 with three
  // entries, selects nothing.
  combo.ResetContent();
  for (const char* text : texts) combo.AddString(getLangText(text));
  combo.SetCurSel(current >= 0 && current < combo.GetCount() ? current : -1);
}
}  // namespace

CDlgHotWaterTank::CDlgHotWaterTank(SchemaData::tHotWaterTank& tank, ui::CWnd* parent)
    : ui::CDialogUtils(IDD, parent), tank_(&tank) {
  useSchemeDialogServices(*this, "DlgHotWaterTank");
}

ui::BOOL CDlgHotWaterTank::OnInitDialog() {
  ui::CDialogUtils::OnInitDialog();
  RestoreWndPos(0, 0, 0);
  FillTankCombo(valveCombo_, {"kein Ventil", "3-Wege-Ventil", "Durchgangsventil"}, tank_->Valve);
  FillTankCombo(pumpCombo_, {"keine Pumpe", "Vorlaufleitung", "Rücklaufleitung"}, tank_->Pump);
  return ui::TRUE;
}

void CDlgHotWaterTank::DoDataExchange(ui::CDataExchange* dx) {
  ui::CDialogUtils::DoDataExchange(dx);
  ui::DDX_Control(dx, kTankValveCombo, valveCombo_);
  ui::DDX_Control(dx, kTankPumpCombo, pumpCombo_);
}

void CDlgHotWaterTank::OnOK() {
  if (!UpdateData(ui::TRUE)) return;
  tank_->Valve = valveCombo_.GetCurSel();
  tank_->Pump = pumpCombo_.GetCurSel();
  EndDialog(ui::IDOK);
}

CDlgFHManifoldList::CDlgFHManifoldList(ui::CWnd* parent) : ui::CDialogUtils(IDD, parent) {
  useSchemeDialogServices(*this, "DlgFHManifoldList");
}

ui::BOOL CDlgFHManifoldList::OnInitDialog() {
  ui::CDialogUtils::OnInitDialog();
  RestoreWndPos(0, 0, 0);
  // The caller fills Names beforehand. Chosen is a row of the list box, so it fits Names only
  // while the box keeps the order of insertion.
  for (const std::string& name : Names) list_.AddString(name);
  if (!Names.empty()) list_.SetCurSel(0);
  return ui::TRUE;
}

void CDlgFHManifoldList::DoDataExchange(ui::CDataExchange* dx) {
  ui::CDialogUtils::DoDataExchange(dx);
  ui::DDX_Control(dx, kManifoldList, list_);
}

ui::BOOL CDlgFHManifoldList::OnCmdMsg(ui::UINT id, int code) {
  if (id == kManifoldList && code == ui::LBN_DBLCLK) {
    OnOK();
    return ui::TRUE;
  }
  return ui::CDialogUtils::OnCmdMsg(id, code);
}

void CDlgFHManifoldList::OnOK() {
  Chosen = list_.GetCurSel();
  EndDialog(ui::IDOK);
}
