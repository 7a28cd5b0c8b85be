// A segment: a run of components between branch points.
#include "GasNetTopology.h"
#include "NetFlagWalk.h"

#include <cmath>
#include <stdexcept>

namespace fuelnet {

namespace {
// Holds the components of one run in order, by plain pointers, and answers by passing each request
// to them and combining the results. The first and last component are the two ends: they give the
// connection points and are what linkFolgestrecke tries to join to another segment. The resulting
// neighbours are kept in a list whose first place is used for the front end. A length set for the
// whole segment is stored as fixed lengths on its pipes.
std::unique_ptr<mvkNetObject> createNetTeilstrecke() {
  return std::make_unique<mvkNetTeilstrecke>();
}
}  // namespace

const mvkRuntimeClass mvkNetTeilstrecke::classMvkNetTeilstrecke = {
    "mvkNetTeilstrecke", sizeof(mvkNetTeilstrecke), &createNetTeilstrecke};

uint8_t mvkNetTeilstrecke::setFlagA(uint8_t value) {
  flagA = value;
  setMembersFlagA(components, value);
  return flagA;
}

uint8_t mvkNetTeilstrecke::getFlagA() const {
  // The answer is kept as the object's own flag.
  return const_cast<mvkNetTeilstrecke*>(this)->flagA = membersFlagA(components);
}

void mvkNetTeilstrecke::clearFlagB() {
  flagB = false;
  if (mvkNetObject* owner = getOwner()) owner->clearFlagB();
}

// Pipes are not asked. 99 stands if the segment has no other component.
int mvkNetTeilstrecke::adoptPipeDimensions() {
  int answer = 99;
  for (mvkNetBauteil* component : components)
    if (!component->isPipe()) answer = component->adoptPipeDimensions();
  return answer;
}

int mvkNetTeilstrecke::readFromEntity(cad::Database* database, const std::vector<int>& kinds) {
  int status = 0;
  for (mvkNetBauteil* component : components) status = component->readFromEntity(database, kinds);
  return status;
}

int mvkNetTeilstrecke::writeToEntity(cad::Database* database, const std::vector<int>& kinds) {
  int status = 0;
  for (mvkNetBauteil* component : components) status = component->writeToEntity(database, kinds);
  return status;
}

void mvkNetTeilstrecke::highlight() {
  for (mvkNetBauteil* component : components) component->highlight();
}

void mvkNetTeilstrecke::unhighlight() {
  for (mvkNetBauteil* component : components) component->unhighlight();
}

mvkBasePoint3d mvkNetTeilstrecke::getConnectionPoint0() const {
  return components.empty() ? mvkDefaultPoint : components.front()->getConnectionPoint0();
}

mvkBasePoint3d mvkNetTeilstrecke::getConnectionPoint1() const {
  return components.empty() ? mvkDefaultPoint : components.back()->getConnectionPoint1();
}

// Counts what isPipe accepts and uses getLength, whereas getComputedPipeLength counts mvkNetRohr
// objects and uses getComputedLength, so the two sums may differ.
double mvkNetTeilstrecke::getPipeLength() const {
  double sum = 0;
  for (const mvkNetBauteil* component : components)
    if (component->isPipe()) sum += component->getLength();
  return sum;
}

double mvkNetTeilstrecke::getComputedPipeLength() const {
  double sum = 0;
  for (const mvkNetBauteil* component : components)
    if (const auto* pipe = dynamic_cast<const mvkNetRohr*>(component)) sum += pipe->getComputedLength();
  return sum;
}

// Spreads the wanted length over the pipes in proportion to their computed lengths: pipes of 4 and
// 6 set to 12 give a factor of 1.2 and fixed lengths of 4.8 and 7.2. A negative length changes
// nothing; 0 removes the fixed lengths.
void mvkNetTeilstrecke::setLength(double length) {
  if (length < 0) return;
  const double drawn = getComputedPipeLength();
  // Without any computed length there is nothing to scale, and the test avoids a division by zero.
  const double k = drawn > 0 ? length / drawn : 1.0;
  // A difference below 0.001 counts as equal: 10.0004 against 10 gives 0.4, and the pipes go back
  // to 0.0, meaning not fixed.
  const bool spread = length > 0 && std::fabs(length - drawn) * 1000 >= 1;
  for (mvkNetBauteil* component : components)
    if (auto* pipe = dynamic_cast<mvkNetRohr*>(component))
      pipe->fixedLength = spread ? pipe->getComputedLength() * k : 0.0;
}

void mvkNetTeilstrecke::clearFixedLengths() {
  for (mvkNetBauteil* component : components)
    if (auto* pipe = dynamic_cast<mvkNetRohr*>(component)) pipe->fixedLength = 0.0;
}

// One pipe with a fixed length above 0 is enough, as 0.0 stands for none.
bool mvkNetTeilstrecke::hasFixedLength() const {
  for (const mvkNetBauteil* component : components)
    if (const auto* pipe = dynamic_cast<const mvkNetRohr*>(component); pipe && pipe->fixedLength > 0)
      return true;
  return false;
}

// The segment does not own the component. With setOwner false the component keeps its present
// owner, which the look-ups by handle follow. Duplicates are not filtered.
void mvkNetTeilstrecke::addBauteil(mvkNetBauteil* component, bool setOwner) {
  if (!component) return;
  if (setOwner) component->setOwner(this);
  components.push_back(component);
}

bool mvkNetTeilstrecke::containsBauteil(const mvkNetBauteil* component) const {
  return std::find(components.begin(), components.end(), component) != components.end();
}

// Compares the address of the class record, so only the exact class matches; an object of a
// derived class with its own record is not found.
mvkNetBauteil* mvkNetTeilstrecke::findBauteilByClass(const mvkRuntimeClass& cls) const {
  for (mvkNetBauteil* component : components)
    if (&component->GetRuntimeClass() == &cls) return component;
  return nullptr;
}

mvkNetBauteil* mvkNetTeilstrecke::findBauteilByHandle(const std::string& text) const {
  for (mvkNetBauteil* component : components)
    if (component->getHandle() == text) return component;
  return nullptr;
}

mvkNetBauteil* mvkNetTeilstrecke::getNetworkStart() const {
  for (mvkNetBauteil* component : components)
    if (component->isNetworkStart()) return component;
  return nullptr;
}

mvkNetBauteil* mvkNetTeilstrecke::getNetworkEnd() const {
  for (mvkNetBauteil* component : components)
    if (component->isNetworkEnd()) return component;
  return nullptr;
}

// A segment already listed is not added again but still answers true; false means only that null
// was passed.
bool mvkNetTeilstrecke::addFolgestrecke(mvkNetTeilstrecke* segment) {
  if (!segment) return false;
  if (std::find(neighbours.begin(), neighbours.end(), segment) == neighbours.end())
    neighbours.push_back(segment);
  return true;
}

// Tries each end of this segment against each end of the other. Returns 1 if at least one pair
// connected and 0 if none did; an answer of 2 from connectTo ends the search at once, and links
// made by earlier pairs stay. Throws if the other segment is null or either one has no components,
// since front and back need one.
int mvkNetTeilstrecke::linkFolgestrecke(mvkNetTeilstrecke* other) {
  if (!other || components.empty() || other->components.empty())
    throw std::invalid_argument("segment without components");
  mvkNetBauteil* f = components.front();
  mvkNetBauteil* l = components.back();
  mvkNetBauteil* f2 = other->components.front();
  mvkNetBauteil* l2 = other->components.back();
  // The order matters: the first two pairs start at the front component, which the test for i
  // below 2 relies on.
  const std::pair<mvkNetBauteil*, mvkNetBauteil*> pairs[] = {{f, f2}, {f, l2}, {l, f2}, {l, l2}};
  bool linked = false;
  for (size_t i = 0; i < 4; ++i) {
    const int answer = pairs[i].first->connectTo(pairs[i].second);
    if (answer == 2) return 2;
    if (answer != 1) continue;
    linked = true;
    // A link at the front takes place 0 and replaces what was there. A link at the back is looked
    // for only behind place 0, so a segment joined at both ends is listed twice: the front link
    // gives {other}, the back link {other, other}.
    if (i < 2) {
      if (neighbours.empty())
        neighbours.push_back(other);
      else
        neighbours[0] = other;
    } else if (std::find(neighbours.begin() + (neighbours.empty() ? 0 : 1), neighbours.end(), other) ==
               neighbours.end()) {
      neighbours.push_back(other);
    }
  }
  return linked ? 1 : 0;
}

// Null beyond the end, so an empty segment can be asked for component 0.
mvkNetBauteil* mvkNetTeilstrecke::getBauteil(size_t index) const {
  return index < components.size() ? components[index] : nullptr;
}

mvkNetTeilstrecke* mvkNetTeilstrecke::getFolgestrecke(size_t index) const {
  return index < neighbours.size() ? neighbours[index] : nullptr;
}

}  // namespace fuelnet
