// What the container does with the whole network: its text layer group, the systems' bill of
// materials, the pipe colouring, the markers of controlled segments and the tees' segments.
#include "EntityUtil.h"
#include "HeatingServices.h"
#include "HzNetModel.h"
#include "HzSubsystem12.h"
#include "LayerGruppe.h"
#include "PfeilEinstellung.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "modelcore/LayerParts.h"

namespace {

// Carries out the operations that span the whole network: text layers, bill of materials, pipe
// colours, control markers and the segments at the tees. They go through the container's systems
// and flow paths, where entry 0 supplies all pipes for colouring and the real paths start at 1.
// The colour switch is one static value for the whole program, changed by setPipeColours and read
// by getHzPipeColoursOn. installHzNetworkHooks makes some of this callable without knowing the
// container.
bool& hzPipeColoursSwitch() {
  static bool on = false;
  return on;
}

// The layer abbreviation of the heating trade "H" in the working drawing; empty without one.
std::string hzTextLayerTrade() {
  cad::Database* db = cad::workingDatabase();
  if (!db) return {};
  // The qualified name calls the base class's getAtDictkuerzel directly, even if mvkGewerkeManager
  // overrides it.
  return mvkBaseLayerPartManager::getLayerkuerzel(
      mvkGewerkeManager::instance()->mvkBaseLayerPartManager::getAtDictkuerzel("H", db));
}

bool hzIsTeeOrCross(const heating::mvkNetBauteil* component) {
  return component &&
         (component->typeCode == heating::kHzTStueck || component->typeCode == heating::kHzTStueckKreuz);
}

}  // namespace

bool getHzPipeColoursOn() {
  return hzPipeColoursSwitch();
}

// Appends without looking for an existing "Texte" group. findLayerGroup returns the first match,
// so this is meant to be called once per container.
void mvkNetContainer::addTextLayerGroup() {
  auto group = std::make_unique<mvkNetLayerGruppe>();
  group->setNameAndParts("Texte", "LAYER_HEIZUNG_TEXT", hzTextLayerTrade(), "TEXTE", "$OHNE$");
  layerGruppen.push_back(std::move(group));
}

void mvkNetContainer::refreshTextLayerGroup() {
  // The trade's abbreviation comes from the working drawing, so the parts have to be set anew when
  // that drawing changes. Without the group nothing happens.
  if (mvkNetLayerGruppe* texts = findLayerGroup("Texte"))
    texts->setParts(hzTextLayerTrade(), "TEXTE", "$OHNE$");
}

// The pointer returned is borrowed from the container, and null means there is no such group.
mvkNetLayerGruppe* mvkNetContainer::findLayerGroup(const std::string& name) const {
  for (const auto& group : layerGruppen)
    if (group && group->name == name) return group.get();
  return nullptr;
}

void mvkNetContainer::addAnlagenBillOfMaterials(StLList& list, double factor) {
  HzSystemOperations* operations = getHzSystemOperations();
  if (!operations) return;
  for (heating::mvkNetAnlage* system : anlagen) operations->addBillOfMaterials(*system, list, factor);
}

void mvkNetContainer::setPipeColours(bool on) {
  // Switching off what is already off would repaint every pipe for nothing. Switching on again
  // does repaint, which picks up changed systems.
  if (!on && !hzPipeColoursSwitch()) return;
  hzPipeColoursSwitch() = on;
  if (fliesswege.empty()) return;
  for (heating::mvkNetTeilstrecke* segment : fliesswege.front()->teilstrecken)
    for (heating::mvkNetBauteil* component : segment->bauteile) {
      if (component->typeCode != heating::kHzRohr) continue;
      int16_t colour = cad::kColorByLayer;
      // Set back to the layer colour because a failed getPipeSystemColour may have left something
      // else in the variable.
      if (!on || !component->getPipeSystemColour(colour)) colour = cad::kColorByLayer;
      cad::ObjectPointer<cad::Entity> entity(handleToObjectId(component->getHandle()),
                                             cad::OpenMode::kForWrite);
      // A pipe whose entity cannot be opened for writing keeps its colour.
      if (entity) entity->setColorIndex(colour);
    }
}

void mvkNetContainer::showMarkers() {
  mvkPfeilEinstellung* arrows = mvkPfeilEinstellung::getInstance();
  // Goes path by path, so a segment that belongs to two paths is marked twice.
  for (size_t i = 1; i < fliesswege.size(); ++i)
    for (const heating::mvkNetTeilstrecke* segment : fliesswege[i]->teilstrecken)
      if (segment->regelEbene > 0 && segment->regler)
        // The control level tells the markers apart by colour; the hosted drawing does not zoom.
        arrows->showArrowMarker(segment->regler->getCenter(), 0.0, segment->regelEbene);
}

// Tells each tee which segment flows in and which flows out along a path. For S0 = [pipe, tee] and
// S1 = [pipe, pipe], the tee gets (S0, S1); if the tee stands first in S1 instead, it gets the
// same pair.
void mvkNetContainer::assignTeeSegments() {
  for (size_t i = 1; i < fliesswege.size(); ++i) {
    const std::vector<heating::mvkNetTeilstrecke*>& segments = fliesswege[i]->teilstrecken;
    for (size_t j = 0; j < segments.size(); ++j) {
      heating::mvkNetTeilstrecke* segment = segments[j];
      if (segment->bauteile.empty()) continue;
      heating::mvkNetBauteil* first = segment->bauteile.front();
      heating::mvkNetBauteil* last = segment->bauteile.back();
      // The last segment of a path has no follower, hence the bound. If the segment also begins
      // with a tee, its last part is left to the next segment.
      if (!hzIsTeeOrCross(first) && hzIsTeeOrCross(last) && j + 1 < segments.size())
        last->setFlowSegments(segment, segments[j + 1]);
      if (hzIsTeeOrCross(first) && j > 0) first->setFlowSegments(segments[j - 1], segment);
    }
  }
}

// The lambdas capture nothing and fetch the container at each call. They therefore stay valid when
// the container is replaced or removed, and do nothing while there is none.
void installHzNetworkHooks() {
  setHzNetworkHooks({[] { return getHzNetContainer() != nullptr; }, [] { setHzNetContainer(nullptr); },
                     [] {
                       if (mvkNetContainer* network = getHzNetContainer()) network->writeFliesswegNumbers();
                     },
                     [](bool bySystem) {
                       if (mvkNetContainer* network = getHzNetContainer()) network->setPipeColours(bySystem);
                     }});
}
