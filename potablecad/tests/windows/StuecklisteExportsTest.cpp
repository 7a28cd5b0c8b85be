/*
 * Runs whole exports of a parts list that holds a single tee and checks what reaches the user: the
 * written file, the program start, the pauses and the steps of the wait window. The scripted host
 * and the recording starter log these events, and the tests read the logs once exportStueckliste
 * has returned. The execute setting lives in the shared PotableVars, so a test that depends on it
 * sets it before exporting.
 */
#include "StuecklisteTestSupport.h"

#include "ASCIIExport.h"
#include "CtrString.h"
#include "MarvekVars.h"
#include "NetCapture.h"
#include "PotableVars.h"
#include "PrintEngine.h"
#include "StLList.h"
#include "StuecklisteExports.h"
#include "StuecklisteReport.h"
#include "Teilstrecke.h"
#include "WaitMessageTestSupport.h"
#include "gfx/DC.h"
#include "os/Process.h"
#include "ui/Host.h"
#include "ui/PrintInfo.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

TEST_F(StuecklisteReport, AsdExportWaitsCountsAndOpensTheFileOnlyWhenAsked) {
  add(kTwTstueck, {{1, "Stck", "Acme", "T1", "T-Stück"}});
  ui::ScriptedHost host;
  // The setting doubles as the expected number of program starts: 0 leaves the starter empty, 1
  // gives one start with the target as its only argument.
  for (int execute : {0, 1}) {
    getPotableVars().putInt("EXPORTFILE_EXECUTE", execute, kVarsMemory);
    os::RecordingProgramStarter starter;
    const std::string target = folder_.path() + "/liste" + std::to_string(execute) + ".asd";
    int pages = 4;
    exportStueckliste("ASD", target, nullptr, &pages);
    EXPECT_EQ(pages, 4);
    EXPECT_EQ(read(target).rfind("VERSION 2.0\r\n", 0), 0u);
    ASSERT_EQ(starter.starts.size(), static_cast<size_t>(execute)) << execute;
    if (execute) {
      EXPECT_EQ(starter.starts[0].arguments, std::vector<std::string>{target});
    }
  }
  // The host outlives the loop, so this is one pause of 1000 per round, whether or not the file is
  // opened.
  EXPECT_EQ(host.pauses, (std::vector<ui::UINT>{1000, 1000}));
}

TEST_F(StuecklisteReport, TheWaitWindowCollectsExportsAndCountsThePositions) {
  add(kTwTstueck, {{1, "Stck", "Acme", "T1", "T-Stück"}});
  ui::ScriptedHost host;
  CWaitMessage* wait = waitMessageWithWindow();
  ASSERT_TRUE(wait->m_hWnd);
  // Both wrappers are meant for the same control, so the wait window's member lets go before the
  // recording bar attaches. The end of the test hands the control back.
  wait->m_progress.Detach();
  WaitStepsBar bar;
  bar.Attach(ui::GetDlgItem(wait->m_hWnd, 1000));
  struct Case {
    const char* kind;
    int collecting;
  };
  for (const Case& c : {Case{"ASD", 10}, Case{"UGS", 0}}) {
    SCOPED_TRACE(c.kind);
    bar.steps.clear();
    exportStueckliste(c.kind, folder_.path() + "/liste." + c.kind, nullptr, nullptr);
    ASSERT_EQ(bar.steps.size(), 3u);
    EXPECT_EQ(bar.steps[0], (std::pair<std::string, int>{"Bauteile sammeln...", c.collecting}));
    EXPECT_EQ(bar.steps[1], (std::pair<std::string, int>{"Export...", 60}));
    int count = -1;
    char rest[64] = {};
    // A result of 2 means that both the number and the text after it were read; the width of 63
    // leaves room for the terminator.
    ASSERT_EQ(std::sscanf(bar.steps[2].first.c_str(), "%d %63[^\n]", &count, rest), 2) << bar.steps[2].first;
    EXPECT_GT(count, 0);
    EXPECT_STREQ(rest, "Positionen wurden exportiert !");
    EXPECT_EQ(bar.steps[2].second, 100);
    EXPECT_FALSE(wait->IsWindowVisible());
  }
  wait->m_progress.Attach(bar.Detach());
}

TEST_F(StuecklisteReport, ACancelledOrImpossibleExportShowsNoCountAndOpensNothing) {
  add(kTwTstueck, {{1, "Stck", "Acme", "T1", "T-Stück"}});
  getPotableVars().putInt("EXPORTFILE_EXECUTE", 1, kVarsMemory);
  ui::ScriptedHost host;
  os::RecordingProgramStarter starter;
  exportStueckliste("ASD", "", nullptr, nullptr);  // the save dialog is cancelled
  // Without a captured network even a usable target path must produce no file, no program start
  // and no pause.
  setNetErfassung(nullptr);
  const std::string target = folder_.path() + "/leer.asd";
  exportStueckliste("ASD", target, nullptr, nullptr);
  exportStueckliste("PDF", target, nullptr, nullptr);
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_TRUE(starter.starts.empty());
  EXPECT_TRUE(host.pauses.empty());
}
}  // namespace
