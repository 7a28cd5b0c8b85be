#include "SizingSteps.h"

#include "Config1988.h"
#include "NetBauteil.h"
#include "StrvVorwahl.h"
#include "ZirkAnlage.h"
#include "ZirkBerechnung.h"
#include "ZirkDaten.h"
#include "ZirkPruefung.h"

#include <algorithm>
#include <limits>

// Each calculation replaces its entry here when it arrives; until then a run passes over it.
void sizeRingMains(bool) {}
void checkVenturiNozzles() {}
double getRingWaterVolume(const mvkNetTeilstrecke&) {
  return 0;
}
void checkEjectionTime() {}
void storeFlushingVolumes() {}

// The circulation checks, valve preselection, pipe-in-pipe systems and summary.
bool isInlinerZirkulation() {
  return getC1988Config().inlinerZirkulation != 0;
}
void buildInlinerSystems(mvkZirkAnlage*) {}
void calculateInlinerSystems(mvkZirkAnlage*, bool) {}
void computeCirculationFigures(mvkZirkAnlage*) {}
void writeCirculationSummary(mvkZirkAnlage*) {}
void initValvePreselection(mvkZirkAnlage*) {}
bool adjustCirculationFlows(mvkZirkAnlage*) {
  return false;
}
bool checkCirculationConstruction(mvkZirkAnlage* installation) {
  return installation != nullptr;
}
bool checkCirculationEnvironment(mvkZirkAnlage* installation) {
  return installation != nullptr;
}
bool checkCirculationPumps(mvkZirkAnlage* installation, bool) {
  return installation && !installation->pumpen.empty();
}
double getMinCirculationTemperature(mvkZirkAnlage* installation, bool disinfection) {
  double lowest = std::numeric_limits<double>::max();
  if (!installation) return lowest;
  for (const auto* list : {&installation->zirkBauteile, &installation->supplyBauteile})
    for (const mvkNetBauteil* component : *list) {
      if (!component->zirkRecord) continue;
      const ZirkWerte& set =
          disinfection ? component->zirkRecord->desinfektion : component->zirkRecord->betrieb;
      lowest = std::min({lowest, set.tEin, set.tAus});
    }
  return lowest;
}
bool checkCirculationVelocity(mvkZirkAnlage* installation) {
  return installation != nullptr;
}
void checkCirculationValves(mvkZirkAnlage*) {}
void checkCirculationTemperatures(mvkZirkAnlage*) {}
