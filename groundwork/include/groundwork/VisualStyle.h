#pragma once

#include "groundwork/Api.h"
#include "groundwork/Modules.h"

#include <string>
#include <utility>
#include <vector>

namespace gw {

// The visual manager's colours as the colour dialog edits them: the colours in use (what
// GetVisualColors answers) and an edited copy that the dialog's cells point into.

// A group of colours of the style and its cells (names shown to the user).
struct GW_API CVisualColorGroup {
  std::string name;
  std::vector<std::pair<std::string, ui::COLORREF*>> items;
};

// The colours in use, for the visual manager to change.
GW_API CVisualColors& AppliedVisualColors();
// Fills the colour groups: the edited copy starts from the colours in use, which become the style
// that LoadVisualStyle without a file returns to.
GW_API std::vector<CVisualColorGroup> FillColorGroups();
// Puts the edited colours in use.
GW_API void ApplyVisualColors();
// The style's built-in colours, edited and in use.
GW_API void ResetVisualColors();
// Loads the style again as it was when the groups were filled (the load without a file name), which
// drops the edits.
GW_API void LoadVisualStyle();
// The grid's button colours of the colours in use.
GW_API void GetGridButtonColors(ui::COLORREF& face, ui::COLORREF& shadow);

}  // namespace gw
