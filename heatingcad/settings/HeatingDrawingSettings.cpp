// A heating drawing's own settings, its pipe tables and the network's layers.
#include "HeatingDrawingSettings.h"
#include "HzArmaturen.h"

#include "ArticleDbImport.h"
#include "DrawingFiles.h"
#include "HeatingCadApp.h"
#include "HeatingMedium.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzSubsystem12.h"
#include "LayerGruppe.h"
#include "LayerKeyText.h"
#include "MarvekVars.h"
#include "MvkStrUtil.h"
#include "NameRegistry.h"
#include "NetCapture.h"
#include "NetLabelModel.h"
#include "PipeMedium.h"
#include "PipeTableSettings.h"
#include "cad/Database.h"
#include "cad/Objects.h"
#include "pipetables/PipeTablesExports.h"

#include <map>

namespace {

// One default per key: kReal and kInt use number, kText uses text. A kText row needs a non-null
// text, because a std::string is built from it.
struct HzDrawingSetting {
  const char* key;
  enum Kind { kReal, kInt, kText } kind;
  double number;
  const char* text;
};
constexpr HzDrawingSetting kHzDrawingSettings[] = {
    {"VERSION_HEIZUNG", HzDrawingSetting::kReal, 0.0, nullptr},
    {"USE_OLD_GLEICHZEITIGKEITEN", HzDrawingSetting::kInt, 0, nullptr},
    {"MASSSTAB", HzDrawingSetting::kReal, 50.0, nullptr},
    {"ZEICHNUNGSEINHEIT", HzDrawingSetting::kReal, 1.0, nullptr},
    {"STDVERTEILER_HEIZUNG", HzDrawingSetting::kText, 0, ""},
    {"DEAKTIVIERTE_ROHRE_HEIZUNG", HzDrawingSetting::kText, 0, ""},
    {"LAYER_HE_SYM", HzDrawingSetting::kText, 0, ""},
    {"LAYER_HE_VL", HzDrawingSetting::kText, 0, ""},
    {"LAYER_HE_RL", HzDrawingSetting::kText, 0, ""},
    {"LAYER_HEIZUNG_TEXT", HzDrawingSetting::kText, 0, ""},
    {"MEDIUM_HEIZUNG", HzDrawingSetting::kText, 0, "Wasser.mdd"},
};

// The default of a kind of pipe: the default series' key text, when the field is still empty.
void HzFillDefaultPipe(pt::CPipeTables& tables, pt::CPipeSeries* series, std::string& key) {
  // Fills only an empty field, so a default pipe that was read from the drawing is kept.
  if (series && key.empty()) key = tables.GetSeriesKeyText(*series);
}

}  // namespace

// The series a default pipe names (its fourth '#'-field) becomes the default of its kind; the whole
// text joins the heating pipe systems.
void hzApplyDefaultPipe(pt::CPipeTables& tables, const std::string& key, bool rigid) {
  const std::string series = mvkStrUtil::GetSubStr(key.c_str(), 4, '#');
  // Without a series name neither the tables' defaults nor the registry are touched.
  if (series.empty()) return;
  const uint16_t index = PipeTables_GetSeriesIndex(&tables, series.c_str());
  if (rigid)
    PipeTables_SetDefaultRigid(&tables, index);
  else
    PipeTables_SetDefaultFlexible(&tables, index);
  getHzPipeSystemRegistry().findOrAdd(key);
}

// Reads nothing back: each row of the table is offered to the drawing through the add call for its
// kind. The calls take addresses, hence the local copies for whole numbers and texts.
void HeatingCadApp::readDrawingSettings(MARVEKVARS* vars) {
  if (!vars) return;
  for (const HzDrawingSetting& s : kHzDrawingSettings) {
    switch (s.kind) {
      case HzDrawingSetting::kReal:
        vars->addDouble(s.key, &s.number, kVarsDrawing);
        break;
      case HzDrawingSetting::kInt: {
        const int value = static_cast<int>(s.number);
        vars->addInt(s.key, &value, kVarsDrawing);
        break;
      }
      case HzDrawingSetting::kText: {
        const std::string text = s.text;
        vars->addString(s.key, &text, kVarsDrawing);
        break;
      }
    }
  }
}

// Brings the module's state in line with the current drawing. The order matters: the old capture
// and network go first, older settings are carried over next, then the fields are loaded, and only
// then are the pipe tables built from them. It returns false only when the medium is missing or
// cannot be loaded.
bool CHeizungConfig::LoadDrawingSettings() {
  // Before the first-use loading there is nothing to set up; ensureManufacturerData calls this
  // method itself once the data are there.
  if (!isManufacturerDataLoaded()) return true;
  setHzNetErfassung(nullptr);
  if (const HzNetworkHooks& hooks = getHzNetworkHooks(); hooks.deleteNetwork) hooks.deleteNetwork();
  MARVEKVARS* vars = getMarvekVars();
  // Stays 0.0 for the version tests below when the drawing has no version or the variables are not
  // available.
  double version = 0.0;
  if (vars) vars->getDouble("VERSION_HEIZUNG", &version, kVarsDrawingFirst);
  getHzConnectionSystemRegistry().load();
  getHzPipeSystemRegistry().load();
  heating::loadArmaturenVorwahlen();
  // This limit is inclusive, unlike the one for the symbol layer: a drawing at exactly this
  // version still gets the old simultaneity setting.
  if (vars && version <= kHeatingOldSimultaneityVersion) {
    const int old = 1;
    vars->setInt("USE_OLD_GLEICHZEITIGKEITEN", &old, kVarsDrawingFirst);
  }
  // Older drawings kept the symbol layer under "LAYER_HEIZUNG". It fills an empty setting only: copied
  // on every load until the version is stored, it overwrote a layer chosen meanwhile.
  if (vars && version < kHeatingSymbolLayerVersion) {
    std::string former, current;
    vars->getString("LAYER_HE_SYM", &current, kVarsDrawingFirst);
    if (current.empty() && vars->getString("LAYER_HEIZUNG", &former, kVarsDrawingFirst))
      vars->setString("LAYER_HE_SYM", &former, kVarsDrawingFirst, 0);
  }
  const std::string texts = getLayerPartName("KOMPONENTE_TEXTE");
  createKomponenteRecord("TEXTE", "TEXTE", texts);
  if (vars) {
    std::string textLayer;
    vars->getString("LAYER_HEIZUNG_TEXT", &textLayer, kVarsDrawingFirst);
    // A missing text layer is composed and written back, so later readers of the key find the same
    // name.
    if (textLayer.empty()) {
      textLayer = composeLayerName("H", "TEXTE");
      vars->setString("LAYER_HEIZUNG_TEXT", &textLayer, kVarsDrawingFirst, 0);
    }
  }
  // Must precede the table set-up, because it resets all fields and then reads the catalogue and
  // default pipes used below.
  Load();
  // The edition's stock list replaces whatever Load has put into the field.
  stockList = getEditionProfile().stockListKey;
  // Fills empty default pipe fields through getHeizungConfig(), so the two calls of
  // hzApplyDefaultPipe below see them only if this object is the published configuration.
  setUpPipeTables(catalogueId);
  getDrawingUnit(true);
  if (pt::CPipeTables* tables = getHzSeriesTables()) {
    hzApplyDefaultPipe(*tables, defaultRigidPipe, true);
    hzApplyDefaultPipe(*tables, defaultFlexPipe, false);
    std::string deactivated;
    if (vars) vars->getString("DEAKTIVIERTE_ROHRE_HEIZUNG", &deactivated, kVarsDrawingFirst);
    // The flags belong to the tables just built. Set any earlier, they would have been lost with
    // the former tables.
    setPipeDimensionFlags(tables, deactivated, pt::kDimensionEnabled);
  }
  CPipeMedium* medium = getHzPipeMedium();
  if (!medium || !loadMediumFile("MEDIUM_HEIZUNG", "Wasser.mdd", *medium)) return false;
  if (HzModuleCommands* commands = getHzModuleCommands()) commands->reloadInsulationTables();
  return true;
}

// Discards both tables and builds them from the given catalogue, so table and series pointers
// obtained before this call are invalid. The catalogue is loaded and finished first, and the state
// reached then is the one marked as unchanged.
bool setUpPipeTables(const std::string& catalogueId) {
  replaceHzPipeTables(true);
  pt::CPipeTables* series = getHzSeriesTables();
  pt::CInsulationTables* insulation = getHzInsulationTables();
  // The heating module's series keys name its medium word where the tables' own text stands.
  series->tableName = "Heizung";
  PipeTables_SetSourceFolder(series, "");
  PipeTables_LoadCatalogue(series, catalogueId.c_str());
  PipeTables_Finish(series);
  InsulationTables_LoadCatalogue(insulation, catalogueId.c_str());
  InsulationTables_Finish(insulation);
  PipeTables_MarkUnchanged(series);
  InsulationTables_MarkUnchanged(insulation);

  if (CHeizungConfig* config = getHeizungConfig()) {
    HzFillDefaultPipe(*series, PipeTables_GetDefaultRigid(series), config->defaultRigidPipe);
    HzFillDefaultPipe(*series, PipeTables_GetDefaultFlexible(series), config->defaultFlexPipe);
    if (config->stockList.empty()) config->stockList = getEditionProfile().stockListKey;
    // The stock list's name joins the two fixed application names only when there is one, and only
    // it is registered through addRegApp here. Without it the chain holds "Marvek" and "LSE"
    // alone.
    if (!config->stockList.empty()) {
      setHzAppNames({"Marvek", "LSE", config->stockList});
      addRegApp(config->stockList);
    } else {
      setHzAppNames({"Marvek", "LSE"});
    }
  }
  matdb::MatSelectRecord(catalogueId.c_str());
  // LoadDrawingSettings has already dropped the capture when it gets here; a caller that changes
  // the catalogue of a captured network has its calculated values reset.
  if (mvkNetErfassung* capture = getHzNetErfassung()) capture->resetCalcValues();
  return true;
}

// The list is emptied first, so it is also empty when there is no drawing or its layer table
// cannot be opened. Settings of "A;B", nothing, and "C", with no default for the second, join to
// "A;B;C"; if the drawing has no layer B, the result is A and C.
void collectHzNetzLayer(std::vector<std::string>& layers) {
  layers.clear();
  cad::Database* db = cad::workingDatabase();
  if (!db) return;
  cad::ObjectPointer<cad::SymbolTable> table(db->layerTableId(), cad::OpenMode::kForRead);
  if (!table) return;
  MARVEKVARS* vars = getMarvekVars();
  std::string joined;
  // The position is also the argument for getDefaultNetworkLayers, so the keys cannot be reordered
  // on their own.
  const char* keys[] = {"LAYER_HE_SYM", "LAYER_HE_VL", "LAYER_HE_RL"};
  for (int kind = 0; kind < 3; ++kind) {
    std::string names;
    if (vars) vars->getString(keys[kind], &names, kVarsDrawingFirst);
    if (names.empty()) names = getDefaultNetworkLayers(kind);
    if (names.empty()) continue;
    // The separator is set only between non-empty parts, which keeps empty names out of the joined
    // text.
    if (!joined.empty()) joined += ';';
    joined += names;
  }
  for (const std::string& name : splitLayerFields(joined)) {
    cad::ObjectId id;
    if (table->getAt(name, id) == cad::eOk) layers.push_back(name);
  }
}

std::string getLayerPartName(const std::string& key) {
  return GetLayerKeyText(key);
}
