/*
 * Fills two tables, each under its own top-level node: draw-off points with their flows, and the
 * pressure balance of the paths. The first lists an end component once however many paths lead to
 * it, using flag A on the components as a marker; the second has a row for every supply path with
 * an open end. The calculation method decides both the print layout and the flow columns.
 */
#include "PotableReportSupport.h"
#include "PotableReports.h"

#include "Config1988.h"
#include "Fliessweg.h"
#include "FluxContainer.h"
#include "HydraulicFormulas.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "ReportConventions.h"
#include "ReportData.h"
#include "Teilstrecke.h"

namespace {

// Built on each call rather than held as a constant, because the layout depends on the method
// configured at that moment. The text layout is the same for all methods.
PotablePrintout TwFliesswegePrintout() {
  const int method = getC1988Config().method;
  const char* layout = method == C1988Config::kVewin  ? "%sTW_Fliesswege_Vewin.prx"
                       : method == C1988Config::kNone ? ""
                                                      : "%sTW_Fliesswege.prx";
  return {getPrintEngineTwFliesswege, "TW_Fliesswege", layout, "%sTXT_TW_Fliesswege.prx"};
}

// The end component's name ("?" without one) and the location of the path's last segment.
std::string TwFliesswegeName(mvkNetFliessweg& path) {
  std::string text = path.endBauteil ? path.endBauteil->getDisplayName() : std::string();
  // Covers both a missing end component and one whose display name is empty.
  if (text.empty()) text = "?";
  std::string location;
  if (!path.teilstrecken.empty() && path.teilstrecken.back()->getLocationText(false, location))
    text += "\n" + location;
  return text;
}

// Writes one draw-off point. The path needs an end component, which is used without a check;
// TwFliesswegeWrite admits only paths with an open end.
void TwFliesswegeDrawOffRow(CDataTree& table, mvkNetFliessweg& path, int method) {
  mvkNetBauteil* end = path.endBauteil;
  CDataTree* row = table.AddChild();
  row->AddValue("NR", static_cast<double>(path.number), "%.0f");
  row->AddValue("BEZ", TwFliesswegeName(path));
  mvkNetContainer* network = getNetContainer();
  mvkNetTeilstrecke* segment = network ? network->findTeilstreckeOf(end) : nullptr;
  // If the network has no segment for the component, the last one of the path supplies the flows.
  if (!segment && !path.teilstrecken.empty()) segment = path.teilstrecken.back();
  // Kewin has its own set of columns, the other methods share the second set, and with kNone the
  // flow columns are left out.
  if (segment && method != C1988Config::kNone) {
    const FluxContainer& flows = segment->getFlowParts();
    if (method == C1988Config::kVewin) {
      row->AddValue("TEK", flows.SumNlSquareUnits(2), "%.2f");
      row->AddValue("TEW", flows.SumNlSquareUnits(1), "%.2f");
      row->AddValue("SE", flows.SumNlFourthPowerUnits(), "%.2f");
      row->AddValue("CV", 1000.0 * (flows.SumColdFlow(4) + flows.SumWarmFlow(4)), "%.2f");
      row->AddValue("BSH", 1000.0 * flows.SumContinuousColdFlow(), "%.2f");
    } else {
      row->AddValue("QKW", 1000.0 * flows.SumColdFlow(8), "%.2f");
      row->AddValue("QWW", 1000.0 * flows.SumWarmFlow(8), "%.2f");
      // Continuous cold flow is added to the cold column here, whereas the branch above gives it a
      // column of its own, "BSH".
      row->AddValue("QKD", 1000.0 * (flows.SumColdFlow(4) + flows.SumContinuousColdFlow()), "%.2f");
      row->AddValue("QWD", 1000.0 * flows.SumWarmFlow(4), "%.2f");
    }
  }
  // The size is printed only if the component answers the query, so the initial 0 never reaches
  // the table.
  int16_t size = 0;
  if (end->queryConnection(34, &size, nullptr)) row->AddValue("DN", static_cast<int>(size));
  if (end->queryConnection(36, nullptr, nullptr)) row->AddValue("CONS", std::string("X"));
  row->AddValue("PMIN", reportPressure(end->calcRecord ? end->calcRecord->minFlowPressure : 0.0f));
}

// Takes its losses from the path's own calculation record. The remaining pressure is not derived
// from the printed columns but comes from reportRemainingPressure.
void TwFliesswegeBalanceRow(CDataTree& table, mvkNetFliessweg& path) {
  const BerechnungsWerte& values = path.calcRecord;
  CDataTree* row = table.AddChild();
  row->AddValue("NR", static_cast<double>(path.number), "%.0f");
  row->AddValue("BEZ", TwFliesswegeName(path));
  row->AddValue("PMINV", reportPressure(values.supplyPressure));
  row->AddValue("PMINFL", reportPressure(values.minFlowPressure));
  row->AddValue("DPG", reportPressure(pressureFromHeight(values)));
  row->AddValue("Z", reportPressure(values.singleLoss));
  row->AddValue("RL", reportPressure(values.frictionLoss));
  row->AddValue("DPA", reportPressure(values.constantLoss + values.additionalLoss));
  row->AddValue("DPP", reportPressure(values.pressureGain));
  row->AddValue("DPREST", reportPressure(reportRemainingPressure(path)));
}

// Tells whether the path ends at a riser outlet whose segment lies above subnet level 0. Such
// paths are left out of the draw-off table but still appear in the balance table. If no segment is
// found the answer is no, and the path is kept.
bool TwFliesswegeRiserExit(mvkNetFliessweg& path) {
  if (path.endBauteil->getType() != kTwStrangausgang) return false;
  mvkNetContainer* network = getNetContainer();
  mvkNetTeilstrecke* segment = network ? network->findTeilstreckeOf(path.endBauteil) : nullptr;
  return segment && segment->subNetLevel > 0;
}

void TwFliesswegeWrite(CDataTree& tree) {
  const int method = getC1988Config().method;
  const std::vector<mvkNetFliessweg*> paths = reportSupplyPaths(getNetContainer());
  auto table = [&tree] {
    CDataTree* node = tree.AddChild();
    addReportProgram(node);
    CDataTree* child = node->AddChild();
    child->AddValue("DRUCK", reportPressureUnit());
    return child;
  };
  CDataTree* drawOff = table();
  // The marks live on the components and outlast this function, so they are cleared in a pass of
  // their own before any is tested.
  for (mvkNetFliessweg* path : paths)
    if (path->hasOpenEnd()) path->endBauteil->setFlagA(0);
  for (mvkNetFliessweg* path : paths) {
    // The open end is tested first because the other two tests use the end component. If paths 3
    // and 7 end at the same component, only path 3 gets a row when it comes first.
    if (!path->hasOpenEnd() || path->endBauteil->getFlagA() || TwFliesswegeRiserExit(*path)) continue;
    path->endBauteil->setFlagA(1);
    TwFliesswegeDrawOffRow(*drawOff, *path, method);
  }
  CDataTree* balance = table();
  // No marks are consulted here: paths that share an end component differ in their losses and each
  // keep a row.
  for (mvkNetFliessweg* path : paths)
    if (path->hasOpenEnd()) TwFliesswegeBalanceRow(*balance, *path);
}

}  // namespace

bool fillTwFliesswege(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>*, int* pages) {
  return fillPotableReport(TwFliesswegePrintout(), dc, info, pages, TwFliesswegeWrite);
}

void fillTwFliesswegeText(const std::string& format, const std::string& target,
                          std::vector<std::string>* indexList, int* pages) {
  exportPotableReportText(TwFliesswegePrintout(), format, target, indexList, pages, fillTwFliesswege);
}
