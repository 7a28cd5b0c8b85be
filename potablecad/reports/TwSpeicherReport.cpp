/*
 * Fills and exports the sizing report for drinking-water heaters with storage. fillTwSpeicher and
 * fillTwSpeicherText hand the same printout description to the shared report helpers, and
 * TwSpeicherWrite builds the data tree: a header node, below it a node per heater with readable
 * sizing data, and below that a node per dwelling type with its table of draw-off fittings. One
 * TweDaten object is refilled from heater to heater, so a heater's rows must be written before the
 * next heater is read.
 */
#include "PotableReports.h"

#include "Config1988.h"
#include "CtrString.h"
#include "Format.h"
#include "ModulePaths.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "NetModelHooks.h"
#include "PotableReportSupport.h"
#include "ReportConventions.h"
#include "ReportData.h"
#include "Teilstrecke.h"
#include "TweDaten.h"
#include "Wassererwaermer.h"

namespace {

const PotablePrintout kTwSpeicherPrintout{getPrintEngineTwSpeicher, "TW_Speicher", "%sTW_Speicher.prx",
                                          "%sTXT_TW_Speicher.prx"};

void TwSpeicherHeater(CDataTree& node, const Wassererwaermer& heater, TweDaten& data, double tc, double tw) {
  mvkNetContainer* network = getNetContainer();
  mvkNetTeilstrecke* segment = network ? network->findTeilstreckeOf(&heater) : nullptr;
  // Stored numbers count from zero and are printed from one: component 2 in segment 6 gives "Nr.
  // 3, Teilstrecke Nr. 7". If no segment is found, 0 is printed in its place.
  node.AddValue("NAME",
                heater.getDisplayName() + ", " +
                    formatLangText("Nr. %ld, Teilstrecke Nr. %ld", static_cast<long>(heater.getNumber()) + 1,
                                   segment ? static_cast<long>(segment->number) + 1 : 0L));
  std::string location;
  if (segment && segment->getLocationText(false, location) && !location.empty())
    node.AddValue("POSITION", location);
  // The temperatures must be set before Calculate, and Calculate must run before the results below
  // are read. The dwelling rows written afterwards work on this same recalculated object.
  data.SetTemperaturen(static_cast<float>(tc), static_cast<float>(tw));
  data.Calculate();
  node.AddValue("N", std::string(CStringFormat("%.2f", data.GetBedarfskennzahl())));
  node.AddValue(
      "NTEXT",
      std::string(CtrString::translate(data.IsBedarfskennzahlComputed()
                                           ? "(Die Bedarfskennzahl wurde anhand der Wohnungen berechnet)"
                                           : "(Die Bedarfskennzahl wurde händisch angegeben)")));
  // Hours become minutes, so 0.5 prints as 30. The heat and the power are divided by 1000 to suit
  // their kWh and kW labels; a heat of 5820 prints as 6, since no decimals are kept.
  node.AddValue("Z", std::string(CStringFormat("%.0f %s", data.spanHours * 60.0, getUnitText("min", true))));
  node.AddValue("Q", std::string(CStringFormat("%.0f %s", data.heatSpan / 1000.0, getUnitText("kWh", true))));
  const std::string celsius = getUnitText("°C", true);
  node.AddValue("VOL", std::string(CStringFormat("%.0f %s                  %s %.0f %s/ %.0f %s",
                                                 static_cast<double>(data.storageVolume),
                                                 getUnitText("l", true), CtrString::translate("Temperaturen"),
                                                 tc, celsius.c_str(), tw, celsius.c_str())));
  node.AddValue("Qp",
                std::string(CStringFormat("%.1f %s", data.heatingPower / 1000.0, getUnitText("kW", true))));
}

// Writes one dwelling type. An asterisk after the occupancy or the demand figure means that the
// dwelling does not report that value as unset, so 3.5 persons then appear as "3.5*".
void TwSpeicherDwelling(CDataTree& node, const Wohnungstyp& dwelling, const TweDaten& data) {
  node.AddValue("ANZ", std::string(CStringFormat("%d", static_cast<int>(dwelling.count))));
  node.AddValue("BEZ", dwelling.name);
  node.AddValue("RAU", std::string(CStringFormat("%.1f", static_cast<double>(dwelling.rooms))));
  node.AddValue("PER", std::string(CStringFormat(dwelling.IsPersonenUnset() ? "%.1f" : "%.1f*",
                                                 static_cast<double>(dwelling.GetBelegung()))));
  const double figure = dwelling.GetBedarfskennzahl(data);
  node.AddValue("N",
                std::string(CStringFormat(dwelling.IsBedarfskennzahlUnset() ? "%.2f" : "%.2f*", figure)));
  // The product uses the unrounded figure: 0.874 prints as 0.87 in column N, but four such
  // dwellings give 3.50 here, not 3.48.
  node.AddValue("SN", std::string(CStringFormat("%.2f", figure * dwelling.count)));
  // Leaving before the child is added keeps a dwelling without draw-off fittings from getting an
  // empty table.
  if (dwelling.GetZapfstellenSumme(data) <= 0) return;
  CDataTree* table = node.AddChild();
  // The loop runs over the fixture list of the sizing data, so rows follow that list's order, and
  // fixtures with no count in this dwelling are passed over.
  for (const Zapfstelle& fixture : data.fixtures) {
    const int count = dwelling.GetZapfstellenAnzahl(fixture.id);
    if (count <= 0) continue;
    CDataTree* row = table->AddChild();
    row->AddValue("ANZ", std::string(CStringFormat("%d", count)));
    row->AddValue("BEZ", fixture.text + " (" + fixture.key + ")");
    row->AddValue("L", std::string(CStringFormat("%d", static_cast<int>(fixture.volume))));
    row->AddValue("Q", std::string(CStringFormat("%d", static_cast<int>(fixture.heat))));
  }
}

void TwSpeicherWrite(CDataTree& tree) {
  CDataTree* header = tree.AddChild();
  addReportProgram(header);
  const C1988Config& config = getC1988Config();
  // The configuration holds kelvin: 333.15 becomes 60 °C, for the sizing as well as for the
  // printed text.
  const double tc = config.tempColdWater - 273.15;
  const double tw = config.tempHotWater - 273.15;
  TweDaten data;
  mvkNetBauteilIterator cursor(getNetErfassung());
  for (mvkNetBauteil* component = cursor.first(); component; component = cursor.next()) {
    if (component->typeCode != kTwWassererwaermer) continue;
    const auto* heater = dynamic_cast<const Wassererwaermer*>(component);
    if (!heater || heater->sizingData.empty()) continue;
    // The dwelling types of the previous heater must go before the next read. A failed read skips
    // the heater before its node is added, so it leaves no empty block in the report.
    data.ClearWohnungstypen();
    if (!data.ReadXml(heater->sizingData)) continue;
    CDataTree* heaterNode = header->AddChild();
    TwSpeicherHeater(*heaterNode, *heater, data, tc, tw);
    for (const auto& dwelling : data.dwellingTypes)
      TwSpeicherDwelling(*heaterNode->AddChild(), *dwelling, data);
  }
}

}  // namespace

bool fillTwSpeicher(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>*, int* pages) {
  return fillPotableReport(kTwSpeicherPrintout, dc, info, pages, TwSpeicherWrite);
}

void fillTwSpeicherText(const std::string& format, const std::string& target,
                        std::vector<std::string>* indexList, int* pages) {
  exportPotableReportText(kTwSpeicherPrintout, format, target, indexList, pages, fillTwSpeicher);
}

void installTwSpeicherReport() {
  PotableReportEntry& entry = *potableReportEntry(7);
  entry.fill = fillTwSpeicher;
  entry.fillText = fillTwSpeicherText;
}
