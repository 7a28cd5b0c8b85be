#pragma once
// The connection search of a capture: the captured components whose connection points lie within the
// search radius become neighbours, linked strand outlets are coupled to their strand inlets, open ends
// and over-connected components are reported, and only complete networks are kept.

#include <cstdint>
#include <functional>
#include <vector>

class PtrChain;
class mvkNetErfassung;

namespace heating {

class mvkNetBauteil;

// 5100, or -5001 when no complete network remains (nothing deleted then).
int searchConnections(mvkNetErfassung& capture);
// The complete networks' objects appended to the chain; their number.
int32_t countCompleteNetworks(mvkNetErfassung& capture, PtrChain& chain);
// Deletes every captured object not in the chain (a hint names each) and keeps the chain's in its order.
void keepCompleteNetworks(mvkNetErfassung& capture, PtrChain& chain);
// The group reached from the component over its neighbours, breadth first; true when it is complete.
bool collectConnected(mvkNetBauteil* component, PtrChain& chain);
// The links of one cell's components in two passes (exactly those of comparing every ordered pair in
// order, the last link winning); the connections of components found complete are added to linked.
// afterPass runs after each pass. everyPair compares every ordered pair (the same links, in quadratic
// time; also taken for an infinite radius).
void linkCellConnections(const std::vector<mvkNetBauteil*>& members, double radius, int64_t& linked,
                         const std::function<void()>& afterPass = {}, bool everyPair = false);

}  // namespace heating
