/*
 * Edits a mixer's outlet temperature and its zeta values on the cold and warm side. Every change
 * of the temperature field runs OnChangeTemperatur, which checks the value against the configured
 * cold and hot water temperatures. It then shows either the reason for refusing it or the
 * resulting split of the flow. The dialog works in °C, while the mixer and the configuration hold
 * kelvin.
 */
#include "MischerDlg.h"

#include "ComponentDialogs.h"
#include "Config1988.h"
#include "FluxContainer.h"
#include "Mischer.h"
#include "MvkSubStr.h"
#include "NetModelHooks.h"
#include "NumberExchange.h"
#include "Teilstrecke.h"
#include "ui/Dialog.h"

namespace {
constexpr double kMischerDlgKelvin = 273.15;
}

CMischerDlg::CMischerDlg(ui::CWnd* parent) : CDllDialog(IDD, parent) {}

ui::BOOL CMischerDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  if (mixer) SetWindowText(componentDialogTitle(mixer->getDisplayName()));
  UpdateData(ui::FALSE);
  // Run once by hand, so info text and OK button fit the loaded temperature before anything is
  // typed.
  OnChangeTemperatur();
  return ui::TRUE;
}

void CMischerDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  DDX_BFText(dx, kTemperatur, temperatur);
  ui::DDX_Text(dx, kInfo, info);
  DDX_BFText(dx, kZetaKalt, zetaKalt);
  DDX_BFText(dx, kZetaWarm, zetaWarm);
}

void CMischerDlg::OnChangeTemperatur() {
  // A change notice that arrives while this method is still running is dropped, so it cannot call
  // itself.
  if (changing_) return;
  changing_ = true;
  UpdateData(ui::TRUE);
  // With an empty field, info text and OK button stay as they were until a number is typed. The
  // guard must be released here too.
  if (GetDlgItemText(kTemperatur).empty()) {
    changing_ = false;
    return;
  }
  info.clear();
  const double tc = getC1988Config().tempColdWater;
  const double tw = getC1988Config().tempHotWater;
  const double t = temperatur + kMischerDlgKelvin;
  bool valid = true;
  // The factor allows about 0.03 K of slack: with cold water at 10 °C, 9.98 °C still passes and
  // 9.9 °C is refused.
  if (t * 1.0001 < tc) {
    info = formatLangText("Mischtemperatur (%.1f °C) ist niedriger\nals die Kaltwassertemperatur (%.1f °C).",
                          t - kMischerDlgKelvin, tc - kMischerDlgKelvin);
    valid = false;
  } else if (tw * 1.0001 < t) {
    info = formatLangText("Mischtemperatur (%.1f °C) ist höher\nals die Warmwassertemperatur (%.1f °C).",
                          t - kMischerDlgKelvin, tw - kMischerDlgKelvin);
    valid = false;
  } else if (mixer && mixer->owningSegment) {
    // x is the cold share from the mixing balance: 60 °C hot, 10 °C cold and 40 °C mixed give 20 /
    // 50 = 0.4, so 0.5 l/s splits into 0.2 cold and 0.3 warm. If hot is not above cold, 0.5 avoids
    // dividing by zero or a negative difference.
    const double x = roundToDecimals(tw > tc ? (tw - t) / (tw - tc) : 0.5, 4);
    const FluxContainer& flows = mixer->owningSegment->getFlowParts();
    const double q = flows.SumColdFlow(0) + flows.SumWarmFlow(0);
    info = formatLangText("%s = %.2fl/s\n%s = %.2fl/s\n%s = %.2fl/s", langText("Mischwasser").c_str(),
                          q * 1000, langText("Kaltwasser").c_str(), q * x * 1000,
                          langText("Warmwasser").c_str(), q * (1 - x) * 1000);
  }
  enableDlgItem(this, ui::IDOK, valid);
  // Only the info control is written. A full UpdateData would also rewrite the temperature field
  // under the user's cursor.
  SetDlgItemText(kInfo, info);
  changing_ = false;
}

ui::LRESULT CMischerDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND && ui::LOWORD(wParam) == kTemperatur && ui::HIWORD(wParam) == ui::EN_CHANGE) {
    OnChangeTemperatur();
    return 0;
  }
  if (message == ui::WM_COMMAND && ui::LOWORD(wParam) == 9) return 0;  // help has no effect
  return CDllDialog::WindowProc(message, wParam, lParam);
}

int editMischer(Mischer& mixer, ui::CWnd* parent) {
  CMischerDlg dialog(componentDialogParent(parent));
  dialog.mixer = &mixer;
  // Rounding removes the float remainder, since 313.15 stored as a float less 273.15 is not
  // exactly 40.
  dialog.temperatur = roundToDecimals(mixer.mischTemperatur - kMischerDlgKelvin, 2);
  dialog.zetaKalt = mixer.zetaKalt;
  dialog.zetaWarm = mixer.zetaWarm;
  return runComponentDialog(mixer, dialog, [&] {
    mixer.mischTemperatur = static_cast<float>(dialog.temperatur + kMischerDlgKelvin);
    mixer.zetaKalt = dialog.zetaKalt;
    mixer.zetaWarm = dialog.zetaWarm;
  });
}
