#include "SizingSteps.h"

// Each calculation replaces its entry here when it arrives; until then a run passes over it.
void prepareZirkDaten() {}
void calculateZirkulation() {}
void checkEjectionTime() {}
void storeFlushingVolumes() {}
