#pragma once
// The second step of building a captured network: which segment follows which, the supply flow paths
// from each network start to each end with their checks, the ring-main flow paths attached to the supply
// flow paths they leave, and the circulation flow paths of every circulation installation.

#include <string>

class mvkNetContainer;

// 5100, or -5001 with "Stranganalyse abgebrochen." in message after every faulty flow path was filed.
int buildFlowPaths(mvkNetContainer& network, std::string& message);
