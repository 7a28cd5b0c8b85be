// Tree text files (bracket and XML forms, any code page or byte-order mark) through the reader every
// module calls, then written back.
#include "fuzz/FuzzEntry.h"

#include "DataTree.h"

MVK_FUZZ_TARGET(treetext) {
  mvkfuzz::QuietMessages();
  std::unique_ptr<CNode> root;
  if (TreeItems::ReadFromFile(mvkfuzz::ScratchFile(data, size, "tree.txt"), root, 1) && root) {
    std::string text;
    root->WriteToString(text, false, true, true, 0, ':');
  }
  return 0;
}
