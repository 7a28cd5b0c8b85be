/*
 * Scripts a user at the print dialog and checks the answer it returns, then prints through device
 * contexts made from such answers. The fixture turns printer lookup and temporary files towards
 * its own folder, so the tests need no printer on the machine and can see what is left behind. A
 * bad path is refused while the dialog is open, but a job or file that fails later is reported
 * only when the document ends.
 */
#include "../../os/tests/TestSupport.h"
#include "gfx/DC.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "ui/Host.h"
#include "ui/PrintDialog.h"
#include "ui/Printers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace ui {
namespace {

// No CUPS server answers here: the client is pointed at a socket that does not exist.
class PrintDialogTest : public ::testing::Test {
 protected:
  // The member dir exists before this runs and until after TearDown. The subfolder for TMPDIR
  // starts empty, which lets a test look there for left-over files.
  void SetUp() override {
    ::setenv("CUPS_SERVER", (dir / "no-cups.sock").c_str(), 1);
    ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    std::filesystem::create_directory(dir / "tmp");
  }
  void TearDown() override {
    ::unsetenv("CUPS_SERVER");
    ::unsetenv("TMPDIR");
  }
  // Runs the dialog with the printers given while the user acts.
  PrintDialogAnswer Run(std::vector<std::string> printers, const std::function<void(HWND)>& user) {
    // The step must be queued before DoModal, which returns only once the dialog is closed, so
    // each user function has to end with a key that closes it.
    ScriptedHost host;
    host.Then([&](HWND dialog) { user(dialog); });
    PrintDialogRequest request;
    request.pdfPath = dir / "Vorschlag.pdf";
    CPrintDialog dialog(request, std::move(printers));
    // Anything but IDOK yields a default answer, so a cancelled run does not keep the values of
    // the run before.
    answer = dialog.DoModal() == IDOK ? dialog.GetAnswer() : PrintDialogAnswer{};
    return answer;
  }
  ostest::TempDir dir{"mvkprint"};
  PrintDialogAnswer answer;
};

TEST_F(PrintDialogTest, WithoutACupsServerOnlyThePdfPrinterIsListed) {
  EXPECT_EQ(ListPrinters(), (std::vector<std::string>{kPdfPrinter}));
}

TEST_F(PrintDialogTest, TheUserNamesThePdfFileOrChoosesAQueue) {
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  struct Case {
    const char* what;
    std::function<void(HWND)> user;
    bool ok;
    std::string printer, pdfPath;
  };
  const std::string typed = dir / "Bericht.pdf";
  const Case cases[] = {
      {"the proposed name kept", [](HWND) { PressKey(VK_RETURN); }, true, kPdfPrinter, dir / "Vorschlag.pdf"},
      {"a name typed over it",
       [&](HWND) {
         // Nothing is focused or selected first: the dialog opens in the name field with its
         // proposal selected, so typing replaces it.
         TypeText(typed);
         PressKey(VK_RETURN);
       },
       true, kPdfPrinter, typed},
      {"a name without folder",
       [](HWND) {
         TypeText("Bericht.pdf");
         PressKey(VK_RETURN);
       },
       true, kPdfPrinter, std::string(cwd) + "/Bericht.pdf"},
      {"a queue",
       [](HWND dialog) {
         // From the PDF printer, one key down reaches "Labor", the second entry. Pending messages
         // are then pumped so that the name field reflects the choice before it is tested.
         SetFocus(GetDlgItem(dialog, CPrintDialog::kPrinterList));
         PressKey(VK_DOWN);
         PumpMessages();
         // A queue takes no file name.
         EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, CPrintDialog::kFileName)));
         PressKey(VK_RETURN);
       },
       true, "Labor", ""},
      {"cancelled", [](HWND) { PressKey(VK_ESCAPE); }, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Run({kPdfPrinter, "Labor"}, c.user);
    EXPECT_EQ(answer.ok, c.ok);
    EXPECT_EQ(answer.printer, c.printer);
    EXPECT_EQ(answer.pdfPath, c.pdfPath);
  }
}

TEST_F(PrintDialogTest, APdfPathThatCannotBeWrittenIsRefusedWithTheReasonAndTheDialogStays) {
  std::filesystem::create_directory(dir / "locked");
  ::chmod((dir / "locked").c_str(), 0500);
  // Asks the system instead of relying on the mode 0500, since root may write anyway; the case is
  // added only where the refusal can happen.
  const bool locked = ::access((dir / "locked").c_str(), W_OK) != 0;  // not so for root
  struct Case {
    std::string path, message;
  };
  std::vector<Case> cases = {
      {"", "Bitte geben Sie den Namen der PDF-Datei an."},
      {dir / "fehlt/a.pdf", "Den Ordner \"" + (dir / "fehlt") + "\" gibt es nicht."},
      {dir.path(), "\"" + dir.path() + "\" ist ein Ordner, keine Datei."},
  };
  if (locked)
    cases.push_back(
        {dir / "locked/a.pdf", "In \"" + (dir / "locked/a.pdf") + "\" kann nicht geschrieben werden."});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    os::RecordingMessageBoxHost boxes;
    bool stayed = false;
    Run({kPdfPrinter}, [&](HWND dialog) {
      SetWindowText(GetDlgItem(dialog, CPrintDialog::kFileName), c.path);
      PressKey(VK_RETURN);
      PumpMessages();
      // Must be read inside the step, as the dialog has ended once Run returns. Escape then closes
      // what the refused Return left open.
      stayed = IsWindow(dialog) && IsWindowVisible(dialog);
      PressKey(VK_ESCAPE);
    });
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(answer.ok);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, c.message);
    EXPECT_EQ(boxes.boxes[0].caption, "Drucken");
  }
  ::chmod((dir / "locked").c_str(), 0700);
}

TEST_F(PrintDialogTest, AQueueTakesTheJobAsATemporaryPdfAndARefusalIsReported) {
  os::RecordingMessageBoxHost boxes;
  PrintDialogAnswer queue{true, "", 0, 0, "Labor"};
  std::unique_ptr<gfx::DC> dc = CreatePrinterDC(queue, "Bericht");
  // The context for a queue is made although no server answers; the failure shows only when EndDoc
  // hands over the job.
  ASSERT_NE(dc, nullptr);
  ASSERT_TRUE(dc->IsPrinting());
  dc->StartDoc("Bericht");
  dc->StartPage();
  dc->TextOut(100, 100, "Seite 1");
  dc->EndPage();
  // The server does not answer: the job is refused, the user told, the temporary file gone.
  EXPECT_EQ(dc->EndDoc(), 0);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(
      boxes.boxes[0].text,
      "Der Druckauftrag wurde vom Drucker \"Labor\" nicht angenommen: Der Druckserver antwortet nicht.");
  EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp"));
  // The PDF printer writes the file the user named, and opens nothing it cannot write.
  PrintDialogAnswer pdf{true, dir / "a.pdf", 0, 0, kPdfPrinter};
  dc = CreatePrinterDC(pdf, "Bericht");
  ASSERT_NE(dc, nullptr);
  dc->StartDoc("Bericht");
  dc->StartPage();
  dc->EndPage();
  EXPECT_EQ(dc->EndDoc(), 1);
  EXPECT_TRUE(os::IsRegularFile(dir / "a.pdf"));
  // A file whose folder went away meanwhile is told, not lost in silence.
  std::filesystem::create_directory(dir / "weg");
  pdf.pdfPath = dir / "weg/b.pdf";
  // The folder still exists here, so the context is made; the folder goes before EndDoc, where the
  // write then fails with 0 and a message. A folder missing from the start, as in the last case,
  // gives no context at all.
  dc = CreatePrinterDC(pdf, "Bericht");
  ASSERT_NE(dc, nullptr);
  std::filesystem::remove(dir / "weg");
  dc->StartDoc("Bericht");
  dc->StartPage();
  dc->EndPage();
  EXPECT_EQ(dc->EndDoc(), 0);
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[1].text,
            "Die Datei \"" + (dir / "weg/b.pdf") + "\" konnte nicht geschrieben werden.");
  pdf.pdfPath = dir / "fehlt/a.pdf";
  EXPECT_EQ(CreatePrinterDC(pdf, "Bericht"), nullptr);
}

}  // namespace
}  // namespace ui
