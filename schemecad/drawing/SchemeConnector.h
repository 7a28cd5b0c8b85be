#pragma once
// The connection layer of the scheme drawing: joins symbol blocks, connection points and distribution
// lines with routed pipes, places tees and connection boxes, swaps a full manifold for the next
// variant, keeps the used connection points, and indexes the drawn scheme by point to follow pipe
// runs. One process-wide object; the drawing resets it at the start of every drawing.

#include "ConnTypes.h"
#include "cad/Geometry.h"
#include "cad/ObjectId.h"

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class CLineSeg;
namespace cad {
class Attribute;
}

// A pipe run of the drawing: the line it starts from and the ids collected along it.
struct SchemeRun {
  cad::ObjectId LineId;
  std::vector<cad::ObjectId> Ids;
};

// Points within half a drawing unit of each other are one key: a lookup finds any indexed point within
// that distance (cells of one unit with their neighbours), whatever the sums of their coordinates.
class SchemePointIndex {
 public:
  void Clear(double unit);
  // A later entry for an equal point replaces the id; every id entered stays listed in entry order.
  void Insert(const cad::Point3d& point, cad::ObjectId id);
  // The id of the nearest indexed point within the tolerance; null for none.
  cad::ObjectId Find(const cad::Point3d& point) const;
  bool Contains(const cad::Point3d& point) const { return !Find(point).isNull(); }
  // Every id entered at points equal to this one, in entry order.
  std::vector<cad::ObjectId> AllAt(const cad::Point3d& point) const;
  struct Entry {
    cad::Point3d point;
    cad::ObjectId id;
    std::vector<cad::ObjectId> all;
  };
  const std::vector<Entry>& Entries() const { return entries_; }
  double Tolerance() const { return unit_ / 2; }

 private:
  struct CellKey {
    long long x, y, z;
    bool operator==(const CellKey&) const = default;
  };
  struct CellHash {
    size_t operator()(const CellKey& k) const;
  };
  CellKey CellOf(const cad::Point3d& p) const;
  int Nearest(const cad::Point3d& point) const;

  double unit_ = 1.0;
  std::vector<Entry> entries_;
  std::unordered_map<CellKey, std::vector<int>, CellHash> cells_;
};

class SchemeConnector {
 public:
  static SchemeConnector* Instance();

  // Starts a drawing: settings read again, the maps of entity ids emptied (their entities belong to a
  // drawing that is cleared); the code tables stay.
  void Reset();

  // Settings of the last Reset.
  int DrawingType() const { return drawingType_; }
  double BoxScale() const { return boxScale_; }
  double Unit() const { return unit_; }
  // The fitting folder of the scheme drawing ("Fittings/" of the symbol folder).
  static std::string FittingsFolder();

  // Pipe types.
  int ClassifyAttribute(const cad::Attribute& attribute) const;
  int PipeTypeOfCode(const std::string& code) const;
  int GetBlockPipeTypes(cad::ObjectId block);
  bool IsThroughOnly(cad::ObjectId block) { return GetBlockPipeTypes(block) == ConnTypes::kThrough; }
  std::string MediumKeyOfType(int type) const;

  // Connection points.
  int GetConnectionPoints(cad::ObjectId block, int mask, bool allowThrough, ConnTypes::AttrList& out);
  int CollectOpenPoints(cad::ObjectId symbol, int mask, bool allowThrough, ConnTypes::AttrList& out);
  static bool FindClosestPair(const ConnTypes::AttrList& a, const ConnTypes::AttrList& b, int& ia, int& ib);
  static int FindNearestRecord(const ConnTypes::AttrList& list, const cad::Point3d& point);
  static bool FindNearestToCurve(const ConnTypes::AttrList& list, cad::ObjectId curve, int& index,
                                 cad::Point3d& closest);
  static int FindRecordByTag(const ConnTypes::AttrList& list, const std::string& tag);
  static bool FindSegmentNear(cad::ObjectId entity, const cad::Point3d& point, CLineSeg& segment);
  static cad::ObjectId GetEntityLayer(cad::ObjectId entity, cad::ObjectId defaultLayer);

  // Connection marks.
  void MarkConnected(cad::ObjectId attribute) { marks_[attribute] = 1; }
  bool IsConnected(cad::ObjectId attribute) const;

  // Joining.
  cad::ObjectId ConnectSymbols(cad::ObjectId& a, cad::ObjectId b, bool aFirst, int typeMask, double level,
                               cad::ObjectId layer);
  cad::ObjectId Connect(cad::ObjectId& a, cad::ObjectId& b, int typeMask, double level, cad::ObjectId layer);
  cad::ObjectId ConnectSymbolToCurve(cad::ObjectId symbol, cad::ObjectId curve, int typeMask,
                                     cad::ObjectId layer);
  cad::ObjectId ConnectPoints(const ConnTypes::tAttrData& a, const ConnTypes::tAttrData& b, double level,
                              cad::ObjectId layer);
  cad::ObjectId ConnectPointToCurve(const ConnTypes::tAttrData& record, cad::ObjectId curve,
                                    cad::ObjectId layer);
  cad::ObjectId BranchToCurve(const ConnTypes::tAttrData& record, cad::ObjectId curve, cad::ObjectId layer);
  cad::ObjectId JoinTwinBoxes(cad::ObjectId symbol, int typeMask, double level, cad::ObjectId layer);
  cad::ObjectId ConnectToNearestPoint(cad::ObjectId symbol, const cad::Point3d& point, cad::ObjectId layer);
  bool InsertIntoLine(cad::ObjectId symbol, cad::ObjectId line, cad::ObjectId& newLine);
  void ReleaseAtLineEnds(cad::ObjectId symbol, cad::ObjectId entity);
  // Each block joined to the trunk through a tee (`branched` told its position in `blocks` and the
  // branch), then the trunk released at `from` and `to` and erased. The tees set, with the positions.
  std::vector<std::pair<size_t, cad::ObjectId>> BranchOffTrunk(
      const std::vector<cad::ObjectId>& blocks, cad::ObjectId trunk, cad::ObjectId from, cad::ObjectId to,
      int typeMask, cad::ObjectId layer, const std::function<void(size_t, cad::ObjectId)>& branched);
  cad::ObjectId DrawRoute(const cad::Point3d& a, const cad::Point3d& b, double level, cad::ObjectId layer);

  // Manifolds and boxes.
  static bool IsManifoldName(const std::string& name);
  static bool IsManifold(cad::ObjectId block);
  bool ExtendManifold(cad::ObjectId& block, int extra);
  bool AddManifoldOutlet(cad::ObjectId& block);
  cad::ObjectId GetBox(cad::ObjectId attribute, const cad::Point3d& point, double rotation,
                       cad::ObjectId layer);
  cad::ObjectId FindBox(cad::ObjectId attribute) const;
  cad::ObjectId InsertBox(const cad::Point3d& point, double rotation, double scaleBase, cad::ObjectId layer);
  static bool RotateBlockKeepingType(cad::ObjectId block, double angle, const cad::Point3d& centre);

  // The drawing index and pipe runs.
  void IndexDrawing();
  bool CollectRunFromLine(SchemeRun& run);
  bool FollowRun(const cad::Point3d& point, SchemeRun& run);
  bool FindPartner(cad::ObjectId block, cad::ObjectId entry, ConnTypes::tAttrData& out);
  bool IsRunEndBlock(cad::ObjectId block);
  cad::ObjectId FindOtherLineAt(const cad::Point3d& point, cad::ObjectId excluded) const;
  void CollectFreeEnds(const std::vector<cad::ObjectId>& layers, std::vector<cad::Point3d>& out) const;
  const SchemePointIndex& LineEnds() const { return lineEnds_; }
  const SchemePointIndex& AttributePositions() const { return attributePositions_; }

  // The scheme's installation type ("Einbauart"), set by the drinking-water drawing; not read here.
  std::string InstallationType;

  // The tee inserted last by BranchToCurve.
  static cad::ObjectId LastInsertedTee;

 private:
  SchemeConnector();
  void AppendCandidates(const ConnTypes::tAttrData& record, double rotation, cad::ObjectId layer,
                        ConnTypes::AttrList& out);
  void RememberLine(cad::ObjectId id, const cad::Point3d& p);

  int drawingType_ = 1;
  double boxScale_ = 20.0;
  double unit_ = 1.0;
  std::vector<std::pair<std::string, int>> codes_;
  std::map<cad::ObjectId, int> blockTypes_;
  std::map<cad::ObjectId, int> attributeTypes_;
  std::map<cad::ObjectId, cad::ObjectId> boxes_;
  std::map<cad::ObjectId, int> marks_;
  SchemePointIndex lineEnds_;
  SchemePointIndex attributePositions_;
  std::map<cad::ObjectId, std::string> blockNames_;
  std::map<cad::ObjectId, int> lineOrder_;  // model-space order of the indexed lines
  std::map<std::string, int> runEndNames_;
};
