#pragma once
// Hydraulic operations between segments: the loss of a branching fitting towards a following segment.

#include "GasNetBauteil.h"

#include <vector>

namespace fuelnet {

class mvkGasTeilstrecke;

// The loss in Pa of the tee or cross ending the segment towards the following segment; 0 when the
// segment ends otherwise.
double GasAbzweigVerlust(const mvkGasTeilstrecke* segment, const mvkGasTeilstrecke* next);
// A fitting's own loss at its first connection whose neighbour lies on the segment and whose index
// has a result; 0 when there is none.
double GasAnschlussDruckverlust(const mvkNetBauteil& fitting, const std::vector<branchDp>& results,
                                const mvkNetTeilstrecke* segment);

}  // namespace fuelnet
