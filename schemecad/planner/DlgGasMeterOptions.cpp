/*
 * Lets the user choose the meter kind, form, safety device and outlet cock of a gas meter symbol.
 * The constructor copies the symbol's values into members, DoDataExchange moves them between
 * members and controls, and OnOK alone writes them back, so closing the dialog without it leaves
 * the symbol as it was. A click on meter kind or form runs the exchange at once, because both
 * decide whether the outlet cock is allowed.
 */
#include "BqRnModuleExports.h"
#include "DialogServices.h"
#include "DlgSymbolData.h"
#include "StrangSchema.h"
#include "VxFuelNetDesk.h"
#include "VxUiInterface.h"

namespace {
constexpr int kSinglePipeRadio = 2104;
constexpr int kCornerFormRadio = 2106;
constexpr int kStraightFormRadio = 2107;
constexpr int kNoSafetyRadio = 2108;
constexpr int kThermalShutOffRadio = 2109;
constexpr int kFlowMonitorRadio = 2110;
constexpr int kOutletCockCheck = 2726;

// A group of radio buttons with consecutive ids as one index (-1 when none is ticked).
void DDX_RadioRun(ui::CDataExchange* dx, int firstId, int count, int& value) {
  for (int i = 0; i < count; ++i) {
    const ui::HWND button = dx->PrepareCtrl(firstId + i);
    if (dx->m_bSaveAndValidate) {
      // Reset at the first button only, so a run with nothing ticked reads as -1; with firstId
      // 2108 and button 2109 ticked the result is 1.
      if (i == 0) value = -1;
      if (ui::SendMessage(button, ui::BM_GETCHECK) == ui::BST_CHECKED) value = i;
    } else {
      ui::SendMessage(button, ui::BM_SETCHECK, value == i ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    }
  }
}
}  // namespace

CDlgGasMeterOptions::CDlgGasMeterOptions(SchemaData::tSymbol& symbol, ui::CWnd* parent)
    : ui::CDialogUtils(IDD, parent), symbol_(&symbol) {
  const SchemaData::tGasMeterData& meter = symbol.GasMeterData();
  meterKind_ = meter.MeterKind;
  safetyDevice_ = meter.SafetyDevice;
  form_ = meter.Form;
  outletCock_ = meter.OutletCock;
  useSchemeDialogServices(*this, "DlgGasMeterOptions");
}

ui::BOOL CDlgGasMeterOptions::OnInitDialog() {
  ui::CDialogUtils::OnInitDialog();
  RestoreWndPos(0, 0, 0);
  if (IsMultiGasMeter(*symbol_)) EnableItems(ui::FALSE, {kStraightFormRadio});
  // A null exports pointer fails the cast in IsGasMethodOvgw and counts as another method, so both
  // radios then stay enabled.
  if (IsGasMethodOvgw(CVxUiInterface::GetImplPtr()->GetExports(CStrangSchema::kGas)))
    EnableItems(ui::FALSE, {kThermalShutOffRadio, kFlowMonitorRadio});
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

bool CDlgGasMeterOptions::CockAllowed() const {
  return !IsMultiGasMeter(*symbol_) && meterKind_ == 1 && (form_ == 0 || form_ == 1);
}

void CDlgGasMeterOptions::DoDataExchange(ui::CDataExchange* dx) {
  ui::CDialogUtils::DoDataExchange(dx);
  DDX_RadioRun(dx, kSinglePipeRadio, 2, meterKind_);
  DDX_RadioRun(dx, kCornerFormRadio, 2, form_);
  DDX_RadioRun(dx, kNoSafetyRadio, 3, safetyDevice_);
  ui::DDX_Check(dx, kOutletCockCheck, outletCock_);
  // Must follow the radio exchanges: on saving, CockAllowed then judges the values just read, not
  // the previous ones.
  EnableItems(CockAllowed() ? ui::TRUE : ui::FALSE, {kOutletCockCheck});
}

ui::BOOL CDlgGasMeterOptions::OnCmdMsg(ui::UINT id, int code) {
  if (code == ui::BN_CLICKED && id >= kSinglePipeRadio && id <= kStraightFormRadio) {
    UpdateData(ui::TRUE);
    if (outletCock_ && !CockAllowed()) {
      // Disabling the check box does not untick it, so the member is cleared and sent back to the
      // control.
      outletCock_ = 0;
      UpdateData(ui::FALSE);
    }
    return ui::TRUE;
  }
  return ui::CDialogUtils::OnCmdMsg(id, code);
}

void CDlgGasMeterOptions::OnOK() {
  if (!UpdateData(ui::TRUE)) return;
  SchemaData::tGasMeterData& meter = symbol_->GasMeterData();
  meter.MeterKind = meterKind_;
  meter.SafetyDevice = safetyDevice_;
  meter.Form = form_;
  meter.OutletCock = outletCock_;
  EndDialog(ui::IDOK);
}

bool IsGasMethodOvgw(CVxRnModuleExports* exports) {
  auto* gas = dynamic_cast<CVxFuelNetDesk*>(exports);
  return gas && gas->IsMethodOvgw();
}
