/*
 * Checks that initialising the manufacturer data fails with one message box while no catalogue is
 * installed, succeeds once one is, and does no visible work when repeated. The fixture starts the
 * application on a temporary folder and puts its own window object on the wait message's progress
 * bar, so the test can compare the exact positions reached. The wait message is shared through its
 * holder, so teardown has to give the bar back.
 */
#include "../../../cadframework/tests/CadTestDrawing.h"
#include "../../../platform/os/tests/TestSupport.h"
#include "ArticleDb.h"
#include "Config1988.h"
#include "DllDialog.h"
#include "DrawingData.h"
#include "ManufacturerData.h"
#include "MarvekLib.h"
#include "MatRecordList.h"
#include "PotableCadApp.h"
#include "PotableReports.h"
#include "PotableWindowsTestSupport.h"
#include "PrintInfoRegistry.h"
#include "ReportUtil.h"
#include "WaitMessage.h"
#include "WaitMessageTestSupport.h"
#include "modelcore/CatalogManager.h"
#include "os/MessageBox.h"
#include "os/Module.h"
#include "ui/Controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The positions the wait message's progress bar is set to.
class ManufacturerDataBar : public ui::CWnd {
 public:
  std::vector<int> positions;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // Recorded first, then passed on, so the bar still handles the message as usual.
    if (message == ui::PBM_SETPOS) positions.push_back(static_cast<int>(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class ManufacturerDataTest : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    MatReleaseAll();
    app_ = std::make_unique<PotableCadApp>(nullptr);
    ASSERT_EQ(app_->initApp(), 0);
    initLanguage(0, "de");
    CWaitMessage* wait = waitMessageWithWindow();
    ASSERT_TRUE(wait->m_hWnd);
    // The handle moves from m_progress to bar_, so that messages to the control pass through the
    // recording WindowProc.
    wait->m_progress.Detach();
    bar_.Attach(ui::GetDlgItem(wait->m_hWnd, 1000));
  }
  void TearDown() override {
    // The handle is null if SetUp stopped before attaching the bar; then there is nothing to
    // return.
    if (ui::HWND bar = bar_.Detach()) mvkWaitMessageHolder::getInstance()->get()->m_progress.Attach(bar);
    app_->unRegisterServices();
    app_.reset();
    restorePotableWindows();
    mvkCatalogManager::getInstance()->close();
    MatReleaseAll();
    CadTestDrawing::TearDown();
  }
  // The user catalogue for drinking water, installed in the test's folder.
  void installCatalogue() {
    ostest::Touch(dir_ / "Marvek/desktop.info",
                  "[DESKTOP_INFO]\n[KATALOG]\nID:RN_USER\nPFAD:Benutzer\nARTEN:RS_TW\nMMD:Benutzer.mmd\n"
                  "[ENDE_KATALOG]\n[ENDE_DESKTOP_INFO]\n");
    ASSERT_GE(MatCreateRecord("USER", "Benutzer", nullptr), 0);
    // Folder and file name have to match the PFAD and MMD entries written to desktop.info above.
    ostest::Touch(dir_ / "Marvek/Benutzer/Benutzer.mmd", "MMD3USER");
    ASSERT_TRUE(mvkCatalogManager::getInstance()->init("desktop.info", "", {}));
  }

  ostest::TempDir dir_{"manufacturerdata"};
  // Built from dir_'s path, so dir_ must stay declared before it.
  ostest::EnvVar common_{"MVK_PROGRAM_FILES_COMMON", dir_.path().c_str()};
  os::RecordingMessageBoxHost boxes_;
  std::unique_ptr<PotableCadApp> app_;
  ManufacturerDataBar bar_;
};

TEST_F(ManufacturerDataTest, WithoutCatalogueTheMessageComesAndTheNextCommandTriesAgain) {
  std::string text;
  ASSERT_TRUE(mvkLoadString(text, kManufacturerDataNoCatalogText));
  // An empty string here would make the comparison with the box's text below meaningless.
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(initManufacturerData(), 0);
  EXPECT_FALSE(isModuleInitialised());
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, text);
  EXPECT_FALSE(mvkWaitMessageHolder::getInstance()->get()->IsWindowVisible());

  installCatalogue();
  // Drops what the failed attempt recorded, leaving only the successful run's positions to
  // compare.
  bar_.positions.clear();
  EXPECT_EQ(initManufacturerData(), 1);
  EXPECT_TRUE(isModuleInitialised());
  EXPECT_EQ(bar_.positions, (std::vector<int>{0, 30, 60, 80, 100}));
  EXPECT_EQ(mvkWaitMessageHolder::getInstance()->get()->m_text, "Herstellerdaten werden initialisiert...");
  // Still the one box of the failed attempt: success adds none.
  EXPECT_EQ(boxes_.boxes.size(), 1u);
  CPrintInfoRegistry::POSITION at = 0;
  EXPECT_NE(CPrintInfoRegistry::GetInstance().GetFirstPrintInfo(at, "Trinkwasser"), nullptr);
  EXPECT_TRUE(potableReportEntry(7)->fill) << "the water-heater printout is filled";

  bar_.positions.clear();
  EXPECT_EQ(initManufacturerData(), 1);
  EXPECT_TRUE(bar_.positions.empty()) << "a second command shows no wait";
}

}  // namespace
