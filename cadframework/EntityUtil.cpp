#include "EntityUtil.h"

#include "EditorStubs.h"
#include "cad/Entities.h"
#include "cad/WcMatch.h"
#include "sketchport/Sketchport.h"

#include <algorithm>
#include <cctype>
#include <cmath>

using namespace cad;

namespace {

Point3d ToCadPoint(const mvkBasePoint3d& p) {
  return {p.x, p.y, p.z};
}
mvkBasePoint3d FromCad(const Point3d& p) {
  return {p.x, p.y, p.z};
}

bool SameTagIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

int deleteEntity(ObjectId id) {
  return ElementLoeschen(id) == eOk ? RTNORM : RTERROR;
}

std::string objectIdToHandle(ObjectId id) {
  return id.handle().text();
}

ObjectId handleToObjectId(const std::string& handle) {
  Database* db = workingDatabase();
  Handle h;
  if (!db || !Handle::parse(handle, h) || h.isNull()) return {};
  return db->findHandle(h);
}

bool isValidHandle(const std::string& handle) {
  if (handle.empty()) return false;
  return handleToObjectId(handle).isValid();
}

bool eraseEntity(const std::string& handle) {
  return ElementLoeschen(handleToObjectId(handle)) == eOk;
}

namespace {
int SetHighlight(const std::string& handle, bool on) {
  Entity* entity = nullptr;
  if (Status s = openObject(entity, handleToObjectId(handle), OpenMode::kForWrite); s != eOk) return s;
  on ? entity->highlight() : entity->unhighlight();
  return entity->close();
}
}  // namespace

int highlightEntity(const std::string& handle) {
  return SetHighlight(handle, true);
}
int unhighlightEntity(const std::string& handle) {
  return SetHighlight(handle, false);
}

bool getEntityColor(const std::string& handle, int16_t& color) {
  ObjectPointer<Entity> entity(handleToObjectId(handle), OpenMode::kForRead);
  if (!entity) return false;
  color = entity->colorIndex();
  return true;
}

int16_t getEffectiveColorIndex(const std::string& handle) {
  ObjectPointer<Entity> entity(handleToObjectId(handle), OpenMode::kForRead);
  if (!entity) return kColorByLayer;  // a colour constructed by default is "by layer"
  if (entity->colorIndex() != kColorByLayer) return entity->colorIndex();
  ObjectPointer<LayerTableRecord> layer(entity->layerId(), OpenMode::kForRead);
  return layer ? layer->colorIndex() : int16_t(kColorByLayer);
}

bool getBlockRefPosition(const std::string& handle, mvkBasePoint3d& position, double& rotation) {
  position.set(0, 0, 0);
  rotation = 0;
  ObjectPointer<BlockReference> ref(handleToObjectId(handle), OpenMode::kForRead);
  if (!ref) return false;
  position = FromCad(ref->position());
  rotation = ref->rotation();
  return true;
}

bool getBlockRefPosition(const std::string& handle, mvkBasePoint3d& position) {
  double rotation;
  return getBlockRefPosition(handle, position, rotation);
}

std::string getEntityBlockName(const std::string& handle) {
  ObjectPointer<BlockReference> ref(handleToObjectId(handle), OpenMode::kForRead);
  return ref ? getBlockname(ref.get()) : std::string();
}

bool getDynBlockName(const std::string& handle, std::string& name) {
  ObjectPointer<BlockReference> ref(handleToObjectId(handle), OpenMode::kForRead);
  if (!ref) return false;
  std::string definition;
  std::vector<DynBlockProperty> props;
  if (!getDynamicBlockData(*ref.get(), definition, props)) return false;
  name = definition;
  return true;
}

bool getDynBlockProperty(const std::string& handle, const std::string& property, Value& value) {
  ObjectPointer<BlockReference> ref(handleToObjectId(handle), OpenMode::kForRead);
  if (!ref) return false;
  std::string definition;
  std::vector<DynBlockProperty> props;
  if (!getDynamicBlockData(*ref.get(), definition, props)) return false;
  for (const DynBlockProperty& p : props)
    if (p.name == property) {
      value = p.value.value;
      return true;
    }
  return false;
}

bool hasDynBlockAbstand(const std::string& handle) {
  Value ignored;
  return getDynBlockProperty(handle, "Abstand", ignored);
}

bool getBlockAttribute(const std::string& handle, const std::string& tag, std::string& text) {
  text.clear();
  ObjectPointer<BlockReference> ref(handleToObjectId(handle), OpenMode::kForRead);
  if (!ref) return false;
  for (ObjectId id : ref->attributeIds()) {
    ObjectPointer<cad::Attribute> att(id, OpenMode::kForRead);
    if (att && att->tag() == tag) {
      text = att->textString();
      return true;
    }
  }
  return false;
}

bool getBlockAttributes(const std::string& handle, std::vector<::Attribute>& attributes) {
  attributes.clear();
  ObjectPointer<BlockReference> ref(handleToObjectId(handle), OpenMode::kForRead);
  if (!ref) return false;
  for (ObjectId id : ref->attributeIds()) {
    ObjectPointer<cad::Attribute> att(id, OpenMode::kForRead);
    if (att) attributes.push_back({att->tag(), att->textString()});
  }
  return !attributes.empty();
}

bool setBlockAttribute(const std::string& handle, const std::string& tag, const std::string& text) {
  ObjectPointer<BlockReference> ref(handleToObjectId(handle), OpenMode::kForWrite);
  if (!ref) return false;
  for (ObjectId id : ref->attributeIds()) {
    ObjectPointer<cad::Attribute> att(id, OpenMode::kForWrite);
    if (att && att->tag() == tag) {
      att->setTextString(text);
      return true;
    }
  }
  return false;
}

bool setBlockAttributes(const std::string& handle, const std::vector<::Attribute>& attributes) {
  ObjectPointer<BlockReference> ref(handleToObjectId(handle), OpenMode::kForWrite);
  if (!ref) return false;
  for (ObjectId id : ref->attributeIds()) {
    ObjectPointer<cad::Attribute> att(id, OpenMode::kForWrite);
    if (!att) continue;
    auto it = std::find_if(attributes.begin(), attributes.end(),
                           [&](const ::Attribute& a) { return SameTagIgnoringCase(a.tag, att->tag()); });
    if (it != attributes.end()) att->setTextString(it->value);
  }
  return true;
}

bool getEntityConnectPoints(const std::string& handle, const std::string& tagPattern,
                            std::vector<mvkBasePoint3d>& points) {
  points.clear();
  ObjectPointer<Entity> entity(handleToObjectId(handle), OpenMode::kForRead);
  if (!entity) return false;
  if (auto* ref = dynamic_cast<BlockReference*>(entity.get())) {
    struct Numbered {
      unsigned long number;
      mvkBasePoint3d point;
    };
    std::vector<Numbered> numbered;
    std::vector<mvkBasePoint3d> others;
    for (ObjectId id : ref->attributeIds()) {
      ObjectPointer<cad::Attribute> att(id, OpenMode::kForRead);
      if (!att || wcMatch(att->tag(), tagPattern) != RTNORM) continue;
      const std::string& tag = att->tag();
      if (tag.size() >= 2 && (tag[0] == 'P' || tag[0] == 'p') &&
          std::isdigit(static_cast<unsigned char>(tag[1]))) {
        unsigned long n = 0;
        for (size_t i = 1;
             i < tag.size() && std::isdigit(static_cast<unsigned char>(tag[i])) && n < 100000000; ++i)
          n = n * 10 + static_cast<unsigned long>(tag[i] - '0');
        numbered.push_back({n, FromCad(att->position())});
      } else {
        others.push_back(FromCad(att->position()));
      }
    }
    // Ascending by number; points of one number keep their attribute order.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const Numbered& a, const Numbered& b) { return a.number < b.number; });
    for (const Numbered& n : numbered) points.push_back(n.point);
    points.insert(points.end(), others.begin(), others.end());
  } else if (auto* line = dynamic_cast<Line*>(entity.get())) {
    Point3d s = line->startPoint(), e = line->endPoint();
    bool same = std::fabs(s.x - e.x) < 1e-10 && std::fabs(s.y - e.y) < 1e-10 && std::fabs(s.z - e.z) < 1e-10;
    if (!same) points = {FromCad(s), FromCad(e)};
  } else if (dynamic_cast<Polyline*>(entity.get()) || dynamic_cast<PolylineWithVertices*>(entity.get())) {
    auto* curve = static_cast<Curve*>(entity.get());
    Point3d s, e;
    if (curve->getEndPoint(e) == eOk && curve->getStartPoint(s) == eOk && !e.isEqualTo(s))
      points = {FromCad(e), FromCad(s)};
  }
  return !points.empty();
}

int pickEntity(const std::string& prompt, std::string& handle, mvkBasePoint3d& point) {
  int status = CadEditorCallStub(prompt, handle, point);
  if (status != RTNORM) {
    handle = objectIdToHandle(ObjectId());
    point.set(0, 0, 0);
  }
  return status;
}

namespace {
// The platform line weight (hundredths of a millimetre) of a width in millimetres.
int LineWeightOfWidth(double widthMm) {
  double w = std::floor(widthMm * 100);
  for (int weight : {15, 20, 25, 30, 35, 40, 50, 60, 70, 80, 90, 100})
    if (weight >= w) return weight;
  return 100;
}
}  // namespace

bool drawLine(const std::vector<mvkBasePoint3d>& points, const std::string& layer, int16_t colorIndex,
              double widthMm) {
  if (points.size() < 2 || layer.empty()) return false;
  int weight = LineWeightOfWidth(widthMm);
  ObjectId layerId = mvkLayerUtil::getLayerId(layer, 7);
  if (layerId.isNull()) {
    mvkLayerUtil::addLayer(layer, "", weight, colorIndex, 0, 0);
    layerId = mvkLayerUtil::getLayerId(layer, 7);
  }
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    auto line = std::make_unique<Line>(ToCadPoint(points[i]), ToCadPoint(points[i + 1]));
    line->setLayer(layerId);
    line->setLineWeight(weight);
    line->setColorIndex(colorIndex);
    std::unique_ptr<Entity> entity = std::move(line);
    ObjektEinfuegen(entity, 0);
  }
  return true;
}
