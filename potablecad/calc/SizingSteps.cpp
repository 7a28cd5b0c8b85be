#include "SizingSteps.h"

// Each calculation replaces its entry here when it arrives; until then a run passes over it.
void prepareZirkDaten() {}
void sizeRingMains(bool) {}
void checkVenturiNozzles() {}
double getRingWaterVolume(const mvkNetTeilstrecke&) {
  return 0;
}
void calculateZirkulation() {}
