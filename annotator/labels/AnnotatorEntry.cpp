/*
 * Converts data trees to bracket trees recursively, and runs the label choice modally on the label
 * files, format tree and start profile it has gathered.
 */
#include "Annotator.h"
#include "DataTree.h"
#include "DlgChooseLabel.h"
#include "LabelFiles.h"
#include "ui/App.h"

ProNodePtr ProNodeFromTree(const CNode& tree) {
  auto node = std::make_unique<CProNodeBase>(tree.GetName());
  for (unsigned i = 0; i < tree.NrOfChildren(); ++i) node->AddNode(ProNodeFromTree(*tree.GetChild(i)));
  for (unsigned i = 0; i < tree.NrOfLeaves(); ++i) {
    const CLeaf* leaf = tree.GetLeaf(i);
    node->AddAtt(leaf->GetName(), leaf->GetRawData());
  }
  return node;
}

void RunAnnotator(const std::vector<std::string>* folders, CProNodeBase* data) {
  LabelFileList files = FindLabelFiles(folders);
  const std::string mainFolder = folders && !folders->empty() ? folders->front() : std::string();
  ProNodePtr formatTree = LoadFormatTree(mainFolder);
  std::string profile = ChooseStartProfile(formatTree.get(), data);
  // The dialog gets only raw pointers to the format tree and the data; formatTree keeps its tree
  // alive until DoModal has returned.
  CDlgChooseLabel dialog(std::move(files), mainFolder, std::move(profile), formatTree.get(), data,
                         ui::AfxGetMainWnd());
  dialog.DoModal();
}
