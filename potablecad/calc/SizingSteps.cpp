#include "SizingSteps.h"

#include "Config1988.h"
#include "ZirkBerechnung.h"

// Each calculation replaces its entry here when it arrives; until then a run passes over it.

// The circulation summary.
void computeCirculationFigures(mvkZirkAnlage*) {}
void writeCirculationSummary(mvkZirkAnlage*) {}
