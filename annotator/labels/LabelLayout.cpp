/*
 * Converts label units to device units and steps label positions across a sheet, row by row.
 * ComputeLabelScale supplies the factors, NextLabelPosition applies them to test the edges, and
 * LabelsPerPage repeats that step until the page is full. Copy counts come from the label nodes.
 */
#include "LabelLayout.h"

#include "ProNode.h"
#include "gfx/DC.h"

CLabelScale ComputeLabelScale(gfx::DC& dc, int unit) {
  CLabelScale scale;
  const int dpiX = dc.GetDeviceCaps(gfx::LOGPIXELSX), dpiY = dc.GetDeviceCaps(gfx::LOGPIXELSY);
  scale.physWidth = dc.GetDeviceCaps(gfx::PHYSICALWIDTH);
  scale.physHeight = dc.GetDeviceCaps(gfx::PHYSICALHEIGHT);
  scale.offsetX = dc.GetDeviceCaps(gfx::PHYSICALOFFSETX);
  scale.offsetY = dc.GetDeviceCaps(gfx::PHYSICALOFFSETY);
  if (scale.physWidth <= 0 || scale.physHeight <= 0) {
    // A screen picture of the page (the preview's): the whole picture is the sheet.
    scale.physWidth = dc.GetDeviceCaps(gfx::HORZRES);
    scale.physHeight = dc.GetDeviceCaps(gfx::VERTRES);
    scale.offsetX = scale.offsetY = 0;
  }
  dc.SetBkMode(gfx::TRANSPARENT);
  const double perInch = unit == kLabelCentimetres ? 2.54 : unit == kLabelInches ? 1.0 : 25.4;
  // At 600 dpi in millimetres this is 600 / 25.4, about 23.6 device units per millimetre.
  scale.sx = dpiX / perInch;
  scale.sy = dpiY / perInch;
  return scale;
}

bool NextLabelPosition(const CLabelDef& def, const CLabelScale& scale, double& x, double& y) {
  const double w = def.L(1), h = def.L(2);
  x += w + def.L(3);
  // With L1 = 70, no gap or margin, 10 units per millimetre and a sheet 2100 wide, the limit is
  // 2100 + 700 / 20 = 2135. A label at 140 ends at 2100 and fits; one at 210 would end at 2800, so
  // a new row starts at L5.
  if (static_cast<int>((x + w + def.L(7)) * scale.sx) <=
      scale.physWidth + static_cast<int>(w * scale.sx) / 20)
    return true;
  x = def.L(5);
  y += h + def.L(4);
  return static_cast<int>((y + h + def.L(8)) * scale.sy) <=
         scale.physHeight + static_cast<int>(h * scale.sy) / 20;
}

// The first position is counted untested, so the result is at least 1. The limit ends the loop for
// labels of size 0, which never leave the page.
int LabelsPerPage(const CLabelDef& def, const CLabelScale& scale) {
  double x = def.L(5), y = def.L(6);
  int count = 0;
  do {
    ++count;
  } while (count < 1001 && NextLabelPosition(def, scale, x, y));
  return count;
}

int LabelCopies(const CProNodeBase& label) {
  const CProAttBase* properties = label.FindAtt("Properties");
  if (!properties) return 0;
  int copies = 0;
  ProNodeSetTextPos(properties->value.c_str());
  ProNodeReadInt(copies, true);
  // Negative counts become 0, so the unsigned sum in CountLabelsToPrint cannot wrap.
  return copies > 0 ? copies : 0;
}

unsigned CountLabelsToPrint(const CProNodeBase* root) {
  unsigned count = 0;
  if (!root) return 0;
  for (const auto& child : root->Nodes())
    if (child->name == "Label") count += static_cast<unsigned>(LabelCopies(*child));
  return count;
}
