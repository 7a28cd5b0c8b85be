#pragma once
// Rings driven by a Venturi nozzle: the nozzle of a ring and the ring of a nozzle, the minimum size of
// their pipes, their key figures against the limits of the injection nozzle, and the ring segments a
// circulation takes over.

#include <vector>

class mvkNetBauteil;
class mvkNetFliessweg;
class mvkNetTeilstrecke;

// The first Venturi nozzle attached to a component of the ring's first segment; null without.
mvkNetBauteil* findRingVenturi(mvkNetFliessweg* ring);
inline mvkNetBauteil* findVenturiNozzle(mvkNetFliessweg* ring) {
  return findRingVenturi(ring);
}
// The ring of the branch list whose nozzle this is; null without.
mvkNetFliessweg* findRingOfVenturi(const mvkNetBauteil* nozzle);
// Minimum size and the nozzle's limits: 0, 3 (no default size) or 4 (no larger size).
int sizeVenturiRing(mvkNetFliessweg* ring);
// Length (m), largest nominal size, components with more than two connections, bends, water volume (l)
// and the ring velocity (m/s) the nozzle can drive.
void getVenturiRingValues(mvkNetFliessweg* ring, double& length, int& largestSize, int& branchCount,
                          int& bendCount, double& waterVolume, double& ringVelocity);
// The placement checks of every nozzle that drives a ring.
void checkVenturiNozzles();
// The ring's segments without the closure flag in path order, then the closures.
void getRingSegmentsClosureLast(mvkNetFliessweg* ring, std::vector<mvkNetTeilstrecke*>& segments);
// Circulation records for the segments of every ring whose nozzle carries one.
void prepareVenturiRingCirculation();
// The nozzle's circulation pressure losses: those of its ring's segments, closures last, in the sets of
// the circulation mode; false without a record or a ring.
bool calcVenturiRingPressureLoss(mvkNetBauteil* nozzle);
// The nozzle's mass flows carried round its ring, and its outlet temperatures and heat losses from the
// ring's enthalpy passes; false without a record, a ring, or a ring segment without a record.
bool calcVenturiRingTemperatures(mvkNetBauteil* nozzle);
