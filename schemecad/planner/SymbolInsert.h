#pragma once
// Entities described for the CAD program's command interface and the interactive insertion of symbol
// blocks. The host has neither: the creation calls and the editor's confirmation fail, the insertion
// ends without inserting, and the callers fall back to drawing into the database.

#include "BasePoint.h"
#include "cad/Geometry.h"
#include "cad/ObjectId.h"
#include "cad/ResBuf.h"

namespace cad {
class BlockReference;
}

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// An entity to be created by command.
class ADS_BASECLASS {
 public:
  ADS_BASECLASS();
  virtual ~ADS_BASECLASS() = default;
  ADS_BASECLASS(const ADS_BASECLASS&) = delete;
  ADS_BASECLASS& operator=(const ADS_BASECLASS&) = delete;
  // Draws the entity through the command line: RTERROR, nothing drawn.
  virtual int create();

  cad::ResBufPtr applications;  // the extended-data applications: "MARVEK"
  std::string layer;
  std::string linetype;
  int color = -1;
  int setting = -1;
  double reals[3] = {0, 0, 1.0};
  cad::ResBufPtr shorts[2];  // RTSHORT 1 and 0
};

class ADS_INSERTCLASS : public ADS_BASECLASS {
 public:
  std::string blockName;
  std::string second;
  cad::Point3d insertion{HUGE_VAL, HUGE_VAL, HUGE_VAL};
  double scale[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
  double rotation = 0;
  double further[2] = {0, 0};
  std::vector<std::string> attributeValues;
};

class ADS_LINECLASS : public ADS_BASECLASS {
 public:
  virtual int createSecond();
  cad::Point3d start, end;
};

class ADS_ATTDEFCLASS : public ADS_BASECLASS {
 public:
  std::string tag, prompt, value;
};

// Inserts a symbol block with the user placing it; RTNORM with the block's position and rotation.
// In the host the editor's confirmation fails: RTERROR, the outputs unchanged.
int insertSymbolBlock(int mode, const std::string& blockName, double xScale, double yScale,
                      mvkBasePoint3d& point, double& rotation);
// The point where the user placed the block (the placed block is erased again); RTERROR when no block
// was placed.
int pickBlockInsertionPoint(const std::string& blockName, double xScale, double yScale,
                            mvkBasePoint3d& point);
// Flashes a marker at the point, repeat times, pausing 100 ms after each flash when it repeats.
void flashMarker(const mvkBasePoint3d& point, int repeat, int color);

// The interactive insertion: the block (by id, else by name: a block of the drawing or a drawing
// file) on the layer (the current one when empty), at the position (the origin when null), with the
// scale (1 when null) and rotation. Without a drag loop nothing is inserted: the id comes back null and
// the block's attribute definitions as they were.
struct BlockInsertRequest {
  std::string blockName;
  cad::ObjectId blockId;
  std::string layer;
  const cad::Point3d* position = nullptr;
  const cad::Vector3d* scale = nullptr;
  double rotation = 0;
  cad::Vector3d normal{0, 0, 1};
  bool heightFlag = false;
  bool prompts = true;
};
void insertBlockInteractive(const BlockInsertRequest& request, cad::ObjectId& inserted);

// The insertion jig: a block reference that follows the cursor, its reference points switched by the
// arrow keys.
class CMarvekInsert {
 public:
  enum DragStatus { kNormal = 0, kCancel = -1 };
  explicit CMarvekInsert(std::unique_ptr<cad::BlockReference> reference);
  ~CMarvekInsert();
  CMarvekInsert(const CMarvekInsert&) = delete;
  CMarvekInsert& operator=(const CMarvekInsert&) = delete;

  // Acquires the next point or keyword ("Bezugspunkt Lswp Rswp"); without an editor: cancelled.
  DragStatus sampler();
  // With the update flag set moves the block by the jig's transformation, else only sets the flag.
  bool update();
  cad::BlockReference* entity() const { return reference_.get(); }
  std::unique_ptr<cad::BlockReference> release() { return std::move(reference_); }

  // The reference points with their axes, numbered by the last character of their tag.
  std::vector<cad::Point3d> points;
  std::vector<cad::Vector3d> xAxes, yAxes;
  int current = 0;
  cad::Matrix3d transform;
  bool first = true;
  bool updateFlag = true;
  double reals[4] = {0, 0, 0, 0};
  cad::Point3d previous{1.7976931348623157e308, 1.7976931348623157e308, 1.7976931348623157e308};

 private:
  std::unique_ptr<cad::BlockReference> reference_;
};
