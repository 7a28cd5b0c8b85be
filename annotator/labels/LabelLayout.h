#pragma once
// Where labels go on a sheet: the printer's scale for a label unit and the rule that advances from
// one label position to the next.

#include "LabelDef.h"

class CProNodeBase;
namespace gfx {
class DC;
}

struct CLabelScale {
  double sx = 1, sy = 1;  // device units per label unit
  int physWidth = 0, physHeight = 0;
  int offsetX = 0, offsetY = 0;
};

// Reads the printer's resolution, physical page and offsets for a unit (an unknown unit counts as
// millimetres); sets the context's background transparent. A context without a physical page (the
// preview's picture of a page) is the sheet itself.
CLabelScale ComputeLabelScale(gfx::DC& dc, int unit);
// Advances (x, y) in label units to the next position; false when that one is off the page. A label
// may reach past the page edge by a twentieth of its own size.
bool NextLabelPosition(const CLabelDef& def, const CLabelScale& scale, double& x, double& y);
// Label positions on one page (at most 1001), the first at the left and top margins.
int LabelsPerPage(const CLabelDef& def, const CLabelScale& scale);
// Copies of one "Label" node: the first integer of "Properties" (0 without it).
int LabelCopies(const CProNodeBase& label);
// Copies of all "Label" children of the print data.
unsigned CountLabelsToPrint(const CProNodeBase* root);
