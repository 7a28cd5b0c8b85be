/*
 * Shows the temperatures along a pipe-in-pipe circulation system as a line chart, with a button
 * for printing it. showInlinerTemperaturDialog passes the system to the dialog, and OnInitDialog
 * then prepares the chart, fills it and attaches the print button. The curves come from the system
 * itself, while the limit line is computed from the configuration. The helpers above the class
 * turn a curve into a chart series and build the caption for the printout.
 */
#include "InlinerTemperaturDlg.h"

#include "ChartSetup.h"
#include "Config1988.h"
#include "InlinerSystem.h"
#include "LinearInterpolation.h"
#include "MarvekLib.h"
#include "ModuleObjects.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "PrintDiagramBtn.h"
#include "Teilstrecke.h"
#include "chartkit/ChartCtrl.h"

#include <string>

namespace {

// One curve as a series: position (m) against temperature (°C).
void InlinerTemperaturCurve(CChartCtrl* chart, const char* name, gfx::COLORREF colour,
                            const CLinearInterpolation& curve) {
  const int series = addChartSeries(chart, name, colour, 1);
  for (int i = 0; i < curve.GetSize(); ++i)
    chart->addDataPoint(series, CDataPoint(curve.GetX(i), curve.GetY(i), colour));
}

// The caption of the chart printout: where the turning tee sits.
std::string InlinerTemperaturCaption(const InlinerSystem* system) {
  std::string caption = langText("Position des Bauteils: Nicht benannt");
  const mvkNetBauteil* tee = system ? system->turningTee : nullptr;
  if (!tee) return caption;
  const mvkNetTeilstrecke* segment = tee->owningSegment;
  // A tee without a known segment is looked up in the network, if there is one. When that finds
  // nothing as well, the caption stays "Nicht benannt".
  if (!segment)
    if (mvkNetContainer* network = getNetContainer()) segment = network->findTeilstreckeOf(tee);
  std::string location = tee->getDisplayName();
  // The location is used only if getLocationText reports success. The display name alone does not
  // change the caption.
  if (segment && segment->getLocationText(false, location))
    caption = langText("Position des Bauteils:") + " " + location;
  return caption;
}

}  // namespace

CInlinerTemperatur::CInlinerTemperatur(ui::CWnd* parent)
    : CDllDialog(IDD, parent), chart_(std::make_unique<CChartCtrl>()) {}

CInlinerTemperatur::~CInlinerTemperatur() = default;

ui::BOOL CInlinerTemperatur::OnInitDialog() {
  CDllDialog::OnInitDialog();
  SetWindowText(langText("Temperaturverlauf Inliner"));
  setupChart();
  fillChart();
  printButton_ = std::make_unique<CPrintDiagramBtn>();
  printButton_->CreateOnDialog(this, chart_.get(), kPrintPlace);
  chartTextInfo() = InlinerTemperaturCaption(system);  // after the button, which empties it
  return ui::TRUE;
}

void CInlinerTemperatur::setupChart() {
  ::setupChart(this, kChart, kChart, chart_.get(), CChartCtrl::kLineChart, true);
}

void CInlinerTemperatur::fillChart() {
  CChartCtrl* c = chart_.get();
  if (!c || !c->GetSafeHwnd() || !system) return;
  // Old series go first, so filling the chart again does not add a second set of curves.
  clearChartSeries(c);
  c->setHeaderText(3, formatLangText("Temperaturverlauf Inliner Fließweg Nr. %d", system->pathNumber()));
  c->setAxisText(CChartCtrl::kXAxis, langText("Höhe in m"));
  c->setAxisText(CChartCtrl::kYAxis, langText("Temperatur in °C"));
  setChartAxisFormat(c, CChartCtrl::kXAxis, "%.1f");
  setChartAxisFormat(c, CChartCtrl::kYAxis, "%.2f");

  const C1988Config& config = getC1988Config();
  const bool disinfection = config.showDisinfection != 0;
  InlinerTemperaturCurve(c, "T(inl)", gfx::RGB(255, 130, 0), system->innerCurve(disinfection));
  InlinerTemperaturCurve(c, "T(hüll)", gfx::RGB(255, 0, 0), system->outerCurve(disinfection));
  // The configuration holds kelvin and the chart shows °C: 333.15 K less a spread of 5 K less
  // 273.15 gives 55 °C. For disinfection both the temperature and the spread have their own
  // settings, matching the curves chosen above.
  const double minimum = disinfection ? config.tempHotWaterTh - config.dtZirkTh - 273.15
                                      : config.tempHotWater - config.dtZirk - 273.15;
  const gfx::COLORREF green = gfx::RGB(0, 255, 0);
  const int line = addChartSeries(c, "T(min)", green, 1);
  // Two points of equal temperature, at 0 and at the system length, draw the limit as a horizontal
  // line.
  c->addDataPoint(line, CDataPoint(0, minimum, green));
  c->addDataPoint(line, CDataPoint(system->systemLength, minimum, green));

  resetChartView(c);
  // Scaling comes after all three series have been added, so that it can take their points into
  // account.
  c->rescale(1);
  c->repaint();
}

void InlinerSystem::showInlinerTemperaturDialog(ui::CWnd* parent) {
  // Declared before the dialog, so it is destroyed after it and covers the whole time the dialog
  // is open.
  CLangResourceScope resources;
  CInlinerTemperatur dialog(parent);
  // Must be set before DoModal, because OnInitDialog already needs the system for curves and
  // caption.
  dialog.system = this;
  dialog.DoModal();
}
