#pragma once
// Small drawing operations of the riser-scheme drawing: lines, circles and polylines on a layer, the
// layer of a medium, block references and their attributes, id lists filtered by layer or class and
// the entities touching a point. Each works on the working drawing; what cannot be opened gives false
// or the null id and changes nothing.

#include "cad/ClassDictionary.h"
#include "cad/Geometry.h"
#include "cad/ObjectId.h"

#include <memory>
#include <string>
#include <vector>

namespace cad {
class Entity;
}

// The run-time class of a kind of entity (its objects and those of its subclasses).
template <class T>
const cad::RxClass* entityClass() {
  static const cad::RxClass rxClass(typeid(T).name(), "", nullptr, [](const cad::DbObject& object) {
    return dynamic_cast<const T*>(&object) != nullptr;
  });
  return &rxClass;
}

cad::ObjectId DrawLine(const cad::Point3d& p, const cad::Point3d& q, cad::ObjectId layer);
cad::ObjectId DrawLineLike(const cad::Point3d& p, const cad::Point3d& q, cad::ObjectId templateEntity);
cad::ObjectId DrawCircle(const cad::Point3d& centre, double radius, cad::ObjectId layer);
cad::ObjectId DrawTwoPointPolyline(const cad::Point3d& p, const cad::Point3d& q, cad::ObjectId layer);
// The first and last point of a line or polyline; false for any other entity.
bool GetCurveEnds(cad::ObjectId id, cad::Point3d& start, cad::Point3d& end);

// The layer of a trade, a layer part and a medium; the drinking-water ring line "TWR" is registered
// when the drawing lacks it.
cad::ObjectId GetMediumLayer(const std::string& trade, const std::string& layerPart,
                             const std::string& mediumAbbreviation);

bool GetBlockPosition(cad::ObjectId block, cad::Point3d& point);
bool MoveBlockTo(cad::ObjectId block, const cad::Point3d& point);
// The first block reference whose upper-cased block name equals name or second (compared exactly).
cad::ObjectId FindBlockByName(const std::vector<cad::ObjectId>& ids, const std::string& name,
                              const std::string* second = nullptr);
cad::ObjectId FindAttributeByTag(cad::ObjectId block, const std::string& tag);
bool SetAttributeText(cad::ObjectId block, const std::string& tag, const std::string& text);

int KeepEntitiesOnLayer(std::vector<cad::ObjectId>& ids, cad::ObjectId layer);
int KeepObjectsOfClass(std::vector<cad::ObjectId>& ids, const cad::RxClass* rxClass);
int FilterEntitiesOfClass(const std::vector<cad::ObjectId>& in, std::vector<cad::ObjectId>& out,
                          const cad::RxClass* rxClass);

int FindEntitiesAtPoint(const cad::Point3d& point, const std::vector<cad::ObjectId>& ids,
                        std::vector<cad::ObjectId>& out, const cad::RxClass* rxClass, bool endsOnly,
                        const cad::Tolerance& tolerance);
cad::ObjectId FindEntityAtPoint(const cad::Point3d& point, const std::vector<cad::ObjectId>& ids,
                                const cad::RxClass* rxClass, bool endsOnly, const cad::Tolerance& tolerance);
