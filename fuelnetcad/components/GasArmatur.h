#pragma once
// What the in-line fittings of the gas network (cocks, gate valves, thermal shut-off devices, apparatus,
// appliance connections) share beside the common frame.

#include "GasNetBauteil.h"
#include "mvkNetBauteilGasExt.h"

#include <string>

namespace fuelnet {

// The dynamic pressure (Pa) of the segment; 0 for a segment that is no gas segment.
double gasSegmentStaudruck(const mvkNetTeilstrecke& segment);
// The segment's volume flow in m³/h; 0 for a segment that is no gas segment.
double gasSegmentVolumenstrom(const mvkNetTeilstrecke& segment);
// The description of a shut-off device: at its meter (connection 1) "Gaszählerhahn" for a one- or
// two-pipe meter with the meter's G and the size (and "mit TAE" for a thermal shut-off device), a device
// meant for a meter without one only its designation, any other its size; then its form and the common
// lines.
std::string gasAbsperrBeschreibung(const mvkNetBauteil& component, const mvkNetBauteilGasExt& extension,
                                   bool meterCock, bool angleForm, bool tae, int nominalSize,
                                   double operatingPressure);

}  // namespace fuelnet
