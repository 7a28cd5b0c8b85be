/*
 * Ties a segment to its label block in the drawing. The block's handle is kept as the name of one
 * of the segment's pipes, so finding, refreshing and locating the label start from a walk over the
 * components. A refresh reads the block's attributes, has getAttributeValue work out the ones it
 * knows and writes those back. The position comes from the block or, failing that, from a
 * component near the middle.
 */
#include "EntityUtil.h"
#include "NetBauteil.h"
#include "Teilstrecke.h"

#include <vector>

std::string mvkNetTeilstrecke::getLabelHandle() {
  for (mvkNetBauteil* component : bauteile) {
    if (!component || !component->isRohr() || component->getName().empty()) continue;
    if (isValidHandle(component->getName())) return component->getName();
    // A label erased in the drawing leaves a stale handle behind; it goes on the way.
    component->setName(std::string());
  }
  return {};
}

void mvkNetTeilstrecke::setLabelHandle(const std::string& handle, mvkNetBauteil* pipe) {
  if (!isValidHandle(handle)) return;
  if (!pipe || !pipe->isRohr() || !containsBauteil(pipe)) pipe = firstPipe();
  for (mvkNetBauteil* component : bauteile) {
    if (!component || !component->isRohr()) continue;
    // Pipes other than the chosen one lose their name, so getLabelHandle cannot come across an
    // older handle first.
    const std::string text = component == pipe ? handle : std::string();
    if (component->getName() != text) component->setName(text);
  }
}

bool mvkNetTeilstrecke::setPipeLabelText(const std::string& labelHandle) {
  if (!isValidHandle(labelHandle) || !firstPipe()) return false;
  setLabelHandle(labelHandle, nullptr);
  return true;
}

void mvkNetTeilstrecke::updateBlockAttributes() {
  for (mvkNetBauteil* component : bauteile)
    if (component && !component->isRohr() && !component->getName().empty())
      component->updateBlockAttributes();
  const std::string handle = getLabelHandle();
  if (handle.empty()) return;
  std::vector<::Attribute> attributes;
  if (!getBlockAttributes(handle, attributes)) return;
  std::vector<::Attribute> kept;
  for (auto it = attributes.rbegin(); it != attributes.rend(); ++it) {
    ::Attribute attribute = *it;
    // Reading backwards and inserting at the front leaves the kept attributes in the block's
    // order; a tag that getAttributeValue rejects is left out.
    if (getAttributeValue(attribute.tag, attribute.value)) kept.insert(kept.begin(), attribute);
  }
  // Every value is worked out before the block is touched: it is written whole or not at all.
  setBlockAttributes(handle, kept);
}

bool mvkNetTeilstrecke::getLabelPosition(bool centre, mvkBasePoint3d& point, double& direction) {
  if (!centre) {
    const std::string handle = getLabelHandle();
    if (!handle.empty() && getBlockRefPosition(handle, point, direction)) return true;
  }
  if (bauteile.empty()) return false;
  const size_t middle = bauteile.size() / 2;  // position n/2 counted from 1
  // Five components give middle 2 and a start at index 1; a single one gives middle 0, where
  // subtracting would wrap around.
  const size_t first = middle == 0 ? 0 : middle - 1;
  mvkNetBauteil* chosen = nullptr;
  for (size_t i = first; i < bauteile.size() && !chosen; ++i)
    if (bauteile[i] && bauteile[i]->isRohr()) chosen = bauteile[i];
  if (!chosen) chosen = bauteile[first];
  if (!chosen) return false;
  point = chosen->isRohr() ? chosen->getCenter() : chosen->getCenterPoint();
  direction = 0;
  return true;
}

void mvkNetTeilstrecke::getBauteile(std::vector<mvkNetComponent*>& components) const {
  components.assign(bauteile.begin(), bauteile.end());
}
