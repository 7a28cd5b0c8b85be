#pragma once
// The connection search of a capture: which captured components touch, whether each has the links its
// kind needs, and which connected sub-networks are kept for the segment building.

#include <functional>
#include <string>
#include <vector>

class mvkNetBauteil;
class mvkNetComponent;
class mvkNetErfassung;

// 5100 when at least one correct sub-network remains (prepared for the segments), -5001 otherwise.
int findConnections(mvkNetErfassung& capture);
// Links the connection points of a cell's components that lie strictly closer than the tolerance, in
// two passes over the cell in its order (a later match overwrites an earlier link); a component whose
// connections are all linked is marked and its connection count added to done. afterPass runs after
// each pass. Only components with points near each other are compared, unless everyPair asks for
// every pair of the cell (the same links, in quadratic time; also taken for an infinite tolerance).
void pairCellConnections(const std::vector<mvkNetComponent*>& members, double tolerance, int& done,
                         const std::function<void()>& afterPass = {}, bool everyPair = false);
// Every component reached from the start over the neighbour slots, breadth first, appended to out once;
// true when each has all the links its kind needs (false for no start).
bool collectSubnet(mvkNetBauteil* start, std::vector<mvkNetBauteil*>& out);
inline bool collectConnectedComponents(mvkNetBauteil* start, std::vector<mvkNetBauteil*>& out) {
  return collectSubnet(start, out);
}
// The components of the correct sub-networks, sub-network after sub-network; their number.
int collectCorrectSubnets(mvkNetErfassung& capture, std::vector<mvkNetBauteil*>& out);
// Deletes every captured component not in keep (a hint names each) and holds the others in keep's order.
void keepSubnets(mvkNetErfassung& capture, const std::vector<mvkNetBauteil*>& keep);
// 1 when the media of all components could be derived and every pipe fits its neighbours, else 0.
int checkConnectionMedia(mvkNetErfassung& capture);
// Whether the kept end components (draw-off points, riser outlets, end closures, hydrants) of the last
// capture carry a height of their own: 1 all, 2 none, 3 both; 0 without capture or end component.
int getNetworkEndHeightSummary();

// The module's wait message during a capture: text and percentage (shown), the percentage alone, hidden.
void showCaptureWait(const std::string& text, int percent);
void setCaptureWaitPercent(int percent);
void hideCaptureWait();
