// The scheme assistant's preview: riser pipes, the connection lines of the symbol groups, direct
// connections, section labels and the stubs towards the neighbouring risers, drawn between the grid's
// buttons; the drawn segments are the click and hover targets.
#include "AssistentGrid.h"
#include "DlgSchemaAssistent.h"
#include "DlgSectionData.h"
#include "PlannerDialogs.h"
#include "StrangSchema.h"
#include "SymbolGroups.h"

#include <algorithm>

using namespace SchemaData;
using namespace assistent;

namespace {
// Height in pixels of the strip above and below a button row that PaintRow clears and the pipes
// run through. PaintGroups puts its lowest line at button bottom + 19, the last pixel row of this
// strip, so the two numbers must change together.
constexpr int kPreviewBand = 20;
// The connection mode of a T-piece whose branch leaves it both ways.
constexpr int kPreviewCounterFlow = 4;

void PreviewLine(gfx::DC& dc, int x1, int y1, int x2, int y2) {
  dc.MoveTo(x1, y1);
  dc.LineTo(x2, y2);
}

// Compares all four parts of the position. Two cleared positions also count as equal, which lets
// OnMouseMove leave the window alone while the pointer stays over empty ground.
bool PreviewSame(const tSymbolPos& a, const tSymbolPos& b) {
  return a.storey == b.storey && a.riser == b.riser && a.side == b.side && a.index == b.index;
}

// Looks at the groups already stored for SW and builds none itself.
bool PreviewSideHasSewer(const tStrangSide& side) {
  return side.Groups[MediumFlagToIndex(SW)].Groups.GetSize() > 0;
}
}  // namespace

// The segments come into being as a side effect of painting, so this runs the whole paint into a
// throwaway image to refresh them without touching the screen. A change in PaintPreview therefore
// changes the hit targets too.
void CDlgSchemaAssistent::UpdatePreviewSegments() {
  ui::RECT client;
  GetClientRect(&client);
  // An empty client area still gives an image of 1 x 1.
  auto image = gfx::DC::CreateImage(std::max(1, int(client.right)), std::max(1, int(client.bottom)));
  ui::CDC dc(image.get());
  PaintPreview(dc);
}

void CDlgSchemaAssistent::OnPaint(ui::CDC* dc) {
  CModelessDialog::OnPaint(dc);
  if (dc && dc->gfx()) PaintPreview(*dc);
}

// Paints in two passes. The rows are clipped to the grid frame; the stubs to the neighbouring
// risers lie beside the name field, so the clip is dropped by RestoreDC before they are drawn.
// RestoreDC also takes back the font and background mode, hence the second setup.
void CDlgSchemaAssistent::PaintPreview(ui::CDC& dc) {
  gfx::DC* g = dc.gfx();
  if (!g || rows_ == 0) return;
  const ui::RECT grid = GetItemRect(kGridFrame);
  const int saved = g->SaveDC();
  dc.SelectObject(&previewFont_);
  g->SetBkMode(gfx::TRANSPARENT);
  g->IntersectClipRect(grid.left, grid.top, grid.right, grid.bottom);
  const int storeys = scheme_->GetStoreyCount();
  for (int r = 0; r < rows_; ++r) {
    const int storey = firstStorey_ + r;
    // The row just past the last storey still goes to PaintRow, which clears its background and
    // returns. With 3 storeys, firstStorey_ 0 and 5 rows, rows 0 to 2 are drawn, row 3 is cleared
    // and row 4 is skipped.
    if (storey > storeys) continue;
    PaintRow(*g, r, storey);
  }
  g->RestoreDC(saved);
  const int again = g->SaveDC();
  dc.SelectObject(&previewFont_);
  g->SetBkMode(gfx::TRANSPARENT);
  PaintRiserConnections(*g);
  g->RestoreDC(again);
}

// Clears the strips around the row first, then draws the number, the riser pipes and the symbol
// connections over them. Along the way it stores the segments that HitItem reads later.
void CDlgSchemaAssistent::PaintRow(gfx::DC& dc, int row, int storey) {
  const ui::RECT grid = GetItemRect(kGridFrame);
  const ui::RECT first = ButtonRect(grid, row, 0);
  const ui::RECT last = ButtonRect(grid, row, columns_ - 1);
  const ui::COLORREF face = ui::GetSysColor(ui::COLOR_BTNFACE);
  dc.FillSolidRect({grid.left, first.top - kPreviewBand, grid.right, first.top}, face);
  dc.FillSolidRect({grid.left, first.bottom, grid.right, first.bottom + kPreviewBand}, face);
  dc.FillSolidRect({last.right, first.top, grid.right, first.bottom}, face);
  const int storeys = scheme_->GetStoreyCount();
  if (storey >= storeys || !scheme_->IsValidStrangIndex(riser_)) return;
  const tStrangData& riser = scheme_->GetStrangData(riser_);
  const std::vector<std::string> keys = SortedMediumKeys(riser);
  if (keys.empty()) return;
  tStorey& record = scheme_->GetStorey(storey);
  tStrang& cell = scheme_->GetStrang(storey, riser_);
  dc.SetTextColor(ui::RGB(0, 0, 0));
  // 1. The storey's number beside the row.
  const gfx::SIZE number = dc.GetTextExtent(record.Number);
  dc.TextOut(last.right + 4, (first.top + first.bottom) / 2 - number.cy / 2, record.Number);
  // 2. Riser pipes.
  const ui::RECT column = ButtonRect(grid, row, riserColumn_);
  const int centre = (column.left + column.right) / 2;
  const int n = static_cast<int>(keys.size());
  // One pipe per medium, 4 pixels apart and centred on the riser column. For 3 media x0 is centre
  // - 4, so the pipes stand at centre - 4, centre and centre + 4; for 2 they stand at centre - 2
  // and centre + 2.
  const int x0 = centre - 2 * n + 2;
  // The top storey has no pipe above its button, except in a scheme of one storey. The lowest has
  // none below, unless the test that follows finds something there that the riser leads on to.
  const bool above = storey < storeys - 1 || storeys == 1;
  bool below = storey > 0;
  bool closed = false;
  if (storey == 0)
    for (int side : {kLeft, kRight}) {
      const tStrangSide& s = cell.GetSide(side);
      if (s.HasSymbolOfType(Symbol::kHouseConnection) || s.HasSymbolOfType(Symbol::kType50) ||
          PreviewSideHasSewer(s))
        below = closed = true;
    }
  const int top = above ? column.top - kPreviewBand : column.top;
  const int bottom = below ? column.bottom + kPreviewBand : column.bottom;
  const bool hotRiser = hotStorey_ == storey;
  for (int i = 0; i < n; ++i) {
    gfx::Pen pen(hotRiser && i == 0 ? gfx::PS_DOT : gfx::PS_SOLID, 1, MediumColour(keys[i]));
    dc.SelectObject(&pen);
    const int x = x0 + 4 * i;
    // When the pipes are closed off, the first one runs to the full length and the others stop one
    // pixel earlier, at the height of the closing line.
    const int end = closed && i > 0 ? bottom - 1 : bottom;
    if (above) PreviewLine(dc, x, top, x, column.top);
    if (below) PreviewLine(dc, x, column.bottom, x, end);
    // Takes the local pen out of the DC before it is destroyed at the end of the block. The other
    // drawing methods do the same before their pens go out of scope.
    dc.SelectObject(gfx::DC::StockPen(gfx::BLACK_PEN));
  }
  if (closed) {
    gfx::Pen pen(gfx::PS_SOLID, 1, MediumColour(keys[0]));
    dc.SelectObject(&pen);
    // Joins the pipes at the bottom and ends one pixel past the last of them: with 3 media the
    // last pipe is at x0 + 8 and the line runs to x0 + 9.
    PreviewLine(dc, x0, bottom - 1, x0 + 4 * n - 3, bottom - 1);
    dc.SelectObject(gfx::DC::StockPen(gfx::BLACK_PEN));
  }
  // One segment at the first pipe stands for the whole riser in this storey. It also spans the
  // height of the button, where no pipe is drawn.
  cell.PreviewSegment = tIntSegment{x0, top, x0, bottom};
  const std::string riserLabel = SectionLabel(cell.Section);
  if (!riserLabel.empty()) {
    const gfx::SIZE size = dc.GetTextExtent(riserLabel);
    dc.TextOut(column.left + 3, column.top + 1 - size.cy, riserLabel);
  }
  // 3. to 5. Connections of the symbols.
  for (int side : {kLeft, kRight})
    for (tSymbol& symbol : cell.GetSide(side).Symbols) {
      // The two passes below set these fields just for the symbols they draw. Without the reset, a
      // symbol that is no longer connected would keep its old segment and could still be hit.
      symbol.Drawing.HorzSegment = tIntSegment();
      symbol.Drawing.VertSegment = tIntSegment();
      symbol.Drawing.DirectConnection = 0;
      symbol.Drawing.LastOfGroup = 0;
    }
  // Must follow the reset above. PaintGroups comes second, so for a symbol that both passes draw,
  // the group's segments are the ones that remain.
  PaintDirect(dc, row, storey, x0);
  for (int side : {kLeft, kRight}) PaintGroups(dc, row, storey, side, x0);
}

// Draws the groups of the current medium on one side of the riser. Each group is a horizontal line
// below the buttons with a vertical line up to each symbol; further groups start 4 pixels higher
// and further out, so that their lines don't cover one another.
void CDlgSchemaAssistent::PaintGroups(gfx::DC& dc, int row, int storey, int side, int riserX) {
  tStrangSide& symbols = scheme_->GetStrang(storey, riser_).GetSide(side);
  if (symbols.Symbols.GetSize() == 0) return;
  const int medium = MediumFlagToIndex(medium_);
  if (medium < 0) return;
  CArrayEx<CArrayEx<tSymbolRef>>& groups = symbols.Groups[medium].Groups;
  // Groups are rebuilt when none are stored or the scheme has been modified. The variable groups
  // is a reference, so the loop at the end works on the side's own list and not on a copy.
  if (groups.GetSize() == 0 || scheme_->IsModified())
    SymbolGroups::BuildGroups(symbols, scheme_->GetNetType(), medium_, 0);
  const ui::RECT grid = GetItemRect(kGridFrame);
  const ui::RECT rowRect = ButtonRect(grid, row, 0);
  const int direction = side == kLeft ? -1 : 1;
  const int n = static_cast<int>(scheme_->GetStrangData(riser_).MediumKeys.GetSize());
  gfx::Pen solid(gfx::PS_SOLID, 1, riserColour_);
  gfx::Pen dotted(gfx::PS_DOT, 1, riserColour_);
  ui::POINT start{riserX, rowRect.bottom + 19};
  int drawn = 0;
  // Walks a group outwards and gives every symbol the stretch from its predecessor to itself.
  // Starting at x 100 with symbols at 150 and 200, the stretches are 100-150 and 150-200, so each
  // can be clicked as a section of its own. A reference with an invalid index is skipped and the
  // next stretch bridges the gap. The lambda receives itself as a parameter because it calls
  // itself for the branches of T-pieces.
  auto chain = [&](auto& self, const CArrayEx<tSymbolRef>& group, ui::POINT from) -> void {
    ui::POINT previous = from;
    for (int i = 0; i < group.GetSize(); ++i) {
      const tSymbolRef& ref = group[i];
      if (ref.index < 0 || ref.index >= symbols.Symbols.GetSize()) continue;
      tSymbol& symbol = symbols.Symbols[ref.index];
      const tSymbolPos pos(storey, riser_, side, symbol.Slot);
      const ui::RECT button = ButtonRect(grid, row, ColumnOfSlot(riserColumn_, side, symbol.Slot));
      const int x = (button.left + button.right) / 2;
      const bool hot = PreviewSame(hot_, pos);
      dc.SelectObject(hot ? &dotted : &solid);
      PreviewLine(dc, previous.x, from.y, x, from.y);
      symbol.Drawing.HorzSegment = tIntSegment{previous.x, from.y, x, from.y};
      // A T-piece gets no line up to its button, so its vertical segment stays empty from the
      // reset and it can be hit on the horizontal one alone.
      if (!symbol.Is(Symbol::kTPiece)) {
        PreviewLine(dc, x, from.y, x, button.bottom);
        symbol.Drawing.VertSegment = tIntSegment{x, from.y, x, button.bottom};
      }
      symbol.Drawing.LastOfGroup = i == group.GetSize() - 1 ? 1 : 0;
      const std::string label = SectionLabel(symbol.Section0);
      if (!label.empty()) {
        const gfx::SIZE size = dc.GetTextExtent(label);
        // The label sits on the line at the riser side of the symbol. Right of the start, with x
        // 150 and a text 20 wide, it begins at 127 and ends 3 pixels before the symbol's line.
        const int left = x < from.x ? x + 3 : x - 3 - size.cx;
        dc.TextOut(left, from.y + 1 - size.cy, label);
      }
      const std::string second = SectionLabel(symbol.Section1);
      if (!second.empty()) dc.TextOut(button.left + 1, button.bottom, second);
      if (symbol.Is(Symbol::kTPiece) && ref.sub && ref.sub->GetSize() > 0) {
        dc.SelectObject(&solid);
        // The branch leaves 4 pixels above the main line and is drawn as a chain from there, so
        // nested T-pieces climb by 4 pixels per level.
        PreviewLine(dc, x, from.y, x, from.y - 4);
        const ui::POINT branch{x, from.y - 4};
        if (symbol.ConnMode == kPreviewCounterFlow) {
          // The branch runs both ways from the T-piece: a chain towards the riser and one away from it.
          CArrayEx<tSymbolRef> inner, outer;
          splitSymbolRefs(*ref.sub, ref.index, inner, outer);
          for (const CArrayEx<tSymbolRef>* part : {&inner, &outer})
            if (part->GetSize() > 0) self(self, *part, branch);
        } else {
          self(self, *ref.sub, branch);
        }
      }
      previous = ui::POINT{x, from.y};
    }
  };
  // Runs from the last group to the first, so the last one gets the lowest line. Empty groups are
  // not counted in drawn and take up no step.
  for (int g = groups.GetSize() - 1; g >= 0; --g) {
    if (groups[g].GetSize() == 0) continue;
    if (drawn > 0) {
      const ui::POINT before = start;
      start.y -= 4;
      // The second group on the right has to clear all the pipes: with 3 media it starts at riserX
      // + 12, 4 pixels beyond the last pipe. On the left riserX is already the outermost pipe, so
      // 4 pixels are enough. Later groups move out by 4 pixels on both sides.
      start.x = side == kRight && drawn == 1 ? riserX + 4 * (n - 1) + 4 : start.x + 4 * direction;
      dc.SelectObject(&solid);
      // Ties the new start to the line of the group before it, so the group appears as a branch of
      // that line.
      PreviewLine(dc, start.x, start.y, start.x, before.y);
    }
    chain(chain, groups[g], start);
    ++drawn;
  }
  dc.SelectObject(gfx::DC::StockPen(gfx::BLACK_PEN));
}

// Draws the symbols that are joined straight to the riser instead of through a group. The net type
// decides which types these are; a sanitary riser needs the key TWK among its media, and for other
// net types the list stays empty and nothing is drawn.
void CDlgSchemaAssistent::PaintDirect(gfx::DC& dc, int row, int storey, int riserX) {
  tStrang& cell = scheme_->GetStrang(storey, riser_);
  const tStrangData& riser = scheme_->GetStrangData(riser_);
  std::vector<int> types;
  if (scheme_->GetNetType() == CStrangSchema::kSanitary) {
    bool cold = false;
    for (const std::string& key : riser.MediumKeys) cold = cold || key == "TWK";
    if (cold) types = {Symbol::kWaterHeater, Symbol::kHouseConnection};
  } else if (scheme_->GetNetType() == CStrangSchema::kHeating) {
    types = {Symbol::kType50, Symbol::kBoiler, Symbol::kHotWaterTank};
  }
  const ui::RECT grid = GetItemRect(kGridFrame);
  gfx::Pen solid(gfx::PS_SOLID, 1, riserColour_);
  gfx::Pen dotted(gfx::PS_DOT, 1, riserColour_);
  for (int side : {kLeft, kRight})
    for (int type : types) {
      tSymbol* symbol = cell.GetSide(side).GetSymbolOfTypePtr(type);
      if (!symbol) continue;
      const int column = ColumnOfSlot(riserColumn_, side, symbol->Slot);
      const ui::RECT button = ButtonRect(grid, row, column);
      const int x = (button.left + button.right) / 2;
      const bool under = type == Symbol::kHouseConnection || type == Symbol::kType50;
      // The line runs 10 pixels off the button, halfway through the cleared strip: below for the
      // house connection and type 50, above for the rest.
      const int y = under ? button.bottom + 10 : button.top - 10;
      const bool hot = PreviewSame(hot_, tSymbolPos(storey, riser_, side, symbol->Slot));
      dc.SelectObject(hot ? &dotted : &solid);
      PreviewLine(dc, riserX, y, x, y);
      symbol->Drawing.HorzSegment = tIntSegment{riserX, y, x, y};
      // A symbol whose column is scrolled out of the grid keeps the horizontal line, which the
      // clip cuts at the frame, but gets no vertical line and no DirectConnection mark.
      if (column >= 0 && column < columns_) {
        const int from = under ? button.bottom : button.top - 1;
        const int to = under ? y + 1 : y + 1;
        PreviewLine(dc, x, from, x, to);
        symbol->Drawing.VertSegment = tIntSegment{x, from, x, to};
        symbol->Drawing.DirectConnection = 1;
        symbol->Drawing.LastOfGroup = 1;
      }
      const std::string label = SectionLabel(symbol->Section0);
      if (!label.empty()) {
        const gfx::SIZE size = dc.GetTextExtent(label);
        const int left = x < riserX ? x + 3 : x - 3 - size.cx;
        dc.TextOut(left, under ? button.bottom + 1 : y + 1, label);
      }
    }
  dc.SelectObject(gfx::DC::StockPen(gfx::BLACK_PEN));
}

void CDlgSchemaAssistent::PaintRiserConnections(gfx::DC& dc) {
  // Emptied before the early return, so a riser without media leaves no stub behind to be hit.
  connections_[0] = connections_[1] = tIntSegment();
  if (!scheme_->IsValidStrangIndex(riser_) || scheme_->GetStrangData(riser_).MediumKeys.GetSize() == 0)
    return;
  const ui::RECT field = GetItemRect(kNameEdit);
  const int y = field.bottom - 6;
  const int count = scheme_->GetStrangCount();
  // A stretch takes its section from the riser on its left: with riser 2 shown, the left stub
  // shows the section of riser 1 and the right stub that of riser 2. OnPreviewClick picks the
  // riser by the same rule, so both must change together.
  const struct {
    bool present;
    int from, to, riser;
  } stretches[2] = {{riser_ > 0, field.left - 63, field.left - 3, riser_ - 1},
                    {riser_ < count - 1, field.right + 3, field.right + 63, riser_}};
  for (int i = 0; i < 2; ++i) {
    if (!stretches[i].present) continue;
    gfx::Pen pen(hotConnection_ == i ? gfx::PS_DOT : gfx::PS_SOLID, 1, riserColour_);
    dc.SelectObject(&pen);
    PreviewLine(dc, stretches[i].from, field.top + 4, stretches[i].from, field.bottom - 2);
    PreviewLine(dc, stretches[i].to, field.top + 4, stretches[i].to, field.bottom - 2);
    PreviewLine(dc, stretches[i].from, y, stretches[i].to, y);
    connections_[i] = tIntSegment{stretches[i].from, y, stretches[i].to, y};
    dc.SelectObject(gfx::DC::StockPen(gfx::BLACK_PEN));
    const std::string label = SectionLabel(scheme_->GetStrangData(stretches[i].riser).Section);
    if (!label.empty()) {
      const gfx::SIZE size = dc.GetTextExtent(label);
      dc.TextOut((stretches[i].from + stretches[i].to) / 2 - size.cx / 2, y - size.cy, label);
    }
  }
}

// Tests symbols first, then the stubs, then the riser pipes; the first match wins, so a symbol's
// line that starts on the riser takes precedence over the riser. On true exactly one of the three
// outputs is set, on false they are all left cleared.
bool CDlgSchemaAssistent::HitItem(ui::POINT point, tSymbolPos& symbol, int& connection, int& storey) {
  symbol.Clear();
  connection = storey = -1;
  if (!scheme_->IsValidStrangIndex(riser_)) return false;
  const int storeys = scheme_->GetStoreyCount();
  for (int s = 0; s < storeys; ++s)
    for (int side : {kLeft, kRight})
      for (const tSymbol& candidate : scheme_->GetStrang(s, riser_).GetSide(side).Symbols)
        if (HitsSegment(candidate.Drawing.HorzSegment, point) ||
            HitsSegment(candidate.Drawing.VertSegment, point)) {
          symbol = tSymbolPos(s, riser_, side, candidate.Slot);
          return true;
        }
  for (int i = 0; i < 2; ++i)
    if (HitsSegment(connections_[i], point)) {
      connection = i;
      return true;
    }
  for (int s = 0; s < storeys; ++s)
    if (HitsSegment(scheme_->GetStrang(s, riser_).PreviewSegment, point)) {
      storey = s;
      return true;
    }
  return false;
}

void CDlgSchemaAssistent::OnMouseMove(ui::POINT point) {
  tSymbolPos symbol;
  int connection = -1, storey = -1;
  // The result can be ignored: after a miss the outputs are cleared, and that is the state for
  // nothing highlighted.
  HitItem(point, symbol, connection, storey);
  if (PreviewSame(symbol, hot_) && connection == hotConnection_ && storey == hotStorey_) return;
  hot_ = symbol;
  hotConnection_ = connection;
  hotStorey_ = storey;
  Invalidate();
}

// Returns whether the click met a segment, not whether anything was changed; a cancelled dialog
// still gives true.
bool CDlgSchemaAssistent::OnPreviewClick(ui::POINT point) {
  tSymbolPos symbol;
  int connection = -1, storey = -1;
  if (!HitItem(point, symbol, connection, storey)) return false;
  bool changed = false;
  if (symbol.IsValid()) {
    // The horizontal segment is the first section, the vertical one the second; a symbol joined by
    // one straight line has its first section only.
    const tSymbol* hit = scheme_->FindSymbolPtr(symbol);
    // The dialog call below passes no storey or riser for a symbol, so position and part have to
    // be set beforehand. The position is cleared again afterwards.
    CurrentSectionPos() = symbol;
    CurrentSectionPart() =
        hit && (hit->Drawing.DirectConnection || HitsSegment(hit->Drawing.HorzSegment, point)) ? 1 : 0;
    changed = RunSectionDialog(*scheme_, -1, -1, 0, this);
    CurrentSectionPos().Clear();
  } else if (connection >= 0) {
    changed = RunSectionDialog(*scheme_, -1, connection == 0 ? riser_ - 1 : riser_, 0, this);
  } else {
    changed = RunSectionDialog(*scheme_, storey, riser_, 0, this);
  }
  if (changed) {
    // Set before Fill, because a modified scheme makes PaintGroups rebuild its groups on the next
    // paint.
    scheme_->SetModified(1);
    Fill();
  }
  return true;
}

void CDlgSchemaAssistent::MarkEditedSection() {
  // Borrows the hover highlight, so the edited symbol's lines appear dotted until the pointer
  // moves to something else.
  hot_ = CurrentSectionPos();
  hotConnection_ = hotStorey_ = -1;
  Invalidate();
}
