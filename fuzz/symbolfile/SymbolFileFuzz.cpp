// A symbol tool-bar file, or the user's "UserSettings.inf" (the same form), read as the tool bars read
// it, its pages and their symbols walked, then written back: what was read reads again.
#include "fuzz/FuzzEntry.h"

#include "DataTree.h"
#include "SymbolFile.h"

#include <string>

namespace fuzz_symbolfile {

// Every page and its symbols, with the leaves the bars look at.
int Walk(const CNode* pages) {
  int seen = 0;
  if (!pages) return seen;
  for (unsigned i = 0; i < pages->NrOfChildren(); ++i) {
    const CNode* page = pages->GetChild(i);
    if (!page) continue;
    for (const char* name : {"DisplayName", "Columns", "Rows"})
      if (const CLeaf* leaf = page->FindLeaf(name)) seen += static_cast<int>(leaf->GetOnlyValue(':').size());
    for (unsigned j = 0; j < page->NrOfChildren(); ++j)
      if (const CNode* symbol = page->GetChild(j))
        if (const CLeaf* leaf = symbol->FindLeaf("BlockName"))
          seen += static_cast<int>(leaf->GetOnlyValue(':').size());
  }
  return seen;
}

}  // namespace fuzz_symbolfile

MVK_FUZZ_TARGET(symbolfile) {
  mvkfuzz::QuietMessages();
  // The first byte "<" takes the XML form (a name ending in "x"), anything else the text form.
  const bool xml = size > 0 && data[0] == '<';
  const std::string path = mvkfuzz::ScratchFile(data, size, xml ? "Symbole.tbx" : "UserSettings.inf");
  CSymbolFile file(path);
  if (!file.Load()) return 0;
  fuzz_symbolfile::Walk(file.GetPages());
  if (!file.Save()) return 0;
  CSymbolFile again(path);
  if (!again.Load() || again.GetPageCount() != file.GetPageCount())
    __builtin_trap();  // a tool-bar file must store and read back
  return 0;
}
