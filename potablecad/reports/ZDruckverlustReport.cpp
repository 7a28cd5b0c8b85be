/*
 * Prints the pressure losses of the circulation installations in two reports, one by segment and
 * one by flow path. Both build their tree with ZDruckverlustTable, which writes the heading and
 * the installation's name and then calls the row writer it was given. ZDruckverlustSegmentRows
 * reads the record attached to a segment and ZDruckverlustPathRows the one of a path, both for the
 * operating state betrieb, so the circulation calculation must have filled them beforehand.
 */
#include "PotableReports.h"

#include "Fliessweg.h"
#include "NetCursor.h"
#include "PotableReportSupport.h"
#include "PressureDisplay.h"
#include "PrintEngineHolder.h"
#include "ReportConventions.h"
#include "ReportData.h"
#include "Teilstrecke.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"
#include "ZirkSimulation.h"
#include "ZirkValues.h"

namespace {

const PotablePrintout kZDruckverlustTsPrintout{getPrintEngineZDruckverlustTs, "ZDruckverlustTs",
                                               "%sZDruckverlustTs.prx", "%sTXT_ZDruckverlustTs.prx"};
const PotablePrintout kZDruckverlustFlPrintout{getPrintEngineZDruckverlustFl, "ZDruckverlustFl",
                                               "%sZDruckverlustFl.prx", "%sTXT_ZDruckverlustFl.prx"};

// A pressure in the configured unit, rounded to the unit's decimals, always with one decimal.
void ZDruckverlustPressure(CDataTree& row, const char* name, double pascal) {
  row.AddValue(name, convertPressure(pascal, -1), "%.1f");
}

// The table under the program node; per installation its name node, then rows written by write as
// further children of the table.
template <typename Rows>
void ZDruckverlustTable(CDataTree& tree, Rows&& write) {
  CDataTree* node = tree.AddChild();
  addReportProgram(node);
  CDataTree* table = node->AddChild();
  table->AddValue("DRUCK", reportPressureUnit());
  // The lambda holds write by reference, so it may only run during this call and must not be kept
  // for later.
  forEachReportZirkAnlage([table, &write](mvkZirkAnlage& system, const std::string& name) {
    table->AddChild()->AddValue("NAME", name);
    write(*table, system);
  });
}

void ZDruckverlustSegmentRows(CDataTree& table, mvkZirkAnlage& system) {
  const mvkNetZTeilstreckeIterator segments(&system);
  for (mvkNetTeilstrecke* segment : segments.getItems()) {
    // The circulation calculation gives every listed segment a record; one without has nothing to show.
    if (!segment->zirkRecord) continue;
    const ZirkDaten& record = *segment->zirkRecord;
    const ZirkWerte& values = record.betrieb;
    const double length = segment->getLength();
    CDataTree& row = *table.AddChild();
    // Segment numbers are stored from zero and printed from one, so 4 appears as 5. The path table
    // prints its stored number unchanged.
    row.AddValue("TS", static_cast<double>(segment->number) + 1, "%.0f");
    row.AddValue("WST", getZirkLineTypeCode(segment));
    row.AddValue("DN", static_cast<double>(segment->dimension.dn), "%.0f");
    // The factor turns a mass flow per second into one per hour: 0.05 * 3600 = 180.0.
    row.AddValue("MP", values.massenstrom * 3600, "%.1f");
    row.AddValue("W", record.GetGeschwindigkeitBetrieb(segment->dimension), "%.1f");
    row.AddValue("L", length, "%.1f");
    // Pipe friction per metre: 1200 Pa over 8 m are 150 Pa, which is then converted for display. A
    // segment without length shows 0 instead of being divided by zero.
    ZDruckverlustPressure(row, "R", length > 0 ? values.dpRohr / length : 0.0);
    ZDruckverlustPressure(row, "RL", values.dpRohr);
    row.AddValue("ZTA", static_cast<double>(segment->zirkZetaSum), "%.2f");
    ZDruckverlustPressure(row, "Z", values.dpEinzelwiderstaende);
    // Fittings and valves share one column here, whereas the path table lists them apart as DPARM
    // and DPV.
    ZDruckverlustPressure(row, "DPAPP", values.dpArmaturen + values.dpVentil);
    ZDruckverlustPressure(row, "DPGES", values.dpGesamt);
  }
}

// Sets the pump head on a path against the losses along it. The rows come in the order of the
// installation's path list, and an index for which getFliessweg gives no path is passed over
// without a row.
void ZDruckverlustPathRows(CDataTree& table, mvkZirkAnlage& system) {
  const int count = static_cast<int>(system.zirkFliesswege.size());
  for (int i = 0; i < count; ++i) {
    mvkNetFliessweg* path = system.getFliessweg(i);
    if (!path) continue;
    // The pumps' regular curves are rebuilt on the way.
    const double head = pumpHeadOnPath(system, false, *path, true);
    // This is the length the path reports for circulation; the friction column below is the loss
    // over the whole path, not a value per metre as in R of the segment table.
    const double length = path->getZirkLength();
    const ZirkFliesswegWerte& values = path->getCalcRecord()->betrieb;
    CDataTree& row = *table.AddChild();
    row.AddValue("FL", static_cast<double>(path->number), "%.0f");
    row.AddValue("L", length, "%.1f");
    row.AddValue("MP", values.massenstrom * 3600, "%.1f");
    ZDruckverlustPressure(row, "RL", values.dpRohr);
    ZDruckverlustPressure(row, "Z", values.dpEinzelwiderstaende);
    ZDruckverlustPressure(row, "DPARM", values.dpArmaturen);
    ZDruckverlustPressure(row, "DPV", values.dpVentil);
    ZDruckverlustPressure(row, "DPGES", values.dpGesamt);
    ZDruckverlustPressure(row, "DPPMP", head);
    // What the pumps have left once the total loss is covered: a head of 20000 Pa against a loss
    // of 18500 Pa leaves 1500 Pa. The value turns negative when the head falls short of the loss.
    ZDruckverlustPressure(row, "DPREST", head - values.dpGesamt);
  }
}

}  // namespace

// The holder is created on the first call and kept from then on, so later calls go through the
// same one. The flow path report has a holder of its own.
CPrintEngine* getPrintEngineZDruckverlustTs() {
  static PrintEngineHolder holder;
  return getPrintEngineOf(holder);
}

CPrintEngine* getPrintEngineZDruckverlustFl() {
  static PrintEngineHolder holder;
  return getPrintEngineOf(holder);
}

bool fillZDruckverlustTs(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>*, int* pages) {
  return fillPotableReport(kZDruckverlustTsPrintout, dc, info, pages,
                           [](CDataTree& tree) { ZDruckverlustTable(tree, ZDruckverlustSegmentRows); });
}

void fillZDruckverlustTsText(const std::string& format, const std::string& target,
                             std::vector<std::string>* indexList, int* pages) {
  // The fill function goes along with the same printout, so the export can have its rows written
  // by the code that serves the display.
  exportPotableReportText(kZDruckverlustTsPrintout, format, target, indexList, pages, fillZDruckverlustTs);
}

bool fillZDruckverlustFl(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>*, int* pages) {
  return fillPotableReport(kZDruckverlustFlPrintout, dc, info, pages,
                           [](CDataTree& tree) { ZDruckverlustTable(tree, ZDruckverlustPathRows); });
}

void fillZDruckverlustFlText(const std::string& format, const std::string& target,
                             std::vector<std::string>* indexList, int* pages) {
  exportPotableReportText(kZDruckverlustFlPrintout, format, target, indexList, pages, fillZDruckverlustFl);
}
