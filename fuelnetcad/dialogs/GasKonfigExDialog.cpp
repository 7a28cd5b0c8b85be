// The gas configuration dialog and its calculation page.
#include "GasKonfigExDialog.h"

#include "GasDialogUtils.h"
#include "GasModulEinstellungen.h"
#include "GasStoffwerteDlg.h"
#include "mvkGasNetContainer.h"

#include "CtrString.h"
#include "MarvekLib.h"
#include "NumberExchange.h"
#include "ui/App.h"
#include "ui/ResourcePictures.h"
#include "ui/Wnd.h"

#include <cstdio>
#include <cstdlib>

namespace fuelnet {

namespace {

using KonfigPage = GasKonfigBerechnungDialog;

// The method entries in the order of the list, with the method as item data.
struct KonfigVerfahren {
  // Stored as item data and compared with the record, so the entries can be reordered without
  // changing the meaning of saved records.
  int verfahren;
  const char* text;
};
constexpr KonfigVerfahren kKonfigVerfahren[] = {
    {kGasTrgi, "Bemessung nach TRGI (Technische Regeln Gasinstallation)"},
    {kGasOevgw, "Bemessung nach ÖVGW G11"},
    {kGasTrf, "Bemessung nach TRF (Technische Regeln Flüssiggas)"},
    {kGasAllgemein, "Bemessung nach allgemeinem Verfahren"},
};

// The rows belong to power, pressure loss and single resistance. The record keeps the position in
// the row, so 1 in the first row means m³/h, and reordering would change the meaning of stored
// settings. Shorter rows are padded with nullptr, which fillCombos skips.
constexpr const char* kKonfigAnzeigen[3][3] = {
    {"kW", "m³/h", "kg/h"}, {"Pa", "mbar", nullptr}, {"Länge", "Zeta", nullptr}};
// Must have the same order as the rows above and the fields in konfigAnzeige, because one index
// addresses all three.
constexpr int kKonfigAnzeigeIds[] = {KonfigPage::kLeistungAnzeige, KonfigPage::kDruckverlustAnzeige,
                                     KonfigPage::kEinzelwiderstandAnzeige};
// Check boxes whose click makes OnCommand transfer the page at once.
constexpr int kKonfigSchalter[] = {KonfigPage::kRecalcEdit,  KonfigPage::kRecalcMat,
                                   KonfigPage::kGsAbgleich,  KonfigPage::kSchwereDruck,
                                   KonfigPage::kWmaxPruefen, KonfigPage::kKinDruck};
// Number fields that are transferred when they lose the focus.
constexpr int kKonfigZahlen[] = {KonfigPage::kZulDruckverlust, KonfigPage::kWmax,
                                 KonfigPage::kHoehenlage,      KonfigPage::kDichte,
                                 KonfigPage::kViskositaet,     KonfigPage::kHeizwert};

// What TRGI and ÖVGW G11 calculate with, shown in place of the record's values.
constexpr double kKonfigTrgiDichte = 0.784;
constexpr double kKonfigTrgiViskositaet = 14.9;  // 10^-6 m²/s
constexpr double kKonfigTrgiHeizwert = 8.6;
constexpr double kKonfigOevgwViskositaet = 10.88;  // 10^-6 Pa s
// The record holds the viscosity in m²/s, the page shows it in 10^-6 m²/s: 0.0000149 appears as
// 14.9.
constexpr double kKonfigViskositaetSkala = 1e6;

int* konfigAnzeige(GasEinstellungen& record, int index) {
  // Returns a pointer into the record, so the caller can both read and set the choice. The index
  // must be 0 to 2; it is not checked here.
  int* fields[] = {&record.leistungAnzeige, &record.druckverlustAnzeige, &record.einzelwiderstandAnzeige};
  return fields[index];
}

void konfigAttach(ui::CWnd& page, ui::CWnd& control, int id) {
  // A control that is already attached is left alone, and one missing from the dialog stays
  // without a window. The later code therefore tests m_hWnd.
  if (control.m_hWnd) return;
  if (ui::HWND item = ui::GetDlgItem(page.m_hWnd, id)) control.SubclassWindow(item);
}

void konfigShowFixed(ui::CDataExchange* dx, int id, double value) {
  // Nothing is read back on saving, so a fixed value shown here cannot replace the one in the
  // record.
  if (!dx->m_bSaveAndValidate) DDX_BFText(dx, id, value);
}

// Shows value × scale; on saving an entry is checked against the range and taken back only when it
// differs from what was shown, so a value the display rounds survives an unchanged OK.
void konfigNumber(ui::CDataExchange* dx, int id, double& value, double scale, double low, double high) {
  double shown = value * scale;
  if (!dx->m_bSaveAndValidate) {
    DDX_BFText(dx, id, shown);
    return;
  }
  double entered = shown;
  DDX_BFText(dx, id, entered);
  // The limits apply to the displayed number, after scaling, and not to the value in the record.
  ui::DDV_MinMaxDouble(dx, entered, low, high);
  char text[64];
  // Repeats the display with six significant digits and compares with that. A value of 0.1234567
  // gives the text 0.123457; if this comes back unchanged, value keeps its last digit. This relies
  // on the field being shown with the same precision.
  std::snprintf(text, sizeof text, "%.6g", shown);
  if (entered != std::strtod(text, nullptr)) value = entered / scale;
}

bool konfigGasEditable(int verfahren) {
  // The two methods whose gas data the user may enter. DoDataExchange and presentMethod both ask
  // here, so that the fields that are saved are also the ones open for typing.
  return verfahren == kGasTrf || verfahren == kGasAllgemein;
}

}  // namespace

// ---- GasKonfigBerechnungDialog

GasKonfigBerechnungDialog::GasKonfigBerechnungDialog(ui::CWnd* parent) : mvkBauteilSubDialog(IDD, parent) {}

ui::BOOL GasKonfigBerechnungDialog::OnInitDialog() {
  CRollDlg::OnInitDialog();
  // Attaching comes first: fillCombos, the pictures and the tool tips all work on the attached
  // controls.
  konfigAttach(*this, verfahren_, kVerfahren);
  for (int i = 0; i < 3; ++i) konfigAttach(*this, anzeigen_[i], kKonfigAnzeigeIds[i]);
  konfigAttach(*this, bildButtons_[0], kStoffwerte);
  konfigAttach(*this, bildButtons_[1], kPfeil);
  // The lists need their entries before UpdateData(FALSE) at the end, which looks for the record's
  // method and selects by index.
  fillCombos();
  {
    // The scope is limited to loading the pictures. Their light grey is mapped to the button
    // colour of the system, so the background blends in.
    CLangResourceScope resources;
    const ui::COLORREF face = ui::GetSysColor(ui::COLOR_BTNFACE);
    const ui::UINT pictures[] = {26176, 26179};
    for (int i = 0; i < 2; ++i)
      if (bildButtons_[i].m_hWnd &&
          ui::LoadMappedBitmap(pictures[i], bilder_[i], ui::RGB(192, 192, 192), face))
        bildButtons_[i].SetBitmap(&bilder_[i]);
  }
  // An existing tip window is kept, so the texts are not registered twice.
  if (!tips_.m_hWnd && tips_.Create(this)) {
    addToolTip(&tips_, &bildButtons_[0], nullptr, CtrString::translate("Stoffwertetabelle"));
    addToolTip(&tips_, &bildButtons_[1], nullptr, CtrString::translate("Pfeil editieren"));
  }
  showDlgItem(this, kPfeil, false);
  showDlgItem(this, kVerborgen, false);
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

void GasKonfigBerechnungDialog::fillCombos() {
  if (verfahren_.m_hWnd) {
    verfahren_.ResetContent();
    for (const KonfigVerfahren& entry : kKonfigVerfahren) {
      const int index = verfahren_.AddString(CtrString::translate(entry.text));
      verfahren_.SetItemData(index, static_cast<uintptr_t>(entry.verfahren));
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (!anzeigen_[i].m_hWnd) continue;
    anzeigen_[i].ResetContent();
    for (const char* text : kKonfigAnzeigen[i])
      if (text) anzeigen_[i].AddString(CtrString::translate(text));
  }
}

void GasKonfigBerechnungDialog::DoDataExchange(ui::CDataExchange* dx) {
  mvkBauteilSubDialog::DoDataExchange(dx);
  // The exchange of the lists is one-sided: method and display units are written to the record in
  // OnCommand and just shown here. The method must be right in the record before saving, since it
  // decides which gas fields are read.
  GasEinstellungen& r = record;
  const bool saving = dx->m_bSaveAndValidate != 0;
  if (!saving) {
    if (verfahren_.m_hWnd)
      for (int i = 0; i < verfahren_.GetCount(); ++i)
        if (static_cast<int>(verfahren_.GetItemData(i)) == r.verfahren) verfahren_.SetCurSel(i);
    for (int i = 0; i < 3; ++i)
      if (anzeigen_[i].m_hWnd) anzeigen_[i].SetCurSel(*konfigAnzeige(r, i));
    for (int law = 0; law < 3; ++law)
      if (ui::HWND radio = ui::GetDlgItem(m_hWnd, kLambda0 + law))
        ui::SendMessage(radio, ui::BM_SETCHECK, r.lambdaModell == law ? ui::BST_CHECKED : 0);
  } else {
    // Without a checked button the friction law in the record stays as it is.
    for (int law = 0; law < 3; ++law)
      if (ui::HWND radio = ui::GetDlgItem(m_hWnd, kLambda0 + law))
        if (ui::SendMessage(radio, ui::BM_GETCHECK) == ui::BST_CHECKED) r.lambdaModell = law;
  }
  ui::DDX_Check(dx, kRecalcEdit, r.recalcEdit);
  ui::DDX_Check(dx, kRecalcMat, r.recalcMat);
  ui::DDX_Check(dx, kGsAbgleich, r.gsAbgleich);
  ui::DDX_Check(dx, kSchwereDruck, r.schwereDruck);
  ui::DDX_Check(dx, kWmaxPruefen, r.wmaxPruefen);
  ui::DDX_Check(dx, kKinDruck, r.kinDruck);
  konfigNumber(dx, kZulDruckverlust, r.zulDruckverlust, 1.0, 0.0, 10000.0);
  konfigNumber(dx, kWmax, r.wmax, 1.0, 0.0, 15.0);
  konfigNumber(dx, kHoehenlage, r.hoehenlage, 1.0, 0.0, 1800.0);
  // TRGI shows fixed figures in the three gas fields, and the record's own values are neither
  // shown nor changed.
  if (r.verfahren == kGasTrgi) {
    konfigShowFixed(dx, kDichte, kKonfigTrgiDichte);
    konfigShowFixed(dx, kViskositaet, kKonfigTrgiViskositaet);
    konfigShowFixed(dx, kHeizwert, kKonfigTrgiHeizwert);
  } else if (konfigGasEditable(r.verfahren)) {
    konfigNumber(dx, kDichte, r.normDichte, 1.0, 0.08, 10.0);
    // The range is in display units: an entry of 15.2 passes the check and is stored as 0.0000152.
    konfigNumber(dx, kViskositaet, r.viskositaet, kKonfigViskositaetSkala, 0.001, 1000.0);
    konfigNumber(dx, kHeizwert, r.normHeizwert, 1.0, 0.1, 50.0);
  } else {
    // In the remaining case density and heating value come from the record, the viscosity is the
    // fixed one, and none of them is saved.
    konfigShowFixed(dx, kDichte, r.normDichte);
    konfigShowFixed(dx, kViskositaet, kKonfigOevgwViskositaet);
    konfigShowFixed(dx, kHeizwert, r.normHeizwert);
  }
  // Shown for each method, but read back just where the gas may be edited, in step with the
  // read-only state set by presentMethod.
  if (!saving || konfigGasEditable(r.verfahren)) ui::DDX_Text(dx, kFluid, r.fluidBezeichnung);
  // Runs on showing alone. A change that affects labels or locked fields therefore needs an
  // UpdateData(FALSE) afterwards, as transfer() does.
  if (!saving) presentMethod();
}

void GasKonfigBerechnungDialog::presentMethod() {
  const int m = record.verfahren;
  const bool gas = konfigGasEditable(m);
  // Friction law, gas data and the property table are open together, for TRF and the general
  // method.
  for (int law = 0; law < 3; ++law) enableDlgItem(this, kLambda0 + law, gas);
  enableDlgItem(this, kSchwereDruck, m == kGasAllgemein);
  enableDlgItem(this, kKinDruck, m == kGasAllgemein);
  enableDlgItem(this, kGsAbgleich, m == kGasTrgi);
  enableDlgItem(this, kHoehenlage, m == kGasOevgw);
  for (int id : {kDichte, kViskositaet, kHeizwert, kFluid}) setDlgItemReadOnly(this, id, !gas);
  enableDlgItem(this, kStoffwerte, gas);
  // Follows the check box through the record, so a click takes effect after transfer() has saved
  // and shown the page again.
  enableDlgItem(this, kWmax, record.wmaxPruefen != 0);
  const bool oevgw = m == kGasOevgw;
  // The labels change with the method because the same fields then hold other quantities: the
  // density, for instance, is the operating density under TRGI and the standard density otherwise.
  SetDlgItemText(kDichteText, CtrString::translate(m == kGasTrgi ? "Betriebsdichte" : "Normdichte"));
  SetDlgItemText(kHeizwertText, CtrString::translate(m == kGasTrgi ? "Betriebsheizwert"
                                                     : oevgw       ? "Normbrennwert"
                                                                   : "Normheizwert"));
  SetDlgItemText(kViskositaetText,
                 CtrString::translate(oevgw ? "dyn. Viskosität" : "kin. Betriebsviskosität"));
  SetDlgItemText(kViskositaetEinheit, CtrString::translate(oevgw ? "10^(-6) Pa s" : "10^(-6) m²/s"));
  SetDlgItemText(kHoehenlageText, CtrString::translate(oevgw ? "Höhe über Adria" : "Höhe über NN"));
}

void GasKonfigBerechnungDialog::transfer() {
  // Checking an entry can put up a message and move the focus, which sends another EN_KILLFOCUS
  // and leads back here. The flag breaks that circle.
  if (transferring_) return;
  transferring_ = true;
  // Saving and showing again brings the locks and texts up to date. After a refused entry the page
  // is not shown anew, so the typed text remains for correction.
  if (UpdateData(ui::TRUE)) UpdateData(ui::FALSE);
  transferring_ = false;
}

void GasKonfigBerechnungDialog::OnVerfahren() {
  const int index = verfahren_.GetCurSel();
  if (index < 0) return;
  // The presets change the record first; showing the page then fills the fields and sets labels
  // and locks for the new method. Without a selection nothing happens.
  record.applyMethodPresets(static_cast<int>(verfahren_.GetItemData(index)));
  UpdateData(ui::FALSE);
}

void GasKonfigBerechnungDialog::OnStoffwerte() {
  GasStoffwerteDlg table(this);
  // Both a cancelled table and an OK without a chosen row leave the record alone.
  if (table.DoModal() != ui::IDOK || !table.gewaehlt) return;
  record.fluidBezeichnung = table.gewaehlt->name;
  record.normHeizwert = table.gewaehlt->heizwert;
  record.normDichte = table.gewaehlt->dichte;
  // Taken over unscaled: the record and the table share the unit, and konfigNumber does the
  // scaling for display.
  record.viskositaet = table.gewaehlt->viskositaet;
  UpdateData(ui::FALSE);
}

ui::BOOL GasKonfigBerechnungDialog::OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  const int id = ui::LOWORD(wParam);
  const int code = ui::HIWORD(wParam);
  if (code == ui::CBN_SELCHANGE) {
    if (id == kVerfahren) {
      OnVerfahren();
      return ui::TRUE;
    }
    for (int i = 0; i < 3; ++i)
      if (id == kKonfigAnzeigeIds[i]) {
        // The position is stored directly. No new exchange is needed, because the numbers on this
        // page are not converted by these units.
        if (const int index = anzeigen_[i].GetCurSel(); index >= 0) *konfigAnzeige(record, i) = index;
        return ui::TRUE;
      }
  }
  if (code == ui::BN_CLICKED) {
    if (id == kStoffwerte) {
      OnStoffwerte();
      return ui::TRUE;
    }
    // The three buttons for the friction law have consecutive ids from kLambda0 on; the check
    // boxes come from their own list.
    bool toggle = id >= kLambda0 && id <= kLambda0 + 2;
    for (int check : kKonfigSchalter) toggle = toggle || id == check;
    if (toggle) {
      transfer();
      return ui::TRUE;
    }
  }
  // Numbers are taken when the field is left and not on each key, so half-typed entries are not
  // checked. Messages not handled above go on to the base class.
  if (code == ui::EN_KILLFOCUS)
    for (int number : kKonfigZahlen)
      if (id == number) {
        transfer();
        return ui::TRUE;
      }
  return mvkBauteilSubDialog::OnCommand(wParam, lParam);
}

ui::LRESULT GasKonfigBerechnungDialog::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // The tip window is removed while the page still exists, so that OnInitDialog can create it
  // afresh if the page is opened again.
  if (message == ui::WM_DESTROY && tips_.m_hWnd) tips_.DestroyWindow();
  return mvkBauteilSubDialog::WindowProc(message, wParam, lParam);
}

// ---- GasKonfigExDialog

GasKonfigExDialog::GasKonfigExDialog(ui::CWnd* parent) : mvkKonfigExDialog(parent) {
  setPages(nullptr, &berechnung);
}

ui::BOOL GasKonfigExDialog::OnInitDialog() {
  UpdateData(ui::FALSE);
  return mvkKonfigExDialog::OnInitDialog();
}

void GasKonfigExDialog::OnOK() {
  // The base takes the open page's entries; a refused one keeps the dialog open.
  if (!UpdateData(ui::TRUE)) return;
  mvkKonfigExDialog::OnOK();
}

int runGasKonfigDialog(mvkGasNetContainer& container, ui::CWnd* parent) {
  CLangResourceScope resources;
  // Has to be created before the dialog runs, so that restore() has the earlier state to go back
  // to.
  GasKonfigSicherung backup(container);
  GasKonfigExDialog dialog(parent ? parent : ui::AfxGetMainWnd());
  // The dialog works on the page's own record. The new settings reach the backup object through
  // accept() after IDOK; a result other than that ends in restore().
  dialog.berechnung.record = container.getEinstellungen();
  const int result = static_cast<int>(dialog.DoModal());
  if (result == ui::IDOK)
    backup.accept(dialog.berechnung.record);
  else
    backup.restore();
  return result;
}

}  // namespace fuelnet
