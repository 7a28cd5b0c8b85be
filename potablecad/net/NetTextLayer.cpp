// The text layers of the network: the layer group "Texte" and the text layer's name.

#include "DrawingData.h"
#include "LayerGruppe.h"
#include "NetContainer.h"
#include "cad/Database.h"
#include "modelcore/LayerParts.h"

#include <memory>

namespace {

// The layer abbreviation of the trade "S" in the working drawing; empty when it has none.
std::string netTextLayerTrade() {
  return mvkBaseLayerPartManager::getLayerkuerzel(
      mvkGewerkeManager::instance()->mvkBaseLayerPartManager::getAtDictkuerzel("S", cad::workingDatabase()));
}

}  // namespace

void mvkNetContainer::initLayerGruppen() {
  addLayerGruppe("Texte", "LAYER_TW_TEXT", netTextLayerTrade(), "TEXTE", "$OHNE$");
}

bool mvkNetContainer::addLayerGruppe(const std::string& name, const std::string& settingsKey,
                                     const std::string& trade, const std::string& component,
                                     const std::string& medium) {
  auto group = std::make_unique<mvkNetLayerGruppe>();
  group->setNameAndParts(name, settingsKey, trade, component, medium);
  layerGruppen.push_back(std::move(group));
  return !layerGruppen.empty();
}

mvkNetLayerGruppe* mvkNetContainer::findLayerGruppe(const std::string& name) const {
  for (const std::unique_ptr<mvkNetLayerGruppe>& group : layerGruppen)
    if (group && group->name == name) return group.get();
  return nullptr;
}

std::string getTextLayerName() {
  const std::string name = getTwTextLayerName();
  // Before the first capture there is no group to keep in step.
  if (mvkNetContainer* network = getNetContainer())
    if (mvkNetLayerGruppe* texts = network->findLayerGruppe("Texte"))
      texts->setParts(netTextLayerTrade(), "TEXTE", "$OHNE$");
  return name;
}
