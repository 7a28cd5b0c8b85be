#pragma once
// The additional material of a wall: an article set of the rail system's record, kept in the wall's
// "Mat" leaf as "<article number>*<quantity>*<flags>" items separated by ';'.

#include <string>

class CMatArtikelSet;

namespace videdud {

// Makes the rail system's record current; false when it is not loaded.
bool SelectRailRecord();
// The items of the text in the current record; items whose article it does not know are left out.
void ReadZusatzmaterial(const std::string& text, CMatArtikelSet& set);
std::string WriteZusatzmaterial(const CMatArtikelSet& set);

}  // namespace videdud
