/*
 * Edits an outlet for which one of specific output, heat output and mass flow is given and the
 * other two follow from it. A typed number arrives in WindowProc, is taken into the members by
 * UpdateData, goes through recalculate and showStates and returns to the fields by refill. The
 * outlet supplies conversions and pipe data, so it must be set before the dialog opens. While
 * refill writes, refilling_ keeps the resulting change notifications from starting another round.
 */
#include "HzDialogExchange.h"
#include "HzStrangausgangDlg.h"
#include "MvkSubStr.h"
#include "NumberExchange.h"

void CStrangausgangFHKDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  hzDdxRadio(dx, m_hWnd, {kSpecificGiven, kHeatOutputGiven, kMassFlowGiven}, givenQuantity);
  DDX_BFText(dx, kPressureLoss, pressureLoss);
  ui::DDX_Text(dx, kMassFlow, massFlow);
  ui::DDX_Text(dx, kHeatOutput, heatOutput);
  ui::DDX_Text(dx, kSpecificOutput, specificOutput);
  DDX_BFText(dx, kWaterContent, waterContent);
  ui::DDX_Text(dx, kDescription, description);
  if (description.size() > heating::Heizungsstrangausgang::kDescriptionMax)
    description.resize(heating::Heizungsstrangausgang::kDescriptionMax);
  if (outlet) ui::DDX_Text(dx, kCircuits, outlet->circuitsText);
  ui::DDX_Text(dx, kSpread, spread);
}

void CStrangausgangFHKDlg::refill(int typing) {
  refilling_ = true;
  hzOutletRefill(*this, typing);
  refilling_ = false;
}

// The quantities from the given one; a network object's stay as its entity has them.
void CStrangausgangFHKDlg::recalculate(bool withSpread) {
  if (outlet->capturedByType) return;
  const double t1 = supplyTemperature;
  const double t2 = returnTemperature;
  // Skipped while the spread itself is typed, because rounding to one decimal could alter the
  // entry. Supply 35 and return 28.04 give 6.96, stored as 7.0.
  if (withSpread) spread = roundToDecimals(t1 - t2, 1);
  // Heat output links the other two, so it is settled before it is used: 0 goes from specific
  // output to heat output to mass flow, 2 from mass flow to heat output to specific output.
  if (givenQuantity == 1) {
    specificOutput = outlet->specificOutput(heatOutput);
    massFlow = heating::massFlowFromHeatOutput(heatOutput, t1, t2);
  } else if (givenQuantity == 0) {
    heatOutput = outlet->moduleHeatOutput(specificOutput);
    massFlow = heating::massFlowFromHeatOutput(heatOutput, t1, t2);
  } else if (givenQuantity == 2) {
    heatOutput = heating::heatOutputFromMassFlow(massFlow, t1, t2);
    specificOutput = outlet->specificOutput(heatOutput);
  }
  // Needs the mass flow settled above. Without an inner diameter and a length, both results keep
  // their previous values.
  if (outlet->pipeInnerDiameter > 0 && outlet->pipeLength > 0) {
    pressureLoss = heating::circuitPressureLoss(massFlow, t1, t2, outlet->pipeInnerDiameter,
                                                outlet->pipeRoughness, outlet->pipeLength);
    waterContent =
        roundToDecimals(heating::circuitWaterContent(outlet->pipeInnerDiameter, outlet->pipeLength), 1);
  }
}

void CStrangausgangFHKDlg::showStates() {
  if (outlet->capturedByType) {
    setDlgItemReadOnly(this, kDescription, true);
    setDlgItemReadOnly(this, kCircuits, true);
    for (int id : {1483, 1482, int{kSpread}, int{kSpecificOutput}, 1480, int{kSpecificGiven}})
      showDlgItem(this, id, false);
    for (int id : {int{kHeatOutput}, int{kMassFlow}, int{kPressureLoss}, int{kWaterContent}})
      setDlgItemReadOnly(this, id, true);
    return;
  }
  setDlgItemReadOnly(this, kSpecificOutput, givenQuantity != 0);
  setDlgItemReadOnly(this, kHeatOutput, givenQuantity != 1);
  setDlgItemReadOnly(this, kMassFlow, givenQuantity != 2);
  setDlgItemReadOnly(this, kPressureLoss, true);
  setDlgItemReadOnly(this, kWaterContent, true);
  if (outlet->outletKind == heating::Heizungsstrangausgang::kPipeArea) {
    setDlgItemReadOnly(this, kDescription, true);
    showDlgItem(this, kCircuits, true);
    setDlgItemReadOnly(this, kCircuits, true);
  } else if (outlet->outletKind == heating::Heizungsstrangausgang::kConcreteCore) {
    setDlgItemReadOnly(this, kDescription, false);
    showDlgItem(this, kCircuits, false);
  }
  // Comes last because it overrides the states set above: without pipe data even the given
  // quantity is locked.
  if (!(outlet->pipeInnerDiameter > 0 && outlet->pipeLength > 0))
    for (int id : {int{kSpread}, int{kSpecificOutput}, int{kHeatOutput}, int{kMassFlow}})
      setDlgItemReadOnly(this, id, true);
}

ui::BOOL CStrangausgangFHKDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  if (!outlet) return ui::TRUE;
  SetWindowText(hzDialogTitle(outlet->getDisplayName()));
  recalculate(true);
  showStates();
  refill();
  return ui::TRUE;
}

ui::LRESULT CStrangausgangFHKDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message != ui::WM_COMMAND || refilling_ || !outlet)
    return CDllDialog::WindowProc(message, wParam, lParam);
  const int id = ui::LOWORD(wParam);
  const int code = ui::HIWORD(wParam);
  const bool radio =
      code == ui::BN_CLICKED && (id == kMassFlowGiven || id == kSpecificGiven || id == kHeatOutputGiven);
  // Switching the given quantity changes which field can be edited and leaves the numbers as they
  // are, so nothing is recalculated here. The base class gets the message before the fields are
  // read.
  if (radio || (code == ui::EN_KILLFOCUS && id == kDescription)) {
    const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
    UpdateData(ui::TRUE);
    showStates();
    refill();
    return result;
  }
  if (code != ui::EN_CHANGE ||
      (id != kMassFlow && id != kHeatOutput && id != kSpecificOutput && id != kSpread))
    return CDllDialog::WindowProc(message, wParam, lParam);
  const bool trailingZero = id == kMassFlow || id == kSpecificOutput;
  if (hzOutletTypingPending(GetDlgItemText(id), trailingZero) || !UpdateData(ui::TRUE)) return 0;
  // A typed spread moves the return temperature, not the supply: 35 with a spread of 5 gives 30.
  // recalculate then gets false and leaves the typed spread alone.
  if (id == kSpread) returnTemperature = supplyTemperature - spread;
  recalculate(id != kSpread);
  showStates();
  refill(id);
  return 0;
}
