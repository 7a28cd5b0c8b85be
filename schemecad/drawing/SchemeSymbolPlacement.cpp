// Symbols placed at their slots: insertion point, layer, block reference or the network's routine, and
// the symbol's extended data on what was drawn.
#include "SchemeFinishing.h"

#include "BlockOps.h"
#include "DrawSchemeUtils.h"
#include "DrawingFiles.h"
#include "SchemeDrawingUtils.h"
#include "StrangSchema.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "modelcore/FrameworkManager.h"
#include "sketchport/Sketchport.h"

#include <cstdio>

using namespace SchemaData;

namespace {

// The maximum point of an empty box marks a symbol whose extents were not determined; placeSide
// skips such a symbol.
bool placementExtentsSet(const tSymbol& symbol) {
  return !symbol.Drawing.ExtMax.isEqualTo(cad::Extents3d().maxPoint());
}

// Types drawn by a routine of their own: the connection type and the networks' symbols.
bool drawnByRoutine(int type, bool preview) {
  switch (type) {
    case 10:
    case 13:
    case 14:
    case 30:
    case 31:
    case 36:
    case 37:
    case 50:
    case 51:
    case 52:
      return true;
    // These three have a routine in the scheme, but in the preview they are inserted as ordinary
    // blocks.
    case 17:
    case 32:
    case 33:
      return !preview;
    default:
      return false;
  }
}

// A type without a registered routine draws nothing.
void drawWithRoutine(tSymbol& symbol, const tSymbolPos& position) {
  const auto& routines = schemeDrawSteps().symbolRoutines;
  if (const auto it = routines.find(symbol.GetType()); it != routines.end() && it->second)
    it->second(symbol, position);
}

cad::ObjectId placementLayer(const tSymbolProps& props, cad::ObjectId defaultLayer) {
  if (props.LayerComponent.empty()) return defaultLayer;
  // The layer is ensured before its id is asked for. Symbols without a layer component share the
  // default layer.
  ensureSymbolLayer(props.LayerComponent);
  return FrameworkHelpers::GetLayerId(drawContext().tradeKey, props.LayerComponent, "$OHNE$", true);
}

// Places the symbols of one side in a row, with x as a cursor that moves outwards from the riser.
// Each symbol's extents decide how far the cursor moves, so the order of the list fixes the order
// in the drawing.
void placeSide(tStrangSide& side, int storey, int riser, int k, double x, cad::ObjectId defaultLayer,
               bool& widenExtents) {
  DrawContext& ctx = drawContext();
  const double u = ctx.u;
  const double floorTop = ctx.scheme->GetStorey(storey).FloorLevel;
  const bool blocked = side.HasSymbolOfType(14) || side.HasSymbolOfType(12);
  for (int m = 0; m < side.Symbols.GetSize(); ++m) {
    tSymbol& symbol = side.Symbols[m];
    const tSymbolProps& props = GetSymbolProps(symbol);
    const int type = symbol.GetType();
    cad::Point3d at(x, floorTop + props.Height * u, 0);
    // Symbols skipped here and in the next two tests leave the cursor alone, so no gap remains in
    // the row.
    if ((type == 38 || type == 16 || type == 15) && blocked) continue;
    if (type == 16 && side.HasSymbolOfType(15) && !side.HasSymbolOfType(11)) continue;
    if (!placementExtentsSet(symbol)) continue;
    const cad::Point3d& lo = symbol.Drawing.ExtMin;
    const cad::Point3d& hi = symbol.Drawing.ExtMax;
    // Puts the symbol's near edge one gap away from the cursor. With x = 1000, a gap of 50 and
    // extents from -100 to 150, the left side inserts at 800 and the right side at 1150.
    x = k == kLeft ? x - (ctx.symbolGap + hi.x) : x + ctx.symbolGap - lo.x;
    if (m == 0) x += side.Direction * 200 * u;
    at.x = x;
    // Moves the cursor to the far edge: in the same example to 700 on the left and 1300 on the
    // right.
    x = k == kLeft ? x + lo.x : x + hi.x;
    // Position and layer are stored before drawing, because the routines get the symbol and find
    // both there.
    symbol.Drawing.InsertPoint = at;
    symbol.Drawing.LayerId = placementLayer(props, defaultLayer);
    const tSymbolPos position(storey, riser, k, symbol.Slot);
    switch (type) {
      // These types take up room in the row, but no block is inserted for them here.
      case 1:
      case 15:
      case 16:
      case 38:
      case 53:
      case 54:
        break;
      case 12:
        // Leaves additional room behind this symbol for the next one.
        x += side.Direction * 200 * u;
        break;
      case 55:
        // Set outside the grid instead of in the row; the cursor has already advanced as for any
        // other symbol.
        symbol.Drawing.InsertPoint.x =
            k == kLeft ? ctx.gridExtents.minPoint().x - 500 * u : ctx.gridExtents.maxPoint().x + 500 * u;
        widenExtents = true;
        break;
      default:
        if (drawnByRoutine(type, false)) {
          drawWithRoutine(symbol, position);
          break;
        }
        // An invalid symbol keeps its room in the row but gets neither a block nor extended data.
        if (!symbol.IsValid()) continue;
        if (const cad::ObjectId block = GetSymbolBlockId(symbol.BlockName, props.Explode); !block.isNull())
          symbol.Drawing.BlockRefId =
              InsertSchemeBlock(block, symbol.Drawing.InsertPoint, symbol.Drawing.LayerId,
                                GetBaseSymbolScale(props.UseSymbolFactor));
        break;
    }
    if (widenExtents) {
      cad::Extents3d box;
      if (GetBlockRefExtents(symbol.Drawing.BlockRefId, box)) WidenSchemeExtents(box);
    }
    // Comes after drawing, since the data is attached to the entities that were just created.
    WriteSymbolXData(symbol);
  }
}

}  // namespace

// Inserts into model space and returns a null id when there is no block, so callers can pass on
// the result of a failed lookup unchecked.
cad::ObjectId InsertSchemeBlock(cad::ObjectId block, const cad::Point3d& point, cad::ObjectId layer,
                                const cad::Vector3d& scale, double rotation) {
  cad::ObjectId id;
  if (block.isNull()) return id;
  insertBlockReference(id, block, layer, mvkBasePoint3d(point.x, point.y, point.z), rotation,
                       mvkBasePoint3d(scale.x, scale.y, scale.z), mvkBasePoint3d(0, 0, 1), "*Model_Space",
                       nullptr);
  return id;
}

void WidenSchemeExtents(const cad::Extents3d& box) {
  if (box.isEmpty()) return;
  SchemaData::tSchemeExtents& extents = drawContext().extents;
  cad::Extents3d scheme(extents.Min, extents.Max);
  // A minimum to the right of the maximum means that no extents were collected yet. Starting from
  // an empty box then keeps the placeholder values out of the result.
  if (extents.Min.x > extents.Max.x) scheme = cad::Extents3d();
  scheme.addExt(box);
  extents.Min = scheme.minPoint();
  extents.Max = scheme.maxPoint();
}

void PlaceSchemeSymbols() {
  DrawContext& ctx = drawContext();
  CStrangSchema* scheme = ctx.scheme;
  if (!scheme) return;
  const cad::ObjectId defaultLayer = GetSymbolLayer(0, false, nullptr);
  // One flag serves the whole pass: once a symbol sets it, the symbols placed after it widen the
  // extents as well.
  bool widenExtents = false;
  for (int s = 0; s < scheme->GetStoreyCount(); ++s) {
    CArrayEx<tStrang>& cells = scheme->GetStorey(s).Cells;
    // Bounded by both counts, because the storey's cells and the riser data are separate lists
    // indexed by the same r.
    for (int r = 0; r < cells.GetSize() && r < scheme->GetStrangCount(); ++r) {
      const tStrangData& data = scheme->GetStrangData(r);
      // The left row starts at the riser's PosX and the right one at its EndX, so the space
      // between the two stays free for the riser lines.
      placeSide(cells[r].GetSide(kLeft), s, r, kLeft, data.PosX, defaultLayer, widenExtents);
      placeSide(cells[r].GetSide(kRight), s, r, kRight, data.EndX, defaultLayer, widenExtents);
    }
  }
}

// Draws a single symbol at a fixed point. Success is judged by BlockRefId alone, so a routine that
// leaves it null counts as having drawn nothing.
bool DrawSymbolAtPreviewPoint(tSymbol& symbol, const tSymbolPos& position) {
  const tSymbolProps& props = GetSymbolProps(symbol);
  symbol.Drawing.LayerId = GetSymbolLayer(0, false, nullptr);
  symbol.Drawing.InsertPoint = cad::Point3d(100, 100, 0);
  if (drawnByRoutine(symbol.GetType(), true)) {
    drawWithRoutine(symbol, position);
  } else {
    if (!symbol.IsValid()) return false;
    GetSymbolBlockId(symbol.BlockName, props.Explode);
    const cad::Vector3d scale = GetBaseSymbolScale(props.UseSymbolFactor);
    cad::ObjectId id;
    insertBlockFromFile(id, drawContext().symbolFolder + symbol.BlockName + ".dwg", symbol.Drawing.LayerId,
                        mvkBasePoint3d(100, 100, 0), 0, mvkBasePoint3d(scale.x, scale.y, scale.z),
                        mvkBasePoint3d(0, 0, 1), "*Model_Space", nullptr);
    symbol.Drawing.BlockRefId = id;
  }
  return !symbol.Drawing.BlockRefId.isNull();
}

// Draws a valve or a pipe stub for each supply medium in the riser's first three slots and keeps
// the ids in the symbol's manifold data, one place per medium. Media other than the five tested
// are skipped.
void DrawConnectionTypeSymbol(tSymbol& symbol, const tSymbolPos& position) {
  DrawContext& ctx = drawContext();
  CStrangSchema* scheme = ctx.scheme;
  if (!scheme || !scheme->IsValidStrangIndex(position.riser)) return;
  const double u = ctx.u;
  const tStrangData& data = scheme->GetStrangData(position.riser);
  const int ct = ConnTypeFromName(symbol.BlockName);
  char valveName[16];
  // Left symbols use VV_R01 and right ones VV_L01, so the letter is opposite to the side.
  std::snprintf(valveName, sizeof valveName, "VV_%c01", position.side == kLeft ? 'R' : 'L');
  const cad::ObjectId valve = GetSymbolBlockId(valveName, 0);
  const cad::ObjectId stub = GetSymbolBlockId("pex_starr", 0);
  DrawScheme::tManifold* drawData = GetManifoldDrawData(symbol);
  const double d = position.side == kLeft ? -1 : 1;
  const cad::Point3d& at = symbol.Drawing.InsertPoint;
  for (int k = 0; k < 3; ++k) {
    const int flag = data.MediumLines[k].Medium;
    if (flag != TWK && flag != TWW && flag != TWZ && flag != VL && flag != RL) continue;
    const cad::ObjectId layer = GetSymbolLayer(flag, false, nullptr);
    // Connection types 1 and 3 use stubs throughout. Type 2 mixes them: TWK gets a valve, TWW and
    // TWZ a stub. Any other type gets valves.
    const bool useStub = ct == 1 || ct == 3 || (ct == 2 && (flag == TWW || flag == TWZ));
    const double o = GetConnectionPipeOffset(position.riser, flag);
    // The pipe offset is applied towards the riser and downwards alike, which staggers the pipes
    // diagonally.
    cad::Point3d point(at.x - d * o, at.y - o, at.z);
    // Only the middle slot moves, and only for valves. On the left with u = 1, an offset of 100
    // and an insertion point of (1000, 500), its valve goes to x = 1130; in net type 1 the next
    // line also lowers it from y = 400 to 370.
    if (!useStub) point.x -= (k % 2) * 30 * u * d;
    if (scheme->GetNetType() == 1 && k > 0) point.y -= 30 * u;
    const cad::ObjectId id = InsertSchemeBlock(useStub ? stub : valve, point, layer, ctx.symbolScale);
    GetMediumSlot(drawData->Ids, flag) = id;
  }
  // With the first slot unused and no first entry drawn, a stub at the drawing's origin gives the
  // symbol a block reference.
  if (drawData->Ids[0].isNull() && data.MediumLines[0].Medium == 0)
    symbol.Drawing.BlockRefId =
        InsertSchemeBlock(stub, cad::Point3d(), mvkLayerUtil::getLayerId("0", 7), ctx.symbolScale);
}

// Attaches the symbol's data to what was drawn: type 14 carries it on the first two manifold
// entries, the others on their block reference. Parts of a connection then get their own data.
void WriteSymbolXData(tSymbol& symbol) {
  if (symbol.GetType() == 14) {
    DrawScheme::tManifold* data = GetManifoldDrawData(symbol);
    schemecad::setXDataFromText(data->Ids[0], symbol.xData);
    schemecad::setXDataFromText(data->Ids[1], symbol.xData);
  } else {
    schemecad::setXDataFromText(symbol.Drawing.BlockRefId, symbol.xData);
  }
  if (!symbol.HasConnection() || !symbol.Drawing.DrawData) return;
  for (const cad::ObjectId& id : symbol.Drawing.DrawData->Ids) {
    cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
    if (id.isNull() || !ref) continue;
    // The block name is the only link between a drawn entity and its sub-element. If two entities
    // have the same type, both get the data, but the part remembers the later id.
    const int type = SymbolTypeFromBlockName(getBlockname(ref.get()));
    ref.close();
    if (tSymbol* part = symbol.SubElements->GetSymbolOfTypePtr(type)) {
      part->Drawing.BlockRefId = id;
      schemecad::setXDataFromText(id, part->xData);
    }
  }
}

// Creates the data on first use; the symbol owns it and the returned pointer must not be deleted.
CSymbolDrawData* GetSymbolDrawData(tSymbol& symbol) {
  if (!symbol.Drawing.DrawData) symbol.Drawing.DrawData = std::make_unique<CSymbolDrawData>();
  return symbol.Drawing.DrawData.get();
}

DrawScheme::tManifold* GetManifoldDrawData(tSymbol& symbol) {
  // The cast gives null both for absent data and for data of another kind, so one test covers
  // both. After a replacement, pointers obtained earlier from GetSymbolDrawData are no longer
  // valid.
  auto* manifold = dynamic_cast<DrawScheme::tManifold*>(symbol.Drawing.DrawData.get());
  if (!manifold) {
    // Data of another kind is replaced: a symbol drawn per slot keeps its entries there.
    auto fresh = std::make_unique<DrawScheme::tManifold>();
    manifold = fresh.get();
    symbol.Drawing.DrawData = std::move(fresh);
  }
  return manifold;
}

// Removes the drawn entities and resets the ids, so that later steps do not reach for erased ones.
// The result reports only on the main block reference, not on the entries of the draw data.
int EraseSymbolEntities(tSymbol& symbol) {
  const int result = ElementLoeschen(symbol.Drawing.BlockRefId);
  if (symbol.Drawing.DrawData) {
    ElementeLoeschen(symbol.Drawing.DrawData->Ids);
    symbol.Drawing.DrawData->Ids.clear();
  }
  symbol.Drawing.BlockRefId = {};
  symbol.Drawing.InsertPoint = cad::Point3d();
  return result;
}

// Restores the sub-elements of a symbol from its drawn entities, recognising pumps by their block
// name. Parts are appended without a check for existing ones, so a second call would add them
// again.
bool RebuildSubSymbols(tSymbol& symbol) {
  if (!symbol.Drawing.DrawData) return false;
  for (const cad::ObjectId& id : symbol.Drawing.DrawData->Ids) {
    cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
    if (id.isNull() || !ref) continue;
    const std::string name = getBlockname(ref.get());
    if (SymbolTypeFromBlockName(name) != Symbol::kPump) continue;
    tSymbol part;
    part.SetBlockName(name);
    part.Drawing.BlockRefId = id;
    if (!symbol.SubElements) symbol.SubElements = std::make_unique<tStrangSide>();
    symbol.SubElements->Symbols.Add(part);
  }
  // Answers whether the symbol has a connection now, which may also be due to parts it had before.
  return symbol.HasConnection();
}

void RemoveEmptyConnectionEntries(tSymbol& symbol) {
  if (!symbol.HasConnection()) return;
  CArrayEx<tSymbol>& parts = symbol.SubElements->Symbols;
  // Runs backwards because removal moves the later entries down. With entries 1 and 2 empty, a
  // forward loop would remove 1, find the old 2 in its place and step past it.
  for (int i = parts.GetSize() - 1; i >= 0; --i)
    if (parts[i].xData.empty()) parts.RemoveAt(i);
}
