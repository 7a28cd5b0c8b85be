#pragma once
// A label type of a label file: its unit and the twelve lengths (size, gaps, sheet margins, inner
// margins of the text area), and the optional sheet size used only to check the printer's paper.

#include <array>
#include <string>

class CProNodeBase;

enum LabelUnit : int { kLabelCentimetres = 0, kLabelMillimetres = 1, kLabelInches = 2 };

struct CLabelDef {
  std::string name;
  int unit = kLabelMillimetres;
  std::string unitText = "mm";
  // L1 width, L2 height, L3/L4 gaps, L5-L8 sheet margins (left, top, right, bottom), L9-L12 inner
  // margins (left, top, right, bottom).
  std::array<double, 12> lengths{};
  int sheetWidth = 0;
  int sheetHeight = 0;

  double L(int n) const { return lengths[static_cast<size_t>(n - 1)]; }
};

// The unit a unit text names by its first character; other texts leave `current`.
int LabelUnitFromText(const std::string& text, int current);
// Reads "Dimensions" (missing lengths read 0) and "Sheet" (0 and 0 when absent) of a label node.
CLabelDef ReadLabelDef(const CProNodeBase& label);
// The "Dimensions" value: unit text then the twelve lengths with "%g", ':'-separated.
std::string FormatLabelDimensions(const std::string& unitText, const std::array<double, 12>& lengths);
// The display name in the choice dialog: "Name", or "Name Description".
std::string LabelDisplayName(const CProNodeBase& label);
