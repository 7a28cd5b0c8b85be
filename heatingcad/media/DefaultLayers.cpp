// The heating network's default layers: the drawing's layers that the layer framework composes from
// the trades, the network's components and the media of the heating and cooling groups.
#include "HeatingMedium.h"
#include "LayerGruppe.h"
#include "cad/Database.h"
#include "modelcore/LayerParts.h"

#include <initializer_list>

namespace {

// The ';'-joined non-empty layer codes of the parts of the keys.
std::string LayerCodes(const mvkBaseLayerPartManager& manager, std::initializer_list<const char*> keys) {
  // A key whose layer code comes back empty adds neither text nor a separator, so codes "X", ""
  // and "Y" give "X;Y" and the list has no empty entries.
  cad::Database* db = cad::workingDatabase();
  std::string codes;
  for (const char* key : keys) {
    const std::string code = mvkBaseLayerPartManager::getLayerkuerzel(manager.getAtDictkuerzel(key, db));
    if (code.empty()) continue;
    if (!codes.empty()) codes += ';';
    codes += code;
  }
  return codes;
}

// Narrower than the trades buildLayerFilters hands out: only H and K, without S, G and A.
std::string HeatingAndCoolingTradeCodes() {
  return LayerCodes(*mvkGewerkeManager::instance(), {"H", "K"});
}

}  // namespace

// Both results are overwritten, not appended to. With withoutDrawingLayers the component codes
// hold the network's parts alone, without ZEICHNEN and SYMBOLE.
void buildLayerFilters(std::string& tradeCodes, std::string& componentCodes, bool withoutDrawingLayers) {
  tradeCodes = LayerCodes(*mvkGewerkeManager::instance(), {"H", "K", "S", "G", "A"});
  const mvkBaseLayerPartManager& components = *mvkKomponentenManager::instance();
  componentCodes = withoutDrawingLayers ? std::string() : LayerCodes(components, {"ZEICHNEN", "SYMBOLE"});
  const std::string network =
      LayerCodes(components, {"HEIZKP", "SYHSG", "SYHS", "SYHTG", "SYHT", "SYHL", "SYHG"});
  // The separator goes in only when both halves have codes, as either half may be empty.
  if (!componentCodes.empty() && !network.empty()) componentCodes += ';';
  componentCodes += network;
}

// Kind 0 covers both flow directions, 1 the VL and VLK media, 2 the RL and RLK media; another kind
// gives an empty text.
std::string getDefaultNetworkLayers(int kind) {
  std::string trades, components, media, layers;
  switch (kind) {
    case 0: {
      media = "$OHNE$";
      getMediumLayerNames("MG_HE", "VL", media, false);
      getMediumLayerNames("MG_HE", "RL", media, false);
      getMediumLayerNames("MG_KA", "VLK", media, false);
      getMediumLayerNames("MG_KA", "RLK", media, false);
      // Two searches with the same media: the first takes all five trades but leaves out the
      // drawing layers, the second takes H and K only and includes them.
      buildLayerFilters(trades, components, true);
      std::string first;
      findMatchingLayers(trades, components, media, first);
      buildLayerFilters(trades, components, false);
      findMatchingLayers(HeatingAndCoolingTradeCodes(), components, media, layers);
      // The first search's layers go behind those of the second, without a check for duplicates
      // between the two.
      if (!first.empty()) layers += (layers.empty() ? "" : ";") + first;
      return layers;
    }
    case 1:
    case 2:
      getMediumLayerNames("MG_HE", kind == 1 ? "VL" : "RL", media, true);
      getMediumLayerNames("MG_KA", kind == 1 ? "VLK" : "RLK", media, false);
      buildLayerFilters(trades, components, false);
      findMatchingLayers(HeatingAndCoolingTradeCodes(), components, media, layers);
      return layers;
    default:
      return {};
  }
}
