/*
 * Edits a shut-off valve by kv value, by zeta value or by a series, and draws the matching
 * characteristic. editAbsperrventil copies the valve's values into the dialog and hands over a
 * callback that copies them back. UpdateDisplay reads the controls, derives the dependent values,
 * redraws the curve and writes the controls again. The dialog counts flow in m³/h, the curve in
 * m³/s.
 */
#include "AbsperrVentilDlg.h"

#include "Absperrventil.h"
#include "ArmaturBauteil.h"
#include "ArmaturDlgSupport.h"
#include "ComponentDialogs.h"
#include "MvkSubStr.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "NumberExchange.h"
#include "ui/Dialog.h"

#include <cmath>

CAbsperrVentilDlg::CAbsperrVentilDlg(Absperrventil* valve, ui::CWnd* parent)
    : CArmaturKennlinieDlg(IDD, parent), valve_(valve) {}

mvkNetBauteil* CAbsperrVentilDlg::component() const {
  return valve_;
}

const CArmaturListe& CAbsperrVentilDlg::series() const {
  return valve_->armaturListe;
}

void CAbsperrVentilDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  DDX_BFText(dx, kKv, kvs);
  DDX_BFText(dx, kZeta, zeta);
  exchangeMode(dx);
}

void CAbsperrVentilDlg::UpdateDisplay() {
  // Must come first, since everything below works on the members and the final UpdateData
  // overwrites the controls with them.
  UpdateData(ui::TRUE);
  flow = roundToDecimals(flow, 2);
  if (!catalogue()) {
    for (int id : {int{kSizing}, int{kManufacturer}, int{kTypeText}, int{kEntryText}})
      enableDlgItem(this, id, false);
    setReadOnly(kKv, modus != 0);
    setReadOnly(kZeta, modus != 2);
    // Mode 0 blanks the shown zeta, but zetaToStore keeps the last one typed in mode 2; that value
    // goes back to the valve, so switching modes does not lose it.
    if (modus == 0) {
      zeta = 0;
    } else if (modus == 2) {
      zetaToStore = zeta;
    } else {
      const CArmatur* entry = valve_->armaturListe.HasZeta() ? valve_->chooseArmatur(0) : nullptr;
      zeta = entry ? static_cast<float>(entry->zeta) : 0.0f;
    }
    SetDlgItemText(kFlowText, "");
  } else {
    showArmaturType(this, kTypeText, kManufacturer, valve_->getDisplayName(),
                    valve_->armaturListe.manufacturer);
    for (int id :
         {int{kKv}, int{kModeKv}, int{kModeSeries}, int{kModeZeta}, int{kZeta}, 30071, int{kFlowLabel}})
      enableDlgItem(this, id, false);
    const CArmatur* entry = valve_->chooseArmatur(nennweite);
    if (nennweite > 0)
      SetDlgItemText(kEntryText, langText("Manuell gewählt"));
    else if (entry)
      SetDlgItemText(kEntryText, formatLangText("DN %d, kvs = %.1f m³/h, dpÖffn = %.1f mbar", entry->dn,
                                                entry->kvs, entry->openingPressure));
    else
      SetDlgItemText(kEntryText, langText("Auslegung nicht möglich"));
    // A kvs value is the flow at 1 bar, or 100000 Pa, and the loss grows with the square: 2 m³/h
    // through kvs 4 gives 25000 Pa.
    if (entry && entry->kvs > 0 && flow > 0)
      SetDlgItemText(kFlowText, armaturFlowText(flow, std::pow(flow / entry->kvs, 2) * 100000));
    else
      SetDlgItemText(kFlowText, "");
  }
  UpdateChart();
  UpdateData(ui::FALSE);
}

void CAbsperrVentilDlg::UpdateChart() {
  curve = KennlinienDaten();
  curve.label = langText("Kennlinie");
  const double area = dimension.getFlowArea();
  auto zetaCurve = [&](double value) {
    // One point fixes the curve, here at 1 m³/h: zeta times 500 times the squared velocity.
    // Without a flow area no value is set, which avoids a division by zero.
    curve.refFlow = 1.0 / 3600;
    if (area > 0) curve.refValue = value * 500 * std::pow(curve.refFlow / area, 2);
  };
  if (catalogue()) {
    if (const CArmatur* entry = valve_->chooseArmatur(nennweite)) {
      curve.refFlow = entry->kvs / 3600;
      curve.refValue = 100000;
    }
  } else if (modus == 0) {
    curve.refFlow = kvs / 3600.0;
    curve.refValue = 100000;
  } else {
    zetaCurve(zeta);
  }
  drawCurve(flow);
}

int editAbsperrventil(Absperrventil& valve, ui::CWnd* parent) {
  CAbsperrVentilDlg dialog(&valve, componentDialogParent(parent));
  dialog.title = componentDialogTitle(valve.getDisplayName());
  dialog.kvs = valve.kvs;
  dialog.zeta = valve.zeta;
  dialog.zetaToStore = valve.zeta;
  dialog.nennweite = valve.nennweite;
  dialog.modus = valve.modus;
  // Without a network, flow and dimension keep their initial values.
  if (getNetContainer()) {
    dialog.flow = armaturDialogFlow(valve) * 3600;
    dialog.dimension = valve.dimension;
  }
  return runComponentDialog(valve, dialog, [&] {
    valve.kvs = dialog.kvs;
    valve.nennweite = dialog.nennweite;
    valve.modus = dialog.modus;
    valve.zeta = dialog.zetaToStore;
  });
}
