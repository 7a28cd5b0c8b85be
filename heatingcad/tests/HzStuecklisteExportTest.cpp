/*
 * Runs the bill of materials' file exports (ASD, D81, UGS and XLS) end to end on a network of one
 * tee and one pipe, and checks the written bytes, progress steps, pauses and message boxes. The
 * fixture installs the exporter for the test and puts the earlier one back. Its run() calls
 * exportHzStueckliste and its read() fetches the file again. Scripted and recording hosts take the
 * place of dialogs, message boxes and started programs, so their use can be counted.
 */
#include "../../cadframework/tests/DialogDriving.h"
#include "../../potablecad/tests/WaitMessageTestSupport.h"
#include "HeatingTestSupport.h"
#include "HzStueckliste.h"
#include "HzStuecklisteExport.h"
#include "HzStuecklisteTestSupport.h"
#include "MarvekLib.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "os/Process.h"
#include "ui/Host.h"

#include <cstdio>
#include <filesystem>

namespace {

using namespace heating;

// The exports through the report entry's routine with the windows' exporter installed.
class HzStlExportRun : public HeatingModuleTest {
 protected:
  void SetUp() override {
    HeatingModuleTest::SetUp();
    initLanguage(0, "de");  // the GAEB header dialog is a template of the module's language module
    // Emptying the slot hands back the exporter that was there; only then is the tested one
    // installed, so TearDown can restore the first.
    savedExporter_ = setHzStuecklisteExporter(nullptr);
    installHzStuecklisteExport();
    network_.add(kHzTStueck, {{2, "Stck", "Acme", "", "T1", "T-Stück: DN 20"}});
    network_.add(kHzRohr, {{12.5f, "m", "Acme", "", "R1", "Rohr", "", 20, "K1"}});
  }
  void TearDown() override {
    setHzStuecklisteExporter(savedExporter_);
    HeatingModuleTest::TearDown();
  }
  bool run(const char* kind, const std::string& path) {
    std::vector<std::string> strings;
    // The counter goes in as 7 and must come out as 7: unlike the TXT output, these kinds do not
    // count pages.
    int pages = 7;
    const bool ran = exportHzStueckliste(kind, path, strings, &pages);
    EXPECT_EQ(pages, 7) << kind;
    return ran;
  }
  static std::string read(const std::string& path) {
    std::string text;
    os::ReadFile(path, text);
    return text;
  }

  HzStlNetwork network_;
  ui::ScriptedHost host_;
  os::RecordingMessageBoxHost boxes_;

 private:
  HzStuecklisteExporter savedExporter_ = nullptr;
};

TEST_F(HzStlExportRun, AnAsdFileIsWrittenShownAndOpenedOnlyWhenAsked) {
  CWaitMessage* wait = waitMessageWithWindow();
  WaitStepsBar bar;
  // The window's progress control gives up its handle so that the recording bar can take control
  // 1000; the handle is given back after the loop.
  wait->m_progress.Detach();
  bar.Attach(ui::GetDlgItem(wait->m_hWnd, 1000));
  struct Case {
    const char* name;
    int execute;  // -1: not set
  };
  // "missing" has to come first, because putInt leaves the variable set for the rounds after it.
  for (const Case& c : {Case{"missing", -1}, Case{"off", 0}, Case{"on", 1}}) {
    if (c.execute >= 0) vars().putInt("EXPORTFILE_EXECUTE", c.execute, kVarsMemory);
    os::RecordingProgramStarter starter;
    bar.steps.clear();
    const std::string path = dir_ / (std::string(c.name) + ".asd");
    ASSERT_TRUE(run("ASD", path)) << c.name;
    const std::string asd = read(path);
    EXPECT_EQ(asd.rfind("VERSION 2.0\r\n[PROJEKTDATEN]\r\n", 0), 0u) << c.name;
    EXPECT_NE(asd.find("[LOS]\r\nName:Heizung\r\n[GEWERK]\r\nName:Heizung\r\n"), std::string::npos);
    // The searched text ends before the umlaut, as with "T-St" below, so the match does not depend
    // on how the file encodes it.
    EXPECT_NE(asd.find("Name:Rohrleitungen und Zubeh"), std::string::npos);
    EXPECT_NE(asd.find("T-St"), std::string::npos);
    EXPECT_EQ(asd.find("T-Stück: DN 20"), std::string::npos);  // ":" ends an ASD field
    ASSERT_EQ(starter.starts.size(), c.execute == 1 ? 1u : 0u) << c.name;
    if (c.execute == 1) {
      EXPECT_EQ(starter.starts[0].arguments, std::vector<std::string>{path});
    }
    EXPECT_EQ(
        bar.steps,
        (std::vector<std::pair<std::string, int>>{
            {"Bauteile sammeln...", 10}, {"Export...", 60}, {"2 Positionen wurden exportiert !", 100}}));
    EXPECT_FALSE(wait->IsWindowVisible());
  }
  wait->m_progress.Attach(bar.Detach());
  // Each run: the full bar's moment, then the final message's second.
  EXPECT_EQ(host_.pauses, (std::vector<ui::UINT>{100, 1000, 100, 1000, 100, 1000}));
}

TEST_F(HzStlExportRun, GaebUgsAndSpreadsheetFilesOfTheNetwork) {
  namespace fs = std::filesystem;
  const std::string data = MVK_DATA_DIR;
  // copy_file fails when the target folder is missing, so this one is made first; "Support" must
  // already exist, as nothing here creates it.
  fs::create_directories(cad_ + "User-Standards/PrintLayouts");
  fs::copy_file(data + "/User-standards/PrintLayouts/VorlageStuecklisteFormat.xlt",
                cad_ + "User-Standards/PrintLayouts/VorlageStuecklisteFormat.xlt");
  fs::copy_file(data + "/Support/VorlageLeer.xlt", cad_ + "Support/VorlageLeer.xlt");
  // Queued before the run, since the modal dialog has to be answered before the export call can
  // return.
  host_.Then([](ui::HWND modal) { dialogdriving::ClickButton(modal, ui::IDOK); });  // the GAEB header
  ASSERT_TRUE(run("D81", dir_ / "liste.d81"));
  const std::string d81 = read(dir_ / "liste.d81");
  EXPECT_EQ(d81.size() % 82, 0u);  // records of 80 characters and a line end
  EXPECT_EQ(d81.rfind("00 ", 0), 0u);
  EXPECT_NE(d81.find("\r\n01Heizung "), std::string::npos);
  ASSERT_TRUE(run("UGS", dir_ / "liste.ugs"));
  EXPECT_NE(read(dir_ / "liste.ugs").find("T1"), std::string::npos);
  ASSERT_TRUE(run("XLS", dir_ / "liste.xls"));
  EXPECT_EQ(read(dir_ / "liste.xls").rfind("PK", 0), 0u);  // a workbook is a zip archive
  EXPECT_TRUE(boxes_.boxes.empty());
  EXPECT_EQ(host_.pauses, (std::vector<ui::UINT>{100, 1000, 100, 1000, 100, 1000}));
}

TEST_F(HzStlExportRun, AFailedExportLeavesNoFileAndOpensNothing) {
  // With opening switched on, an empty list of starts shows that the failure itself keeps the file
  // from being opened.
  vars().putInt("EXPORTFILE_EXECUTE", 1, kVarsMemory);
  os::RecordingProgramStarter starter;
  const std::string path = dir_ / "missing/liste.asd";
  // True does not mean that a file was written: here the failure shows only in the message box and
  // the absent pauses.
  EXPECT_TRUE(run("ASD", path));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
  EXPECT_TRUE(starter.starts.empty());
  EXPECT_TRUE(host_.pauses.empty());
  EXPECT_EQ(boxes_.boxes.size(), 1u);  // the exporter's file error
}

}  // namespace
