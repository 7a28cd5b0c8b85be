#include "Zusatzmaterial.h"

#include "ArticleDb.h"
#include "MatArtikelSet.h"
#include "MatRecordList.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace videdud {

bool SelectRailRecord() {
  return MatSetCurrentRecord("QSTR") == MAT_OK;
}

void ReadZusatzmaterial(const std::string& text, CMatArtikelSet& set) {
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, ';');) {
    const std::size_t a = item.find('*'), b = a == std::string::npos ? a : item.find('*', a + 1);
    if (b == std::string::npos) continue;
    char* end = nullptr;
    const double quantity = std::strtod(item.c_str() + a + 1, &end);
    if (end != item.c_str() + b || !std::isfinite(quantity)) continue;
    const unsigned long flags = std::strtoul(item.c_str() + b + 1, &end, 10);
    if (*end) continue;
    const MATHANDLE article = MatStringToHandle(item.substr(0, a).c_str());
    if (article) set.AddArticle(static_cast<float>(quantity), article, static_cast<uint32_t>(flags));
  }
}

std::string WriteZusatzmaterial(const CMatArtikelSet& set) {
  std::string text;
  for (MATLISTPOS pos = set.GetHeadPosition(); pos;) {
    const CArtikelSetItem* item = set.GetNext(pos);
    const char* number = item ? MatHandleToString(item->article) : nullptr;
    if (!number || !*number) continue;
    char values[64];
    std::snprintf(values, sizeof values, "*%g*%u", static_cast<double>(item->quantity), item->flags);
    if (!text.empty()) text += ';';
    text += number + std::string(values);
  }
  return text;
}

}  // namespace videdud
