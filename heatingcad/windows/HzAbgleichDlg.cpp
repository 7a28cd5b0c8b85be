/*
 * Edits the balancing and calculation settings of the heating configuration on copies, so that
 * cancelling changes nothing. The constructor copies the bounds for the two valve groups and
 * OnInitDialog the remaining settings; DoDataExchange moves them between members and controls.
 * While the dialog is open, WindowProc follows the option buttons and enables the fields that
 * count. OnOK validates, writes everything back, reports the change and saves.
 */
#include "HzAbgleichDlg.h"

#include "HeizungConfig.h"
#include "HzDialogExchange.h"
#include "HzRechParDialog.h"
#include "HzValveDialogSupport.h"
#include "NumberExchange.h"
#include "ui/App.h"

namespace {

constexpr int kAbgleichDpLimit = 5000000;
constexpr double kAbgleichAuthorityLimit = 0.99;

// The check has to follow the transfer of the same control directly: as usual in MFC, a failed
// check refers to the control exchanged last.
void abgleichPressure(ui::CDataExchange* dx, int id, int& value) {
  ui::DDX_Text(dx, id, value);
  ui::DDV_MinMaxInt(dx, value, 0, kAbgleichDpLimit);
}

void abgleichAuthority(ui::CDataExchange* dx, int id, double& value) {
  DDX_BFText(dx, id, value);
  ui::DDV_MinMaxDouble(dx, value, 0.0, kAbgleichAuthorityLimit);
}

}  // namespace

// Without a configuration the members keep their initial values, and OnOK then has nothing to
// write to.
CAbgleichDlg::CAbgleichDlg(ui::CWnd* parent) : CDllDialog(IDD, parent) {
  if (const CHeizungConfig* config = getHeizungConfig()) {
    thkvMode = config->thkvMode;
    thkvDpMin = config->thkvDpMin;
    thkvDpMax = config->thkvDpMax;
    thkvAuthorityMin = config->thkvAuthorityMin;
    thkvAuthorityMax = config->thkvAuthorityMax;
    strvMode = config->strvMode;
    strvDpMin = config->strvDpMin;
    strvDpMax = config->strvDpMax;
    strvAuthorityMin = config->strvAuthorityMin;
    strvAuthorityMax = config->strvAuthorityMax;
  }
}

void CAbgleichDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  // The place in the list is the mode, authority 0 and pressure 1, as WindowProc sets it too.
  hzDdxRadio(dx, m_hWnd, {kThkvByAuthority, kThkvByPressure}, thkvMode);
  abgleichPressure(dx, kThkvDpMin, thkvDpMin);
  abgleichPressure(dx, kThkvDpMax, thkvDpMax);
  abgleichAuthority(dx, kThkvAuthorityMin, thkvAuthorityMin);
  abgleichAuthority(dx, kThkvAuthorityMax, thkvAuthorityMax);
  hzDdxRadio(dx, m_hWnd, {kStrvByAuthority, kStrvByPressure}, strvMode);
  abgleichPressure(dx, kStrvDpMin, strvDpMin);
  abgleichPressure(dx, kStrvDpMax, strvDpMax);
  abgleichAuthority(dx, kStrvAuthorityMin, strvAuthorityMin);
  abgleichAuthority(dx, kStrvAuthorityMax, strvAuthorityMax);
  ui::DDX_Check(dx, kPressureGradientOn, pressureGradientOn);
  ui::DDX_Check(dx, kVelocityOn, velocityOn);
  DDX_BFText(dx, kPressureGradient, pressureGradient);
  DDX_BFText(dx, kVelocity, velocity);
  ui::DDX_Text(dx, kSurcharge, surcharge);
  ui::DDX_Check(dx, kBalancing, balancing);
  // The three option buttons need consecutive ids, since only the first has a name here.
  hzDdxRadio(dx, m_hWnd, {kPresetting, kPresetting + 1, kPresetting + 2}, presetting);
}

// The largest pressure difference counts in mode 1, the authority bounds in mode 0; the smallest
// pressure difference always.
void CAbgleichDlg::showBoundModes() {
  enableDlgItem(this, kThkvDpMax, thkvMode == 1);
  enableDlgItem(this, kThkvAuthorityMin, thkvMode == 0);
  enableDlgItem(this, kThkvAuthorityMax, thkvMode == 0);
  enableDlgItem(this, kStrvDpMax, strvMode == 1);
  enableDlgItem(this, kStrvAuthorityMin, strvMode == 0);
  enableDlgItem(this, kStrvAuthorityMax, strvMode == 0);
}

ui::BOOL CAbgleichDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  showBoundModes();
  if (const CHeizungConfig* config = getHeizungConfig()) {
    // calcMode is a set of bits: 1 limits by pressure gradient, 2 by velocity, 3 by both. OnOK
    // puts it together the same way.
    velocityOn = (config->calcMode & 2) != 0;
    pressureGradientOn = (config->calcMode & 1) != 0;
    pressureGradient = config->maxPressureGradient;
    velocity = config->maxVelocity;
    surcharge = config->surchargePercent;
    balancing = config->balancing;
    presetting = hzPresettingMode(*config);
  }
  // Shows the values just read; the controls that depend on balancing are enabled from the same
  // member.
  UpdateData(ui::FALSE);
  hzEnableBalancingControls(this, balancing != 0);
  return ui::TRUE;
}

void CAbgleichDlg::OnOK() {
  // A failed validation keeps the dialog open and the configuration untouched.
  if (!UpdateData(ui::TRUE)) return;
  if (CHeizungConfig* config = getHeizungConfig()) {
    config->thkvMode = thkvMode;
    config->thkvDpMin = thkvDpMin;
    config->thkvDpMax = thkvDpMax;
    config->thkvAuthorityMin = thkvAuthorityMin;
    config->thkvAuthorityMax = thkvAuthorityMax;
    config->strvMode = strvMode;
    config->strvDpMin = strvDpMin;
    config->strvDpMax = strvDpMax;
    config->strvAuthorityMin = strvAuthorityMin;
    config->strvAuthorityMax = strvAuthorityMax;
    config->calcMode = (pressureGradientOn ? 1 : 0) + (velocityOn ? 2 : 0);
    config->maxPressureGradient = pressureGradient;
    // One field feeds both velocity limits, so a different value for connections is replaced on
    // OK.
    config->maxVelocity = config->maxVelocityConnection = velocity;
    config->surchargePercent = surcharge;
    config->balancing = balancing;
    hzSetPresettingMode(*config, presetting);
    // Comes after all assignments, so that it sees the complete new settings, and before they are
    // saved.
    hzCalculationSettingsChanged(*config);
    config->Save();
  }
  EndDialog(ui::IDOK);
}

ui::LRESULT CAbgleichDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
  if (message != ui::WM_COMMAND || ui::HIWORD(wParam) != ui::BN_CLICKED) return result;
  switch (ui::LOWORD(wParam)) {
    case kThkvByAuthority:
    case kThkvByPressure:
      // Sets the member directly instead of through UpdateData, so switching the mode does not
      // validate a half-typed number.
      thkvMode = ui::LOWORD(wParam) == kThkvByPressure ? 1 : 0;
      showBoundModes();
      break;
    case kStrvByAuthority:
    case kStrvByPressure:
      strvMode = ui::LOWORD(wParam) == kStrvByPressure ? 1 : 0;
      showBoundModes();
      break;
    case kBalancing:
      balancing = hzIsChecked(this, kBalancing);
      hzEnableBalancingControls(this, balancing != 0);
      break;
    default:
      break;
  }
  return result;
}

int runHzBalancingParameters(ui::CWnd* parent) {
  CAbgleichDlg dialog(parent ? parent : ui::AfxGetMainWnd());
  return static_cast<int>(dialog.DoModal());
}
