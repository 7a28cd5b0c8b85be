/*
 * Turns drawing entities into working lists of lines, circles and symbol points and drives the run
 * that places fittings on them. RunOnLayers and RunOnEntities choose the ids, then call Collect,
 * Run and Reset in that order. Run tidies and splits the network, builds the index of line ends,
 * then finds and inserts crosses, tees, bends and circle fittings. AddBend, AddTee and AddCross
 * size a junction by its shortest leg and mark the line ends used, which later steps read from the
 * shared lists. Records refer to lines and circles by index, so entries are flagged deleted and
 * stay in place until Reset.
 */
#include "FittingInserter.h"

#include "EditorStubs.h"
#include "EditorSubstitutes.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "ModulePaths.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "modelcore/FrameworkManager.h"
#include "modelcore/LayerParts.h"
#include "sketchport/Sketchport.h"

#include <strings.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr const char* kFittingHeatingGasMedia[] = {"VL", "RL", "GAS", "VLK", "RLK"};
constexpr const char* kFittingPotableMedia[] = {"TWK", "TWW", "TWZ", "SW"};

// Reads one direction only; storeFittingVerdict enters both, so the order of the two layers does
// not matter.
bool fittingVerdict(const std::map<std::string, std::set<std::string>>& verdicts, const std::string& a,
                    const std::string& b) {
  auto it = verdicts.find(a);
  return it != verdicts.end() && it->second.count(b) != 0;
}

void storeFittingVerdict(std::map<std::string, std::set<std::string>>& verdicts, const std::string& a,
                         const std::string& b) {
  verdicts[a].insert(b);
  verdicts[b].insert(a);
}

}  // namespace

FittingInserter::FittingInserter() {
  double scale = 20;
  if (MARVEKVARS* vars = getMarvekVars()) {
    vars->getInt("FITKREUZTSTUECKE", &insertCrosses, kVarsDrawingFirst);
    vars->getInt("FITBOEGEN", &insertBends, kVarsDrawingFirst);
    vars->getInt("FITSELECT", &interactiveSelection, kVarsDrawingFirst);
    vars->getInt("FITWARNING", &warnReducedSize, kVarsDrawingFirst);
    vars->getInt("LAYERVERWALTUNG", &layerManagement, kVarsDrawingFirst);
    vars->getDouble("ZEICHNUNGSEINHEIT", &drawingUnit, kVarsDrawingFirst);
    vars->getDouble("FITSCALE", &scale, kVarsDrawingFirst);
  }
  // With scale 20 and unit 1 the size is 20 and the joint tolerance 10; with scale 5 both are 5,
  // so the tolerance does not exceed the fitting size.
  fittingSize = scale * drawingUnit;
  jointTolerance = std::min(fittingSize, 10 * drawingUnit);
  const std::string& support = getModulePaths().supportFolder;
  if (!support.empty()) fittingsFolder = support + "Fittings/";
}

void FittingInserter::RunOnLayers() {
  if (layers.empty()) return;
  RESBUFCLASS filter;
  filter.Add(-4, "<OR");
  for (cad::ObjectId layer : layers) filter.Add(8, mvkLayerUtil::getLayername(layer));
  filter.Add(-4, "OR>");
  // Interactive selection needs the CAD editor, which the host has not: such a run changes nothing.
  if (interactiveSelection != 0) return;
  std::vector<cad::ObjectId> ids;
  if (schemecad::selectEntitiesFiltered("X", nullptr, nullptr, filter.Get(), ids) != cad::RTNORM) return;
  Collect(ids, false);
  Run();
  // Reset leaves reducedPoints and tooShortPoints alone, so a caller can still read the warnings
  // after the run; the next Run clears them.
  Reset();
}

void FittingInserter::RunOnEntities(const std::vector<cad::ObjectId>& ids) {
  if (ids.empty()) return;
  std::vector<cad::ObjectId> kept;
  for (cad::ObjectId id : ids) {
    if (layers.empty()) {
      kept.push_back(id);
      continue;
    }
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
    if (entity && std::find(layers.begin(), layers.end(), entity->layerId()) != layers.end())
      kept.push_back(id);
  }
  if (kept.empty()) return;
  Collect(kept, false);
  Run();
  Reset();
}

void FittingInserter::loadMediumGroups() {
  if (layerManagement == 0) return;
  layerMaskHasMedium = mvkFrameworkManager::isKeyInLayerMask("M") ? 1 : 0;
  cad::Database* db = cad::workingDatabase();
  auto load = [db](const auto& keys, std::map<std::string, std::string>& group) {
    for (const char* key : keys) {
      // The map leads from the layer text of a medium to its fixed key. Media without a layer text
      // are left out, so the empty medium part of a name that does not split matches no group.
      auto record = mvkMedienManager::getAtDictkuerzel(key, db);
      if (record && !record->getLayerKuerzel().empty()) group[record->getLayerKuerzel()] = key;
    }
  };
  load(kFittingHeatingGasMedia, heatingGasMedia_);
  load(kFittingPotableMedia, potableMedia_);
}

// Appends to the lists without clearing them, so calls add up until Reset. Lines and circles are
// taken in too, though the result counts symbol points alone.
int FittingInserter::Collect(const std::vector<cad::ObjectId>& ids, bool skipCrossTees) {
  loadMediumGroups();
  int added = 0;
  MARVEKVARS* vars = getMarvekVars();
  for (cad::ObjectId id : ids) {
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
    if (!entity) continue;
    if (auto* line = dynamic_cast<cad::Line*>(entity.get())) {
      FittingLine l;
      l.entity = id;
      l.start = line->startPoint();
      l.end = line->endPoint();
      l.colorIndex = line->colorIndex();
      l.layer = line->layer();
      l.linetype = line->linetype();
      l.lineWeight = line->lineWeight();
      lines.push_back(std::move(l));
    } else if (auto* circle = dynamic_cast<cad::Circle*>(entity.get());
               circle && std::string_view(circle->dxfName()) == "CIRCLE") {
      if (circle->colorIndex() == 7) continue;
      int marker = 0;
      if (vars && vars->getInt("Marker", &marker, kVarsObject, id)) continue;
      FittingCircle c;
      c.entity = id;
      c.centre = circle->center();
      c.radius = circle->radius();
      c.colorIndex = circle->colorIndex();
      c.layer = circle->layer();
      c.linetype = circle->linetype();
      circles.push_back(std::move(c));
    } else if (auto* ref = dynamic_cast<cad::BlockReference*>(entity.get())) {
      const std::string name = getBlockname(ref);
      if (skipCrossTees && name.size() >= 6 && strncasecmp(name.c_str(), "FIT_KT", 6) == 0) continue;
      if (isFittingBlockName(name)) continue;
      // A mirrored block has a negative x scale; the absolute value serves MarkSymbolConnections
      // as a radius.
      symbolPoints.push_back({ref->position(), std::fabs(ref->scaleFactors().x), id, false});
      ++added;
    }
  }
  return added;
}

void FittingInserter::message(const char* text, long count) {
  if (!printMessages) return;
  char buffer[512];
  // The translated text is the format string, so a translation must keep exactly one %ld. Text
  // beyond 511 characters is cut off.
  std::snprintf(buffer, sizeof buffer, getLangText(text), count);
  std::string line(buffer);
  while (!line.empty() && (line.back() == ' ' || line.back() == '.')) line.pop_back();
  schemecad::acutPrintf("%s", line.c_str());
}

void FittingInserter::Run() {
  reducedPoints.clear();
  tooShortPoints.clear();
  if (cleanUp) CleanUp();
  // Ends at symbols are marked before the splitting, because SplitAtCrossings and SplitAtTees pass
  // over a line with both ends used and SplitAtTees ignores a used end.
  MarkSymbolConnections();
  if (insertCrosses) SplitAtCrossings();
  SplitAtTees();
  RemoveZeroLengthLines();
  if (!insertFittings) return;
  // The index comes after splitting and removal, when the line list has its final entries for the
  // searches.
  buildEndIndex();
  if (insertCrosses) {
    // The order of the kinds matters: recording a cross marks its four line ends used before tees
    // are looked for, and tees do the same before bends and circles.
    if (FindCrosses() > 0) {
      message("\n%ld Kreuz-T-Stücke werden eingesetzt... ", static_cast<long>(crosses.size()));
      for (CrossRecord& record : crosses) InsertCross(record);
    }
  } else if (detectCrossesOnly) {
    // The crosses are recorded, with their ends marked used, but no block is placed for them.
    FindCrosses();
  }
  if (FindTees() > 0) {
    message("\n%ld T-Stücke werden eingesetzt... ", static_cast<long>(tees.size()));
    for (TeeRecord& record : tees) InsertTee(record);
  }
  if (insertBends && FindBends() > 0) {
    message("\n%ld Bögen werden eingesetzt... ", static_cast<long>(bends.size()));
    for (BendRecord& record : bends) InsertBend(record);
  }
  if (FindCircleFittings() > 0) {
    message("\n%ld Anschlußkreise werden eingesetzt... ", static_cast<long>(circleFittings.size()));
    for (CircleFittingRecord& record : circleFittings) InsertCircleFitting(record);
  }
  if (!reducedPoints.empty() || !tooShortPoints.empty()) {
    CadEditorCallStub("_zoom", "_EX");  // no view to zoom in the host
    DrawWarningMarkers();
  }
}

void FittingInserter::Reset() {
  crosses.clear();
  tees.clear();
  bends.clear();
  circleFittings.clear();
  lines.clear();
  circles.clear();
  symbolPoints.clear();
  endIndex_.clear();
}

std::string FittingInserter::mediumPart(const std::string& layer) const {
  std::map<char, std::string> parts;
  if (!mvkFrameworkManager::deComposeLayername(layer, parts)) return {};
  auto it = parts.find('M');
  return it == parts.end() ? std::string() : it->second;
}

// The tests run from cheap to costly. SplitAtTees passes true for the last rule, so different
// media may meet at a tee, while merging and crossings pass false.
bool FittingInserter::LayersCompatible(const std::string& layer1, const std::string& layer2,
                                       bool crossMediumRule) {
  if (layer1 == layer2) return true;
  if (layerMaskHasMedium && SameMedium(layer1, layer2)) return true;
  return crossMediumRule && CrossMediumAllowed(layer1, layer2);
}

bool FittingInserter::SameMedium(const std::string& layer1, const std::string& layer2) {
  if (fittingVerdict(sameMedium_, layer1, layer2)) return true;
  if (fittingVerdict(otherMedium_, layer1, layer2)) return false;
  // Returns before storing, so no refusal made without layer management stays in the cache.
  if (layerManagement == 0) return false;
  // A name that does not split has no medium to share.
  const std::string m1 = mediumPart(layer1), m2 = mediumPart(layer2);
  const bool same = !m1.empty() && m1 == m2;
  storeFittingVerdict(same ? sameMedium_ : otherMedium_, layer1, layer2);
  return same;
}

// TWW with TWZ is allowed and TWK with TWW refused. A heating or gas medium on either side refuses
// the pair. Pairs with at least one medium outside both groups, and no heating or gas, are
// allowed, as is everything without layer management.
bool FittingInserter::CrossMediumAllowed(const std::string& layer1, const std::string& layer2) {
  if (fittingVerdict(crossAllowed_, layer1, layer2)) return true;
  if (fittingVerdict(crossRefused_, layer1, layer2)) return false;
  bool allowed = true;
  if (layerManagement != 0) {
    const std::string m1 = mediumPart(layer1), m2 = mediumPart(layer2);
    auto potable1 = potableMedia_.find(m1), potable2 = potableMedia_.find(m2);
    if (heatingGasMedia_.count(m1) || heatingGasMedia_.count(m2)) {
      allowed = false;
    } else if (potable1 != potableMedia_.end() && potable2 != potableMedia_.end()) {
      const std::string& k1 = potable1->second;
      const std::string& k2 = potable2->second;
      allowed = (k1 == "TWW" && k2 == "TWZ") || (k1 == "TWZ" && k2 == "TWW");
    }
  }
  storeFittingVerdict(allowed ? crossAllowed_ : crossRefused_, layer1, layer2);
  return allowed;
}

void FittingInserter::AddWarning(Warning kind, const cad::Point3d& point) {
  std::vector<cad::Point3d>& list = kind == Warning::kTooShort ? tooShortPoints : reducedPoints;
  // A junction may be sized more than once, so a point already in the list is not entered again.
  for (const cad::Point3d& p : list)
    if (p.isEqualTo(point)) return;
  list.push_back(point);
}

// The shortest leg must hold a fitting at both ends with two units between them. With size 20 and
// unit 1, a leg of 42 or more keeps 20; a leg of 30 gives (30 - 2) / 2 = 14; a leg of 10 gives 4,
// below half size, and a warning if enabled; a leg under 4 is refused as too short.
bool FittingInserter::sizeFor(const cad::Point3d& point, std::initializer_list<FittingLeg> legs,
                              double& size) {
  const double t = 2 * (fittingSize + drawingUnit);
  double shortest = 1e300;
  for (FittingLeg leg : legs) shortest = std::min(shortest, lines[leg.line].length());
  if (shortest >= t) {
    size = fittingSize;
    return true;
  }
  if (4 * drawingUnit > shortest) {
    AddWarning(Warning::kTooShort, point);
    return false;
  }
  size = (shortest - 2 * drawingUnit) / 2;
  if (size < fittingSize / 2 && warnReducedSize) AddWarning(Warning::kReduced, point);
  return true;
}

void FittingInserter::markUsed(FittingLeg leg) {
  FittingLine& line = lines[leg.line];
  (leg.end == 1 ? line.startUsed : line.endUsed) = true;
}

void FittingInserter::addFittingPosition(const cad::Point3d& point) {
  symbolPoints.push_back({point, 0, {}, false});
}

bool FittingInserter::AddBend(const cad::Point3d& point, const std::string& layer, double angle,
                              FittingLeg leg1, FittingLeg leg2) {
  double size = 0;
  if (!sizeFor(point, {leg1, leg2}, size)) return false;
  constexpr double kTwoPi = 2 * std::numbers::pi;
  // fmod keeps the sign, so a negative angle is lifted by a full turn: -90° becomes 270°. Within
  // 0.001 rad of 0, 180° or 360° there is no bend. Nothing has been marked used at that point, so
  // the legs stay free.
  angle = std::fmod(angle, kTwoPi);
  if (angle < 0) angle += kTwoPi;
  if (angle < 0.001 || std::fabs(angle - std::numbers::pi) < 0.001 || kTwoPi - angle < 0.001) return false;
  bends.push_back({point, layer, angle, leg1, leg2, size});
  markUsed(leg1);
  markUsed(leg2);
  addFittingPosition(point);
  return true;
}

// Takes the record by value because sizeFor fills in its size. The legs are marked after both
// refusals, so a refused tee leaves its ends free for other junctions.
bool FittingInserter::AddTee(TeeRecord record) {
  if (!sizeFor(record.point, {record.run1, record.run2, record.branch}, record.size)) return false;
  if (record.angle == 0 || record.angle == std::numbers::pi) return false;
  tees.push_back(record);
  markUsed(record.run1);
  markUsed(record.run2);
  markUsed(record.branch);
  addFittingPosition(record.point);
  return true;
}

bool FittingInserter::AddCross(CrossRecord record) {
  if (!sizeFor(record.point, {record.run1, record.run2, record.branch1, record.branch2}, record.size))
    return false;
  if (record.angle == 0 || record.angle == std::numbers::pi) return false;
  crosses.push_back(record);
  markUsed(record.run1);
  markUsed(record.run2);
  markUsed(record.branch1);
  markUsed(record.branch2);
  addFittingPosition(record.point);
  return true;
}

// Has no size rule and so cannot refuse; both indexes must be valid. The fitting takes the layer
// of the line, not of the circle.
void FittingInserter::AddCircleFitting(int circle, FittingLeg leg) {
  FittingCircle& c = circles[circle];
  circleFittings.push_back({c.centre, lines[leg.line].layer, 0, circle, leg});
  c.used = true;
  markUsed(leg);
  addFittingPosition(c.centre);
}

// The list entry is the master: change it first, then call this. When the entity cannot be opened
// for write, the drawing keeps the old ends.
void FittingInserter::writeBack(int line) {
  const FittingLine& l = lines[line];
  cad::ObjectPointer<cad::Line> entity(l.entity, cad::OpenMode::kForWrite);
  if (!entity) return;
  entity->setStartPoint(l.start);
  entity->setEndPoint(l.end);
}

bool FittingInserter::eraseEntity(cad::ObjectId id) {
  return ElementLoeschen(id) == cad::eOk;
}

// The list is not cleared first: with 3 ids already in it and 2 matches the result is 5. A null
// layer switches the layer test off.
int collectEntitiesOfClass(cad::ObjectId blockRecord,
                           const std::function<bool(const cad::Entity&)>& isOfClass, cad::ObjectId layer,
                           std::vector<cad::ObjectId>& ids) {
  cad::ObjectPointer<cad::BlockTableRecord> record(blockRecord, cad::OpenMode::kForRead);
  if (!record) return 0;
  for (cad::ObjectId id : record->entityIds()) {
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
    if (entity && isOfClass(*entity.get()) && (layer.isNull() || entity->layerId() == layer))
      ids.push_back(id);
  }
  return static_cast<int>(ids.size());
}
