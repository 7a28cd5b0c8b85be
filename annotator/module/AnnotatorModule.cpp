// Annotator: the exported entries around the label printing library.
#include "Annotator.h"
#include "DataTree.h"

void RunAnnotator(const std::vector<std::string>* folders, CProNodeBase* data);

MVK_EXPORT void Annotator(const std::vector<std::string>* folders, CProNodeBase* data) {
  RunAnnotator(folders, data);
}

MVK_EXPORT void Annotator2(const std::vector<std::string>* folders, CNode* tree) {
  if (!tree) return;
  ProNodePtr root = ProNodeFromTree(*tree);
  RunAnnotator(folders, root.get());
}
