/*
 * Edits the calculation settings of the heating configuration: velocity and pressure gradient
 * limits, surcharge, balancing and presetting. OnInitDialog loads the members from the
 * configuration and OnOK writes them back, with the balancing flag also kept as a variable of the
 * drawing. Small helpers translate the presetting mode and reset the calculation state after a
 * change.
 */
#include "HzRechParDialog.h"

#include "HeizungConfig.h"
#include "HzDialogExchange.h"
#include "HzValveDialogSupport.h"
#include "MarvekVars.h"
#include "NumberExchange.h"

// Folds two settings into one radio index. A nonzero searchCombination wins, so with rlvOpen at 1
// the result is still 2.
int hzPresettingMode(const CHeizungConfig& config) {
  return config.searchCombination != 0 ? 2 : config.rlvOpen;
}

void hzSetPresettingMode(CHeizungConfig& config, int mode) {
  // Mode 2 leaves rlvOpen alone, so its earlier value survives while the combination search is on.
  if (mode == 2) {
    config.searchCombination = 1;
    return;
  }
  config.searchCombination = 0;
  config.rlvOpen = mode;
}

void hzCalculationSettingsChanged(CHeizungConfig& config) {
  config.saved = 0;
  // The state is only ever lowered, so a configuration that has not reached kCaptured is not
  // advanced by mistake.
  if (config.calcState > CHeizungConfig::kCaptured) config.calcState = CHeizungConfig::kCaptured;
}

void hzEnableBalancingControls(ui::CWnd* dialog, bool balancing) {
  const int first = CRechParDialog::kPresetting;
  // Relies on the three presetting buttons having consecutive ids from kPresetting.
  for (int id : {static_cast<int>(CRechParDialog::kBalancingLabel), first, first + 1, first + 2})
    enableDlgItem(dialog, id, balancing);
}

void CRechParDialog::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  ui::DDX_Check(dx, kVelocityOn, velocityOn);
  ui::DDX_Check(dx, kPressureGradientOn, pressureGradientOn);
  DDX_BFText(dx, kVelocity, velocity);
  DDX_BFText(dx, kPressureGradient, pressureGradient);
  ui::DDX_Text(dx, kSurcharge, surcharge);
  ui::DDX_Check(dx, kBalancing, balancing);
  hzDdxRadio(dx, m_hWnd, {kPresetting, kPresetting + 1, kPresetting + 2}, presetting);
}

ui::BOOL CRechParDialog::OnInitDialog() {
  CDllDialog::OnInitDialog();
  if (CHeizungConfig* config = getHeizungConfig()) {
    // calcMode is a bit set: 1 is the pressure gradient and 2 the velocity, so 3 switches both on.
    // OnOK builds it the same way.
    velocityOn = (config->calcMode & 2) != 0;
    pressureGradientOn = (config->calcMode & 1) != 0;
    // The drawing's value, which another module may have changed.
    if (MARVEKVARS* vars = getMarvekVars())
      vars->getInt("HYDRAULISCHER_ABGLEICH", &config->balancing, kVarsDrawingFirst);
    balancing = config->balancing;
    pressureGradient = static_cast<float>(config->maxPressureGradient);
    velocity = static_cast<float>(config->maxVelocity);
    surcharge = config->surchargePercent;
    presetting = hzPresettingMode(*config);
    UpdateData(ui::FALSE);
  }
  // Runs even without a configuration, so the controls match the balancing member in that case
  // too.
  hzEnableBalancingControls(this, balancing != 0);
  return ui::TRUE;
}

void CRechParDialog::OnOK() {
  if (!UpdateData(ui::TRUE)) return;
  if (CHeizungConfig* config = getHeizungConfig()) {
    config->calcMode = (pressureGradientOn ? 1 : 0) + (velocityOn ? 2 : 0);
    config->maxPressureGradient = pressureGradient;
    // The one typed velocity is stored as both limits.
    config->maxVelocity = config->maxVelocityConnection = velocity;
    config->surchargePercent = surcharge;
    config->balancing = balancing;
    // Written to the drawing as well, because OnInitDialog lets the drawing's value override the
    // configuration's.
    if (MARVEKVARS* vars = getMarvekVars())
      vars->setInt("HYDRAULISCHER_ABGLEICH", &balancing, kVarsDrawingFirst);
    hzSetPresettingMode(*config, presetting);
    hzCalculationSettingsChanged(*config);
  }
  EndDialog(ui::IDOK);
}

ui::LRESULT CRechParDialog::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND && ui::LOWORD(wParam) == kHelp) return 0;  // no help page of its own
  const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
  if (message == ui::WM_COMMAND && ui::LOWORD(wParam) == kBalancing && ui::HIWORD(wParam) == ui::BN_CLICKED) {
    // Reads just this button instead of calling UpdateData, so a half-typed number elsewhere is
    // not checked on the click.
    balancing = hzIsChecked(this, kBalancing);
    hzEnableBalancingControls(this, balancing != 0);
  }
  return result;
}
