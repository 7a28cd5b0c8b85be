#pragma once
// What the calculation protocol and the reports take from the captured network: the statistics text of
// an installation, the pressure balance of a flow path, the segment numbers of a flow path, the size
// and velocity checks after sizing and the hint of missing transition fittings.

#include <cstdint>
#include <string>

class mvkNetAnlage;
class mvkNetBauteil;
class mvkNetFliessweg;
struct FlowPathBalance;

// Fills the installation's text list from the network totals; nothing for null.
void buildNetworkStatistics(mvkNetAnlage* installation);
// The balance of the flow path's losses by kind; the apparatus abbreviations go to the network totals'
// text.
void fillFlowPathBalance(mvkNetFliessweg* path, FlowPathBalance& balance);
// "TS-Nr." and the 1-based segment numbers; past the maximum length "..." and the last one.
void formatSegmentNumbers(std::string& text, mvkNetFliessweg* path, int maxLength);
// Sizes outside the segment's limits and velocities above its maximum into the installation's messages.
void checkNominalSizes(mvkNetAnlage* installation);
