/*
 * Prints the heat balance of the circulation, flow path by flow path. ZWaermebilanzWrite goes
 * through the installations and their paths, writes a heading node for a path and then adds the
 * segments of that path as further children of the same table, so a row belongs to the heading
 * last written before it. ZWaermebilanzRow combines averages taken over the segment's pipes with
 * the results in its circulation record, which the calculation must have filled beforehand.
 */
#include "PotableReports.h"

#include "CtrString.h"
#include "Fliessweg.h"
#include "Format.h"
#include "NetBauteil.h"
#include "NetCursor.h"
#include "PotableReportSupport.h"
#include "PrintEngineHolder.h"
#include "ReportConventions.h"
#include "ReportData.h"
#include "Rohr.h"
#include "Teilstrecke.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"
#include "ZirkValues.h"

namespace {

const PotablePrintout kZWaermebilanzPrintout{getPrintEngineZWaermebilanz, "ZWaermebilanz",
                                             "%sZWaermebilanz.prx", "%sTXT_ZWaermebilanz.prx"};

constexpr double kZWaermebilanzZeroCelsius = 273.15;

void ZWaermebilanzRow(CDataTree& row, mvkNetTeilstrecke& segment) {
  // The last pipe decides the insulation; conductivity and surroundings are length-weighted means.
  double insulation = 0;  // mm
  double conductivitySum = 0;
  double temperatureSum = 0;
  mvkNetZBauteilIterator components(&segment);
  for (mvkNetBauteil* component = components.first(); component; component = components.next()) {
    // Only pipes count towards the averages; other components are passed over. The type code is
    // checked first and the cast then confirms the class.
    if (component->typeCode != kTwRohr) continue;
    auto* pipe = dynamic_cast<Rohr*>(component);
    if (!pipe) continue;
    const double length = pipe->getPipeLength();
    // Metres become millimetres: 0.02 prints as 20. The value is overwritten by the next pipe, not
    // averaged.
    insulation = pipe->getInsulationValue(true) * 1000;
    conductivitySum += length * pipe->getTableValue(true);
    temperatureSum += length * pipe->getTemperatureK();
  }
  const double length = segment.getLength();
  // With 4 m of pipe at 0.035 and 6 m at 0.045 the sum is 0.14 + 0.27 = 0.41, and over a segment
  // length of 10 m that makes 0.041. The divisor is the segment's length, so the mean is right
  // only if the pipe lengths add up to it.
  const double conductivity = length > 0 ? conductivitySum / length : 0.0;
  const ZirkWerte& values = segment.zirkRecord->betrieb;
  row.AddValue("TS", static_cast<double>(segment.number) + 1, "%.0f");
  row.AddValue("TYP", getZirkLineTypeCode(&segment));
  row.AddValue("DN", static_cast<double>(segment.dimension.dn), "%.0f");
  row.AddValue("TISO", insulation, "%.0f");
  // Without pipe length there are no surroundings to average.
  if (length > 0)
    row.AddValue("TAMB", temperatureSum / length - kZWaermebilanzZeroCelsius, "%.0f");
  else
    row.AddValue("TAMB", std::string("-"));
  row.AddValue("LAMBDA", conductivity, "%.3f");
  // Heat flow per metre: 84 W over 12 m give 7.0. A segment without length shows 0 instead of
  // being divided by zero.
  row.AddValue("QM", length > 0 ? values.waermestrom / length : 0.0, "%.1f");
  row.AddValue("L", length, "%.1f");
  row.AddValue("Q", values.waermestrom, "%.1f");
  row.AddValue("MP", values.massenstrom * 3600, "%.1f");
  row.AddValue("T1", values.tEin - kZWaermebilanzZeroCelsius, "%.1f");
  row.AddValue("T2", values.tAus - kZWaermebilanzZeroCelsius, "%.1f");
  // A difference of two kelvin temperatures is the same in °C, so no offset is subtracted here.
  row.AddValue("DT", values.tEin - values.tAus, "%.1f");
}

void ZWaermebilanzWrite(CDataTree& tree) {
  CDataTree* node = tree.AddChild();
  addReportProgram(node);
  CDataTree* table = node->AddChild();
  forEachReportZirkAnlage([table](mvkZirkAnlage& system, const std::string& name) {
    for (int i = 0; i < static_cast<int>(system.zirkFliesswege.size()); ++i) {
      mvkNetFliessweg* path = system.getFliessweg(i);
      // An index without a path is passed over before its heading is written, so no heading stands
      // without a path.
      if (!path) continue;
      // The path number is printed as stored, while segment numbers in the rows are raised by one.
      table->AddChild()->AddValue("FLNR",
                                  std::string(CStringFormat(CtrString::translate("Fließweg-Nr. %d, %s"),
                                                            static_cast<int>(path->number), name.c_str())));
      // A hot-water segment that feeds several flow paths is listed under each of them.
      const mvkNetZTeilstreckeIterator segments(path);
      for (mvkNetTeilstrecke* segment : segments.getItems()) ZWaermebilanzRow(*table->AddChild(), *segment);
    }
  });
}

}  // namespace

CPrintEngine* getPrintEngineZWaermebilanz() {
  static PrintEngineHolder holder;
  return getPrintEngineOf(holder);
}

bool fillZWaermebilanz(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>*, int* pages) {
  return fillPotableReport(kZWaermebilanzPrintout, dc, info, pages, ZWaermebilanzWrite);
}

void fillZWaermebilanzText(const std::string& format, const std::string& target,
                           std::vector<std::string>* indexList, int* pages) {
  exportPotableReportText(kZWaermebilanzPrintout, format, target, indexList, pages, fillZWaermebilanz);
}
