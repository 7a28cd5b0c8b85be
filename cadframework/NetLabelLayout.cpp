// The grid layout of labels: every chain of pipe pieces gets a free place near its pipes, found in an
// occupancy raster of the drawing, and a leader line to its pipe.
#include "EntityUtil.h"
#include "LabelGrid.h"
#include "NetLabel.h"
#include "NetLabelDrawing.h"
#include "NetLabelModel.h"
#include "NetModel.h"
#include "Selection.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "sketchport/Sketchport.h"
#include "ui/Cursor.h"

#include <algorithm>
#include <cmath>

namespace {

// The pipe chain of one segment.
struct LEG {
  std::vector<LINESEG> pieces;  // longest first
  mvkNetTeilstreckeBase* segment = nullptr;
  cad::ObjectId firstPipe;
};

struct LabelBlockSize {
  double width = 0, height = 0;
  // Lead from the centre of the label's box to its insertion point: for a box 40 wide that starts
  // at the insertion point, offsetX is -20.
  double offsetX = 0, offsetY = 0;
};

// Every model-space line, polyline, block reference and text on a visible layer gives its boxes.
bool layoutCollectObstacles(std::vector<mvkBaseExtents>& boxes) {
  RESBUFCLASS filter;
  filter.Add(-4, "<OR");
  for (const char* type : {"LINE", "POLYLINE", "LWPOLYLINE", "INSERT", "TEXT"}) filter.Add(0, type);
  filter.Add(-4, "OR>");
  std::vector<cad::ObjectId> ids;
  if (selectEntities("_X", nullptr, nullptr, filter.Get(), ids, true) != cad::RTNORM) return false;
  cad::Database* db = cad::workingDatabase();
  const cad::ObjectId modelSpace = db ? db->modelSpaceId() : cad::ObjectId();
  for (cad::ObjectId id : ids) {
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
    // The selection covers the whole drawing, so entities outside model space are dropped here.
    if (!entity || entity->ownerId() != modelSpace) continue;
    cad::ObjectPointer<cad::LayerTableRecord> layer(entity->layerId(), cad::OpenMode::kForRead);
    if (layer && (layer->isOff() || layer->isFrozen())) continue;
    netlabel::entityBoxes(*entity.get(), boxes);
  }
  return true;
}

// Takes over a label that is larger in either direction, and then all four values together: 30 by
// 12 after 40 by 10 leaves 30 by 12. A label that cannot be measured leaves size as it was.
void layoutMeasureLabel(const std::string& handle, LabelBlockSize& size) {
  cad::ObjectPointer<cad::BlockReference> ref(handleToObjectId(handle), cad::OpenMode::kForRead);
  mvkBaseExtents box;
  if (!ref || !netlabel::entityExtents(*ref.get(), box)) return;
  const double w = box.maxPoint().x - box.minPoint().x, h = box.maxPoint().y - box.minPoint().y;
  if (w <= size.width && h <= size.height) return;
  size.width = w;
  size.height = h;
  size.offsetX = ref->position().x - (box.minPoint().x + w / 2);
  size.offsetY = ref->position().y - (box.minPoint().y + h / 2);
}

// The larger side decides, because the side is known only after the search. In cells of 50 a label
// 120 by 40 takes 3 columns and 1 row; a size of 0 still takes one cell. The cap keeps the cast to
// int in range.
void layoutRectangleSize(const LabelBlockSize (&sizes)[2], double cellSize, int& columns, int& rows) {
  columns = rows = 1;
  for (const LabelBlockSize& size : sizes) {
    columns = std::max(columns, static_cast<int>(std::min(std::ceil(size.width / cellSize), 1e6)));
    rows = std::max(rows, static_cast<int>(std::min(std::ceil(size.height / cellSize), 1e6)));
  }
}

// A segment without a usable pipe piece gets no chain and so no label.
std::vector<LEG> layoutCollectChains(const mvkNetLabel::Segments& segments) {
  std::vector<LEG> chains;
  std::vector<mvkNetComponent*> components;
  std::vector<mvkBasePoint3d> vertices;
  for (mvkNetTeilstreckeBase* segment : segments) {
    if (!segment) continue;
    LEG chain;
    chain.segment = segment;
    segment->getBauteile(components);
    for (mvkNetComponent* component : components) {
      if (!component || !component->isRohr()) continue;
      if (chain.firstPipe.isNull()) chain.firstPipe = component->getObjectId();
      component->getVertices(vertices);
      for (size_t i = 1; i < vertices.size(); ++i) {
        const LINESEG piece{vertices[i - 1], vertices[i]};
        // One infinite or NaN coordinate makes the whole sum non-finite, so a single test covers
        // all four.
        if (std::isfinite(piece.start.x + piece.start.y + piece.end.x + piece.end.y))
          chain.pieces.push_back(piece);
      }
    }
    if (chain.pieces.empty()) continue;
    std::stable_sort(chain.pieces.begin(), chain.pieces.end(),
                     [](const LINESEG& a, const LINESEG& b) { return a.length() > b.length(); });
    segment->labelled = 0;
    chains.push_back(std::move(chain));
  }
  // Highest identifier first (the handle: the slot's address would change between runs); equal ones keep
  // their order.
  std::stable_sort(chains.begin(), chains.end(), [](const LEG& a, const LEG& b) {
    return a.firstPipe.handle().value > b.firstPipe.handle().value;
  });
  return chains;
}

}  // namespace

// The order of the steps matters: old labels go first so that they do not count as obstacles, the
// obstacles are gathered before the test labels are inserted, and the label size has to be known
// before the grid is built.
void mvkNetLabel::labelSegmentsLayout(const std::string& leftBlock, const std::string& rightBlock,
                                      const mvkBasePoint3d&, double scale, double, const Segments& segments) {
  ui::CWaitCursor waitCursor;
  for (mvkNetTeilstreckeBase* segment : segments)
    if (segment) removeLabel(segment->getPipeLabelText());

  std::vector<mvkBaseExtents> obstacles;
  if (!layoutCollectObstacles(obstacles)) return;
  std::vector<LEG> chains = layoutCollectChains(segments);
  if (chains.empty()) return;

  const double unit = getDrawingUnit();
  const mvkBasePoint3d zAxis(0, 0, 1);
  const std::string& layer = settings.lastSelectedLayer;
  LabelBlockSize sizes[2];  // left, right
  const std::string blocks[2] = {leftBlock, rightBlock};
  // A test label per side is filled with the attributes of the first chain's segment, since the
  // size depends on the texts, then measured and erased. A block that cannot be inserted keeps
  // size 0.
  for (int side = 0; side < 2; ++side) {
    const std::string probe = netlabel::insertLabelBlock(blocks[side], {0, 0, 0}, 0, scale, zAxis, layer);
    if (probe.empty()) continue;
    attachLabelToSegment(probe, chains.front().segment, nullptr, true);
    layoutMeasureLabel(probe, sizes[side]);
    ElementLoeschen(handleToObjectId(probe));
  }

  std::vector<LINESEG> pieces;
  for (const LEG& chain : chains) pieces.insert(pieces.end(), chain.pieces.begin(), chain.pieces.end());
  LabelGrid grid;
  int rectColumns, rectRows;
  layoutRectangleSize(sizes, 50 * unit, rectColumns, rectRows);
  if (!grid.build(obstacles, unit, pieces, rectColumns, rectRows)) return;

  for (LEG& chain : chains) {
    // A segment listed twice has two chains; the second is skipped once the first has its label.
    if (chain.segment->labelled) continue;
    LabelCellRect rect;
    bool right = true;
    const LINESEG* from = nullptr;
    // The pieces are in order of length, so the longest one with a free place wins. Places near
    // the middle are tried on all pieces before any place beyond an end.
    for (const LINESEG& piece : chain.pieces)
      if (searchNearMiddle(grid, piece, rectColumns, rectRows, rect, right)) {
        from = &piece;
        break;
      }
    if (!from)
      for (const LINESEG& piece : chain.pieces)
        if (searchBeyondEnds(grid, piece, rectColumns, rectRows, rect, right)) {
          from = &piece;
          break;
        }
    if (!from) {
      // With no free place the label goes over the middle of the longest piece, occupied or not.
      // Three columns around column 10 start at 10 - 3 / 2 = 9 and cover 9 to 11.
      from = &chain.pieces.front();
      int column, row;
      grid.cellOf({(from->start.x + from->end.x) / 2, (from->start.y + from->end.y) / 2, 0}, column, row);
      rect = {column - rectColumns / 2, row - rectRows / 2, rectColumns, rectRows};
      right = true;
    }
    // Taken before the insertion, so that later chains keep clear of this place.
    grid.take(rect);
    const int side = right ? 1 : 0;
    const mvkBasePoint3d centre = grid.centreOf(rect);
    const mvkBasePoint3d target(centre.x + sizes[side].offsetX, centre.y + sizes[side].offsetY, 0);
    const std::string handle = netlabel::insertLabelBlock(blocks[side], {0, 0, 0}, 0, scale, zAxis, layer);
    if (handle.empty()) continue;
    attachLabelToSegment(handle, chain.segment, nullptr, true);
    // The real text may be larger than the test label. That changes the offset for later labels on
    // this side; the target of this one and the rectangle size stay.
    layoutMeasureLabel(handle, sizes[side]);
    netlabel::moveBlockReference(handle, target);
    // The line starts at the insertion point, where removeLabel looks for it when the label is
    // replaced.
    if (settings.referenceLine) drawLeaderLine(target, leaderPoint(*from, target, unit), layer);
    chain.segment->labelled = 1;
  }
  // The flag marks finished segments only during this run.
  for (LEG& chain : chains) chain.segment->labelled = 0;
}
