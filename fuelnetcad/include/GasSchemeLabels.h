// The symbol labels of a drawn gas scheme, filled from the captured components they label.
#pragma once

class mvkNetContainer;

namespace fuelnet {

// Each label linked to a component of the container ("MVK_GAS_BT" with the component's handle) gets
// the component's texts for the tags it answers (an appliance's nominal load, a meter's size);
// returns the number of attributes written.
int GasSchemeLabelsFuellen(const mvkNetContainer& container);

}  // namespace fuelnet
