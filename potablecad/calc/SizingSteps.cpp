#include "SizingSteps.h"

#include "Config1988.h"
#include "ZirkBerechnung.h"

// Each calculation replaces its entry here when it arrives; until then a run passes over it.

// The pipe-in-pipe systems.
bool isInlinerZirkulation() {
  return getC1988Config().inlinerZirkulation != 0;
}
void buildInlinerSystems(mvkZirkAnlage*) {}
void calculateInlinerSystems(mvkZirkAnlage*, bool) {}
