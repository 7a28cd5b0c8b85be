/*
 * Exercises the engine's user interface through hzUi() with the module's real windows behind it,
 * and checks what arrives at the message box host, the wait window, the cursor count and the file
 * dialog. The base fixture starts the module with its recording interface; the windows are
 * installed over that, so the order in SetUp matters. Further tests call the functions for pipe
 * colours, chart set-up and dialog help directly. Global state a test changes is put back either
 * at its own end or in TearDown.
 */
#include "../../potablecad/tests/WaitMessageTestSupport.h"
#include "ChartSetup.h"
#include "HeatingTestSupport.h"
#include "HeatingWindows.h"
#include "HzDialogTestSupport.h"
#include "HzFormstueck.h"
#include "HzRohr.h"
#include "MarvekLib.h"
#include "ModuleShell.h"
#include "cad/DocLock.h"
#include "chartkit/ChartCtrl.h"
#include "os/MessageBox.h"
#include "ui/Cursor.h"
#include "ui/Dialog.h"
#include "ui/FileDialog.h"

namespace {

// The module's windows installed as the engine's user interface, its title the profile's.
class HeatingWindowsTest : public HeatingModuleTest {
 protected:
  void SetUp() override {
    // Has to come first: the base installs RecordingUi, which would replace the windows if they
    // were installed before it.
    HeatingModuleTest::SetUp();
    initLanguage(0, "de");
    installHeatingWindows();
    // The shell is global, so the one found here is kept and put back in TearDown for the tests
    // that follow.
    savedShell_ = getModuleShell();
    mvkModuleShell shell;
    shell.reportTitle = [] { return getEditionProfile().GetReportTitle(); };
    setModuleShell(shell);
  }
  void TearDown() override {
    resetHzEditors();
    setModuleShell(savedShell_);
    HeatingModuleTest::TearDown();
  }
  os::RecordingMessageBoxHost boxes_;

 private:
  mvkModuleShell savedShell_;
};

TEST_F(HeatingWindowsTest, MessagesStringsWaitAndCursorGoToTheModulesWindows) {
  EXPECT_EQ(hzUi().message("Hallo", os::MB_ICONINFORMATION), os::IDOK);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Hallo");
  EXPECT_EQ(boxes_.boxes[0].caption, "Marvek Heizungsrohrnetz");
  EXPECT_EQ(boxes_.boxes[0].Icon(), static_cast<unsigned>(os::MB_ICONINFORMATION));
  EXPECT_NE(hzUi().moduleString(15207).find("Herstellerdaten für Heizung"), std::string::npos);
  EXPECT_NE(hzUi().moduleString(15213), "");
  // An id without a string gives an empty text, not an error.
  EXPECT_EQ(hzUi().moduleString(4711), "");

  CWaitMessage* wait = waitMessageWithWindow();
  WaitStepsBar bar;
  // The control with id 1000 passes from the wait window's own member to bar, which notes each
  // position together with the text shown. The member lets go of the handle before bar takes it.
  wait->m_progress.Detach();
  bar.Attach(ui::GetDlgItem(wait->m_hWnd, 1000));
  hzUi().showWait("Bitte warten");
  hzUi().setWaitProgress(17);
  hzUi().setWaitProgress(41);
  EXPECT_TRUE(wait->IsWindowVisible());
  hzUi().hideWait();
  EXPECT_FALSE(wait->IsWindowVisible());
  // The handle goes back while both objects still exist. The 0 set afterwards therefore misses
  // bar, and its list stays at the two steps 17 and 41.
  wait->m_progress.Attach(bar.Detach());
  hzUi().setWaitProgress(0);
  EXPECT_EQ(bar.steps,
            (std::vector<std::pair<std::string, int>>{{"Bitte warten", 17}, {"Bitte warten", 41}}));

  // Compared with the depth found at the start, so the test does not depend on that being 0. The
  // cursor object raises it by one and lowers it again when its scope ends.
  const int depth = ui::WaitCursorDepth();
  {
    HzWaitCursor cursor;
    EXPECT_EQ(ui::WaitCursorDepth(), depth + 1);
  }
  EXPECT_EQ(ui::WaitCursorDepth(), depth);
}

TEST_F(HeatingWindowsTest, TheFileDialogOffersWhatTheEngineAsks) {
  std::string offered;
  ui::FileDialogAnswerer previous =
      ui::SetFileDialogAnswerer([&](ui::CFileDialog& dialog, std::string& path) {
        offered = dialog.m_defExt + "|" + dialog.m_fileName + "|" + dialog.m_filter + "|" +
                  std::to_string(dialog.m_flags & ui::OFN_HIDEREADONLY);
        path = "/daten/Sole.mdd";
        return ui::IDOK;
      });
  std::string chosen;
  EXPECT_TRUE(hzUi().chooseFileToOpen("mdd", "Wasser.mdd", "Medien (*.mdd)|*.mdd|", chosen));
  EXPECT_EQ(chosen, "/daten/Sole.mdd");
  // The filter ends with a bar of its own and the separator follows, hence two bars before the 4,
  // which is OFN_HIDEREADONLY masked out of the flags.
  EXPECT_EQ(offered, "mdd|Wasser.mdd|Medien (*.mdd)|*.mdd||4");
  ui::SetFileDialogAnswerer([](ui::CFileDialog&, std::string&) { return ui::IDCANCEL; });
  EXPECT_FALSE(hzUi().chooseFileToOpen("mdd", "Wasser.mdd", "", chosen));
  ui::SetFileDialogAnswerer(previous);
}

TEST_F(HeatingWindowsTest, PipeColoursNeedACapturedNetwork) {
  // With no network hooks set, switching the colours off stays silent, while switching them on
  // brings the message with string 15213.
  applyPipeSystemColours(false);
  EXPECT_TRUE(boxes_.boxes.empty());
  applyPipeSystemColours(true);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, hzUi().moduleString(15213));

  std::vector<bool> coloured;
  // The first hook reports a captured network, the last one does the colouring and here notes its
  // argument. The two between are not needed for this.
  setHzNetworkHooks(
      {[] { return true; }, nullptr, nullptr, [&](bool bySystem) { coloured.push_back(bySystem); }});
  applyPipeSystemColours(true);
  applyPipeSystemColours(false);
  EXPECT_EQ(coloured, (std::vector<bool>{true, false}));
  {
    // While this object lives, document locks are refused. The colouring hook is then not reached,
    // and no further message appears either: the count of boxes stays at 1 from the first part.
    cad::RefuseDocLocks refuse(cad::eWasOpenedForWrite);
    applyPipeSystemColours(true);
  }
  EXPECT_EQ(coloured.size(), 2u) << "no lock, no colours";
  EXPECT_EQ(boxes_.boxes.size(), 1u);
}

TEST_F(HeatingWindowsTest, TheChartOfTheCalculationDialogs) {
  ui::CWnd dialog, placeholder;
  ASSERT_TRUE(dialog.CreateEx(0, "#32770", "Dialog", ui::WS_OVERLAPPED | ui::WS_VISIBLE,
                              ui::RECT{0, 0, 400, 300}, nullptr, 0));
  ASSERT_TRUE(placeholder.CreateEx(0, "Static", "", ui::WS_CHILD | ui::WS_VISIBLE, ui::RECT{10, 10, 310, 210},
                                   &dialog, 1033));
  for (bool legend : {true, false}) {
    CChartCtrl chart;
    // Read from an untouched chart, so the test checks the 0x100 that setUpChart adds and not the
    // chart's own default.
    const unsigned xStyle = CChartCtrl().getAxisStyle(CChartCtrl::kXAxis);
    ASSERT_TRUE(setUpChart(&dialog, 1033, &chart, 1, legend));
    EXPECT_EQ(chart.GetDlgCtrlID(), 1495);
    EXPECT_EQ(chart.getAxisStyle(CChartCtrl::kXAxis), xStyle + 0x100);
    EXPECT_EQ(chart.getFont(3).style, 2);
    EXPECT_EQ(chart.getFont(4).style, 2);
    EXPECT_EQ(chart.getFont(5).style, 0);
    // Font 6 is the one that depends on the legend argument; the other fonts checked are the same
    // in both passes.
    EXPECT_EQ(chart.getFont(6).style, legend ? 2 : 0);
    EXPECT_EQ(chart.getFont(1).points, 11);
    chart.DestroyWindow();
  }
  CChartCtrl chart;
  // The dialog has no control 4711 to take the place from, so the set-up reports failure.
  EXPECT_FALSE(setUpChart(&dialog, 4711, &chart, 1, true));
  dialog.DestroyWindow();
}

TEST_F(HeatingWindowsTest, DialogHelpIdsComeFromTheTemplateKeptAsUserData) {
  // A known template gives its help number in the high word, 7104 * 65536 = 465567744; an unknown
  // one gives 0.
  const struct { unsigned templateId, helpId; } cases[] = {{30032, 7104u * 65536}, {12345, 0}};
  for (const auto& c : cases) {
    ui::CDialog dialog(c.templateId);
    ASSERT_TRUE(dialog.CreateEx(0, "#32770", "", ui::WS_OVERLAPPED, ui::RECT{0, 0, 10, 10}, nullptr, 0));
    // The template number has to be in the window's user data before getDialogHelpId runs, which
    // leaves its result in m_nIDHelp.
    ui::SetWindowLong(dialog.m_hWnd, ui::GWL_USERDATA, static_cast<ui::LONG>(c.templateId));
    getDialogHelpId(&dialog);
    EXPECT_EQ(dialog.m_nIDHelp, c.helpId);
    dialog.DestroyWindow();
  }
}

}  // namespace
