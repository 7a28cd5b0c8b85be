// The finishing passes of the sanitary scheme that follow the risers.
#include "DrawContext.h"
#include "DrawSchemeUtils.h"
#include "Format.h"
#include "SanitaryScheme.h"
#include "SchemeEntityUtils.h"
#include "SchemeFinishing.h"
#include "StrangSchema.h"
#include "cad/Entities.h"

#include <exception>

using namespace SchemaData;

namespace {

// Moves one end of a line by a vector; false when the line cannot be opened.
bool moveSewerLineEnd(cad::ObjectId id, bool start, const cad::Vector3d& by) {
  cad::ObjectPointer<cad::Line> line(id, cad::OpenMode::kForWrite);
  if (!line) return false;
  if (start)
    line->setStartPoint(line->startPoint() + by);
  else
    line->setEndPoint(line->endPoint() + by);
  return true;
}

}  // namespace

// Replaces the square corner at every riser foot by a 45 degree bend. With the foot at (1000, 0)
// and a step of 100, the riser starts at (1000, 100), the incoming line ends at (900, 0) and a
// slanted piece joins them.
void DrawSewerCollector() {
  DrawContext& ctx = drawContext();
  CStrangSchema* scheme = ctx.scheme;
  if (!scheme) return;
  try {
    const double u = ctx.u, g = sanitaryDrawState().step45;
    const cad::Point3d start(ctx.gridExtents.minPoint().x - 200 * u, GetSewerCollectorLevel(), 0);
    bool first = true;
    for (int r : ctx.drawnRisers) {
      tMediumLine& sewer = scheme->GetStrangData(r).MediumLines[3];
      cad::Point3d foot;
      {
        // The scope closes the riser line before other lines are drawn or moved. A riser without a
        // line is skipped and leaves first set, so the lead-in goes to the next one that has a
        // line.
        cad::ObjectPointer<cad::Line> line(sewer.LineId, cad::OpenMode::kForWrite);
        if (!line) continue;
        foot = line->startPoint();
        line->setStartPoint(foot + cad::Vector3d(0, g, 0));
      }
      if (first) {
        sewer.InLineId = DrawLine(start, foot, sewer.LayerId);
        first = false;
      }
      const cad::Vector3d left(-g, 0, 0);
      if (!sewer.InLineId.isNull() && moveSewerLineEnd(sewer.InLineId, false, left))
        DrawLine(foot + left, foot + cad::Vector3d(0, g, 0), sewer.LayerId);
      // The outgoing line must start where the shortened incoming one ends, otherwise the
      // collector would show a gap of one step.
      if (!sewer.OutLineId.isNull()) moveSewerLineEnd(sewer.OutLineId, true, left);
    }
    // No riser line could be opened, so there is no collector to put the end symbol on.
    if (first) return;
    const cad::ObjectId block = GetSymbolBlockId("S_98", 0);
    if (block.isNull()) return;
    const cad::ObjectId ref =
        InsertSchemeBlock(block, start, GetSymbolLayer(SW, 0, nullptr), ctx.enlargedScale);
    cad::Extents3d box;
    if (GetBlockRefExtents(ref, box)) {
      box.addPoint(box.minPoint() + cad::Vector3d(-15 * u, -15 * u, 0));
      WidenSchemeExtents(box);
    }
  } catch (const std::exception& e) {
    ReportException(&e, "DrawSchemeSanitary", __LINE__);
  }
}
