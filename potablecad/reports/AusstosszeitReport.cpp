/*
 * Prints one table row for each supply path that has an ejection result, with its length, flow,
 * water volume, temperatures and times. Both entry points pass the same printout record to the
 * shared support code; the page version adds the writer that fills the tree, and the text version
 * adds the page version itself. A path without a result leaves no row, so the table can be shorter
 * than the list of paths.
 */
#include "AusstosszeitReport.h"

#include "PotableReportSupport.h"
#include "PotableReports.h"

#include "Fliessweg.h"
#include "Format.h"
#include "NetContainer.h"
#include "PipeSimulation.h"
#include "ReportConventions.h"
#include "ReportData.h"
#include "Verbraucher.h"

namespace {

const PotablePrintout kAusstosszeitPrintout{getPrintEngineAusstosszeit, "Ausstosszeit", "%sAusstosszeit.prx",
                                            "%sTXT_Ausstosszeit.prx"};

std::string AusstosszeitNumber(const char* format, double value) {
  return std::string(CStringFormat(format, value));
}

// A time that never came shows "-" on a run with pipes; a run without pipes shows what is stored.
std::string AusstosszeitTime(double seconds, double length) {
  // With 12 m of pipe a time of 0 gives "-"; with length 0 it prints as "0.0".
  return seconds <= 0 && length > 0 ? std::string("-") : AusstosszeitNumber("%.1f", seconds);
}

void AusstosszeitWrite(CDataTree& tree) {
  CDataTree* header = tree.AddChild();
  addReportProgram(header);
  CDataTree* table = header->AddChild();
  for (mvkNetFliessweg* path : reportSupplyPaths(getNetContainer())) {
    const AusstossErgebnis* result = path->ejection.get();
    if (!result) continue;
    CDataTree* row = table->AddChild();
    const double length = result->getPipeLength();
    const Verbraucher* point = result->drawOffPoint;
    // The draw-off point's own flow comes first; the stored flow serves only without a point.
    const double flow = point ? getEjectionFlow(*point) : result->flow;
    row->AddValue("TS", std::string(CStringFormat("%d", path->number)));
    row->AddValue("BEZ", point ? point->getDisplayName() : std::string());
    row->AddValue("LAE", AusstosszeitNumber("%.1f", length));
    // Scaled by 1000 for print: 0.00015 shows as "0.15".
    row->AddValue("Q", AusstosszeitNumber("%.2f", flow * 1000));
    row->AddValue("V", AusstosszeitNumber("%.1f", result->getWaterVolume() * 1000));
    row->AddValue("T1", AusstosszeitNumber("%.1f", result->testTemperature));
    row->AddValue("T2", AusstosszeitTime(result->ejectionTime, length));
    row->AddValue("T3", AusstosszeitNumber("%.1f", result->steadyTemperature));
    row->AddValue("T4", AusstosszeitTime(result->steadyTime, length));
  }
}

}  // namespace

bool fillAusstosszeit(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>*, int* pages) {
  return fillPotableReport(kAusstosszeitPrintout, dc, info, pages, AusstosszeitWrite);
}

void fillAusstosszeitText(const std::string& format, const std::string& target,
                          std::vector<std::string>* indexList, int* pages) {
  exportPotableReportText(kAusstosszeitPrintout, format, target, indexList, pages, fillAusstosszeit);
}
