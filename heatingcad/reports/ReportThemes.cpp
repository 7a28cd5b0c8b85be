// The heating module's report kinds: their trees, engines, renderers and registry entries.
#include "HeatingReports.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "HzSubsystem12.h"
#include "Localizer.h"
#include "MarvekLib.h"
#include "PrintEngine.h"
#include "PrintInfoRegistry.h"
#include "ReportData.h"
#include "os/CodePage.h"

#include <array>
#include <memory>

namespace {

// Selects the export text and, in makeHzReportEntry, whether an entry gets an export routine at
// all: kNone gives neither, kText the plain text format alone, kMaterials four more formats on top
// of it.
enum class HzFormats { kText, kNone, kMaterials };

// The keys and titles are German source texts. The two titles pass through getLangText when the
// entry is made, while appKey is handed on untranslated because it identifies the application
// group.
struct HzReportRow {
  const char* appKey;
  const char* groupTitle;
  const char* title;
  int32_t first;
  int32_t second;
  HzFormats formats;
};

// Rows are read by the numeric value of HzReportKind, so their order must follow that enumeration.
// Rows with the same appKey must also stay next to each other, because registerReportThemes
// announces a group whenever the key differs from the row before.
constexpr HzReportRow kHzReportRows[kHzReportKindCount] = {
    {"Heizung_Kaelte", "Ergebnisse", "Allgemein", 1, 0, HzFormats::kText},
    {"Heizung_Kaelte", "Ergebnisse", "Fließwege", 1, 0, HzFormats::kText},
    {"Heizung_Kaelte", "Ergebnisse", "Teilstrecken", 1, 0, HzFormats::kText},
    {"Heizung_Kaelte", "Ergebnisse", "Teilstrecken je Fließweg", 0, 0, HzFormats::kText},
    {"Heizung_Kaelte", "Ergebnisse", "Ventile", 1, 0, HzFormats::kText},
    {"Heizung_Kaelte", "Ergebnisse", "Pumpen", 1, 0, HzFormats::kText},
    {"Protokolle", "Protokolle und Formblätter", "KfW Hydraulischer Abgleich", 0, 0, HzFormats::kNone},
    {"Protokolle", "Protokolle und Formblätter", "Protokoll Druckprobe", 0, 0, HzFormats::kNone},
    {"Material", "Material", "Stückliste (Projekt)", 0, 1, HzFormats::kMaterials},
};

// The report trees live from load to unload; the engines, made on first use, go before them.
struct HzReportObjects {
  std::array<CDataTree, kHzReportKindCount> trees;
  // Declared after the trees because members are destroyed in reverse order; swapping the two
  // declarations would end the trees while engines still exist.
  std::array<std::unique_ptr<CPrintEngine>, kHzReportKindCount> engines;
};

HzReportObjects& HzReports() {
  static HzReportObjects objects;
  return objects;
}

size_t HzIndex(HzReportKind kind) {
  return static_cast<size_t>(kind);
}

// Builds a run of "code|label;" pairs, each closed by a semicolon. With labels left untranslated,
// kText gives "TXT|ASCII-Export;" and kMaterials continues that text with "XLS|Excel-Export;" and
// three further pairs.
std::string HzFormatText(HzFormats formats) {
  if (formats == HzFormats::kNone) return {};
  std::string text = std::string("TXT|") + getLangText("ASCII-Export") + ";";
  if (formats == HzFormats::kMaterials) {
    text += std::string("XLS|") + getLangText("Excel-Export") + ";";
    text += std::string("ASD|") + getLangText("ASD-Export") + ";";
    text += std::string("UGS|") + getLangText("UGS-Export") + ";";
    text += std::string("D81|") + getLangText("GAEB-Export") + ";";
  }
  return text;
}

// The network's container with its current system, at a calculation state of at least the one given.
bool HzNetworkAtState(int32_t state) {
  const CHeizungConfig* config = getHeizungConfig();
  const mvkNetContainer* container = getHzNetContainer();
  return container && container->currentAnlage && config && config->calcState >= state;
}

// The bill of materials: the network's flow paths built and the materials determined.
bool HzMaterialsDetermined() {
  const CHeizungConfig* config = getHeizungConfig();
  const mvkNetContainer* container = getHzNetContainer();
  return container && !container->fliesswege.empty() && config &&
         config->calcState >= CHeizungConfig::kMaterials;
}

}  // namespace

bool isHzFormRegion(const std::string& region) {
  // An empty region counts as Germany, so the form stays available when no region is set.
  return region.empty() || os::EqualNoCaseUtf8(region, "DEU");
}

CPrintEngine* getHzPrintEngine(HzReportKind kind) {
  // The reference is to the array slot itself, so an engine made here is kept and later calls for
  // the same kind return it. The caller gets a borrowed pointer and must not delete it.
  std::unique_ptr<CPrintEngine>& engine = HzReports().engines[HzIndex(kind)];
  if (!engine) engine = CPrintEngine::newInstance();
  return engine.get();
}

CDataTree* getHzReportTree(HzReportKind kind) {
  return &HzReports().trees[HzIndex(kind)];
}

#define HZ_PRINT_ENGINE_GETTER(Name, Kind)       \
  CPrintEngine* Name() {                         \
    return getHzPrintEngine(HzReportKind::Kind); \
  }
HZ_PRINT_ENGINE_GETTER(getPrintEngineHzBerechnung, kBerechnung)
HZ_PRINT_ENGINE_GETTER(getPrintEngineHzFliesswege, kFliesswege)
HZ_PRINT_ENGINE_GETTER(getPrintEngineHzTeilstrecken, kTeilstrecken)
HZ_PRINT_ENGINE_GETTER(getPrintEngineHzFliesswegTs, kFliesswegTs)
HZ_PRINT_ENGINE_GETTER(getPrintEngineHzVentile, kVentile)
HZ_PRINT_ENGINE_GETTER(getPrintEngineHzPumpen, kPumpen)
HZ_PRINT_ENGINE_GETTER(getPrintEngineHzFormblatt, kFormblatt)
HZ_PRINT_ENGINE_GETTER(getPrintEngineHzDruckprobe, kDruckprobe)
HZ_PRINT_ENGINE_GETTER(getPrintEngineHzStueckliste, kStueckliste)
#undef HZ_PRINT_ENGINE_GETTER

void renderHzReport(CPrintEngine* engine, gfx::DC* dc, int firstPage, int lastPage) {
  if (!engine) return;
  // Page numbers arrive counted from 1, the engine's position from 0, and the range passed on is
  // relative to that position. Pages 3 to 5 become SetCurPage(2) and RenderPage(0, 2); a single
  // page ends in RenderPage(0, 0).
  engine->SetCurPage(firstPage - 1);
  engine->SetEngineDC(dc);
  engine->RenderPage(0, lastPage - firstPage);
}

// Valves and pumps need the report routines as well as a dimensioned network, since only the
// routines can tell whether there is anything to list. The two forms do not depend on the
// calculation, and the parts list has its own test. The remaining kinds share the default case.
bool isHzReportAvailable(HzReportKind kind) {
  HzReportRoutines* routines = getHzReportRoutines();
  switch (kind) {
    case HzReportKind::kVentile:
      return HzNetworkAtState(CHeizungConfig::kDimensioned) && routines && routines->hasValves();
    case HzReportKind::kPumpen:
      return HzNetworkAtState(CHeizungConfig::kDimensioned) && routines && routines->hasPumps();
    case HzReportKind::kFormblatt:
      return isHzFormRegion(CLocalizer::instance().GetMyRegionsToken());
    case HzReportKind::kDruckprobe:
      return true;
    case HzReportKind::kStueckliste:
      return HzMaterialsDetermined();
    default:
      return HzNetworkAtState(CHeizungConfig::kDimensioned);
  }
}

PRINTINFO_DATA makeHzReportEntry(HzReportKind kind) {
  const HzReportRow& row = kHzReportRows[HzIndex(kind)];
  PRINTINFO_DATA entry;
  entry.appName = row.appKey;
  entry.groupTitle = getLangText(row.groupTitle);
  entry.reportName = getLangText(row.title);
  entry.selected = row.first;
  entry.exportEntry = row.second;
  entry.exportFormats = HzFormatText(row.formats);
  // The closures capture only the kind and look up routines, engine and tree when called. An entry
  // can therefore be registered before the report routines are, and it follows a later exchange of
  // them.
  entry.pfnLayout = [kind](gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>& indexTexts,
                           int& pages) {
    HzReportRoutines* routines = getHzReportRoutines();
    // Without registered routines the layout yields 0 and leaves the index texts and page count as
    // they were.
    return routines ? routines->fill(kind, dc, info, indexTexts, pages) : 0;
  };
  entry.pfnPrintPage = [kind](gfx::DC* dc, ui::CPrintInfo*, int page, int) {
    renderHzReport(getHzPrintEngine(kind), dc, page, page);
  };
  // Only the tree's contents are dropped after printing; the engine stays in its slot for the next
  // run.
  entry.pfnEndPrinting = [kind](gfx::DC*, ui::CPrintInfo*) { getHzReportTree(kind)->cleanUp(); };
  if (row.formats != HzFormats::kNone)
    entry.pfnExport = [kind](const std::string& format, const std::string& path,
                             std::vector<std::string>& indexTexts, int& pages) {
      HzReportRoutines* routines = getHzReportRoutines();
      return routines && routines->exportText(kind, format, path, indexTexts, pages);
    };
  entry.pfnIsAvailable = [kind] { return isHzReportAvailable(kind); };
  entry.pfnCreateEngine = [kind] { return getHzPrintEngine(kind); };
  return entry;
}

void registerReportThemes() {
  CPrintInfoRegistry& registry = CPrintInfoRegistry::GetInstance();
  std::string app;
  for (int i = 0; i < kHzReportKindCount; ++i) {
    const HzReportRow& row = kHzReportRows[i];
    // The assignment inside the call remembers the key for the next row. The nine rows thus
    // announce three groups, at "Heizung_Kaelte", "Protokolle" and "Material", each before its
    // first report is added.
    if (app != row.appKey) registry.AddAppInfo(app = row.appKey);
    registry.AddPrintInfo(makeHzReportEntry(static_cast<HzReportKind>(i)));
  }
}
