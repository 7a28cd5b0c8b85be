/*
 * Routes a parts-list export by its format code: "TXT" goes straight to the text writer, the four
 * file formats go through a shared export run that calls back for the content.
 */
#include "StuecklisteExports.h"

#include "BomExportRun.h"
#include "MarvekVars.h"
#include "NetCapture.h"
#include "PotableVars.h"
#include "StuecklisteReport.h"

namespace {

void StuecklisteRunExporter(const std::string& kind, const std::string& target) {
  // The collection walks the drawing capture: without one there is nothing to export.
  if (!getNetErfassung()) return;
  BomExportRun run;
  run.collectingPercent = kind == "XLS" || kind == "ASD" ? 10 : 0;
  // Captures kind by reference, so this callback may be used only until StuecklisteRunExporter
  // returns.
  run.fill = [&kind](CASCIIExport& exporter) { fillStuecklisteExport(kind, exporter); };
  run.openAfterwards = [] {
    int execute = 0;
    getPotableVars().getInt("EXPORTFILE_EXECUTE", &execute, kVarsDrawingFirst);
    return execute != 0;
  };
  runBomExport(kind, target, run);
}

}  // namespace

void exportStueckliste(const std::string& kind, const std::string& target,
                       std::vector<std::string>* indexList, int* pages) {
  if (kind == "TXT") {
    exportStuecklisteText(kind, target, indexList, pages);
    return;
  }
  // An unknown code does nothing and gives no message.
  if (kind == "XLS" || kind == "ASD" || kind == "UGS" || kind == "D81") StuecklisteRunExporter(kind, target);
}
