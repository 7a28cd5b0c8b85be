#pragma once
// The cells of a sanitary element in the module's grids (the quick entry's sub-rows and the detail
// page's element grid): list texts in the grid's form (the current value, then "|" and each choice)
// and the values taken back from what the grid hands over.

#include <string>

namespace videdud {

class CSaniElemElex;

enum class SaniFeld { kTyp, kVariante, kPlatte, kFarbe, kX1, kX2, kH };

// The cell text of the field.
std::string SaniCellText(const CSaniElemElex& sani, SaniFeld feld);
// Takes the text back into the field; false when it is refused (the element stays as it was).
bool SetSaniCell(CSaniElemElex& sani, SaniFeld feld, const std::string& text);

}  // namespace videdud
