#pragma once
// The checks of a circulation installation: construction and surroundings before the calculation, pump
// duties, velocities, valves and temperatures after it. Findings go to the installation's message list.

class mvkZirkAnlage;

// The lowest inlet or outlet temperature (K) of the installation's components, of normal operation or
// of thermal disinfection; the largest double when there is none.
double getMinCirculationTemperature(mvkZirkAnlage* installation, bool disinfection);
// False for a null installation and when a riser inlet or outlet lies in a circulated segment.
bool checkCirculationConstruction(mvkZirkAnlage* installation);
// False for a null installation, and when a pipe lacks insulation while the simulation is off.
bool checkCirculationEnvironment(mvkZirkAnlage* installation);
// Worst flow paths of the installation and critical flow paths of each pump; with apply, the duties of
// pumps without a usable characteristic. False when the installation has no pump. `summed`: every
// flow path's sums stand as its records give them (a segment pass that summed them, nothing written
// since).
// `twice`: the caller's own segment pass follows right after the check's: both run as
// mvkZirkAnlage::calculateSegmentsTwice(`inRow`).
bool checkCirculationPumps(mvkZirkAnlage* installation, bool apply, bool summed = false, bool twice = false,
                           bool inRow = false);
// A segment pass, then checkCirculationPumps(installation, true, true, true, true), for an installation
// whose components all answer zirkPassStaysLocal and that has no Venturi nozzle: the paths' sums the
// check reads are those taken right after each segment's first calculation, so each segment without a
// pump has its three calculations back to back; a pump's segment has its last two after the check.
bool checkCirculationPumpsAfterPass(mvkZirkAnlage* installation);
// False only for a null installation.
bool checkCirculationVelocity(mvkZirkAnlage* installation);
void checkCirculationValves(mvkZirkAnlage* installation);
void checkCirculationTemperatures(mvkZirkAnlage* installation);
