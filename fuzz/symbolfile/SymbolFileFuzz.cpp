// A symbol tool-bar file, or the user's "UserSettings.inf" (the same form), read as the tool bars read
// it, its pages and their symbols walked, then written back: what was read reads again, leaf by leaf,
// or is not written. The form written follows the name, whatever form was read, so each input is
// read under a name of either form.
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

// The tree as the text form gives it: two trees alike give the same text.
std::string Text(const CNode& root) {
  std::string text;
  root.WriteToString(text, false, true, true, 0, ':');
  return text;
}

void ReadAndStore(const uint8_t* data, size_t size, const char* name) {
  const std::string path = mvkfuzz::ScratchFile(data, size, name);
  CSymbolFile file(path);
  if (!file.Load()) return;
  Walk(file.GetPages());
  if (!file.Save()) return;
  CSymbolFile again(path);
  if (!again.Load() || again.GetPageCount() != file.GetPageCount() ||
      Text(*again.GetRoot()) != Text(*file.GetRoot()))
    __builtin_trap();  // a tool-bar file must store and read back as it was
}

}  // namespace fuzz_symbolfile

MVK_FUZZ_TARGET(symbolfile) {
  mvkfuzz::QuietMessages();
  for (const char* name : {"UserSettings.inf", "Symbole.tbx"})
    fuzz_symbolfile::ReadAndStore(data, size, name);
  return 0;
}
