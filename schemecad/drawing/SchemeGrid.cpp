// The storey-by-riser grid of a drawn scheme: risers drawn, column widths, riser axes, storey levels.
#include "DrawContext.h"
#include "DrawSchemeUtils.h"

#include "StoreyCut.h"
#include "StrangSchema.h"
#include "cad/Database.h"
#include "modelcore/LayerParts.h"

#include <array>
#include <cmath>

using namespace SchemaData;

namespace {

bool sideHasValidSymbol(const tStrangSide& side) {
  for (const tSymbol& symbol : side.Symbols)
    if (symbol.IsValid()) return true;
  return false;
}

// Measured extents: the maximum point is not that of an empty box.
bool extentsSet(const tSymbol& symbol) {
  // A symbol that still has the corner of a default box adds neither width nor gap to its column.
  return !symbol.Drawing.ExtMax.isEqualTo(cad::Extents3d().maxPoint());
}

}  // namespace

// Gives each riser a pointer per storey to its cell. The pointers lead into the storeys' own cell
// arrays, so they must be linked again after those arrays are resized. All entries start as null
// and stay null where a storey has fewer cells than there are risers.
void LinkRiserCells() {
  CStrangSchema* scheme = drawContext().scheme;
  if (!scheme) return;
  const int storeys = scheme->GetStoreyCount();
  for (int r = 0; r < scheme->GetStrangCount(); ++r) {
    CArrayEx<const tStrang*>& cells = scheme->GetStrangData(r).CellPtrs;
    cells.SetSize(storeys);
    for (int s = 0; s < storeys; ++s) cells[s] = nullptr;
  }
  for (int s = 0; s < storeys; ++s) {
    CArrayEx<tStrang>& cells = scheme->GetStorey(s).Cells;
    for (int r = 0; r < cells.GetSize() && r < scheme->GetStrangCount(); ++r)
      scheme->GetStrangData(r).CellPtrs[s] = &cells[r];
  }
}

// A riser counts as drawn when one valid symbol stands on either side in some storey. The indices
// are appended in ascending order, so the list must be empty beforehand.
void CollectDrawnRisers() {
  DrawContext& ctx = drawContext();
  CStrangSchema* scheme = ctx.scheme;
  if (!scheme) return;
  const int storeys = scheme->GetStoreyCount();
  for (int r = 0; r < scheme->GetStrangCount(); ++r) {
    const tStrangData& data = scheme->GetStrangData(r);
    for (int s = 0; s < storeys; ++s) {
      const tStrang& cell = data.GetCell(s);
      if (sideHasValidSymbol(cell.GetSide(kLeft)) || sideHasValidSymbol(cell.GetSide(kRight))) {
        ctx.drawnRisers.push_back(r);
        break;
      }
    }
  }
  for (int r : ctx.drawnRisers)
    for (int s = 0; s < storeys; ++s) {
      if (scheme->GetStorey(s).Cells.GetSize() <= r) continue;
      tStrang& cell = scheme->GetStorey(s).Cells[r];
      for (int side : {kLeft, kRight})
        for (tSymbol& symbol : cell.GetSide(side).Symbols)
          if (symbol.IsValid()) GetSymbolExtents(symbol, tSymbolPos(s, r, side, symbol.Slot));
    }
}

// Collects the drawn risers first, then sets the columns from left to right and the storeys from
// bottom to top.
void LayoutSchemeGrid() {
  CollectDrawnRisers();
  DrawContext& ctx = drawContext();
  CStrangSchema* scheme = ctx.scheme;
  if (!scheme) return;
  const double u = ctx.u;
  const int storeys = scheme->GetStoreyCount();
  std::vector<std::array<double, 2>> widths(scheme->GetStrangCount(), {0.0, 0.0});
  for (int s = 0; s < storeys; ++s) {
    const CArrayEx<tStrang>& cells = scheme->GetStorey(s).Cells;
    for (int r = 0; r < cells.GetSize() && r < static_cast<int>(widths.size()); ++r)
      for (int k : {kLeft, kRight}) {
        // A side is as wide as its widest storey. Symbols 300 and 400 wide with a gap of 50 need
        // 800; another storey needing 600 leaves it at 800.
        double w = 0;
        for (const tSymbol& symbol : cells[r].GetSide(k).Symbols)
          if (extentsSet(symbol)) w += symbol.Drawing.ExtMax.x - symbol.Drawing.ExtMin.x + ctx.symbolGap;
        widths[r][k] = std::max(widths[r][k], w);
      }
  }
  for (int r : ctx.drawnRisers) {
    widths[r][kLeft] += 500 * u;
    widths[r][kRight] += 500 * u;
  }

  // The default origin gives way to the insertion point when the extents carry a non-zero Number.
  double x0 = 2000 * u, y0 = 1500 * u;
  if (ctx.extents.Number) {
    x0 = ctx.extents.InsertPoint.x;
    y0 = ctx.extents.InsertPoint.y;
  }
  const double a = 6.25 * ctx.labelScale.x;
  double cursor = x0 + a * u;
  for (int r : ctx.drawnRisers) {
    tStrangData& data = scheme->GetStrangData(r);
    // The first axis lies one left width after the cursor. With cursor 2000, widths 900 and 700
    // and a pipe offset of 0, PosX and EndX are 2900 and the next column starts at 3600.
    data.PosX = cursor + widths[r][kLeft];
    double off = 0;
    for (int slot = 3; slot >= 0; --slot) {
      const int medium = data.MediumLines[slot].Medium;
      if (medium == 0) continue;
      off = std::max(off, GetRiserPipeOffset(r, medium));
      // In net type 2 the offset grows with every occupied slot, so the order of the slots
      // matters. With three storeys and u = 1, offsets 0 and then 100 give 210, then 210 + 210 =
      // 420.
      if (scheme->GetNetType() == 2) off += 70 * u * storeys;
    }
    data.EndX = data.PosX + off;
    cursor = data.EndX + widths[r][kRight];
  }

  cad::Database* db = cad::workingDatabase();
  mvkGeschossManager* manager = mvkGeschossManager::instance();
  double y = y0;
  for (int s = 0; s < storeys; ++s) {
    tStorey& storey = scheme->GetStorey(s);
    // A record that cannot be read: the scheme storey's values with the usual slab.
    int slab = 200;
    if (auto record = mvkGeschossManager::getRecord(manager->getAtNummer(s, db))) slab = record->slab;
    // Negative heights take up room too. With u = 1, y = 1500, height 2800, floor build-up 100 and
    // slab 200, the base is 1500, the floor 1600, the ceiling 4100 and the next base 4300.
    const double h = std::abs(storey.Height) * u;
    storey.BaseLevel = y;
    storey.FloorLevel = y + storey.Bodenaufbau * u;
    storey.CeilingLevel = y + h - slab * u;
    y += h;
  }
  ctx.gridExtents = cad::Extents3d(cad::Point3d(x0, y0, 0), cad::Point3d(cursor + a * u, y, 0));
  ctx.extents.Min = ctx.gridExtents.minPoint();
  ctx.extents.Max = ctx.gridExtents.maxPoint();
  // Only the scheme extents reach below the grid; gridExtents keeps the exact frame, which
  // DrawBaseStoreyCut uses.
  ctx.extents.Min.y = y0 - 100 * u;
}

// Needs the levels and grid extents from LayoutSchemeGrid; an empty grid draws nothing.
void DrawBaseStoreyCut() {
  const DrawContext& ctx = drawContext();
  if (ctx.gridExtents.isEmpty()) return;
  cad::Point3d p1 = ctx.gridExtents.minPoint();
  cad::Point3d p2 = ctx.gridExtents.maxPoint();
  if (CStrangSchema* scheme = ctx.scheme)
    for (int s = 0; s < scheme->GetStoreyCount(); ++s)
      if (scheme->GetStorey(s).Height > 0) {
        // The cut goes to the base of the first storey with positive height: heights -2500 and
        // 2800 put it 2500 u above the grid's bottom. Equal y on both points makes their distance
        // the grid's width.
        p1.y = p2.y = scheme->GetStorey(s).BaseLevel;
        break;
      }
  drawStoreyCut(p1, p1.distanceTo(p2));
}
