// The finishing passes of the sanitary scheme that follow the risers.
#include "DrawContext.h"
#include "DrawSchemeUtils.h"
#include "Format.h"
#include "LineSeg.h"
#include "SanitaryScheme.h"
#include "SchemeConnector.h"
#include "SchemeEntityUtils.h"
#include "SchemeFinishing.h"
#include "StrangSchema.h"
#include "cad/Entities.h"
#include "sketchport/Sketchport.h"

#include <algorithm>
#include <exception>
#include <functional>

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

// The drawn risers of a house-connection group, in drawing order.
std::vector<int> drawnRisersOfGroup(int riser) {
  // A riser outside every group would leave both ends at the riser itself. The search for the last
  // riser starts at the first, so the range cannot run backwards, and if either end riser was not
  // drawn the whole group comes back empty.
  int first = riser, last = riser;
  GetHouseConnectionGroup(riser, first, last);
  const std::vector<int>& drawn = drawContext().drawnRisers;
  const auto from = std::find(drawn.begin(), drawn.end(), first);
  const auto to = std::find(from, drawn.end(), last);
  if (from == drawn.end() || to == drawn.end()) return {};
  return std::vector<int>(from, to + 1);
}

// Slots 0 to 2 take the medium bit TWK shifted by the slot number, slot 3 is the sewer.
// mediumOfSlot in the plant drawing uses the same mapping, so the two have to change together.
int sewerSlotMedium(int k) {
  return k < 3 ? TWK << k : SW;
}

// Erases a dead-end link and clears it at both of its risers.
void dropLink(cad::ObjectId& link, cad::ObjectId* neighbourEnd) {
  // The neighbour is compared while the link still holds its id; once the link is emptied the
  // match would fail and the neighbour would keep the id of an erased line.
  if (neighbourEnd && *neighbourEnd == link) *neighbourEnd = {};
  ClearSectionLimits(link);
  ElementLoeschen(link);
  link = {};
}

}  // namespace

// Removes links that lead to a riser and end there. A slot without a riser line but with both
// links is a pass-through and stays; with one link it is a dead end. Dropping a right link clears
// the next riser's left link, which the forward walk reaches anyway, while dropping a left link
// can make a dead end of the riser before, so the walk steps back. With links A-B and B-C and no
// line at B or C, C drops B-C, then B drops A-B. Each step back erases a link, so the loop ends.
void PruneDistributionStubs() {
  CStrangSchema* scheme = drawContext().scheme;
  if (!scheme) return;
  for (const tSymbolPos& house : sanitaryDrawState().houseConnections) {
    const std::vector<int> group = drawnRisersOfGroup(house.riser);
    size_t i = 0;
    while (i < group.size()) {
      tStrangData& data = scheme->GetStrangData(group[i]);
      bool back = false;
      // The scan stops at the first dropped left link; the remaining slots are checked when the
      // walk comes past this riser again.
      for (int k = 0; k < 4 && !back; ++k) {
        tMediumLine& slot = data.MediumLines[k];
        if (!slot.LineId.isNull()) continue;
        if (!slot.InLineId.isNull() && slot.OutLineId.isNull()) {
          dropLink(slot.InLineId,
                   i > 0 ? &scheme->GetStrangData(group[i - 1]).MediumLines[k].OutLineId : nullptr);
          back = true;
        } else if (!slot.OutLineId.isNull() && slot.InLineId.isNull()) {
          dropLink(slot.OutLineId, i + 1 < group.size()
                                       ? &scheme->GetStrangData(group[i + 1]).MediumLines[k].InLineId
                                       : nullptr);
        }
      }
      // A riser that lost its left link is looked at again from the riser before it.
      if (back)
        i = i > 0 ? i - 1 : 0;
      else
        ++i;
    }
  }
}

// Turns two links that meet at a riser without a line of its own into one line, or puts a reducer
// between them. A joined slot keeps only its left link, which PruneDistributionStubs would take
// for a dead end and erase, so pruning has to run before this.
void JoinPassingLinks(const std::vector<int>& group,
                      const std::function<int(int, const tMediumLine&)>& mediumOf) {
  CStrangSchema* scheme = drawContext().scheme;
  if (!scheme) return;
  for (size_t i = 0; i < group.size(); ++i) {
    tStrangData& data = scheme->GetStrangData(group[i]);
    for (int k = 0; k < 4; ++k) {
      tMediumLine& slot = data.MediumLines[k];
      if (slot.InLineId.isNull() || slot.OutLineId.isNull() || !slot.LineId.isNull()) continue;
      CLineSeg left, right;
      if (!left.ReadFromLine(slot.InLineId) || !right.ReadFromLine(slot.OutLineId)) continue;
      const int m = mediumOf(k, slot);
      // The ends are found by distance, so neither link needs a fixed drawing direction: riserEnd
      // is the left link's end at the riser, rightFar the index of the right link's end away from
      // it.
      const cad::Point3d riserEnd = left.GetPoint(left.IsCloserToEnd(right.GetPoint(0)) ? 1 : 0);
      const int rightFar =
          right.GetPoint(0).distanceTo(riserEnd) <= right.GetPoint(1).distanceTo(riserEnd) ? 1 : 0;
      if (JoinSectionRecords(slot.InLineId, slot.OutLineId)) {
        left.SetPoint(left.IsCloserToEnd(riserEnd) ? 1 : 0, right.GetPoint(rightFar));
        left.WriteToLine(slot.InLineId);
        if (i + 1 < group.size()) {
          // The next riser still refers to the right link, which is erased below. Pointing it at
          // the surviving line also lets a run collapse: a takes in b here, and at the next riser
          // a takes in c.
          cad::ObjectId& next = scheme->GetStrangData(group[i + 1]).MediumLines[k].InLineId;
          if (next == slot.OutLineId) next = slot.InLineId;
        }
        if (const int index = FindSectionRecord(slot.InLineId); index >= 0)
          TagSectionValue(m, drawContext().sections[index].Length, slot.InLineId);
        ElementLoeschen(slot.OutLineId);
        slot.OutLineId = {};
        continue;
      }
      // Differing fixed sizes: a reducer between the two links.
      cad::ObjectId reducer;
      InsertMediumSymbol(reducer, riserEnd, 0, m, "H_426", 0.5);
      if (reducer.isNull()) continue;
      ConnTypes::AttrList points;
      if (SchemeConnector::Instance()->GetConnectionPoints(reducer, 65535, true, points) != 2) continue;
      const int leftFar = left.IsCloserToEnd(riserEnd) ? 0 : 1;
      // Each link is cut back to the reducer's connection point nearest its own far end, which
      // leaves the space between the two points to the symbol.
      left.SetPoint(CLineSeg::OtherEnd(leftFar),
                    points[SchemeConnector::FindNearestRecord(points, left.GetPoint(leftFar))].Point);
      right.SetPoint(CLineSeg::OtherEnd(rightFar),
                     points[SchemeConnector::FindNearestRecord(points, right.GetPoint(rightFar))].Point);
      left.WriteToLine(slot.InLineId);
      right.WriteToLine(slot.OutLineId);
    }
  }
}

void JoinPassThroughSegments() {
  for (const tSymbolPos& house : sanitaryDrawState().houseConnections)
    JoinPassingLinks(drawnRisersOfGroup(house.riser),
                     [](int k, const tMediumLine&) { return sewerSlotMedium(k); });
}

// Gives every drawn sewer riser a 45 degree inlet into the collector. With the foot at (1000, 0)
// and g = 50, the riser now starts at (1000, 50), the left link ends at (950, 0), a diagonal joins
// these two points and the right link starts at (950, 0). This relies on links running from left
// to right.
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
        cad::ObjectPointer<cad::Line> line(sewer.LineId, cad::OpenMode::kForWrite);
        if (!line) continue;
        foot = line->startPoint();
        line->setStartPoint(foot + cad::Vector3d(0, g, 0));
      }
      // Only the first riser with a sewer line gets a link from the collector's start; the later
      // ones use the links they already have.
      if (first) {
        sewer.InLineId = DrawLine(start, foot, sewer.LayerId);
        first = false;
      }
      const cad::Vector3d left(-g, 0, 0);
      if (!sewer.InLineId.isNull() && moveSewerLineEnd(sewer.InLineId, false, left))
        DrawLine(foot + left, foot + cad::Vector3d(0, g, 0), sewer.LayerId);
      if (!sewer.OutLineId.isNull()) moveSewerLineEnd(sewer.OutLineId, true, left);
    }
    // Without a single sewer line there is no collector, so its end symbol is left out too.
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
