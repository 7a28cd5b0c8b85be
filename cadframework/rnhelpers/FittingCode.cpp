/*
 * Normalises a block name in place: it is upper-cased first, then checked against a fixed table
 * whose rows pair a drawing type and an exact name with the right-angled replacement.
 */
#include "FittingCode.h"

#include "os/CodePage.h"

#include <string_view>

namespace {
struct FittingCodeRule {
  int drawingType;
  std::string_view from;
  std::string_view to;
};

// Drawing type 3 draws right angles at 60°/120° (and 30° for the cross tee), type 4 at 45°/135°.
constexpr FittingCodeRule kFittingCodeRules[] = {
    {3, "FIT_R60", "FIT_R90"},   {3, "FIT_R120", "FIT_R90"},  {3, "FIT_T60", "FIT_T90"},
    {3, "FIT_KT30", "FIT_KT90"}, {4, "FIT_R45", "FIT_R90"},   {4, "FIT_R135", "FIT_R90"},
    {4, "FIT_T45", "FIT_T90"},   {4, "FIT_KT45", "FIT_KT90"},
};
}  // namespace

void getFittingCode(int drawingType, std::string& blockName) {
  blockName = os::ToUpperUtf8(blockName);
  if (blockName.compare(0, 3, "FIT") != 0) return;
  for (const FittingCodeRule& rule : kFittingCodeRules) {
    // The whole name has to match, so in type 4 FIT_R135 becomes FIT_R90 while FIT_R135X is only
    // upper-cased.
    if (rule.drawingType == drawingType && blockName == rule.from) {
      blockName = rule.to;
      return;
    }
  }
}
