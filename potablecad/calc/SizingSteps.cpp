#include "SizingSteps.h"

// Each calculation replaces its entry here when it arrives; until then a run passes over it.
void prepareZirkDaten() {}
void calculateZirkulation() {}
bool isEjectionCheckEnabled() {
  return false;
}
void checkEjectionTime() {}
void storeFlushingVolumes() {}
void buildNetworkStatistics(mvkNetContainer&, mvkNetAnlage&) {}
void checkNominalSizes(mvkNetContainer&, mvkNetAnlage&) {}
void determineSegmentMaterial(mvkNetTeilstrecke&) {}
