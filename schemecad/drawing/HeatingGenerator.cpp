// The heat generator joined straight to its risers (no main manifold), and the links that pass a riser
// without a line of their medium.
#include "DrawContext.h"
#include "DrawSchemeUtils.h"
#include "Format.h"
#include "HeatingDrawing.h"
#include "HeatingScheme.h"
#include "LineSeg.h"
#include "SanitaryScheme.h"
#include "SchemeEntityUtils.h"
#include "SchemeFinishing.h"
#include "StrangSchema.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>

using namespace SchemaData;

namespace {

// The drawn risers from first to last, in drawing order.
std::vector<int> drawnRange(int first, int last) {
  // The search for last begins at first, so the result is empty if either riser is not drawn or if
  // last comes before first in drawing order.
  const std::vector<int>& drawn = drawContext().drawnRisers;
  const auto from = std::find(drawn.begin(), drawn.end(), first);
  const auto to = std::find(from, drawn.end(), last);
  if (from == drawn.end() || to == drawn.end()) return {};
  return std::vector<int>(from, to + 1);
}

// A gas boiler: the riser line runs from the lowest to the highest connection, a line joins it to the
// boiler at the boiler's connection height.
cad::ObjectId connectGasBoiler(CStrangSchema& scheme, const tSymbolPos& g, SymbolConnections& h, int m,
                               double level, double xr) {
  tStrangData& data = scheme.GetStrangData(g.riser);
  tMediumLine& medium = data.MediumLines[m];
  const int kind = medium.Medium;
  const int index = PipeKindToIndex(kind);
  CLineSeg boilerLine;
  if (!boilerLine.ReadFromLine(h.Lines[index])) return {};
  // The line may have been drawn in either direction, so the lower end is found by height; for
  // equal heights it is end 0.
  const int lowEnd = boilerLine.GetPoint(0).y <= boilerLine.GetPoint(1).y ? 0 : 1;
  cad::Point3d e = boilerLine.GetPoint(lowEnd);
  // Only the supply's lower end is pulled down. With a setting of 50, u = 1 and an end at 500, the
  // supply joins at 450, while the return stays at its own end.
  if (m == 0) {
    e.y -= scheme.Settings.Unstored2[0] * drawContext().u;
    boilerLine.SetPoint(lowEnd, e);
    boilerLine.WriteToLine(h.Lines[index]);
  }
  // The range starts at the boiler's height and grows to the side connections; the distribution
  // level counts only if more than one riser is drawn.
  double low = e.y, high = e.y;
  if (drawContext().drawnRisers.size() > 1) {
    low = std::min(low, level);
    high = std::max(high, level);
  }
  for (int s = 0; s < scheme.GetStoreyCount(); ++s) {
    if (g.riser >= scheme.GetStorey(s).Cells.GetSize()) continue;
    for (int d : {kLeft, kRight}) {
      cad::Point3d a, b;
      // The first point is the end at the riser, so a.y is the height at which the side needs the
      // riser.
      if (GetCurveEnds(SideConnectionLine(scheme.GetStorey(s).Cells[g.riser].GetSide(d), kind), a, b)) {
        low = std::min(low, a.y);
        high = std::max(high, a.y);
      }
    }
  }
  CLineSeg riser;
  if (riser.ReadFromLine(medium.LineId)) {
    // The ends are set anew, not just extended, so the riser can also become shorter. Point 0 is
    // the low end, as the riser loop drew it.
    riser.SetPoint(0, cad::Point3d(riser.GetPoint(0).x, low, 0));
    riser.SetPoint(1, cad::Point3d(riser.GetPoint(1).x, high, 0));
    riser.WriteToLine(medium.LineId);
  }
  const cad::ObjectId line = DrawLine(cad::Point3d(xr, e.y, 0), h.Points[index], medium.LayerId);
  cad::ObjectId& sideLine = SideConnectionLine(scheme.GetStrang(g.storey, g.riser).GetSide(g.side), kind);
  // A connection that the riser loop has already stored for this side is kept.
  if (sideLine.isNull()) sideLine = line;
  WriteSectionValueXData(data.Material.Length, line);
  WriteSectionValueXData(scheme.Settings.StrangMaterial.Length, medium.LineId);
  return line;
}

// A level line from the riser point to above the generator's stub; the stub's open end rises to it,
// so the stub stays on the generator and the two lines meet.
cad::ObjectId connectStub(SymbolConnections& h, int index, const cad::Point3d& riserPoint,
                          cad::ObjectId layer) {
  // A reference into the heater's data: the height set below stays with the symbol for later use.
  cad::Point3d& point = h.Points[index];
  const cad::ObjectId line = DrawLine(riserPoint, cad::Point3d(point.x, riserPoint.y, 0), layer);
  // The stored point follows only if the stub's end was really moved, so the two keep matching.
  if (!line.isNull() && LiftLineEndTo(h.Lines[index], point, line)) point.y = riserPoint.y;
  return line;
}

// A boiler plant: a line at the distribution level from the riser's link (shortened to make room) or
// from the nearest riser of its group.
cad::ObjectId connectBoilerPlant(CStrangSchema& scheme, const tSymbolPos& g, SymbolConnections& h, int m,
                                 double level, double xr, int first, int last) {
  tStrangData& data = scheme.GetStrangData(g.riser);
  tMediumLine& medium = data.MediumLines[m];
  const int index = PipeKindToIndex(medium.Medium);
  // This is a reference to the slot, because the slot is given the generator's line further down.
  cad::ObjectId& link = g.side == kLeft ? medium.InLineId : medium.OutLineId;
  if (!link.isNull()) {
    CLineSeg linkLine;
    if (!linkLine.ReadFromLine(link)) return {};
    const cad::Point3d start(xr, level, 0);
    const cad::ObjectId line = connectStub(h, index, start, medium.LayerId);
    // Measured before the link is shortened, as the section length is scaled by the ratio of the
    // two lengths.
    const double before = linkLine.GetPoint(0).distanceTo(linkLine.GetPoint(1));
    const int near = linkLine.GetPoint(0).distanceTo(start) <= linkLine.GetPoint(1).distanceTo(start) ? 0 : 1;
    // The link gives up its piece between the riser and the generator's line.
    const cad::Point3d farEnd = linkLine.GetPoint(CLineSeg::OtherEnd(near));
    cad::Point3d a, b;
    // The near end moves to the x where the generator's line ends and takes the far end's height,
    // which keeps the link level.
    if (GetCurveEnds(line, a, b)) linkLine.SetPoint(near, cad::Point3d(b.x, farEnd.y, 0));
    linkLine.WriteToLine(link);
    const double after = linkLine.GetPoint(0).distanceTo(linkLine.GetPoint(1));
    if (const int record = FindSectionRecord(link); record >= 0 && before > 0) {
      // A link shortened from 1000 to 700 with a section length of 5 is left with 3.5. The test
      // for before > 0 avoids a division by zero.
      tSection& section = drawContext().sections[record];
      section.Length *= after / before;
      WriteSectionValueXData(section.Length, link);
    }
    const tSymbol* generator = HeatingSymbolAt(g);
    if (generator) AddSectionRecord(medium.Medium, generator->Section0, line, 0);
    // From now on this riser's slot names the generator's line, while the neighbour's slot still
    // names the shortened link.
    link = line;
    return line;
  }
  // Without a link on the generator's side, the line goes to a riser of the group that has this
  // medium; if there is none, nothing is drawn.
  const int r2 = FindConnectionRiser(g, first, last, m);
  if (r2 < 0) return {};
  tStrangData& target = scheme.GetStrangData(r2);
  const double x2 = target.PosX + GetRiserPipeOffset(r2, medium.Medium);
  const cad::ObjectId line = connectStub(h, index, cad::Point3d(x2, level, 0), medium.LayerId);
  (g.side == kLeft ? target.MediumLines[m].InLineId : target.MediumLines[m].OutLineId) = line;
  return line;
}

}  // namespace

SymbolConnections& GetHeaterConn(tSymbol& symbol) {
  // The first call creates the record and later calls return the same one. Drawing data of another
  // type is replaced, which ends the life of the old object.
  auto* record = dynamic_cast<SymbolConnections*>(symbol.Drawing.DrawData.get());
  if (!record) {
    symbol.Drawing.DrawData = std::make_unique<SymbolConnections>();
    record = static_cast<SymbolConnections*>(symbol.Drawing.DrawData.get());
  }
  return *record;
}

// Searches from the generator's riser down to first, then from it up to last. For a group of 5 to
// 7, a generator at 2 gives 5, 6, 7 and one at 9 gives 7, 6, 5 first, so a generator outside the
// group also finds its nearest riser. An incoming link counts on the way down, an outgoing one on
// the way up.
int FindConnectionRiser(const tSymbolPos& generator, int first, int last, int medium) {
  CStrangSchema* scheme = drawContext().scheme;
  if (!scheme) return -1;
  for (int r = std::min(generator.riser, last); r >= first; --r) {
    const tMediumLine& line = scheme->GetStrangData(r).MediumLines[medium];
    if (!line.InLineId.isNull() || !line.LineId.isNull()) return r;
  }
  for (int r = std::max(generator.riser, first); r <= last; ++r) {
    const tMediumLine& line = scheme->GetStrangData(r).MediumLines[medium];
    if (!line.OutLineId.isNull() || !line.LineId.isNull()) return r;
  }
  return -1;
}

// Only the first generator in the list is connected here. It needs the lines and links of the
// riser loop, which both ways of connecting read and change.
void DrawHeaterConnection() {
  CStrangSchema* scheme = drawContext().scheme;
  const HeatingDrawState& state = heatingDrawState();
  if (!scheme || state.generators.empty()) return;
  try {
    const tSymbolPos& g = state.generators.front();
    tSymbol* symbol = HeatingSymbolAt(g);
    if (!symbol) return;
    SymbolConnections& h = GetHeaterConn(*symbol);
    int first = g.riser, last = g.riser;
    GetRiserGroupRange(g.riser, first, last);
    const double u = drawContext().u;
    tStrangData& data = scheme->GetStrangData(g.riser);
    for (int m = 0; m < 2; ++m) {
      const tMediumLine& medium = data.MediumLines[m];
      const int index = PipeKindToIndex(medium.Medium);
      if (index < 0 || h.Lines[index].isNull()) continue;
      // The return is set off from the supply in height and sideways. With a first setting of 50,
      // u = 1 and a distribution level of -200, the supply lies at -200 and the return at -250.
      const double level = GetDistributionLevel(g.storey) - m * scheme->Settings.Unstored2[0] * u;
      const double xr = data.PosX + m * scheme->Settings.Unstored2[1] * u;
      cad::ObjectId line;
      if (symbol->Type == Symbol::kType50) {
        line = connectGasBoiler(*scheme, g, h, m, level, xr);
        AddSectionRecord(medium.Medium, symbol->Section0, line, 0);
      } else {
        line = connectBoilerPlant(*scheme, g, h, m, level, xr, first, last);
        // connectBoilerPlant has already added a record if it split a link, so one is added here
        // only where none exists.
        if (!line.isNull() && FindSectionRecord(line) < 0)
          AddSectionRecord(medium.Medium, symbol->Section0, line, 0);
      }
    }
  } catch (const std::exception& e) {
    ReportException(&e, "DrawSchemeHeating", __LINE__);
  }
}

void DrawPassThroughSymbols() {
  CStrangSchema* scheme = drawContext().scheme;
  if (!scheme) return;
  try {
    for (const tSymbolPos& g : heatingDrawState().generators) {
      int first = g.riser, last = g.riser;
      GetRiserGroupRange(g.riser, first, last);
      JoinPassingLinks(drawnRange(first, last), [](int, const tMediumLine& line) { return line.Medium; });
    }
  } catch (const std::exception& e) {
    ReportException(&e, "DrawSchemeHeating", __LINE__);
  }
}
