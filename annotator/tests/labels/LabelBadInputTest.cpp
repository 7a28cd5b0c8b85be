/*
 * Feeds the label dialog damaged label files, format trees and print data, checks the conversion
 * of a data tree, and drives a preview through to its printed PDF. The dialog tests queue their
 * clicks on a scripted host before DoModal, as that call returns when the dialog has closed.
 * Message boxes land in a recording host and are counted, or checked for absence, afterwards.
 */
#include "Annotator.h"
#include "DataTree.h"
#include "DlgChooseLabel.h"
#include "LabelTestSupport.h"
#include "os/MessageBox.h"
#include "ui/Host.h"
#include "ui/Printers.h"
#include "ui/Wnd.h"

using namespace labeltest;

namespace {

class LabelBadInput : public LabelTest {};

// Damaged label files, format trees and print data: messages and empty choices, never a crash.
TEST_F(LabelBadInput, MutatedFilesAndDataAreRefusedOrReadSafely) {
  const std::string good =
      "\xEF\xBB\xBF[Label_Definitions]\nProducer:\n[Label]\nName:A\nDescription:\xC3\xA4\nDimensions:mm:70:"
      "37:1:1:"
      "1:1:1:1:2:2:2:2\nSheet:210:297\n[ENDE_Label]\n[ENDE_Label_Definitions]\n";
  const std::string data =
      "[Data]\nProfile:Default\n[Label]\nProperties:3\n[Content]\nHeader:_TR(Kopf)\nText:a:?:b&nc::d\n"
      "Highlight:\xE2\x89\x88x\n[ENDE_Content]\n[ENDE_Label]\n[ENDE_Data]\n";
  std::vector<std::string> mutants;
  // The first cut is at 0, so mutant 0 is an empty file and the first message recorded comes from
  // the parser.
  for (size_t cut = 0; cut < good.size(); cut += 7) mutants.push_back(good.substr(0, cut));
  for (size_t at = 0; at < good.size(); at += 5) {
    std::string flipped = good;
    // 0xA5 has its top bit set, so an ASCII byte becomes one from 0x80 up: "[" (0x5B) turns into
    // 0xFE. At position 0 the change breaks the UTF-8 mark.
    flipped[at] = static_cast<char>(flipped[at] ^ 0xA5);
    mutants.push_back(flipped);
  }
  // The length is given because the text holds a zero. Three bytes follow the mark, which make one
  // whole UTF-16 unit and an odd byte.
  mutants.push_back(std::string("\xFF\xFE[\0L", 5));
  mutants.push_back(
      "[Label_Definitions]\n[Label]\nName:B\nDimensions:zz:-5:1e308:nan\nSheet:x\n[ENDE_Label]\n"
      "[ENDE_Label_Definitions]\n");
  os::RecordingMessageBoxHost boxes;
  ProNodePtr format = MakeDefaultFormatTree();
  format->GetNodeAt(0)->FindAtt("Text")->value = "::::::::::::::";
  format->GetNodeAt(0)->FindAtt("Alignment")->value = "";
  int refused = 0;
  for (size_t i = 0; i < mutants.size(); ++i) {
    const std::string path = Path("m" + std::to_string(i) + ".lbl");
    std::ofstream(path, std::ios::binary) << mutants[i];
    // Odd mutants also get cut print data; for i = 1 that is just "[", which does not parse, so
    // the dialog receives null.
    ProNodePtr printData = ProNodeFromText(i % 2 ? data.substr(0, i % data.size()) : data);
    ui::ScriptedHost host;
    CDlgChooseLabel dialog({{"M", path}}, dir.path(), "Default", format.get(), printData.get(), nullptr);
    host.printAnswers.push_back({true, Path("m.pdf"), 0, 0, ui::kPdfPrinter});
    host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, 1013)); });
    host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, 1012)); });
    const size_t before = boxes.boxes.size();
    dialog.DoModal();
    for (size_t b = before; b < boxes.boxes.size(); ++b)
      if (boxes.boxes[b].text == "Konnte Etikettendaten nicht laden!") ++refused;
  }
  // A lower bound, as a single changed byte need not spoil the file.
  EXPECT_GT(refused, 10);
  // The parse message comes first.
  EXPECT_EQ(boxes.boxes.front().caption, "Internal ProNode-Error");
}

TEST_F(LabelBadInput, DataTreesConvertWhole) {
  CNode tree("Data");
  CNode* label = tree.AddChild("Label");
  label->AddLeaf("Properties", "2", true);
  label->AddChild("Content")->AddLeaf("Text", "a:b", true);
  // Leaves become attributes and children with content become nodes, so the root has one node, and
  // the label count comes from Properties.
  ProNodePtr root = ProNodeFromTree(tree);
  ASSERT_EQ(root->NrOfNodes(), 1);
  EXPECT_EQ(root->GetNodeAt(0)->FindAtt("Properties")->value, "2");
  EXPECT_EQ(root->GetNodeAt(0)->FindNode("Content")->FindAtt("Text")->value, "a:b");
  EXPECT_EQ(CountLabelsToPrint(root.get()), 2u);
}

TEST_F(LabelBadInput, APreviewShowsItsFirstPage) {
  WriteLabelFile(Path("P.lbl"), "3x8", "mm:70:37");
  // Thirty copies on a sheet of 3 x 8 = 24 labels fill one page and put six on a second.
  ProNodePtr data = PrintData({30});
  ProNodePtr format = MakeDefaultFormatTree();
  os::RecordingMessageBoxHost boxes;
  ui::ScriptedHost host;
  CDlgChooseLabel dialog({{"P", Path("P.lbl")}}, dir.path(), "Default", format.get(), data.get(), nullptr);
  // Filled by the third step below and checked after DoModal; without a preview they keep these
  // values and the checks fail.
  int page = 0, last = 0;
  bool painted = false;
  std::string status1, status2;
  const std::string pdf = Path("preview.pdf");
  host.printAnswers.push_back({true, pdf, 0, 0, ui::kPdfPrinter});
  host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, 1013)); });
  host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, 1011)); });
  host.Then([&](ui::HWND modal) {
    if (COwnPreviewView* preview = dialog.preview()) {
      page = preview->GetCurrentPage();
      painted = preview->PageImage() != nullptr;
      // The page number shows in the label frame's own status line.
      auto* frame = dynamic_cast<CLabelFrame*>(preview->GetParent());
      if (frame) status1 = frame->status.GetPaneText(0);
      preview->ShowPage(2);
      last = preview->GetCurrentPage();
      if (frame) status2 = frame->status.GetPaneText(0);
      preview->Print();  // the tool bar's print: the whole job on the printer, then the preview closes
    }
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  dialog.DoModal();
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(page, 1);
  EXPECT_TRUE(painted);
  EXPECT_EQ(last, 2);
  EXPECT_EQ(status1, "Seite 1");
  EXPECT_EQ(status2, "Seite 2");
  EXPECT_EQ(PdfPages(pdf), 2);
  // Printed at the printer's scale: every copy, three to a row.
  const std::string text = RunTool("pdftotext -layout '" + pdf + "' - 2>/dev/null");
  int labels = 0;
  for (size_t at = text.find("Label 1"); at != std::string::npos; at = text.find("Label 1", at + 1)) ++labels;
  EXPECT_EQ(labels, 30) << text;
  // The -layout option keeps one row of labels on one text line, so three texts side by side show
  // a full row.
  EXPECT_NE(text.find("Label 1   Label 1   Label 1\n"), std::string::npos) << text;
}

}  // namespace
