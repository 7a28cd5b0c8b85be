/*
 * Drives the file and folder dialogs as windows, with keys, clicks and messages standing in for
 * the user. Steps are queued on a ScriptedHost before the blocking dialog call and run while that
 * call waits, so the checks after it see the finished result. The fixture gives the file dialog
 * tests a folder with known content and switches the answerer off for the length of a test.
 * Message boxes and the folder browser's callback are recorded, so the tests also pin down what is
 * asked and in which order.
 */
#include "../../os/tests/TestSupport.h"
#include "DialogTemplateWriter.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "ui/FileDialog.h"
#include "ui/FolderDialog.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace ui {
namespace {

// Ids of the dialog's list box and type combo box. The tests reach the controls by these numbers,
// so they must match the ids the dialog gives them.
constexpr int kFileDialogWindowList = 0x460, kFileDialogWindowTypes = 0x470;

std::vector<std::string> FileDialogWindowListTexts(HWND dialog, int id) {
  std::vector<std::string> texts;
  HWND list = GetDlgItem(dialog, id);
  const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    // LB_GETTEXT is given no buffer size, so an entry with its closing zero has to fit into these
    // 512 bytes.
    char text[512] = {};
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    texts.emplace_back(text);
  }
  return texts;
}

// A folder with a project, a text file and a sub-folder with another project; no answerer is set, so
// the dialogs are windows the user works in.
class FileDialogWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Setting an answerer hands back the one it replaces. It is kept so that TearDown can put it
    // back for tests that run later in the same process.
    previous_ = SetFileDialogAnswerer({});
    std::filesystem::create_directory(dir / "Sub");
    for (const char* name : {"a.pro", "b.txt", "Sub/c.pro"})
      ASSERT_TRUE(os::WriteFileAtomic(dir / name, "x"));
  }
  void TearDown() override { SetFileDialogAnswerer(std::move(previous_)); }
  // Runs the dialog while the user acts, one step per idle turn.
  intptr_t Run(CFileDialog& dialog, std::vector<std::function<void(HWND)>> steps) {
    ScriptedHost host;
    // All steps must be queued before DoModal, which returns only once the dialog has ended. One
    // of the steps therefore has to end it.
    for (auto& step : steps) host.Then(std::move(step));
    return dialog.DoModal();
  }
  ostest::TempDir dir{"mvkfiledlg"};
  FileDialogAnswerer previous_;
};

// Three listings are taken: the start folder with *.pro, the same folder with all files, and the
// sub-folder.
TEST_F(FileDialogWindowTest, TheUserBrowsesFoldersOfTheChosenTypeAndNamesAFile) {
  CFileDialog dialog(TRUE, ".pro", dir / "x.pro", OFN_FILEMUSTEXIST,
                     "Projekte (*.pro)|*.pro|Alle Dateien (*.*)|*.*||");
  std::vector<std::vector<std::string>> lists;
  const intptr_t result =
      Run(dialog, {[&](HWND d) {
                     EXPECT_EQ(GetWindowText(d), "Öffnen");
                     EXPECT_EQ(GetWindowText(GetDlgItem(d, edt1)), "x.pro");
                     lists.push_back(FileDialogWindowListTexts(d, kFileDialogWindowList));
                     // All files: the text file shows too.
                     SendMessage(GetDlgItem(d, kFileDialogWindowTypes), CB_SETCURSEL, 1, 0);
                     // CB_SETCURSEL does not notify the parent, so the test sends CBN_SELCHANGE
                     // itself. Without it the dialog would not learn of the new type and the
                     // second listing would equal the first.
                     SendMessage(d, WM_COMMAND, MAKEWPARAM(kFileDialogWindowTypes, CBN_SELCHANGE),
                                 reinterpret_cast<LPARAM>(GetDlgItem(d, kFileDialogWindowTypes)));
                     lists.push_back(FileDialogWindowListTexts(d, kFileDialogWindowList));
                     // The folder by keys in the list, then a name without extension.
                     SetFocus(GetDlgItem(d, kFileDialogWindowList));
                     // Home goes to "[..]", Down to "[Sub]", and Return opens it. The new content
                     // is read in the next step, after the dialog has handled the keys.
                     PressKey(VK_HOME);
                     PressKey(VK_DOWN);
                     PressKey(VK_RETURN);
                   },
                   [&](HWND d) {
                     lists.push_back(FileDialogWindowListTexts(d, kFileDialogWindowList));
                     SetFocus(GetDlgItem(d, edt1));
                     // The default extension turns "c" into "c.pro". It is looked up in the folder
                     // now open, Sub, where it exists, so OFN_FILEMUSTEXIST lets the dialog end
                     // with IDOK.
                     TypeText("c");
                     PressKey(VK_RETURN);
                   }});
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.GetPathName(), dir / "Sub/c.pro");
  // Folders stand before files and are listed whatever the chosen type: "[Sub]" is there under
  // *.pro too, while "b.txt" appears only under *.*.
  EXPECT_EQ(lists, (std::vector<std::vector<std::string>>{
                       {"[..]", "[Sub]", "a.pro"}, {"[..]", "[Sub]", "a.pro", "b.txt"}, {"[..]", "c.pro"}}));
}

// Each row types one name that raises exactly one message box, then checks its text, the dialog's
// result and the path left in the dialog.
TEST_F(FileDialogWindowTest, MissingFilesFoldersAndReplacedFilesAreAskedAbout) {
  struct Case {
    BOOL open;
    DWORD flags;
    std::string typed;
    int answer;  // to the message box
    intptr_t result;
    std::string message;
  };
  // The last two rows differ in the answer and in the typed name. Typing "a" asks about "a.pro",
  // which shows that the extension is added before the dialog looks for an existing file.
  const Case cases[] = {
      {TRUE, OFN_FILEMUSTEXIST, "fehlt.pro", os::IDOK, IDCANCEL,
       dir / "fehlt.pro" +
           "\nDie Datei wurde nicht gefunden. Überprüfen Sie den Dateinamen, und versuchen Sie es erneut."},
      {FALSE, 0, "Fehlt/neu.pro", os::IDOK, IDCANCEL,
       dir / "Fehlt/neu.pro" +
           "\nDer Pfad ist nicht vorhanden. Überprüfen Sie den Pfad, und versuchen Sie es erneut."},
      {FALSE, OFN_OVERWRITEPROMPT, "a.pro", os::IDNO, IDCANCEL,
       dir / "a.pro" + " ist bereits vorhanden.\nMöchten Sie sie ersetzen?"},
      {FALSE, OFN_OVERWRITEPROMPT, "a", os::IDYES, IDOK,
       dir / "a.pro" + " ist bereits vorhanden.\nMöchten Sie sie ersetzen?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    os::RecordingMessageBoxHost boxes;
    // The box comes up inside DoModal, so its answer has to be set beforehand.
    boxes.Answer(c.answer);
    CFileDialog dialog(c.open, ".pro", dir / "", c.flags, "Projekte|*.pro||");
    // Refused names leave the dialog open: the user gives up with Escape.
    const intptr_t result = Run(dialog, {[&](HWND) {
                                           // No SetFocus is needed, as the dialog starts with the
                                           // focus in the name field. In the IDYES row this step
                                           // already ends the dialog with IDOK; in the others
                                           // Escape ends it with IDCANCEL.
                                           TypeText(c.typed);
                                           PressKey(VK_RETURN);
                                         },
                                         [](HWND) { PressKey(VK_ESCAPE); }});
    EXPECT_EQ(result, c.result);
    // A hard stop, since the next line reads the first box.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, c.message);
    EXPECT_EQ(dialog.GetPathName(), c.result == IDOK ? dir / "a.pro" : "");
  }
}

// A panel of the program sits below the dialog's own part and may end the dialog itself.
class FileDialogWindowPanel : public CFileDialog {
 public:
  // The panel's only control, button 11, is described in memory, and the bytes are left in
  // indirect_ before DoModal runs.
  FileDialogWindowPanel() : CFileDialog(TRUE, "dat", {}, OFN_HIDEREADONLY, "Daten|*.dat||") {
    SetTemplate(4712);
    DialogTemplateWriter t(WS_CHILD | WS_VISIBLE, 200, 40, "");
    t.Item(BS_PUSHBUTTON | WS_TABSTOP, 11, 0x80, 5, 16, 100, 14, "Fertig");
    indirect_ = t.Bytes();
  }
  // Only a click on button 11 is taken here. Everything else goes on to the base class, so that
  // the dialog's own commands keep working.
  BOOL OnCmdMsg(UINT id, int code) override {
    if (id == 11 && code == BN_CLICKED) {
      EndDialog(IDOK);
      return TRUE;
    }
    return CFileDialog::OnCmdMsg(id, code);
  }
};

TEST_F(FileDialogWindowTest, APanelSitsInTheWindowAndMayEndTheDialog) {
  FileDialogWindowPanel dialog;
  HWND frame = nullptr;
  const intptr_t result = Run(dialog, {[&](HWND d) {
                                frame = d;
                                // Two windows are in play: d is the outer dialog with the name
                                // field, while dialog.m_hWnd is the panel, a child of d. That is
                                // why button 11 is looked up through the panel and edt1 through d.
                                ASSERT_TRUE(IsWindow(dialog.m_hWnd));
                                EXPECT_EQ(dialog.GetParent()->m_hWnd, d);
                                EXPECT_TRUE(IsWindow(GetDlgItem(d, edt1)));
                                // The click arrives in OnCmdMsg, whose EndDialog(IDOK) ends the
                                // whole dialog and gives DoModal its result.
                                Click(dialog.GetDlgItem(11)->m_hWnd);
                              }});
  EXPECT_EQ(result, IDOK);
  EXPECT_FALSE(IsWindow(dialog.m_hWnd));
}

TEST_F(FileDialogWindowTest, TheFolderBrowserOpensFoldersTakesTypedOnesAndAsksTheProgram) {
  struct Case {
    UINT flags;
    std::function<void(HWND)> user;
    int validate;  // the program's answer to a folder that does not exist
    BrowseAnswer::Kind kind;
    std::string path;
    // Callback calls in order, as "message:text": 1 is the start, 2 a newly selected folder, 4 a
    // typed folder that failed validation.
    std::vector<std::string> calls;
  };
  // Lambdas in the table hold a reference to this string and run later, so it has to outlive the
  // loop below.
  const std::string sub = dir / "Sub";
  const Case cases[] = {
      {0,
       [](HWND d) {
         PressKey(VK_DOWN);  // [..], [Sub]
         PressKey(VK_DOWN);
         PressKey(VK_RETURN);
         // Lets the folder open, which gives the second "2:" call, before the focus moves to the
         // OK button.
         PumpMessages();
         SetFocus(GetDlgItem(d, IDOK));
         PressKey(VK_RETURN);
       },
       0,
       BrowseAnswer::kFolder,
       sub,
       {"1:", "2:" + dir.path(), "2:" + sub}},
      {0,
       [&](HWND d) {
         // A typed folder is taken directly by OK. No further "2:" call is expected, unlike when a
         // folder is opened in the list.
         SetWindowText(GetDlgItem(d, 0x480), sub);
         Click(GetDlgItem(d, IDOK));
       },
       0,
       BrowseAnswer::kFolder,
       sub,
       {"1:", "2:" + dir.path()}},
      {BIF_VALIDATE,
       [&](HWND d) {
         // With BIF_VALIDATE the program is asked about the missing folder and gets the text as
         // typed, not joined to the start folder. Its answer 0 lets the dialog close, which counts
         // as cancelled.
         SetWindowText(GetDlgItem(d, 0x480), "Fehlt");
         Click(GetDlgItem(d, IDOK));
       },
       0,
       BrowseAnswer::kCancel,
       "",
       {"1:", "2:" + dir.path(), "4:Fehlt"}},
      {0, [](HWND) { PressKey(VK_ESCAPE); }, 0, BrowseAnswer::kCancel, "", {"1:", "2:" + dir.path()}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> calls;
    BrowseRequest request;
    request.title = "Ordner wählen";
    request.flags = c.flags;
    request.initialFolder = dir.path();
    // Runs while ShowFolderDialog is still waiting, so it may refer to the locals of this loop
    // pass.
    request.callback = [&](UINT message, const std::string& text) {
      calls.push_back(std::to_string(message) + ":" + text);
      return message == BFFM_VALIDATEFAILED ? c.validate : 0;
    };
    ScriptedHost host;
    host.Then(c.user);
    const BrowseAnswer answer = ShowFolderDialog(request);
    EXPECT_EQ(answer.kind, c.kind);
    EXPECT_EQ(answer.path, c.path);
    EXPECT_EQ(calls, c.calls);
  }
}

}  // namespace
}  // namespace ui
