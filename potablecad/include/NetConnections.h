#pragma once
// The connection search of a capture: which captured components touch, whether each has the links its
// kind needs, and which connected sub-networks are kept for the segment building.

#include <vector>

class mvkNetBauteil;
class mvkNetErfassung;

// 5100 when at least one correct sub-network remains (prepared for the segments), -5001 otherwise.
int findConnections(mvkNetErfassung& capture);
// Every component reached from the start over the neighbour slots, breadth first, appended to out once;
// true when each has all the links its kind needs (false for no start).
bool collectSubnet(mvkNetBauteil* start, std::vector<mvkNetBauteil*>& out);
// The components of the correct sub-networks, sub-network after sub-network; their number.
int collectCorrectSubnets(mvkNetErfassung& capture, std::vector<mvkNetBauteil*>& out);
// Deletes every captured component not in keep (a hint names each) and holds the others in keep's order.
void keepSubnets(mvkNetErfassung& capture, const std::vector<mvkNetBauteil*>& keep);
// 1 when the media of all components could be derived and every pipe fits its neighbours, else 0.
int checkConnectionMedia(mvkNetErfassung& capture);
