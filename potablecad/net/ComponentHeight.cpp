#include "Config1988.h"
#include "EntityUtil.h"
#include "Fliessweg.h"
#include "MarvekVars.h"
#include "ModuleHelpers.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "Teilstrecke.h"

#include <cfloat>
#include <cmath>
#include <vector>

namespace {
constexpr float kComponentHeightUnset = FLT_MAX;

// Drawing types 1, 3 and 4 draw heights along y, 0 and 2 along z.
bool componentHeightAlongY(int drawingType) {
  return drawingType == 1 || drawingType == 3 || drawingType == 4;
}

bool componentHeightIsometric(int drawingType) {
  return drawingType == 3 || drawingType == 4;
}

double componentHeightAxis(const mvkBasePoint3d& point, bool alongY) {
  return alongY ? point.y : point.z;
}

// Drawing units to metres with the height factor.
float componentHeightMetres(double units) {
  return static_cast<float>(units / getDrawingUnit(false, kVarsDrawing) / 1000.0 *
                            getC1988Config().heightFactor);
}

// The height axis coordinate of the start's connection towards the path's first segment; 0 without.
double componentHeightReference(mvkNetFliessweg& path, bool alongY) {
  mvkNetBauteil* start = path.startBauteil;
  if (!start || path.teilstrecken.empty() || !path.teilstrecken.front()) return 0;
  const mvkNetTeilstrecke& first = *path.teilstrecken.front();
  for (int i = 0; i < start->getConnectionCount(); ++i) {
    mvkNetAnschluss* connection = nullptr;
    if (!start->getAnschluss(i, connection) || !connection) continue;
    mvkNetBauteil* neighbour = start->getNeighbour(i);
    if (neighbour && first.containsBauteil(neighbour)) return componentHeightAxis(connection->point, alongY);
  }
  return 0;
}

// In isometric drawings only vertical runs rise: the sum of the y steps between the points along the
// path up to the component, where a step is parallel to the y axis.
double componentHeightIsometricY(mvkNetFliessweg& path, const mvkNetBauteil* component) {
  std::vector<mvkBasePoint3d> points;
  if (path.teilstrecken.empty() || !path.teilstrecken.front() || path.teilstrecken.front()->bauteile.empty())
    return 0;
  points.push_back(path.teilstrecken.front()->bauteile.front()->getCenter());
  bool reached = false;
  for (const mvkNetTeilstrecke* segment : path.teilstrecken) {
    for (const mvkNetBauteil* part : segment->bauteile) {
      mvkBasePoint3d position;
      if (!part->isRohr() && getBlockRefPosition(part->getHandle(), position)) points.push_back(position);
      if (part == component) reached = true;
      if (reached || part->typeCode == kTwDose) break;
    }
    if (reached) break;
  }
  double y = points.front().y;
  for (size_t i = 1; i < points.size(); ++i) {
    const double dx = points[i].x - points[i - 1].x, dy = points[i].y - points[i - 1].y,
                 dz = points[i].z - points[i - 1].z;
    // The cross product with (0, 1, 0) is (-dz, 0, dx): zero for a vertical step.
    if (std::fabs(dz) < 1e-10 && std::fabs(dx) < 1e-10) y += dy;
  }
  return y;
}
}  // namespace

bool hasHeight(const mvkNetBauteil* component) {
  return component && component->workValue != kComponentHeightUnset;
}

float getComponentHeight(mvkNetBauteil* component) {
  if (!component) return 0;
  if (hasHeight(component)) return component->workValue;
  const int drawingType = getC1988Config().drawingType;
  const bool alongY = componentHeightAlongY(drawingType) && !component->heightAlongZ;
  const double p = componentHeightAxis(component->getCenter(), alongY);
  mvkNetContainer* network = getNetContainer();
  mvkNetFliessweg* path = network ? network->findFliesswegWithBauteil(component) : nullptr;
  if (!path) return componentHeightMetres(p);

  const double reference = componentHeightReference(*path, alongY);
  path->referenceHeight = reference;
  const double above =
      componentHeightIsometric(drawingType) && alongY ? componentHeightIsometricY(*path, component) : p;
  component->workValue = componentHeightMetres(above - reference);
  return component->workValue;
}
