// The flow-path and segment reports and their rows.
#include "Format.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "HzReportFill.h"
#include "MarvekLib.h"
#include "ReportData.h"

#include <cmath>

namespace {

// Turns the calculated values of flow paths and segments into rows of ready-formatted text for
// three reports. One report lists the flow paths, one the segments, and the third gives each path
// a labelled node with its segments beneath, written by the same row writer as the segment report.
// Path and segment rows end in the same block of losses. Rows follow the order of the network's
// lists, so a segment that belongs to two paths shows up under both in the third report.
std::string HzText(const char* format, double value) {
  return std::string(CStringFormat(format, value));
}

// Loss coefficients are shown only where no surcharge stands for the single resistances.
std::string HzZetaText(float zeta) {
  const CHeizungConfig* config = getHeizungConfig();
  // Without a configuration no surcharge is assumed, and a non-zero coefficient is shown.
  const bool surcharge = config && config->surchargePercent != 0;
  return zeta != 0 && !surcharge ? HzText("%.1f", zeta) : std::string();
}

// The losses of a record summed as the reports show them: single, friction, apparatus, valves.
double HzTotalLoss(const HzBerechnungsWerte& values) {
  double total = values.dpSingle;
  total += values.dpFriction;
  total += values.dpApparatus;
  total += values.dpValve;
  return total;
}

// The losses that end every row: friction, loss coefficients, single, valves, apparatus, total.
void HzWriteLosses(CDataTree& row, const HzBerechnungsWerte& values) {
  row.AddValue("DPR", HzText("%.0f", values.dpFriction));
  row.AddValue("ZT", HzZetaText(values.zeta));
  row.AddValue("DPE", HzText("%.0f", values.dpSingle));
  row.AddValue("DPV", HzText("%.0f", values.dpValve));
  row.AddValue("DPA", HzText("%.0f", values.dpApparatus));
  row.AddValue("DPG", HzText("%.0f", HzTotalLoss(values)));
}

// The segment holding the component: its own, else the one the network finds.
const heating::mvkNetTeilstrecke* HzSegmentOf(const heating::mvkNetBauteil* component) {
  if (!component) return nullptr;
  if (component->segment) return component->segment;
  mvkNetContainer* container = getHzNetContainer();
  return container ? container->findSegmentOf(component) : nullptr;
}

// A heat consumer's or strand outlet's description, else the display name.
std::string HzEndDescription(heating::mvkNetBauteil& component) {
  std::string text;
  int answered = 0;
  if (component.typeCode == heating::kHzWaermeverbraucher) answered = component.accessValue(10, &text, 0);
  if (component.typeCode == heating::kHzStrangausgang) answered = component.accessValue(74, &text, 0);
  // An answer with an empty text also falls back to the display name.
  return answered && !text.empty() ? text : component.getDisplayName();
}

void HzWriteFlowPathRow(CDataTree& row, const heating::mvkNetFliessweg& path) {
  const HzBerechnungsWerte values = path.calcValues;
  // The heat of a path is that of the segment holding its end component; without such a segment 0
  // is passed on and shows as "-".
  const heating::mvkNetTeilstrecke* end = HzSegmentOf(path.endBauteil);
  // Path numbers are shown as stored, whereas segment numbers are raised by one.
  row.AddValue("HS", std::string(CStringFormat("%ld", static_cast<long>(path.number))));
  row.AddValue("WL", hzFlowPathHeatText(end ? end->calcValues.heatFlow : 0.0));
  row.AddValue("AT", std::string(CStringFormat("%ld", static_cast<long>(path.teilstrecken.size()))));
  row.AddValue("LEN", HzText("%.1f", values.length));
  row.AddValue("WM", HzText("%.2f", values.velocity));
  // A zero leaves the field empty here, while the segment row prints "0".
  row.AddValue("RM", values.rValue != 0 ? HzText("%.0f", values.rValue) : std::string());
  HzWriteLosses(row, values);
}

}  // namespace

std::string hzFlowPathHeatText(double heatFlow) {
  // The sign is dropped before the bands are chosen, so -2500 is shown as 2500.
  const double a = std::fabs(heatFlow);
  if (a == 0) return "-";
  if (a < 100000) return HzText("%5.0f", a);
  // 250000 becomes "250.00k" and 2500000 becomes "2.50M".
  if (a < 1000000) return HzText("%3.2fk", a / 1000);
  return HzText("%3.2fM", a / 1000000);
}

// The bands lie higher than in the flow-path text: 250000 stays as it is, 2500000 becomes
// "2500.0k" and 12500000 becomes "12.500M". The sign is kept, and a negative value falls into the
// first band whatever its size.
std::string hzSegmentHeatText(double heatFlow) {
  if (heatFlow == 0) return {};
  if (heatFlow < 1000000) return HzText("%.0f", heatFlow);
  if (heatFlow < 10000000) return HzText("%.1fk", heatFlow / 1000);
  return HzText("%.3fM", heatFlow / 1000000);
}

std::string hzSegmentMassText(double massFlow, int percent) {
  if (massFlow == 0) return {};
  // The factor 3600 turns a flow per second into one per hour, 0.05 into 180. A percentage other
  // than 0 and 100 puts ">" in front; 0 is treated like 100 and leaves the figure unmarked.
  if (percent != 0 && percent != 100) return HzText(">%5.0f", massFlow * 3600);
  return HzText("%7.0f", massFlow * 3600);
}

void writeHzSegmentRow(CDataTree& row, const heating::mvkNetTeilstrecke& segment) {
  const HzBerechnungsWerte values = segment.calcValues;
  row.AddValue("TS", std::string(CStringFormat("%d", segment.number + 1)));
  row.AddValue("WS", hzSegmentHeatText(values.heatFlow));
  row.AddValue("MS", hzSegmentMassText(values.massFlow, segment.pipeRecord.loadPercent));
  row.AddValue("LEN", HzText("%.1f", values.length));
  // A star marks a segment whose festDn is set, "*25" against "25".
  row.AddValue("DIM", std::string(CStringFormat("%s%d", segment.festDn != 0 ? "*" : "", values.dn)));
  row.AddValue("WW", HzText("%.2f", values.velocity));
  row.AddValue("RW", HzText("%.0f", values.rValue));
  HzWriteLosses(row, values);
}

std::string hzFlowPathLabel(const heating::mvkNetFliessweg& path) {
  std::string label = CStringFormat(getLangText("Fließweg %d"), path.number);
  // The end is named only when a segment holds it; otherwise the label stops after the path
  // number.
  if (path.endBauteil && HzSegmentOf(path.endBauteil)) label += ", " + HzEndDescription(*path.endBauteil);
  // The label has to stay on one line: "A\nB" becomes "A, B". Each replacement is two characters
  // long, so the search goes on two places further, behind the inserted text.
  for (size_t at = label.find('\n'); at != std::string::npos; at = label.find('\n', at + 2))
    label.replace(at, 1, ", ");
  return label;
}

void fillHzFliesswege(CDataTree& tree, heating::mvkNetAnlage* system) {
  if (!system) return;
  // The list node is created even when the system has no flow paths.
  CDataTree* list = addHzReportHeader(tree, *system)->AddChild();
  for (const heating::mvkNetFliessweg* path : system->fliesswege)
    HzWriteFlowPathRow(*list->AddChild(), *path);
}

void fillHzFliesswegTs(CDataTree& tree, heating::mvkNetAnlage* system) {
  if (!system) return;
  CDataTree* header = addHzReportHeader(tree, *system);
  for (const heating::mvkNetFliessweg* path : system->fliesswege) {
    CDataTree* node = header->AddChild();
    // The label goes on the path's node, so a path without segments still appears by name.
    node->AddValue("FL", hzFlowPathLabel(*path));
    for (const heating::mvkNetTeilstrecke* segment : path->teilstrecken)
      writeHzSegmentRow(*node->AddChild(), *segment);
  }
}

void fillHzTeilstrecken(CDataTree& tree, heating::mvkNetAnlage* system) {
  if (!system) return;
  CDataTree* list = addHzReportHeader(tree, *system)->AddChild();
  for (const heating::mvkNetTeilstrecke* segment : system->teilstrecken)
    writeHzSegmentRow(*list->AddChild(), *segment);
}
