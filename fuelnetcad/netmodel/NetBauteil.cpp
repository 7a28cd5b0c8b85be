/*
 * Implements the network component: a drawing entity known by its handle, with a list of
 * connection records that each hold a point and the neighbour found there. createAnschluesse fills
 * the list from the entity's block attributes, connectTo pairs two components, and the neighbour
 * and open-end queries then work on these links. A link is a raw pointer on both sides, so a
 * component must not be destroyed while another still names it as neighbour. Changes to the list
 * itself end in syncFrameworkConnections, which rebuilds the framework's own copy. Linking by
 * position depends on one process-wide tolerance that has to be set first.
 */
#include "GasNetBauteil.h"
#include "GasNetContainer.h"
#include "GasTecListe.h"

#include "CtrString.h"
#include "EntityUtil.h"
#include "NetCapture.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace fuelnet {

namespace {
// Held in the units of the point coordinates, because isAtPoint compares it with raw coordinate
// differences; a radius in millimetres has to be converted before it is set.
double& pointTolerance() {
  static double tolerance = 1.0;
  return tolerance;
}
}  // namespace

void setPointTolerance(double value) {
  pointTolerance() = value;
}

double getPointTolerance() {
  return pointTolerance();
}

std::string mvkNetRecordKey(int kind) {
  // One process-wide text that each call overwrites; the caller receives a copy.
  static std::string name;
  name = kind == 6 ? std::string() : mvkNetObject::getRecordName(kind);
  return name;
}

// Each axis is tested on its own, so the match region is a cube. With a tolerance of 1.0, offsets
// of 0.9 on all three axes match although the points lie about 1.56 apart, while 1.1 on a single
// axis does not.
bool mvkNetAnschluss::isAtPoint(const mvkBasePoint3d& other) const {
  const double t = pointTolerance();
  return std::fabs(point.x - other.x) <= t && std::fabs(point.y - other.y) <= t &&
         std::fabs(point.z - other.z) <= t;
}

// Finds the other half of a link through its back pointer, so component has to be the owner of
// this connection. The result is null while nothing is linked or when the neighbour does not point
// back.
mvkNetAnschluss* mvkNetAnschluss::findGegenanschluss(const mvkNetBauteil* component) const {
  if (!neighbour || !component) return nullptr;
  for (int i = 0; i < neighbour->getAnschlussAnzahl(); ++i)
    if (mvkNetAnschluss* there = neighbour->getAnschluss(i); there && there->neighbour == component)
      return there;
  return nullptr;
}

const mvkRuntimeClass mvkNetBauteil::classMvkNetBauteil = {"mvkNetBauteil", sizeof(mvkNetBauteil),
                                                           &createNetBauteil};

std::unique_ptr<mvkNetObject> createNetBauteil() {
  return std::make_unique<mvkNetBauteil>();
}

void mvkNetBauteil::clearFlagB() {
  flagB = false;
  // The segment clears its flow path's and installation's in turn.
  if (mvkNetObject* owner = getOwner()) owner->clearFlagB();
}

// Copies the calculated sizes of the pipe at each connection that asks for them and has no size
// set. The result is 99 on every path and does not tell whether anything was adopted.
int mvkNetBauteil::adoptPipeDimensions() {
  if (isPipe() || anschluesse.empty()) return 99;
  for (const auto& connection : anschluesse) {
    if (!connection->adoptFromPipe || connection->sizeSet) continue;
    mvkNetBauteil* pipe = connection->neighbour;
    // A fitting that sits directly on another fitting looks one component further for its pipe.
    // The search ends there: with two fittings in between, the connection keeps its values.
    if (pipe && !pipe->isPipe()) pipe = pipe->getOtherNachbar(this);
    if (!pipe || !pipe->isPipe()) continue;
    const mvkNetAnschluss* from = pipe->getAnschluss(0);
    if (!from) continue;
    connection->calcSize = from->calcSize;
    connection->calcOuter = from->calcOuter;
    connection->calcInner = from->calcInner;
  }
  return 99;
}

void mvkNetBauteil::highlight() {
  highlightEntity(handle);
}

void mvkNetBauteil::unhighlight() {
  unhighlightEntity(handle);
}

mvkBasePoint3d mvkNetBauteil::getConnectionPoint0() const {
  return anschluesse.empty() ? mvkDefaultPoint : anschluesse[0]->point;
}

// With a single connection both ends are the same point, so callers that need two points still get
// a usable pair.
mvkBasePoint3d mvkNetBauteil::getConnectionPoint1() const {
  if (anschluesse.size() > 1) return anschluesse[1]->point;
  return getConnectionPoint0();
}

// The copy clears owner, so the component's data does not point back to whatever owned the source
// record.
bool mvkNetBauteil::setTecData(const mvkTecData& data) {
  tecData = data;
  tecData.owner = nullptr;
  return true;
}

bool mvkNetBauteil::getTecData(mvkTecData& data) const {
  data = tecData;
  return true;
}

std::string mvkNetBauteil::getDisplayName() const {
  return CtrString::translate(tecData.texts[4].c_str());
}

// A pipe keeps its size on connection 0, so the index is ignored for it.
bool mvkNetBauteil::isDimensionSet(int index) const {
  const mvkNetAnschluss* connection = getAnschluss(isPipe() ? 0 : index);
  return connection && connection->sizeSet;
}

namespace {
// A fixed connection keeps both its size and its flags. A maxSize of zero or less means no limit;
// with a maxSize of 100, a request for 80 becomes the nominalSize.
void setConnectionSize(mvkNetAnschluss& connection, double size) {
  if (connection.fixed) return;
  connection.sizeSet = connection.sizeSet2 = false;
  if (connection.maxSize <= 0 || size <= connection.maxSize) connection.nominalSize = size;
  connection.sizeSet = connection.sizeSet2 = true;
}
}  // namespace

// On a pipe the size goes to connection 0 whatever the index, because isDimensionSet looks only
// there. This happens even if the index is out of range and the result is false.
bool mvkNetBauteil::setDimension(double size, int index) {
  if (isPipe() && !anschluesse.empty()) setConnectionSize(*anschluesse[0], size);
  if (index < 0 || index >= anschlussCount) return false;
  setConnectionSize(*anschluesse[static_cast<size_t>(index)], size);
  return true;
}

// The result tells whether the tag is known, not whether text was changed; updateBlockAttributes
// uses it to decide which attributes to write back.
bool mvkNetBauteil::getAttributeValue(const std::string& tag, std::string& text) const {
  if (tag == "NAME") {
    text = getDisplayName();
    return true;
  }
  if (tag == "NUM") {
    text = std::to_string(spareValue);
    return true;
  }
  if (tag == "FL") {
    // Without a container or a flow path for this handle, text stays as it was passed in, so the
    // attribute keeps its present value.
    if (mvkNetContainer* container = getNetContainer())
      if (mvkNetFliessweg* path = container->findFliesswegByHandle(handle))
        text = std::to_string(path->getNumber());
    return true;
  }
  return false;
}

mvkBasePoint3d mvkNetBauteil::getCenter() const {
  if (anschluesse.empty()) return mvkDefaultPoint;
  if (anschluesse.size() == 1) return getConnectionPoint0();
  const mvkBasePoint3d a = getConnectionPoint0(), b = getConnectionPoint1();
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

mvkNetAnschluss* mvkNetBauteil::getAnschluss(int index) const {
  if (index < 0 || index >= anschlussCount || static_cast<size_t>(index) >= anschluesse.size())
    return nullptr;
  return anschluesse[static_cast<size_t>(index)].get();
}

// Replaces an existing record and cannot extend the list; addAnschluss does that. If the list is
// shorter than anschlussCount, at() throws std::out_of_range.
bool mvkNetBauteil::setAnschluss(int index, std::unique_ptr<mvkNetAnschluss> record) {
  if (index < 0 || index >= anschlussCount || !record) return false;
  anschluesse.at(static_cast<size_t>(index)) = std::move(record);
  syncFrameworkConnections();
  return true;
}

mvkNetBauteil* mvkNetBauteil::getNachbar(int index) const {
  const mvkNetAnschluss* connection = getAnschluss(index);
  return connection ? connection->neighbour : nullptr;
}

// On a component with two ends this gives the one on the far side. With more ends it is the first
// other neighbour in connection order.
mvkNetBauteil* mvkNetBauteil::getOtherNachbar(const mvkNetBauteil* component) const {
  for (const auto& connection : anschluesse)
    if (connection->neighbour && connection->neighbour != component) return connection->neighbour;
  return nullptr;
}

int mvkNetBauteil::findAnschlussIndex(const mvkNetBauteil* component) const {
  for (size_t i = 0; i < anschluesse.size(); ++i)
    if (component && anschluesse[i]->neighbour == component) return static_cast<int>(i);
  return -1;
}

// The order carries meaning: connection 0 holds a pipe's size and connection 1 is the linking side
// of outlets and inlets. The framework copy has to follow the new order.
void mvkNetBauteil::swapAnschluesse(int a, int b) {
  const auto count = static_cast<int>(anschluesse.size());
  if (a == b || a < 0 || b < 0 || a >= count || b >= count) return;
  std::swap(anschluesse[a], anschluesse[b]);
  syncFrameworkConnections();
}

bool mvkNetBauteil::getEntityColor(int16_t& colour) const {
  return ::getEntityColor(handle, colour);
}

namespace {
// The outlet-to-inlet link of two drawings' networks: connection 1 of each, without a common point.
int linkOutletToInlet(mvkNetBauteil& outlet, mvkNetBauteil& inlet) {
  auto* out = dynamic_cast<mvkNetAusgang*>(&outlet);
  if (!out || !dynamic_cast<mvkNetEingang*>(&inlet)) return 0;
  mvkNetAnschluss* a = outlet.getAnschluss(1);
  mvkNetAnschluss* b = inlet.getAnschluss(1);
  if (!a || !b) return 0;
  if (a->neighbour == &inlet && b->neighbour == &outlet) return 2;
  // Only the partner the outlet itself names is accepted. Position plays no part, as the two ends
  // need not share a point.
  if (!out->hasPartners() || out->getPartner() != &inlet) return 0;
  a->neighbour = &inlet;
  b->neighbour = &outlet;
  return 1;
}
}  // namespace

// Returns 0 for no link, 1 for a new one and 2 for one that already existed. Capture repeats as
// long as it sees 1, so reporting an old link as new would keep it running. At most one pair of
// connections is linked per call.
int mvkNetBauteil::connectTo(mvkNetBauteil* other) {
  if (!other || other == this) return 0;
  for (size_t i = 0; i < anschluesse.size(); ++i) {
    mvkNetAnschluss& mine = *anschluesse[i];
    for (size_t j = 0; j < other->anschluesse.size(); ++j) {
      mvkNetAnschluss& theirs = *other->anschluesse[j];
      if (mine.isAtPoint(theirs.point)) {
        if (mine.neighbour == other && theirs.neighbour == this) return 2;
        // A connection linked to a third component keeps its link: taking it over would leave that
        // component pointing at a partner that no longer points back.
        if ((mine.neighbour && mine.neighbour != other) || (theirs.neighbour && theirs.neighbour != this))
          continue;
        mine.neighbour = other;
        theirs.neighbour = this;
        return 1;
      }
      // Reached only when the two connections 1 do not meet in space. Either component may be the
      // outlet, so both directions are tried.
      if (i == 1 && j == 1) {
        if (int linked = linkOutletToInlet(*this, *other)) return linked;
        if (int linked = linkOutletToInlet(*other, *this)) return linked;
      }
    }
  }
  return 0;
}

int mvkNetBauteil::connectedCount() const {
  int count = 0;
  for (const auto& connection : anschluesse)
    if (connection->neighbour) ++count;
  return count;
}

bool mvkNetBauteil::isUnconnected() const {
  return connectedCount() == 0;
}

// A component without connections counts as fully connected and as unconnected at once, since 0
// equals 0.
bool mvkNetBauteil::isFullyConnected() const {
  return connectedCount() == static_cast<int>(anschluesse.size());
}

// Starts over from the drawing: only the points are taken, so earlier links, sizes and flags of
// the connections are lost. Call it before linking, because neighbours are not told.
int mvkNetBauteil::createAnschluesse() {
  std::vector<std::unique_ptr<::mvkNetAnschluss>> found;
  mvkNetErfassung::collectBlockAttributeObjects(handle, getConnectionKey(), found);
  anschluesse.clear();
  for (const auto& record : found) {
    if (!record) continue;
    auto connection = std::make_unique<mvkNetAnschluss>();
    connection->point = record->point;
    anschluesse.push_back(std::move(connection));
  }
  anschlussCount = static_cast<int32_t>(anschluesse.size());
  syncFrameworkConnections();
  return anschlussCount;
}

// Pipes are left alone, since their length needs exactly two connections. On other components the
// remaining indices move up: if connection 0 of three is open, 1 and 2 become 0 and 1.
void mvkNetBauteil::removeOpenAnschluesse() {
  if (isPipe()) return;
  std::erase_if(anschluesse, [](const auto& connection) { return connection->neighbour == nullptr; });
  anschlussCount = static_cast<int32_t>(anschluesse.size());
  syncFrameworkConnections();
}

// Appends to the caller's list and returns its total size: with 3 points already in it and 2 open
// ends here, the result is 5.
int mvkNetBauteil::collectOpenEnds(std::vector<mvkBasePoint3d>& points) const {
  for (const auto& connection : anschluesse)
    if (!connection->neighbour) points.push_back(connection->point);
  return static_cast<int>(points.size());
}

void mvkNetBauteil::deleteAnschluesse() {
  anschluesse.clear();
  anschlussCount = 0;
  syncFrameworkConnections();
}

void mvkNetBauteil::addAnschluss(std::unique_ptr<mvkNetAnschluss> record) {
  if (!record) return;
  anschluesse.push_back(std::move(record));
  anschlussCount = static_cast<int32_t>(anschluesse.size());
  syncFrameworkConnections();
}

void mvkNetBauteil::addToExtents(mvkBaseExtents& box) const {
  for (const auto& connection : anschluesse) box.addPoint(connection->point);
}

bool mvkNetBauteil::updateBlockAttributes() {
  std::vector<::Attribute> attributes;
  getBlockAttributes(handle, attributes);
  // Walks backwards so that erasing an entry does not shift those still to be visited. Attributes
  // with unknown tags leave the list and are not passed on for writing.
  for (size_t i = attributes.size(); i-- > 0;)
    if (!getAttributeValue(attributes[i].tag, attributes[i].value))
      attributes.erase(attributes.begin() + static_cast<std::ptrdiff_t>(i));
  setBlockAttributes(handle, attributes);
  return true;
}

bool mvkNetBauteil::isPipe() const {
  // Only mvkNetRohr and its classes answer isRohr (final there): no type walk per call.
  return isRohr();
}

// Rebuilds the framework's list completely from anschluesse, which is the leading one. Only point
// and neighbour are carried over; sizes and flags exist on the gas side alone.
void mvkNetBauteil::syncFrameworkConnections() {
  connections.clear();
  for (const auto& record : anschluesse) {
    auto mirror = std::make_unique<::mvkNetAnschluss>();
    mirror->point = record->point;
    mirror->object = record->neighbour;
    connections.push_back(std::move(mirror));
  }
}

}  // namespace fuelnet
