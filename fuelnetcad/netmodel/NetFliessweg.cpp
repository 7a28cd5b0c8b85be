// A flow path: the segments from the network start to one end, along one way (two for a ring main).
#include "GasNetTopology.h"
#include "NetFlagWalk.h"

#include <algorithm>

namespace fuelnet {

namespace {
// Keeps an ordered list of segments for each of up to two ways and answers for the selected one by
// passing the request to its segments, which pass it to their components. Reading and writing
// entities covers both ways. The list working is a copy of the selected way, so whatever changes
// one must change the other. Segments are held by plain pointers and may belong to several paths;
// clearFlagB runs the other way, up through the owners.
std::unique_ptr<mvkNetObject> createNetFliessweg() {
  return std::make_unique<mvkNetFliessweg>();
}
}  // namespace

const mvkRuntimeClass mvkNetFliessweg::classMvkNetFliessweg = {"mvkNetFliessweg", sizeof(mvkNetFliessweg),
                                                               &createNetFliessweg};

uint8_t mvkNetFliessweg::setFlagA(uint8_t value) {
  flagA = value;
  setMembersFlagA(selectedWay(), value);
  return flagA;
}

// Asked afresh from the segments at each call, so marks set through another path that shares them
// count here too. An empty way answers 1.
uint8_t mvkNetFliessweg::getFlagA() const {
  // The answer is kept as the object's own flag.
  return const_cast<mvkNetFliessweg*>(this)->flagA = membersFlagA(selectedWay());
}

// Climbs to the owner, so a change in one segment also clears the flag of what contains it;
// siblings keep theirs.
void mvkNetFliessweg::clearFlagB() {
  flagB = false;
  if (mvkNetObject* owner = getOwner()) owner->clearFlagB();
}

int mvkNetFliessweg::adoptPipeDimensions() {
  int answer = 99;
  for (mvkNetTeilstrecke* segment : selectedWay()) answer = segment->adoptPipeDimensions();
  return answer;
}

// The path's own entity is read only if it has a handle, and with the fixed kind 4; the caller's
// kinds go to the segments. A segment that lies in both ways is read twice.
int mvkNetFliessweg::readFromEntity(cad::Database* database, const std::vector<int>& kinds) {
  int status = handle.empty() ? 0 : mvkNetObject::readFromEntity(database, {4});
  for (const auto& way : ways)
    for (mvkNetTeilstrecke* segment : way) status = segment->readFromEntity(database, kinds);
  return status;
}

int mvkNetFliessweg::writeToEntity(cad::Database* database, const std::vector<int>& kinds) {
  int status = handle.empty() ? 0 : mvkNetObject::writeToEntity(database, {4});
  for (const auto& way : ways)
    for (mvkNetTeilstrecke* segment : way) status = segment->writeToEntity(database, kinds);
  return status;
}

void mvkNetFliessweg::highlight() {
  for (mvkNetTeilstrecke* segment : selectedWay()) segment->highlight();
}

void mvkNetFliessweg::unhighlight() {
  for (mvkNetTeilstrecke* segment : selectedWay()) segment->unhighlight();
}

mvkBasePoint3d mvkNetFliessweg::getConnectionPoint0() const {
  return selectedWay().empty() ? mvkDefaultPoint : selectedWay().front()->getConnectionPoint0();
}

mvkBasePoint3d mvkNetFliessweg::getConnectionPoint1() const {
  return selectedWay().empty() ? mvkDefaultPoint : selectedWay().back()->getConnectionPoint1();
}

// Must read in the order writeObjectData writes: version, then spareValue. Each member is replaced
// only after a successful read, so a record that ends early keeps the present values.
int mvkNetFliessweg::readData(mvkDbXDataFiler& filer) {
  int version = 0, number = spareValue;
  if (filer.readInt32(version) == kFilerOk) readVersion = version;
  if (filer.readInt32(number) == kFilerOk) spareValue = number;
  return filer.status();
}

int mvkNetFliessweg::writeObjectData(mvkDbXDataFiler& filer) {
  filer.writeInt32(writeVersion);
  filer.writeInt32(spareValue);
  return filer.status();
}

// Only pipes count, as getPipeLength leaves out the other components. numberObjects picks the
// longest path by this value.
double mvkNetFliessweg::getLength() const {
  double sum = 0;
  for (const mvkNetTeilstrecke* segment : selectedWay()) sum += segment->getPipeLength();
  return sum;
}

// Every index but 1 selects the first way, so 2 gives way 0. The copy in working has to be renewed
// here, since getTeilstrecke reads from it.
bool mvkNetFliessweg::selectWay(int index) {
  selected = index == 1 ? 1 : 0;
  working = ways[selected];
  return true;
}

// The element comes from working, so the index is tested against that list as well as against the
// way.
mvkNetTeilstrecke* mvkNetFliessweg::getTeilstrecke(size_t index) const {
  return index < selectedWay().size() && index < working.size() ? working[index] : nullptr;
}

// Appends to the selected way, so call selectWay first to fill the second one. With setOwner false
// a shared segment joins this path and keeps its present owner. Duplicates are not filtered.
void mvkNetFliessweg::addTeilstrecke(mvkNetTeilstrecke* segment, bool setOwner) {
  if (!segment) return;
  if (setOwner) segment->setOwner(this);
  working.push_back(segment);
  ways[selected].push_back(segment);
}

// Turns round the order of the segments only; the components inside each segment keep theirs.
void mvkNetFliessweg::reverse() {
  std::reverse(working.begin(), working.end());
  std::reverse(ways[selected].begin(), ways[selected].end());
}

bool mvkNetFliessweg::containsBauteil(const mvkNetBauteil* component) const {
  for (const mvkNetTeilstrecke* segment : selectedWay())
    if (segment->containsBauteil(component)) return true;
  return false;
}

// Compares with as many ways as wayCount gives, at most two; with wayCount 1 only the first way
// decides.
bool mvkNetFliessweg::containsInAllWays(const mvkNetTeilstrecke* segment) const {
  for (int i = 0; i < wayCount && i < 2; ++i)
    if (std::find(ways[i].begin(), ways[i].end(), segment) == ways[i].end()) return false;
  return true;
}

mvkNetBauteil* mvkNetFliessweg::findBauteilByClass(const mvkRuntimeClass& cls) const {
  for (const mvkNetTeilstrecke* segment : selectedWay())
    if (mvkNetBauteil* found = segment->findBauteilByClass(cls)) return found;
  return nullptr;
}

// Takes the first component of the first segment without asking isNetworkStart, so the way must
// run from the start outwards. Null for an empty way or an empty first segment.
mvkNetBauteil* mvkNetFliessweg::getNetworkStart() const {
  const std::vector<mvkNetTeilstrecke*>& way = selectedWay();
  return way.empty() ? nullptr : way.front()->getBauteil(0);
}

}  // namespace fuelnet
