/*
 * Converts additional articles between their text form "number*quantity*flags;..." and an article
 * set, with a list of positions as the step between. Damaged or unknown entries are dropped singly
 * and the rest is kept.
 */
#include "Zusatzmaterial.h"

#include "ArticleDb.h"
#include "MatArtikelSet.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace videdud {

std::vector<CZusatzPosition> ZusatzPositionen(const std::string& text) {
  std::vector<CZusatzPosition> positions;
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, ';');) {
    // Quantity and flags from the right: the article number keeps whatever else it holds.
    const std::size_t b = item.rfind('*');
    // "AB*12*2.5*4" splits at the last two stars into number "AB*12", quantity 2.5 and flags 4.
    const std::size_t a = b == std::string::npos || b == 0 ? std::string::npos : item.rfind('*', b - 1);
    if (a == std::string::npos || a == 0 || b == a + 1 || b + 1 == item.size()) continue;
    char* end = nullptr;
    const double menge = std::strtod(item.c_str() + a + 1, &end);
    // The number has to end exactly at the second star, so "2x" is refused.
    if (end != item.c_str() + b || !std::isfinite(menge)) continue;
    const unsigned long flags = std::strtoul(item.c_str() + b + 1, &end, 10);
    // strtoul accepts a minus sign and wraps the value round, so the sign is tested separately.
    if (*end || item[b + 1] == '-' || flags > UINT32_MAX) continue;
    positions.push_back({item.substr(0, a), menge, static_cast<uint32_t>(flags)});
  }
  return positions;
}

std::string ZusatzText(const std::vector<CZusatzPosition>& positions) {
  std::string text;
  for (const CZusatzPosition& p : positions) {
    // A semicolon inside the number would split the entry on reading.
    if (p.artikelNr.empty() || p.artikelNr.find(';') != std::string::npos) continue;
    char values[64];
    // Seven digits suit the set's float quantities: 0.1f is written as 0.1.
    std::snprintf(values, sizeof values, "*%.7g*%u", p.menge, p.flags);
    if (!text.empty()) text += ';';
    text += p.artikelNr + values;
  }
  return text;
}

void ReadZusatzmaterial(const std::string& text, CMatArtikelSet& set) {
  for (const CZusatzPosition& p : ZusatzPositionen(text))
    if (const MATHANDLE article = MatStringToHandle(p.artikelNr.c_str()))
      set.AddArticle(static_cast<float>(p.menge), article, p.flags);
}

std::string WriteZusatzmaterial(const CMatArtikelSet& set) {
  std::vector<CZusatzPosition> positions;
  for (MATLISTPOS pos = set.GetHeadPosition(); pos;)
    if (const CArtikelSetItem* item = set.GetNext(pos))
      if (const char* number = MatHandleToString(item->article))
        positions.push_back({number, item->quantity, item->flags});
  return ZusatzText(positions);
}

}  // namespace videdud
