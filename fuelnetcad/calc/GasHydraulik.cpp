// Loss of a branching fitting between two segments.
#include "GasHydraulik.h"

#include "GasTypFall.h"
#include "mvkGasTeilstrecke.h"

namespace fuelnet {

// Only the last component of the segment matters, and only if it is a tee or double tee with at
// least three connections; anything else gives 0.
double GasAbzweigVerlust(const mvkGasTeilstrecke* segment, const mvkGasTeilstrecke* next) {
  if (!segment || !next || segment->components.empty()) return 0.0;
  const mvkNetBauteil* last = segment->components.back();
  const bool branching = gasTypFall<const mvkNetAbzweig>(last) || gasTypFall<const mvkNetDoppelabzweig>(last);
  if (!branching || last->getAnschlussAnzahl() < 3) return 0.0;
  return last->getAnschlussDruckverlust(next);
}

double GasAnschlussDruckverlust(const mvkNetBauteil& fitting, const std::vector<branchDp>& results,
                                const mvkNetTeilstrecke* segment) {
  if (!segment) return 0.0;
  // Results belong to connections by index, so the shorter list ends the loop; the first neighbour
  // found in the segment decides.
  for (int i = 0; i < fitting.getAnschlussAnzahl() && static_cast<size_t>(i) < results.size(); ++i) {
    const mvkNetBauteil* neighbour = fitting.getNachbar(i);
    if (neighbour && segment->containsBauteil(neighbour)) return results[i].dp;
  }
  return 0.0;
}

}  // namespace fuelnet
