// The VDI 3805 import dialog as the module shows it: its file dialogs answered, its messages recorded,
// the log's opening caught.
#include "HeatingTestSupport.h"
#include "HeatingWindows.h"
#include "HzDialogTestSupport.h"
#include "MarvekLib.h"
#include "VdiLesen.h"
#include "VdiTestSource.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "os/Process.h"
#include "ui/FileDialog.h"
#include "ui/Host.h"

#include <deque>

namespace {

// Runs the import dialog without a user. The scripted host performs the clicks, the queue in
// answers replies to the file dialogs, and messages and started programs are recorded for
// comparison.
class VdiLesenDialog : public HeatingModuleTest {
 protected:
  void SetUp() override {
    HeatingModuleTest::SetUp();
    initLanguage(0, "de");
    installHeatingWindows();
    // The title is recorded before the reply, so cancelled dialogs appear in asked as well. An
    // empty queue also means cancel, which keeps an unexpected file dialog from waiting for input.
    previous_ = ui::SetFileDialogAnswerer([this](ui::CFileDialog& dialog, std::string& path) {
      asked.push_back(dialog.m_title);
      if (answers.empty() || answers.front().empty()) {
        // An empty answer is used up like any other, so the following dialog gets the next one.
        if (!answers.empty()) answers.pop_front();
        return static_cast<int>(ui::IDCANCEL);
      }
      path = answers.front();
      answers.pop_front();
      return static_cast<int>(ui::IDOK);
    });
  }
  // The answerer captures this fixture, so it is replaced before the fixture goes away.
  void TearDown() override {
    ui::SetFileDialogAnswerer(previous_);
    resetHzEditors();
    HeatingModuleTest::TearDown();
  }
  // Runs the import: each step on an idle turn, then Cancel; its result.
  intptr_t run(std::vector<ui::ScriptedHost::Step> steps) {
    // The steps are queued first because runVdiImport() returns only when the dialog has closed.
    // The Cancel at the end closes a dialog that OK left open; a result of IDOK therefore shows
    // that the import itself closed it.
    for (auto& step : steps) host.Then(step);
    host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL)); });
    return runVdiImport(nullptr);
  }
  static void clickOk(ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, ui::IDOK)); }
  std::vector<std::string> messages() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes.boxes) texts.push_back(box.text);
    return texts;
  }
  // Writes a small source file in the two-digit layout: one article with one valve of size 15 and
  // two variants of it. With repeatedNames both variants are called "A", otherwise "A" and "B".
  std::string source(const std::string& name, bool repeatedNames = false) {
    VdiTestSource s(false);
    s.dataSet("D");
    s.group(2);
    s.article(1, "Serie");
    s.valve(1, 4, "15", "1.5");
    s.variant({}, 1, "ST-1", "A");
    s.variant({}, 1, "ST-2", repeatedNames ? "A" : "B");
    const std::string path = dir_ / ("Quelle/" + name);
    ostest::Touch(path, s.text());
    return path;
  }

  std::deque<std::string> answers;  // per file dialog the path chosen; empty: cancelled
  std::vector<std::string> asked;
  ui::ScriptedHost host;
  os::RecordingMessageBoxHost boxes;
  os::RecordingProgramStarter starts;
  // Must stay declared before tempVar_, which takes its path. TMPDIR then leads the log into this
  // folder.
  ostest::TempDir temp_{"vdi-log"};
  ostest::EnvVar tempVar_{"TMPDIR", temp_.path().c_str()};

 private:
  ui::FileDialogAnswerer previous_;
};

// No step is queued: the source is asked for as soon as the import starts, and cancelling there
// ends it with no further file dialog.
TEST_F(VdiLesenDialog, CancelInTheFirstFileDialogCancels) {
  EXPECT_EQ(runVdiImport(nullptr), ui::IDCANCEL);
  EXPECT_EQ(asked, (std::vector<std::string>{"VDI-3805-Dateien importieren"}));
}

// The first source has a lone group record and is not accepted, so OK finds no source. The second
// is usable, but its target dialog is cancelled. Both runs add to the same message list.
TEST_F(VdiLesenDialog, MissingSourceOrTargetKeepsTheDialogOpen) {
  ostest::Touch(dir_ / "Leer/leer.tga", "100;2;\r\n");
  answers = {dir_ / "Leer/leer.tga"};
  EXPECT_EQ(run({clickOk}), ui::IDCANCEL);
  answers = {source("Golden.tga"), ""};
  EXPECT_EQ(run({clickOk}), ui::IDCANCEL);
  EXPECT_EQ(messages(),
            (std::vector<std::string>{"Quelldatei nicht angegeben !", "Zieldatei nicht angegeben !"}));
  EXPECT_EQ(asked.back(), "PVF-Datei erstellen");
}

TEST_F(VdiLesenDialog, AnUpperCaseSourceConvertsAndRepeatedNamesOpenTheLog) {
  const std::string chosen = source("GOLDEN.TGA", true);
  std::filesystem::create_directories(dir_ / "Ziel/MMD");
  answers = {chosen, dir_ / "Ziel/MMD/Golden.pvf"};
  // If the import fails, the recorded messages are printed as the likely reason.
  EXPECT_EQ(run({clickOk}), ui::IDOK) << ::testing::PrintToString(messages());
  std::string bytes;
  ASSERT_TRUE(os::ReadFile(dir_ / "Ziel/MMD/Golden.pvf", bytes));
  // A search from the end that may start at position 0 only, so it tests whether the file begins
  // with this text.
  EXPECT_EQ(bytes.rfind("\xef\xbb\xbfVentildatensatz " + chosen + "\r\n", 0), 0u) << "the path as chosen";
  EXPECT_NE(bytes.find("#ABS STRV\r\n\r\n#TYP Serie\r\n#DIM 15\r\n#BSN ST-1\r\n"), std::string::npos)
      << "read in the two-digit layout";
  ASSERT_EQ(starts.starts.size(), 1u) << "the log shown once";
  EXPECT_EQ(starts.starts[0].arguments.back(), temp_ / "log.txt");
  std::string log;
  ASSERT_TRUE(os::ReadFile(temp_ / "log.txt", log));
  EXPECT_EQ(log, "VDI 3805 Einlesen\r\nProtokoll\r\n" + chosen + "\r\n");
  EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace

namespace {

// A folder with the name of the target file blocks the write. It holds a file, so it cannot be
// removed as an empty folder either.
TEST_F(VdiLesenDialog, AFailedWriteIsReportedAndKeepsTheDialogOpen) {
  std::filesystem::create_directories(dir_ / "Ziel/MMD/Belegt.pvf");
  ostest::Touch(dir_ / "Ziel/MMD/Belegt.pvf/alt", "bleibt");
  // The target is chosen as Belegt.txt, yet the folder Belegt.pvf is in the way: the dialog writes
  // under the extension pvf whatever was typed.
  answers = {source("Golden.tga"), dir_ / "Ziel/MMD/Belegt.txt"};
  EXPECT_EQ(run({clickOk}), ui::IDCANCEL);
  EXPECT_EQ(messages(), (std::vector<std::string>{"Die Zieldatei konnte nicht geschrieben werden."}));
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "Ziel/MMD/Belegt.pvf"));
  EXPECT_TRUE(starts.starts.empty()) << "no repeated names: the log stays closed";
}

}  // namespace
