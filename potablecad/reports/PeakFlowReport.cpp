/*
 * Writes one block for each network start that qualifies: a title, a row per flow part of the
 * start's segment, and a closing pair of texts with labels and values. The calculation method from
 * the configuration steers the layout, the columns and the closing lines. It is read when the
 * printout record is made and again when the tree is filled, so it must not change in between. The
 * page and text entry points use the same record.
 */
#include "HygieneReports.h"
#include "PotableReportSupport.h"
#include "PotableReports.h"

#include "BauteilTypen.h"
#include "Config1988.h"
#include "CtrString.h"
#include "FluxContainer.h"
#include "Format.h"
#include "ModuleHelpers.h"
#include "ModulePaths.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "PartialFlux.h"
#include "ReportConventions.h"
#include "ReportData.h"
#include "Teilstrecke.h"

#include <cmath>

namespace {

// With kNone both layout names are empty, while engine and tree stay the same. kVewin has layouts
// of its own; the remaining methods share one pair.
PotablePrintout PeakFlowReportPrintout(int method) {
  if (method == C1988Config::kNone)
    return {getPrintEngineTwSpitzendurchfluss, "TW_Spitzendurchfluss", "", ""};
  if (method == C1988Config::kVewin)
    return {getPrintEngineTwSpitzendurchfluss, "TW_Spitzendurchfluss", "%sTW_Spitzendurchfluss_Vewin.prx",
            "%sTXT_TW_Spitzendurchfluss_Vewin.prx"};
  return {getPrintEngineTwSpitzendurchfluss, "TW_Spitzendurchfluss", "%sTW_Spitzendurchfluss.prx",
          "%sTXT_TW_Spitzendurchfluss.prx"};
}

const char* PeakFlowReportText(const char* text) {
  return CtrString::translate(text);
}

std::string PeakFlowReportTitle(const mvkNetBauteil& start, const mvkNetTeilstrecke& segment) {
  const char* prefix = PeakFlowReportText("Teilstrecke Nr.");
  // Stored numbers count from 0, so segment 4 is shown as "Teilstrecke Nr. 5". The medium name
  // follows after a comma, except on a draw-off segment of medium 3.
  const long n = static_cast<long>(segment.number) + 1;
  std::string title =
      segment.getMedium() == 3 && isReportDrawOffSegment(segment)
          ? std::string(CStringFormat("%s %ld", prefix, n))
          : std::string(CStringFormat("%s %ld, %s", prefix, n, getMediumName(segment.getMedium()).c_str()));
  title += CStringFormat(", %s %s %d", start.getDisplayName().c_str(), PeakFlowReportText("Nr."),
                         start.getNumber() + 1);
  return title;
}

void PeakFlowReportRow(CDataTree& row, const PartialFlux& part, int method) {
  // A continuous part carries " (D)" as a second text beside its building type; other parts pass
  // an empty one.
  row.AddValue("BEZ", getBuildingTypeText(part.buildingType),
               (part.flags & PartialFlux::kContinuous) ? std::string(" (D)") : std::string());
  // The flags are tested in order: warm wins if both bits are set, and "?" shows if neither is.
  const char* temperature = (part.flags & PartialFlux::kWarm)   ? PeakFlowReportText("Warm")
                            : (part.flags & PartialFlux::kCold) ? PeakFlowReportText("Kalt")
                                                                : "?";
  row.AddValue("TEMP", std::string(temperature));
  row.AddValue("ANZ", std::string(CStringFormat("%d", part.count)));
  const char* consider = (part.flags & PartialFlux::kCounted)      ? PeakFlowReportText("Ja")
                         : (part.flags & PartialFlux::kNotCounted) ? PeakFlowReportText("Nein")
                                                                   : "?";
  row.AddValue("CONSIDER", std::string(consider));
  if (method == C1988Config::kVewin) {
    // A part of another class leaves TE and SE without a value but still fills CV and BSH.
    if (const auto* nl = dynamic_cast<const PartialFlux_NL*>(&part)) {
      row.AddValue("TE", nl->squareUnits, "%.2f");
      row.AddValue("SE", nl->fourthPowerUnits, "%.2f");
    }
    // CV and BSH are decided separately, so a continuous part with building type 0 shows its flow
    // in both columns.
    row.AddValue("CV", (part.flags & PartialFlux::kContinuous) ? part.summedFlow * 1000 : 0.0, "%.2f");
    row.AddValue("BSH", part.buildingType == 0 ? part.summedFlow * 1000 : 0.0, "%.2f");
  } else if (method != C1988Config::kNone) {
    row.AddValue("QR", part.summedFlow * 1000, "%6.2f");
    row.AddValue("QRMAX", part.largestFlow * 1000, "%6.2f");
  }
}

// Builds labels and values as two parallel lists and joins them line by line, so that they stand
// side by side in print. The loop runs over the labels and reads the value at the same index, so
// each branch needs as many values as labels: 2 + 3 = 5 for kVewin, 1 + 3 = 4 otherwise.
void PeakFlowReportClosing(CDataTree& block, const mvkNetTeilstrecke& segment, int method) {
  const FluxContainer& flows = segment.getFlowParts();
  const std::string u = getUnitText("l/s", true);
  std::vector<const char*> labels;
  std::vector<std::string> values;
  auto flow = [&u](double litres) { return std::string(CStringFormat("%.2f %s", litres, u.c_str())); };
  if (method == C1988Config::kVewin) {
    labels = {"Zapfeinheit TE", "Spüleinheit SE", "Konstantdurchfluss CV", "Löschwasserdurchfluss BSH",
              "Spitzendurchfluss"};
    values = {CStringFormat("%.2f", flows.SumNlSquareUnits(0)),
              CStringFormat("%.2f", flows.SumNlFourthPowerUnits())};
  } else {
    labels = {"Summendurchfluss", "Dauerdurchfluss", "Löschwasserdurchfluss", "Spitzendurchfluss"};
    const int counted = PartialFlux::kDrawOff | PartialFlux::kCounted;
    const int notCounted = PartialFlux::kDrawOff | PartialFlux::kNotCounted;
    // Cold and warm are made positive before they are added, so opposite signs do not cancel:
    // 0.0003 and -0.0002 give 0.50 after scaling. The second sum does the same for the parts not
    // counted and is printed in brackets behind the first.
    const double a = (std::fabs(flows.SumColdFlow(counted)) + std::fabs(flows.SumWarmFlow(counted))) * 1000;
    const double b =
        (std::fabs(flows.SumColdFlow(notCounted)) + std::fabs(flows.SumWarmFlow(notCounted))) * 1000;
    values = {CStringFormat("%.2f %s (%s %.2f %s)", a, u.c_str(), PeakFlowReportText("n.b."), b, u.c_str())};
  }
  // These three values match the last three labels of both lists, so their order must follow the
  // labels.
  values.push_back(flow(flows.SumContinuousFlow(0) * 1000));
  values.push_back(flow(flows.SumContinuousColdFlow() * 1000));
  values.push_back(flow(segment.calcRecord.peakFlow * 1000));
  std::string labelText, valueText;
  for (size_t i = 0; i < labels.size(); ++i) {
    if (i > 0) {
      // The line feed goes before each entry but the first, so neither text ends with an empty
      // line.
      labelText += "\n";
      valueText += "\n";
    }
    labelText += CStringFormat("%s :", PeakFlowReportText(labels[i]));
    valueText += values[i];
  }
  block.AddValue("QS", labelText);
  block.AddValue("QS1", valueText);
}

void PeakFlowReportWrite(CDataTree& tree) {
  const int method = getC1988Config().method;
  CDataTree* header = tree.AddChild();
  addReportProgram(header);
  // Only kSvgw has its own symbols. They are chosen once per run and repeated in each block.
  const std::string qr = method == C1988Config::kSvgw ? "\u03a3Q<sub>A</sub>" : "\u03a3Q<sub>r</sub>";
  const std::string qrMax = method == C1988Config::kSvgw ? "Q<sub>A,max</sub>" : "Q<sub>r,max</sub>";
  mvkNetContainer* network = getNetContainer();
  if (!network) return;
  for (mvkNetBauteil* start : network->netzStarts) {
    mvkNetTeilstrecke* segment = start ? start->owningSegment : nullptr;
    // A start without a segment is skipped. One of type kTwStrangeingang is printed only if its
    // segment's sub-network level is not above 0; other types are printed at any level.
    if (!segment || (start->getType() == kTwStrangeingang && segment->subNetLevel > 0)) continue;
    CDataTree* block = header->AddChild();
    block->AddValue("QR_HEADER", qr);
    block->AddValue("QRMAX_HEADER", qrMax);
    std::string location;
    segment->getLocationText(false, location);
    block->AddValue("TS", PeakFlowReportTitle(*start, *segment), location);
    const FluxContainer& flows = segment->getFlowParts();
    for (int i = 0; i < flows.GetCount(); ++i) PeakFlowReportRow(*block->AddChild(), *flows.GetAt(i), method);
    // With kNone the rows carry no flow columns either, so the block ends after its parts.
    if (method != C1988Config::kNone) PeakFlowReportClosing(*block, *segment, method);
  }
}

}  // namespace

bool fillTwSpitzendurchfluss(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>*, int* pages) {
  return fillPotableReport(PeakFlowReportPrintout(getC1988Config().method), dc, info, pages,
                           PeakFlowReportWrite);
}

void fillTwSpitzendurchflussText(const std::string& format, const std::string& target,
                                 std::vector<std::string>* indexList, int* pages) {
  exportPotableReportText(PeakFlowReportPrintout(getC1988Config().method), format, target, indexList, pages,
                          fillTwSpitzendurchfluss);
}
