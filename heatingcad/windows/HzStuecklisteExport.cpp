/*
 * Exports the heating parts list by giving runBomExport the project address, a callback that fills
 * the exporter and one that decides whether the file is opened afterwards.
 */
#include "HzStuecklisteExport.h"

#include "BomExportRun.h"
#include "HzStueckliste.h"
#include "MarvekVars.h"
#include "ProjectAddress.h"

void runHzStuecklisteExport(const std::string& kind, const std::string& path) {
  const mvkProjectAddress address;
  BomExportRun run;
  // run keeps a pointer to address and a reference to kind, so both must outlive runBomExport.
  run.address = &address;
  run.fill = [&kind](CASCIIExport& exporter) { fillHzStuecklisteExport(kind, exporter); };
  run.openAfterwards = [] {
    int execute = 0;
    MARVEKVARS* vars = getMarvekVars();
    return vars && vars->getInt("EXPORTFILE_EXECUTE", &execute, kVarsDrawingFirst) && execute != 0;
  };
  runBomExport(kind, path, run);
}

void installHzStuecklisteExport() {
  setHzStuecklisteExporter(&runHzStuecklisteExport);
}
