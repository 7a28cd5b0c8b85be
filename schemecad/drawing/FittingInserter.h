#pragma once
// Automatic fittings on a drawn scheme: the line network of a group of medium layers is tidied, its
// junctions (crossings, tees, bends, connection circles) are found and the fitting blocks placed there,
// the lines shortened to the blocks' ports.

#include "cad/Geometry.h"
#include "cad/ObjectId.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace cad {
class Entity;
}

struct FittingLine {
  cad::ObjectId entity;
  cad::Point3d start, end;
  int16_t colorIndex = 256;
  std::string layer, linetype;
  int lineWeight = -1;
  bool deleted = false;
  bool startUsed = false, endUsed = false;

  double length() const { return start.distanceTo(end); }
  bool hasFreeEnd() const { return !deleted && (!startUsed || !endUsed); }
  // End 1 the start, 2 the end.
  const cad::Point3d& point(int which) const { return which == 1 ? start : end; }
  const cad::Point3d& farPoint(int which) const { return which == 1 ? end : start; }
  bool used(int which) const { return which == 1 ? startUsed : endUsed; }
};

struct FittingCircle {
  cad::ObjectId entity;
  cad::Point3d centre;
  double radius = 0;
  int16_t colorIndex = 256;
  std::string layer, linetype;
  bool deleted = false;
  bool used = false;
};

// A symbol block's insertion point (size its absolute x scale) or a recorded fitting position (size 0).
struct FittingSymbolPoint {
  cad::Point3d position;
  double size = 0;
  cad::ObjectId entity;
  bool deleted = false;
};

// A line (index into the inserter's lines) and its end at the junction: 1 start, 2 end.
struct FittingLeg {
  int line = -1;
  int end = 0;
};

struct BendRecord {
  cad::Point3d point;
  std::string layer;
  double angle = 0;
  FittingLeg leg1, leg2;
  double size = 0;
};

struct TeeRecord {
  cad::Point3d point;
  std::string layer;
  double angle = 0;  // of the branch to run leg 1, at most 90°
  FittingLeg run1, run2, branch;
  double size = 0;
};

struct CrossRecord {
  cad::Point3d point;
  std::string layer;
  double angle = 0;
  FittingLeg run1, run2, branch1, branch2;
  double size = 0;
};

struct CircleFittingRecord {
  cad::Point3d point;
  std::string layer;
  double angle = 0;
  int circle = -1;
  FittingLeg leg;
};

class FittingInserter {
 public:
  // Called with a split line and the new line made from its tail.
  using SplitCallback = std::function<void(cad::ObjectId, cad::ObjectId)>;

  // Reads the settings of the working drawing ("FIT..." and the drawing unit).
  FittingInserter();

  void ClearLayers() { layers.clear(); }
  // Whole-drawing selection of the entities on the listed layers; nothing without layers.
  void RunOnLayers();
  // The entities of the list (those on the listed layers when there are any).
  void RunOnEntities(const std::vector<cad::ObjectId>& ids);
  // Fills the working lists; the number of symbol points added.
  int Collect(const std::vector<cad::ObjectId>& ids, bool skipCrossTees);
  void Run();
  void Reset();

  // Network preparation.
  void CleanUp();
  int MergeOverlaps();
  int RemoveZeroLengthLines();
  void MarkSymbolConnections();
  void SplitAtCrossings();
  void SplitAtTees();
  // Splits the line at the point: the line ends there and a new line carries its tail.
  void SplitLine(int line, const cad::Point3d& at);

  // Junction searches (after the index of line ends is built).
  void buildEndIndex();
  int FindCrosses();
  int FindTees();
  int FindBends();
  int FindCircleFittings();

  // Placement: the id of the inserted reference, or the null id.
  cad::ObjectId InsertTee(TeeRecord& record);
  cad::ObjectId InsertBend(BendRecord& record);
  cad::ObjectId InsertCross(CrossRecord& record);
  cad::ObjectId InsertDoubleBranch(CrossRecord& record);
  cad::ObjectId InsertCircleFitting(CircleFittingRecord& record);
  void DrawWarningMarkers();

  // Layer rules; the verdicts are kept for the inserter's life.
  bool LayersCompatible(const std::string& layer1, const std::string& layer2, bool crossMediumRule);
  bool SameMedium(const std::string& layer1, const std::string& layer2);
  bool CrossMediumAllowed(const std::string& layer1, const std::string& layer2);

  // Records a junction (size rule, legs marked used); false when none was made.
  bool AddBend(const cad::Point3d& point, const std::string& layer, double angle, FittingLeg leg1,
               FittingLeg leg2);
  bool AddTee(TeeRecord record);
  bool AddCross(CrossRecord record);
  void AddCircleFitting(int circle, FittingLeg leg);
  enum class Warning { kTooShort, kReduced };
  void AddWarning(Warning kind, const cad::Point3d& point);

  // Geometric tests with the inserter's tolerances.
  bool endsMeet(const FittingLine& l1, const cad::Point3d& p, const FittingLine& l2,
                const cad::Point3d& q) const;
  bool linesAligned(const FittingLine& l1, const FittingLine& l2) const;
  bool segmentsIntersect(const FittingLine& l1, const FittingLine& l2, cad::Point3d& at) const;

  // Settings and options (the drawing driver overrides some after construction).
  SplitCallback splitCallback;
  std::vector<cad::ObjectId> layers;
  double jointTolerance = 0;
  int insertCrosses = 0;
  int detectCrossesOnly = 0;
  int insertBends = 1;
  int interactiveSelection = 0;
  int cleanUp = 1;
  int printMessages = 1;
  int insertFittings = 1;
  int warnReducedSize = 1;
  std::string fittingsFolder;
  int layerManagement = 0;
  int layerMaskHasMedium = 0;
  double fittingSize = 20;
  double drawingUnit = 1;

  // Working lists of a run.
  std::vector<FittingLine> lines;
  std::vector<FittingCircle> circles;
  std::vector<FittingSymbolPoint> symbolPoints;
  std::vector<cad::Point3d> reducedPoints, tooShortPoints;
  std::vector<CrossRecord> crosses;
  std::vector<TeeRecord> tees;
  std::vector<BendRecord> bends;
  std::vector<CircleFittingRecord> circleFittings;

  // Whether a plain search (no index of line ends) is used; the answers are the same.
  bool plainSearch = false;

 private:
  void loadMediumGroups();
  std::string mediumPart(const std::string& layer) const;
  bool sizeFor(const cad::Point3d& point, std::initializer_list<FittingLeg> legs, double& size);
  void markUsed(FittingLeg leg);
  void addFittingPosition(const cad::Point3d& point);
  void writeBack(int line);
  bool eraseEntity(cad::ObjectId id);
  void message(const char* text, long count);
  // Candidate lines with an end near the point (all lines for the plain search).
  std::vector<int> linesNear(const cad::Point3d& p) const;
  // Candidates for a line meeting either end of the line, in list order.
  std::vector<int> linesMeeting(int line) const;
  // The first free pair of meeting ends (start-start, end-start, start-end, end-end): 1 start, 2 end.
  bool firstMeetingPair(const FittingLine& l1, const FittingLine& l2, int& e1, int& e2) const;
  bool pointMeetsEnd(const FittingLine& line, const cad::Point3d& end, const cad::Point3d& p) const;
  int freeEndMeeting(const FittingLine& line, const FittingLine& other, const cad::Point3d& p) const;
  bool legDirection(FittingLeg leg, cad::Vector3d& direction);
  void moveLegEnd(FittingLeg leg, const cad::Point3d& to);
  cad::ObjectId placeBlock(const std::string& file, const std::string& layer, const cad::Point3d& point,
                           double scale, const cad::Vector3d& x, const cad::Vector3d& y,
                           const cad::Vector3d& z, int styleLine);

  std::map<std::string, std::string> heatingGasMedia_, potableMedia_;  // layer text -> medium key
  std::map<std::string, std::set<std::string>> crossAllowed_, crossRefused_, sameMedium_, otherMedium_;
  std::map<long long, std::vector<int>> endIndex_;
  double indexCell_ = 0;
};

// Whether a block is one of the fittings the collection skips ("FIT_R90K", "FIT_TF", "FIT_TF_ISO45").
bool isFittingBlockName(const std::string& name);

// Fitting kinds by angle (degrees): the block name and the angle it stands for; empty when none fits.
struct FittingKind {
  std::string name;
  double angle = 0;
};
FittingKind teeFittingKind(double degrees);
FittingKind bendFittingKind(double degrees);  // name with ".dwg"
FittingKind crossFittingKind(double degrees);

// Marker circles for placed symbol blocks (when the drawing's "FITSTATE" asks for them).
void markPlacedBlock(cad::ObjectId block);
void addMarkerCircles(const std::vector<cad::ObjectId>& blocks);
// The layer "Report" of the markers, made when missing.
cad::ObjectId reportMarkerLayer();
// A warning marker "Error" on the layer "Report"; large for too-short points.
cad::ObjectId drawWarningMarker(const cad::Point3d& point, bool large);

// Appends the entities of the block table record that are of a class (the test says whether an entity
// is of it or derived from it) and, with a layer given, lie on that layer; the list's length, 0 when the
// record cannot be opened.
int collectEntitiesOfClass(cad::ObjectId blockRecord,
                           const std::function<bool(const cad::Entity&)>& isOfClass, cad::ObjectId layer,
                           std::vector<cad::ObjectId>& ids);

int swapPoints(cad::Point3d& a, cad::Point3d& b);
void reversePoints(std::vector<cad::Point3d>& points);
