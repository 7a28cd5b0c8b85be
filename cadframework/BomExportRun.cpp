/*
 * Takes a parts-list export from its format code to a finished file: the code picks an exporter,
 * the caller's fill callback loads it, Export writes it, and the shared wait window follows the
 * steps. The exporter is owned by runBomExport and is gone once that returns, so the callback must
 * not keep a reference to it. A return of -1 stands for an unknown code as well as for an export
 * that reported a negative count.
 */
#include "BomExportRun.h"

#include "ASDModuleExport.h"
#include "CtrString.h"
#include "EXCELExport.h"
#include "Format.h"
#include "GAEBExport.h"
#include "UGSExport.h"
#include "WaitMessage.h"
#include "os/Process.h"
#include "ui/App.h"
#include "ui/Host.h"
#include "ui/Wnd.h"

namespace {

template <class Exporter>
std::unique_ptr<CASCIIExport> bomExporterWith(ui::CWnd* parent, const mvkProjectAddress* address) {
  auto exporter = std::make_unique<Exporter>(parent);
  exporter->projectAddress = address;
  return exporter;
}

void bomExportWait(const std::string& text, int percent) {
  // Shown first: a window not yet shown keeps no text.
  CWaitMessage* wait = mvkWaitMessageHolder::getInstance()->get();
  wait->Show(ui::AfxGetMainWnd());
  wait->SetText(text);
  wait->SetProzent(percent);
}

}  // namespace

std::unique_ptr<CASCIIExport> makeBomExporter(const std::string& kind, const mvkProjectAddress* address) {
  ui::CWnd* parent = ui::CWnd::FromHandle(ui::GetForegroundWindow());
  if (kind == "XLS") return bomExporterWith<CEXCELExport>(parent, address);
  if (kind == "ASD") return bomExporterWith<CASDModuleExport>(parent, address);
  if (kind == "UGS") return bomExporterWith<CUGSExport>(parent, address);
  if (kind == "D81") return bomExporterWith<CGAEBExport>(parent, address);
  return nullptr;
}

int runBomExport(const std::string& kind, const std::string& target, const BomExportRun& run) {
  std::unique_ptr<CASCIIExport> exporter = makeBomExporter(kind, run.address);
  // Checked before the wait window first appears, so an unknown code can return without having to
  // hide anything.
  if (!exporter) return -1;
  bomExportWait(CtrString::translate("Bauteile sammeln..."), run.collectingPercent);
  if (run.fill) run.fill(*exporter);
  bomExportWait(CtrString::translate("Export..."), 60);
  const int count = exporter->Export(target);
  if (count < 0) {  // cancelled or not written: no count, no file to open
    mvkWaitMessageHolder::getInstance()->hide();
    return -1;
  }
  bomExportWait(std::string(CStringFormat(CtrString::translate("%d Positionen wurden exportiert !"), count)),
                100);
  ui::GetHost().Sleep(1000);
  mvkWaitMessageHolder::getInstance()->hide();
  // Opens the exporter's own fileName rather than target, because an exporter may settle the name
  // itself, as CEXCELExport does through TakeFileName.
  if (run.openAfterwards && run.openAfterwards()) os::OpenInSystemViewer(exporter->fileName);
  return count;
}
