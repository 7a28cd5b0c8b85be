/*
 * Runs the pipe data command on a drawing with small pipe tables and checks what OK stores and
 * what Cancel takes back. The fixture writes the tables to a temporary folder, starts the
 * application on it and installs the command. A test then calls run() with a function that plays
 * the user in the modal dialog. Results are read from the shared configuration, from the drawing's
 * variables and from the dimension flags of the loaded tables.
 */
#include "../../../cadframework/tests/CadTestDrawing.h"
#include "../../../platform/os/tests/TestSupport.h"
#include "ArmaturListe.h"
#include "Config1988.h"
#include "DrawingData.h"
#include "ManufacturerData.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "NetCapture.h"
#include "NetContainer.h"
#include "PipeTableObjects.h"
#include "PipeTableSettings.h"
#include "PotableCadApp.h"
#include "PotableWindowsTestSupport.h"
#include "ReportUtil.h"
#include "WaitMessage.h"
#include "WaitMessageTestSupport.h"
#include "os/MessageBox.h"
#include "pipetables/PipeTablesDialog.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// The drawing set up on pipe tables of a rigid series of three dimensions and a flexible one.
class PipeDataCommandTest : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    // Written before initApp and getPipeSeriesTable, so that the file is there when the tables are
    // loaded. The folder is the one the environment variable common_ points to.
    ostest::Touch(dir_ / "Marvek/Rohrtabellen/Reihen.rtb",
                  "[ROHRTABELLE]\nVERSION:1\n"
                  "[REIHE]\nWERKSTOFF:CU\nREIHE:CU1\nNAME:Kupfer\nDIM:12x1:10:12:1\n"
                  "DIM:15x1:12:15:1\nDIM:18x1:15:18:1\n[ENDE_REIHE]\n"
                  "[REIHE]\nWERKSTOFF:MV\nREIHE:MV1\nNAME:Verbund\nART:FLEXIBEL\n"
                  "DIM:16x2:12:16:2\n[ENDE_REIHE]\n"
                  "[ENDE_ROHRTABELLE]\n");
    app_ = std::make_unique<PotableCadApp>(nullptr);
    ASSERT_EQ(app_->initApp(), 0);
    setModuleInitialised(true);
    ASSERT_TRUE(initDrawingData());
    ASSERT_TRUE(getPipeSeriesTable());
    installPipeDataCommand();
  }
  void TearDown() override {
    // The services are unregistered while the application object still exists.
    app_->unRegisterServices();
    app_.reset();
    restorePotableWindows();
    CadTestDrawing::TearDown();
  }
  // The command while the user acts in the dialog.
  void run(const std::function<void(ui::HWND)>& user) {
    ui::ScriptedHost host;
    // Queued before the command starts, as the command returns only after its dialog has closed.
    host.Then(user);
    getPotableCommands().refreshPipeSettings();
  }
  // Selects an entry as a user would. LB_SETSEL expects the on/off value in wParam and the index
  // in lParam, the reverse of the SETCURSEL messages, hence the two branches. None of these
  // messages notifies the parent, so the WM_COMMAND with the notification code follows by hand.
  static void choose(ui::HWND d, int id, ui::UINT message, int code, ui::WPARAM index,
                     ui::LPARAM select = 0) {
    ui::HWND control = ui::GetDlgItem(d, id);
    if (message == ui::LB_SETSEL)
      ui::SendMessage(control, message, static_cast<ui::WPARAM>(select), static_cast<ui::LPARAM>(index));
    else
      ui::SendMessage(control, message, index, 0);
    ui::SendMessage(d, ui::WM_COMMAND, ui::MAKEWPARAM(id, code), reinterpret_cast<ui::LPARAM>(control));
  }
  // The second copper dimension switched off.
  static void switchOffSecondCopper(ui::HWND d) {
    // The series is chosen first, because the dimension list belongs to the selected series. Index
    // 1 there is 15x1, and the select value 0 turns it off.
    choose(d, pt::CPipeTablesDialog::kSeriesList, ui::LB_SETCURSEL, ui::LBN_SELCHANGE, 0);
    choose(d, pt::CPipeTablesDialog::kDimensionList, ui::LB_SETSEL, ui::LBN_SELCHANGE, 1, 0);
  }
  // Gives the enabled bit of a dimension of series CU1, or 99 when the dimension is not found, so
  // that an unknown name is not taken for a disabled one. The series itself must exist.
  static uint32_t copperFlags(const char* dimension) {
    const pt::CPipeDimension* found = getPipeSeriesTable()->FindSeries("CU", "CU1")->FindDimension(dimension);
    return found ? found->flags & pt::kDimensionEnabled : 99;
  }

  ostest::TempDir dir_{"pipedatacommand"};
  // Declared after dir_, since its initialiser uses the path of dir_.
  ostest::EnvVar common_{"MVK_PROGRAM_FILES_COMMON", dir_.path().c_str()};
  os::RecordingMessageBoxHost boxes_;
  std::unique_ptr<PotableCadApp> app_;
};

TEST_F(PipeDataCommandTest, OkStoresTheInactiveDimensionsAndTheReferenceTables) {
  C1988Config& config = getC1988Config();
  config.method = C1988Config::kDin1988_300;
  // Starts above kCaptured, so that the fall back to that stage after OK can be seen.
  config.calcLevel = C1988Config::kSized;
  std::vector<std::string> offered;
  run([&](ui::HWND d) {
    switchOffSecondCopper(d);
    ui::HWND reference = ui::GetDlgItem(d, pt::CPipeTablesDialog::kReferenceCombo);
    for (int i = 0; i < static_cast<int>(ui::SendMessage(reference, ui::CB_GETCOUNT, 0, 0)); ++i) {
      char text[256] = {};
      ui::SendMessage(reference, ui::CB_GETLBTEXT, static_cast<ui::WPARAM>(i),
                      reinterpret_cast<ui::LPARAM>(text));
      offered.push_back(text);
    }
    // Entry 0 is the text for no reference table; entry 1 is the one for metal pipes, stored below
    // as RefZeta_Metall.
    choose(d, pt::CPipeTablesDialog::kReferenceCombo, ui::CB_SETCURSEL, ui::CBN_SELCHANGE, 1);
    ui::Click(ui::GetDlgItem(d, ui::IDOK));
  });
  EXPECT_EQ(config.calcLevel, C1988Config::kCaptured);
  // Material and series are followed by one flag for each dimension in table order: 12x1 on, 15x1
  // off, 18x1 on. The flexible series MV1 is fully active and does not appear.
  EXPECT_EQ(config.deactivatedPipes, "CU#CU1:1:0:1;") << "all-active series are not listed";
  EXPECT_EQ(config.zetaToSystem, "CU;CU1;RefZeta_Metall#");
  ASSERT_EQ(offered.size(), 4u);
  EXPECT_EQ(offered[1], "Widerstandsbeiwerte: Metall-Rohrsysteme (CU, Rg, Fe)");
  // Just the part after the last # is compared, the key of the series.
  EXPECT_EQ(config.defaultRigidPipe.substr(config.defaultRigidPipe.rfind('#')), "#CU1");
  EXPECT_EQ(config.defaultFlexPipe.substr(config.defaultFlexPipe.rfind('#')), "#MV1");
  // A fresh MARVEKVARS reads from the drawing, so the values were stored there and not in the
  // configuration alone.
  MARVEKVARS drawing;
  EXPECT_EQ(drawing.getStringValue("DEAKTIVIERTE_ROHRE_1988", kVarsDrawing), "CU#CU1:1:0:1;");
  EXPECT_EQ(drawing.getStringValue("TW_ZETA_TO_SYSTEM", kVarsDrawing), "CU;CU1;RefZeta_Metall#");
}

TEST_F(PipeDataCommandTest, BothMethodsWithReferenceTablesOfferTheThree) {
  for (int method : {C1988Config::kDin1988_300, C1988Config::kSvgw}) {
    SCOPED_TRACE(method);
    getC1988Config().method = method;
    bool enabled = false;
    std::vector<std::string> offered;
    run([&](ui::HWND d) {
      ui::HWND reference = ui::GetDlgItem(d, pt::CPipeTablesDialog::kReferenceCombo);
      enabled = ui::IsWindowEnabled(reference);
      for (int i = 0; i < static_cast<int>(ui::SendMessage(reference, ui::CB_GETCOUNT, 0, 0)); ++i) {
        char text[256] = {};
        ui::SendMessage(reference, ui::CB_GETLBTEXT, static_cast<ui::WPARAM>(i),
                        reinterpret_cast<ui::LPARAM>(text));
        offered.push_back(text);
      }
      ui::Click(ui::GetDlgItem(d, ui::IDCANCEL));
    });
    EXPECT_TRUE(enabled);
    // The three reference tables and, in front of them, the text for an empty key.
    ASSERT_EQ(offered.size(), 4u);
    EXPECT_EQ(offered[0], getRefZetaText(""));
    for (const char* key : {"RefZeta_Metall", "RefZeta_Kunststoff", "RefZeta_Kunststoff_Schweiss"})
      EXPECT_NE(std::find(offered.begin(), offered.end(), getRefZetaText(key)), offered.end()) << key;
  }
}

TEST_F(PipeDataCommandTest, OtherMethodsOfferNoReferenceTableAndStageOneStays) {
  C1988Config& config = getC1988Config();
  config.method = C1988Config::kDin1988_3;
  config.calcLevel = C1988Config::kCaptured;
  // Starts as true, so that false can come from the dialog alone.
  bool referenceEnabled = true;
  run([&](ui::HWND d) {
    referenceEnabled = ui::IsWindowEnabled(ui::GetDlgItem(d, pt::CPipeTablesDialog::kReferenceCombo));
    ui::Click(ui::GetDlgItem(d, ui::IDOK));
  });
  EXPECT_FALSE(referenceEnabled);
  // OK without a change finds the stage at kCaptured and leaves it there; with no dimension
  // switched off the list stays empty.
  EXPECT_EQ(config.calcLevel, C1988Config::kCaptured);
  EXPECT_EQ(config.deactivatedPipes, "");
}

TEST_F(PipeDataCommandTest, CancelAfterChangesRestoresTheTablesFromTheSettings) {
  C1988Config& config = getC1988Config();
  config.calcLevel = C1988Config::kSized;
  config.deactivatedPipes = "CU#CU1:0:1:1;";
  // Brings the table flags in line with the setting before the dialog opens: 12x1 off, the other
  // two on.
  setPipeDimensionFlags(getPipeSeriesTable(), config.deactivatedPipes, pt::kDimensionEnabled);
  setNetErfassung(std::make_unique<mvkNetErfassung>());
  initLanguage(0, "de");
  CWaitMessage* wait = waitMessageWithWindow();
  // Emptied, so that the text found afterwards was set during this run.
  wait->m_text.clear();
  run([&](ui::HWND d) {
    switchOffSecondCopper(d);
    ui::Click(ui::GetDlgItem(d, ui::IDCANCEL));
  });
  EXPECT_EQ(wait->m_text, "Daten der Rohre werden aktualisiert...");
  EXPECT_FALSE(wait->IsWindowVisible());
  // The dialog had switched 15x1 off. After Cancel the flags follow the setting 0:1:1 again, so
  // 12x1 is off and 15x1 on.
  EXPECT_EQ(copperFlags("12x1"), 0u);
  EXPECT_EQ(copperFlags("15x1"), pt::kDimensionEnabled);
  EXPECT_EQ(config.calcLevel, C1988Config::kSized) << "a cancel keeps the stage";
  EXPECT_EQ(config.deactivatedPipes, "CU#CU1:0:1:1;");
  // The network was set for the whole process and is released here, so that no later test meets
  // it.
  setNetErfassung(nullptr);
}

}  // namespace
