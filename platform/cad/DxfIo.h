#pragma once
// Internal: the group writer and the read context of the DXF forms.

#include "cad/Database.h"
#include "cad/Geometry.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace cad {

class CAD_API DxfOut {
 public:
  std::string buf;

  void text(int code, std::string_view value);
  void integer(int code, int64_t value);
  void real(int code, double value);
  void point(int code, const Point3d& p);  // code, code + 10, code + 20
  void point(int code, const Vector3d& v) { point(code, Point3d(v.x, v.y, v.z)); }
  void point2(int code, double x, double y);
  void id(int code, ObjectId id);
  void item(const ResItem& item);  // one typed item, a point as its three groups

  // Per object: subclass markers with the object's unknown groups written after their subclass.
  void beginObject(const DbObject& object);
  void subclass(const char* marker);
  void endObject();

 private:
  void flushExtras(const std::string& subclass);
  const DbObject* object_ = nullptr;
  std::string current_;
  std::vector<bool> written_;
};

class CAD_API DxfIn {
 public:
  explicit DxfIn(Database& db) : db(db) {}
  Database& db;
  std::string subclass;
  bool failed = false;
  int pointStage = 0;  // within a point item: 1 after x, 2 after y
  std::unordered_map<std::string, ObjectId> layerCache;

  double real(std::string_view v);
  int16_t int16(std::string_view v);
  int32_t int32(std::string_view v);
  int64_t int64(std::string_view v);
  // The id of a handle text in the database being read (a slot that an object fills later).
  ObjectId idOf(std::string_view handleText);
  // The layer of that name; created when missing.
  ObjectId layerNamed(std::string_view name);
  // Reads one typed item (a point spans groups: call with each of them); false when the code has no kind.
  bool item(std::vector<ResItem>& items, int code, std::string_view v);
};

// Table names in the order the file holds them.
inline constexpr const char* kTableOrder[] = {"VPORT", "LTYPE", "LAYER",    "STYLE",       "VIEW",
                                              "UCS",   "APPID", "DIMSTYLE", "BLOCK_RECORD"};

bool parseReal(std::string_view v, double& out);
bool parseInt(std::string_view v, int64_t& out);
std::string formatReal(double v);

}  // namespace cad
