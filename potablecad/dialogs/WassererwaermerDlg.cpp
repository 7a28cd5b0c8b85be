/*
 * Edits a water heater: pressure loss, power, hot water temperature, storage volume and a note.
 * The output flow is not entered but follows from power and temperature, and RecomputeFlow updates
 * it when either field is left. OnSizing runs a separate sizing dialog whose storage volume can be
 * taken over. editWassererwaermer converts between stored units and those of the dialog; the
 * temperature comes from the shared configuration, not from the heater.
 */
#include "WassererwaermerDlg.h"

#include "CadHelpers.h"
#include "ComponentDialogs.h"
#include "Config1988.h"
#include "ModuleHelpers.h"
#include "MvkSubStr.h"
#include "NetModelHooks.h"
#include "NumberExchange.h"
#include "PressureDisplay.h"
#include "ReportUtil.h"
#include "TWEDatenDlg.h"
#include "TweDaten.h"
#include "Wassererwaermer.h"
#include "WaterProperties.h"
#include "os/MessageBox.h"
#include "ui/Dialog.h"

#include <cmath>
#include <cstdlib>

namespace {
constexpr int kWassererwaermerDlgNoteChars = 255;

// Drops the sign and keeps three decimals, so -0.23456 becomes 0.235.
float wassererwaermerDlgShownFlow(double flow) {
  return static_cast<float>(std::fabs(roundToDecimals(flow, 3)));
}
}  // namespace

CWassererwaermerDlg::CWassererwaermerDlg(Wassererwaermer* heater, ui::CWnd* parent)
    : CDllDialog(IDD, parent), heater_(heater) {}

ui::BOOL CWassererwaermerDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  if (ui::CWnd* sizing = GetDlgItem(kSizing)) sizing->ShowWindow(ui::SW_SHOW);
  SetWindowText(title);
  // The note is about the circulation: it is open only where a neighbour carries one.
  bool circulation = false;
  if (heater_)
    for (int i = 0; i < heater_->getNeighbourCount(); ++i)
      if (const mvkNetBauteil* neighbour = heater_->getNeighbour(i); neighbour && neighbour->zirkRecord)
        circulation = true;
  enableDlgItem(this, kNote, circulation);
  enableDlgItem(this, kNoteLabel, circulation);
  if (ui::CWnd* edit = GetDlgItem(kNote)) edit->SendMessage(ui::EM_LIMITTEXT, kWassererwaermerDlgNoteChars);
  outputFlow = wassererwaermerDlgShownFlow(outputFlow);
  Reload();
  return ui::TRUE;
}

void CWassererwaermerDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  DDX_BFText(dx, kPressureLoss, pressureLoss);
  DDX_PressureUnitText(dx, kPressureUnit);
  DDX_BFText(dx, kPower, power);
  DDX_BFText(dx, kOutputFlow, outputFlow);
  DDX_BFText(dx, kTemperature, temperature);
  ui::DDV_MinMaxFloat(dx, temperature, 30, 99);
  ui::DDX_Text(dx, kNote, note);
  // EM_LIMITTEXT restricts typing but not text set from code, so a longer stored note is cut here
  // as well.
  if (note.size() > kWassererwaermerDlgNoteChars) note.resize(kWassererwaermerDlgNoteChars);
  DDX_BFText(dx, kStorageVolume, storageVolume);
  ui::DDV_MinMaxDouble(dx, storageVolume, 0, 1000000);
  if (ui::CWnd* box = GetDlgItem(kValuesGiven)) {
    if (dx->m_bSaveAndValidate)
      valuesGiven = box->SendMessage(ui::BM_GETCHECK) == ui::BST_CHECKED;
    else
      box->SendMessage(ui::BM_SETCHECK, valuesGiven ? ui::BST_CHECKED : 0);
  }
}

// Fills the fields and then sets the locks. Power is open only while the values are marked as
// given; the output flow is a result and stays read-only in both cases.
void CWassererwaermerDlg::Reload() {
  UpdateData(ui::FALSE);
  if (ui::CWnd* edit = GetDlgItem(kPower)) edit->SendMessage(ui::EM_SETREADONLY, valuesGiven ? 0 : 1);
  if (ui::CWnd* edit = GetDlgItem(kOutputFlow)) edit->SendMessage(ui::EM_SETREADONLY, 1);
}

// Exchanges just the fields it needs through its own CDataExchange objects, so other fields are
// neither read nor validated while the user is still filling them in. An empty power or
// temperature leaves the previous flow in place.
void CWassererwaermerDlg::RecomputeFlow() {
  const std::string powerText = GetDlgItemText(kPower);
  const std::string temperatureText = GetDlgItemText(kTemperature);
  if (powerText.empty() || temperatureText.empty()) return;
  ui::CDataExchange read(this, ui::TRUE);
  DDX_BFText(&read, kPower, power);
  DDX_BFText(&read, kTemperature, temperature);
  // The configuration holds temperatures in kelvin, the field in degrees Celsius.
  const double hot = temperature + 273.15;
  const double cold = getC1988Config().tempColdWater;
  // Power in kW becomes W, and the final factor turns m³/s into l/s. For 20 kW from 10 to 60 °C,
  // with a density of about 983 and a heat capacity of about 4185, this gives about 0.097 l/s.
  double flow = 0;
  // Hot water as cold as the cold water delivers nothing rather than a division by zero.
  if (hot != cold)
    flow = power * 1000.0 / (waterDensity(hot) * (hot - cold) * waterHeatCapacity(hot)) * 1000.0;
  outputFlow = wassererwaermerDlgShownFlow(flow);
  ui::CDataExchange show(this, ui::FALSE);
  DDX_BFText(&show, kOutputFlow, outputFlow);
}

void CWassererwaermerDlg::OnSizing() {
  if (!heater_ || !UpdateData(ui::TRUE)) return;
  TweDaten data;
  data.ReadXml(heater_->sizingData);
  // The sizing takes both temperatures in degrees Celsius, so the cold one is converted from
  // kelvin.
  data.SetTemperaturen(static_cast<float>(getC1988Config().tempColdWater - 273.15), temperature);
  if (editTweDaten(data) == ui::IDOK) {
    // The sizing data goes to the heater as soon as the sizing dialog is confirmed, separately
    // from the write-back in editWassererwaermer.
    data.WriteXml(heater_->sizingData);
    const float computed = roundHalfUpF(data.storageVolume, 0);
    // The question appears only for a positive volume that differs in whole units: 300.4 against a
    // stored 300 asks nothing. On yes the unrounded volume is taken.
    if (computed > 0 && computed != roundHalfUpF(static_cast<float>(storageVolume), 0) &&
        mvkMessageBox(langText("Soll das berechnete Speichervolumen übernommen werden?"),
                      os::MB_YESNO | os::MB_ICONQUESTION, "") == os::IDYES)
      storageVolume = data.storageVolume;
  }
  Reload();
}

ui::LRESULT CWassererwaermerDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND) {
    const int id = ui::LOWORD(wParam);
    const int code = ui::HIWORD(wParam);
    if (code == ui::EN_KILLFOCUS && (id == kPower || id == kTemperature)) {
      // The base class sees the message first, and the flow is recomputed afterwards from the text
      // now in the fields.
      const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
      RecomputeFlow();
      return result;
    }
    if (code == ui::BN_CLICKED) {
      if (id == kValuesGiven) {
        const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
        // Saving reads the new state of the box, which Reload then uses to lock or open the power
        // field.
        if (UpdateData(ui::TRUE)) Reload();
        return result;
      }
      if (id == kSizing) {
        OnSizing();
        return 0;
      }
      if (id == 9) return 0;  // help has no effect
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

int editWassererwaermer(Wassererwaermer& heater, ui::CWnd* parent) {
  CWassererwaermerDlg dialog(&heater, componentDialogParent(parent));
  C1988Config& config = getC1988Config();
  dialog.title = componentDialogTitle(heater.mvkNetBauteil::getDisplayName());
  dialog.pressureLoss = convertPressure(heater.pressureLoss, -1);
  dialog.power = heater.heatingPower * 0.001f;
  dialog.outputFlow = heater.outputFlow * 1000;
  // This flow has no field in the exchange; it is only converted here and back again on writing.
  dialog.secondFlow = heater.secondFlow * 1000;
  dialog.temperature = static_cast<float>(config.tempHotWater - 273.15);
  dialog.note = heater.note;
  dialog.storageVolume = heater.storageVolume;
  dialog.valuesGiven = heater.valuesGiven;
  return runComponentDialog(heater, dialog, [&] {
    heater.pressureLoss = convertPressureToPa(dialog.pressureLoss, -1);
    heater.heatingPower = dialog.power * 1000;
    heater.outputFlow = dialog.outputFlow * 0.001f;
    heater.secondFlow = dialog.secondFlow * 0.001f;
    heater.valuesGiven = dialog.valuesGiven;
    const double hot = dialog.temperature + 273.15;
    // The hot water temperature is shared configuration and is accepted only above the cold water
    // temperature; otherwise the previous one stays.
    if (config.tempColdWater < hot) config.tempHotWater = hot;
    heater.note = dialog.note;
    heater.storageVolume = dialog.storageVolume;
  });
}
