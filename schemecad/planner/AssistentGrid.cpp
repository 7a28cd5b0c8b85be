/*
 * Works out where the grid's buttons and the riser buttons lie, how far the two scroll bars reach,
 * and which texts and colours belong to risers, sections and media. The functions keep no state:
 * callers pass rectangles, counts and positions and get values back. RowCount and ColumnCount say
 * what fits, ButtonRect places a button, and ColumnOfSlot and SlotOfColumn convert between columns
 * and slots around the riser column. A range from VerticalRange or HorizontalRange goes into
 * ScrollTo, which keeps the new position within it.
 */
#include "AssistentGrid.h"

#include "DataTree.h"
#include "MarvekLib.h"
#include "RiserValveTexts.h"
#include "StrangSchema.h"
#include "SymbolFiles.h"
#include "ui/Panes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace assistent {

namespace {
constexpr int kRiserButtonWidth = 60;
constexpr int kRiserButtonGap = 3;
constexpr int kRiserButtonHeight = 20;
constexpr int kAddRiserWidth = 20;

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains from is not
  // replaced again. from must not be empty, or the loop would never end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}
}  // namespace

int RowCount(int gridHeight) {
  // Only whole rows of 76 count: a height of 400 gives 5.
  return gridHeight > 0 ? gridHeight / kRowPitch : 0;
}

int ColumnCount(int gridWidth) {
  // One gap comes before the first column, then 39 per column: a width of 400 gives 397 / 39 = 10.
  return std::max(1, (gridWidth - kColumnGap) / kColumnPitch);
}

ui::RECT ButtonRect(const ui::RECT& grid, int row, int column) {
  const int left = grid.left + kColumnGap + column * kColumnPitch;
  // Row 0 is the lowest. With the grid's bottom at 400, its button runs from 324 to 360, and the
  // 40 below it stay free.
  const int top = grid.bottom - (row + 1) * kRowPitch;
  return ui::RECT{left, top, left + kButtonSize, top + kButtonSize};
}

int ColumnOfSlot(int riserColumn, int side, int index) {
  if (index < 0) return -1;
  // With the riser in column 5, index 0 lies in column 4 on the left and in column 6 on the right.
  return side == SchemaData::kRight ? riserColumn + index + 1 : riserColumn - (index + 1);
}

void SlotOfColumn(int riserColumn, int column, int& side, int& index) {
  side = column >= riserColumn ? SchemaData::kRight : SchemaData::kLeft;
  // The reverse of ColumnOfSlot: column 3 with the riser in column 5 is the left side, index 1.
  index = std::abs(column - riserColumn) - 1;
}

RiserButtons LayoutRiserButtons(const ui::RECT& grid, const ui::RECT& nameField, int count) {
  RiserButtons layout;
  if (count <= 0) return layout;
  const int gridWidth = grid.right - grid.left;
  int gap = kRiserButtonGap;
  int pitch = kRiserButtonWidth + kRiserButtonGap;
  int width = kRiserButtonWidth;
  int left = 0;
  if (count * pitch <= gridWidth) {
    // The last button has no gap after it, so it is taken off before centring: three buttons span
    // 3 * 63 - 3 = 186 and start 93 left of the middle.
    left = (nameField.left + nameField.right) / 2 - (count * pitch - gap) / 2;
  } else {
    gap = 2;
    // Ten buttons would need 630; in a grid 500 wide each gets a pitch of 50 and a width of 48.
    pitch = gridWidth / count;
    width = pitch - gap;
    left = grid.left;
  }
  const int top = nameField.bottom + gap;
  for (int i = 0; i < count; ++i)
    layout.buttons.push_back(
        ui::RECT{left + i * pitch, top, left + i * pitch + width, top + kRiserButtonHeight});
  const ui::RECT& first = layout.buttons.front();
  const ui::RECT& last = layout.buttons.back();
  // The add buttons lie outside the row. When the row fills the grid, the left one runs from 22 to
  // 2 before the grid's left edge.
  layout.addLeft =
      ui::RECT{first.left - kAddRiserWidth - gap, top, first.left - gap, top + kRiserButtonHeight};
  layout.addRight =
      ui::RECT{last.right + gap, top, last.right + gap + kAddRiserWidth, top + kRiserButtonHeight};
  return layout;
}

ScrollRange VerticalRange(int gridHeight, int storeyCount, int firstVisibleStorey) {
  ScrollRange range;
  const int visible = RowCount(gridHeight);
  // One row more than there are storeys is counted, because the empty row above the top storey
  // must be reachable too.
  if (visible == 0 || visible >= storeyCount + 1) return range;
  range.max = storeyCount;
  range.page = visible;
  // Storeys count upwards but the bar counts downwards. With 8 storeys, 5 visible rows and storey
  // 0 at the bottom, pos is 4, the lower end; with storey 4 at the bottom it is 0.
  range.pos = storeyCount - firstVisibleStorey - visible + 1;
  return range;
}

ScrollRange HorizontalRange(int columnCount, int homeColumn, int leftUsed, int rightUsed) {
  ScrollRange range;
  const int rightRoom = columnCount - homeColumn - 1;
  if (leftUsed < homeColumn && rightUsed < rightRoom) return range;
  // A full side gets room for one more free slot. With 11 columns, home column 5 and 6 slots used
  // on the left, min is -2; with max 10 and page 11, ScrollTo then allows -2 to 0.
  range.min = leftUsed >= homeColumn ? homeColumn - leftUsed - 1 : 0;
  range.max = rightUsed >= rightRoom ? homeColumn + rightUsed + 1 : columnCount - 1;
  range.page = columnCount;
  return range;
}

int ScrollTo(const ScrollRange& range, int current, ui::UINT code, int thumbPos) {
  const int first = range.min;
  // Never below first, since std::clamp needs its bounds in order.
  const int last = std::max(first, range.max - range.page + 1);
  int pos = current;
  switch (code) {
    case ui::SB_LINEUP:
      pos = current - 1;
      break;
    case ui::SB_LINEDOWN:
      pos = current + 1;
      break;
    case ui::SB_PAGEUP:
      pos = current - range.page;
      break;
    case ui::SB_PAGEDOWN:
      pos = current + range.page;
      break;
    case ui::SB_THUMBPOSITION:
    case ui::SB_THUMBTRACK:
      pos = thumbPos;
      break;
    case ui::SB_TOP:
      pos = first;
      break;
    case ui::SB_BOTTOM:
      pos = last;
      break;
    default:
      return current;
  }
  return std::clamp(pos, first, last);
}

ui::COLORREF MediumColour(const std::string& key) {
  static const struct {
    const char* key;
    ui::COLORREF colour;
  } colours[] = {{"TWK", ui::RGB(0, 220, 0)},   {"TWW", ui::RGB(255, 0, 0)}, {"TWZ", ui::RGB(255, 191, 0)},
                 {"SW", ui::RGB(153, 114, 76)}, {"VL", ui::RGB(255, 0, 0)},  {"RL", ui::RGB(0, 0, 204)},
                 {"GAS", ui::RGB(236, 183, 0)}};
  for (const auto& c : colours)
    if (key == c.key) return c.colour;
  return ui::RGB(0, 0, 0);
}

ui::COLORREF ConsumUnitColour(int unitId) {
  static constexpr ui::COLORREF colours[4] = {ui::RGB(128, 255, 128), ui::RGB(128, 255, 255),
                                              ui::RGB(255, 192, 192), ui::RGB(255, 192, 255)};
  // The remainder of a negative id is negative, so 4 is added and the remainder taken again: -1
  // gives entry 3, as 7 does.
  return colours[((unitId % 4) + 4) % 4];
}

int PreviewMedium(int netType, std::string& key) {
  switch (netType) {
    case 0:
      key = "TWK";
      return SchemaData::TWK;
    case 1:
      key = "VL";
      return SchemaData::VL;
    case 2:
      key = "GAS";
      return SchemaData::GAS;
    default:
      key.clear();
      return 0;
  }
}

std::vector<std::string> SortedMediumKeys(const SchemaData::tStrangData& riser) {
  static const char* const order[] = {"TWK", "TWW", "TWZ", "SW"};
  std::vector<std::string> keys(riser.MediumKeys.begin(), riser.MediumKeys.end());
  auto rank = [](const std::string& key) {
    for (int i = 0; i < 4; ++i)
      if (key == order[i]) return i;
    return 4;
  };
  // Unlisted keys all share rank 4, so only a stable sort keeps them in the order they came in.
  std::stable_sort(keys.begin(), keys.end(),
                   [&](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
  return keys;
}

std::string RiserDescription(const SchemaData::tStrangData& riser, bool heating) {
  std::string text = riser.Name;
  auto add = [&text](const std::string& part) { text += ", " + part; };
  if (riser.ValveType > 0) add(ValveTypeText(riser.ValveType));
  if (heating) {
    char temperatures[64];
    // Temperatures are rounded to whole degrees, so 54.6 appears as 55.
    std::snprintf(temperatures, sizeof temperatures, "%.0f°/%.0f°", riser.VLTemp, riser.RLTemp);
    add(temperatures);
  }
  if (riser.SingleMixed) add(getLangText("Separater Abgang am Hauptverteiler"));
  if (riser.ControlValveType > 0) add(ControlValveTypeText(riser.ControlValveType));
  if (riser.Filter) add(getLangText("Schmutzfänger"));
  return text;
}

std::string SectionLabel(const SchemaData::tSection& section) {
  std::string text;
  if (section.Length > 0) {
    char length[64];
    std::snprintf(length, sizeof length, "%.2f", section.Length);
    // ".00" has to go first, while the point is still there to be found: 12.00 becomes "12,0",
    // whereas 3.50 only changes its point and becomes "3,50".
    text = ReplaceAll(ReplaceAll(length, ".00", ",0"), ".", ",");
    if (section.AddBend90Count > 0) text += "/" + std::to_string(section.AddBend90Count);
  } else if (section.AddBend90Count > 0) {
    text = "../" + std::to_string(section.AddBend90Count);
  }
  return text;
}

std::string SchemeSlideFolder(int netType) {
  // No separator is added after the program root, so the root must already end with one.
  return GetSymbolToolbarRoots().program + NetTypeName(netType) + "/Slides/";
}

bool HitsSegment(const SchemaData::tIntSegment& s, ui::POINT p) {
  auto between = [](int v, int a, int b) { return v > std::min(a, b) && v < std::max(a, b); };
  // A line at y 50 from x 10 to 30 is hit for y 48 to 52 and x 11 to 29. Slanting segments and
  // those without length are never hit.
  if (s.y1 == s.y2) return std::abs(p.y - s.y1) < 3 && between(p.x, s.x1, s.x2);
  if (s.x1 == s.x2) return std::abs(p.x - s.x1) < 3 && between(p.y, s.y1, s.y2);
  return false;
}

}  // namespace assistent
