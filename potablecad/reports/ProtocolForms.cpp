/*
 * Prepares the blank protocol forms, whose content comes from the layout, and lays out hygiene
 * printouts. A macro gives each form an engine getter and a fill function that passes a
 * ProtocolForm to ProtocolFormsFill; this loads the layout, empties the tree, adds the header and
 * calls layOutHygieneReport.
 */
#include "HygieneReports.h"

#include "CtrString.h"
#include "ModuleObjects.h"
#include "ModulePaths.h"
#include "PrintEngine.h"
#include "PrintEngineHolder.h"
#include "PrintRun.h"
#include "ReportData.h"
#include "ReportLayouts.h"

namespace {

struct ProtocolForm {
  const char* tree;
  const char* layout;
  CPrintEngine* (*engine)();
  const char* title;  // translated; empty: the header carries no title
};

// The layout holds the whole form; the module writes only the header.
bool ProtocolFormsFill(const ProtocolForm& form, gfx::DC* dc, ui::CPrintInfo* info, int* pages) {
  CPrintEngine* engine = form.engine();
  CDataTree* tree = getPotableReportTree(form.tree);
  // Nothing has been changed yet when this fails, and the caller's page count stays as it was.
  if (!engine || !tree) return false;
  engine->SetMaskFilePath(getPotableLayoutPath(form.layout));
  tree->cleanUp();
  engine->SetDataPtr(tree);
  addProgramNameToReport(tree->AddChild(), *form.title ? std::string(CtrString::translate(form.title)) : "");
  layOutHygieneReport(*engine, dc, info, pages);
  return true;
}

constexpr const char* kProtocolFormsTitle = "Trinkwasserrohrnetzberechnung";

}  // namespace

// Start page and device are set when both are given. The page count is read after WriteTempFile,
// which does the layout.
void layOutHygieneReport(CPrintEngine& engine, gfx::DC* dc, ui::CPrintInfo* info, int* pages) {
  if (dc && info) {
    engine.SetCurPage(reportStartPage(*info));
    engine.SetEngineDC(dc);
  }
  engine.WriteTempFile(-1);
  if (pages) *pages = engine.GetPageCount();
}

// The name serves as tree name, layout file and function suffix: DruckprobeLuft gives the tree
// "DruckprobeLuft", the layout "%sDruckprobeLuft.prx" and fillDruckprobeLuft.
#define POTABLE_PROTOCOL_FORM(name, title)                                                              \
  CPrintEngine* getPrintEngine##name() {                                                                \
    static PrintEngineHolder holder;                                                                    \
    return getPrintEngineOf(holder);                                                                    \
  }                                                                                                     \
  bool fill##name(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>*, int* pages) {           \
    return ProtocolFormsFill({#name, "%s" #name ".prx", getPrintEngine##name, title}, dc, info, pages); \
  }
POTABLE_PROTOCOL_FORM(DruckprobeWasser, kProtocolFormsTitle)
POTABLE_PROTOCOL_FORM(DruckprobeLuft, kProtocolFormsTitle)
POTABLE_PROTOCOL_FORM(Spuelprotokoll, "")
POTABLE_PROTOCOL_FORM(ProbenahmeProtokoll, kProtocolFormsTitle)
POTABLE_PROTOCOL_FORM(InbetriebnahmeProtokoll, kProtocolFormsTitle)
POTABLE_PROTOCOL_FORM(Werkstoffanfrage, kProtocolFormsTitle)
#undef POTABLE_PROTOCOL_FORM
