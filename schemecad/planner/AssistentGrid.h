#pragma once
// The geometry and texts of the scheme assistant's grid and preview, apart from the window: rows and
// columns in the grid area, where a symbol's slot lies, the riser buttons, the scroll ranges, the
// colours of media and consumption units, riser tooltips and section labels.

#include "SchemaData.h"
#include "ui/Defs.h"

#include <string>
#include <vector>

namespace assistent {

inline constexpr int kButtonSize = 36;
inline constexpr int kColumnGap = 3;
inline constexpr int kRowSpace = 40;
inline constexpr int kRowPitch = kButtonSize + kRowSpace;
inline constexpr int kColumnPitch = kButtonSize + kColumnGap;
inline constexpr ui::COLORREF kMarkedRowColour = ui::RGB(237, 243, 251);
inline constexpr ui::COLORREF kSelectionColour = ui::RGB(192, 213, 242);
inline constexpr ui::COLORREF kUnconnectedColour = ui::RGB(255, 255, 0);

int RowCount(int gridHeight);
// At least 1.
int ColumnCount(int gridWidth);
// Button k of row r (rows counted from the bottom of the grid area).
ui::RECT ButtonRect(const ui::RECT& grid, int row, int column);

// The grid column of a slot (side 0 left, 1 right); -1 for an index below 0.
int ColumnOfSlot(int riserColumn, int side, int index);
// The side and index of a column: index -1 in the riser column itself.
void SlotOfColumn(int riserColumn, int column, int& side, int& index);

struct RiserButtons {
  std::vector<ui::RECT> buttons;
  ui::RECT addLeft{};
  ui::RECT addRight{};
};
// N buttons 60 wide at a pitch of 63, centred under the name field, or where they do not fit the grid
// width an equal share of it each (gap 2) from the grid's left edge; 20 high below the name field.
RiserButtons LayoutRiserButtons(const ui::RECT& grid, const ui::RECT& nameField, int count);

struct ScrollRange {
  int min = 0;
  int max = 0;
  int page = 0;
  int pos = 0;
  bool Enabled() const { return page != 0; }
};
// The storeys' bar: page 0 (disabled) when all rows fit.
ScrollRange VerticalRange(int gridHeight, int storeyCount, int firstVisibleStorey);
// The slots' bar from the highest used slot + 1 of each side; page 0 when every slot is in view.
ScrollRange HorizontalRange(int columnCount, int homeColumn, int leftUsed, int rightUsed);
// The position a scroll code leads to (ends: min and max - page + 1); thumbPos for thumb codes.
int ScrollTo(const ScrollRange& range, int current, ui::UINT code, int thumbPos);

// "TWK" RGB(0,220,0), "TWW" RGB(255,0,0), "TWZ" RGB(255,191,0), "SW" RGB(153,114,76), "VL" RGB(255,0,0),
// "RL" RGB(0,0,204), "GAS" RGB(236,183,0); black for other keys.
ui::COLORREF MediumColour(const std::string& key);
// By unit id modulo 4.
ui::COLORREF ConsumUnitColour(int unitId);
// The medium flag and key the preview draws for a net type: 8 "TWK", 1 "VL", 8192 "GAS".
int PreviewMedium(int netType, std::string& key);
// The riser's medium keys in the order "TWK", "TWW", "TWZ", "SW" (others after them, as they come).
std::vector<std::string> SortedMediumKeys(const SchemaData::tStrangData& riser);

// The tooltip of a riser button: name, valve, temperatures (heating), separate outlet, control valve,
// dirt trap.
std::string RiserDescription(const SchemaData::tStrangData& riser, bool heating);
// "12,0/2", "3,50", "../1"; empty without length and bends.
std::string SectionLabel(const SchemaData::tSection& section);
// The folder of the net type's slides: "<Symbol Toolbars>/<net type name>/Slides/".
std::string SchemeSlideFolder(int netType);
// A point hits an axis-parallel segment fewer than 3 pixels off it and strictly between its ends.
bool HitsSegment(const SchemaData::tIntSegment& segment, ui::POINT point);

}  // namespace assistent
