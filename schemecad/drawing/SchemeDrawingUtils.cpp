/*
 * Helpers for scheme drawings that map pipe types and medium keys to names, bits and trades, move
 * entities to matching layers, and handle line angles and number formats. PipeTypeTable is built
 * once on first use and is constant afterwards. TradeOfMediumKey drives the layer move for a
 * block's entities: the trade it returns selects the target layer, and an empty trade leaves the
 * entity where it is. FindLineAngleAt selects lines from the drawing and narrows them down with
 * its own window test. Functions that cannot reach what they need return early with zero, false or
 * no change.
 */
#include "SchemeDrawingUtils.h"

#include "EditorSubstitutes.h"
#include "LineSeg.h"
#include "MarvekVars.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "modelcore/FrameworkManager.h"
#include "modelcore/LayerParts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

// Each type is a single bit, so several can be combined in one mask. Bit 1024 has no name here,
// but IsPipeTypeCompatible gives it a meaning of its own.
PipeTypeTable::PipeTypeTable()
    : entries_{{"VL", 1},   {"RL", 2},   {"TWR", 4},  {"TWK", 8},    {"TWW", 16},   {"TWZ", 32},
               {"TWM", 64}, {"SW", 128}, {"RW", 256}, {"DRL", 2048}, {"SWL", 4096}, {"GAS", 8192}} {}

const PipeTypeTable& PipeTypeTable::Instance() {
  static const PipeTypeTable table;
  return table;
}

// The comparison is exact and case matters; 0, which sets no bit, stands for an unknown name.
int PipeTypeTable::Find(const std::string& name) const {
  for (const auto& [key, bit] : entries_)
    if (key == name) return bit;
  return 0;
}

// Only single types have a name: a mask of 3, VL with RL, matches no entry and gives an empty
// string.
std::string PipeTypeTable::NameOf(int type) const {
  for (const auto& [key, bit] : entries_)
    if (bit == type) return key;
  return {};
}

// One shared bit is enough. The test for equality also accepts 0 with 0, which the bit test would
// reject. The last rule needs type to be exactly 4: with twrAsTwk set, 4 fits a required 8, but 5
// does not.
bool IsPipeTypeCompatible(int type, int required, bool anyAllowed, bool twrAsTwk) {
  if (type == required || (required & type) != 0) return true;
  if (anyAllowed && (required & 1024) != 0) return true;
  return twrAsTwk && type == 4 && (required & 8) != 0;
}

std::string PipeTypeName(int type) {
  return PipeTypeTable::Instance().NameOf(type);
}

// A trade set on the medium group takes precedence; the fixed keys serve only when there is no
// group or its trade is empty. "OB" has no fixed trade and takes the working database's current
// one.
std::string TradeOfMediumKey(const std::string& key) {
  if (const mvkMediumGroup* group = CMediumGroups::GetInstance()->FindGroup(key);
      group && !group->trade.empty())
    return group->trade;
  for (const char* k : {"TWK", "TWW", "TWZ", "TWKE", "TWKR"})
    if (key == k) return "S";
  if (key == "VL" || key == "RL") return "H";
  if (key == "VLK" || key == "RLK") return "K";
  if (key == "GAS") return "G";
  if (key == "OB") return mvkGewerkeManager::instance()->getActDictkuerzel(cad::workingDatabase());
  return {};
}

// Entities are opened for reading and upgraded only when they lie on layer 0, so the others are
// never opened for writing.
void moveEntitiesOffLayer0(const std::vector<cad::ObjectId>& ids, cad::ObjectId layer) {
  cad::Database* db = cad::workingDatabase();
  if (!db) return;
  cad::ObjectId layer0;
  {
    cad::ObjectPointer<cad::SymbolTable> layers(db->layerTableId(), cad::OpenMode::kForRead);
    if (!layers || layers->getAt("0", layer0) != cad::eOk) return;
  }
  for (cad::ObjectId id : ids) {
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
    if (!entity || entity->layerId() != layer0) continue;
    if (entity->upgradeOpen() == cad::eOk) entity->setLayer(layer, true);
  }
}

// Works on the block's definition, so its references change with it. layers receives the distinct
// layers the entities came from, and their count is returned. The early returns come before the
// list is emptied and leave the caller's content in place.
int MoveBlockEntitiesToTradeLayers(const std::string& blockName, CArrayEx<cad::ObjectId>& layers) {
  cad::Database* db = cad::workingDatabase();
  if (!db) return 0;
  cad::ObjectId blockId;
  {
    cad::ObjectPointer<cad::SymbolTable> blocks(db->blockTableId(), cad::OpenMode::kForRead);
    if (!blocks || blocks->getAt(blockName, blockId) != cad::eOk) return 0;
  }
  cad::ObjectPointer<cad::BlockTableRecord> block(blockId, cad::OpenMode::kForRead);
  if (!block) return 0;
  layers.SetSize(0, 3);
  for (cad::ObjectId id : block->entityIds()) {
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForWrite);
    if (!entity) continue;
    const std::string layerName = entity->layer();
    if (layerName == "0" || layerName.find('_') != std::string::npos) continue;
    const std::string trade = TradeOfMediumKey(layerName);
    if (trade.empty()) continue;
    // Recorded before setLayer, since afterwards layerId() would name the new layer. The source
    // layer is listed even when no target layer is found.
    if (std::find(layers.begin(), layers.end(), entity->layerId()) == layers.end())
      layers.Add(entity->layerId());
    std::string role = "ZEICHNEN";
    if (auto* ref = dynamic_cast<cad::BlockReference*>(entity.get())) {
      const std::string name = ref->blockName();
      std::string lower = name;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char c) { return std::tolower(c); });
      // Nested blocks count as symbols, except "dose" in any case and names starting with exactly
      // "FIT_", which stay with the drawn lines.
      if (lower != "dose" && name.rfind("FIT_", 0) != 0) role = "SYMBOLE";
    }
    const cad::ObjectId target = FrameworkHelpers::GetLayerId(trade, role, layerName, true);
    if (!target.isNull()) entity->setLayer(target, true);
  }
  return layers.GetSize();
}

// Does nothing if the part exists already, or if there is no "SYMBOLE" part whose designation
// could be copied.
void ensureSymbolLayer(const std::string& name) {
  cad::Database* db = cad::workingDatabase();
  if (!mvkKomponentenManager::instance()->getAtDictkuerzel(name, db).isNull()) return;
  std::unique_ptr<mvkKomponenteRecord> symbols = mvkKomponentenManager::getAtDictkuerzel("SYMBOLE", db);
  if (!symbols) return;
  mvkKomponenteRecord record;
  // The part's abbreviation names its layers; the network modules look their symbol layers up by it.
  record.abbreviation = name;
  record.designation = symbols->designation;
  // The rest of the name after "SY" is added in brackets: "SYH" appends " (H)".
  if (name.rfind("SY", 0) == 0) record.designation += " (" + name.substr(2) + ")";
  mvkKomponentenManager::add(name, record, db);
}

namespace {

// Whether the segment runs through the axis-parallel window (x and y).
bool SegmentCrossesWindow(const cad::Point3d& a, const cad::Point3d& b, double x0, double y0, double x1,
                          double y1) {
  // t0 to t1 is the stretch of the segment still inside the window, narrowed by one axis at a
  // time. From (0,0) to (10,0) with x from 4 to 6 and y from -1 to 1, the x axis leaves 0.4 to
  // 0.6, and the flat y axis only has to lie within its limits.
  double t0 = 0, t1 = 1;
  const double d[2] = {b.x - a.x, b.y - a.y};
  const double lo[2] = {x0 - a.x, y0 - a.y}, hi[2] = {x1 - a.x, y1 - a.y};
  for (int axis = 0; axis < 2; ++axis) {
    if (d[axis] == 0) {
      if (lo[axis] > 0 || hi[axis] < 0) return false;
      continue;
    }
    double ta = lo[axis] / d[axis], tb = hi[axis] / d[axis];
    // For a segment running in the negative direction the upper limit is met first, so the two are
    // swapped.
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

// Needs exactly one line within one drawing unit of the point in x and y. With none or several it
// returns false and leaves angle untouched.
bool FindLineAngleAt(const cad::Point3d& point, double& angle) {
  double unit = 1.0;
  if (MARVEKVARS* vars = getMarvekVars()) vars->getDouble("ZEICHNUNGSEINHEIT", &unit, kVarsDrawingFirst);
  // The crossing window: the lines of model space that run through it.
  cad::ResBufPtr filter = cad::chainFromItems({{0, std::string("LINE")}});
  std::vector<cad::ObjectId> ids;
  if (schemecad::selectEntitiesFiltered("_X", nullptr, nullptr, filter.get(), ids) != cad::RTNORM)
    return false;
  cad::Point3d start, end;
  int found = 0;
  for (cad::ObjectId id : ids) {
    cad::ObjectPointer<cad::Line> line(id, cad::OpenMode::kForRead);
    if (!line || !SegmentCrossesWindow(line->startPoint(), line->endPoint(), point.x - unit, point.y - unit,
                                       point.x + unit, point.y + unit))
      continue;
    if (++found > 1) return false;
    start = line->startPoint();
    end = line->endPoint();
  }
  if (found != 1) return false;
  const cad::Vector3d d(end.x - start.x, end.y - start.y, end.z - start.z);
  // Measuring against the x direction the line itself leans to keeps the angle between 0 and 90
  // degrees. Directions (1,1), (-1,1) and (1,-1) all give 45 degrees, so it tells the steepness,
  // not the side.
  const double sign = d.x > 0 ? 1.0 : -1.0;
  // Between d and (sign, 0, 0).
  const double cross = std::sqrt(d.y * d.y + d.z * d.z);
  angle = std::atan2(cross, sign * d.x);
  return true;
}

// Steps the smaller angle up by pi until it reaches or passes the larger. The check follows each
// addition, so a step that overshoots by less than the tolerance still counts: 0.1 and 0.1 + 2 pi
// match on the second step.
bool AnglesEqualModPi(double a, double b, double tolerance) {
  if (IsNearlyZero(a - b, tolerance)) return true;
  double lo = std::min(a, b);
  const double hi = std::max(a, b);
  while (lo < hi) {
    lo += std::numbers::pi;
    if (IsNearlyZero(lo - hi, tolerance)) return true;
  }
  return false;
}

// "%f" writes six decimals, so 2.5 goes from "2.500000" to "2.5". Zeros and point are stripped in
// separate loops: 100 becomes "100." and then "100", keeping its own zeros. Values that round to
// zero at six decimals give "0".
std::string FormatNumberTrimmed(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%f", value);
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// 36 per hour become 0.01 per second; PerSecondToPerHour is the inverse.
double PerHourToPerSecond(double value) {
  return value / 3600.0;
}

double PerSecondToPerHour(double value) {
  return value * 3600.0;
}
