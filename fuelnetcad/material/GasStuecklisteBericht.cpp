// The parts-list report entry: its printout through the network modules' shared layout
// "Stueckliste.prx", its text export through "TXT_Stueckliste.prx" and its bill-of-materials files.
#include "GasStueckliste.h"

#include "ASDModuleExport.h"
#include "EXCELExport.h"
#include "GAEBExport.h"
#include "Localizer.h"
#include "ModulePaths.h"
#include "PrintEngine.h"
#include "PrintRun.h"
#include "ReportData.h"
#include "ReportTextFile.h"
#include "UGSExport.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace fuelnet {

namespace {

// A layout of the folder the network modules share, in the user's language when there is one.
std::string gasStlLayout(const char* name) {
  return CLocalizer::instance().GetLocalizedFile(
      getModulePaths().parentUserStandardsFolder + "PrintLayouts/" + name, 0);
}

// The exporter of a file format; null for another format.
std::unique_ptr<CASCIIExport> gasStlExporter(const std::string& format) {
  if (format == "XLS") return std::make_unique<CEXCELExport>(nullptr);
  if (format == "ASD") return std::make_unique<CASDModuleExport>(nullptr);
  if (format == "UGS") return std::make_unique<CUGSExport>(nullptr);
  if (format == "D81") return std::make_unique<CGAEBExport>(nullptr);
  return nullptr;
}

bool gasStlLaden(CPrintEngine& engine, CDataTree& tree, const char* layout) {
  tree.cleanUp();
  if (!engine.SetMaskFilePath(gasStlLayout(layout))) return false;
  engine.SetDataPtr(&tree);
  GasStuecklisteFuellen(nullptr, tree, nullptr);
  return true;
}

}  // namespace

int GasStuecklisteDrucken(CPrintEngine& engine, CDataTree& tree, gfx::DC* dc, ui::CPrintInfo* info,
                          std::vector<std::string>&, int& pages) {
  pages = 0;
  if (!gasStlLaden(engine, tree, "Stueckliste.prx")) return 0;
  if (dc && info) engine.SetCurPage(reportStartPage(*info));
  engine.SetEngineDC(dc);
  engine.WriteTempFile(-1);
  pages = engine.GetPageCount();
  return pages;
}

bool GasStuecklisteExport(CPrintEngine& engine, CDataTree& tree, const std::string& format,
                          const std::string& path, std::vector<std::string>&, int& pages) {
  std::string upper = format;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  if (upper == "TXT") {
    // Text is laid out without a device, on the width of the text layout.
    engine.SetEngineDC(nullptr);
    CPrintEngine::SetPageWidth(0);
    if (path.empty() || !gasStlLaden(engine, tree, "TXT_Stueckliste.prx")) return false;
    engine.WriteTempFile(-1);
    if (!writeReportTextFile(engine, path, pages > 0)) return false;
    pages += engine.GetPageCount();
    return true;
  }
  std::unique_ptr<CASCIIExport> exporter = gasStlExporter(upper);
  if (!exporter) return false;
  GasStuecklisteExportieren(nullptr, upper, *exporter, nullptr);
  return exporter->Export(path) >= 0;
}

}  // namespace fuelnet
