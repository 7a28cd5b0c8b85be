#pragma once
// The additional material of a wall: an article set of the rail system's record, kept in the wall's
// "Mat" leaf as "<article number>*<quantity>*<flags>" items separated by ';'. Quantity and flags are
// the last two fields, so an article number may hold '*', ',' or '|' ("12345|x").

#include <cstdint>
#include <string>
#include <vector>

class CMatArtikelSet;

namespace videdud {

// One item of the text form.
struct CZusatzPosition {
  std::string artikelNr;
  double menge = 0;
  uint32_t flags = 0;
};
// The items of the text; damaged items are left out.
std::vector<CZusatzPosition> ZusatzPositionen(const std::string& text);
// The text of the items; an item whose number holds ';' (the separator) cannot be kept and is left out.
std::string ZusatzText(const std::vector<CZusatzPosition>& positions);

// The rail system's record made current in the article database; false when it is not installed.
bool SelectRailRecord();
// The items of the text in the current record; items whose article it does not know are left out.
void ReadZusatzmaterial(const std::string& text, CMatArtikelSet& set);
std::string WriteZusatzmaterial(const CMatArtikelSet& set);

}  // namespace videdud
