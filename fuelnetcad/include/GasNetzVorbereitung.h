#pragma once
// Preparation of the current installation before sizing: segment kinds, the marks behind the pressure
// regulators, the loads of the appliances on the segments (split along ring mains), simultaneity, the
// flow direction of every connection and the shares of tees and crosses in the segment losses.

namespace fuelnet {

class mvkNetBauteil;
class mvkNetFliessweg;
class mvkNetTeilstrecke;

void GasLeitungsartenBestimmen();
bool GasReglerstreckenMarkieren();
void GasLastenVerteilen();
// Lengths of the shared segments following S on each way of a ring main; both 0 otherwise.
void GasRingLaengenSummen(const mvkNetFliessweg* flowPath, const mvkNetTeilstrecke* after, double& sum0,
                          double& sum1);
// Adds each way's load to the shared segments following S on that way (negative loads become 0).
void GasRingLastVerteilen(const mvkNetFliessweg* flowPath, const mvkNetTeilstrecke* after, double& load0,
                          double& load1, bool separate);
void GasGleichzeitigkeitAnwenden();
// Orients an installation without ring mains from its network start.
void GasNetzOrientieren();
// Orients from the component through its connection onwards; false where a branch cannot be followed.
bool GasFlussrichtungSetzen(mvkNetBauteil* component, int connection);
void GasFormstueckAnteileBerechnen();

}  // namespace fuelnet
