// The module's report kinds: their engines and data trees, the page drawing, the layout paths, and the
// frame of a fill and of a text export that the module's reports share.
#include "GasBerichtsrahmen.h"

#include "CtrString.h"
#include "Format.h"
#include "GasBerichte.h"
#include "GasEinstellungen.h"
#include "GasNetContainer.h"
#include "Localizer.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "PrintEngine.h"
#include "PrintRun.h"
#include "ReportData.h"
#include "ReportTextFile.h"
#include "mvkGasAnlage.h"

#include <array>
#include <memory>

namespace fuelnet {

namespace {

// The trees live for the process; the engines, made on first use, go before them.
struct GasBerichtsobjekte {
  // Members are destroyed in reverse order of declaration. An engine holds a pointer to its tree,
  // so the trees have to stay declared first.
  std::array<CDataTree, kGasBerichtsartAnzahl> trees;
  std::array<std::unique_ptr<CPrintEngine>, kGasBerichtsartAnzahl> engines;
};

// The function-local static is built on the first call, so it does not depend on the order in
// which other globals are initialised.
GasBerichtsobjekte& gasBerichtsobjekte() {
  static GasBerichtsobjekte objects;
  return objects;
}

// The enum value is used directly as an array index, so each kind passed in has to lie between 0
// and kGasBerichtsartAnzahl - 1; nothing checks it.
size_t gasBerichtIndex(GasBerichtsart kind) {
  return static_cast<size_t>(kind);
}

}  // namespace

// The engine stays owned by the static objects: callers borrow the pointer and must not delete it.
// Repeated calls for a kind return the same engine, and with it the layout and pages last set.
CPrintEngine* GasBerichtEngine(GasBerichtsart kind) {
  std::unique_ptr<CPrintEngine>& engine = gasBerichtsobjekte().engines[gasBerichtIndex(kind)];
  if (!engine) engine = CPrintEngine::newInstance();
  return engine.get();
}

CDataTree& GasBerichtDaten(GasBerichtsart kind) {
  return gasBerichtsobjekte().trees[gasBerichtIndex(kind)];
}

// Empties the tree but keeps the object, so the pointer handed to the engine stays valid.
void GasBerichtLeeren(GasBerichtsart kind) {
  GasBerichtDaten(kind).cleanUp();
}

void GasBerichtSeitenZeichnen(GasBerichtsart kind, gfx::DC* dc, int firstPage, int lastPage) {
  CPrintEngine* engine = GasBerichtEngine(kind);
  // Pages count from 1 outside and from 0 in the engine, and the range below is relative to this
  // page. Pages 3 to 5 give SetCurPage(2) and RenderPage(0, 2); a single page 3 gives
  // RenderPage(0, 0).
  engine->SetCurPage(firstPage - 1);
  engine->SetEngineDC(dc);
  engine->RenderPage(0, lastPage - firstPage);
}

std::string GasBerichtLayout(const char* format) {
  std::string path = format;
  // "%sBerechnungTRF.prx" becomes the user standards folder followed by
  // "PrintLayouts/BerechnungTRF.prx". A path without the placeholder is passed on as it is.
  if (const size_t at = path.find("%s"); at != std::string::npos)
    path.replace(at, 2, getModulePaths().userStandardsFolder + "PrintLayouts/");
  return CLocalizer::instance().GetLocalizedFileEx(path, 1, 0, 1, 0, nullptr);
}

void GasBerichtLaden(GasBerichtsart kind, const char* layout) {
  CPrintEngine* engine = GasBerichtEngine(kind);
  CDataTree& tree = GasBerichtDaten(kind);
  engine->SetMaskFilePath(GasBerichtLayout(layout));
  // The writers only add children, so content left from an earlier run would otherwise appear
  // again in front of the new sections.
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
  // A text export arrives here without a device and has already loaded its own layout. Loading
  // again would replace it with the print layout.
  const bool device = dc && info;
  if (device) GasBerichtLaden(kind, layout);
  write(GasBerichtDaten(kind), *anlage);
  GasBerichtSeitenLegen(kind, dc, info, pages);
}

void GasBerichtSeitenLegen(GasBerichtsart kind, gfx::DC* dc, ui::CPrintInfo* info, int* pages) {
  CPrintEngine* engine = GasBerichtEngine(kind);
  if (dc && info) {
    engine->SetEngineDC(dc);
    engine->SetCurPage(reportStartPage(*info));
  }
  // The page count is read after this call, because the pages come from laying out the filled
  // tree; the writer must have finished by then.
  engine->WriteTempFile(-1);
  if (pages) *pages = engine->GetPageCount();
}

std::string GasBerichtFaktor(bool on, double factor) {
  return on ? std::string(CStringFormat(getLangText("%.4f"), factor))
            : std::string(getLangText("nicht verwendet (1.0)"));
}

void GasBerichtZusammenfassung(CDataTree& node, const mvkNetAnlage& anlage, int method) {
  const auto* gas = dynamic_cast<const mvkGasAnlage*>(&anlage);
  // An installation that is no gas installation gets default statistics, so the lines are still
  // written.
  const GasAnlagenStatistik st = gas ? gas->statistik : GasAnlagenStatistik();
  auto line = [&node](const char* name, const std::string& text) { node.AddValue(name, text); };
  addProgramNameToReport(&node, CtrString::translate("Dizozidarizberechnung"));
  line("ANLAGE", anlage.getName());
  line("VERB", CStringFormat(CtrString::translate(" - %d Verbraucher"), st.fliesswege));
  line("FL", CStringFormat(CtrString::translate(" - %d Strömungswege"), st.wege));
  line("TS", CStringFormat(CtrString::translate(" - %d Teilstrecken"), st.teilstrecken));
  line("BT", CStringFormat(CtrString::translate(" - %d Bauteile"), st.bauteile));
  line("L2", CStringFormat(CtrString::translate(" - Gasanlage: %8.1f m (ab HAE)"), st.rohrlaenge));
  line("L3", CStringFormat(CtrString::translate(" - Gasanlage: %8.1f m (ab DR)"), st.rohrlaengeRegler));
  line("L22",
       CStringFormat(CtrString::translate(" - von %.1f bis %.1f m (ab HAE)"), st.minLaenge, st.maxLaenge));
  line("L33", CStringFormat(CtrString::translate(" - von %.1f bis %.1f m (ab Druckregler)"),
                            st.minLaengeRegler, st.maxLaengeRegler));
  line("H2", CStringFormat(CtrString::translate(" - von %.1f bis %.1f m (ab Druckregler)"), st.minHoeheRegler,
                           st.maxHoeheRegler));
  line("", CStringFormat(CtrString::translate(" - von DN %d bis DN %d"), st.minDN, st.maxDN));
  line("ANZ1", CStringFormat(CtrString::translate(" - Anzahl Gaszähler: %d "), st.zaehler));
  const std::string regler = CStringFormat(CtrString::translate(" - Anzahl Druckregler: %d"), st.regler);
  // The general method takes the else branch without the flow monitor line, so it has no ANZ2
  // value and only the regulators in ANZ3.
  if (method == kGasOevgw) {
    line("ANZ2", regler);
  } else {
    if (method == kGasTrgi)
      line("ANZ2", CStringFormat(CtrString::translate(" - Anzahl Gasströmungswächter: %d"), st.waechter));
    line("ANZ3", regler);
  }
  line("P1", CStringFormat(CtrString::translate(" - max. Druck: %.2f mbar "), st.maxDruck));
  line("P2", CStringFormat(CtrString::translate(" - min. Druck: %.2f mbar "), st.minDruck));
  // The volume is kept in m³ and shown in litres: 0.0123 m³ prints as 12.3.
  line("VOLUMEN", CStringFormat(CtrString::translate(" - Volumen: %.1f Liter"), st.volumen * 1000.0));
}

bool GasBerichtTextExport(GasBerichtsart kind, const char* textLayout, const std::string& format,
                          const std::string& path, int unused, int* pages,
                          void (*fill)(gfx::DC*, ui::CPrintInfo*, int, int*)) {
  // Refuses before touching engine or tree, so a wrong format, an empty path or a missing
  // installation leaves earlier content alone.
  if (format != "TXT" || path.empty() || !GasBerichtAnlage()) return false;
  // Must come before the fill, which gets no device and therefore relies on the layout and the
  // emptied tree prepared here.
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

  // A failed write returns before the page total is touched, so only reports that reached the file
  // are counted.
  if (!writeReportTextFile(*engine, path, true)) return false;
  // Adds instead of storing: with 3 pages from earlier reports and 2 written here the total is 5.
  // The caller has to start from an initialised number.
  if (pages) *pages += written;
  return true;
}

}  // namespace fuelnet
