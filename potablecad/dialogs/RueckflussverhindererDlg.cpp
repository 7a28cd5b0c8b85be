/*
 * Edits a backflow preventer and draws its pressure loss over flow. The data come from a catalogue
 * entry, a typed kv value, a typed zeta or the values of the series, depending on catalogue() and
 * modus. UpdateDisplay is the centre: it reads the controls, works out texts, states and shown
 * values, has UpdateChart rebuild the curve and writes everything back. The opening pressure
 * exists twice, as dpOeffnung in Pa and as openingShown in the display unit, and only a typed
 * value passes from the second to the first.
 */
#include "RueckflussverhindererDlg.h"

#include "ArmaturBauteil.h"
#include "ArmaturDlgSupport.h"
#include "ComponentDialogs.h"
#include "ModuleHelpers.h"
#include "MvkSubStr.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "NumberExchange.h"
#include "PressureDisplay.h"
#include "Rueckflussverhinderer.h"
#include "ui/Dialog.h"

#include <cmath>

CRueckflussverhindererDlg::CRueckflussverhindererDlg(Rueckflussverhinderer* component, ui::CWnd* parent)
    : CArmaturKennlinieDlg(IDD, parent), component_(component) {}

mvkNetBauteil* CRueckflussverhindererDlg::component() const {
  return component_;
}

// component_ is used without a check here and below, so the dialog must be created with a valid
// component.
const CArmaturListe& CRueckflussverhindererDlg::series() const {
  return component_->armaturListe;
}

void CRueckflussverhindererDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  DDX_BFText(dx, kKv, kvWert);
  DDX_BFText(dx, kOpening, openingShown);
  DDX_BFText(dx, kZeta, zeta);
  DDX_PressureUnitText(dx, 30042);
  exchangeMode(dx);
}

void CRueckflussverhindererDlg::UpdateDisplay() {
  // Typed values are read before anything is derived from them. The write at the end then shows
  // the derived ones.
  UpdateData(ui::TRUE);
  flow = roundToDecimals(flow, 2);
  const CArmaturListe& series = this->series();
  if (catalogue()) {
    showArmaturType(this, kTypeText, kManufacturer, component_->getDisplayName(), series.manufacturer);
    for (int id : {int{kKv}, int{kOpening}, int{kModeKv}, int{kModeZeta}, int{kModeSeries}, int{kZeta}, 30040,
                   30071, 30042, int{kKvText}})
      enableDlgItem(this, id, false);
    // A positive nennweite is the user's own choice of size. Otherwise the entry returned is shown
    // as the sizing result, and null as sizing not possible.
    const CArmatur* entry = component_->chooseArmatur(nennweite);
    if (nennweite > 0)
      SetDlgItemText(kEntryText, langText("Manuell gewählt"));
    else if (entry)
      SetDlgItemText(kEntryText, formatLangText("DN %d, kvs = %.1f m³/h, dpÖffn = %.1f mbar", entry->dn,
                                                entry->kvs, entry->openingPressure));
    else
      SetDlgItemText(kEntryText, langText("Auslegung nicht möglich"));
    double loss = 0;
    // The kvs value is the flow in m³/h at a loss of 100000 Pa. With flow 2, kvs 4 and 10 mbar
    // opening pressure the loss is 0.25 * 100000 + 10 * 100 = 26000 Pa. A kvs of 0 leaves only the
    // opening pressure.
    if (entry)
      loss = (entry->kvs > 0 ? std::pow(flow / entry->kvs, 2) * 100000 : 0) + entry->openingPressure * 100;
    SetDlgItemText(kFlowText, loss > 0 && flow > 0 ? armaturFlowText(flow, loss) : std::string());
  } else {
    for (int id : {int{kSizing}, int{kManufacturer}, int{kTypeText}, int{kEntryText}})
      enableDlgItem(this, id, false);
    SetDlgItemText(kFlowText, "");
    setReadOnly(kKv, modus != 0);
    setReadOnly(kZeta, modus != 2);
    // The opening pressure can be typed together with a kv value (modus 0) or a zeta (modus 2). In
    // any other modus all three fields are read-only.
    setReadOnly(kOpening, modus != 0 && modus != 2);
    // zetaOfMode2 remembers the typed zeta, because the shown one is overwritten with 0 in modus 0
    // and with the series' value in the remaining modes.
    if (modus == 0 || modus == 2) {
      openingShown = convertPressure(dpOeffnung, -1);
      if (modus == 0)
        zeta = 0;
      else
        zetaOfMode2 = zeta;
    } else {
      const CArmatur* entry = series.HasZeta() ? component_->chooseArmatur(0) : nullptr;
      // Without an entry zeta is 0 and the preventer's own opening pressure is shown. An entry
      // holds mbar, hence the factor 100 to Pa.
      zeta = entry ? static_cast<float>(entry->zeta) : 0.0f;
      openingShown =
          convertPressure(entry ? static_cast<float>(entry->openingPressure * 100) : dpOeffnung, -1);
    }
  }
  UpdateChart();
  UpdateData(ui::FALSE);
}

void CRueckflussverhindererDlg::UpdateChart() {
  curve = KennlinienDaten();
  curve.label = langText("Kennlinie");
  // The curve starts at the opening pressure, and the flow-dependent part is added through one
  // reference point.
  curve.base = convertPressureToPa(openingShown, -1);
  const double area = dimension.getFlowArea();
  auto zetaCurve = [&](double value) {
    // The reference point is 1 m³/h, and 500 is half the density of water. Zeta 2 and an area of
    // 0.0005 m² give 0.556 m/s and about 309 Pa. Without an area no reference value is set.
    curve.refFlow = 1.0 / 3600;
    if (area > 0) curve.refValue = value * 500 * std::pow(curve.refFlow / area, 2);
  };
  const CArmaturListe& series = this->series();
  if (catalogue()) {
    if (const CArmatur* entry = component_->chooseArmatur(nennweite)) {
      curve.refFlow = entry->kvs / 3600;
      curve.refValue = 100000;
    }
  } else if (series.HasZeta()) {
    if (const CArmatur* entry = component_->chooseArmatur(0)) zetaCurve(entry->zeta);
  } else if (modus == 0) {
    curve.refFlow = kvWert / 3600.0;
    curve.refValue = 100000;
  } else {
    zetaCurve(zeta);
  }
  drawCurve(flow);
}

void CRueckflussverhindererDlg::OnKillfocusDruckverlust() {
  UpdateData(ui::TRUE);
  // Only in these cases does the field hold the user's own value. Otherwise it may show a
  // catalogue value, which must not overwrite dpOeffnung.
  const bool typed = (!component_->armaturListe.HasKvs() && modus == 0) || modus == 2;
  const float shown = convertPressureToPa(openingShown, -1);
  if (typed && shown != dpOeffnung) dpOeffnung = shown;
  UpdateDisplay();
}

bool CRueckflussverhindererDlg::OnOwnCommand(int id, int code) {
  // Returning false leaves every other command to the caller.
  if (id != kOpening || code != ui::EN_KILLFOCUS) return false;
  OnKillfocusDruckverlust();
  return true;
}

int editRueckflussverhinderer(Rueckflussverhinderer& preventer, ui::CWnd* parent) {
  CRueckflussverhindererDlg dialog(&preventer, componentDialogParent(parent));
  dialog.title = componentDialogTitle(preventer.getDisplayName());
  dialog.dpOeffnung = preventer.dpOeffnung;
  dialog.kvWert = preventer.kvWert;
  dialog.zeta = preventer.zeta;
  dialog.zetaOfMode2 = preventer.zeta;
  dialog.modus = preventer.modus;
  dialog.nennweite = preventer.nennweite;
  // Without a network, flow and dimension keep the dialog's initial values. The flow is turned
  // from m³/s into m³/h: 0.0005 becomes 1.8.
  if (getNetContainer()) {
    dialog.flow = armaturDialogFlow(preventer) * 3600;
    dialog.dimension = preventer.dimension;
  }
  return runComponentDialog(preventer, dialog, [&] {
    preventer.dpOeffnung = dialog.dpOeffnung;
    preventer.nennweite = dialog.nennweite;
    preventer.kvWert = dialog.kvWert;
    preventer.modus = dialog.modus;
    // Stored from zetaOfMode2, not from the shown zeta, which may be 0 or a series value at this
    // point.
    preventer.zeta = dialog.zetaOfMode2;
  });
}
