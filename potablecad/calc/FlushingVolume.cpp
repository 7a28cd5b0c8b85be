/*
 * Works out how much water stands in the pipes before a draw-off point and stores it there in
 * litres. The path is walked from its end component back towards the supply, and segments are
 * gathered until the limits of height and length are passed and a suitable tee or nozzle ends the
 * walk. The gathered segments are summed as flow area times length, and the result goes to the
 * cold or the warm value of the end component.
 */
#include "FlushingVolume.h"

#include "CalcDriver.h"
#include "Config1988.h"
#include "Fliessweg.h"
#include "MarvekVars.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "RingMains.h"
#include "SizingSteps.h"
#include "Teilstrecke.h"
#include "Verbraucher.h"
#include "cad/Database.h"

#include <cmath>

namespace {
constexpr double kFlushingMaxDrop = 1.2;     // m
constexpr double kFlushingMaxLength = 30.0;  // m

double flushingHeightOf(const mvkBasePoint3d& point, bool alongZ) {
  return alongZ ? point.z : point.y;
}
}  // namespace

void collectFlushingSegments(mvkNetFliessweg& path, mvkNetTeilstreckeIterator& segments) {
  // A path that does not end at a Verbraucher adds no segments, so its volume comes out as 0.
  if (!dynamic_cast<Verbraucher*>(path.endBauteil)) return;
  const bool alongZ = getC1988Config().componentHeightMode == 2;
  const double reference = flushingHeightOf(path.endBauteil->getConnectionPoint0(), alongZ);
  const double unit = getDrawingUnit(false, kVarsDrawing);
  double length = 0;
  bool inRing = false;
  const std::vector<mvkNetTeilstrecke*>& own = path.teilstrecken;
  // Testing before the decrement lets the unsigned index run down to 0 without wrapping, and an
  // empty path skips the loop.
  for (size_t i = own.size(); i-- > 0;) {
    mvkNetTeilstrecke* segment = own[i];
    length += segment->getLength();
    if (mvkNetFliessweg* ring = findRingOfSegment(*segment)) {
      // Entering a ring adds its whole member list once; the following segments in the ring add
      // only to the length.
      if (!inRing)
        for (mvkNetTeilstrecke* member : ring->teilstrecken) segments.add(member);
      inRing = true;
      continue;
    }
    inRing = false;
    if (segment->bauteile.empty()) {
      segments.add(segment);
      continue;
    }
    const mvkNetBauteil* first = segment->bauteile.front();
    const double a = flushingHeightOf(first->getConnectionPoint0(), alongZ);
    const double b = flushingHeightOf(first->getConnectionPoint1(), alongZ);
    const double lower = a < b ? a : b;
    // Drawing lengths are divided by the drawing-unit factor, as everywhere in the module.
    const double drop = std::fabs(reference - lower) / (unit > 0 ? unit : 1.0) * 0.001;
    // With a unit factor of 1, heights of 2500 and 1500 give a drop of 1.0, which is within 1.2.
    if (drop <= kFlushingMaxDrop && length <= kFlushingMaxLength) {
      segments.add(segment);
      continue;
    }
    const uint16_t lastType = segment->bauteile.back()->typeCode;
    // Past the limits, the walk still goes on until a segment ends in one of these two types and
    // has a non-empty predecessor. That segment is left out.
    if (i > 0 && !own[i - 1]->bauteile.empty() && (lastType == kTwTstueck || lastType == kTwVenturiDuese))
      break;
    segments.add(segment);
  }
}

float getFlushingVolume(mvkNetFliessweg& path) {
  mvkNetTeilstreckeIterator segments;
  collectFlushingSegments(path, segments);
  float volume = 0;
  for (const mvkNetTeilstrecke* segment : segments.getItems())
    volume += static_cast<float>(segment->dimension.getFlowArea()) * segment->getLength();
  return volume;
}

void storeFlushingVolume(mvkNetFliessweg& path) {
  auto* point = dynamic_cast<Verbraucher*>(path.endBauteil);
  if (!point || point->kind <= 0) return;
  const float litres = getFlushingVolume(path) * 1000.0f;
  if (path.calcRecord.mediumFlags == kTwKalt) {
    // A value already present is kept, so the first path that reaches the point decides it.
    if (!point->hasColdFlushVolume()) point->setColdFlushVolume(litres);
  } else if (!point->hasWarmFlushVolume()) {
    point->setWarmFlushVolume(litres);
  }
  point->writeToEntity(cad::workingDatabase(), {2, 8, 9});
}

void storeFlushingVolumes() {
  mvkNetContainer* network = getNetContainer();
  if (!network) return;
  for (auto* node = network->getSupplyList().head; node; node = node->next)
    if (node->path) storeFlushingVolume(*node->path);
}
