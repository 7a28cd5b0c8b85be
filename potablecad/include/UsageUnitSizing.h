#pragma once
// Usage units in the sizing: which draw-off points in automatic mode count for the peak flow, and each
// unit's calculated flow (the largest flows drawn at once inside it) on the segments that supply it.

#include <string>
#include <vector>

class Nutzungseinheit;
class mvkNetBauteil;
class mvkNetContainer;
class mvkNetFliessweg;
class mvkNetTeilstrecke;

// Sets the automatic decision of every draw-off point in automatic mode (supply: the network's supply
// flow paths when the caller has them at hand).
void applyUsageUnitSelection(mvkNetContainer& network, const std::vector<mvkNetFliessweg*>* supply = nullptr);
// Fills the calculated flows of the segments of the units and above them (paths: the flow paths the
// collection used, across sub-nets when there are any).
void applyUsageUnitFlows(mvkNetContainer& network, const std::vector<mvkNetFliessweg*>& paths);

// The unit's draw-off points of the fixture code not yet in a category, marked and ordered by the
// length of their flow paths, longest first.
void collectCategory(mvkNetContainer& network, Nutzungseinheit& unit, const std::string& code,
                     std::vector<mvkNetBauteil*>& out);
// The first supply flow path ending at the component; null for none.
mvkNetFliessweg* findFlowPathOfEnd(mvkNetContainer& network, const mvkNetBauteil* component);
// Marks the paths of the list that end below the segment and pass the entry segment as handled.
void markHandledPaths(mvkNetTeilstrecke* entry, const std::vector<mvkNetFliessweg*>& paths,
                      mvkNetTeilstrecke* parent, mvkNetTeilstrecke* segment);
bool flowPathContainsSegment(const mvkNetFliessweg* path, const mvkNetTeilstrecke* segment);
