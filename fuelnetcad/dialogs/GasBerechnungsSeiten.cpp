// Calculation pages of tee, cross, apparatus, outlet, regulator, inlet, flow monitor and bend.
#include "GasBerechnungsSeiten.h"

#include "EntityUtil.h"
#include "GasDialogUtils.h"
#include "GasGsGroessen.h"
#include "GasNetContainer.h"
#include "GasZaehlerTabelle.h"
#include "MarvekLib.h"
#include "NumberExchange.h"
#include "WndUtil.h"
#include "cad/Status.h"
#include "mvkGasEingang.h"
#include "mvkGasNetContainer.h"
#include "os/MessageBox.h"
#include "ui/Wnd.h"

#include <cstdarg>
#include <cstdio>

namespace fuelnet {

namespace {

// A translated format filled with the values.
std::string gasSeitenText(const char* format, ...) {
  // The arguments are matched to the translated text, so a translation has to keep the
  // placeholders in number, type and order. Strings must be passed as c_str(). Results longer than
  // 255 bytes are cut off by vsnprintf.
  const std::string translated = getLangText(format);
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, translated.c_str(), args);
  va_end(args);
  return text;
}

// A group of radio buttons as one index (the first checked on saving).
void gasDdxRadio(ui::CDataExchange* dx, ui::HWND page, int firstId, int count, int& value) {
  // The buttons need consecutive ids, and missing ones are skipped. If none is checked on saving,
  // value keeps its old index. The loop does not stop at a hit, so a later checked button would
  // replace an earlier one.
  for (int i = 0; i < count; ++i) {
    const ui::HWND button = ui::GetDlgItem(page, firstId + i);
    if (!button) continue;
    if (!dx->m_bSaveAndValidate)
      ui::SendMessage(button, ui::BM_SETCHECK, value == i ? ui::BST_CHECKED : 0, 0);
    else if (ui::SendMessage(button, ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED)
      value = i;
  }
}

}  // namespace

// ---- GasBerechnungsSeite

ui::BOOL GasBerechnungsSeite::OnInitDialog() {
  GasBauteilSeite::OnInitDialog();
  // With oevgw set, the zeta fields can be read but not typed into; ddxZeta below drops its range
  // check under the same condition. Controls that the page lacks are passed over.
  for (int id : zetaControls())
    if (ui::CWnd* control = GetDlgItem(id))
      ui::SendMessage(control->m_hWnd, ui::EM_SETREADONLY, oevgw != 0, 0);
  return ui::TRUE;
}

void GasBerechnungsSeite::ddxZeta(ui::CDataExchange* dx, int id, double& value) const {
  DDX_BFText(dx, id, value);
  // The text is read back in both cases; oevgw switches off just the check for 0 to 1000.
  if (!oevgw && dx->m_bSaveAndValidate) ui::DDV_MinMaxDouble(dx, value, 0.0, 1000.0);
}

void GasBerechnungsSeite::ddxReal(ui::CDataExchange* dx, int id, double& value, double minValue,
                                  double maxValue) {
  DDX_BFText(dx, id, value);
  // Checked on saving alone, so a stored value outside the range can still be shown and then
  // corrected.
  if (dx->m_bSaveAndValidate) ui::DDV_MinMaxDouble(dx, value, minValue, maxValue);
}

void GasBerechnungsSeite::fillSizeCombo(int size) {
  ui::CComboBox combo;
  // A page without the size list ends here. Otherwise the local wrapper is attached for the length
  // of this function and must be detached at the end, so that its destructor does not take the
  // control with it.
  if (!combo.Attach(ui::GetDlgItem(m_hWnd, 30361))) return;
  GasDnComboFuellen(combo);
  int found = 0;
  // The search begins at 1 because entry 0 is "= Teilstrecke" with -1 as data. A size not in the
  // list, for example 70, leaves found at 0 and selects that entry. The signed cast undoes the
  // unsigned storage of the item data.
  for (int i = 1; i < combo.GetCount() && found == 0; ++i)
    if (static_cast<intptr_t>(combo.GetItemData(i)) == size) found = i;
  combo.SetCurSel(found);
  combo.Detach();
}

bool GasBerechnungsSeite::sizeComboCommand(int id, int code, int& size) {
  // The return value tells whether the message belonged to the size list, not whether size
  // changed: other notifications of the list are also reported as handled.
  if (id != 30361) return false;
  if (code == ui::CBN_SELCHANGE) {
    const int at = static_cast<int>(ui::SendMessage(ui::GetDlgItem(m_hWnd, id), ui::CB_GETCURSEL, 0, 0));
    // Without a selection the size is kept. Otherwise the item data is the size itself: "DN 50"
    // gives 50 and "= Teilstrecke" gives -1.
    if (at >= 0)
      size = static_cast<int>(
          static_cast<intptr_t>(ui::SendMessage(ui::GetDlgItem(m_hWnd, id), ui::CB_GETITEMDATA, at, 0)));
  }
  return true;
}

// ---- bend

void GasRichtungsaenderungBerechnungDialog::DoDataExchange(ui::CDataExchange* dx) {
  GasBerechnungsSeite::DoDataExchange(dx);
  ddxZeta(dx, kZeta, zeta);
}

// ---- tee and cross

void GasAbzweigBerechnungDialog::DoDataExchange(ui::CDataExchange* dx) {
  GasBerechnungsSeite::DoDataExchange(dx);
  // The six coefficients sit in fields with consecutive ids, in the order of the array. The
  // columns of the table in updateControls follow the same count.
  for (int i = 0; i < 6; ++i) ddxZeta(dx, kFirstZeta + i, zeta[i]);
}

void GasAbzweigBerechnungDialog::updateControls() {
  if (ui::CWnd* hint = GetDlgItem(kNotOevgw)) hint->ShowWindow(oevgw ? ui::SW_HIDE : ui::SW_SHOW);
  // The pictures of the flow case: separation, counter-current separation, junction, counter-current
  // junction.
  static constexpr bool kEnabled[4][6] = {{true, true, false, false, false, false},
                                          {false, false, true, false, false, false},
                                          {false, false, false, true, true, false},
                                          {false, false, false, false, false, true}};
  for (int i = 0; i < 6; ++i)
    enable(30374 + i, arrangement >= 0 && arrangement < 4 && kEnabled[arrangement][i]);
}

void GasDoppelabzweigBerechnungDialog::DoDataExchange(ui::CDataExchange* dx) {
  GasBerechnungsSeite::DoDataExchange(dx);
  // The ids have a gap at 30133, so they are listed here and not counted up as on the tee page.
  static constexpr int kIds[4] = {30131, 30132, 30134, 30135};
  for (int i = 0; i < 4; ++i) ddxZeta(dx, kIds[i], zeta[i]);
}

void GasDoppelabzweigBerechnungDialog::updateControls() {
  if (ui::CWnd* hint = GetDlgItem(kNotOevgw)) hint->ShowWindow(oevgw ? ui::SW_HIDE : ui::SW_SHOW);
  // One pair of controls per arrangement; a value other than 0 or 1 leaves both pairs disabled.
  for (int id : {30374, 30375}) enable(id, arrangement == 0);
  for (int id : {30377, 30378}) enable(id, arrangement == 1);
}

// ---- apparatus

ui::BOOL GasApparatBerechnungDialog::OnInitDialog() {
  GasBerechnungsSeite::OnInitDialog();
  // The size is selected here and not in DoDataExchange, which does not handle nominalSize.
  fillSizeCombo(nominalSize);
  return ui::TRUE;
}

void GasApparatBerechnungDialog::DoDataExchange(ui::CDataExchange* dx) {
  GasBerechnungsSeite::DoDataExchange(dx);
  ddxZeta(dx, kZeta, zeta);
  ddxReal(dx, kFlow1, flow1, 0.0, 100000.0);
  ddxReal(dx, kLoss1, loss1, 0.0, 1000.0);
  ddxReal(dx, kFlow2, flow2, 0.0, 100000.0);
  ddxReal(dx, kLoss2, loss2, 0.0, 1000.0);
}

// ---- outlet

void GasAusgangBerechnungDialog::DoDataExchange(ui::CDataExchange* dx) {
  GasBerechnungsSeite::DoDataExchange(dx);
  gasDdxRadio(dx, m_hWnd, kFirstMode, 3, heightMode);
  // The height is exchanged in each of the three modes. In modes 0 and 1 its field is disabled by
  // updateControls but keeps its content.
  DDX_BFText(dx, kHeight, height);
}

void GasAusgangBerechnungDialog::updateControls() {
  // The handle decides whether a link exists, the name is just for display. A linked component
  // without a name appears as "Unbenannt", no link as "-".
  const bool linked = !linkHandle.empty();
  const std::string name = linked ? (linkName.empty() ? getLangText("Unbenannt") : linkName) : "-";
  setText(kLinked, gasSeitenText("Verknüpft mit: %s", name.c_str()));
  enable(kHeight, heightMode == 2);
  enable(kLink, !linked);
  enable(kUnlink, linked);
}

void GasAusgangBerechnungDialog::pickLink() {
  // The pick goes into local variables. The members change at the very end, so a cancelled or
  // unsuitable pick leaves an existing link as it was.
  std::string handle;
  mvkBasePoint3d point;
  std::unique_ptr<mvkNetBauteil> picked;
  if (pickEntity(getLangText("Bauteil wählen: "), handle, point) == cad::RTNORM)
    if (mvkNetContainer* container = getNetContainer())
      picked = container->createComponentFromEntity(handle, {2, 8, 9});
  // Covers three cases with one test, since dynamic_cast of a null pointer gives null: nothing
  // picked, no component created, or a component that is not a mvkGasEingang. The same message
  // appears for each.
  if (!dynamic_cast<mvkGasEingang*>(picked.get())) {
    os::AfxMessageBox(getLangText("Kein gültiges Bauteil gewählt!"), os::MB_ICONINFORMATION);
    return;
  }
  linkHandle = handle;
  linkName = picked->getDisplayName();
}

bool GasAusgangBerechnungDialog::onCommand(int id, int code) {
  if (code != ui::BN_CLICKED || (id != kLink && id != kUnlink)) return false;
  // The open entries are saved first, because the UpdateData(FALSE) at the end would otherwise
  // overwrite them with the old values. If an entry is refused, the link stays unchanged and the
  // click still counts as handled.
  if (!UpdateData(ui::TRUE)) return true;
  if (id == kLink) {
    pickLink();
  } else {
    linkHandle.clear();
    linkName.clear();
  }
  updateControls();
  UpdateData(ui::FALSE);
  return true;
}

// ---- regulator

ui::BOOL GasDruckreglerBerechnungDialog::OnInitDialog() {
  GasBerechnungsSeite::OnInitDialog();
  fillSizeCombo(nominalSize);
  return ui::TRUE;
}

void GasDruckreglerBerechnungDialog::DoDataExchange(ui::CDataExchange* dx) {
  GasBerechnungsSeite::DoDataExchange(dx);
  ddxReal(dx, kSetPressure, setPressure, 0.0, 5000.0);
  ddxReal(dx, kDpm, dpm, 0.0, 5000.0);
}

void GasDruckreglerBerechnungDialog::updateControls() {
  setText(kMonitor, getLangText(builtInMonitor ? "GS Typ M, Schliessfaktor 1.8" : "kein GS enthalten"));
  // Three cases: no built-in monitor empties the line, a positive flow is shown with two decimals,
  // and a flow of 0 or less reads as not defined.
  if (!builtInMonitor)
    setText(kNominalFlow, "");
  else if (monitorNominalFlow > 0.0)
    setText(kNominalFlow, gasSeitenText("Nennvolumenstrom: %.2f m³/h", monitorNominalFlow));
  else
    setText(kNominalFlow, getLangText("Nennvolumenstrom: nicht definiert"));
  setText(kLoad, gasSeitenText("Streckenbelastung: %.2f m³/h", load));
}

// ---- inlet

void GasEingangBerechnungDialog::DoDataExchange(ui::CDataExchange* dx) {
  GasBerechnungsSeite::DoDataExchange(dx);
  ddxReal(dx, kPressure, pressure, 0.0, 5000.0);
  ui::DDX_Text(dx, kName, name);
}

// ---- flow monitor

ui::BOOL GasGsBerechnungDialog::OnInitDialog() {
  ui::CComboBox types;
  // The four type names go in before the base class initialises the page, since DoDataExchange
  // selects by index and an empty list has nothing to select.
  if (types.Attach(ui::GetDlgItem(m_hWnd, kType))) {
    types.ResetContent();
    for (int i = 0; i < 4; ++i) types.AddString(GasGsTypText(i, false));
    types.Detach();
  }
  GasBerechnungsSeite::OnInitDialog();
  return ui::TRUE;
}

void GasGsBerechnungDialog::DoDataExchange(ui::CDataExchange* dx) {
  GasBerechnungsSeite::DoDataExchange(dx);
  ui::DDX_CBIndex(dx, kType, presetType);
  ui::DDX_Check(dx, kMeterCock, meterCock);
}

void GasGsBerechnungDialog::updateControls() {
  static const char* const kOrientations[] = {"Vertikal", "Horizontal", "Vertikal nach unten"};
  // Guards the name table: an orientation outside 0 to 2 is shown as "Horizontal".
  const int shownOrientation = orientation >= 0 && orientation < 3 ? orientation : 1;
  // From Pa to mbar: 2300 is shown as "23.00 mbar".
  setText(kPressure, gasSeitenText("%.2f mbar", pressure * 0.01));
  const std::string position = getLangText(behindRegulator ? "nach Druckregler" : "vor Druckregler");
  setText(kPosition, position + ", " + getLangText(kOrientations[shownOrientation]));
  setText(kPlace, GasGsEinbauortText(pressureRange, false));
  setText(kRange, GasGsDruckbereichText(pressureRange, false));
  setText(kTypeSize, GasGsTypText(type, false) + gasSeitenText("/ DN %d", nominalSize));
  setText(kOrientation, getLangText(kOrientations[shownOrientation]));
  setText(kNominalFlow, gasSeitenText("%.2f m³/h", GasZaehlerGroesse(sizeIndex)));
  // A preset of 0 is calculated as type 1. This affects the closing factor; the type and size line
  // above shows the member type instead.
  const int effectiveType = presetType == 0 ? 1 : presetType;
  // With a meter cock the factor is fixed at 1.45 and neither type nor orientation counts, which
  // is why the type list is disabled below.
  const double factor = meterCock ? 1.45 : GasGsSchliessfaktor(effectiveType, orientation);
  setText(kClosingFactor, gasSeitenText("%.2f", factor));
  enable(kType, !meterCock);
}

bool GasGsBerechnungDialog::onCommand(int id, int code) {
  if (id == kType && code == ui::CBN_SELCHANGE) {
    // The new preset must be saved before updateControls, which computes the closing factor from
    // the member and not from the list.
    if (UpdateData(ui::TRUE)) updateControls();
    return true;
  }
  return false;
}

}  // namespace fuelnet
