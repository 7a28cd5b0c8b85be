#include "Annotator.h"
#include "DlgChooseLabel.h"
#include "DlgEditLabel.h"
#include "DlgEditProfiles.h"
#include "LabelTestSupport.h"
#include "os/MessageBox.h"
#include "os/Module.h"
#include "ui/FontDialog.h"
#include "ui/Host.h"
#include "ui/Printers.h"
#include "ui/Wnd.h"

#include <filesystem>

using namespace labeltest;

namespace {

void Press(ui::HWND dialog, int id) {
  ui::Click(ui::GetDlgItem(dialog, id));
}

void ChooseEntry(ui::HWND dialog, int id, int index) {
  ui::HWND control = ui::GetDlgItem(dialog, id);
  const bool list = id == 1037;
  ui::SendMessage(control, list ? ui::LB_SETCURSEL : ui::CB_SETCURSEL, static_cast<ui::WPARAM>(index), 0);
  if (!list)
    ui::SendMessage(dialog, ui::WM_COMMAND, ui::MAKEWPARAM(static_cast<ui::WORD>(id), ui::CBN_SELCHANGE),
                    reinterpret_cast<ui::LPARAM>(control));
}

// The name dialog answered with a name.
ui::ScriptedHost::Step Name(std::string name) {
  return [name](ui::HWND modal) {
    ui::SetWindowText(ui::GetDlgItem(modal, 1023), name);
    Press(modal, ui::IDOK);
  };
}

std::vector<std::string> BoxTexts(const os::RecordingMessageBoxHost& boxes) {
  std::vector<std::string> texts;
  for (const auto& box : boxes.boxes) texts.push_back(box.text);
  return texts;
}

class LabelEditor : public LabelTest {};

TEST_F(LabelEditor, NewCopyDeleteAndSave) {
  const std::string file = Path("Hersteller.lbl");
  {
    std::ofstream out(file, std::ios::binary);  // as "new manufacturer" makes it: 8-bit text
    out << "[Label_Definitions]\r\nProducer:\r\nFurther Information:\r\n"
           "[Label]\r\nName:Alt\r\nDescription:weiß\r\nDimensions:mm:70:37\r\nSheet:210:297\r\n[ENDE_Label]"
           "\r\n"
           "[ENDE_Label_Definitions]\r\n";
  }
  os::RecordingMessageBoxHost boxes;
  ui::ScriptedHost host;
  CDlgEditLabel editor(file, nullptr);
  host.Then([](ui::HWND modal) { Press(modal, 1008); });
  host.Then(Name("Alt"));  // taken: asked again
  host.Then(Name("Neu"));
  host.Then([](ui::HWND modal) { Press(modal, ui::IDCANCEL); });  // no unit: asked again
  host.Then([](ui::HWND modal) {
    ChooseEntry(modal, 1037, 2);
    Press(modal, ui::IDOK);
  });
  host.Then([](ui::HWND modal) { ChooseEntry(modal, 1018, 0); });
  host.Then([](ui::HWND modal) { Press(modal, 1001); });
  host.Then(Name("Kopie"));
  host.Then([](ui::HWND modal) { Press(modal, ui::IDOK); });
  ASSERT_EQ(editor.DoModal(), ui::IDOK);
  EXPECT_EQ(BoxTexts(boxes),
            (std::vector<std::string>{
                "Ein Etikett dieses Namens ist bereits vorhanden. Bitte wählen Sie einen eindeutigen Namen!",
                "Bitte wählen Sie eine Einheit!"}));

  const std::string saved = ReadAll(file);
  EXPECT_EQ(saved.rfind("\xEF\xBB\xBF", 0), 0u);
  EXPECT_NE(saved.find("\n\t"), std::string::npos);  // indented
  ProNodePtr tree = ProNodeLoadFile(file, false);
  ASSERT_TRUE(tree);
  ASSERT_EQ(tree->NrOfNodes(), 3);
  EXPECT_EQ(tree->GetNodeAt(1)->FindAtt("Dimensions")->value, "inch:0:0:0:0:0:0:0:0:0:0:0:0");
  const CProNodeBase* copy = tree->GetNodeAt(2);
  EXPECT_EQ(copy->FindAtt("Name")->value, "Kopie");
  EXPECT_EQ(copy->FindAtt("Dimensions")->value, "mm:70:37");
  EXPECT_FALSE(copy->FindAtt("Description"));
  EXPECT_FALSE(copy->FindAtt("Sheet"));
}

TEST_F(LabelEditor, RangeCheckAndAFailedSaveKeepTheEditorOpen) {
  const std::string file = Path("A.lbl");
  WriteLabelFile(file, "A", "mm:70:37");
  os::RecordingMessageBoxHost boxes;
  ui::ScriptedHost host;
  CDlgEditLabel editor(file, nullptr);
  host.Then([](ui::HWND modal) { Press(modal, 1003); });
  host.Then([](ui::HWND modal) {
    ui::SetWindowText(ui::GetDlgItem(modal, 1035), "1000.5");
    Press(modal, 1015);
  });
  host.Then([](ui::HWND modal) {
    ui::SetWindowText(ui::GetDlgItem(modal, 1035), "80");
    Press(modal, 1015);
  });
  // A folder in the file's place cannot be replaced.
  host.Then([&](ui::HWND modal) {
    std::filesystem::rename(file, file + ".away");
    ostest::Touch(file + "/inside");
    Press(modal, ui::IDOK);
  });
  bool stillOpen = false;
  host.Then([&](ui::HWND modal) {
    stillOpen = modal == editor.m_hWnd;
    EXPECT_EQ(ReadAll(file + "/inside"), "x");
    std::filesystem::remove_all(file);
    std::filesystem::rename(file + ".away", file);
    Press(modal, ui::IDOK);
  });
  ASSERT_EQ(editor.DoModal(), ui::IDOK);
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_NE(boxes.boxes[0].text.find("1000"), std::string::npos);  // the range prompt
  EXPECT_EQ(boxes.boxes[1].text, "Datei '" + file + "' konnte nicht angelegt werden!");
  EXPECT_EQ(ProNodeLoadFile(file, false)->GetNodeAt(0)->FindAtt("Dimensions")->value,
            "mm:80:37:0:0:0:0:0:0:0:0:0:0");
}

class ProfileEditor : public LabelTest {};

TEST_F(ProfileEditor, FontsAlignmentAndTheLastProfile) {
  const std::string file = Path("format.tree");
  ProNodePtr tree = MakeDefaultFormatTree();
  tree->GetNodeAt(0)->FindAtt("Alignment")->value = "c";
  AddDefaultProfile(*tree, "Zweiter");
  ASSERT_TRUE(tree->SaveFile(file, false, false));
  os::RecordingMessageBoxHost boxes;
  boxes.Answer(os::IDYES);
  ui::ScriptedHost host;
  auto previous = ui::SetFontDialogAnswerer([](gfx::LOGFONT& font, ui::COLORREF& color) {
    EXPECT_EQ(font.lfHeight, -11);  // 8 points on the screen
    font.lfFaceName = std::string(40, 'F');
    color = 0x0000FF;
    return ui::IDOK;
  });
  CDlgEditProfiles editor(file, nullptr);
  host.Then([](ui::HWND modal) { Press(modal, 1003); });
  host.Then([](ui::HWND modal) { Press(modal, 1016); });
  host.Then([](ui::HWND modal) { Press(modal, 1015); });
  host.Then([](ui::HWND modal) { Press(modal, 1002); });  // deletes "Default" (Yes)
  host.Then([](ui::HWND modal) { Press(modal, 1002); });  // the only one left
  host.Then([](ui::HWND modal) { Press(modal, ui::IDOK); });
  ASSERT_EQ(editor.DoModal(), ui::IDOK);
  ui::SetFontDialogAnswerer(previous);
  EXPECT_EQ(BoxTexts(boxes),
            (std::vector<std::string>{"Soll der Stil Default wirklich gelöscht werden?",
                                      "Dieser Stil ist der einzige, daher kann er nicht gelöscht werden!"}));
  ProNodePtr saved = ProNodeLoadFile(file, false);
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->NrOfNodes(), 1);
  EXPECT_EQ(saved->GetNodeAt(0)->FindAtt("Name")->value, "Zweiter");

  // The deleted profile was edited before: its centred alignment kept, its text style from the dialog.
  ProNodePtr again = MakeDefaultFormatTree();
  again->GetNodeAt(0)->FindAtt("Alignment")->value = "c";
  ASSERT_TRUE(again->SaveFile(file, false, false));
  previous = ui::SetFontDialogAnswerer([](gfx::LOGFONT& font, ui::COLORREF&) {
    font.lfHeight = -11;
    font.lfFaceName = std::string(40, 'F');
    return ui::IDOK;
  });
  CDlgEditProfiles second(file, nullptr);
  host.Then([](ui::HWND modal) { Press(modal, 1003); });
  host.Then([](ui::HWND modal) { Press(modal, 1016); });
  host.Then([](ui::HWND modal) { Press(modal, 1015); });
  host.Then([](ui::HWND modal) { Press(modal, ui::IDOK); });
  ASSERT_EQ(second.DoModal(), ui::IDOK);
  ui::SetFontDialogAnswerer(previous);
  ProNodePtr edited = ProNodeLoadFile(file, false);
  const CProNodeBase* profile = edited->GetNodeAt(0);
  EXPECT_EQ(profile->FindAtt("Alignment")->value, "c");
  CLabelStyle text = ParseLabelStyle(profile->FindAtt("Text")->value);
  EXPECT_EQ(text.height, 83);
  EXPECT_EQ(text.faceName, std::string(31, 'F'));
}

class LabelChoice : public LabelTest {};

TEST_F(LabelChoice, FilesProfilesCountsAndRememberedChoices) {
  const std::string one = Path("one"), two = Path("two");
  std::filesystem::create_directories(one);
  std::filesystem::create_directories(two);
  WriteLabelFile(one + "/N.lbl", "3x8", "mm:70:37");
  WriteLabelFile(two + "/N.lbl", "2x1", "mm:100:140", "206:297");  // 2 % narrower than A4
  const std::vector<std::string> folders{one, two};
  LabelFileList files = FindLabelFiles(&folders);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].first, "N");
  EXPECT_EQ(files[1].first, "N (2)");

  // A missing "format.tree" is made with the profile "Default".
  ProNodePtr format = LoadFormatTree(one);
  ASSERT_TRUE(format);
  std::string written;
  ASSERT_TRUE(ProNodeLoadFile(FormatTreePath(one), false)->WriteToString(written, false));
  ASSERT_TRUE(format->WriteToString(written, false));
  const CProNodeBase* profile = format->GetNodeAt(0);
  ASSERT_EQ(profile->NrOfAtts(), 5);
  EXPECT_EQ(profile->GetAttAt(0)->value, "Default");
  EXPECT_EQ(profile->GetAttAt(1)->value, "l");
  EXPECT_EQ(profile->GetAttAt(2)->value, "80:0:0:0:400:0:0:0:0:3:2:1:34:Arial:0");
  EXPECT_EQ(profile->GetAttAt(3)->value, "80:0:0:0:400:255:0:0:0:3:2:1:34:Arial:0");
  EXPECT_EQ(profile->GetAttAt(4)->value, "100:0:0:0:700:0:0:0:0:3:2:1:34:Arial:0");

  // A remembered value of any length is read whole.
  const std::string longName(300, 'p');
  ASSERT_TRUE(WriteAnnotatorValue("LastFormatProfile", longName));
  AddDefaultProfile(*format, longName);
  EXPECT_EQ(ChooseStartProfile(format.get(), nullptr), longName);

  ProNodePtr data = PrintData({2, 0, 5});
  os::RecordingMessageBoxHost boxes;
  ui::ScriptedHost host;
  CDlgChooseLabel dialog(files, one, "Default", format.get(), data.get(), nullptr);
  std::vector<std::string> counts;
  host.Then([&](ui::HWND modal) {
    counts.push_back(ui::GetWindowText(ui::GetDlgItem(modal, 1038)));
    ChooseEntry(modal, 1019, 1);  // "N (2)": the sheet warning
    ChooseEntry(modal, 1018, 0);  // chosen again: warned again
    counts.push_back(ui::GetWindowText(ui::GetDlgItem(modal, 1038)));
    Press(modal, ui::IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), ui::IDOK);
  EXPECT_EQ(counts, (std::vector<std::string>{"zu drucken: 7 Etiketten auf 1 Seite",
                                              "zu drucken: 7 Etiketten auf 2 Seiten"}));
  const std::string warning = "Die Blattgröße des Druckers scheint nicht zum gewählten Etikett zu passen!";
  EXPECT_EQ(BoxTexts(boxes), (std::vector<std::string>{warning, warning}));
  EXPECT_EQ(ReadAnnotatorValue("LastLabelFile"), "N (2)");
  EXPECT_EQ(ReadAnnotatorValue("LastLabel"), "2x1");
  EXPECT_EQ(ReadAnnotatorValue("LastFormatProfile"), "Default");
}

TEST_F(LabelChoice, OneLabelNoFolderAndANewManufacturer) {
  ProNodePtr data = PrintData({1});
  ProNodePtr format = MakeDefaultFormatTree();
  WriteLabelFile(Path("A.lbl"), "1x1", "mm:200:280");
  {
    // Without folders: the current folder's files, no new manufacturer.
    const std::filesystem::path current = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    LabelFileList files = FindLabelFiles(nullptr);
    ui::ScriptedHost host;
    CDlgChooseLabel dialog(files, "", "Default", format.get(), data.get(), nullptr);
    std::string count;
    bool newEnabled = true;
    host.Then([&](ui::HWND modal) {
      count = ui::GetWindowText(ui::GetDlgItem(modal, 1038));
      newEnabled = ui::IsWindowEnabled(ui::GetDlgItem(modal, 1009));
      Press(modal, ui::IDOK);
    });
    dialog.DoModal();
    std::filesystem::current_path(current);
    EXPECT_EQ(files, (LabelFileList{{"A", "A.lbl"}}));
    EXPECT_EQ(count, "zu drucken: 1 Etikett auf 1 Seite");
    EXPECT_FALSE(newEnabled);
  }
  os::RecordingMessageBoxHost boxes;
  ui::ScriptedHost host;
  const std::vector<std::string> folders{dir.path()};
  CDlgChooseLabel dialog(FindLabelFiles(&folders), dir.path(), "Default", format.get(), nullptr, nullptr);
  std::string count;
  host.Then([&](ui::HWND modal) {
    count = ui::GetWindowText(ui::GetDlgItem(modal, 1038));
    Press(modal, 1009);
  });
  host.Then(Name(""));
  host.Then(Name("A"));
  host.Then(Name("B"));
  host.Then([](ui::HWND modal) { Press(modal, ui::IDCANCEL); });  // the label editor on the new file
  host.Then([](ui::HWND modal) { Press(modal, ui::IDOK); });
  dialog.DoModal();
  EXPECT_EQ(count, "zu drucken: 0 Etiketten auf 0 Seiten");
  EXPECT_EQ(BoxTexts(boxes),
            (std::vector<std::string>{
                "Bitte geben Sie den Herstellernamen an!",
                "Dieser Hersteller ist bereits vorhanden.\nBitte geben Sie einen anderen Namen an!"}));
  EXPECT_EQ(ReadAll(Path("B.lbl")),
            "[Label_Definitions]\r\nProducer:\r\nFurther Information:\r\n[ENDE_Label_Definitions]\r\n");
  EXPECT_EQ(dialog.files().back().first, "B");
}

// As a calling program: the installed library, its entry, the user choosing the printer and printing.
TEST_F(LabelChoice, TheInstalledLibraryPrintsTheChosenLabelsToPdf) {
  const std::string folder = Path("labels");
  std::filesystem::create_directories(folder);
  WriteLabelFile(folder + "/Hersteller.lbl", "3x8", "mm:70:37:0:0:0:0:0:0:2:2:2:2");
  os::HMODULE module = os::LoadLibrary(ANNOTATOR_MODULE);
  ASSERT_TRUE(module);
  auto entry = reinterpret_cast<AnnotatorFn>(os::GetProcAddress(module, "Annotator"));
  auto language = reinterpret_cast<void (*)(int, const char*)>(os::GetProcAddress(module, "initLanguage"));
  auto treeEntry = reinterpret_cast<void (*)(const std::vector<std::string>*, CNode*)>(
      os::GetProcAddress(module, "Annotator2"));
  ASSERT_TRUE(entry && language && treeEntry);
  treeEntry(nullptr, nullptr);  // nothing to print: no dialog
  language(0, "de");
  ProNodePtr data = PrintData({20, 0, 10});
  const std::string pdf = Path("labels.pdf");
  os::RecordingMessageBoxHost boxes;
  ui::ScriptedHost host;
  host.printAnswers.push_back({true, pdf, 0, 0, ui::kPdfPrinter});
  host.Then([](ui::HWND modal) { Press(modal, 1013); });
  std::string count;
  host.Then([&count](ui::HWND modal) {
    count = ui::GetWindowText(ui::GetDlgItem(modal, 1038));
    ui::SendMessage(ui::GetDlgItem(modal, 1017), ui::BM_SETCHECK, ui::BST_CHECKED, 0);
    Press(modal, 1012);
  });
  host.Then([](ui::HWND modal) { Press(modal, ui::IDOK); });
  const std::vector<std::string> folders{folder};
  entry(&folders, data.get());
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(count, "zu drucken: 30 Etiketten auf 2 Seiten");
  EXPECT_EQ(PdfPages(pdf), 2);  // 30 labels, 24 to a page
  const std::string text = RunTool("pdftotext '" + pdf + "' - 2>/dev/null");
  EXPECT_NE(text.find("Label 3"), std::string::npos) << text;
  EXPECT_TRUE(std::filesystem::exists(folder + "/format.tree"));
  EXPECT_EQ(ReadAnnotatorValue("LastLabel"), "3x8");
}

}  // namespace
