/*
 * Runs the dialog for a circulation pump, which is either the neutral pump given by one head or a
 * manufacturer pump assigned from the catalogue. Events arrive in WindowProc, change the setting
 * or the assigned pump, and mostly end in Refresh, which corrects the setting, rewrites the texts,
 * redraws the chart and then writes the values back to the controls. The setting is the shared
 * state: a chosen speed curve and pressure control exclude each other, and chosenCurve is -1 when
 * no curve is chosen. Flows are kept in m³/s and pressures in Pa; the display converts them to
 * m³/h with 3600 and to metres with 1/10000.
 */
#include "ZPumpeDlg.h"

#include "ChartSetup.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "ModuleObjects.h"
#include "MvkToolTipCtrl.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "PotableCadApp.h"
#include "PrintDiagramBtn.h"
#include "PumpenKatalogDlg.h"
#include "Strangventil.h"
#include "Teilstrecke.h"
#include "ZirkAnlage.h"
#include "chartkit/ChartCtrl.h"
#include "skinkit/DesktopButton.h"
#include "ui/Controls.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr gfx::COLORREF kZPumpeOrange = gfx::RGB(255, 128, 0);

// The format must take exactly two doubles. A text longer than 127 characters is cut, not overrun.
std::string zPumpeFormat(const char* format, double a, double b) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

std::string zPumpePointLabel(double q, double h) {
  return zPumpeFormat("Q = %.1f m³/h, H = %.1f m", q, h);
}

// Any riser valve of the installation the network holds is thermostatic.
bool zPumpeThermostaticValves() {
  // A missing network or an installation of another class counts as having no thermostatic valves,
  // so RefreshInfo then leaves out its hint.
  mvkNetContainer* network = getNetContainer();
  auto* installation = network ? dynamic_cast<mvkZirkAnlage*>(network->currentAnlage) : nullptr;
  if (!installation) return false;
  for (mvkNetBauteil* component : installation->strangventile)
    if (auto* valve = dynamic_cast<Strangventil*>(component); valve && valve->isThermostatic()) return true;
  return false;
}

// The network characteristic and its operating line; left out without a reference flow.
void zPumpeNetworkSeries(CChartCtrl* chart, const KennlinienDaten& curve, double qMax) {
  // Written as a negated comparison so that a NaN flow is rejected along with zero and negative
  // ones; the division by refFlow below relies on it.
  if (!(curve.refFlow > 0)) return;
  const int series = addChartSeries(chart, curve.label, gfx::RGB(0, 0, 255), 1);
  for (int i = 0; i <= 40; ++i) {
    const double q = qMax * i / 40;
    const double r = q / curve.refFlow;
    // A parabola through base at zero flow and refValue at refFlow. With base 2000 Pa, refValue
    // 12000 Pa and half the reference flow, r * r is 0.25 and the value is 4500 Pa, drawn as 0.45
    // m.
    const double h = (curve.base + r * r * (curve.refValue - curve.base)) / 10000;
    chart->addDataPoint(series, CDataPoint(q * 3600, h, gfx::RGB(0, 0, 255), zPumpePointLabel(q * 3600, h)));
  }
  // Two points with the same flow give a vertical line from the flow axis up to the reference
  // point.
  const int line = addChartSeries(chart, "", gfx::RGB(255, 0, 0), 1);
  chart->addDataPoint(line, CDataPoint(curve.refFlow * 3600, 0, gfx::RGB(255, 0, 0)));
  chart->addDataPoint(line, CDataPoint(curve.refFlow * 3600, curve.refValue / 10000, gfx::RGB(255, 0, 0)));
}

// The flow (m³/s) at which the characteristic reaches 1.1 times the head (Pa); 0 when it cannot.
double zPumpeExtent(const KennlinienDaten& curve, double head) {
  // Inverts the parabola of zPumpeNetworkSeries: at the returned flow the rise above base is 1.1 *
  // head. With refFlow 0.001 m³/s and both rise and head 10000 Pa, the result is 0.001 *
  // sqrt(1.1), about 0.00105 m³/s or 3.78 m³/h.
  const double rise = curve.refValue - curve.base;
  if (!(rise > 0) || !(curve.refFlow > 0)) return 0;
  return curve.refFlow * std::sqrt(1.1 * head / rise);
}

void zPumpeCheck(ui::CWnd* dialog, int id, bool checked) {
  if (ui::CWnd* item = dialog->GetDlgItem(id))
    item->SendMessage(ui::BM_SETCHECK, checked ? ui::BST_CHECKED : 0);
}

// A control that does not exist counts as unchecked, so DoDataExchange then keeps the stored
// control mode.
bool zPumpeChecked(ui::CWnd* dialog, int id) {
  ui::CWnd* item = dialog->GetDlgItem(id);
  return item && item->SendMessage(ui::BM_GETCHECK) == ui::BST_CHECKED;
}

}  // namespace

// The control objects exist from here on but have no windows until OnInitDialog, which is why
// other methods test GetSafeHwnd first.
CZPumpeDlg::CZPumpeDlg(ui::CWnd* parent)
    : CDllDialog(IDD, parent),
      chart(std::make_unique<CChartCtrl>()),
      curveList(std::make_unique<ui::CListBox>()),
      slider(std::make_unique<ui::CSliderCtrl>()),
      chooseButton(std::make_unique<CDesktopButton>()),
      removeButton(std::make_unique<CDesktopButton>()) {}

// Defined here because unique_ptr needs the complete member types to delete them, and the includes
// above provide them.
CZPumpeDlg::~CZPumpeDlg() = default;

int CZPumpeDlg::sliderPosition() const {
  return slider->GetSafeHwnd() ? slider->GetPos() : 0;
}

// Order matters: the base call comes before the controls are subclassed, the slider gets its range
// before its position, and the chart is set up before it is drawn and handed to the print button.
// The closing Refresh brings setting and controls into agreement.
ui::BOOL CZPumpeDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  curveList->SubclassDlgItem(kCurveList, this);
  slider->SubclassDlgItem(kSetHead, this);
  chooseButton->SubclassDlgItem(kChoosePump, this);
  removeButton->SubclassDlgItem(kRemovePump, this);

  toolTip = std::make_unique<mvkToolTipCtrl>();
  toolTip->Create(this, 0);
  PotableCadApp* app = getPotableCadApp();
  // Controls missing from the dialog are skipped, so the tip list may name ids that a template
  // lacks.
  auto addTip = [&](int id, const char* title, const char* text) {
    ui::CWnd* control = GetDlgItem(id);
    if (!control) return;
    MVKTOOLTIPINFOEX info;
    info.dwFlags = 0x1048;
    info.strTitle = langText(title);
    info.strText = langText(text);
    toolTip->addTool(control, &info, app ? app->instance() : nullptr);
  };
  addTip(kChoosePump, "Hersteller-Pumpe vorgeben", "Hersteller-Pumpe aus Pumpenkatalog hinzufügen");
  addTip(kRemovePump, "Hersteller-Pumpe entfernen",
         "Mit dem Entfernen der Hersteller-Pumpe wird die neutrale Pumpe aktiviert");
  for (int id : {static_cast<int>(kAutomatic), static_cast<int>(kControlled), static_cast<int>(kUseCurve)})
    addTip(id, "Betriebspunkt", "Betriebspunkt ermitteln lassen oder Kennlinie vorgeben");

  UpdateData(ui::FALSE);
  slider->SetTicFreq(1);
  slider->SetRange(0, 100);
  // Without pressure control the slider starts at the calculated head. RefreshInfo later derives
  // setHead from the slider, so setHead then starts near calcHead as well.
  double h = setting.controlled ? setting.setHead : setting.calcHead;
  int position = 0;
  if (const mvkPumpe* p = assignedPump()) {
    // dpMin and dpMax are in units of 100 Pa while h is in Pa, hence the factor 100. The head is
    // first brought into the pump's range so that the position stays within 0 to 100.
    h = std::min(std::max(h, p->dpMin * 100), p->dpMax * 100);
    // The position is the percentage of the pump's range. With dpMin 100, dpMax 600 and h 35000 Pa
    // it is 100 * (350 - 100) / 500 = 50. A range without width would divide by zero and leaves
    // the slider at 0.
    if (p->dpMax > p->dpMin)
      position = static_cast<int>(std::round(100 * (h / 100 - p->dpMin) / (p->dpMax - p->dpMin)));
    if (setting.controlled) setting.setHead = h;
  }
  slider->SetPos(position);

  {
    CLangResourceScope scope;
    setupChart(this, kChart, kChart, chart.get(), CChartCtrl::kLineChart, true);
  }
  RefreshChart();
  FillCurveList();
  printButton = std::make_unique<CPrintDiagramBtn>();
  printButton->CreateOnDialog(this, chart.get(), kPrintPlace);

  // This text is shared with drawFlowPathOverview, which also writes it. The wording for an
  // unnamed position stands unless a segment with a non-empty location is found.
  chartTextInfo() = langText("Position des Bauteils: Nicht benannt");
  if (pump) {
    mvkNetTeilstrecke* segment = pump->owningSegment;
    mvkNetContainer* network = getNetContainer();
    // The pump's own link to its segment comes first; the search through the network is the
    // fallback when that link is null.
    if (!segment && network) segment = network->findTeilstreckeOf(pump);
    std::string location;
    if (segment && segment->getLocationText(false, location) && !location.empty())
      chartTextInfo() = langText("Position des Bauteils:") + " " + location;
  }
  Refresh();
  return ui::TRUE;
}

// Moves values between controls and members in both directions. The tick for using a curve is only
// written here, derived from chosenCurve; OnUseCurve reads it.
void CZPumpeDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  const bool save = dx->m_bSaveAndValidate;
  // Must be transferred first, because the new value decides which head the edit field stands for.
  ui::DDX_Check(dx, kAutomatic, automatic);
  if (automatic) {
    // The computed head is shown but not read back. When the user switches automatic off, the
    // field still holds the computed text, so saving reads it into headGiven as the starting
    // value.
    if (!save) ui::DDX_Text(dx, kHead, headComputed);
  } else {
    ui::DDX_Text(dx, kHead, headGiven);
    ui::DDV_MinMaxDouble(dx, headGiven, 0, 100000);
  }
  if (!save) ui::DDX_Text(dx, kFlow, flow);
  ui::DDX_Check(dx, kControlled, setting.controlled);
  // If neither radio button is checked, controlMode keeps its value. The modes here are 0 for
  // constant and 1 for proportional pressure, unlike the pump's own codes compared in
  // UpdateControls.
  if (save) {
    if (zPumpeChecked(this, kConstantPressure)) setting.controlMode = 0;
    if (zPumpeChecked(this, kProportionalPressure)) setting.controlMode = 1;
  } else {
    zPumpeCheck(this, kConstantPressure, setting.controlMode == 0);
    zPumpeCheck(this, kProportionalPressure, setting.controlMode == 1);
    zPumpeCheck(this, kUseCurve, setting.chosenCurve >= 0);
  }
}

// The order is binding: UpdateControls may change the setting, RefreshInfo derives setHead from
// the slider, RefreshChart draws with both, and UpdateData finally shows the corrected values.
void CZPumpeDlg::Refresh() {
  UpdateControls();
  RefreshInfo();
  RefreshChart();
  UpdateData(ui::FALSE);
}

ui::LRESULT CZPumpeDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // The base class handles the message first; its result is returned whatever is done below.
  const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
  if (message == ui::WM_HSCROLL) {
    // For a scroll message from a control, lParam holds that control's window. Dragging updates
    // just the texts and the chart, so the other fields are not rewritten meanwhile.
    if (slider->GetSafeHwnd() && reinterpret_cast<ui::HWND>(lParam) == slider->GetSafeHwnd()) {
      RefreshInfo();
      RefreshChart();
    }
    return result;
  }
  if (message != ui::WM_COMMAND) return result;
  const int id = ui::LOWORD(wParam);
  const int code = ui::HIWORD(wParam);
  if (code == ui::BN_CLICKED) {
    switch (id) {
      case kAutomatic:
      case kConstantPressure:
      case kProportionalPressure:
        // If the entry fails validation, UpdateData returns false and nothing is refreshed, which
        // leaves the user's text in place.
        if (UpdateData(ui::TRUE)) Refresh();
        break;
      case kControlled:
        if (!UpdateData(ui::TRUE)) break;
        // Pressure control replaces a chosen speed curve; OnUseCurve does the reverse by clearing
        // controlled.
        if (setting.controlled) setting.chosenCurve = -1;
        Refresh();
        break;
      case kUseCurve:
        OnUseCurve();
        break;
      case kChoosePump:
        OnChoosePump();
        break;
      case kRemovePump:
        // Without an assigned pump the dialog falls back to the neutral pump, and the list is
        // emptied by refilling it.
        catalogue.assignPump(nullptr);
        FillCurveList();
        Refresh();
        break;
      default:
        break;
    }
  } else if (id == kHead && code == ui::EN_KILLFOCUS) {
    if (UpdateData(ui::TRUE)) Refresh();
  } else if (id == kCurveList && code == ui::LBN_SELCHANGE) {
    // The list reports -1 when nothing is selected, which is also the value for no chosen curve.
    setting.chosenCurve = curveList->GetCurSel();
    Refresh();
  }
  return result;
}

// Ticking the box picks the first curve. With an empty list chosenCurve stays -1, and the Refresh
// at the end takes the tick away again because DoDataExchange derives it from chosenCurve.
void CZPumpeDlg::OnUseCurve() {
  if (!zPumpeChecked(this, kUseCurve)) {
    setting.chosenCurve = -1;
  } else if (curveList->GetCount() > 0) {
    setting.chosenCurve = 0;
    setting.controlled = 0;
  } else {
    setting.chosenCurve = -1;
  }
  curveList->SetCurSel(setting.chosenCurve);
  Refresh();
}

void CZPumpeDlg::OnChoosePump() {
  // Pending input is stored first, since the Refresh at the end overwrites the fields; invalid
  // input stops the selection before the catalogue is loaded.
  if (!UpdateData(ui::TRUE)) return;
  mvkPumpenKatalog* all = mvkPumpenKatalog::getInstance();
  all->loadAll("PMP_TW");
  // The selection receives the characteristic of regular operation; the second operating point is
  // passed empty, and the disinfection curve is not handed over.
  mvkPumpOperatingPoint network;
  network.text = regular.label;
  network.value1 = regular.base;
  network.value2 = regular.refFlow;
  network.value3 = regular.refValue;
  // A null result leaves the present pump assigned. The choice is handed over before the catalogue
  // it came from is released.
  if (const mvkPumpe* chosen = all->selectPump(true, false, assignedPump(), network, mvkPumpOperatingPoint()))
    catalogue.assignPump(chosen);
  releasePumpenKatalog();
  // The slider keeps its position when the pump changes, so the following Refresh turns the same
  // percentage into a head within the new pump's range.
  FillCurveList();
  Refresh();
}

// Enables controls according to the pump and also corrects the setting to what the pump can do, so
// it has to run before anything reads the setting for display.
void CZPumpeDlg::UpdateControls() {
  const mvkPumpe* p = assignedPump();
  // This group is usable just with the neutral pump; the second group below is its counterpart for
  // an assigned one.
  for (int id : {21114, 21112, 30080, 208, 30081, 30078, 30079}) enableDlgItem(this, id, !p);
  setDlgItemReadOnly(this, kHead, automatic != 0);
  setDlgItemReadOnly(this, kFlow, true);
  for (int id : {21255, 21052, 21043, 21044, 30073, 21053, 30075}) enableDlgItem(this, id, p != nullptr);
  if (!p) return;
  if (p->controlMode == mvkPumpe::kCurve) setting.controlled = 0;
  enableDlgItem(this, kControlled, p->controlMode != mvkPumpe::kCurve);
  if (setting.controlled) {
    // A pump with a single control kind forces the matching mode. With code 3 both radio buttons
    // are enabled and the user's choice stays.
    if (p->controlMode == mvkPumpe::kConstantPressure) setting.controlMode = 0;
    if (p->controlMode == mvkPumpe::kProportionalPressure) setting.controlMode = 1;
    enableDlgItem(this, kConstantPressure, p->controlMode == 1 || p->controlMode == 3);
    enableDlgItem(this, kProportionalPressure, p->controlMode == 2 || p->controlMode == 3);
    enableDlgItem(this, kSetHead, p->controlMode >= 1 && p->controlMode <= 3);
  } else {
    enableDlgItem(this, kConstantPressure, false);
    enableDlgItem(this, kProportionalPressure, false);
    enableDlgItem(this, kSetHead, false);
  }
  enableDlgItem(this, kHeadText, setting.controlled != 0);
  if (p->curves.empty()) setting.chosenCurve = -1;
  enableDlgItem(this, kUseCurve, !p->curves.empty());
  enableDlgItem(this, kCurveList, setting.chosenCurve >= 0);
}

// Must run after each change of pump: the items hold plain pointers to curves that the pump owns.
void CZPumpeDlg::FillCurveList() {
  if (!curveList->GetSafeHwnd()) return;
  curveList->ResetContent();
  if (const mvkPumpe* p = assignedPump())
    for (const auto& curve : p->curves) {
      // The item index serves as chosenCurve, and RefreshChart compares that with the curve's
      // index in the pump. The list must therefore keep the order of insertion.
      const int index = curveList->AddString(
          formatLangText("@KennlinieDrehzahl@Nr. %d (%d 1/min)", curve->number, curve->speed));
      curveList->SetItemDataPtr(index, curve.get());
    }
  curveList->SetCurSel(setting.chosenCurve);
}

// Besides writing the texts, this updates setting.setHead from the slider, so it has to run before
// RefreshChart.
void CZPumpeDlg::RefreshInfo() {
  const C1988Config& config = getC1988Config();
  std::string text;
  const mvkPumpe* p = assignedPump();
  if (p) {
    text = langText("Hersteller:") + " " + p->getHerstellerName() + ", " + langText("Serie:") + " " +
           p->getSerienName() + ", " + langText("Typ:") + " " + p->name + "\n";
    std::string details;
    // Puts a comma before every part but the first, so absent details leave no stray separators.
    auto append = [&](const std::string& part) { details += details.empty() ? part : ", " + part; };
    if (!p->orderNumber.empty()) append(langText("Bestellnummer:") + " " + p->orderNumber);
    char part[160];
    if (p->dn > 0) {
      std::snprintf(part, sizeof part, "DN %d", p->dn);
      append(part);
    }
    if (p->pressureRating > 0) {
      std::snprintf(part, sizeof part, "PN %.0f", p->pressureRating);
      append(part);
    }
    if (!p->voltage.empty()) append(p->voltage + " " + langText("@Einheit@V"));
    if (p->tempMin > 0 && p->tempMax > 0) {
      std::snprintf(part, sizeof part, "%s %.0f ... %.0f %s", langText("Temperatur").c_str(), p->tempMin,
                    p->tempMax, "°C");
      append(part);
    }
    if (p->tempShortTerm > 0) {
      std::snprintf(part, sizeof part, "%s %.0f %s", langText("kurzzeitig").c_str(), p->tempShortTerm, "°C");
      append(part);
    }
    if (!p->getRegelungText().empty()) append(p->getRegelungText());
    text += details;
  } else {
    char line[200];
    text = langText("Neutrale Zirkulationspumpe") + "\n";
    // Temperatures are stored in kelvin; 333.15 is shown as 60 °C. The second line gives the same
    // values for disinfection.
    std::snprintf(line, sizeof line, "Betrieb %.0f °C: H = %.2f %s, Q = %.2f %s",
                  config.tempHotWater - 273.15, regular.refValue / 10000, "m", regular.refFlow * 3600,
                  "m³/h");
    text += line;
    std::snprintf(line, sizeof line, "Betrieb %.0f °C: H = %.2f %s, Q = %.2f %s",
                  config.tempHotWaterTh - 273.15, disinfection.refValue / 10000, "m",
                  disinfection.refFlow * 3600, "m³/h");
    text += std::string("\n") + line;
  }
  if (zPumpeThermostaticValves())
    text += "\n" + langText(
                       "Hinweis: Bei Einsatz von thermostatischen Strangventilen, ist die Netzkennlinie nur "
                       "als Näherung zu betrachten.");
  SetDlgItemText(kInfo, text);
  if (p && slider->GetSafeHwnd())
    setting.setHead = 100 * (p->dpMin + (p->dpMax - p->dpMin) * sliderPosition() / 100.0);
  char head[80];
  std::snprintf(head, sizeof head, "%s %.2f %s", langText("Höhe:").c_str(),
                (setting.controlled ? setting.setHead : setting.calcHead) / 10000, "m");
  SetDlgItemText(kHeadText, head);
}

// Rebuilds all series from scratch. The pump's speed curves come first because their largest head
// determines how far the flow axis and the network curves reach.
void CZPumpeDlg::RefreshChart() {
  if (!chart->GetSafeHwnd()) return;
  clearChartSeries(chart.get());
  chart->setAxisText(CChartCtrl::kXAxis, langText("Q in m³/h"));
  chart->setAxisText(CChartCtrl::kYAxis, langText("H in m"));
  setChartAxisFormat(chart.get(), CChartCtrl::kXAxis, "%.2f");
  setChartAxisFormat(chart.get(), CChartCtrl::kYAxis, "%.2f");
  mvkPumpe* p = assignedPump();
  const double h = automatic ? headComputed : headGiven;  // m, the neutral pump's head
  double largest = 0;                                     // Pa, the largest pump head drawn
  if (p) {
    chart->setHeaderText(3, p->name);
    const int count = static_cast<int>(p->curves.size());
    for (int i = 0; i < count; ++i) {
      const mvkPumpenKennlinie* curve = p->getCurve(i);
      // Curves without points are skipped here and below, since GetX(0) needs at least one entry.
      if (!curve || curve->getPointCount() == 0) continue;
      CLinearInterpolation table;
      if (!p->getKennlinie(i, table) || table.GetSize() == 0) continue;
      // The green darkens with the curve index. With four curves the first gets 255 * 0.75 + 128 *
      // 0.25, rounded to 223, and the last 128; a single curve gets 128.
      const double t = static_cast<double>(i + 1) / count;
      gfx::COLORREF color = gfx::RGB(0, static_cast<int>(std::round(255 * (1 - t) + 128 * t)), 0);
      int width = 1;
      // The calculated curve stays highlighted next to a chosen one, so two curves can be orange
      // at once.
      if (i == setting.chosenCurve || i == setting.calcCurve) {
        color = kZPumpeOrange;
        width = 2;
      }
      const int series =
          addChartSeries(chart.get(), formatLangText("@Drehzahl@%d 1/min", curve->speed), color, width);
      // The table is not assumed to be sorted by flow, so both ends are searched for.
      double low = table.GetX(0), high = low;
      for (int k = 1; k < table.GetSize(); ++k) {
        low = std::min(low, table.GetX(k));
        high = std::max(high, table.GetX(k));
      }
      for (int k = 0; k <= 40; ++k) {
        const double q = low + (high - low) * k / 40;
        const double head = table.Interpolate(q, false);
        // DBL_MAX marks a flow for which the interpolation has no value; such points would ruin
        // the axis scale and largest.
        if (head == DBL_MAX || !std::isfinite(head)) continue;
        chart->addDataPoint(
            series, CDataPoint(q * 3600, head / 10000, color, zPumpePointLabel(q * 3600, head / 10000)));
        largest = std::max(largest, head);
      }
    }
  }
  // The extent of the flow axis from the network characteristics.
  double qMax = 1.0 / 36000;
  // The neutral pump has no curve, so the larger of its head and the network's reference value is
  // used. With h = 2 m, refValue 20000 Pa, base 0 and 0.36 m³/h reference flow, the axis reaches
  // about 0.378 m³/h, just past the crossing.
  const double reference = p ? largest : std::max(h * 10000, regular.refValue);
  if (const double extent = zPumpeExtent(regular, reference); extent > 0) qMax = extent;
  const double referenceDisinfection = p ? largest : std::max(h * 10000, disinfection.refValue);
  qMax = std::max(qMax, zPumpeExtent(disinfection, referenceDisinfection));

  if (!p) {
    chart->setHeaderText(3, langText("Neutrale Pumpe"));
    const int series = addChartSeries(chart.get(), langText("Kennlinie"), kZPumpeOrange, 2);
    // The neutral pump delivers the same head at any flow, hence a horizontal line across the
    // whole extent.
    chart->addDataPoint(series, CDataPoint(0, h, kZPumpeOrange));
    chart->addDataPoint(series, CDataPoint(qMax * 3600, h, kZPumpeOrange));
  } else if (setting.chosenCurve < 0) {
    // Drawn only while no speed curve is chosen. If the pump yields no control curve for this head
    // and mode, the series is left out.
    CLinearInterpolation control;
    if (p->getControlCurve(setting.controlled ? setting.setHead : setting.calcHead, setting.controlMode,
                           control)) {
      const int series = addChartSeries(chart.get(), langText("Regelkennlinie"), kZPumpeOrange, 2);
      for (int k = 0; k < control.GetSize(); ++k)
        chart->addDataPoint(series,
                            CDataPoint(control.GetX(k) * 3600, control.GetY(k) / 10000, kZPumpeOrange));
    }
  }
  zPumpeNetworkSeries(chart.get(), regular, qMax);
  zPumpeNetworkSeries(chart.get(), disinfection, qMax);
  // Rescaling has to wait until all series hold their points.
  chart->rescale(1);
  chart->repaint();
}
