#pragma once
// What the rows of the circulation component printouts (riser valves, pumps) share.

#include <string>

class mvkNetBauteil;
class mvkNetTeilstrecke;

// The segment the component lies on; without one, the segment the captured network finds for it.
mvkNetTeilstrecke* circulationComponentSegment(const mvkNetBauteil& component);
// The segment's number counted from 1; 0 without a segment.
int circulationSegmentNumber(const mvkNetTeilstrecke* segment);
// Appends a line feed, "Position:" and the segment's location when it has one.
void appendCirculationPosition(std::string& text, const mvkNetTeilstrecke* segment);
