#include "EntityUtil.h"
#include "NetBauteil.h"
#include "Teilstrecke.h"

std::string mvkNetTeilstrecke::getPipeLabelText() {
  for (mvkNetBauteil* component : bauteile) {
    if (!component || !component->isRohr() || component->getName().empty()) continue;
    if (isValidHandle(component->getName())) return component->getName();
    // A label erased in the drawing leaves a stale handle behind; it goes on the way.
    component->setName(std::string());
  }
  return {};
}

bool mvkNetTeilstrecke::setPipeLabelText(const std::string& labelHandle) {
  if (!isValidHandle(labelHandle)) return false;
  bool given = false;
  for (mvkNetBauteil* component : bauteile) {
    if (!component || !component->isRohr()) continue;
    const std::string text = given ? std::string() : labelHandle;
    given = true;
    if (component->getName() != text) component->setName(text);
  }
  return given;
}

void mvkNetTeilstrecke::updateLabelAttributes() {
  for (mvkNetBauteil* component : bauteile)
    if (component && !component->isRohr() && !component->getName().empty())
      component->updateBlockAttributes();
}

bool mvkNetTeilstrecke::getLabelPoint(mvkBasePoint3d& point, double& rotation, bool centre) {
  if (!centre) {
    const std::string handle = getPipeLabelText();
    if (!handle.empty() && getBlockRefPosition(handle, point, rotation)) return true;
  }
  if (bauteile.empty()) return false;
  const size_t middle = bauteile.size() / 2;  // position n/2 counted from 1
  const size_t first = middle == 0 ? 0 : middle - 1;
  mvkNetBauteil* chosen = nullptr;
  for (size_t i = first; i < bauteile.size() && !chosen; ++i)
    if (bauteile[i] && bauteile[i]->isRohr()) chosen = bauteile[i];
  if (!chosen) chosen = bauteile[first];
  if (!chosen) return false;
  point = chosen->isRohr() ? chosen->getCenter() : chosen->getCenterPoint();
  rotation = 0;
  return true;
}

void mvkNetTeilstrecke::getBauteile(std::vector<mvkNetComponent*>& components) const {
  components.assign(bauteile.begin(), bauteile.end());
}
