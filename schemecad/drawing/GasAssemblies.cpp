// The gas symbols that are more than a plain block: the meter chosen from its record, the main shut-off
// device of the house entry, and the valves drawn into pipe lines. Each keeps its drawn entities and the
// points where the pipes attach.
#include "BlockOps.h"
#include "DrawContext.h"
#include "DrawSchemeUtils.h"
#include "DrawingFiles.h"
#include "GasScheme.h"
#include "ModulePaths.h"
#include "SchemeConnector.h"
#include "SchemeDrawingUtils.h"
#include "SchemeEntityUtils.h"
#include "SchemeFinishing.h"
#include "StrangSchema.h"
#include "SymbolConnectionGeometry.h"
#include "cad/Entities.h"
#include "sketchport/Sketchport.h"

#include <algorithm>
#include <stdexcept>

using namespace SchemaData;

namespace {

// Inserts the block of a meter, a house entry device or a line symbol and works out where pipes
// meet it. DrawGasMeterSymbol and DrawHouseEntrySymbol insert and measure the block, keep it whole
// or explode it, and leave entity ids and attachment points in the symbol's draw data. The
// pipework reads these later, so both have to run first. Near and far are measured from the
// riser's x at the symbol's height. DrawSymbolIntoLine instead cuts an existing pipe. The
// positions in gasDrawState must be known beforehand, since they decide mirroring and height.
template <class T>
T* gasDrawDataOf(tSymbolDrawing& drawing) {
  if (auto* data = dynamic_cast<T*>(drawing.DrawData.get())) return data;
  // Data of another type, or none, is replaced by a fresh T, while data already of type T keeps
  // its contents.
  drawing.DrawData = std::make_unique<T>();
  return static_cast<T*>(drawing.DrawData.get());
}

// The nearest and farthest connection points of a reference from a point; false with fewer than two.
// A block with exactly one point counts as one without.
bool gasPointPair(cad::ObjectId reference, const cad::Point3d& from, cad::Point3d& nearest,
                  cad::Point3d& farthest) {
  ConnTypes::AttrList points;
  if (SchemeConnector::Instance()->GetConnectionPoints(reference, ConnTypes::kGas, true, points) < 2)
    return false;
  GetNearestAndFarthestPoints(reference, from, nearest, farthest);
  return true;
}

double gasRiserX(const tSymbolPos& position) {
  const DrawContext& ctx = drawContext();
  if (!ctx.scheme || position.riser < 0 || position.riser >= ctx.scheme->GetStrangCount()) return 0;
  return ctx.scheme->GetStrangData(position.riser).PosX;
}

}  // namespace

bool StoreyIsBelowGround(const tStorey& storey) {
  if (storey.Height < 0) return true;
  try {
    size_t used = 0;
    const int number = std::stoi(storey.Number, &used);
    // The whole text has to be a number: "-1" counts as below ground, "-1a" leaves a character
    // over and does not, and "EG" makes stoi throw and ends in false.
    return used == storey.Number.size() && number < 0;
  } catch (const std::exception&) {
    return false;
  }
}

DrawScheme::tGasMeter* GetGasMeterDrawData(tSymbolDrawing& drawing) {
  return gasDrawDataOf<DrawScheme::tGasMeter>(drawing);
}

DrawScheme::tHAE* GetHouseEntryDrawData(tSymbolDrawing& drawing) {
  return gasDrawDataOf<DrawScheme::tHAE>(drawing);
}

cad::ObjectId GetGasMeterBlock(const tGasMeterData& record, bool vertical) {
  const std::string file = GasMeterFileName(record, vertical);
  const std::string name = file.substr(0, file.size() - 4);
  cad::Database* db = cad::workingDatabase();
  if (!db) return {};
  {
    // The inner scope ends before the load, so the block table is not held open while a definition
    // is read in.
    cad::ObjectPointer<cad::SymbolTable> blocks(db->blockTableId(), cad::OpenMode::kForRead);
    cad::ObjectId id;
    if (blocks && blocks->getAt(name, id) == cad::eOk) return id;
  }
  return schemecad::loadBlockDefinition(getModulePaths().supportFolder + "GasMeter/" + file, name);
}

void DrawGasMeterSymbol(tSymbol& symbol, const tSymbolPos& position) {
  const DrawContext& ctx = drawContext();
  const tSymbolProps& props = GetSymbolProps(symbol);
  const bool fromRecord = symbol.BlockName.find("GasMeter") != std::string::npos;
  const bool explode = props.Explode != 0;
  const cad::ObjectId block = fromRecord ? GetGasMeterBlock(symbol.GasMeterData(), false)
                                         : GetSymbolBlockId(symbol.BlockName, explode);
  if (block.isNull()) return;
  const tSymbolPos& entry = gasDrawState().houseEntry;
  // On the side of the house entry the meter keeps its own orientation; on any other side it takes
  // the opposite one.
  const int orientation = entry.IsSameSide(position) ? position.side : OtherSide(position.side);
  const cad::Vector3d scale = GetSymbolScale(symbol, orientation);
  const cad::ObjectId reference =
      InsertSchemeBlock(block, symbol.Drawing.InsertPoint, symbol.Drawing.LayerId, scale);
  if (reference.isNull()) return;
  DrawScheme::tGasMeter* data = GetGasMeterDrawData(symbol.Drawing);
  cad::Extents3d box;
  if (GetBlockRefExtents(reference, box)) {
    // Stored relative to the insertion point: a box from x 480 to 560 around an insertion at x 500
    // becomes -20 to 60.
    symbol.Drawing.ExtMin = box.minPoint() - (symbol.Drawing.InsertPoint - cad::Point3d());
    symbol.Drawing.ExtMax = box.maxPoint() - (symbol.Drawing.InsertPoint - cad::Point3d());
  }
  // Seen from the riser, p1 becomes the nearer connection and p2 the farther one; the pipework
  // leads its supply to p1 and goes on from p2.
  const cad::Point3d from(gasRiserX(position), symbol.Drawing.InsertPoint.y, 0);
  cad::ObjectId drawn;
  if (!explode) {
    if (gasPointPair(reference, from, data->p1, data->p2)) {
      drawn = reference;
      data->Ids.push_back(reference);
    } else {
      // Without two points the meter cannot be piped. It is erased and adds nothing to Ids, and
      // empty Ids are what drawnGasMeter takes as not drawn.
      ElementLoeschen(reference);
    }
  } else {
    std::vector<cad::ObjectId> parts;
    if (ExplodeSymbolReference(reference, parts)) {
      // Attribute definitions take precedence over connection points: the tag P1 sets p1, every
      // other tag sets p2. Only when they do not define the points is the inner meter block asked
      // for its pair.
      const bool defined =
          TakeAttributeDefinitions(parts, [data](const std::string& tag, const cad::Point3d& at) {
            (tag == "P1" ? data->p1 : data->p2) = at;
          });
      const std::string second = "G_GZZ";
      drawn = FindBlockByName(parts, "G_GZE", &second);
      if (!defined && !(drawn.isNull() || gasPointPair(drawn, from, data->p1, data->p2))) drawn = {};
      moveEntitiesOffLayer0(parts, symbol.Drawing.LayerId);
      data->Ids.insert(data->Ids.end(), parts.begin(), parts.end());
      // Without a usable inner block the loose parts would stay behind unpiped, so they are erased
      // and Ids is emptied.
      if (drawn.isNull()) {
        ElementeLoeschen(data->Ids);
        data->Ids.clear();
      }
    }
    ElementLoeschen(reference);
  }
  symbol.Drawing.BlockRefId = drawn;
  if (IsMultiGasMeter(symbol) && gasDrawState().multiMeter.IsSameSide(position) &&
      gasDrawState().multiMeter.index == position.index && ctx.scheme) {
    // The multiple meter gets at least 375u of width per storey plus one more: 4 storeys and u = 1
    // give 375 * 5 = 1875. A wider box is kept.
    const double room = 375 * (ctx.scheme->GetStoreyCount() + 1) * ctx.u;
    symbol.Drawing.ExtMax.x = std::max(symbol.Drawing.ExtMax.x, symbol.Drawing.ExtMin.x + room);
  }
}

void DrawHouseEntrySymbol(tSymbol& symbol, const tSymbolPos& position) {
  const DrawContext& ctx = drawContext();
  if (gasDrawState().outsideBuilding.IsValid() && ctx.scheme &&
      ctx.scheme->IsValidStoreyIndex(position.storey)) {
    const tStorey& storey = ctx.scheme->GetStorey(position.storey);
    // Has to be set before the insertion, since the block, its extents and pH all follow this
    // point.
    symbol.Drawing.InsertPoint.y =
        StoreyIsBelowGround(storey) ? storey.CeilingLevel + 1200 * ctx.u : storey.BaseLevel + 1000 * ctx.u;
  }
  const int explode = GetSymbolProps(symbol).Explode;
  const cad::ObjectId block = GetSymbolBlockId(symbol.BlockName, explode);
  if (block.isNull()) return;
  const cad::ObjectId reference = InsertSchemeBlock(block, symbol.Drawing.InsertPoint, symbol.Drawing.LayerId,
                                                    GetSymbolScale(symbol, position.side));
  if (reference.isNull()) return;
  DrawScheme::tHAE* data = GetHouseEntryDrawData(symbol.Drawing);
  const cad::Point3d from(gasRiserX(position), symbol.Drawing.InsertPoint.y, 0);
  cad::Extents3d box;
  if (GetBlockRefExtents(reference, box)) {
    symbol.Drawing.ExtMin = box.minPoint() - (symbol.Drawing.InsertPoint - cad::Point3d());
    symbol.Drawing.ExtMax = box.maxPoint() - (symbol.Drawing.InsertPoint - cad::Point3d());
  }
  if (!explode) {
    cad::Point3d farthest;
    data->pH = symbol.Drawing.InsertPoint;
    GetNearestAndFarthestPoints(reference, from, data->pH, farthest);
    symbol.Drawing.BlockRefId = reference;
    data->Ids.push_back(reference);
    return;
  }
  std::vector<cad::ObjectId> parts;
  if (ExplodeSymbolReference(reference, parts)) {
    const cad::ObjectId inner = FindBlockByName(parts, "G_HAE");
    cad::Point3d farthest;
    data->pH = symbol.Drawing.InsertPoint;
    // When no G_HAE is found among the parts, pH stays at the insertion point.
    if (!inner.isNull()) GetNearestAndFarthestPoints(inner, from, data->pH, farthest);
    moveEntitiesOffLayer0(parts, symbol.Drawing.LayerId);
    data->Ids = parts;
    symbol.Drawing.BlockRefId = inner;
  }
  ElementLoeschen(reference);
}

bool DrawSymbolIntoLine(tSymbol& symbol, cad::ObjectId line, cad::ObjectId& nextLine) {
  nextLine = {};
  const cad::ObjectId block = GetSymbolBlockId(symbol.BlockName, 0);
  if (block.isNull() || line.isNull()) return false;
  const cad::ObjectId reference = InsertSchemeBlock(block, symbol.Drawing.InsertPoint,
                                                    GetSymbolLayer(GAS, 0, nullptr), GetBaseSymbolScale(1));
  if (reference.isNull()) return false;
  symbol.Drawing.BlockRefId = reference;
  SchemeConnector::Instance()->InsertIntoLine(reference, line, nextLine);
  if (!symbol.xData.empty()) schemecad::setXDataFromText(reference, symbol.xData);
  // True means that the block stands in the drawing. Whether the pipe was split shows only in
  // nextLine, which callers test before going on with the piece behind.
  return true;
}
