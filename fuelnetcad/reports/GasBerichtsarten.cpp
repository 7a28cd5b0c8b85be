// The module's report kinds: their engines and data trees, the page drawing, the layout paths, and the
// frame of a fill and of a text export that the module's reports share.
#include "GasBerichtsrahmen.h"

#include "GasBerichte.h"
#include "GasNetContainer.h"
#include "Localizer.h"
#include "ModulePaths.h"
#include "PrintEngine.h"
#include "PrintRun.h"
#include "ReportData.h"
#include "ReportTextFile.h"

#include <array>
#include <memory>

namespace fuelnet {

namespace {

// The trees live for the process; the engines, made on first use, go before them.
struct GasBerichtsobjekte {
  std::array<CDataTree, kGasBerichtsartAnzahl> trees;
  std::array<std::unique_ptr<CPrintEngine>, kGasBerichtsartAnzahl> engines;
};

GasBerichtsobjekte& gasBerichtsobjekte() {
  static GasBerichtsobjekte objects;
  return objects;
}

size_t gasBerichtIndex(GasBerichtsart kind) {
  return static_cast<size_t>(kind);
}

}  // namespace

CPrintEngine* GasBerichtEngine(GasBerichtsart kind) {
  std::unique_ptr<CPrintEngine>& engine = gasBerichtsobjekte().engines[gasBerichtIndex(kind)];
  if (!engine) engine = CPrintEngine::newInstance();
  return engine.get();
}

CDataTree& GasBerichtDaten(GasBerichtsart kind) {
  return gasBerichtsobjekte().trees[gasBerichtIndex(kind)];
}

void GasBerichtLeeren(GasBerichtsart kind) {
  GasBerichtDaten(kind).cleanUp();
}

void GasBerichtSeitenZeichnen(GasBerichtsart kind, gfx::DC* dc, int firstPage, int lastPage) {
  CPrintEngine* engine = GasBerichtEngine(kind);
  engine->SetCurPage(firstPage - 1);
  engine->SetEngineDC(dc);
  engine->RenderPage(0, lastPage - firstPage);
}

std::string GasBerichtLayout(const char* format) {
  std::string path = format;
  if (const size_t at = path.find("%s"); at != std::string::npos)
    path.replace(at, 2, getModulePaths().userStandardsFolder + "PrintLayouts/");
  return CLocalizer::instance().GetLocalizedFileEx(path, 1, 0, 1, 0, nullptr);
}

void GasBerichtLaden(GasBerichtsart kind, const char* layout) {
  CPrintEngine* engine = GasBerichtEngine(kind);
  CDataTree& tree = GasBerichtDaten(kind);
  engine->SetMaskFilePath(GasBerichtLayout(layout));
  tree.cleanUp();
  engine->SetDataPtr(&tree);
}

mvkNetAnlage* GasBerichtAnlage() {
  mvkNetContainer* container = getNetContainer();
  return container ? container->currentInstallation : nullptr;
}

void GasBerichtFuellenRahmen(GasBerichtsart kind, const char* layout, gfx::DC* dc, ui::CPrintInfo* info,
                             int* pages, const std::function<void(CDataTree&, mvkNetAnlage&)>& write) {
  mvkNetAnlage* anlage = GasBerichtAnlage();
  if (!anlage) return;
  const bool device = dc && info;
  if (device) GasBerichtLaden(kind, layout);
  write(GasBerichtDaten(kind), *anlage);
  CPrintEngine* engine = GasBerichtEngine(kind);
  if (device) {
    engine->SetEngineDC(dc);
    engine->SetCurPage(reportStartPage(*info));
  }
  engine->WriteTempFile(-1);
  if (pages) *pages = engine->GetPageCount();
}

bool GasBerichtTextExport(GasBerichtsart kind, const char* textLayout, const std::string& format,
                          const std::string& path, int unused, int* pages,
                          void (*fill)(gfx::DC*, ui::CPrintInfo*, int, int*)) {
  if (format != "TXT" || path.empty() || !GasBerichtAnlage()) return false;
  GasBerichtLaden(kind, textLayout);
  CPrintEngine* engine = GasBerichtEngine(kind);
  // Text is laid out without a device: a context a print left may be gone, and a printer's page width
  // would spread the text over a grid of printer units.
  engine->SetEngineDC(nullptr);
  CPrintEngine::SetPageWidth(0);
  // The fill counts into its own number: the pages handed in belong to the reports written before.
  int own = 0;
  fill(nullptr, nullptr, unused, &own);
  const int written = engine->GetPageCount();

  if (!writeReportTextFile(*engine, path, true)) return false;
  if (pages) *pages += written;
  return true;
}

}  // namespace fuelnet
