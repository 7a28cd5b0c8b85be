// The connection layer's joins: routed pipes between connection points, symbols joined with each
// other and with distribution lines (with their tees), symbols set into lines and released from them.
#include "DrawingFiles.h"
#include "LineSeg.h"
#include "MarvekVars.h"
#include "SchemeConnector.h"
#include "SchemeDrawingUtils.h"
#include "SchemeEntityUtils.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "sketchport/Sketchport.h"

#include <cmath>
#include <numbers>

namespace {

// A polyline's bulge is the tangent of a quarter of the arc's angle, so this value makes a 90
// degree bend.
constexpr double kQuarterBulge = std::numbers::sqrt2 - 1;  // tan 22.5 degrees

cad::Vector3d routeUnit(const cad::Vector3d& v) {
  const double len = v.length();
  return len > 0 ? v * (1 / len) : v;
}

// Zero counts as neither sign, so a leg without length never matches here or in
// routeOppositeSigns.
bool routeBothSameSign(double a, double b) {
  return (a < 0 && b < 0) || (a > 0 && b > 0);
}

bool routeOppositeSigns(double a, double b) {
  return (a < 0 && b > 0) || (a > 0 && b < 0);
}

const char* const kTwinBoxSymbol = "S_63";

bool routeIsTwinBoxSymbol(cad::ObjectId symbol) {
  cad::ObjectPointer<cad::BlockReference> ref(symbol, cad::OpenMode::kForRead);
  return ref && ref->blockName() == kTwinBoxSymbol;
}

}  // namespace

// Draws a vertical leg from a to the height level, a horizontal one to b's x and a vertical one to
// b. The corners are worked out relative to a, and add shifts them back. With u = 1, a (0,0), b
// (300,200) and level 100, the vertices are (0,0), (0,50), (50,100), (250,100), (300,150) and
// (300,200).
cad::ObjectId SchemeConnector::DrawRoute(const cad::Point3d& a, const cad::Point3d& b, double level,
                                         cad::ObjectId layer) {
  double u = unit_;
  if (MARVEKVARS* vars = getMarvekVars()) vars->getDouble("ZEICHNUNGSEINHEIT", &u, kVarsDrawingFirst);
  const cad::Vector3d leg1(0, level - a.y, 0), leg2(b.x - a.x, 0, 0), leg3(0, b.y - level, 0);
  const cad::Point3d c1 = cad::Point3d::kOrigin + leg1;
  const cad::Point3d c2 = c1 + leg2;
  const cad::Point3d end = c2 + leg3;
  // The bend radius is 50 units, or the shorter leg's length when either leg is below that: legs
  // of 100 and 30 give 30.
  const auto radius = [u](const cad::Vector3d& in, const cad::Vector3d& out) {
    const double full = 50 * u;
    if (in.length() < full || out.length() < full) return std::min(in.length(), out.length());
    return full;
  };
  const double r1 = radius(leg1, leg2), r2 = radius(leg2, leg3);
  // A negative bulge bends clockwise. Up then right, or down then left, is a clockwise turn, hence
  // equal signs at the first corner. At the second corner the horizontal leg comes first, so right
  // then down is the clockwise case and the signs differ.
  const double bulge1 = routeBothSameSign(leg1.y, leg2.x) ? -kQuarterBulge : kQuarterBulge;
  const double bulge2 = routeOppositeSigns(leg2.x, leg3.y) ? -kQuarterBulge : kQuarterBulge;

  auto polyline = std::make_unique<cad::Polyline>();
  const auto add = [&](const cad::Point3d& p, double bulge) {
    polyline->addVertexAt(polyline->numVerts(), cad::Point2d{p.x + a.x, p.y + a.y}, bulge);
  };
  add(cad::Point3d::kOrigin, 0);
  const auto corner = [&](const cad::Point3d& c, double r, const cad::Vector3d& in, const cad::Vector3d& out,
                          double bulge) {
    // Small radii become a plain corner with one vertex. This also covers a leg of zero length,
    // which has no direction for routeUnit: with level equal to a.y, r1 is 0 and the corner lands
    // on the start point.
    if (r <= 10 * u) {
      add(c, 0);
      return;
    }
    add(c - routeUnit(in) * r, bulge);
    add(c + routeUnit(out) * r, 0);
  };
  corner(c1, r1, leg1, leg2, bulge1);
  corner(c2, r2, leg2, leg3, bulge2);
  add(end, 0);
  // The vertices are two-dimensional, so the whole route lies at a's height and b's z has no
  // effect.
  polyline->setElevation(a.z);
  if (!layer.isNull()) polyline->setLayer(layer);
  std::unique_ptr<cad::Entity> entity = std::move(polyline);
  return appendAcDbEntity(entity, "*Model_Space");
}

// Empties out before filling it. A record without a box is its own single candidate; with one, the
// points of the box stand in for it. If GetBox gives nothing, out stays empty.
void SchemeConnector::AppendCandidates(const ConnTypes::tAttrData& record, double rotation,
                                       cad::ObjectId layer, ConnTypes::AttrList& out) {
  out.SetSize(0, 3);
  if (!record.Box) {
    out.Add(record);
    return;
  }
  const cad::ObjectId box = GetBox(record.Attribute, record.Point, rotation, layer);
  if (!box.isNull()) GetConnectionPoints(box, ConnTypes::kAnyWater, false, out);
}

// Widens both records to their candidates and draws between the closest pair. The marks go to the
// candidates actually used, so to a box's attribute where there is a box, and only once the pipe
// exists, so a failed drawing leaves both ends open.
cad::ObjectId SchemeConnector::ConnectPoints(const ConnTypes::tAttrData& a, const ConnTypes::tAttrData& b,
                                             double level, cad::ObjectId layer) {
  if (a.Attribute == b.Attribute) return {};
  ConnTypes::AttrList la, lb;
  AppendCandidates(a, 0, layer, la);
  AppendCandidates(b, 0, layer, lb);
  int ia = -1, ib = -1;
  if (!FindClosestPair(la, lb, ia, ib)) return {};
  const cad::ObjectId pipe = DrawRoute(la[ia].Point, lb[ib].Point, level, layer);
  if (!pipe.isNull()) {
    MarkConnected(la[ia].Attribute);
    MarkConnected(lb[ib].Attribute);
  }
  return pipe;
}

// aFirst decides at which symbol the pipe starts, which matters because DrawRoute takes its height
// from the first point. Both symbols must share a type bit with typeMask; unlike in Connect, a
// symbol of type kThrough alone gets no exception.
cad::ObjectId SchemeConnector::ConnectSymbols(cad::ObjectId& a, cad::ObjectId b, bool aFirst, int typeMask,
                                              double level, cad::ObjectId layer) {
  if (a == b) return {};
  if (!(GetBlockPipeTypes(a) & typeMask) || !(GetBlockPipeTypes(b) & typeMask)) return {};
  ConnTypes::AttrList la, lb;
  CollectOpenPoints(a, typeMask, IsThroughOnly(a), la);
  CollectOpenPoints(b, typeMask, IsThroughOnly(b), lb);
  // Only a is given a new outlet, after which its points are collected again. A caller with a
  // manifold that has no open points must therefore pass it as a.
  if (la.IsEmpty() && AddManifoldOutlet(a)) CollectOpenPoints(a, typeMask, IsThroughOnly(a), la);
  const ConnTypes::AttrList& first = aFirst ? la : lb;
  const ConnTypes::AttrList& second = aFirst ? lb : la;
  int i = -1, j = -1;
  if (!FindClosestPair(first, second, i, j)) return {};
  const cad::ObjectId pipe = ConnectPoints(first[i], second[j], level, layer);
  // The twin-box join follows B's own point list.
  if (!pipe.isNull() && lb.GetSize() == 2 && routeIsTwinBoxSymbol(b))
    JoinTwinBoxes(b, typeMask, level, layer);
  return pipe;
}

// Joins two symbols at their closest open points. A manifold with no open points left is handed to
// ConnectSymbols, which can add an outlet.
cad::ObjectId SchemeConnector::Connect(cad::ObjectId& a, cad::ObjectId& b, int typeMask, double level,
                                       cad::ObjectId layer) {
  if (a == b) return {};
  const auto fits = [&](cad::ObjectId symbol) {
    const int types = GetBlockPipeTypes(symbol);
    // A symbol whose type is exactly kThrough fits any medium; others need a bit in common with
    // the mask.
    return (types & typeMask) != 0 || types == ConnTypes::kThrough;
  };
  if (!fits(a) || !fits(b)) return {};
  ConnTypes::AttrList la, lb;
  CollectOpenPoints(a, typeMask, IsThroughOnly(a), la);
  if (la.IsEmpty() && IsManifold(a)) return ConnectSymbols(a, b, true, typeMask, level, layer);
  CollectOpenPoints(b, typeMask, IsThroughOnly(b), lb);
  // The symbols are swapped so that the manifold arrives as the one that may get an outlet.
  // Passing false undoes the swap for drawing, and the pipe still starts at this function's a.
  if (lb.IsEmpty() && IsManifold(b)) return ConnectSymbols(b, a, false, typeMask, level, layer);
  int i = -1, j = -1;
  if (!FindClosestPair(la, lb, i, j)) return {};
  const cad::ObjectId pipe = ConnectPoints(la[i], lb[j], level, layer);
  if (!pipe.isNull()) {
    // The list sizes date from before the pipe was drawn, so the join runs for a symbol that went
    // in with exactly two open points.
    if (la.GetSize() == 2 && routeIsTwinBoxSymbol(a)) JoinTwinBoxes(a, typeMask, level, layer);
    if (lb.GetSize() == 2 && routeIsTwinBoxSymbol(b)) JoinTwinBoxes(b, typeMask, level, layer);
  }
  return pipe;
}

// Connects the two boxes of one symbol with each other, by the closest pair of their points. The
// symbol must yield exactly two points. A point without a box leaves its list empty.
cad::ObjectId SchemeConnector::JoinTwinBoxes(cad::ObjectId symbol, int typeMask, double level,
                                             cad::ObjectId layer) {
  ConnTypes::AttrList points;
  if (GetConnectionPoints(symbol, typeMask, false, points) != 2) return {};
  ConnTypes::AttrList lists[2];
  for (int k = 0; k < 2; ++k) {
    if (!points[k].Box) continue;
    const cad::ObjectId box = GetBox(points[k].Attribute, points[k].Point, 0, layer);
    if (!box.isNull()) GetConnectionPoints(box, ConnTypes::kAnyWater, false, lists[k]);
  }
  int i = -1, j = -1;
  if (!FindClosestPair(lists[0], lists[1], i, j)) return {};
  const cad::ObjectId pipe = ConnectPoints(lists[0][i], lists[1][j], level, layer);
  MarkConnected(lists[0][i].Attribute);
  MarkConnected(lists[1][j].Attribute);
  return pipe;
}

// Picks the symbol's open point nearest to the curve and hands it on; foot is not used further,
// since BranchToCurve works out its own. The last argument of the type check lets a mask of 4
// (TWR) accept a symbol that takes 8 (TWK).
cad::ObjectId SchemeConnector::ConnectSymbolToCurve(cad::ObjectId symbol, cad::ObjectId curve, int typeMask,
                                                    cad::ObjectId layer) {
  if (!IsPipeTypeCompatible(typeMask, GetBlockPipeTypes(symbol), false, true)) return {};
  ConnTypes::AttrList points;
  CollectOpenPoints(symbol, typeMask, IsThroughOnly(symbol), points);
  if (points.IsEmpty() && IsManifold(symbol)) {
    // A copy is passed on, so the caller's id stays as it was even if the outlet call changes its
    // argument.
    cad::ObjectId manifold = symbol;
    if (AddManifoldOutlet(manifold)) CollectOpenPoints(manifold, typeMask, IsThroughOnly(manifold), points);
  }
  int index = -1;
  cad::Point3d foot;
  if (!FindNearestToCurve(points, curve, index, foot)) return {};
  return ConnectPointToCurve(points[index], curve, layer);
}

cad::ObjectId SchemeConnector::ConnectPointToCurve(const ConnTypes::tAttrData& record, cad::ObjectId curve,
                                                   cad::ObjectId layer) {
  ConnTypes::AttrList candidates;
  AppendCandidates(record, std::numbers::pi / 2, layer, candidates);
  int index = -1;
  cad::Point3d foot;
  if (!FindNearestToCurve(candidates, curve, index, foot)) return {};
  return BranchToCurve(candidates[index], curve, layer);
}

// Draws the vertical branch from the point to the curve, sets a tee at the foot, turns it and
// pulls the branch end onto its socket. curve must open as a polyline. Without a foot nothing is
// drawn or marked. Without a tee the branch is still returned, ending at the foot, so callers
// needing the tee must check LastInsertedTee as well.
cad::ObjectId SchemeConnector::BranchToCurve(const ConnTypes::tAttrData& record, cad::ObjectId curve,
                                             cad::ObjectId layer) {
  // The foot: the first straight segment crossing the vertical through the point.
  cad::Point3d foot;
  bool found = false;
  {
    cad::ObjectPointer<cad::Polyline> polyline(curve, cad::OpenMode::kForRead);
    if (!polyline) return {};
    const double x = record.Point.x;
    // Written as i + 1 < numVerts() because subtracting 1 from an unsigned count of zero would
    // wrap round.
    for (unsigned i = 0; !found && i + 1 < polyline->numVerts(); ++i) {
      cad::Point3d p, q;
      polyline->getPointAt(i, p);
      polyline->getPointAt(i + 1, q);
      // Skips vertical segments, which would divide by zero below, and segments with both ends on
      // one side of x. A product of zero passes, so an end exactly at x counts. For p.x = 100, q.x
      // = 300 and x = 150 the product is negative and the foot lies a quarter of the way along.
      if (p.x == q.x || (p.x - x) * (q.x - x) > 0) continue;
      foot = p + (q - p) * ((x - p.x) / (q.x - p.x));
      found = true;
    }
  }
  if (!found) return {};
  if (MARVEKVARS* vars = getMarvekVars())
    vars->getInt("MCDB_ZEICHNUNGSTYP", &drawingType_, kVarsDrawingFirst);
  const cad::ObjectId branch = DrawTwoPointPolyline(record.Point, foot, layer);
  if (branch.isNull()) return {};
  MarkConnected(record.Attribute);

  double fitScale = 20.0;
  if (MARVEKVARS* vars = getMarvekVars()) vars->getDouble("FITSCALE", &fitScale, kVarsDrawingFirst);
  // FITSCALE counts in drawing units: the default of 20 with a unit of 0.001 gives a block scale
  // of 0.02.
  const double s = fitScale * unit_;
  insertBlockFromFile(LastInsertedTee, FittingsFolder() + "FIT_TF.dwg", GetEntityLayer(curve, layer),
                      {foot.x, foot.y, foot.z}, 0, {s, s, s}, {0, 0, 1}, "*Model_Space", nullptr);
  if (LastInsertedTee.isNull()) return branch;

  // The tee's y axis turns from the line towards the connected point.
  if (CLineSeg piece; FindSegmentNear(branch, foot, piece)) {
    const cad::Vector3d d = piece.GetDirection();
    const cad::Vector3d x = cad::Vector3d::kXAxis;
    // The tee's x axis stays on the world x axis and only y and z follow the branch. For d =
    // (0,-1,0) the cross product is +z and y stays +y, so nothing turns. For d = (0,1,0) both
    // flip, which is a half turn about x.
    const cad::Vector3d z = x.crossProduct(d * -1);
    // A branch parallel to the x axis gives no usable cross product, and the tee stays as
    // inserted.
    if (z.length() > 1e-12) {
      const cad::Vector3d zn = z.normal();
      const cad::Vector3d yn = zn.crossProduct(x);
      cad::Matrix3d frame;
      const cad::Vector3d axes[3] = {x, yn, zn};
      for (int col = 0; col < 3; ++col) {
        frame(0, col) = axes[col].x;
        frame(1, col) = axes[col].y;
        frame(2, col) = axes[col].z;
      }
      const cad::Vector3d origin(foot.x, foot.y, foot.z);
      // Read from right to left: the foot moves to the origin, the axes turn, and the foot moves
      // back. Without the two shifts the tee would swing about the drawing's origin.
      const cad::Matrix3d m =
          cad::Matrix3d::translation(origin) * frame * cad::Matrix3d::translation(origin * -1);
      if (cad::ObjectPointer<cad::BlockReference> tee(LastInsertedTee, cad::OpenMode::kForWrite); tee)
        tee->transformBy(m);
    }
  }
  // The sockets are read after the turn, so that the branch meets P2 where it finally lies. Vertex
  // 1 is the foot end, because the branch was drawn from the point to the foot.
  ConnTypes::AttrList sockets;
  GetConnectionPoints(LastInsertedTee, ConnTypes::kThrough, true, sockets);
  if (const int socket = FindRecordByTag(sockets, "P2"); socket >= 0) {
    if (cad::ObjectPointer<cad::Polyline> polyline(branch, cad::OpenMode::kForWrite); polyline)
      polyline->setPointAt(1, cad::Point2d{sockets[socket].Point.x, sockets[socket].Point.y});
    MarkConnected(sockets[socket].Attribute);
  }
  return branch;
}

// Draws a straight line, not a route. Only the symbol's side is marked, as the given point comes
// without an attribute.
cad::ObjectId SchemeConnector::ConnectToNearestPoint(cad::ObjectId symbol, const cad::Point3d& point,
                                                     cad::ObjectId layer) {
  ConnTypes::AttrList points;
  GetConnectionPoints(symbol, ConnTypes::kThrough, true, points);
  const int nearest = FindNearestRecord(points, point);
  if (nearest < 0) return {};
  const cad::ObjectId line = DrawLine(point, points[nearest].Point, layer);
  MarkConnected(points[nearest].Attribute);
  return line;
}

// Cuts the line at the symbol: the old line then ends at the symbol point nearest its start, and a
// new one runs from the point nearest its end. newLine is written only when such a remainder
// exists, so the caller should pass it in null.
bool SchemeConnector::InsertIntoLine(cad::ObjectId symbol, cad::ObjectId line, cad::ObjectId& newLine) {
  ConnTypes::AttrList points;
  if (GetConnectionPoints(symbol, 65535, true, points) < 2) return false;
  cad::ObjectPointer<cad::Line> target(line, cad::OpenMode::kForWrite);
  if (!target) return false;
  const cad::Point3d start = target->startPoint(), end = target->endPoint();
  cad::Point3d p = points[FindNearestRecord(points, start)].Point;
  cad::Point3d q = points[FindNearestRecord(points, end)].Point;
  const double span = p.distanceTo(q), length = start.distanceTo(end);
  // Below 1.25 the symbol spans more than 80 percent of the line, and it is scaled to span 65
  // percent. For a line of 100 and a span of 90 the ratio is 1.11, the factor 0.722 and the new
  // span 65.
  if (span > 0 && length / span < 1.25) {
    const double factor = length / span * 0.65;
    if (cad::ObjectPointer<cad::BlockReference> ref(symbol, cad::OpenMode::kForWrite); ref)
      ref->transformBy(cad::Matrix3d::scaling({factor, factor, factor}, ref->position()));
    // Scaling has moved the connection points, so they are read again before the line is cut.
    GetConnectionPoints(symbol, 65535, true, points);
    p = points[FindNearestRecord(points, start)].Point;
    q = points[FindNearestRecord(points, end)].Point;
  }
  // Uses the length from before the cut. There is no remainder when q lies at or beyond the old
  // end.
  const bool rest = start.distanceTo(q) < length && q.distanceTo(end) >= 1e-10;
  target->setEndPoint(p);
  // Closed first: the piece beyond the symbol copies the line's layer and look from it.
  target.close();
  if (rest) newLine = DrawLineLike(q, end, line);
  return true;
}

// Replaces a trunk by separate branches. Each result pairs a tee with its block's position in
// blocks; blocks that got no branch or tee are missing, so the result can be shorter than the
// input.
std::vector<std::pair<size_t, cad::ObjectId>> SchemeConnector::BranchOffTrunk(
    const std::vector<cad::ObjectId>& blocks, cad::ObjectId trunk, cad::ObjectId from, cad::ObjectId to,
    int typeMask, cad::ObjectId layer, const std::function<void(size_t, cad::ObjectId)>& branched) {
  std::vector<std::pair<size_t, cad::ObjectId>> tees;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const cad::ObjectId branch = ConnectSymbolToCurve(blocks[i], trunk, typeMask, layer);
    if (branch.isNull() || LastInsertedTee.isNull()) continue;
    if (branched) branched(i, branch);
    tees.emplace_back(i, LastInsertedTee);
  }
  // Both releases read the trunk's end points, so they have to come before it is deleted.
  ReleaseAtLineEnds(from, trunk);
  ReleaseAtLineEnds(to, trunk);
  ElementLoeschen(trunk);
  return tees;
}

// Removes the connected mark from the first of the symbol's points that lies on an end of the
// entity, and at most from that one. Entities other than lines and non-empty polylines have no
// ends here and change nothing.
void SchemeConnector::ReleaseAtLineEnds(cad::ObjectId symbol, cad::ObjectId entity) {
  std::vector<cad::Point3d> ends;
  {
    cad::ObjectPointer<cad::Entity> e(entity, cad::OpenMode::kForRead);
    if (!e) return;
    if (auto* line = dynamic_cast<cad::Line*>(e.get())) {
      ends = {line->startPoint(), line->endPoint()};
    } else if (auto* polyline = dynamic_cast<cad::Polyline*>(e.get()); polyline && polyline->numVerts() > 0) {
      ends.resize(2);
      polyline->getPointAt(0, ends[0]);
      polyline->getPointAt(polyline->numVerts() - 1, ends[1]);
    }
  }
  if (ends.empty()) return;
  ConnTypes::AttrList points;
  GetConnectionPoints(symbol, 65535, true, points);
  for (int i = 0; i < points.GetSize(); ++i) {
    // Copied, not referenced, because the loop adds box points to the same list and that may move
    // its storage. GetSize() is asked anew each round, so the added points get their turn too.
    const ConnTypes::tAttrData record = points[i];
    if (const cad::ObjectId box = record.Box ? FindBox(record.Attribute) : cad::ObjectId(); !box.isNull()) {
      ConnTypes::AttrList boxPoints;
      GetConnectionPoints(box, ConnTypes::kAnyWater, false, boxPoints);
      for (const ConnTypes::tAttrData& b : boxPoints) points.Add(b);
    }
    for (const cad::Point3d& end : ends) {
      if (record.Point.isEqualTo(end)) {
        marks_.erase(record.Attribute);
        return;
      }
    }
  }
}
