/*
 * Runs the dialogs for the ends of a heating network: a plain terminal, a safety valve and an
 * expansion vessel. They share a base that exchanges three texts and, when opened, prepares the
 * controls before showing the values. Afterwards the window procedures let the base handle a
 * message first, then take the fields in, recalculate where the input matters and show everything
 * again. Texts and the plain terminal's size are worked on as copies and returned on OK, whereas
 * valve and vessel are edited through references to the component.
 */
#include "HzEndbauteilDlg.h"

#include "HzDialogExchange.h"
#include "ImageWnd.h"
#include "Localizer.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "NumberExchange.h"
#include "ui/App.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

std::string hzTerminalNumber(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The leading number of an edit's text, ',' read as '.'; 0 for text that is no number.
double hzTerminalValue(const ui::CWnd& dialog, int id) {
  std::string text = dialog.GetDlgItemText(id);
  std::replace(text.begin(), text.end(), ',', '.');
  // atof stops at the first character that does not fit, so "3,5 bar" gives 3.5.
  return std::atof(text.c_str());
}

std::string hzLangFormat(const char* format, double a, double b = 0) {
  const char* translated = getLangText(format);
  char text[128];
  // A missing translation falls back to the format itself. A translation must keep the same number
  // placeholders in the same order; with a single one, b is simply ignored.
  std::snprintf(text, sizeof text, translated ? translated : format, a, b);
  return text;
}

}  // namespace

CHzTerminalDlg::CHzTerminalDlg(ui::UINT templateId, heating::Endbauteil& component, ui::CWnd* parent)
    : CDllDialog(templateId, parent), component_(component) {}

void CHzTerminalDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  ui::DDX_Text(dx, kName, texts.name);
  ui::DDX_Text(dx, kSystemKey, texts.systemKey);
  ui::DDX_Text(dx, kThirdText, texts.thirdText);
}

ui::BOOL CHzTerminalDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  // The length limit is set before the texts are shown, so it holds from the first keystroke.
  for (int id : {int{kName}, int{kSystemKey}, int{kThirdText}})
    if (ui::CWnd* edit = GetDlgItem(id)) edit->SendMessage(ui::EM_LIMITTEXT, 255, 0);
  // Must come before showValues, which writes into the controls prepared here; the vessel's volume
  // list has to be filled before an entry can be selected.
  prepareControls();
  showValues();
  return ui::TRUE;
}

void CHzTerminalDlg::showValues() {
  SetWindowText(hzDialogTitle(texts.name));
  UpdateData(ui::FALSE);
}

CSubAbschlussDlg::CSubAbschlussDlg(heating::Endbauteil& component, ui::CWnd* parent)
    : CHzTerminalDlg(IDD, component, parent) {}

void CSubAbschlussDlg::DoDataExchange(ui::CDataExchange* dx) {
  CHzTerminalDlg::DoDataExchange(dx);
  // The exchange works on an int while dn is 16 bits wide; the upper limit of 10000 fits, so the
  // cast back loses nothing for an accepted entry.
  int value = dn;
  ui::DDX_Text(dx, kDn, value);
  ui::DDV_MinMaxInt(dx, value, 0, 10000);
  dn = static_cast<int16_t>(value);
}

ui::LRESULT CSubAbschlussDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  const ui::LRESULT result = CHzTerminalDlg::WindowProc(message, wParam, lParam);
  const int id = ui::LOWORD(wParam);
  // takeValues stands last in the condition, so it runs just when one of the three texts loses the
  // focus. Showing again brings the window title in line with a changed name.
  if (message == ui::WM_COMMAND && ui::HIWORD(wParam) == ui::EN_KILLFOCUS &&
      (id == kName || id == kSystemKey || id == kThirdText) && takeValues())
    showValues();
  return result;
}

// Dereferences the component's safety valve, so the caller must have checked that there is one;
// editHzSafetyValve does.
CSubSicherheitsVentilDlg::CSubSicherheitsVentilDlg(heating::Endbauteil& component, ui::CWnd* parent)
    : CHzTerminalDlg(IDD, component, parent), valve_(*component.safetyValve()) {}

void CSubSicherheitsVentilDlg::DoDataExchange(ui::CDataExchange* dx) {
  CHzTerminalDlg::DoDataExchange(dx);
  int dn = valve_.dn;
  ui::DDX_Text(dx, kDn, dn);
  // The calculated size (0 beyond the tables) is shown, not entered.
  if (valve_.fixedDn) ui::DDV_MinMaxInt(dx, dn, 15, 1000);
  valve_.dn = dn;
  ui::DDX_Check(dx, kFixedPressure, valve_.fixedPressure);
  ui::DDX_Check(dx, kFixedDn, valve_.fixedDn);
  DDX_BFText(dx, kResponsePressure, valve_.responsePressure);
  // Here the flag has already been exchanged, so the range applies as soon as the box is ticked.
  if (valve_.fixedPressure) ui::DDV_MinMaxDouble(dx, valve_.responsePressure, 0.5, 100);
}

void CSubSicherheitsVentilDlg::showValues() {
  SetWindowText(hzDialogTitle(texts.name));
  // A field can be typed into while its value is fixed by the user; otherwise it shows the
  // calculated one.
  setDlgItemReadOnly(this, kResponsePressure, !valve_.fixedPressure);
  setDlgItemReadOnly(this, kDn, !valve_.fixedDn);
  // Static height and heat output are display values: they are written here and have no part in
  // DoDataExchange, so nothing typed there would be read.
  SetDlgItemText(kStaticHeight, hzTerminalNumber("%.2f", valve_.staticHeight));
  SetDlgItemText(kHeatOutput, hzTerminalNumber("%.2f", valve_.heatOutput));
  UpdateData(ui::FALSE);
}

ui::LRESULT CSubSicherheitsVentilDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  const ui::LRESULT result = CHzTerminalDlg::WindowProc(message, wParam, lParam);
  if (message != ui::WM_COMMAND) return result;
  const int id = ui::LOWORD(wParam);
  const int code = ui::HIWORD(wParam);
  const bool leaving = code == ui::EN_KILLFOCUS && (id == kName || id == kSystemKey || id == kThirdText ||
                                                    id == kResponsePressure || id == kDn);
  const bool clicked = code == ui::BN_CLICKED && (id == kFixedPressure || id == kFixedDn);
  if ((leaving || clicked) && takeValues()) {
    // Calculating comes between taking and showing, so the fields show results that belong to the
    // entries just made. If the entries are rejected, both steps are skipped and the user's text
    // stays.
    valve_.Calculate(false);
    showValues();
  }
  return result;
}

// Needs a component with a vessel, as the pointer is dereferenced at once; editHzVessel checks it
// beforehand.
CSubAusdehnungsgefaessDlg::CSubAusdehnungsgefaessDlg(heating::Endbauteil& component, ui::CWnd* parent)
    : CHzTerminalDlg(IDD, component, parent), vessel_(*component.vessel()) {}

// Defined in this file, where ImageWnd.h is included, because deleting picture_ needs the complete
// window type.
CSubAusdehnungsgefaessDlg::~CSubAusdehnungsgefaessDlg() = default;

void CSubAusdehnungsgefaessDlg::prepareControls() {
  // Both controls are optional in the dialog template. Without the list, volumes_ has no window,
  // which DoDataExchange tests before using it.
  if (GetDlgItem(kNominalVolume)) {
    volumes_.SubclassDlgItem(kNominalVolume, this);
    // DoDataExchange finds the nominal volume by comparing texts, so the number format here must
    // stay the same as there.
    for (double volume : heating::kHzVesselVolumes) volumes_.AddString(hzTerminalNumber("%.0f", volume));
  }
  if (GetDlgItem(kPicture)) {
    picture_ = std::make_unique<CmvkImageWnd>();
    picture_->SubclassDlgItem(kPicture, this);
    picture_->SetAlignment(ALIGN_CENTER);
    picture_->SetStretchMode(4);
    picture_->Load(CLocalizer::instance().GetLocalizedFile(getModulePaths().supportFolder + "Mag.bmp", 1));
  }
}

void CSubAusdehnungsgefaessDlg::DoDataExchange(ui::CDataExchange* dx) {
  CHzTerminalDlg::DoDataExchange(dx);
  // The check boxes are exchanged first because the reading part below decides by them which
  // fields count as user input.
  ui::DDX_Check(dx, kVolumeByUser, vessel_.volumeByUser);
  ui::DDX_Check(dx, kHeightByUser, vessel_.heightByUser);
  ui::DDX_Check(dx, kTemperatureByUser, vessel_.temperatureByUser);
  ui::DDX_Check(dx, kPrePressureByUser, vessel_.prePressureByUser);
  ui::DDX_Check(dx, kCheckVolume, vessel_.checkNominalVolume);
  heating::CSubAusdehnungsgefaess& v = vessel_;
  if (!dx->m_bSaveAndValidate) {
    // The getters supply the values in force, whether entered or calculated, so one field serves
    // both cases.
    const std::pair<int, std::string> numbers[] = {
        {kVolume, hzTerminalNumber("%.0f", v.GetSystemVolume())},
        {kHeight, hzTerminalNumber("%.2f", v.GetStaticHeight())},
        {kTemperature, hzTerminalNumber("%.0f", v.GetFlowTemperature())},
        {kPrePressure, hzTerminalNumber("%.2f", v.GetPrePressure())},
        {kMaxTemperature, hzTerminalNumber("%.0f", v.maxTemperature)},
        {kResponsePressure, hzTerminalNumber("%.2f", v.responsePressure)},
        {kWaterSeal, hzTerminalNumber("%.0f", v.waterSeal)},
        {kExpansionVolume, hzTerminalNumber("%.0f", v.expansionVolume)},
        {kFillTemperature, hzTerminalNumber("%.0f", v.fillTemperature)},
        {kStaticPressureLine, hzLangFormat("pst = %.2f bar", v.staticPressure)},
        {kInitialPressureLine,
         hzLangFormat("pa  = %.2f ... %.2f bar", v.initialPressureMin, v.initialPressureMax)},
        {kFinalPressureLine, hzLangFormat("pe  = %.2f bar", v.finalPressure)},
        {kResponsePressureLine, hzLangFormat("psv = %.2f bar", v.responsePressure)},
        {kPrePressureLine, hzLangFormat("p0  = %.2f bar", v.GetPrePressure())},
        {kMessage, v.message}};
    for (const auto& [id, text] : numbers) SetDlgItemText(id, text);
    if (volumes_.m_hWnd) {
      const std::string shown = hzTerminalNumber("%.0f", v.nominalVolume);
      // The last entry with the same text wins, and -1 clears the selection if none fits. A
      // nominal volume of 25.4 is compared as "25".
      int selected = -1;
      for (int i = 0; i < volumes_.GetCount(); ++i)
        if (volumes_.GetLBText(i) == shown) selected = i;
      volumes_.SetCurSel(selected);
    }
    return;
  }
  // A field is stored as user input just while its box is ticked, so a calculated value is not
  // mistaken for an entry. On ticking, the shown number becomes the first user value: a volume of
  // 123.6 is displayed as "124" and taken over as 124.
  if (v.volumeByUser) v.systemVolumeUser = hzTerminalValue(*this, kVolume);
  if (v.heightByUser) v.staticHeightUser = hzTerminalValue(*this, kHeight);
  if (v.temperatureByUser) v.temperatureUser = hzTerminalValue(*this, kTemperature);
  if (v.prePressureByUser) v.prePressureUser = hzTerminalValue(*this, kPrePressure);
  // With nothing selected the former nominal volume is kept.
  if (volumes_.m_hWnd && volumes_.GetCurSel() >= 0) {
    std::string text = volumes_.GetLBText(volumes_.GetCurSel());
    std::replace(text.begin(), text.end(), ',', '.');
    v.nominalVolume = std::atof(text.c_str());
  }
  v.maxTemperature = hzTerminalValue(*this, kMaxTemperature);
  v.responsePressure = hzTerminalValue(*this, kResponsePressure);
  v.waterSeal = hzTerminalValue(*this, kWaterSeal);
  v.expansionVolume = hzTerminalValue(*this, kExpansionVolume);
  v.fillTemperature = hzTerminalValue(*this, kFillTemperature);
}

void CSubAusdehnungsgefaessDlg::showValues() {
  SetWindowText(hzDialogTitle(texts.name));
  enableDlgItem(this, kNominalVolume, vessel_.checkNominalVolume != 0);
  // The read-only states follow the flags, so this has to run again after each change of a check
  // box.
  setDlgItemReadOnly(this, kVolume, !vessel_.volumeByUser);
  setDlgItemReadOnly(this, kHeight, !vessel_.heightByUser);
  setDlgItemReadOnly(this, kTemperature, !vessel_.temperatureByUser);
  setDlgItemReadOnly(this, kPrePressure, !vessel_.prePressureByUser);
  UpdateData(ui::FALSE);
}

void CSubAusdehnungsgefaessDlg::recalculate() {
  // Rejected entries stop here: the vessel is not recalculated and the fields keep what was typed.
  if (!takeValues()) return;
  vessel_.Calculate(false);
  showValues();
}

ui::LRESULT CSubAusdehnungsgefaessDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  const ui::LRESULT result = CHzTerminalDlg::WindowProc(message, wParam, lParam);
  if (message != ui::WM_COMMAND) return result;
  const int id = ui::LOWORD(wParam);
  const int code = ui::HIWORD(wParam);
  // The three texts do not enter the calculation, so they are just taken in and shown.
  if (code == ui::EN_KILLFOCUS && (id == kName || id == kSystemKey || id == kThirdText)) {
    if (takeValues()) showValues();
  } else if ((code == ui::EN_KILLFOCUS &&
              (id == kVolume || id == kFillTemperature || id == kHeight || id == kResponsePressure ||
               id == kTemperature || id == kMaxTemperature || id == kPrePressure)) ||
             (code == ui::CBN_KILLFOCUS && id == kNominalVolume) ||
             (id == kNominalVolume && (code == ui::CBN_SELCHANGE || code == ui::CBN_SELENDOK))) {
    // A selection is taken in with the other values (the selected entry is the nominal volume).
    recalculate();
  } else if (code == ui::BN_CLICKED &&
             (id == kPrePressureByUser || id == kCheckVolume || id == kVolumeByUser ||
              id == kTemperatureByUser || id == kHeightByUser)) {
    if (takeValues()) {
      // The first pass unlocks or locks the fields according to the new check boxes, the second
      // shows the results of the calculation.
      showValues();
      vessel_.Calculate(false);
      showValues();
    }
  }
  return result;
}

ui::BOOL CSubAusdehnungsgefaessDlg::PreTranslateMessage(ui::MSG* msg) {
  // Caught before the dialog's own key handling, which would press the default button. This holds
  // whichever control has the focus.
  if (msg->message == ui::WM_KEYDOWN && msg->wParam == ui::VK_RETURN) {
    recalculate();
    return ui::TRUE;  // Enter recalculates; it does not close the dialog
  }
  return CHzTerminalDlg::PreTranslateMessage(msg);
}

namespace {

// Shared run of the valve and vessel dialogs. The dialog works on a copy of the texts, which goes
// back on OK; the figures of the valve or vessel are changed in the component while the dialog is
// open.
template <class Dialog>
int hzRunTerminalDialog(heating::Endbauteil& component, heating::HzTerminalTexts& texts, ui::CWnd* parent) {
  Dialog dialog(component, parent ? parent : ui::AfxGetMainWnd());
  dialog.texts = texts;
  const int result = static_cast<int>(dialog.DoModal());
  if (result == ui::IDOK) texts = dialog.texts;
  return result;
}

}  // namespace

int editHzTerminal(heating::Endbauteil& component, heating::HzTerminalTexts& texts, ui::CWnd* parent) {
  // Without a sub-component there is no size to edit, so the dialog is not opened and the caller
  // sees a cancel.
  if (!component.sub) return ui::IDCANCEL;
  CSubAbschlussDlg dialog(component, parent ? parent : ui::AfxGetMainWnd());
  dialog.texts = texts;
  dialog.dn = static_cast<int16_t>(component.sub->dn);
  const int result = static_cast<int>(dialog.DoModal());
  if (result == ui::IDOK) {
    texts = dialog.texts;
    // The size was edited as a copy, so a cancelled dialog leaves the component as it was.
    component.sub->dn = dialog.dn;
  }
  return result;
}

int editHzSafetyValve(heating::Endbauteil& component, heating::HzTerminalTexts& texts, ui::CWnd* parent) {
  // Checked here because the dialog's constructor dereferences the valve.
  if (!component.safetyValve()) return ui::IDCANCEL;
  return hzRunTerminalDialog<CSubSicherheitsVentilDlg>(component, texts, parent);
}

int editHzVessel(heating::Endbauteil& component, heating::HzTerminalTexts& texts, ui::CWnd* parent) {
  if (!component.vessel()) return ui::IDCANCEL;
  return hzRunTerminalDialog<CSubAusdehnungsgefaessDlg>(component, texts, parent);
}
