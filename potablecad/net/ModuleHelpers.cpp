/*
 * Gives the drinking-water module its display texts, layer name lists and start-up settings. The
 * text functions map a number (unit, medium, building type) through a fixed table or switch and
 * translate the result, with a fallback for numbers outside it. The layer functions collect
 * abbreviations from the trade and component managers into lists closed by ';' and have
 * findMatchingLayers turn them into layer names. Most of the choices depend on the shared
 * configuration from getC1988Config, while the article lookup also changes which database record
 * is current and selects the configured catalogue again afterwards.
 */
#include "ModuleHelpers.h"

#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "Config1988.h"
#include "LayerGruppe.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "ModulePaths.h"
#include "ModuleStrings.h"
#include "MvkStrUtil.h"
#include "PipeTableObjects.h"
#include "ReportUtil.h"
#include "TecLine.h"
#include "cad/Database.h"
#include "modelcore/LayerParts.h"
#include "os/MessageBox.h"
#include "pipetables/PipeTables.h"

#include <cstdio>
#include <iterator>
#include <utility>

namespace {
struct ModuleHelpersUnit {
  // Key handed to getUnitText, not the text that is shown.
  const char* text;
  // Decimal places used when the caller passes a negative number of decimals.
  int decimals;
};
// The position in the table is the unit number, 0 for Pa up to 5 for hPa, so reordering the rows
// would change what a configured pressureUnit means.
constexpr ModuleHelpersUnit kModuleHelpersUnits[] = {{"Pa", 0},    {"mbar", 1}, {"bar", 4},
                                                     {"mm WS", 0}, {"kPa", 2},  {"hPa", 1}};

// A negative unit stands for the configured one. The range check comes after that replacement, so
// a configured value outside the table also ends in null.
const ModuleHelpersUnit* moduleHelpersUnit(int unit) {
  if (unit < 0) unit = getC1988Config().pressureUnit;
  if (unit < 0 || unit >= static_cast<int>(std::size(kModuleHelpersUnits))) return nullptr;
  return &kModuleHelpersUnits[unit];
}

std::string moduleHelpersTranslate(const char* text) {
  return getLangText(text);
}

constexpr double kModuleHelpersDataVersion = 11.0;

// Appends the layer abbreviation of the part of that key and ';'; nothing for a part the drawing lacks.
void moduleHelpersAppendPart(std::string& list, const mvkBaseLayerPartManager& manager, const char* key) {
  const std::string abbreviation =
      mvkBaseLayerPartManager::getLayerkuerzel(manager.getAtDictkuerzel(key, cad::workingDatabase()));
  if (abbreviation.empty()) return;
  list += abbreviation;
  list += ';';
}
}  // namespace

std::string getPressureUnitText(int unit) {
  const ModuleHelpersUnit* u = moduleHelpersUnit(unit);
  return u ? getUnitText(u->text) : std::string();
}

// Builds a printf format for a pressure. With unit 2 (bar) and decimals -1 the table's 4 places
// give "%.4f"; decimals 0 is a real request and gives "%.0f". An unknown unit gives an empty
// string, which callers must not use as a format.
std::string getPressureFormat(int decimals, int unit) {
  const ModuleHelpersUnit* u = moduleHelpersUnit(unit);
  if (!u) return {};
  char format[32];
  std::snprintf(format, sizeof format, "%%.%df", decimals < 0 ? u->decimals : decimals);
  return format;
}

std::string getMediumName(uint16_t medium) {
  switch (medium) {
    case 1:
      return moduleHelpersTranslate("Kaltwasser");
    case 2:
      return moduleHelpersTranslate("Warmwasser");
    case 3:
      return moduleHelpersTranslate("Mischwasser");
    case 8:
      return moduleHelpersTranslate("Zirkulation");
    default:
      return "-";
  }
}

// The configured method picks the column and the medium picks the row. Medium 33 shares its keys
// with 1 and 34 with 2. A method of neither group, or a medium without a row, gives an empty
// string.
std::string getLineTypeKey(uint16_t medium) {
  struct Row {
    uint16_t medium;
    const char* din;  // methods 0 and 1
    const char* en;   // methods 3 and 4
  };
  static constexpr Row kRows[] = {
      {1, "@Leitungstyp@TWK", "@Leitungstyp@PWC"},  {2, "@Leitungstyp@TWW", "@Leitungstyp@PWH"},
      {3, "@Leitungstyp@TWM", "@Leitungstyp@PWH"},  {8, "@Leitungstyp@TWZ", "@Leitungstyp@PWH-C"},
      {32, "@Leitungstyp@TWR", "@Leitungstyp@R"},   {33, "@Leitungstyp@TWK", "@Leitungstyp@PWC"},
      {34, "@Leitungstyp@TWW", "@Leitungstyp@PWH"},
  };
  const int method = getC1988Config().method;
  const bool din = method == C1988Config::kDin1988_3 || method == C1988Config::kVewin;
  const bool en = method == C1988Config::kDin1988_300 || method == C1988Config::kSvgw;
  if (!din && !en) return {};
  for (const Row& row : kRows)
    if (row.medium == medium) return moduleHelpersTranslate(din ? row.din : row.en);
  return {};
}

// The index is the position in the list, so new names belong at the end. An index outside it
// yields the general preset text instead of failing.
std::string getBuildingTypeText(int index) {
  static constexpr const char* kNames[] = {
      "Löschwasser",  "Wohngebäude",       "Büro- und Verwaltungsgebäude",
      "Hotelbetrieb", "Kaufhaus",          "Krankenhaus (Bettenstation)",
      "Schule",       "Sondergebäude",     "Seniorenheim",
      "Pflegeheim",   "SVGW W3 Diagramm 1"};
  if (index < 0 || index >= static_cast<int>(std::size(kNames)))
    return moduleHelpersTranslate("Gebäudevoreinstellung");
  return moduleHelpersTranslate(kNames[index]);
}

void SplitAtFirstBlank(const std::string& text, std::string& key, std::string& rest) {
  splitTecLine(text, key, rest);
}

// Reads the two articles of a connection from the manufacturer's "Anschluesse" table. Both outputs
// start at 0, and the result is true when at least one article was found.
bool getConnectionArticles(const std::string& manufacturerId, const std::string& connectionKey,
                           uint32_t& first, uint32_t& second) {
  first = second = 0;
  CMatTableBody* table = nullptr;
  // An unknown or switched-off record must not leave another record's table to be read.
  if (matdb::MatSelectRecord(manufacturerId.c_str()) >= 0 &&
      matdb::MatGetTable(table, nullptr, "Anschluesse") == MAT_OK && table) {
    if (const matdb::MATHANDLE key = matdb::MatStringToHandle(connectionKey.c_str())) {
      matdb::MatGetValue(first, table, key, 0, 0);
      matdb::MatGetValue(second, table, key, 0, 1);
    }
    // A single entry serves for both ends: 0 and 57 become 57 and 57. After these two lines either
    // both are set or both are 0.
    if (!first) first = second;
    if (!second) second = first;
  }
  // The lookup has changed the current record, so the configured catalogue is selected again, also
  // after a failed lookup. Otherwise later reads would go to the manufacturer's record.
  const std::string& current = getC1988Config().catalogueId;
  if (!current.empty()) matdb::MatSelectRecord(current.c_str());
  return first != 0;
}

// Clears both lists before filling them, so callers can reuse their strings. skipDrawingPart
// leaves out the ZEICHNEN or SYMBOLE part, and drawing then has no effect.
void getLayerPartLists(std::string& trades, std::string& components, bool skipDrawingPart, bool drawing) {
  trades.clear();
  components.clear();
  const mvkBaseLayerPartManager& tradeParts = *mvkGewerkeManager::instance();
  for (const char* key : {"H", "S", "G"}) moduleHelpersAppendPart(trades, tradeParts, key);
  const mvkBaseLayerPartManager& componentParts = *mvkKomponentenManager::instance();
  if (!skipDrawingPart) moduleHelpersAppendPart(components, componentParts, drawing ? "ZEICHNEN" : "SYMBOLE");
  for (const char* key : {"SYHSG", "SYHS", "SYSG", "SYHTG", "SYHT", "SYTG", "SYT"})
    moduleHelpersAppendPart(components, componentParts, key);
}

// Kinds 1 to 5 give the sanitary drawing layers of one medium, with kind 1 reading key 0, "KW".
// Kind 0 gives symbol layers across all five media, and other values give an empty string.
std::string getTradeLayerNames(int lineKind) {
  static constexpr const char* kMediumKeys[] = {"KW", "WW", "MW", "ZK", "RW"};
  std::string trades, components, mediums, result;
  if (lineKind >= 1 && lineKind <= 5) {
    std::string sanitary;
    moduleHelpersAppendPart(sanitary, *mvkGewerkeManager::instance(), "S");
    getLayerPartLists(trades, components, false, true);
    getMediumLayerNames("MG_TW", kMediumKeys[lineKind - 1], mediums, true);
    findMatchingLayers(sanitary, components, mediums, result);
    return result;
  }
  if (lineKind != 0) return {};
  mediums = "$OHNE$";
  for (const char* key : {"KW", "WW", "RW", "MW", "ZK"}) getMediumLayerNames("MG_TW", key, mediums, false);
  // Kind 0 needs two searches: the trades H, S and G without the symbol part, then the sanitary
  // trade alone with it. The trade list of the second call is therefore discarded.
  std::string anyTrade, symbols;
  getLayerPartLists(trades, components, true, false);
  findMatchingLayers(trades, components, mediums, anyTrade);
  std::string sanitary, unused;
  moduleHelpersAppendPart(sanitary, *mvkGewerkeManager::instance(), "S");
  getLayerPartLists(unused, components, false, false);
  findMatchingLayers(sanitary, components, mediums, symbols);
  // The ';' is put in only between two results that both have content, so no empty entry arises at
  // either end.
  if (symbols.empty()) return anyTrade;
  if (anyTrade.empty()) return symbols;
  return symbols + ";" + anyTrade;
}

void applyDefaultPipeSeries() {
  pt::CPipeTables* tables = getPipeSeriesTable();
  if (!tables) return;
  const C1988Config& config = getC1988Config();
  for (const auto& [flexible, setting] :
       {std::pair{false, &config.defaultRigidPipe}, {true, &config.defaultFlexPipe}}) {
    const std::string seriesKey = mvkStrUtil::GetSubStr(setting->c_str(), 4, '#');
    // false sets the default for rigid pipes, true the one for flexible pipes. Without a series
    // key in the setting the table keeps its present default.
    if (!seriesKey.empty()) tables->SetDefaultSeries(flexible, tables->GetSeriesIndex(seriesKey));
  }
}

// Returns false only when the user declines to go on. Without a variable store, or in a drawing
// that has no version yet, there is nothing to compare and the answer is true.
bool checkDataVersion() {
  MARVEKVARS* vars = getMarvekVars();
  if (!vars) return true;
  double version = 0;
  if (!vars->getDouble("VERSION_1988", &version, kVarsDrawing)) {
    vars->addDouble("VERSION_1988", &kModuleHelpersDataVersion, kVarsDrawing);
    return true;
  }
  // A stored 10.0 brings up the question, while 10.5 is raised to 11.0 silently. Declining returns
  // before the version is written, so the same drawing asks again next time.
  if (version < 10.1) {
    const std::string question = moduleHelpersTranslate(
        "Trinkwasser DIN 1988:\n\nDie installierte Version des Berechnungsprogramms weicht von der Version "
        "ab,\n"
        "mit der dieses Projekt zuletzt bearbeitet wurde.\n\nUnter Umständen können sich abweichende "
        "Berechnungsergebnisse einstellen.\nMöchten Sie fortfahren?");
    if (mvkMessageBox(question, os::MB_YESNO, {}) != os::IDYES) return false;
  }
  vars->setDouble("VERSION_1988", &kModuleHelpersDataVersion, kVarsDrawing);
  return true;
}

std::string moduleResourceText(unsigned id) {
  std::string text;
  mvkLoadString(text, id);
  return text;
}
