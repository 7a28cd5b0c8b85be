// A text template of the parts-list export: a small list written through it, as the list export of
// a module does.
#include "fuzz/FuzzEntry.h"

#include "StList.h"
#include "TextStListExport.h"

#include <memory>
#include <string>

namespace fuzz_listexport {

std::unique_ptr<CArticle> Article(int position, double quantity, const std::string& unit,
                                  const std::string& text) {
  auto article = std::make_unique<CArticle>();
  article->m_position = position;
  article->m_quantity = quantity;
  article->m_unit = unit;
  article->m_text = text;
  return article;
}

}  // namespace fuzz_listexport

MVK_FUZZ_TARGET(listexport) {
  mvkfuzz::QuietMessages();
  const std::string templ = mvkfuzz::ScratchFile(data, size, "vorlage.txt");
  CStList list;
  list.push_back(fuzz_listexport::Article(1, 2.5, "m", "Rohr\nzweite Zeile"));
  list.push_back(fuzz_listexport::Article(-1, -1.0, "St", "Dämmung"));
  for (int n = 2; n < 40; ++n)
    list.push_back(fuzz_listexport::Article(n, n, "St", "Bogen " + std::to_string(n)));
  CTextStListExport exporter;
  exporter.CreateStList(list, mvkfuzz::ScratchFolder() + "/liste.txt", templ, nullptr, {});
  return 0;
}
