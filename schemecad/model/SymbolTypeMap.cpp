/*
 * Turns a symbol's block name into its numeric type through one shared hash map seeded from a
 * fixed table. A name found there is answered directly; any other non-empty name is classified by
 * how it begins and the answer stored, so a lookup can grow the map. The map fills itself on first
 * use, so lookups also work before the explicit initialisation, which puts it back to the table's
 * content.
 */
#include "SchemaData.h"

#include <cctype>
#include <unordered_map>

namespace SchemaData {
namespace {

// The type is the number of a Symbol::ESymbolType value, for example 36 for kFHManifold, so the
// table and that enum must change together.
struct SymbolTypeEntry {
  int type;
  const char* name;
};

// The block names of the module's symbols with their types.
constexpr SymbolTypeEntry kSymbolTypes[] = {
    {10, "WWB_Direkt"},
    {10, "WWB_Indirekt"},
    {10, "EN806_WWB_Direkt"},
    {10, "EN806_WWB_Indirekt"},
    {11, "X_DWH_V"},
    {11, "S_87"},
    {11, "EN806_87"},
    {11, "X_TEZ_FWS_HS_V"},
    {12, "WZ"},
    {12, "S_WWZ"},
    {12, "S_4102"},
    {12, "EN806_6_10_8"},
    {13, "HouseConnection"},
    {13, "EN806_HouseConnection"},
    {15, "S_460"},
    {15, "S_CONTROLVALVE_STAT"},
    {15, "S_CONTROLVALVE_THST"},
    {16, "S_VALVE_FREEFLOW_UP"},
    {17, "S_28"},
    {18, "S_76"},
    {18, "S_77"},
    {18, "S_77_HP"},
    {18, "S_771"},
    {30, "X_WP_V"},
    {32, "H_1105"},
    {33, "H_WTe"},
    {34, "H_WMZ"},
    {35, "X_TE_SIB_V"},
    {35, "X_TEZ_SIB_V"},
    {35, "X_TEZ_SSIB_V"},
    {36, "FHManifold"},
    {37, "H_11"},
    {38, "G_AH"},
    {38, "G_AH_FED"},
    {38, "G_AEH_FED"},
    {38, "H_701"},
    {39, "H_PUMPE"},
    {39, "H_1320"},
    {40, "H_MAG2"},
    {41, "H_Manometer1"},
    {42, "H_Valve_Fill"},
    {43, "H_Valve_Cap"},
    {44, "H_SafetyValve_Corner"},
    {50, "X_UWH_V"},
    {50, "X_KWH_V"},
    {51, "GasMeter"},
    {51, "MultiGasMeter"},
    {51, "G_GZE"},
    {51, "G_GZZ"},
    {51, "X_GZE_AEH"},
    {51, "X_GZE_AEHTAE"},
    {51, "X_GZE_AEHGS"},
    {51, "X_GZZ_AEH"},
    {51, "X_GZZ_AEHTAE"},
    {51, "X_GZZ_AEHGS"},
    {51, "X_GZZ_AEHDRGGS"},
    {52, "G_HAE"},
    {52, "X_HAE_DRG_GS_H"},
    {52, "X_HAE_GS_DRG_H"},
    {52, "X_HAE_DRGGS_H"},
    {52, "X_HAE_GS_H"},
    {52, "X_HAE_DRG_GS_V"},
    {52, "X_HAE_GS_DRG_V"},
    {52, "X_HAE_DRGGS_V"},
    {52, "X_HAE_GS_V"},
    {52, "X_HAE_DRG_H"},
    {52, "X_HAE_DRG_V"},
    {53, "G_GS"},
    {53, "G_AH_GS"},
    {53, "G_AEH_GS"},
    {53, "G_AEH1_GS"},
    {54, "G_DRG"},
    {54, "G_DRG_GS"},
    {55, "OutsideBuilding"},
};

void fillSymbolTypes(std::unordered_map<std::string, int>& map) {
  map.clear();
  // emplace keeps the first entry of a name: a name repeated further down the table would not
  // change its type.
  for (const SymbolTypeEntry& entry : kSymbolTypes) map.emplace(entry.name, entry.type);
}

std::unordered_map<std::string, int>& symbolTypeMap() {
  static std::unordered_map<std::string, int> map = [] {
    std::unordered_map<std::string, int> filled;
    fillSymbolTypes(filled);
    return filled;
  }();
  return map;
}

bool hasNamePrefix(const std::string& name, const char* prefix) {
  return name.rfind(prefix, 0) == 0;
}

int classifySymbolName(const std::string& name) {
  static const char kBoiler[] = "X_KESSEL";
  // The length test keeps the loop's eight reads inside the name.
  bool boiler = name.size() >= 8;
  for (size_t i = 0; boiler && i < 8; ++i)
    boiler = std::toupper(static_cast<unsigned char>(name[i])) == kBoiler[i];
  // The boiler prefix matches in either case, so "x_kessel_2" gives 30; the prefixes below and the
  // table's names must match exactly, so "radiator1" ends as kOther.
  if (boiler) return Symbol::kBoiler;
  if (hasNamePrefix(name, "ConnType_")) return Symbol::kConnType;
  if (hasNamePrefix(name, "Radiator")) return Symbol::kRadiator;
  if (hasNamePrefix(name, "TPeace")) return Symbol::kTPiece;
  return Symbol::kOther;
}

}  // namespace

int SymbolTypeFromName(const std::string& name) {
  // Returning before the map is touched keeps the empty name from becoming an entry.
  if (name.empty()) return Symbol::kOther;
  auto& map = symbolTypeMap();
  auto found = map.find(name);
  if (found != map.end()) return found->second;
  const int type = classifySymbolName(name);
  // kOther is stored as well, so unknown names count in SymbolTypeMapSize too.
  map.emplace(name, type);
  return type;
}

void InitSymbolTypeMap() {
  fillSymbolTypes(symbolTypeMap());
}

int SymbolTypeFromBlockName(const std::string& name) {
  return SymbolTypeFromName(name);
}

int SymbolTypeMapSize() {
  return static_cast<int>(symbolTypeMap().size());
}

}  // namespace SchemaData
