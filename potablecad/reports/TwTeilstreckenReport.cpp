/*
 * Prints the drinking-water segments as a table, in a general or a Vewin form depending on the
 * configured calculation method. Both forms share TwTeilstreckenTable, which builds the nodes and
 * leaves the row contents to the function passed in; the Vewin form omits the flow headings and
 * has its own row writer. fillTeilstreckenByMethod makes the choice for filling and
 * fillTwTeilstreckenText makes it again for export, so a new method has to be considered in both
 * places.
 */
#include "PotableReportSupport.h"
#include "PotableReports.h"

#include "Config1988.h"
#include "FluxContainer.h"
#include "Format.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "ReportConventions.h"
#include "ReportData.h"
#include "Teilstrecke.h"

#include <cmath>

namespace {

// The flag swaps both layout files, while engine and tree name stay the same. It has to be paired
// with the matching row writer, because the layout and the column names in the tree belong
// together.
PotablePrintout TwTeilstreckenPrintout(bool vewin) {
  return {getPrintEngineTwTeilstrecken, "TW_Teilstrecken",
          vewin ? "%sTW_Teilstrecken_Vewin.prx" : "%sTW_Teilstrecken.prx",
          vewin ? "%sTXT_TW_Teilstrecken_Vewin.prx" : "%sTXT_TW_Teilstrecken.prx"};
}

// The segment table under one node; write adds each segment's row.
template <typename Row>
void TwTeilstreckenTable(CDataTree& tree, bool headings, Row&& write) {
  CDataTree* node = tree.AddChild();
  addReportProgram(node);
  CDataTree* table = node->AddChild();
  table->AddValue("DRUCK", reportPressureUnit());
  if (headings) addReportFlowHeadings(*table);
  const mvkNetTeilstreckeIterator segments(getNetContainer());
  for (mvkNetTeilstrecke* segment : segments.getItems()) write(*table->AddChild(), *segment);
}

void TwTeilstreckenVewinRow(CDataTree& row, mvkNetTeilstrecke& segment) {
  const C1988Config& config = getC1988Config();
  const BerechnungsWerte& values = segment.calcRecord;
  const FluxContainer& flows = segment.getFlowParts();
  row.AddValue("NR", static_cast<double>(segment.number) + 1, "%.0f");
  row.AddValue(
      "DN", segment.dimension.dn ? std::string(CStringFormat("%d", segment.dimension.dn)) : std::string("-"));
  // A draw-off segment gets only its number, size and detail; the flow, length and pressure
  // columns are left out of its row.
  if (!isReportDrawOffSegment(segment)) {
    const double length = segment.getLength();
    // The medium is tested as a bit mask: if the bit of value 2 is set, the hot-water temperature
    // applies, otherwise the cold-water one. Both are in kelvin until column T subtracts 273.15.
    const double temperature = (segment.getMedium() & 2) ? config.tempHotWater : config.tempColdWater;
    const float apparatus = values.constantLoss + values.additionalLoss;
    row.AddValue("TE", flows.SumNlSquareUnits(0), "%.1f");
    row.AddValue("SE", flows.SumNlFourthPowerUnits(), "%.1f");
    row.AddValue("CV", 1000.0 * flows.SumContinuousFlow(0), "%.2f");
    row.AddValue("BSH", 1000.0 * flows.SumContinuousColdFlow(), "%.2f");
    row.AddValue("QS", 1000.0 * values.peakFlow, "%.2f");
    row.AddValue("T", temperature - 273.15, "%.0f");
    row.AddValue("W", std::fabs(static_cast<double>(values.velocity)), "%.2f");
    row.AddValue("L", length, "%.2f");
    row.AddValue("FZ", config.surcharge);
    // The surcharge is a percentage: 10 on a length of 8 m gives 1.1 * 8 = 8.80.
    row.AddValue("LSUM", (config.surcharge / 100.0 + 1) * length, "%.2f");
    row.AddValue("R", reportPressure(length > 0 ? std::fabs(values.frictionLoss / length) : 0.0));
    row.AddValue("DPA", reportPressure(std::fabs(apparatus)));
    // The parts are added with their signs and only the sum loses its sign, so -300 and 100 give
    // 200, not 400.
    row.AddValue("DPG", reportPressure(std::fabs(values.singleLoss + values.frictionLoss + apparatus)));
  }
  row.AddValue("DETAIL", reportSegmentDetail(segment), "%s");
}

}  // namespace

bool fillTwTeilstrecken(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>*, int* pages) {
  return fillPotableReport(TwTeilstreckenPrintout(false), dc, info, pages,
                           [](CDataTree& tree) { TwTeilstreckenTable(tree, true, addReportSegmentRow); });
}

bool fillTwTeilstreckenVewin(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>*, int* pages) {
  return fillPotableReport(TwTeilstreckenPrintout(true), dc, info, pages,
                           [](CDataTree& tree) { TwTeilstreckenTable(tree, false, TwTeilstreckenVewinRow); });
}

bool fillTeilstreckenByMethod(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList,
                              int* pages) {
  // Without a method nothing is filled and the result is false. A value other than kNone and
  // kVewin falls to the general form.
  switch (getC1988Config().method) {
    case C1988Config::kNone:
      return false;
    case C1988Config::kVewin:
      return fillTwTeilstreckenVewin(dc, info, indexList, pages);
    default:
      return fillTwTeilstrecken(dc, info, indexList, pages);
  }
}

// With no method the entry has no text layout: nothing is written.
void fillTwTeilstreckenText(const std::string& format, const std::string& target,
                            std::vector<std::string>* indexList, int* pages) {
  const int method = getC1988Config().method;
  if (method == C1988Config::kNone) return;
  // The export gets the choosing function, which reads the method again. The layout picked here
  // therefore fits the rows only as long as the method does not change in between.
  exportPotableReportText(TwTeilstreckenPrintout(method == C1988Config::kVewin), format, target, indexList,
                          pages, fillTeilstreckenByMethod);
}
