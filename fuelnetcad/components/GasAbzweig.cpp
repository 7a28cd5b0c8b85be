// The tee's and cross's own behaviour in the segment calculation.
#include "GasHydraulik.h"
#include "mvkGasBauteile.h"

namespace fuelnet {

// Both fittings keep one result per connection from their flow case.
double mvkGasAbzweig::getAnschlussDruckverlust(const mvkNetTeilstrecke* segment) const {
  return GasAnschlussDruckverlust(*this, branchResults, segment);
}

double mvkGasDoppelabzweig::getAnschlussDruckverlust(const mvkNetTeilstrecke* segment) const {
  return GasAnschlussDruckverlust(*this, branchResults, segment);
}

}  // namespace fuelnet
