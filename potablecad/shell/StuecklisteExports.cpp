#include "StuecklisteExports.h"

#include "ASDExport.h"
#include "CtrString.h"
#include "EXCELExport.h"
#include "Format.h"
#include "GAEBExport.h"
#include "MarvekVars.h"
#include "NetCapture.h"
#include "PotableVars.h"
#include "ReportUtil.h"
#include "StuecklisteReport.h"
#include "UGSExport.h"
#include "WaitMessage.h"
#include "os/Process.h"
#include "ui/App.h"
#include "ui/Host.h"
#include "ui/Wnd.h"

#include <memory>

namespace {

std::unique_ptr<CASCIIExport> StuecklisteExporter(const std::string& kind) {
  ui::CWnd* parent = ui::CWnd::FromHandle(ui::GetForegroundWindow());
  if (kind == "XLS") return std::make_unique<CEXCELExport>(parent);
  if (kind == "ASD") return std::make_unique<CASDExport>(parent);
  if (kind == "UGS") return std::make_unique<CUGSExport>(parent);
  if (kind == "D81") return std::make_unique<CGAEBExport>(parent);
  return nullptr;
}

void StuecklisteWait(const std::string& text, int percent) {
  // Shown first: a window not yet shown keeps no text.
  CWaitMessage* wait = mvkWaitMessageHolder::getInstance()->get();
  wait->Show(ui::AfxGetMainWnd());
  wait->SetText(text);
  wait->SetProzent(percent);
}

void StuecklisteRunExporter(const std::string& kind, const std::string& target) {
  // The collection walks the drawing capture: without one there is nothing to export.
  if (!getNetErfassung()) return;
  std::unique_ptr<CASCIIExport> exporter = StuecklisteExporter(kind);
  StuecklisteWait(CtrString::translate("Bauteile sammeln..."), kind == "XLS" || kind == "ASD" ? 10 : 0);
  fillStuecklisteExport(kind, *exporter);
  StuecklisteWait(CtrString::translate("Export..."), 60);
  const int count = exporter->Export(target);
  if (count < 0) {  // cancelled or not written: no count, no file to open
    mvkWaitMessageHolder::getInstance()->hide();
    return;
  }
  StuecklisteWait(
      std::string(CStringFormat(CtrString::translate("%d Positionen wurden exportiert !"), count)), 100);
  ui::GetHost().Sleep(1000);
  mvkWaitMessageHolder::getInstance()->hide();
  int execute = 0;
  getPotableVars().getInt("EXPORTFILE_EXECUTE", &execute, kVarsDrawingFirst);
  if (execute != 0) os::OpenInSystemViewer(exporter->fileName);
}

}  // namespace

void exportStueckliste(const std::string& kind, const std::string& target,
                       std::vector<std::string>* indexList, int* pages) {
  if (kind == "TXT") {
    exportStuecklisteText(kind, target, indexList, pages);
    return;
  }
  if (kind == "XLS" || kind == "ASD" || kind == "UGS" || kind == "D81") StuecklisteRunExporter(kind, target);
}
