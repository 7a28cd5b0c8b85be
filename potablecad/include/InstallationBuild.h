#pragma once
// The last step of building a captured network: network starts and levels, the order and numbers of the
// flow paths, the installation with its components, the stored segment locations, the recalculation,
// the size check of the captured objects and the riser links.

#include <string>

class mvkNetContainer;
class mvkNetErfassung;

// 5100, or -5001 with the reasons filed in the network's messages.
int buildInstallation(mvkNetContainer& network, mvkNetErfassung& capture, std::string& message);
