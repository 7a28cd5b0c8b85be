#pragma once
// The mapping of plan content into an isometric (or oblique) view: the plan X axis is drawn at the
// angle a1, the plan Y axis at a2, heights as vertical offsets in the drawing plane; and the rules by
// which each kind of drawing entity is rewritten under it.

#include "cad/Geometry.h"
#include "cad/ObjectId.h"

#include <vector>

namespace cad {
class BlockReference;
class Entity;
}  // namespace cad

// The angle brought into (-2π, 2π); within 1e-10 of 0 it is 0.
double normalizeAngle(double angle);
// 1, 0 or -1.
int signOf(double x);

class IsoTransform {
 public:
  IsoTransform() { Reset(); }
  void Reset();
  // The plan point a that is drawn at b.
  void SetPoints(const cad::Point3d& a, const cad::Point3d& b);
  // Radians: the drawing directions of the plan X and Y axes.
  void SetAngles(double a1, double a2);
  void Prepare();
  bool IsPrepared() const { return prepared_ != 0; }
  double Skew() const { return skew_; }

  cad::Point3d MapPoint(const cad::Point3d& p) const;
  // A text's position and rotation (about its normal) in the view.
  void MapTextPlacement(cad::Point3d& position, const cad::Vector3d& normal, double& rotation) const;

  // An entity of the drawing, open for write. True when its kind is handled: it is then mapped in place,
  // or replaced by a new entity of the block record that owns it (its id in replacement) and erased.
  bool TransformEntity(cad::Entity& entity, cad::ObjectId& replacement) const;
  // Maps the entities by id (nothing unless prepared); unless in place, each is first replaced in the
  // list by a copy beside it in its block record and the copy is mapped, the original left as it was.
  // A replacement takes its entity's place in the list, an entity not handled is named on the text
  // output.
  void TransformEntities(std::vector<cad::ObjectId>& entities, bool inPlace) const;
  // The reference replaced by one of its block mapped into this view (MakeIsoBlock); false, and
  // nothing changed, when that block cannot be had.
  bool TransformBlockReference(cad::BlockReference& reference, cad::ObjectId& replacement) const;
  // The block of the reference mapped into this view, made once per name ("V_ISO30R90").
  bool MakeIsoBlock(const cad::BlockReference& reference, cad::ObjectId& blockId) const;

 private:
  int prepared_ = 0;
  double a1_ = 0, a2_ = 0, skew_ = 0;
  cad::Point3d a_, b_;
  cad::Vector3d u1_, u2_, offset_;
};
