#pragma once
// Copies of drawing entities with the objects they own.

#include "cad/Geometry.h"
#include "cad/ObjectId.h"

namespace cad {
class BlockTableRecord;
class Entity;
}  // namespace cad

// A copy of an entity appended to a block record open for write, its vertices and attributes copied as
// well, then moved by m when given; the null id when it cannot be appended.
cad::ObjectId copyEntityInto(cad::BlockTableRecord& record, const cad::Entity& entity,
                             const cad::Matrix3d* m);
