/*
 * Prints a single chart through the module's common print path. A click exports the chart as a
 * bitmap, adds a temporary registry entry and starts the print job, which reaches fillDiagramm,
 * renderDiagramm and endPrintDiagramm through that entry's callbacks. The fill has to run before
 * the rendering, because it gives the engine its layout, data and page file. Engine, caption,
 * print flag and registry are shared state; the button's destructor removes the entry, clears
 * caption and flag, and restores the selections it had taken.
 */
#include "PrintDiagramBtn.h"

#include "ArticleDbImport.h"
#include "CtrString.h"
#include "MarvekLib.h"
#include "ModuleObjects.h"
#include "ModulePaths.h"
#include "MvkToolTipCtrl.h"
#include "PotableCadApp.h"
#include "PrintEngine.h"
#include "PrintEngineHolder.h"
#include "PrintFrame.h"
#include "PrintInfoRegistry.h"
#include "RegUtil.h"
#include "ReportData.h"
#include "ReportLayouts.h"
#include "ReportUtil.h"
#include "chartkit/ChartCtrl.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "ui/PrintInfo.h"

namespace {
// Serves as theme name, report name and data tree name alike, so adding, skipping and removing the
// entry all depend on this one text.
constexpr const char* kDiagrammKey = "Diagramm";

// The first two entries of the registry, the chart printout itself left out: a registry with fewer
// other entries must not lose the chart's own selection.
void FirstTwoPrintEntries(PRINTINFO_DATA*& first, PRINTINFO_DATA*& second) {
  // Both pointers are cleared first, so a result that was not found is null. They point to the
  // registry's own records, and writing through them changes the selection there.
  first = second = nullptr;
  CPrintInfoRegistry& registry = CPrintInfoRegistry::GetInstance();
  CPrintInfoRegistry::POSITION pos = 0;
  for (PRINTINFO_DATA* entry = registry.GetFirstPrintInfo(pos, ""); entry && !second;
       entry = registry.GetNextPrintInfo(pos)) {
    // With the entries A, Diagramm, B the result is A and B; with A and Diagramm alone, second
    // stays null.
    if (entry->appName == kDiagrammKey && entry->reportName == kDiagrammKey) continue;
    (first ? second : first) = entry;
  }
}

PRINTINFO_DATA DiagrammEntry() {
  PRINTINFO_DATA entry;
  entry.appName = kDiagrammKey;
  entry.reportName = kDiagrammKey;
  entry.selected = 1;
  // The page count comes back through the reference; if the fill fails early, pages keeps the
  // caller's value.
  entry.pfnLayout = [](gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>& indexList, int& pages) {
    fillDiagramm(dc, info, &indexList, &pages);
    return pages;
  };
  entry.pfnPrintPage = [](gfx::DC* dc, ui::CPrintInfo* info, int page, int) {
    renderDiagramm(dc, info, page, page);
  };
  entry.pfnEndPrinting = [](gfx::DC*, ui::CPrintInfo*) { endPrintDiagramm(); };
  entry.pfnIsAvailable = returnTrue;
  return entry;
}
}  // namespace

CPrintDiagramBtn::CPrintDiagramBtn() {
  chartTextInfo().clear();
}

CPrintDiagramBtn::~CPrintDiagramBtn() {
  CPrintInfoRegistry& registry = CPrintInfoRegistry::GetInstance();
  registry.RemovePrintInfo(kDiagrammKey, kDiagrammKey);
  registry.RemoveAppInfo(kDiagrammKey);
  PRINTINFO_DATA *first, *second;
  FirstTwoPrintEntries(first, second);
  // -1 means that no print has taken a selection, so the entry is left alone. The values are put
  // back by position, which relies on the same two entries still coming first.
  if (first && m_savedSelection1 != -1) first->selected = m_savedSelection1;
  if (second && m_savedSelection2 != -1) second->selected = m_savedSelection2;
  chartPrintFlag() = 0;
  chartTextInfo().clear();
}

void CPrintDiagramBtn::CreateOnDialog(ui::CWnd* dialog, CChartCtrl* chart, int placeholderId) {
  // The caption is cleared here as well as in the constructor, so a caller has to set the chart's
  // caption after this call.
  chartTextInfo().clear();
  if (!dialog || !chart) return;
  ui::CWnd* placeholder = dialog->GetDlgItem(placeholderId);
  if (!placeholder) return;
  m_chart = chart;
  ui::RECT rect;
  placeholder->GetWindowRect(&rect);
  placeholder->ShowWindow(ui::SW_HIDE);
  // GetWindowRect gives screen coordinates, but a child window is placed in its parent's client
  // coordinates.
  dialog->ScreenToClient(&rect);
  if (!Create("", ui::WS_CHILD | ui::WS_VISIBLE, rect, dialog, kButtonId)) return;
  m_toolTip = std::make_unique<mvkToolTipCtrl>();
  m_toolTip->Create(dialog, 0);
  MVKTOOLTIPINFOEX info;
  info.strTitle = getLangText("Diagramm ausdrucken");
  PotableCadApp* app = getPotableCadApp();
  m_toolTip->addTool(this, &info, app ? app->instance() : nullptr);
  SetBitmapId(kBitmapId, nullptr, kBitmapFlags);
}

ui::LRESULT CPrintDiagramBtn::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // The base button finishes handling the release before the print begins. The chart is held as a
  // plain pointer and must outlive the button's use of it.
  ui::LRESULT result = CDesktopButton::WindowProc(message, wParam, lParam);
  if (message == ui::WM_LBUTTONUP && m_chart) PrintChart(nullptr, m_chart);
  return result;
}

void CPrintDiagramBtn::PrintChart(ui::CWnd* parent, CChartCtrl* chart) {
  // A failed export must not print an older picture left from an earlier print.
  const std::string picture = getChartPicturePath();
  const bool written = chart && chart->exportBMPToFile(picture);
  if (!written || !os::FileExists(picture)) {
    mvkMessageBox(getLangText("Diagramm konnte nicht erzeugt werden!"), os::MB_ICONINFORMATION);
    return;
  }
  // Stays set after this function returns; the destructor sets it back to 0.
  chartPrintFlag() = 1;
  CPrintInfoRegistry& registry = CPrintInfoRegistry::GetInstance();
  registry.AddAppInfo(kDiagrammKey);
  registry.AddPrintInfo(DiagrammEntry());
  PRINTINFO_DATA *first, *second;
  FirstTwoPrintEntries(first, second);
  // Selections are taken only if at least one is set. If the first print finds 1 and 0, it saves
  // them and writes 0 and 0; a second print then finds nothing selected and keeps the saved 1 and
  // 0 for the destructor.
  if (first && second && (first->selected || second->selected)) {
    m_savedSelection1 = first->selected;
    m_savedSelection2 = second->selected;
    first->selected = 0;
    second->selected = 0;
  }
  std::string language;
  CRegUtil::getPrintLanguage(language, false);
  // Data language and text language are switched as a pair and both undone after the print job. An
  // early return added in between would have to undo both.
  matdb::MatPushDataLanguage(language.c_str());
  CtrString::setLanguage(language.c_str());
  registry.previewMode = 1;
  registry.firstPageNumber = 1;
  StartCommonPrintJob(parent);
  matdb::MatPopDataLanguage();
  CtrString::resetLanguage();
}

std::string getChartPicturePath() {
  return getModulePaths().userStandardsFolder + "Chart.bmp";
}

CPrintEngine* getPrintEngineDiagramm() {
  // One engine serves all chart prints: it is created on the first call and created again if the
  // holders were reset in the meantime.
  static PrintEngineHolder holder;
  return getPrintEngineOf(holder);
}

bool fillDiagramm(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>*, int* pageCounter) {
  CPrintEngine* engine = getPrintEngineDiagramm();
  CDataTree* tree = getPotableReportTree(kDiagrammKey);
  if (!engine || !tree) return false;
  engine->SetMaskFilePath(getPotableLayoutPath("%sDiagramm.prx"));
  // Emptied before the new root is added, so that no nodes of an earlier print remain beside it.
  tree->cleanUp();
  engine->SetDataPtr(tree);
  CDataTree* root = tree->AddChild();
  addProgramNameToReport(root, CtrString::translate("Trinkwasserrohrnetzberechnung"));
  root->AddValue("DIAGRAMM", getChartPicturePath());
  root->AddValue("TEXTINFO", chartTextInfo());
  // A negative page offset is treated as 0.
  if (info) engine->SetCurPage(info->offsetPage > 0 ? info->offsetPage : 0);
  if (dc) engine->SetEngineDC(dc);
  engine->WriteTempFile(-1);
  if (pageCounter) *pageCounter = engine->GetPageCount();
  return true;
}

void renderDiagramm(gfx::DC* dc, ui::CPrintInfo*, int firstPage, int lastPage) {
  CPrintEngine* engine = getPrintEngineDiagramm();
  // Pages count from 1 here and from 0 in the engine, so a first page below 1 is refused. Pages 2
  // to 4 become SetCurPage(1) and RenderPage(0, 2).
  if (!engine || firstPage < 1) return;
  engine->SetCurPage(firstPage - 1);
  engine->SetEngineDC(dc);
  engine->RenderPage(0, lastPage - firstPage);
}

void endPrintDiagramm() {
  if (CDataTree* tree = getPotableReportTree(kDiagrammKey)) tree->cleanUp();
}

bool returnTrue() {
  return true;
}
