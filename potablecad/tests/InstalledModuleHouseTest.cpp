#include "../../cadframework/tests/CadTestDrawing.h"
#include "../../platform/gfx/tests/TestSupport.h"
#include "../../platform/os/tests/TestSupport.h"
#include "CtrString.h"
#include "InstalledModuleSupport.h"
#include "PrintEngine.h"
#include "RegUtil.h"
#include "VxRnModuleExports.h"
#include "WaitMessageTestSupport.h"
#include "gfx/DC.h"
#include "modelcore/CatalogManager.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "ui/Controls.h"
#include "ui/Host.h"
#include "ui/PrintInfo.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kHouseInitText = "Herstellerdaten werden initialisiert...";

// The progress bar of the module's wait message, taken over for a while: every position set, with
// the text the window shows at that moment.
class HouseWaitBar : public WaitStepsBar {
 public:
  std::vector<int> positionsWith(const std::string& text) const {
    std::vector<int> positions;
    for (const auto& [shown, position] : steps)
      if (shown == text) positions.push_back(position);
    return positions;
  }
  // The bar of the module's wait window, found by the text it shows.
  bool takeOver(const std::string& text) {
    for (ui::HWND window : ui::TopLevelWindows()) {
      if (ui::GetWindowText(ui::GetDlgItem(window, 1001)) != text) continue;
      ui::HWND bar = ui::GetDlgItem(window, 1000);
      owner_ = ui::CWnd::FromHandlePermanent(bar);
      if (owner_) owner_->Detach();
      return Attach(bar);
    }
    return false;
  }
  ~HouseWaitBar() override {
    ui::HWND bar = Detach();
    if (owner_ && bar) owner_->Attach(bar);
  }

 private:
  ui::CWnd* owner_ = nullptr;
};

// The house drawing of tests/data (written by tools/mkhouse: a house connection, a water heater, a cold
// and a hot riser of three floors, twelve taps) as the working drawing, and a catalogue
// list of the installation's user catalogue and the drawing's symbol catalogue (Haus.tec).
class InstalledModuleHouse : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    // The user's languages, as the installation enters them.
    CRegUtil::setLanguage("de");
    CRegUtil::setPrintLanguage("de");
    ASSERT_EQ(db.readDxfFile(MVK_TEST_DATA_DIR "/Haus.dxf"), cad::eOk);
    ostest::Touch(
        folder_.path() + "/desktop.info",
        std::string("[DESKTOP_INFO]\nVERSION:1\n[KATALOG]\nID:RN_USER\nNAME:Benutzerdefiniert\nPFAD:") +
            MVK_COMMON_DIR +
            "/Marvek/Kataloge/Benutzer\nARTEN:RS_TW\nMMD:Benutzer.mmd\n"
            "[ENDE_KATALOG]\n[KATALOG]\nID:TW_HAUS\nNAME:Haus\nPFAD:" MVK_TEST_DATA_DIR
            "\nARTEN:TEC_TW\nTecFile_TW:Haus.tec\n[ENDE_KATALOG]\n[ENDE_DESKTOP_INFO]\n");
  }
  // The host unloads the module before the process ends (its captured network is freed then).
  void TearDown() override {
    if (installed_.entry) {
      EXPECT_EQ(installed_.entry(MvkAppDbx::kUnloadAppMsg, nullptr), 0);
    }
    mvkCatalogManager::getInstance()->close();
    CadTestDrawing::TearDown();
  }
  bool openCatalogues() {  // as the host does
    return mvkCatalogManager::getInstance()->init(folder_.path() + "/desktop.info", "", {});
  }

  InstalledPotableModule installed_;
  ostest::TempDir folder_{"househost"};
  ostest::EnvVar common_{"MVK_PROGRAM_FILES_COMMON", MVK_COMMON_DIR};
  ostest::EnvVar registry_{"MVK_REGISTRY_DIR", (folder_.path() + "/registry").c_str()};
  os::RecordingMessageBoxHost boxes_;
  ui::ScriptedHost host_;
};

// The desktop's calculation through the installed module on the house drawing: the first command
// without a catalogue says so and leaves the module uninitialised; once the host has opened the
// catalogues, the next one initialises the manufacturer data under the wait message, captures the
// house, sizes it and holds results; a further one initialises nothing. The reports of the themes
// fill through the module's fill entry and print.
TEST_F(InstalledModuleHouse, TheDesktopsCalculationSizesTheHouseAndItsReportsPrint) {
  ASSERT_NO_FATAL_FAILURE(installed_.start());
  CVxRnModuleExports& desk = *installed_.exports();

  desk.Calculate();
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text.rfind("Es sind keine Herstellerdaten für Trinkwasser installiert.", 0), 0u);
  EXPECT_EQ(desk.calculated, 0);

  HouseWaitBar bar;
  ASSERT_TRUE(bar.takeOver(kHouseInitText));
  ASSERT_TRUE(openCatalogues());
  boxes_.Answer(os::IDYES);  // every object on the drinking-water layers
  desk.Calculate();
  ASSERT_EQ(boxes_.boxes.size(), 2u) << boxes_.boxes.back().text;
  EXPECT_EQ(boxes_.boxes[1].text.rfind("Sollen alle Objekte auf den Trinkwasser-Layern erfasst werden?", 0),
            0u);
  EXPECT_EQ(bar.positionsWith(kHouseInitText), (std::vector<int>{0, 30, 60, 80, 100}));
  EXPECT_EQ(bar.positionsWith("Trinkwasseranlage: Bemessung der Leitungsanlage...").back(), 100);
  EXPECT_EQ(desk.calculated, 1);
  // Its only messages: the series the pipes took has no loss-coefficient table of its own.
  for (const VxRnModule::tReport& report : desk.reports)
    EXPECT_NE(report.text.rfind("Fehler Widerstandsbeiwerte", 0), std::string::npos) << report.text;

  CArrayEx<VxRnModule::tMainTheme> themes;
  ASSERT_EQ(desk.GetReportThemes(themes), 4);
  int entries = 0;
  const VxRnModule::tMainTheme::tSubTheme* segments = nullptr;
  for (const VxRnModule::tMainTheme& theme : themes)
    for (const VxRnModule::tMainTheme::tSubTheme& report : theme.subThemes) {
      ++entries;
      if (theme.text == "Trinkwasser" && report.text == "Teilstrecken") segments = &report;
    }
  EXPECT_EQ(entries, 26);
  ASSERT_NE(segments, nullptr);
  EXPECT_TRUE(segments->fill(nullptr, nullptr, segments->engine));
  const std::string pdf = folder_.path() + "/teilstrecken.pdf";
  {
    std::unique_ptr<gfx::DC> dc = gfx::DC::CreatePdf(pdf);
    ui::CPrintInfo info;
    EXPECT_FALSE(segments->fill(dc.get(), &info, segments->engine));
    const int pages = segments->engine->GetPageCount();
    ASSERT_GT(pages, 0);
    dc->StartDoc("Teilstrecken");
    for (int page = 0; page < pages; ++page) {
      dc->StartPage();
      segments->engine->SetCurPage(page);
      segments->engine->SetEngineDC(dc.get());
      segments->engine->RenderPage(0, 0);
      dc->EndPage();
    }
    segments->engine->SetEngineDC(nullptr);
    dc->EndDoc();
  }
  if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
    const std::string text = gfxtest::RunCommand("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    // The house connection's segment branches to the cold riser and the heater; the hot-water segments
    // (PWH) are sized too; the runs end at the taps; the pipes took the drawing's default series.
    for (const char* word :
         {"Trinkwasser - Teilstrecken", "Verzweigung nach TS-Nr.: 2, 9", "PWH", "An Entnahmearmatur: WC",
          "An Entnahmearmatur: Dusche", "Edelstahlrohr EN 10312"})
      EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
  }

  bar.steps.clear();
  desk.Calculate();
  EXPECT_TRUE(bar.positionsWith(kHouseInitText).empty()) << "no second initialisation";
  EXPECT_EQ(desk.calculated, 1);
  EXPECT_EQ(boxes_.boxes.size(), 2u);

  // The export runs in the print language (German): the bill of materials names its trade through the
  // word book the module found beside itself.
  const std::string asd = folder_.path() + "/haus.asd";
  desk.ExportStuecklisteAsd(asd);
  // The check valve's key keeps its misspelling too; the circulation summaries count under it.
  CtrString::setLanguage("de");
  EXPECT_STREQ(CtrString::translate("Rückflussvehinderer"), "Rückflussverhinderer");
  EXPECT_STREQ(CtrString::translate("- Anzahl Rückflussvehinderer: %d"), "- Anzahl Rückflussverhinderer: %d");
  CtrString::resetLanguage();
  std::string written;
  ASSERT_TRUE(os::ReadFile(asd, written));
  EXPECT_NE(written.find("Name:Trinkwasser"), std::string::npos) << written;
  EXPECT_EQ(written.find("Tinkwasser"), std::string::npos);
}

}  // namespace
