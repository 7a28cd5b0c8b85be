// The calculation pages of the sized components, pipes, reducers, appliances, meters and segments.
#include "GasBerechnungSeiten.h"

#include "GasAbsperrTabellen.h"
#include "GasEigenschaften.h"
#include "GasZaehlerAuslegung.h"
#include "GasZaehlerTabelle.h"

#include "CtrString.h"
#include "Format.h"
#include "MarvekLib.h"
#include "MvkSubStr.h"
#include "NumberExchange.h"
#include "ui/Wnd.h"

#include <cmath>
#include <cstdint>

namespace fuelnet {

namespace {

// Whether two lengths differ at the given number of decimals.
bool seitenLaengeAnders(double a, double b, int decimals) {
  // Rounding before comparing makes the step at the last decimal decisive, not the distance. At 3
  // decimals 2.0000 and 2.0004 count as equal, while 2.0004 and 2.0006 become 2.000 and 2.001 and
  // count as different.
  return roundToDecimals(a, decimals) != roundToDecimals(b, decimals);
}

}  // namespace

// ---- GasGroessenSeite

std::string GasGroessenSeite::aktuellText() const {
  // A fixed size wins over the current one. Index 0 in fixedIndex is the entry "auslegen", so
  // currentIndex then supplies the row. A row without positive air flow or reference pressure
  // gives an empty text, which showInfoLines turns into "Aktuell: n.e.".
  const GasGroessenZeile row = zeile(fixedIndex != 0 ? fixedIndex : currentIndex);
  if (row.luft <= 0.0 || row.referenz <= 0.0) return {};
  return CStringFormat(CtrString::translate("DN%d (%.2f m³/h Luft/ %.0f Pa)"), row.dn, row.luft,
                       row.referenz);
}

void GasGroessenSeite::fillSizes() {
  // "auslegen" must stay the first entry: it takes list position 0, so table row i lands at
  // position i and the selection can serve directly as fixedIndex.
  sizeCombo_.AddString(CtrString::translate("auslegen"));
  for (int i = 1;; ++i) {
    const GasGroessenZeile row = zeile(i);
    // A negative air flow is the end mark of the size table. A zeile() that never returns one
    // would keep this loop running.
    if (row.luft < 0.0) break;
    sizeCombo_.AddString(CStringFormat(CtrString::translate(" DN%d (%.2f m³/h Luft/ %.0f Pa)"), row.dn,
                                       row.luft, row.referenz));
  }
}

void GasGroessenSeite::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Control(dx, kGroesse, sizeCombo_);
  if (dx->m_bSaveAndValidate) {
    // With nothing selected GetCurSel gives -1, and the old index is kept. The return below leaves
    // just this base part; the derived pages go on with their own fields.
    if (sizeCombo_.GetCurSel() >= 0) fixedIndex = sizeCombo_.GetCurSel();
    return;
  }
  sizeCombo_.ResetContent();
  fillSizes();
  // The list is rebuilt on showing, so the selection has to be set again afterwards. An index past
  // the end, such as 7 in a list of 5 entries, selects "auslegen" instead.
  sizeCombo_.SetCurSel(fixedIndex < sizeCombo_.GetCount() ? fixedIndex : 0);
  showInfoLines();
}

bool GasGroessenSeite::onCommand(int id, int code) {
  if (id != kGroesse || code != ui::CBN_SELCHANGE) return false;
  // The choice is taken over at once, without a full data exchange, so that the info lines below
  // already describe the new size.
  if (sizeCombo_.GetCurSel() >= 0) fixedIndex = sizeCombo_.GetCurSel();
  showInfoLines();
  return true;
}

void GasGroessenSeite::showInfoLines() {
  const std::string current = aktuellText();
  setText(kAktuell, current.empty() ? std::string(CtrString::translate("Aktuell: n.e."))
                                    : CStringFormat(CtrString::translate("Aktuell: %s"), current.c_str()));
  setText(kLast, load > 0.0 ? CStringFormat(CtrString::translate("Streckenbelastung: %.2f m³/h"), load)
                            : std::string(CtrString::translate("Streckenbelastung: n.e.")));
  const char* caption = CtrString::translate("Betriebsdruck");
  setText(kDruck, pressure > 0.0
                      ? CStringFormat("%s: %.2f %s", caption, pressure, CtrString::translate("mbar"))
                      : CStringFormat("%s: %s", caption, CtrString::translate("@nicht erteilt@n.e.")));
}

// ---- the pages

ui::BOOL GasHAEBerechnungDialog::OnInitDialog() {
  GasBerechnungsSeite::OnInitDialog();
  // DoDataExchange does not carry nennweite. The size list is filled here and gets its selection
  // from fillSizeCombo.
  fillSizeCombo(nennweite);
  return ui::TRUE;
}

void GasHAEBerechnungDialog::DoDataExchange(ui::CDataExchange* dx) {
  ddxReal(dx, kDruck, pressure, 0.0, 5000.0);
  ui::DDX_Text(dx, kName, name);
}

GasGroessenZeile GasVentilBerechnungDialog::zeile(int index) const {
  // angleForm chooses between two size tables, so the same index can mean another size once it
  // changes.
  return GasHahnTabelle(index, angleForm != 0);
}

void GasVentilBerechnungDialog::DoDataExchange(ui::CDataExchange* dx) {
  GasGroessenSeite::DoDataExchange(dx);
  ddxZeta(dx, kZeta, zeta);
  ui::DDX_Check(dx, 30383, meterCock);
  ui::DDX_Check(dx, 30384, variantFlag);
}

GasGroessenZeile GasSchieberBerechnungDialog::zeile(int index) const {
  return GasSchieberTabelle(index);
}

void GasSchieberBerechnungDialog::DoDataExchange(ui::CDataExchange* dx) {
  GasGroessenSeite::DoDataExchange(dx);
  ddxZeta(dx, kZeta, zeta);
}

GasGroessenZeile GasTAEBerechnungDialog::zeile(int index) const {
  return GasTAETabelle(index, angleForm != 0, false);
}

void GasTAEBerechnungDialog::DoDataExchange(ui::CDataExchange* dx) {
  GasGroessenSeite::DoDataExchange(dx);
  // Through ddxReal the range is checked on saving even when oevgw is set, unlike the ddxZeta used
  // by the valve and slide pages.
  ddxReal(dx, kZeta, zeta, 0.0, 1000.0);
  ui::DDX_Check(dx, 30383, meterCock);
  ui::DDX_Check(dx, 30384, variantFlag);
}

GasGroessenZeile GasZaehlerBerechnungDialog::zeile(int index) const {
  const GasZaehlerZeile row = GasZaehlerTabelle(index);
  // Translates the meter table to the end mark fillSizes of the base class knows: a negative g
  // becomes an air flow of -1. The reference pressure is always 0, so the base aktuellText would
  // come out empty for meters; this page therefore brings its own texts.
  return {row.g < 0.0 ? -1.0 : row.maxDurchfluss, 0.0, row.dn};
}

std::string GasZaehlerBerechnungDialog::aktuellText() const {
  const int type = fixedIndex != 0 ? fixedIndex : currentIndex;
  return GasZaehlerTabelle(type).g > 0.0 ? GasZaehlerTypText(type) : std::string();
}

void GasZaehlerBerechnungDialog::fillSizes() {
  sizeCombo_.AddString(CtrString::translate("auslegen"));
  // Starts at 1 and adds the types in table order, which keeps the list position equal to the
  // meter type, as in the base class.
  for (int type = 1; GasZaehlerTabelle(type).g >= 0.0; ++type) sizeCombo_.AddString(GasZaehlerTypText(type));
}

void GasZaehlerBerechnungDialog::DoDataExchange(ui::CDataExchange* dx) {
  GasGroessenSeite::DoDataExchange(dx);
  ui::DDX_Check(dx, kVorgabe, lossPreset);
  ddxReal(dx, kVerlust, presetLoss, 0.0, 1000.0);
  ddxZeta(dx, kZeta, zeta);
}

void GasZaehlerBerechnungDialog::updateControls() {
  // The loss field is made read-only, not disabled. DoDataExchange still reads and range-checks
  // its text on saving, even while lossPreset is off.
  if (ui::HWND field = ui::GetDlgItem(m_hWnd, kVerlust))
    ui::SendMessage(field, ui::EM_SETREADONLY, lossPreset ? 0 : 1, 0);
  for (int id : {30386, 30387, 30388}) enable(id, lossPreset != 0);
}

void GasRohrBerechnungDialog::DoDataExchange(ui::CDataExchange* dx) {
  // Rounded on showing, so that the text in the field and the value later compared with previous_
  // start out the same.
  if (!dx->m_bSaveAndValidate) length = roundToDecimals(length, 2);
  ddxReal(dx, kLaenge, length, 0.001, 1e10);
  // The roughness goes through a copy: the field shows it, but what is read back on saving is
  // dropped.
  double shown = roughness;
  DDX_BFText(dx, kRauhigkeit, shown);
  if (dx->m_bSaveAndValidate) {
    // The marker is set just when the length has changed by the third decimal since the last
    // exchange. From 4.25 to 4.5 it becomes 4.5; from 4.25 to 4.2504 it stays as it was, although
    // length takes the new value.
    if (seitenLaengeAnders(length, previous_, 3)) marker = length;
  }
  // Must come after the comparison above, otherwise no change would ever be seen.
  previous_ = length;
}

bool GasRohrBerechnungDialog::onCommand(int id, int code) {
  if (id != kZurueck || code != ui::BN_CLICKED) return false;
  // Back to the drawn length, with the marker cleared. The UpdateData(FALSE) that follows also
  // sets previous_, so the next save does not take this reset for a new entry.
  length = drawnLength;
  marker = 0.0;
  UpdateData(ui::FALSE);
  updateControls();
  return true;
}

void GasUebergangBerechnungDialog::DoDataExchange(ui::CDataExchange* dx) {
  ddxZeta(dx, kZeta, zeta);
  ddxReal(dx, 21189, additionalLoss, 0.0, 50.0);
}

ui::BOOL GasVerbraucherBerechnungDialog::OnInitDialog() {
  GasBerechnungsSeite::OnInitDialog();
  fillSizeCombo(nennweite);
  return ui::TRUE;
}

void GasVerbraucherBerechnungDialog::DoDataExchange(ui::CDataExchange* dx) {
  ddxZeta(dx, kZeta, zeta);
  ddxReal(dx, kVerlust, applianceLoss, 0.0, 1000.0);
  // Has to be exchanged before the percentage, because the two lines around that field depend on
  // the fresh state of the check box.
  ui::DDX_Check(dx, kGleichzeitig, simultaneityGiven);
  // Without given simultaneity the share is 100 %. This line makes the field show it; the repeat
  // after the exchange overrides what was read from the field on saving, so an old 60 there still
  // ends as 100.
  if (!simultaneityGiven) percent = 100.0;
  ddxReal(dx, kProzent, percent, 0.1, 100.0);
  if (!simultaneityGiven) percent = 100.0;
  ddxReal(dx, kSchlauch, hoseLength, 0.0, 10.0);
  // The load in the display unit, kept in kW.
  const int unit = GasBelastungseinheit();
  // On saving this start value is replaced by the entry, which is then converted back with the
  // same unit. On showing, nominalLoad itself stays untouched.
  double shown = GasBelastungInEinheit(unit, nominalLoad);
  ddxReal(dx, kLast, shown, 0.0, 1e10);
  if (dx->m_bSaveAndValidate) nominalLoad = GasBelastungInKW(unit, shown);
  ui::DDX_Check(dx, kMitTae, socketWithTae);
  ui::DDX_Check(dx, kAufputz, surfaceMounted);
  ui::DDX_Text(dx, kBezeichnung, designation);
  ui::DDX_Text(dx, kKurz, shortName);
  if (!dx->m_bSaveAndValidate) setText(kEinheit, GasBelastungseinheitText(false));
}

void GasVerbraucherBerechnungDialog::updateControls() {
  enable(kProzent, simultaneityGiven != 0);
  enable(kMitTae, gasSocket);
  enable(kAufputz, gasSocket);
  // 30361 is the size list filled in OnInitDialog.
  enable(30361, !gasSocket && !noChoice);
  // The hose fields need both a gas socket and oevgw. The cast gives the braced list the single
  // type int that its deduction requires.
  for (int id : {static_cast<int>(kSchlauch), 30395, 30396}) enable(id, gasSocket && oevgw);
}

// ---- the segment's pages

bool GasTeilstreckeBerechnungDlg::onCommand(int id, int code) {
  if (id != kZurueck || code != ui::BN_CLICKED) return false;
  length = drawnLength;
  UpdateData(ui::FALSE);
  updateControls();
  return true;
}

void GasTeilstreckeBerechnungDlg::DoDataExchange(ui::CDataExchange* dx) {
  if (!dx->m_bSaveAndValidate) {
    // Both lengths are rounded alike, so that updateControls compares two values of the same
    // precision.
    length = roundToDecimals(length, 2);
    drawnLength = roundToDecimals(drawnLength, 2);
  }
  DDX_BFText(dx, kLaenge, length);
  ui::DDV_MinMaxDouble(dx, length, 0.0, 1e10);
  // A copy again: the drawn length is for display, and an entry in its field does not reach
  // drawnLength.
  double drawn = drawnLength;
  DDX_BFText(dx, kGezeichnet, drawn);
}

void GasTeilstreckeBerechnungDlg::updateControls() {
  // The button for going back is live when the lengths really differ. Values with two decimals are
  // equal or at least 0.01 apart, so 0.001 absorbs the noise of floating point without hiding a
  // difference.
  enable(kZurueck, std::fabs(length - drawnLength) >= 0.001);
}

void GasTeilstreckeMaterialDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Text(dx, 30366, bends90);
  ui::DDV_MinMaxInt(dx, bends90, 0, 1000);
  ui::DDX_Text(dx, 30367, bends45);
  ui::DDV_MinMaxInt(dx, bends45, 0, 1000);
}

}  // namespace fuelnet
