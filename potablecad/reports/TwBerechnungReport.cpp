/*
 * Fills the data tree behind the "TW_Berechnung" printout. TwBerechnungWrite takes the decisive
 * cold and hot paths from the network totals and computes a pressure balance for whichever of them
 * exist. It passes the same two balances to the fillers, so the figures agree across the printout.
 * The tree gets three top-level nodes in fixed order: general settings, network summary, and a
 * table with the segments of the decisive paths. The print entry hands TwBerechnungWrite to the
 * shared report code, and the text entry hands on the print entry.
 */
#include "PotableReportSupport.h"
#include "PotableReports.h"

#include "Config1988.h"
#include "CtrString.h"
#include "Fliessweg.h"
#include "FluxContainer.h"
#include "Format.h"
#include "MarvekVars.h"
#include "ModuleHelpers.h"
#include "ModulePaths.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetStatistics.h"
#include "PotableVars.h"
#include "PressureDisplay.h"
#include "ReportConventions.h"
#include "ReportData.h"
#include "Teilstrecke.h"
#include "ZirkAnlage.h"

#include <cmath>

namespace {

const PotablePrintout kTwBerechnungPrintout{getPrintEngineTwBerechnung, "TW_Berechnung",
                                            "%sTW_Berechnung.prx", "%sTXT_TW_Berechnung.prx"};

// The result of getString is not checked: a variable it does not fill leaves the text empty, and
// the report still gets its entry.
std::string TwBerechnungSetting(const char* name) {
  std::string value;
  getPotableVars().getString(name, &value, kVarsDrawing);
  return value;
}

// Returns the text by value so that a call can stand inside a CStringFormat argument list; the
// temporary behind c_str() lives until that whole expression is done.
std::string TwBerechnungPressure(double pascal, int decimals) {
  std::string text;
  formatPressure(text, pascal, decimals);
  return text;
}

// "PMINV": the minimum supply pressure of the decisive paths, with the note after the water meter.
std::string TwBerechnungSupplyText(mvkNetFliessweg* cold, mvkNetFliessweg* hot,
                                   const FlowPathBalance& coldBalance, const FlowPathBalance& hotBalance) {
  const std::string unit = reportPressureUnit();
  const float pc = coldBalance.minSupplyPressure;
  const float pw = hotBalance.minSupplyPressure;
  const std::string kc = getLineTypeKey(1);
  const std::string kw = getLineTypeKey(2);
  std::string text;
  // With both paths present, one flagged balance is enough to put the note behind the whole text.
  // The branches for a single path narrow this to that path's own flag.
  bool note = coldBalance.afterWaterMeter || hotBalance.afterWaterMeter;
  // Equal pressures are printed once without a line type. The comparison is exact, so 300000 and
  // 300000.5 Pa still count as different, even if rounding to 0 decimals makes them look alike.
  if (pc == pw) {
    text = CStringFormat("%s %s", TwBerechnungPressure(pc, 0).c_str(), unit.c_str());
  } else if (cold && hot) {
    text = CStringFormat(CtrString::translate("%s:%s %s, %s:%s %s"), kc.c_str(),
                         TwBerechnungPressure(pc, 0).c_str(), unit.c_str(), kw.c_str(),
                         TwBerechnungPressure(pw, 0).c_str(), unit.c_str());
  } else if (cold) {
    text = CStringFormat(CtrString::translate("%s:%s %s"), kc.c_str(), TwBerechnungPressure(pc, 0).c_str(),
                         unit.c_str());
    note = coldBalance.afterWaterMeter;
  } else {
    text = CStringFormat(CtrString::translate("%s:%s %s"), kw.c_str(), TwBerechnungPressure(pw, 0).c_str(),
                         unit.c_str());
    note = hotBalance.afterWaterMeter;
  }
  // The note belongs to this one method; under the others the flag has no effect on the text.
  if (note && getC1988Config().method == C1988Config::kDin1988_300)
    text += std::string(" (") + CtrString::translate("Mindestdruck nach Wasserzähler") + ")";
  return text;
}

// Adds the first top-level node. Cold and hot may be null here: they are only handed on to
// TwBerechnungSupplyText, which uses them to choose its wording.
void TwBerechnungGeneral(CDataTree& tree, mvkNetFliessweg* cold, mvkNetFliessweg* hot,
                         const FlowPathBalance& coldBalance, const FlowPathBalance& hotBalance) {
  const C1988Config& config = getC1988Config();
  const std::string unit = reportPressureUnit();
  CDataTree* node = tree.AddChild();
  addReportProgram(node);
  node->AddValue("PR_BEM1", TwBerechnungSetting("PR_BEM1"));
  node->AddValue("PL_SB", TwBerechnungSetting("PL_SB"));
  node->AddValue("Z_NAME", getDwgName());
  node->AddValue("E", unit);
  node->AddValue("GEBAEUDE", getBuildingTypeText(config.buildingType));
  node->AddValue("PMINV", TwBerechnungSupplyText(cold, hot, coldBalance, hotBalance));
  node->AddValue("VERF", getMethodName(config.method));
  std::string text;
  // A positive tolerance is printed with its amount; zero or less selects the sentence that
  // permits no shortfall.
  if (config.pMinTol > 0)
    text = CStringFormat(CtrString::translate("Mindestfließdruck darf bis zu %s %s unterschritten werden."),
                         reportPressure(config.pMinTol).c_str(), unit.c_str());
  else
    text = CtrString::translate("Mindestfließdruck darf nicht unterschritten werden.");
  text += "\n";
  text += CStringFormat(CtrString::translate("Medium: %s"), CtrString::translate("@Fluid@Trinkwasser"));
  text += "\n";
  // The temperature is held in kelvin: 283.15 becomes 10 and is printed without decimals, padded
  // to four characters.
  text += CStringFormat(CtrString::translate("Temperatur: %4.f %s"), config.tempColdWater - 273.15,
                        getUnitText("°C"));
  node->AddValue("TEXT", text);
}

// "7": the network starts with their numbers and peak flows; riser inlets behind a riser outlet left out.
std::string TwBerechnungStarts(mvkNetContainer& network) {
  std::string text;
  for (mvkNetBauteil* start : network.netzStarts) {
    // Empty entries and starts that belong to no segment are skipped, because the flow shown below
    // is taken from the segment.
    mvkNetTeilstrecke* segment = start ? network.findTeilstreckeOf(start) : nullptr;
    if (!segment) continue;
    if (start->getType() == kTwStrangeingang && segment->subNetLevel > 0) continue;
    if (!text.empty()) text += ", ";
    // Component numbers count from zero internally and from one on paper. The flow is converted
    // from m³/s to l/s, so 0.0005 is printed as 0.50.
    text +=
        CStringFormat("%s %s %d, Q = %.2f %s", start->getDisplayName().c_str(), CtrString::translate("Nr."),
                      start->getNumber() + 1, 1000.0 * segment->calcRecord.peakFlow, getUnitText("l/s"));
  }
  return text;
}

// Adds the second top-level node: counts, lengths, volumes and sizes of the whole network, then
// the balances of the decisive paths. It must run after the balances are filled, since it prints
// them as they are.
void TwBerechnungSummary(CDataTree& tree, mvkNetContainer& network, mvkNetFliessweg* cold,
                         mvkNetFliessweg* hot, const FlowPathBalance& coldBalance,
                         const FlowPathBalance& hotBalance) {
  const C1988Config& config = getC1988Config();
  const std::string unit = reportPressureUnit();
  const NetzSummen& sums = network.summen;
  CDataTree* node = tree.AddChild();
  addReportProgram(node);
  // Circulation is totalled over its systems first, because the lines below need the sums both on
  // their own and added to the network totals.
  int zirkPaths = 0, zirkSegments = 0, zirkComponents = 0;
  double zirkLength = 0, zirkVolume = 0;
  for (const auto& system : network.zirkAnlagen) {
    zirkPaths += static_cast<int>(system->zirkFliesswege.size());
    zirkSegments += static_cast<int>(system->zirkTeilstrecken.size());
    zirkComponents += static_cast<int>(system->zirkBauteile.size());
    zirkLength += system->kennzahlen.zirkLength;
    zirkVolume += system->kennzahlen.zirkVolume;
  }
  // Captures the path count by value, so it has to be defined after the loop above. Without
  // circulation paths the three entries show "-" instead of 0.
  auto count = [zirkPaths](int value) {
    return zirkPaths == 0 ? std::string("-") : std::string(CStringFormat("%.0f", static_cast<double>(value)));
  };
  node->AddValue("1", static_cast<double>(sums.fliesswegCount), "%.0f");
  node->AddValue("2", static_cast<double>(sums.segmentCount), "%.0f");
  node->AddValue("3", static_cast<double>(sums.componentCount), "%.0f");
  node->AddValue("4", count(zirkPaths));
  node->AddValue("5", count(zirkSegments));
  node->AddValue("6", count(zirkComponents));
  node->AddValue("7", TwBerechnungStarts(network));
  // Length and volume include circulation, and "8a" and "9a" then state its share: 120 m of supply
  // pipe and 30 m of circulation give 150 m, of which 30 m is circulation.
  node->AddValue("8", std::string(CStringFormat(CtrString::translate("%.1f %s"),
                                                sums.totalLength + zirkLength, getUnitText("m"))));
  node->AddValue("9", std::string(CStringFormat(CtrString::translate("%.0f %s"),
                                                1000.0 * (sums.totalVolume + zirkVolume), getUnitText("l"))));
  if (zirkPaths > 0) {
    node->AddValue("8a", std::string(CStringFormat(CtrString::translate("Davon %.1f %s Zirkulation"),
                                                   zirkLength, getUnitText("m"))));
    node->AddValue("9a", std::string(CStringFormat(CtrString::translate("Davon %.0f %s Zirkulation"),
                                                   1000.0 * zirkVolume, getUnitText("l"))));
  }
  // A network with a single pipe size shows that size, not a range with equal ends.
  node->AddValue("10", sums.minSize == sums.maxSize
                           ? std::string(CStringFormat("DN %d", sums.minSize))
                           : std::string(CStringFormat("DN %d - DN %d", sums.minSize, sums.maxSize)));
  std::string zeta;
  if (config.method == C1988Config::kDin1988_300 || config.method == C1988Config::kSvgw) {
    std::vector<std::string> first, second;
    std::vector<double> roughness;
    getZetaSourceText(first, second, &roughness);
    // Each series with the roughness its pipes are calculated with.
    for (size_t i = 0; i < first.size() && i < second.size() && i < roughness.size(); ++i) {
      if (i > 0) zeta += "\n";
      zeta += first[i] + ", " + std::string(CStringFormat(CtrString::translate("k = %g mm"), roughness[i])) +
              ", " + second[i];
    }
  } else {
    zeta = CtrString::translate("Bei dem Verfahren sind keine Angaben erforderlich.");
  }
  node->AddValue("ZETA", zeta);
  // Carries the text held in the network totals, which TwBerechnungWrite empties before it
  // computes the balances. Reading it earlier would miss anything added in between.
  node->AddValue("APP", sums.text);
  node->AddValue("DEINHEIT", unit);
  node->AddValue("DEINHEITM", std::string(CStringFormat("%s/%s", unit.c_str(), getUnitText("m"))));
  // Both paths write into the same node, so the two calls pass different numbers, 11 and 28. A
  // missing path leaves out its description and its balance values.
  if (cold) {
    node->AddValue("TW", reportFlowPathDescription(cold, "TW"), "%s");
    addReportBalanceValues(*node, *cold, coldBalance, 11, "%6.1f");
  }
  if (hot) {
    node->AddValue("TWW", reportFlowPathDescription(hot, "TWW"), "%s");
    addReportBalanceValues(*node, *hot, hotBalance, 28, "%0.1f");
  }
}

// Appends one path to the table: a heading, a row per segment in path order, three closing sums
// and an empty row. The heading is passed untranslated and translated here.
void TwBerechnungPathRows(CDataTree& table, mvkNetFliessweg& path, const FlowPathBalance& balance,
                          const char* heading) {
  table.AddChild()->AddValue("TEXT", std::string(CtrString::translate(heading)));
  float friction = 0;
  for (mvkNetTeilstrecke* segment : path.teilstrecken) {
    const BerechnungsWerte& values = segment->calcRecord;
    const FluxContainer& flows = segment->getFlowParts();
    const float length = segment->getLength();
    std::string lineType;
    segment->getLineTypeText(lineType, true);
    CDataTree* row = table.AddChild();
    row->AddValue("NR", static_cast<double>(segment->number) + 1, "%.0f");
    row->AddValue("TYP", lineType);
    row->AddValue("WST", reportPipeSeries(*segment));
    row->AddValue("DN", segment->dimension.dn ? std::string(CStringFormat("%d", segment->dimension.dn))
                                              : std::string("-"));
    row->AddValue("L", static_cast<double>(length), "%.2f");
    // Absolute values keep flows of opposite sign from cancelling out: -0.0002 and 0.0003 m³/s
    // give 0.50 l/s, not 0.10.
    row->AddValue("QR", 1000.0 * (std::fabs(flows.SumColdFlow(16)) + std::fabs(flows.SumWarmFlow(16))),
                  "%.2f");
    // A leading "D" marks a segment with continuous flow, for example "D0.25".
    row->AddValue("QS", 1000.0 * values.peakFlow, flows.HasContinuousFlow() ? "D%.2f" : "%.2f");
    row->AddValue("W", static_cast<double>(values.velocity), "%.2f");
    row->AddValue("ZTA", static_cast<double>(values.zetaSum), "%.2f");
    row->AddValue("Z", reportPressure(values.singleLoss));
    // Friction loss per metre: 1500 Pa over 3 m gives 500 Pa. A segment of length zero gets 0
    // instead of a division by zero.
    row->AddValue("R", reportPressure(length > 0 ? values.frictionLoss / length : 0.0f));
    row->AddValue("RL", reportPressure(values.frictionLoss));
    row->AddValue("RLZ", reportPressure(values.frictionLoss + values.singleLoss));
    friction += values.frictionLoss;
  }
  const float remainder = balance.remainder();
  // The sums go into the "RL" column, so they stand under the friction losses they refer to.
  auto sum = [&table](const char* text, double pascal) {
    CDataTree* row = table.AddChild();
    row->AddValue("TEXT", std::string(CtrString::translate(text)));
    row->AddValue("RL", reportPressure(pascal));
  };
  sum("Summe Rohrreibungsdruckverlust:", friction);
  sum("Verfügbar für Rohrreibungsdruckverlust:", remainder);
  // With 50000 Pa available and 42000 Pa of friction, 8000 Pa is left unused. The value turns
  // negative when friction exceeds what is available.
  sum("Restdruckverlust (nicht verbraucht):", remainder - friction);
  table.AddChild()->AddValue("TEXT", std::string());
}

void TwBerechnungWrite(CDataTree& tree) {
  mvkNetContainer* network = getNetContainer();
  // Without a network the tree stays empty, with none of its three nodes.
  if (!network) return;
  mvkNetFliessweg* cold = network->summen.worstCold;
  mvkNetFliessweg* hot = network->summen.worstHot;
  FlowPathBalance coldBalance, hotBalance;
  // Must come before the balances: the text lives in the network, not in this report, so it would
  // otherwise carry over from an earlier fill.
  network->summen.text.clear();
  if (cold) fillFlowPathBalance(cold, coldBalance);
  if (hot) fillFlowPathBalance(hot, hotBalance);
  TwBerechnungGeneral(tree, cold, hot, coldBalance, hotBalance);
  TwBerechnungSummary(tree, *network, cold, hot, coldBalance, hotBalance);
  CDataTree* node = tree.AddChild();
  addReportProgram(node);
  // The table and its pressure unit are added even when neither path exists; only the rows are
  // then absent.
  CDataTree* table = node->AddChild();
  table->AddValue("DRUCK", reportPressureUnit());
  if (cold) TwBerechnungPathRows(*table, *cold, coldBalance, "Fließweg TW:");
  if (hot) TwBerechnungPathRows(*table, *hot, hotBalance, "Fließweg TWW:");
}

}  // namespace

// The index list is not used here. The parameter stays because fillTwBerechnungText passes this
// function on to the export.
bool fillTwBerechnung(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>*, int* pages) {
  return fillPotableReport(kTwBerechnungPrintout, dc, info, pages, TwBerechnungWrite);
}

void fillTwBerechnungText(const std::string& format, const std::string& target,
                          std::vector<std::string>* indexList, int* pages) {
  exportPotableReportText(kTwBerechnungPrintout, format, target, indexList, pages, fillTwBerechnung);
}
