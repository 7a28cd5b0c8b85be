/*
 * Supplies the pieces the potable water reports share: pressure texts, the program header, path
 * descriptions, the pressure balance and the segment row. The functions either return a text or
 * add values under fixed keys to a node the caller provides. Pressures pass through one formatter,
 * so the figures agree with each other and with the unit text. The segment row draws on the
 * draw-off test, the pipe series and the detail text defined here.
 */
#include "PotableReportSupport.h"

#include "Config1988.h"
#include "CtrString.h"
#include "Fliessweg.h"
#include "FluxContainer.h"
#include "Format.h"
#include "HydraulicFormulas.h"
#include "ModuleHelpers.h"
#include "ModulePaths.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "NetStatistics.h"
#include "PressureDisplay.h"
#include "ReportConventions.h"
#include "ReportData.h"
#include "Teilstrecke.h"
#include "ZirkAnlage.h"
#include "pipetables/PipeTables.h"

#include <cmath>

std::string reportPressure(double pascal) {
  std::string text;
  // Uses the same -1 as reportPressureUnit; if only one of them changed, figure and unit could
  // disagree.
  formatPressure(text, pascal, -1);
  return text;
}

std::string reportPressureUnit() {
  return getPressureUnitText(-1);
}

void addReportProgram(CDataTree* node) {
  addProgramNameToReport(node, CtrString::translate("Trinkwasserrohrnetzberechnung"));
}

std::vector<mvkNetFliessweg*> reportSupplyPaths(mvkNetContainer* network) {
  // The list is returned by value, so it outlives the temporary iterator.
  return mvkNetFliesswegIterator(network, 0).getItems();
}

std::string reportFlowPathDescription(mvkNetFliessweg* path, const char* key) {
  std::string text = CStringFormat("%s: %s", CtrString::translate(key),
                                   CtrString::translate(getEndComponentName(path).c_str()));
  // The path number is shown as stored, while segment numbers in these reports get 1 added.
  text += ", ";
  text += CStringFormat(CtrString::translate("Fließweg %d"), path->number);
  text += "\n";
  std::string location;
  // A path without segments has no last segment, and the location line is then left out.
  if (mvkNetTeilstrecke* last = path->teilstrecken.empty() ? nullptr : path->teilstrecken.back();
      last && last->getLocationText(false, location))
    text += location + "\n";
  std::string numbers;
  formatSegmentNumbers(numbers, path, 100);
  return text + numbers;
}

// The keys are running numbers from first: with first = 20 the supply pressure goes under "20" and
// the pressure per length under "36". Offset 2 is not written, and offset 15 holds the length,
// which bypasses the pressure format. Moving an offset changes the key under which a value is
// found.
void addReportBalanceValues(CDataTree& node, mvkNetFliessweg& path, const FlowPathBalance& balance, int first,
                            const char* lengthFormat) {
  auto put = [&node, first](int offset, double pascal) {
    node.AddValue(std::to_string(first + offset), reportPressure(pascal));
  };
  const float losses = balance.sumLosses();
  // What pump and supply pressure leave after the losses: 50000 + 300000 - 120000 gives 230000.
  // The sum runs in double and is narrowed once.
  const float available = static_cast<float>(static_cast<double>(balance.pumpIncrease) +
                                             static_cast<double>(balance.minSupplyPressure) - losses);
  const float remainder = balance.remainder();
  put(0, balance.minSupplyPressure);
  put(1, balance.geodeticDifference);
  put(3, balance.waterMeter);
  put(4, balance.filter);
  put(5, balance.softening);
  put(6, balance.dosing);
  put(7, balance.waterHeater);
  put(8, balance.otherApparatus);
  put(9, balance.minFlowPressure);
  put(10, balance.pumpIncrease);
  put(11, losses);
  put(12, available);
  put(13, balance.singleResistances);
  put(14, remainder);
  // Rounds to one decimal, halves up: 12.25 gives 122.5 + 0.5 = 123, then 12.3.
  const float length = static_cast<float>(std::floor(static_cast<double>(path.length) * 10.0 + 0.5) / 10.0);
  node.AddValue(std::to_string(first + 15), static_cast<double>(length), lengthFormat);
  // Divides by the unrounded length; a path of length 0 shows 0 instead of dividing by zero.
  put(16, path.length > 0 ? static_cast<double>(remainder) / static_cast<double>(path.length) : 0.0);
}

// Adds gain and supply pressure, then takes off the minimum flow pressure, the height and the four
// losses. The result goes negative when the path needs more than it has: 300000 against 320000
// gives -20000. The sum is kept in double and narrowed at the end to limit rounding errors.
float reportRemainingPressure(const mvkNetFliessweg& path) {
  const BerechnungsWerte& values = path.calcRecord;
  double rest = static_cast<double>(values.pressureGain) + values.supplyPressure;
  rest -= values.minFlowPressure;
  rest -= pressureFromHeight(path.calcRecord);
  rest -= values.singleLoss;
  rest -= values.frictionLoss;
  rest -= values.constantLoss;
  rest -= values.additionalLoss;
  return static_cast<float>(rest);
}

// True only for a segment with a consumer and no pipe; the segment row then shows "-" as peak
// flow.
bool isReportDrawOffSegment(const mvkNetTeilstrecke& segment) {
  return segment.findBauteil(kTwVerbraucher) && !segment.findBauteil(kTwRohr);
}

std::string reportPipeSeries(const mvkNetTeilstrecke& segment) {
  mvkNetBauteil* pipe = segment.findBauteil(kTwRohr);
  const pt::CPipeSeries* table = pipe ? pipe->getPipeTable(false) : nullptr;
  // The dash covers three cases: no pipe, no table for it, or a table without a name.
  return table && !table->displayName.empty() ? table->displayName : std::string("-");
}

void addReportFlowHeadings(CDataTree& node) {
  if (getC1988Config().method == C1988Config::kSvgw) {
    node.AddValue("QR_HEADER", std::string("Q<sub>T</sub>"));
    node.AddValue("QS_HEADER", std::string("Q<sub>D</sub>"));
  } else {
    node.AddValue("QR_HEADER", std::string("\u03a3Q<sub>r</sub>"));
    node.AddValue("QS_HEADER", std::string("Q<sub>s</sub>"));
  }
}

// The first case that fits wins. Two or more children give a branch list, so stored numbers 4 and
// 7 read "5, 8". A single child gives the connection text only if its workFlag is set; otherwise
// the search goes on to the fittings, and without one of those the text is empty.
std::string reportSegmentDetail(mvkNetTeilstrecke& segment) {
  const NetSegmentChildren& children = segment.children;
  if (children.size() >= 2) {
    std::string text = CtrString::translate("- Verzweigung nach TS-Nr.: ");
    for (size_t i = 0; i < children.size(); ++i) {
      if (i > 0) text += ", ";
      text += CStringFormat("%ld", static_cast<long>(children[i]->number) + 1);
    }
    return text;
  }
  if (children.size() == 1 && children.front()->workFlag)
    return CStringFormat(CtrString::translate("- Anbindung an TS-Nr.: %ld"),
                         static_cast<long>(children.front()->number) + 1);
  // The order of the types matters: a segment with both a consumer and a hydrant names the
  // consumer.
  for (uint16_t type : {kTwVerbraucher, kTwAbschluss, kTwHydrant, kTwStrangausgang})
    if (mvkNetBauteil* fitting = segment.findBauteil(type))
      return CStringFormat(CtrString::translate("- An Entnahmearmatur: %s"),
                           fitting->getDisplayName().c_str());
  return {};
}

void addReportSegmentRow(CDataTree& row, mvkNetTeilstrecke& segment) {
  const BerechnungsWerte& values = segment.calcRecord;
  const FluxContainer& flows = segment.getFlowParts();
  const float length = segment.getLength();
  const int dn = segment.dimension.dn;
  std::string lineType;
  segment.getLineTypeText(lineType, true);
  row.AddValue("NR", static_cast<double>(segment.number) + 1, "%.0f");
  row.AddValue("TYP", lineType, "%s");
  row.AddValue("WST", reportPipeSeries(segment), "%s");
  row.AddValue("DN", dn ? std::string(CStringFormat("%d", dn)) : std::string("-"), "%s");
  row.AddValue("L", std::string(CStringFormat("%.2f", length)), "%s");
  // Each sum is made positive before adding, so opposite signs do not cancel: 0.0002 cold and
  // 0.0001 warm print as "0.30".
  row.AddValue("QR", 1000.0 * (std::fabs(flows.SumColdFlow(16)) + std::fabs(flows.SumWarmFlow(16))), "%.2f");
  const double peak = 1000.0 * std::fabs(values.peakFlow);
  // A leading D marks a segment with continuous flow: a peak of 0.5 reads "D0.50".
  std::string peakText = std::fabs(flows.SumContinuousFlow(0)) > 0 ? std::string(CStringFormat("D%.2f", peak))
                                                                   : std::string(CStringFormat("%.2f", peak));
  row.AddValue("QS", isReportDrawOffSegment(segment) ? std::string("-") : peakText, "%s");
  row.AddValue("W", std::string(CStringFormat("%.2f", std::fabs(values.velocity))));
  row.AddValue("ZTA", std::string(CStringFormat("%.2f", values.zetaSum)));
  row.AddValue("Z", reportPressure(std::fabs(values.singleLoss)));
  // A segment of length 0 shows a friction rate of 0 instead of dividing by zero.
  row.AddValue("R", reportPressure(length > 0 ? std::fabs(values.frictionLoss / length) : 0.0f));
  row.AddValue("RL", reportPressure(std::fabs(values.frictionLoss)));
  const float apparatus = values.constantLoss + values.additionalLoss;
  row.AddValue("DPA", reportPressure(std::fabs(apparatus)));
  // The parts are added with their signs and made positive only at the end, so the total can be
  // less than the printed parts suggest: friction 500 with apparatus -200 gives 300.
  row.AddValue("DPG", reportPressure(std::fabs(values.frictionLoss + values.singleLoss + apparatus)));
  row.AddValue("DETAIL", reportSegmentDetail(segment), "%s");
}

void forEachReportZirkAnlage(
    const std::function<void(mvkZirkAnlage& system, const std::string& name)>& visit) {
  mvkNetContainer* network = getNetContainer();
  if (!network) return;
  for (const auto& system : network->zirkAnlagen) {
    // Empty entries are passed over, because visit takes a reference and needs a real system.
    if (!system) continue;
    std::string name;
    system->getName(name);
    visit(*system, name);
  }
}
