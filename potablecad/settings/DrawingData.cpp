/*
 * Sets up and releases what the module keeps for the open drawing: the network layer lists, the
 * pipe and insulation tables of the chosen catalogue, the installation kinds and the command
 * hooks. initDrawingData is the main path: it discards the old network, takes over former layer
 * keys, loads the settings record and then builds the tables from its catalogue. It does nothing
 * until setModuleInitialised(true) was called. The layer lookup works on lists cached in a shared
 * state, and releaseDrawingData takes the setup down again.
 */
#include "DrawingData.h"

#include "ArticleDbImport.h"
#include "Config1988.h"
#include "DrawingFiles.h"
#include "LayerGruppe.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "ModuleHelpers.h"
#include "MvkStrUtil.h"
#include "NetBauteil.h"
#include "NetCapture.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "NetObject.h"
#include "PipeSystemRegistry.h"
#include "PipeTableObjects.h"
#include "PipeTableSettings.h"
#include "PotableCadApp.h"
#include "PotableReports.h"
#include "PotableVars.h"
#include "RohrNetzSystem.h"
#include "TecDataList.h"
#include "TwLabel.h"
#include "cad/Database.h"
#include "cad/Objects.h"
#include "modelcore/FrameworkManager.h"
#include "modelcore/LayerParts.h"
#include "mvkArmaturenContainer.h"
#include "pipetables/PipeTablesExports.h"

#include <cstdio>
#include <new>
#include <string_view>

namespace {

// The network layer settings in search order, with their former keys, medium codes and the line kind
// whose trade layers stand in for an empty setting (ring main and circulation cross: 5 and 4).
struct DrawingDataLayerRow {
  const char* key;
  const char* formerKey;
  int32_t medium;
  // Passed to getTradeLayerNames when the setting under key is empty.
  int tradeKind;
};
// The order decides for a layer that stands in two lists: the row found first gives the medium
// code.
constexpr DrawingDataLayerRow kDrawingDataLayers[] = {
    {"LAYER_TW_SYM", "LAYER_1988_SYM", 16, 0}, {"LAYER_TW_TWK", "LAYER_1988_TWK", 1, 1},
    {"LAYER_TW_TWW", "LAYER_1988_TWW", 2, 2},  {"LAYER_TW_TWM", "LAYER_1988_TWM", 3, 3},
    {"LAYER_TW_TWR", "LAYER_1988_TWR", 32, 5}, {"LAYER_TW_TWZ", "LAYER_1988_TWZ", 8, 4}};
// Sizes the cached lists and bounds the loops of getLayerMediumCode, so it has to equal the number
// of rows above.
constexpr int kDrawingDataLayerCount = 6;
// Drawings with a version below this one have their layer settings copied from the former keys;
// 6.05 itself counts as current.
constexpr double kDrawingDataFirstCurrentVersion = 6.05;

struct DrawingDataState {
  // The index is that of the row in kDrawingDataLayers.
  std::string layers[kDrawingDataLayerCount];  // resolved lists, kept to unload
  std::vector<std::unique_ptr<CEinbauart>> einbauarten;
  bool initialised = false;
};
DrawingDataState& DrawingDataGlobals() {
  static DrawingDataState state;
  return state;
}

// Case-insensitive comparison of two whole names (UTF-8 bytes above ASCII compare as they are).
bool DrawingDataSameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // Lower-case ASCII letters lie 32 above their capitals, so 'a' (97) becomes 'A' (65).
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Calls f with every ';'-field of the list up to the first empty one.
template <class F>
bool DrawingDataEachField(const std::string& list, F&& f) {
  // The callback steers the walk: true stops it and becomes the result, false goes on to the next
  // field. The view it receives points into the list, so whatever it keeps must be copied.
  std::size_t start = 0;
  while (start < list.size()) {
    const std::size_t semi = list.find(';', start);
    const std::string_view field =
        std::string_view(list).substr(start, semi == std::string::npos ? std::string::npos : semi - start);
    // For "A;B;;C" the callback sees A and B, and the walk ends here with false.
    if (field.empty()) return false;
    if (f(field)) return true;
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return false;
}

// The setting of a layer row (scope 2); empty when missing.
std::string DrawingDataLayerSetting(const DrawingDataLayerRow& row) {
  std::string value;
  getPotableVars().getString(row.key, &value, kVarsDrawingFirst);
  return value;
}

// Sets each shared pointer to null before the table behind it is destroyed, so the getters do not
// hand out a dead table. Destroying and freeing are separate steps because initPipeTables
// constructs the tables in memory taken from ::operator new.
void DrawingDataDestroyPipeTables() {
  if (pt::CPipeTables* series = getPipeSeriesTable()) {
    setPipeSeriesTable(nullptr);
    PipeTables_Destroy(series);
    ::operator delete(static_cast<void*>(series));
  }
  if (pt::CInsulationTables* insulation = getInsulationTable()) {
    setInsulationTable(nullptr);
    InsulationTables_Destroy(insulation);
    ::operator delete(static_cast<void*>(insulation));
  }
}

// Fills an empty default series key from the table's default series of that kind.
void DrawingDataFillDefaultKey(pt::CPipeTables* tables, pt::CPipeSeries* series, std::string& key) {
  // A key already chosen in the settings stays, and without a default series the key remains
  // empty.
  if (series && key.empty()) key = tables->GetSeriesKeyText(*series);
}

// The text layer: sanitary trade, component "TEXTE", no medium.
std::string DrawingDataTextLayerName() {
  cad::Database* db = cad::workingDatabase();
  const mvkBaseLayerPartManager& trades = *mvkGewerkeManager::instance();
  const cad::ObjectId trade = trades.getAtDictkuerzel("S", db);
  const cad::ObjectId component = mvkKomponentenManager::instance()->getAtDictkuerzel("TEXTE", db);
  const cad::ObjectId medium = mvkMedienManager::instance()->getAtDictkuerzel("$OHNE$", db);
  return mvkFrameworkManager::getLayername(nullptr, nullptr, &trade, nullptr, &component, &medium, true,
                                           false);
}

}  // namespace

// Returns the medium code of the network layer with this name, or 0 if no list contains it. With
// reload false it works on the cached lists, so changed layer settings take effect after a call
// with reload true. A null name returns 0 after the lists have been brought up to date.
int32_t getLayerMediumCode(const char* layerName, bool reload) {
  DrawingDataState& state = DrawingDataGlobals();
  for (int i = 0; i < kDrawingDataLayerCount; ++i) {
    const DrawingDataLayerRow& row = kDrawingDataLayers[i];
    if (reload) getPotableVars().getString(row.key, &state.layers[i], kVarsDrawingFirst);
    // Runs with and without reload, so a list that is still empty is asked for again at the next
    // call.
    if (state.layers[i].empty()) state.layers[i] = getTradeLayerNames(row.tradeKind);
  }
  if (!layerName) return 0;
  const std::string_view name(layerName);
  for (int i = 0; i < kDrawingDataLayerCount; ++i)
    if (DrawingDataEachField(state.layers[i],
                             [&](std::string_view field) { return DrawingDataSameName(field, name); }))
      return kDrawingDataLayers[i].medium;
  return 0;
}

// Collects the names from the layer settings that exist in the working drawing. The settings are
// read anew instead of from the cached lists. The result is false if the database or its layer
// table cannot be had or if no name is found, and the vector is then empty.
bool C1988Config::collectTwNetzLayer(std::vector<std::string>& layers) const {
  layers.clear();
  cad::Database* db = cad::workingDatabase();
  if (!db) return false;
  cad::ObjectPointer<cad::SymbolTable> table(db->layerTableId(), cad::OpenMode::kForRead);
  if (table.openStatus() != cad::eOk) return false;
  std::string joined;
  for (const DrawingDataLayerRow& row : kDrawingDataLayers) {
    std::string value = DrawingDataLayerSetting(row);
    if (value.empty()) value = getTradeLayerNames(row.tradeKind);
    // An empty value must not be joined: it would leave two semicolons in a row, and the walk
    // below stops at an empty field.
    if (value.empty()) continue;
    if (!joined.empty()) joined += ';';
    joined += value;
  }
  DrawingDataEachField(joined, [&](std::string_view field) {
    cad::ObjectId id;
    // Names without a record in the layer table are left out. A layer named in two settings is
    // added twice.
    if (table->getAt(field, id) == cad::eOk) {
      cad::ObjectPointer<cad::LayerTableRecord> record(id, cad::OpenMode::kForRead);
      if (record.openStatus() == cad::eOk) layers.emplace_back(field);
    }
    // Returning false keeps the walk going, since all fields are wanted and not the first match.
    return false;
  });
  return !layers.empty();
}

// loadInstallationKinds clears this list, so pointers to its entries do not outlive a change of
// catalogue.
const std::vector<std::unique_ptr<CEinbauart>>& getEinbauarten() {
  return DrawingDataGlobals().einbauarten;
}

// Reads the installation kinds of one manufacturer. The old list is cleared first, so an unknown
// manufacturer or a catalogue without the text table leaves it empty.
void loadInstallationKinds(const std::string& manufacturerId) {
  std::vector<std::unique_ptr<CEinbauart>>& kinds = DrawingDataGlobals().einbauarten;
  kinds.clear();
  // An unknown record must not leave the current one's texts to be read.
  if (matdb::MatSelectRecord(manufacturerId.c_str()) < 0) return;
  char tableName[64];
  std::snprintf(tableName, sizeof tableName, "%s.Texte", "DIN1988");
  CMatTableBody* table = nullptr;
  if (matdb::MatGetTable(table, nullptr, tableName) != MAT_OK || !table) return;
  // Counts through the rows Einbauart0, Einbauart1 and so on until one has no handle or no text.
  // With rows 0, 1 and 3 present, row 3 is not reached. A row that has a text but no name is
  // skipped without ending the count.
  for (int n = 0;; ++n) {
    char rowKey[32];
    std::snprintf(rowKey, sizeof rowKey, "Einbauart%d", n);
    const matdb::MATHANDLE key = matdb::MatStringToHandle(rowKey);
    auto kind = std::make_unique<CEinbauart>();
    if (!key || matdb::MatGetString(kind->text, table, key, 1, n) != MAT_OK) break;
    // An empty cell reads as found: a kind needs its name.
    if (matdb::MatGetString(kind->name, table, key, 0, 0) == MAT_OK && !kind->name.empty())
      kinds.push_back(std::move(kind));
  }
}

// Replaces both tables with those of the given catalogue and adjusts the settings that depend on
// them. The record must be loaded before, because its empty default keys are filled from the new
// tables. The result is true in each case.
bool initPipeTables(const std::string& catalogueId) {
  DrawingDataDestroyPipeTables();
  // The memory is taken raw and the object is constructed in it, so it must be released through
  // DrawingDataDestroyPipeTables and not with a delete expression.
  pt::CPipeTables* series = PipeTables_Construct(::operator new(sizeof(pt::CPipeTables)));
  pt::CInsulationTables* insulation =
      InsulationTables_Construct(::operator new(sizeof(pt::CInsulationTables)));
  setPipeSeriesTable(series);
  setInsulationTable(insulation);
  PipeTables_SetSourceFolder(series, "");
  PipeTables_LoadCatalogue(series, catalogueId.c_str());
  PipeTables_Finish(series);
  InsulationTables_LoadCatalogue(insulation, catalogueId.c_str());
  InsulationTables_Finish(insulation);
  PipeTables_MarkUnchanged(series);
  InsulationTables_MarkUnchanged(insulation);

  C1988Config& config = getC1988Config();
  DrawingDataFillDefaultKey(series, PipeTables_GetDefaultRigid(series), config.defaultRigidPipe);
  DrawingDataFillDefaultKey(series, PipeTables_GetDefaultFlexible(series), config.defaultFlexPipe);
  // Changes the record only; nothing is stored here.
  if (config.catalogueId == "USER") config.alwaysRecalcMaterial = 0;
  if (config.stockList.empty()) config.stockList = getModuleProfile().stockListKey;

  // With a stock list its name becomes the third application name and is registered as well;
  // otherwise the two fixed names remain.
  if (!config.stockList.empty()) {
    setTwAppNames({"MARVEK", "MARVEK_1988", config.stockList});
    addRegApp(config.stockList);
  } else {
    setTwAppNames({"MARVEK", "MARVEK_1988"});
  }
  // Matters when the catalogue changes while a network is captured; initDrawingData has set the
  // capture to null before it calls this.
  if (mvkNetErfassung* capture = getNetErfassung()) capture->resetCalcValues();
  loadInstallationKinds(catalogueId);
  return true;
}

// Prepares the drawing now open. The order counts: former keys are copied before the settings are
// used, the record is loaded before the tables that need its catalogue, and the default pipes are
// registered once the tables may have filled their keys.
bool initDrawingData() {
  if (!isModuleInitialised()) return true;
  setNetErfassung(nullptr);
  setNetContainer(nullptr);
  getPipeSystemRegistry().load();

  MARVEKVARS& vars = getPotableVars();
  // Stays at 11.0 if the drawing holds no version, so such a drawing counts as current and no
  // former key is copied.
  double version = 11.0;
  vars.getDouble("VERSION_1988", &version, kVarsDrawing);
  if (version < kDrawingDataFirstCurrentVersion) {
    for (const DrawingDataLayerRow& row : kDrawingDataLayers) {
      std::string former;
      // An empty former value is skipped, so it does not wipe out a setting under the present key.
      if (vars.getString(row.formerKey, &former, kVarsDrawingFirst) && !former.empty())
        vars.setString(row.key, &former, kVarsDrawingFirst, 0);
    }
    std::string formerText;
    if (vars.getString("S_LAYER_TEXT_1988", &formerText, kVarsDrawingFirst) && !formerText.empty())
      vars.setString("LAYER_TW_TEXT", &formerText, kVarsDrawingFirst, 0);
  }

  createKomponenteRecord("TEXTE_TW", getLangText("@LayerKomponentenKzl@TEXTE_TW"),
                         getLangText("@LayerKomponentenBez@Texte TW"));
  std::string textLayer;
  if (!vars.getString("LAYER_TW_TEXT", &textLayer, kVarsDrawingFirst) || textLayer.empty()) {
    textLayer = DrawingDataTextLayerName();
    // A result of 1 means the key exists already, here with an empty text, so the built name is
    // then set over it.
    if (vars.addString("LAYER_TW_TEXT", &textLayer, kVarsDrawing) == 1)
      vars.setString("LAYER_TW_TEXT", &textLayer, kVarsDrawingFirst, 0);
  }

  C1988Config& config = getC1988Config();
  config.Load();
  if (config.stockList.empty()) config.stockList = getModuleProfile().stockListKey;
  initPipeTables(config.catalogueId);

  mvkTecDataList::getInstance();
  mvkNetObject::registerRegApps();
  getDrawingUnit(true, kVarsDrawing);

  if (pt::CPipeTables* tables = getPipeSeriesTable()) {
    applyDefaultPipeSeries();
    // A default key for which GetSubStr yields no text, such as an empty one, is not entered in
    // the registry.
    for (const std::string* key : {&config.defaultRigidPipe, &config.defaultFlexPipe})
      if (!mvkStrUtil::GetSubStr(key->c_str(), 4, '#').empty()) getPipeSystemRegistry().findOrAdd(*key);
    setPipeDimensionFlags(tables, config.deactivatedPipes, 2);
    assignPipeSeriesSetNames(tables, config.zetaToSystem);
  }

  getStrvVorwahl().loadFromSetting(&vars, "TW_STRV");
  getTstrvVorwahl().loadFromSetting(&vars, "TW_TSTRV");
  loadAmbientData();
  return true;
}

// Builds the standard name on each call and does not look at LAYER_TW_TEXT, so a different layer
// set there is not returned.
std::string getTwTextLayerName() {
  return DrawingDataTextLayerName();
}

bool isModuleInitialised() {
  return DrawingDataGlobals().initialised;
}

// Changes the flag alone; the setup itself is done by a following initDrawingData.
void setModuleInitialised(bool initialised) {
  DrawingDataGlobals().initialised = initialised;
}

// The first question stores the default of 1.0 in the drawing, so the key is there for later
// reads.
double getTwSuchradius() {
  MARVEKVARS& vars = getPotableVars();
  double radius = 1.0;
  if (!vars.getDouble("TW_SUCHRADIUS", &radius, kVarsDrawing))
    vars.addDouble("TW_SUCHRADIUS", &radius, kVarsDrawing);
  return radius;
}

// Unlike the search radius, a scale that does not exist reads as 1.0 without being stored.
double getMassstab() {
  double scale = 1.0;
  getPotableVars().getDouble("MASSSTAB", &scale, kVarsDrawing);
  return scale;
}

void installDrawingDataHooks() {
  // Asks without reload, so a lookup does not read the settings each time.
  setLayerMediumLookup([](const std::string& layer) {
    return static_cast<uint16_t>(getLayerMediumCode(layer.c_str(), false));
  });
  PotableCommands& commands = getPotableCommands();
  commands.reinitManufacturerData = [] { return initDrawingData(); };
  commands.runLabelSettings = [] { return showLabelSettingsDialog(nullptr) == 1; };
  // The desktop's reload defines the drawing settings again in the drawing now open.
  commands.readModuleSettings = [] {
    // The application is fetched when the command runs, not when the hook is installed; without
    // one the command reports false.
    PotableCadApp* app = getPotableCadApp();
    if (!app) return false;
    app->readDrawingSettings(app->vars());
    return true;
  };
  // The calculation does not use whether the capture went through: its messages say so.
  commands.runCalculation = [] { captureNetwork(); };
  // The module's windows bring the initialisation with its catalogue check and wait message; without
  // them the first command only sets the drawing up.
  if (!commands.initManufacturerData)
    commands.initManufacturerData = [] {
      // The flag has to be set first, since initDrawingData returns at once without it.
      setModuleInitialised(true);
      return initDrawingData();
    };
}

// Takes the setup down in dependency order: the layer lookup is detached first, the network goes
// before the registry and the tables, and the flag is cleared last. initDrawingData then does
// nothing until the flag is set again.
void releaseDrawingData() {
  setLayerMediumLookup(nullptr);
  matdb::MatSaveModified(false);
  setNetErfassung(nullptr);
  setNetContainer(nullptr);
  getPipeSystemRegistry().clear();
  releaseAmbientData();
  DrawingDataDestroyPipeTables();
  DrawingDataGlobals().einbauarten.clear();
  CRohrNetzSystem::Release(nullptr);
  setModuleInitialised(false);
}
