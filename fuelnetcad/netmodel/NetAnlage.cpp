// An installation: the flow paths fed from one network start.
#include "GasNetTopology.h"
#include "NetFlagWalk.h"

namespace fuelnet {

namespace {
std::unique_ptr<mvkNetObject> createNetAnlage() {
  return std::make_unique<mvkNetAnlage>();
}
}  // namespace

const mvkRuntimeClass mvkNetAnlage::classMvkNetAnlage = {"mvkNetAnlage", sizeof(mvkNetAnlage),
                                                         &createNetAnlage};

// Sets the flag on the installation and passes it on to its flow paths, which lets
// collectTeilstrecken() reset its marks with one call.
uint8_t mvkNetAnlage::setFlagA(uint8_t value) {
  flagA = value;
  setMembersFlagA(flowPaths, value);
  return flagA;
}

uint8_t mvkNetAnlage::getFlagA() const {
  // The answer is kept as the object's own flag.
  return const_cast<mvkNetAnlage*>(this)->flagA = membersFlagA(flowPaths);
}

// Each path adopts its dimensions in turn and the last path's answer is returned; 99 means there
// was no flow path.
int mvkNetAnlage::adoptPipeDimensions() {
  int answer = 99;
  for (mvkNetFliessweg* path : flowPaths) answer = path->adoptPipeDimensions();
  return answer;
}

// The installation's own entity is read only when it has a handle, and with the fixed kind 5; the
// caller's kinds go to the flow paths. The status returned is that of the last path, or the
// installation's own when it has none.
int mvkNetAnlage::readFromEntity(cad::Database* database, const std::vector<int>& kinds) {
  int status = handle.empty() ? 0 : mvkNetObject::readFromEntity(database, {5});
  for (mvkNetFliessweg* path : flowPaths) status = path->readFromEntity(database, kinds);
  return status;
}

int mvkNetAnlage::writeToEntity(cad::Database* database, const std::vector<int>& kinds) {
  int status = handle.empty() ? 0 : mvkNetObject::writeToEntity(database, {5});
  for (mvkNetFliessweg* path : flowPaths) status = path->writeToEntity(database, kinds);
  return status;
}

void mvkNetAnlage::highlight() {
  for (mvkNetFliessweg* path : flowPaths) path->highlight();
}

void mvkNetAnlage::unhighlight() {
  for (mvkNetFliessweg* path : flowPaths) path->unhighlight();
}

// Reads version, number and name in the order writeObjectData() writes them; a change to one needs
// the same change in the other. Each value goes through a local, so a failed read leaves the
// member as it was.
int mvkNetAnlage::readData(mvkDbXDataFiler& filer) {
  int version = 0, number = spareValue;
  if (filer.readInt32(version) == kFilerOk) readVersion = version;
  if (filer.readInt32(number) == kFilerOk) spareValue = number;
  std::string text;
  if (filer.readString(text) == kFilerOk) name = text;
  return filer.status();
}

int mvkNetAnlage::writeObjectData(mvkDbXDataFiler& filer) {
  filer.writeInt32(writeVersion);
  filer.writeInt32(spareValue);
  filer.writeString(name);
  return filer.status();
}

// Stores a plain pointer: the installation becomes the path's owner in the network sense but does
// not delete it here.
void mvkNetAnlage::addFliessweg(mvkNetFliessweg* flowPath) {
  if (!flowPath) return;
  flowPath->setOwner(this);
  flowPaths.push_back(flowPath);
}

// Flag A serves as a "already collected" mark, so a segment shared by several paths is taken once.
// With paths A-B and A-C the list gets A, B, C, in path order. The flags are cleared before,
// because old marks would hide segments, and again after for the next user. The list itself is
// appended to and not emptied.
void mvkNetAnlage::collectTeilstrecken() {
  setFlagA(0);
  for (mvkNetFliessweg* path : flowPaths)
    for (mvkNetTeilstrecke* segment : path->selectedWay()) {
      if (segment->getFlagA()) continue;
      segments.push_back(segment);
      segment->setFlagA(1);
    }
  setFlagA(0);
}

// Works from the collected segments, so collectTeilstrecken() has to run first; before that
// nothing is added.
void mvkNetAnlage::collectBauteile() {
  for (mvkNetTeilstrecke* segment : segments)
    for (mvkNetBauteil* component : segment->components) components.push_back(component);
}

// An index past the end gives null, so callers can probe without asking for the count.
mvkNetFliessweg* mvkNetAnlage::getFliessweg(size_t index) const {
  return index < flowPaths.size() ? flowPaths[index] : nullptr;
}

mvkNetTeilstrecke* mvkNetAnlage::getTeilstrecke(size_t index) const {
  return index < segments.size() ? segments[index] : nullptr;
}

mvkNetBauteil* mvkNetAnlage::getBauteil(size_t index) const {
  return index < components.size() ? components[index] : nullptr;
}

}  // namespace fuelnet
