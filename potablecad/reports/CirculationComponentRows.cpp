/*
 * Finds the segment a circulation component lies on and turns it into the number and position text
 * for its report row.
 */
#include "CirculationComponentRows.h"

#include "CtrString.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "Teilstrecke.h"

mvkNetTeilstrecke* circulationComponentSegment(const mvkNetBauteil& component) {
  if (component.owningSegment) return component.owningSegment;
  mvkNetContainer* network = getNetContainer();
  return network ? network->findTeilstreckeOf(&component) : nullptr;
}

int circulationSegmentNumber(const mvkNetTeilstrecke* segment) {
  return segment ? segment->number + 1 : 0;
}

void appendCirculationPosition(std::string& text, const mvkNetTeilstrecke* segment) {
  std::string location;
  // The text stays untouched without a location, so no bare "Position:" label is left behind.
  if (!segment || !segment->getLocationText(false, location)) return;
  text += "\n";
  text += CtrString::translate("Position:");
  text += " " + location;
}
