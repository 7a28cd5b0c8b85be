/*
 * Edits the options of one riser in two dialogs, one for heating and one for drinking water. The
 * constructors copy the riser's values into members, DoDataExchange moves these to and from the
 * controls, and OnOK writes them to the riser only after the controls were read without error.
 * Both keep a pointer to the riser, which therefore has to outlive the dialog and stay in place.
 */
#include "DlgStrangOptions.h"

#include "DialogServices.h"
#include "RiserValveTexts.h"

namespace {
constexpr int kRiserValveCombo = 2701;
constexpr int kRiserFlowEdit = 2699;
constexpr int kRiserReturnEdit = 2698;
constexpr int kRiserSeparateCheck = 2700;
constexpr int kRiserControlCombo = 2703;
constexpr int kRiserFilterCheck = 2704;
constexpr int kRiserPumpCombo = 2702;
// The order is that of the riser's Valves array.
constexpr int kRiserValveChecks[3] = {2707, 2708, 2709};
constexpr const char* kRiserOptionsName = "DlgStrangOptions";

// The entry's index is the stored value, so the list must keep the order of filling. A current
// value outside 0 to count - 1 selects nothing: with 4 entries, 4 and -1 both show an empty combo.
void FillRiserCombo(ui::CComboBox& combo, int count, std::string (*text)(int), int current) {
  combo.ResetContent();
  for (int i = 0; i < count; ++i) combo.AddString(text(i));
  combo.SetCurSel(current >= 0 && current < count ? current : -1);
}
}  // namespace

CDlgStrangOptionsHeating::CDlgStrangOptionsHeating(SchemaData::tStrangData& riser, ui::CWnd* parent)
    : ui::CDialogUtils(IDD, parent),
      riser_(&riser),
      singleMixed_(riser.SingleMixed),
      vlTemp_(riser.VLTemp),
      rlTemp_(riser.RLTemp),
      filter_(riser.Filter),
      valveType_(riser.ValveType),
      controlValveType_(riser.ControlValveType),
      pumpMedium_(riser.PumpMedium) {
  useSchemeDialogServices(*this, kRiserOptionsName);
}

ui::BOOL CDlgStrangOptionsHeating::OnInitDialog() {
  ui::CDialogUtils::OnInitDialog();
  RestoreWndPos(0, 0, 0);
  // The combos can be filled only once DDX_Control in DoDataExchange has attached them.
  FillRiserCombo(valveCombo_, 4, &ValveTypeText, valveType_);
  FillRiserCombo(controlValveCombo_, 3, &ControlValveTypeText, controlValveType_);
  FillRiserCombo(pumpCombo_, 3, &PumpMediumText, pumpMedium_);
  return ui::TRUE;
}

void CDlgStrangOptionsHeating::DoDataExchange(ui::CDataExchange* dx) {
  ui::CDialogUtils::DoDataExchange(dx);
  // Only attaches the combos. Their selections are not exchanged here; OnInitDialog sets them and
  // OnOK reads them.
  ui::DDX_Control(dx, kRiserValveCombo, valveCombo_);
  ui::DDX_Control(dx, kRiserControlCombo, controlValveCombo_);
  ui::DDX_Control(dx, kRiserPumpCombo, pumpCombo_);
  ui::DDX_Text(dx, kRiserFlowEdit, vlTemp_);
  ui::DDX_Text(dx, kRiserReturnEdit, rlTemp_);
  ui::DDX_Check(dx, kRiserSeparateCheck, singleMixed_);
  ui::DDX_Check(dx, kRiserFilterCheck, filter_);
}

void CDlgStrangOptionsHeating::OnOK() {
  // Leaves before the first assignment, so a refused temperature changes nothing in the riser.
  if (!UpdateData(ui::TRUE)) return;
  riser_->SingleMixed = singleMixed_;
  riser_->VLTemp = vlTemp_;
  riser_->RLTemp = rlTemp_;
  riser_->Filter = filter_;
  // A combo without selection answers -1, which is stored as it is.
  riser_->ValveType = valveCombo_.GetCurSel();
  riser_->ControlValveType = controlValveCombo_.GetCurSel();
  riser_->PumpMedium = pumpCombo_.GetCurSel();
  EndDialog(ui::IDOK);
}

CDlgStrangOptionsSanitary::CDlgStrangOptionsSanitary(SchemaData::tStrangData& riser, ui::CWnd* parent)
    : ui::CDialogUtils(IDD, parent),
      riser_(&riser),
      ventBlockName_(riser.VentBlockName),
      valves_{riser.Valves[0], riser.Valves[1], riser.Valves[2]} {
  useSchemeDialogServices(*this, kRiserOptionsName);
}

ui::BOOL CDlgStrangOptionsSanitary::OnInitDialog() {
  ui::CDialogUtils::OnInitDialog();
  RestoreWndPos(0, 0, 0);
  return ui::TRUE;
}

void CDlgStrangOptionsSanitary::DoDataExchange(ui::CDataExchange* dx) {
  ui::CDialogUtils::DoDataExchange(dx);
  // The three flags go through valves_, so cancelling leaves the riser's own array as it was.
  for (int i = 0; i < 3; ++i) ui::DDX_Check(dx, kRiserValveChecks[i], valves_[i]);
}

void CDlgStrangOptionsSanitary::OnOK() {
  if (!UpdateData(ui::TRUE)) return;
  // No control exchanges this name, so the one read at construction goes back.
  riser_->VentBlockName = ventBlockName_;
  for (int i = 0; i < 3; ++i) riser_->Valves[i] = valves_[i];
  EndDialog(ui::IDOK);
}
