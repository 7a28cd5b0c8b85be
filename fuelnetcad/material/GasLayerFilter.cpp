// The layer filters of the gas layer groups from the drawing's trade and part abbreviations.
#include "GasModuleServices.h"

#include "cad/Database.h"
#include "modelcore/LayerParts.h"

#include <vector>

namespace fuelnet {

namespace {

std::string gasLayerAbbreviation(mvkBaseLayerPartManager* manager, const char* key) {
  if (!manager) return {};
  return mvkBaseLayerPartManager::getLayerkuerzel(manager->getAtDictkuerzel(key, cad::workingDatabase()));
}

}  // namespace

void GasLayerFilter(std::string& tradeFilter, std::string& partFilter, int kind) {
  tradeFilter.clear();
  partFilter.clear();
  if (kind < 0 || kind > 3) return;
  mvkBaseLayerPartManager* trades = mvkGewerkeManager::instance();
  mvkBaseLayerPartManager* parts = mvkKomponentenManager::instance();

  if (kind == 3)
    for (const char* trade : {"H", "S"})
      if (std::string a = gasLayerAbbreviation(trades, trade); !a.empty()) tradeFilter += a + ";";
  tradeFilter += gasLayerAbbreviation(trades, "G");

  std::vector<const char*> keys;
  if (kind == 0) keys = {"ZEICHNEN"};
  if (kind == 1) keys = {"SYMBOLE"};
  if (kind == 2) keys = {"TEXTE"};
  // The manifold symbol "SYHG" closes the list without a separator.
  if (kind == 3) keys = {"SYHSG", "SYHTG", "SYHAG", "SYHS", "SYHL", "SYSG", "SYTG", "SYAG", "SYHG"};
  for (const char* key : keys) {
    const std::string a = gasLayerAbbreviation(parts, key);
    if (a.empty()) continue;
    partFilter += a;
    if (std::string(key) != "SYHG") partFilter += ";";
  }
}

}  // namespace fuelnet
