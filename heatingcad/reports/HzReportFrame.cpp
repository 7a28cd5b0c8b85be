// The frame every heating report shares: layout paths, print routine, text export, header node.
#include "HeatingCadApp.h"
#include "HeatingReports.h"
#include "HzNetModel.h"
#include "HzReportFill.h"
#include "Localizer.h"
#include "ModulePaths.h"
#include "PrintEngine.h"
#include "PrintRun.h"
#include "ReportData.h"
#include "ReportTextFile.h"

namespace {

// Runs a report either onto a device or into a text file and finds the layout for it. A device run
// sets the layout, empties the tree, fills it, sets start page and device, and lays the pages out.
// The text export does that preparation itself and then calls the print routine without device and
// print info, so that only filling and laying out remain. Both work on the engine and tree
// belonging to the kind, so each run has to reset what the one before left there.
std::string HzLayoutPathIn(const std::string& format) {
  const std::string folder = getModulePaths().userStandardsFolder + "PrintLayouts/";
  std::string path = format;
  // Plain text replacement of the first "%s", not a format call: "%sHZ_Pumpen.prx" gets the folder
  // in front, and a name without "%s" passes unchanged.
  if (size_t at = path.find("%s"); at != std::string::npos) path.replace(at, 2, folder);
  return path;
}

}  // namespace

std::string hzReportLayoutPath(const std::string& format) {
  return CLocalizer::instance().GetLocalizedFile(HzLayoutPathIn(format), 0);
}

std::string hzReportTextLayoutPath(const std::string& format) {
  return CLocalizer::instance().GetLocalizedFileEx(HzLayoutPathIn(format), 1, 0, 1, 0,
                                                   CLocalizer::GetVersionName().c_str());
}

heating::mvkNetAnlage* getHzCurrentAnlage() {
  mvkNetContainer* container = getHzNetContainer();
  return container ? container->currentAnlage : nullptr;
}

void addHzProgramLine(CDataTree& node) {
  addProgramNameToReport(&node, getEditionProfile().GetReportTitle());
}

CDataTree* addHzReportHeader(CDataTree& tree, heating::mvkNetAnlage& system) {
  CDataTree* header = tree.AddChild();
  header->AddValue("ANLAGE", system.getSourceName());
  addHzProgramLine(*header);
  return header;
}

int hzPrintReport(HzReportKind kind, const char* layoutFormat, gfx::DC* dc, ui::CPrintInfo* info, int& pages,
                  const HzReportWriter& write) {
  CPrintEngine* engine = getHzPrintEngine(kind);
  CDataTree* tree = getHzReportTree(kind);
  // Without both, the caller has already set layout and tree; setting the print layout here would
  // displace the text layout.
  const bool toDevice = dc && info;
  if (toDevice) {
    engine->SetMaskFilePath(hzReportLayoutPath(layoutFormat));
    tree->cleanUp();
    engine->SetDataPtr(tree);
  }
  // The writer runs even when there is no current system and then receives null, so it has to cope
  // with that.
  if (write) write(*tree, getHzCurrentAnlage());
  if (toDevice) {
    engine->SetCurPage(reportStartPage(*info));
    engine->SetEngineDC(dc);
  }
  engine->WriteTempFile(-1);
  // The count is stored, not added, which is why the text export saves the value it was handed.
  pages = engine->GetPageCount();
  return pages;
}

bool hzExportReportText(HzReportKind kind, const char* textLayoutFormat, const std::string& format,
                        const std::string& path, int& pages, const HzReportPrint& print) {
  if (format != "TXT" || path.empty() || !print) return false;
  CPrintEngine* engine = getHzPrintEngine(kind);
  CDataTree* tree = getHzReportTree(kind);
  engine->SetMaskFilePath(hzReportTextLayoutPath(textLayoutFormat));
  tree->cleanUp();
  engine->SetDataPtr(tree);
  // Text is laid out without a device: a print may have left (and since deleted) its context and its
  // page width in printer units.
  engine->SetEngineDC(nullptr);
  CPrintEngine::SetPageWidth(0);
  const int handedIn = pages;
  print(nullptr, nullptr, pages);
  // The print routine stored its count; the counter rises once by the report's pages.
  pages = handedIn;
  if (!writeReportTextFile(*engine, path, true)) return false;
  // With 4 pages handed in and 3 laid out, the result is 7; a failed write leaves the 4.
  pages = handedIn + engine->GetPageCount();
  return true;
}
