// VDI tree files (".vdi": the record form of a data tree) through the tree file reader, written back.
#include "fuzz/FuzzEntry.h"

#include "DataTree.h"

MVK_FUZZ_TARGET(vditree) {
  mvkfuzz::QuietMessages();
  std::string path = mvkfuzz::ScratchFile(data, size, "tree.vdi");
  std::unique_ptr<CNode> root;
  if (TreeItems::ReadFromFile(path, root, 1) && root) {
    std::string text;
    root->WriteToString(text, false, true, true, 0, ':');
  }
  return 0;
}
