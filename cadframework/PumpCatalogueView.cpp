#include "PumpCatalogueView.h"

#include "ChartSetup.h"
#include "Format.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "PumpenKatalog.h"
#include "chartkit/ChartCtrl.h"

#include <cmath>

namespace {

std::string pumpViewLang(const char* text) {
  const char* translated = getLangText(text);
  return translated ? translated : text;
}

}  // namespace

mvkPumpe* fillPumpCatalogueList(ui::HWND list, const mvkPumpenSerie* series) {
  ui::SendMessage(list, ui::LB_RESETCONTENT, 0, 0);
  if (!series) return nullptr;
  for (const auto& entry : series->pumps) {
    const auto item =
        ui::SendMessage(list, ui::LB_ADDSTRING, 0, reinterpret_cast<ui::LPARAM>(entry->name.c_str()));
    if (item >= 0)
      ui::SendMessage(list, ui::LB_SETITEMDATA, static_cast<ui::WPARAM>(item),
                      reinterpret_cast<ui::LPARAM>(entry.get()));
  }
  if (!series->pumps.empty()) ui::SendMessage(list, ui::LB_SETCURSEL, 0, 0);
  return pumpCatalogueListChoice(list);
}

mvkPumpe* pumpCatalogueListChoice(ui::HWND list) {
  const auto item = ui::SendMessage(list, ui::LB_GETCURSEL, 0, 0);
  if (item < 0) return nullptr;
  return reinterpret_cast<mvkPumpe*>(
      ui::SendMessage(list, ui::LB_GETITEMDATA, static_cast<ui::WPARAM>(item), 0));
}

std::string pumpDataText(const mvkPumpe& pump, bool withDecentral) {
  std::string text = pumpViewLang("Typ:") + " " + pump.name;
  if (pump.dn > 0) text += ", " + CStringFormat(pumpViewLang("DN %d").c_str(), pump.dn);
  if (!pump.orderNumber.empty()) text += ", " + pumpViewLang("Bestellnummer:") + " " + pump.orderNumber;
  if (pump.pressureRating > 0) text += ", " + CStringFormat("PN %.0f", pump.pressureRating);
  if (!pump.voltage.empty()) text += ", " + pump.voltage + " " + pumpViewLang("@Einheit@V");
  if (pump.tempMin > -100 && pump.tempMax > -100)
    text += ", " + CStringFormat(pumpViewLang("Temperatur %.0f ... %.0f %s").c_str(), pump.tempMin,
                                 pump.tempMax, "°C");
  if (pump.tempShortTerm > 0)
    text += ", " + CStringFormat(pumpViewLang("kurzzeitig %.0f °C").c_str(), pump.tempShortTerm);
  const std::string mode = pump.getRegelungText();
  if (!mode.empty()) text += ", " + mode;
  if (withDecentral && pump.decentral) text += ", " + pumpViewLang("Dezentrales System");
  return text;
}

std::string pumpPointLabel(double flow, double head) {
  const std::string flowUnit = getUnitText("m³/h");  // the unit texts share one buffer
  return CStringFormat("Q = %.1f %s, H = %.1f %s", flow, flowUnit.c_str(), head, getUnitText("m"));
}

bool addPumpSystemCurve(CChartCtrl* chart, const std::string& label, double staticHead, double designFlow,
                        double designHead, double highestHead) {
  constexpr int kSteps = 40;
  const double rise = designHead - staticHead;
  const double end = rise > 0 ? std::sqrt(1.1 * highestHead / rise) * designFlow : 1.0 / 36000;
  // Without a pump head the curve would have no length (0/0 on every point).
  if (!chart || !(end > 0)) return false;
  const gfx::COLORREF blue = gfx::RGB(0, 0, 255);
  const int series = addChartSeries(chart, label, blue, 1);
  for (int i = 0; i <= kSteps; ++i) {
    const double q = end * i / kSteps;
    const double h = (staticHead + (q / end) * (q / end) * 1.1 * highestHead) / 10000;
    chart->addDataPoint(series, CDataPoint(q * 3600, h, blue, pumpPointLabel(q * 3600, h)));
  }
  return true;
}
