#pragma once
// The first step of building a captured network: the components sorted by medium, the flow-path lists,
// the supply network cut into pipe segments from its starts, and one circulation installation per water
// heater that circulation pipes reach.

#include <string>

class mvkNetContainer;
class mvkNetErfassung;

// 5100, or -5001 with the reason filed in the network's messages (or in message).
int buildSupplySegments(mvkNetContainer& network, mvkNetErfassung& capture, std::string& message);
