// The heating symbols that draw themselves: generators exploded into their connection lines with the
// room of the main manifold reserved, floor-heating manifolds from their own file with their record,
// radiators from their record, the consumer with named points, the heat exchanger facing away from its
// side and the supply-return piece spanning both riser lines.
#include "HeatingSymbols.h"

#include "BlockOps.h"
#include "DrawContext.h"
#include "DrawSchemeUtils.h"
#include "DrawingFiles.h"
#include "FHManifoldRecord.h"
#include "HeatingDrawing.h"
#include "HeatingScheme.h"
#include "LineSeg.h"
#include "MarvekVars.h"
#include "RadiatorSymbolDrawer.h"
#include "RadiatorXData.h"
#include "SanitaryScheme.h"
#include "SchemeDrawingUtils.h"
#include "SchemeFinishing.h"
#include "StrangSchema.h"
#include "SymbolConnectionGeometry.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "sketchport/Sketchport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

using namespace SchemaData;

namespace {

// Inserts the heating symbols into the drawing and writes the result back into each symbol's
// Drawing data. RegisterHeatingSymbols enters the insert routines by symbol type; each takes a
// symbol with its position and places a block at the insert point. Most leave the reference in
// BlockRefId, while an exploded generator leaves its entities and connection lines in a
// SymbolConnections record. Generators also consult the shared manifold state, which must hold the
// checked plant by then. The same registration sets the hooks that tag pipe sections and fill
// labels for net type 1.
constexpr size_t kTagHeaderSize = 26, kTagBlockSize = 44;

cad::ObjectId insertHeatingBlock(const tSymbol& symbol, const cad::Vector3d& scale, double rotation = 0) {
  const cad::ObjectId block = GetSymbolBlockId(symbol.BlockName, GetSymbolProps(symbol).Explode);
  return InsertSchemeBlock(block, symbol.Drawing.InsertPoint, symbol.Drawing.LayerId, scale, rotation);
}

void keepRelativeExtents(tSymbol& symbol, cad::ObjectId reference, bool reserve) {
  cad::Extents3d box;
  if (!GetBlockRefExtents(reference, box)) return;
  // Shifts the box so that the insert point becomes the origin: a box from x 1000 to 1200 around
  // an insert point at x 1100 is kept as -100 to 100. When the extents cannot be read, the symbol
  // keeps its former ones.
  MoveExtents(box, cad::Point3d() - symbol.Drawing.InsertPoint);
  if (reserve) ReserveManifoldSpace(box);
  symbol.Drawing.ExtMin = box.minPoint();
  symbol.Drawing.ExtMax = box.maxPoint();
}

// Explodes the generator's reference into its record; false (copies erased) when it has no connection.
bool explodeGenerator(tSymbol& symbol, cad::ObjectId reference) {
  // Reads into a probe first, so that the symbol's record stays untouched when neither point 3 nor
  // point 4 exists. The copies made by reading must then go, or they would lie on top of the
  // reference that is kept.
  SymbolConnections probe;
  cad::ObjectId attribute;
  ReadSymbolConnections(reference, probe, attribute);
  if (!probe.HasPoint[3] && !probe.HasPoint[4]) {
    ElementeLoeschen(probe.Ids);
    return false;
  }
  SymbolConnections& record = GetHeaterConn(symbol);
  // Ids are appended to what the record already holds, whereas the six lines and points are
  // overwritten.
  record.Ids.insert(record.Ids.end(), probe.Ids.begin(), probe.Ids.end());
  for (int i = 0; i < 6; ++i) {
    record.Lines[i] = probe.Lines[i];
    record.Points[i] = probe.Points[i];
    record.HasPoint[i] = probe.HasPoint[i];
  }
  // Entities on layer 0 of a block take the layer of its reference; once exploded they would lose
  // it, so they are moved to the symbol's layer.
  moveEntitiesOffLayer0(record.Ids, symbol.Drawing.LayerId);
  ElementLoeschen(reference);
  return true;
}

// The supply and return lines leave the generator 200 u further at the end their point names.
void extendConnectionEnds(SymbolConnections& record) {
  const double u = drawContext().u;
  for (int index : {3, 4}) {
    CLineSeg seg;
    if (!record.HasPoint[index] || !seg.ReadFromLine(record.Lines[index])) continue;
    const cad::Vector3d along = seg.GetPoint(1) - seg.GetPoint(0);
    const double length = along.length();
    // A line without length has no direction, and the division below would fail on it.
    if (!(length > 0)) continue;
    for (int end : {0, 1}) {
      if (seg.GetPoint(end).distanceTo(record.Points[index]) > 0.1) continue;
      const cad::Point3d moved = seg.GetPoint(end) + along * (200 * u / length);
      seg.SetPoint(end, moved);
      seg.WriteToLine(record.Lines[index]);
      // The record's point follows the line's end, so that whoever connects to the generator later
      // finds the two together.
      record.Points[index] = moved;
      break;
    }
  }
}

// With plant set, the generator is fitted to the storey height and its connection ends are moved.
// Reserving manifold room, exploding and removing the pump happen in both cases.
void insertGenerator(tSymbol& symbol, const tSymbolPos& position, bool plant) {
  const DrawContext& ctx = drawContext();
  cad::Vector3d scale = GetSymbolScale(symbol, position.side);
  cad::ObjectId reference = insertHeatingBlock(symbol, scale);
  if (reference.isNull()) return;
  if (plant && ctx.scheme && ctx.scheme->IsValidStoreyIndex(position.storey)) {
    // A short storey scales the generator down to end 50 u under the distribution.
    const double free = GetDistributionLevel(position.storey) - ctx.scheme->Settings.Unstored2[0] * ctx.u -
                        symbol.Drawing.InsertPoint.y;
    cad::Extents3d definition;
    const cad::ObjectId block = GetSymbolBlockId(symbol.BlockName, GetSymbolProps(symbol).Explode);
    const double height = GetBlockDefExtents(block, definition) ? definition.maxPoint().y * scale.y : 0.0;
    const double needed = 50 * ctx.u + height;
    // Height and clearance shrink by the same factor. With u = 1, free 900 and a height of 1150,
    // needed is 1200 and the factor 0.75, leaving a generator 862.5 high with 37.5 above it. A
    // free space of zero or less is left alone, as its factor would flatten or mirror the block.
    if (free > 0 && free < needed) {
      ElementLoeschen(reference);
      scale = scale * (free / needed);
      reference = insertHeatingBlock(symbol, scale);
    }
  }
  // The extents have to be taken before exploding, which erases the reference they are read from.
  keepRelativeExtents(symbol, reference, true);
  // A generator without connection points stays a plain block reference and gets no connection
  // record.
  if (!explodeGenerator(symbol, reference)) {
    symbol.Drawing.BlockRefId = reference;
    return;
  }
  SymbolConnections& record = GetHeaterConn(symbol);
  // The pump goes first, so that the ends are moved on the joined line rather than on one of its
  // halves.
  if (NeedsMainManifold()) RemoveGeneratorPump(record);
  if (plant) extendConnectionEnds(record);
}

// The through points ("P1", "P2") of a reference's block, where the reference places them.
std::vector<cad::Point3d> throughPoints(const cad::BlockReference& reference) {
  std::vector<cad::Point3d> points;
  cad::ObjectPointer<cad::BlockTableRecord> block(reference.blockTableRecord(), cad::OpenMode::kForRead);
  if (!block) return points;
  // The definitions hold positions in the block's own coordinates; the transform takes them to
  // where this reference lies, scale and rotation included.
  const cad::Matrix3d m = reference.blockTransform();
  for (cad::ObjectId id : block->entityIds())
    if (cad::ObjectPointer<cad::AttributeDefinition> def(id, cad::OpenMode::kForRead);
        def && (def->tag() == "P1" || def->tag() == "P2"))
      points.push_back(m.transform(def->position()));
  return points;
}

std::string symbolBlockFolder() {
  return drawContext().symbolFolder;
}

// The result of FromBytes is not passed on; InsertRadiator and DrawRadiatorSymbol compare the size
// of Extra with kSize before they call this.
RadiatorRecord radiatorOf(const tSymbol& symbol) {
  RadiatorRecord record;
  record.FromBytes(std::span<const uint8_t>(symbol.Extra.data(), symbol.Extra.size()));
  return record;
}

}  // namespace

void ReserveManifoldSpace(cad::Extents3d& extents) {
  // PrepareMainManifold has to run before the state is read, as it fills groups, steps and
  // direction. When it returns false there is no manifold and the box stays as it is.
  if (extents.isEmpty() || !PrepareMainManifold()) return;
  const HeatingDrawState& state = heatingDrawState();
  const double u = drawContext().u;
  // The manifold's steps are in drawing units already.
  double w = state.stepFirst + state.groups.size() * state.stepGroup + state.stepReturn;
  // With u = 1, three groups and a tank the room is 800 + 3 * 500 + 200 + 800 = 3300.
  if (!state.tanks.empty()) w += (300 + 500) * u;
  const double d = state.direction;
  // Only the side the manifold grows to is widened: with direction -1 and w = 3300, a left edge at
  // -100 moves to -3400, while the height stays the same.
  const cad::Point3d corner = d > 0 ? extents.maxPoint() : extents.minPoint();
  extents.addPoint(corner + cad::Vector3d(d * w, 0, 0));
}

void RemoveGeneratorPump(SymbolConnections& generator) {
  std::vector<cad::ObjectId>& ids = generator.Ids;
  for (auto it = ids.begin(); it != ids.end(); ++it) {
    std::vector<cad::Point3d> ends;
    {
      // The inner block ends the read access before the pump is erased; its through points must be
      // fetched here, since they cannot be read afterwards.
      cad::ObjectPointer<cad::BlockReference> pump(*it, cad::OpenMode::kForRead);
      if (!pump) continue;
      const std::string name = getBlockname(pump.get());
      if (name != "H_PUMPE" && name != "H_1320") continue;
      ends = throughPoints(*pump.get());
    }
    ElementLoeschen(*it);
    // This invalidates the iterator, which is why every path below returns instead of continuing
    // the loop. Only the first pump found is removed.
    ids.erase(it);
    // The two lines that end at the pump's points become one.
    std::vector<std::pair<cad::ObjectId, int>> pieces;  // line, its end at the pump
    for (cad::ObjectId id : ids) {
      CLineSeg seg;
      if (!seg.ReadFromLine(id)) continue;
      for (int end : {0, 1})
        if (std::any_of(ends.begin(), ends.end(),
                        [&](const cad::Point3d& p) { return seg.GetPoint(end).distanceTo(p) <= 1e-4; }))
          pieces.emplace_back(id, end);
    }
    // Unless exactly two line ends meet the pump's points, it is unclear what to join; the pump is
    // gone then, but the lines stay as they are.
    if (pieces.size() != 2) return;
    // A connection line survives the join.
    if (std::find(std::begin(generator.Lines), std::end(generator.Lines), pieces[1].first) !=
        std::end(generator.Lines))
      std::swap(pieces[0], pieces[1]);
    // The first line's pump end moves to the far end of the second. Lines from y 0 to 100 and from
    // 160 to 400 around a pump become one from 0 to 400. The first keeps its id, so an entry in
    // generator.Lines still refers to it.
    CLineSeg first, second;
    first.ReadFromLine(pieces[0].first);
    second.ReadFromLine(pieces[1].first);
    first.SetPoint(pieces[0].second, second.GetPoint(CLineSeg::OtherEnd(pieces[1].second)));
    first.WriteToLine(pieces[0].first);
    ElementLoeschen(pieces[1].first);
    // The id of the erased line must leave the list too, or later steps would work on a deleted
    // entity.
    ids.erase(std::find(ids.begin(), ids.end(), pieces[1].first));
    return;
  }
}

void InsertHeatGenerator(tSymbol& symbol, const tSymbolPos& position) {
  insertGenerator(symbol, position, true);
}

void InsertGasBoiler(tSymbol& symbol, const tSymbolPos& position) {
  insertGenerator(symbol, position, false);
}

void InsertFloorHeatingManifold(tSymbol& symbol, const tSymbolPos& position) {
  FHManifoldRecord record;
  // A symbol whose record cannot be read is not drawn at all.
  if (!record.FromBytes(std::span<const uint8_t>(symbol.Extra.data(), symbol.Extra.size()))) return;
  char name[16];
  // The block and its file share a name built from the number of circuits: 5 circuits give
  // FBHVVL05. The file path is joined without a separator after the symbol folder, so that folder
  // has to end in one.
  std::snprintf(name, sizeof name, "FBHVVL%02d", record.circuits);
  const cad::ObjectId block =
      schemecad::loadBlockDefinition(symbolBlockFolder() + "PTManifolds/" + name + ".dwg", name);
  const cad::ObjectId reference = InsertSchemeBlock(block, symbol.Drawing.InsertPoint, symbol.Drawing.LayerId,
                                                    GetSymbolScale(symbol, position.side));
  if (reference.isNull()) return;
  symbol.Drawing.BlockRefId = reference;
  // Extended data is accepted only under a registered application name, so this comes before
  // setXData.
  addRegApp("MARVEK");
  std::vector<cad::ResItem> items{{1001, std::string("MARVEK")}, {1002, std::string("{")},
                                  {1000, std::string()},         {1000, std::string("Standard Bauteile")},
                                  {1000, std::string("LSE")},    {1002, std::string("}")},
                                  {1005, std::string()},         {1070, int16_t{0}}};
  const std::vector<uint8_t> bytes = record.ToBytes();
  // A binary item of extended data holds at most 127 bytes, so the record is split: 300 bytes
  // become items of 127, 127 and 46, which a reader has to join in this order.
  for (size_t at = 0; at < bytes.size(); at += 127)
    items.push_back({1004, cad::Bytes(bytes.begin() + at, bytes.begin() + std::min(bytes.size(), at + 127))});
  const cad::ResBufPtr chain = cad::chainFromItems(items);
  if (cad::ObjectPointer<cad::Entity> entity(reference, cad::OpenMode::kForWrite); entity)
    entity->setXData(chain.get());
}

std::string RadiatorSymbolBlockName(const tSymbol& symbol) {
  CRadiatorSymbolDrawer drawer;
  // Set up as in InsertRadiator and DrawRadiatorSymbol, with kind 1 and the decoded record; a
  // change to one of them alone would let the name and the drawn block drift apart.
  drawer.kind = 1;
  drawer.record = radiatorOf(symbol);
  std::string name;
  drawer.GetBlockName(name);
  return name;
}

cad::ObjectId DrawRadiatorSymbol(const tSymbol& symbol, const cad::Point3d& at) {
  // A record of the wrong size gives a null id and no drawing. Unlike InsertRadiator, this one
  // passes an empty text instead of a connection set index.
  if (symbol.Extra.size() != RadiatorRecord::kSize) return {};
  CRadiatorSymbolDrawer drawer;
  drawer.kind = 1;
  drawer.record = radiatorOf(symbol);
  cad::ObjectId id;
  drawer.InsertSymbol(id, at, 0, std::string());
  return id;
}

void InsertRadiator(tSymbol& symbol, const tSymbolPos&) {
  if (symbol.Extra.size() != RadiatorRecord::kSize) return;
  // A drawing without a floor distance keeps the planned height.
  double floor = 0;
  if (MARVEKVARS* vars = getMarvekVars();
      !vars || !vars->getDouble("HK_BODENABSTAND", &floor, kVarsDrawingFirst))
    floor = 0;
  // The planned height is kept because the correction below measures from it, not from the raised
  // one. With u = 1, planned 1000, floor 50 and stubs down to -120, the radiator ends at max(1050,
  // 1120) = 1120; without stubs it stays at 1050. Extents still at their initial value mean that
  // nothing was measured and skip the correction.
  const double planned = symbol.Drawing.InsertPoint.y;
  symbol.Drawing.InsertPoint.y += floor * drawContext().u;
  // Connections below the body (codes "MNU", "CDU", ...) reach down by their stubs; below the planned
  // height they would end on or under the storey's pipes, which then branch off a few units long, or
  // backwards, at every radiator. Such a radiator stands on its stubs instead.
  if (!symbol.Drawing.ExtMax.isEqualTo(cad::Extents3d().maxPoint()))
    symbol.Drawing.InsertPoint.y =
        std::max(symbol.Drawing.InsertPoint.y, planned - std::min(0.0, symbol.Drawing.ExtMin.y));
  CRadiatorSymbolDrawer drawer;
  drawer.kind = 1;
  drawer.record = radiatorOf(symbol);
  // The size is taken before the lookup, since a name not yet known makes the list grow; only then
  // is it saved.
  const size_t known = connectionSetNames().size();
  const int index = ConnectionSetNameIndex(symbol.ConnSetName);
  // The drawing keeps the list its radiators' indexes point into, also when no later drawing stores it.
  if (connectionSetNames().size() != known) SaveConnectionSetNames();
  cad::ObjectId id;
  drawer.InsertSymbol(id, symbol.Drawing.InsertPoint, 0, std::to_string(index));
  symbol.Drawing.BlockRefId = id;
  // A pin of 0 counts as none and is not stored.
  if (!id.isNull() && symbol.Pin != 0)
    if (MARVEKVARS* vars = getMarvekVars()) vars->putInt("BQTECH_EH2D_PIN", symbol.Pin, kVarsObject, id);
}

void InsertConsumerWithPoints(tSymbol& symbol, const tSymbolPos& position) {
  const cad::ObjectId reference = insertHeatingBlock(symbol, GetSymbolScale(symbol, position.side));
  if (reference.isNull()) return;
  symbol.Drawing.BlockRefId = reference;
  cad::ObjectPointer<cad::BlockReference> ref(reference, cad::OpenMode::kForRead);
  if (!ref) return;
  // Renames the tags on this one reference, so the block definition keeps P1 and P2 for the next
  // insertion.
  for (cad::ObjectId id : ref->attributeIds()) {
    cad::ObjectPointer<cad::Attribute> point(id, cad::OpenMode::kForWrite);
    if (point && point->tag() == "P1")
      point->setTag("RL");
    else if (point && point->tag() == "P2")
      point->setTag("VL");
  }
}

void InsertSideSymbol(tSymbol& symbol, const tSymbolPos& position) {
  // Passing the opposite side is what turns the symbol away from its own side.
  symbol.Drawing.BlockRefId = insertHeatingBlock(symbol, GetSymbolScale(symbol, OtherSide(position.side)));
}

void InsertSymbolRotated(tSymbol& symbol, const tSymbolPos& position) {
  const DrawContext& ctx = drawContext();
  if (!ctx.scheme || !ctx.scheme->IsValidStoreyIndex(position.storey)) return;
  const CArrayEx<tStrang>& cells = ctx.scheme->GetStorey(position.storey).Cells;
  // The cell is read directly below, so the riser index has to be checked here.
  if (position.riser < 0 || position.riser >= cells.GetSize()) return;
  // Turns the piece a quarter to the left when PipesPos is 0 and a quarter to the right otherwise.
  const double rotation = (cells[position.riser].PipesPos == 0 ? 1 : -1) * std::numbers::pi / 2;
  // The pipe offset is in drawing units; divided by u it becomes a plain factor, so an offset of
  // 100 u enlarges the block a hundredfold.
  const cad::Vector3d scale = GetSymbolScale(symbol, -1) * (GetRiserPipeOffset(position.riser, RL) / ctx.u);
  symbol.Drawing.BlockRefId = insertHeatingBlock(symbol, scale, rotation);
}

void WriteBlockTag(const BlockTag& tag) {
  addRegApp("MARVEK");
  bool first = true;
  for (cad::ObjectId id : tag.ids) {
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForWrite);
    if (!entity) continue;
    // The old data is read before setXData replaces it, to carry its header over. The resize cuts
    // longer data to 26 bytes and fills shorter or absent data with zeros, which then reads as
    // length 0.
    cad::Bytes header = MarvekBinaryData(entity->xData("MARVEK").get());
    header.resize(kTagHeaderSize, 0);
    std::vector<cad::ResItem> items{{1001, std::string("MARVEK")},
                                    {1002, std::string("{")},
                                    {1000, std::string()},
                                    {1000, tag.hideElement ? std::string() : tag.element},
                                    {1000, std::string()},
                                    {1002, std::string("}")},
                                    {1005, std::string()},
                                    {1070, static_cast<int16_t>(tag.value)},
                                    {1071, int32_t{0}}};
    float length = 0;
    // The header's first four bytes are a float; they are copied because a byte buffer need not be
    // aligned for one.
    std::memcpy(&length, header.data(), sizeof length);
    if (first) {
      // Only the first entity that could be opened carries the pipe block: 26 header bytes plus
      // 44, with the marker at byte 34. The kind sits in the marker's second lowest byte, so kind
      // 3 gives 0x55AA0300.
      cad::Bytes block(kTagHeaderSize + kTagBlockSize, 0);
      std::copy(header.begin(), header.end(), block.begin());
      const uint32_t marker = kBlockTagMarker | (uint32_t{tag.kind} << 8);
      std::memcpy(block.data() + kTagHeaderSize + 8, &marker, sizeof marker);
      items.push_back({1004, block});
    } else if (length > 0) {
      // Further entities keep just their header, and without a length they get no binary item.
      items.push_back({1004, header});
    }
    // Reached only after an entity was opened, so a failed first id passes the pipe block on to
    // the next.
    first = false;
    const cad::ResBufPtr chain = cad::chainFromItems(items);
    entity->setXData(chain.get());
  }
}

void RegisterHeatingSymbols() {
  SchemeDrawSteps& steps = schemeDrawSteps();
  steps.symbolRoutines[Symbol::kBoiler] = InsertHeatGenerator;
  steps.symbolRoutines[Symbol::kRadiator] = InsertRadiator;
  steps.symbolRoutines[Symbol::kType32] = InsertConsumerWithPoints;
  steps.symbolRoutines[Symbol::kType33] = InsertSideSymbol;
  steps.symbolRoutines[Symbol::kFHManifold] = InsertFloorHeatingManifold;
  steps.symbolRoutines[Symbol::kType37] = InsertSymbolRotated;
  steps.symbolRoutines[Symbol::kType50] = InsertGasBoiler;
  steps.radiatorBlockName = RadiatorSymbolBlockName;
  steps.drawRadiator = DrawRadiatorSymbol;
  const SchemeNetEntry* current = GetSchemeNetEntry(1);
  // Starts from the entry already registered, so that its other hooks survive; only the two set
  // below are replaced.
  SchemeNetEntry entry = current ? *current : SchemeNetEntry();
  entry.highlightSection = [](tSection& section) {
    if (section.Medium != VL && section.Medium != RL) return;
    BlockTag tag;
    tag.ids.assign(section.Values.begin(), section.Values.end());
    // The default material or a negative index is written as an empty element text.
    tag.hideElement = section.UseDefaultMat != 0 || section.MatInd < 0;
    tag.element = std::to_string(section.MatInd);
    const int slot = MediumFlagToSlot(section.Medium);
    // A medium without a slot has no dimension to look up and gets 0.
    tag.value = slot >= 0 ? section.Dim[slot] : 0;
    // The kind has one byte in the marker; clamping turns 300 into 255, where a bare cast would
    // wrap to 44.
    tag.kind = static_cast<uint8_t>(std::clamp(section.AddBend90Count, 0, 255));
    WriteBlockTag(tag);
  };
  entry.fillLabel = [](cad::ObjectId label, tSymbol& symbol) {
    // A label needs a reference to be linked to, and insertGenerator sets none for an exploded
    // generator.
    if (symbol.Drawing.BlockRefId.isNull()) return;
    SetLinkedObjectId(symbol.Drawing.BlockRefId, label);
    if (symbol.GetType() == Symbol::kRadiator) FillRadiatorLabel(symbol.Drawing.BlockRefId, label);
    if (symbol.GetType() == Symbol::kFHManifold) FillManifoldLabel(symbol, label);
  };
  SetSchemeNetEntry(1, &entry);
}
