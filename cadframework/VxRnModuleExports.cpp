/*
 * Gives a host access to component editing, pipe series, label settings, reports and the catalogue
 * list through one object. The constructor registers that object as the module instance, which the
 * free function fillReport later looks up. GetReportThemes has to run before fillReport, because
 * it creates the print engines and fills the map from engine to registry entry that fillReport
 * depends on. The pipe series methods share one lookup, which turns a series index into a registry
 * name and that into a table key.
 */
#include "VxRnModuleExports.h"

#include "CatalogList.h"
#include "DataTree.h"
#include "EntityData.h"
#include "EntityUtil.h"
#include "LiveObjects.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "NetCapture.h"
#include "NetModel.h"
#include "PipeTableSettings.h"
#include "PrintInfoRegistry.h"
#include "cad/Database.h"
#include "pipetables/PipeTables.h"
#include "ui/App.h"
#include "ui/Controls.h"

#include <cstdio>
#include <memory>

namespace {
// Returns a reference to the pointer, so the constructor and destructor can assign through it.
CVxRnModuleExports*& ModuleExportsInstance() {
  static CVxRnModuleExports* instance = nullptr;
  return instance;
}

// The series key of a pipe-series name: its fourth '#'-field.
std::string ModuleExportsSeriesKey(const std::string& name) {
  // Skips three '#' signs: "a#b#c#d#e" gives "d". A name with fewer signs gives an empty key, and
  // without a fourth sign the key runs to the end of the name.
  std::size_t start = 0;
  for (int field = 1; field < 4; ++field) {
    std::size_t hash = name.find('#', start);
    if (hash == std::string::npos) return {};
    start = hash + 1;
  }
  return name.substr(start, name.find('#', start) - start);
}

constexpr const char* kLiveExportsKind = "CVxRnModuleExports";
}  // namespace

CVxRnModuleExports::CVxRnModuleExports() {
  ModuleExportsInstance() = this;
  mvk::addLiveObject(kLiveExportsKind, this);
}

CVxRnModuleExports::~CVxRnModuleExports() {
  mvk::removeLiveObject(kLiveExportsKind, this);
  // A newer object may have taken over the slot; the end of an older one must not clear it.
  if (ModuleExportsInstance() == this) ModuleExportsInstance() = nullptr;
}

std::vector<CVxRnModuleExports*> CVxRnModuleExports::LiveObjects() {
  std::vector<CVxRnModuleExports*> objects;
  // The cast relies on this kind being registered with CVxRnModuleExports pointers, as the
  // constructor does.
  for (void* object : mvk::liveObjects(kLiveExportsKind))
    objects.push_back(static_cast<CVxRnModuleExports*>(object));
  return objects;
}

CVxRnModuleExports* CVxRnModuleExports::GetModuleInstance() {
  return ModuleExportsInstance();
}

PRINTINFO_DATA* CVxRnModuleExports::FindEngineEntry(CPrintEngine* engine) const {
  auto it = engines.find(engine);
  return it == engines.end() ? nullptr : it->second;
}

bool CVxRnModuleExports::EditComponent(cad::ObjectId id, void** tree, int) {
  if (id.isNull()) return false;
  CLangResourceScope resources;
  if (tree) *tree = nullptr;
  const std::string handle = objectIdToHandle(id);
  // A component already held by the capture is edited in place. Otherwise one is recognized from
  // the drawing block, and temporary keeps it alive until the end of this method.
  mvkNetComponent* component = nullptr;
  if (mvkNetErfassung* capture = getNetErfassung()) component = capture->findByHandle(handle);
  std::unique_ptr<mvkNetComponent> temporary;
  if (!component) {
    temporary = recognizeDrawingBlock(getNetFactory(), handle);
    component = temporary.get();
  }
  // The desktop's main window is the dialog's parent.
  if (!component || component->edit(ui::AfxGetMainWnd()) != 1) return false;
  // The entity has to be written before its data are read back, or the tree would show the state
  // before the edit.
  if (component->writeToEntity(cad::workingDatabase(), {}) != 0) return false;
  std::unique_ptr<CNode> data = readEntityXDataTree(id);
  // Without a tree pointer the answer is false although the edit is already written. On success
  // the caller takes over the CNode behind the pointer.
  if (!data || !tree) return false;
  *tree = data.release();
  return true;
}

pt::CPipeSeries* CVxRnModuleExports::FindPipeSeries(const std::string& materialKey, int seriesIndex) {
  pt::CPipeTables* tables = GetPipeTables();
  // A null result covers missing tables, a negative index and a registry name without a fourth
  // field as well as an unknown series.
  if (!tables || seriesIndex < 0) return nullptr;
  std::string key = ModuleExportsSeriesKey(GetSeriesRegistryName(seriesIndex));
  return key.empty() ? nullptr : tables->FindSeries(materialKey, key);
}

bool CVxRnModuleExports::GetPipeSeriesName(const std::string& materialKey, int seriesIndex,
                                           std::string& name) {
  name.clear();
  pt::CPipeSeries* series = FindPipeSeries(materialKey, seriesIndex);
  if (!series) return false;
  name = series->GetDisplayName();
  return true;
}

bool CVxRnModuleExports::GetPipeSeriesDimensions(const std::string& materialKey, int seriesIndex,
                                                 CArrayEx<std::string>& dimensions) {
  dimensions.SetSize(0);
  pt::CPipeSeries* series = FindPipeSeries(materialKey, seriesIndex);
  if (!series) return false;
  pt::POSITION pos = series->GetFirstDimensionPos();
  while (pt::CPipeDimension* dimension = series->GetNextDimension(pos))
    if (dimension->flags & GetDimensionFlag()) dimensions.Add(dimension->name);
  return true;
}

// A negative index or an index without a registry name leaves the stored default as it was.
void CVxRnModuleExports::SetDefaultPipeSeries(bool rigid, int seriesIndex) {
  if (seriesIndex < 0) return;
  std::string name = GetSeriesRegistryName(seriesIndex);
  if (!name.empty()) StoreSetting(rigid ? GetSettingKeys().defaultRigid : GetSettingKeys().defaultFlex, name);
}

void CVxRnModuleExports::SetDeactivatedPipes(const std::string&, const std::string& deactivated) {
  // The setting is stored even when no tables are loaded; loaded tables get their flags changed at
  // once, so GetPipeSeriesDimensions follows without a reload.
  StoreSetting(GetSettingKeys().deactivatedPipes, deactivated);
  if (pt::CPipeTables* tables = GetPipeTables())
    setPipeDimensionFlags(tables, deactivated, GetDimensionFlag());
}

uint32_t CVxRnModuleExports::GetDimensionFlag() const {
  return pt::kDimensionEnabled;
}

void CVxRnModuleExports::SetLabelBlocks(const std::string& base) {
  StoreSetting(GetSettingKeys().labelBlockLeft, base + "_L");
  StoreSetting(GetSettingKeys().labelBlockRight, base + "_R");
}

void CVxRnModuleExports::SetLabelTextHeight(double height) {
  // A real, as the labels read it (a text of the same name would leave them at their default).
  MARVEKVARS* vars = getMarvekVars();
  if (vars && vars->addDouble("RN_LABEL_TEXTHEIGHT", &height, kVarsDrawing) == 1)
    vars->setDouble("RN_LABEL_TEXTHEIGHT", &height, kVarsDrawing);
}

void CVxRnModuleExports::ClearReports() {
  // Until this is set again, fillReport answers the availability question with false.
  calculated = 0;
  reports.SetSize(0);
}

int CVxRnModuleExports::GetReportThemes(CArrayEx<VxRnModule::tMainTheme>& themes) {
  // New themes are added behind those already in the list, and the result counts both.
  // Applications without an entry that can create an engine add no theme.
  CPrintInfoRegistry& registry = CPrintInfoRegistry::GetInstance();
  CPrintInfoRegistry::POSITION appPos = 0;
  for (APPINFO_DATA* app = registry.GetFirstAppInfo(appPos); app; app = registry.GetNextAppInfo(appPos)) {
    VxRnModule::tMainTheme theme;
    CPrintInfoRegistry::POSITION pos = 0;
    // Just the first lookup is given the application name, so the loop itself has to stop at the
    // first entry of another application.
    for (PRINTINFO_DATA* entry = registry.GetFirstPrintInfo(pos, app->appName);
         entry && entry->appName == app->appName; entry = registry.GetNextPrintInfo(pos)) {
      if (!entry->pfnCreateEngine) continue;
      CPrintEngine* engine = entry->pfnCreateEngine();
      // fillReport receives nothing but the engine, so this map is its way back to the entry.
      engines[engine] = entry;
      // Overwritten for each entry, so the title of the last one with an engine names the theme.
      theme.text = entry->groupTitle;
      theme.subThemes.Add({entry->reportName, engine, &fillReport});
    }
    if (theme.subThemes.GetSize() > 0) themes.Add(std::move(theme));
  }
  return themes.GetSize();
}

void CVxRnModuleExports::ExportStuecklisteAsd(const std::string& path) {
  CPrintInfoRegistry& registry = CPrintInfoRegistry::GetInstance();
  CPrintInfoRegistry::POSITION pos = 0;
  for (PRINTINFO_DATA* entry = registry.GetFirstPrintInfo(pos, ""); entry;
       entry = registry.GetNextPrintInfo(pos)) {
    // The format list is searched for the name with its closing bar. The first entry that fits
    // does the export and the search ends; without one nothing is written.
    if (entry->exportEntry && entry->pfnExport && entry->exportFormats.find("ASD|") != std::string::npos) {
      entry->pfnExport("ASD", path, registry.sharedTexts, pageCount);
      return;
    }
  }
}

int CVxRnModuleExports::FillCatalogCombo(void* combo) {
  auto* box = static_cast<ui::CComboBox*>(combo);
  if (!box) return -1;
  box->ResetContent();
  const std::string current = GetCurrentCatalogId();
  // Remembers the row of the current catalogue; with no match the box is filled but has no
  // selection set here, and the result is -1.
  int last = -1;
  for (const mvkCatalogEntry& entry : getCatalogList()) {
    const int index = box->AddString(entry.name);
    if (index < 0) continue;
    // A copy: the list is rebuilt while a dialog may still show the box.
    box->SetItemDataOwned(index, std::make_unique<std::string>(entry.id));
    if (entry.id == current) last = index;
  }
  return last < 0 ? -1 : box->SetCurSel(last);
}

bool CVxRnModuleExports::SetCatalog(const std::string&, const std::string&) {
  return false;
}

bool fillReport(gfx::DC* dc, ui::CPrintInfo* info, CPrintEngine* engine) {
  CVxRnModuleExports* exports = CVxRnModuleExports::GetModuleInstance();
  PRINTINFO_DATA* entry = exports ? exports->FindEngineEntry(engine) : nullptr;
  if (!entry) return false;
  // With neither a device context nor print info the call is a question: can this report be
  // printed now? That needs a finished calculation and an active entry.
  if (!dc && !info) return exports->calculated != 0 && CPrintInfoRegistry::IsActive(*entry);
  if (entry->pfnLayout)
    entry->pfnLayout(dc, info, CPrintInfoRegistry::GetInstance().sharedTexts, exports->pageCount);
  // Drawing also ends with false, so the result has a meaning just for the question above.
  return false;
}
