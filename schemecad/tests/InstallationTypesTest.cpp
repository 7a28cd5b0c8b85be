/*
 * Drives the installation type list from the drawing's variables and checks both what it offers
 * and what it writes back. A test stores a catalogue id, a key or a manufacturer, calls
 * refreshInstallationTypes(), and then reads the module's names, keys and selection together with
 * the variables. The fixture writes two article records and a catalogue list to the test folder,
 * then loads that list into the catalogue manager shared by the whole process. The last test
 * continues through a combo box and a popup menu, whose answer comes from a scripted host.
 */
#include "ArticleDb.h"
#include "InstallationTypeCombo.h"
#include "InstallationTypes.h"
#include "MarvekLib.h"
#include "MatRecordList.h"
#include "SchemeFixture.h"
#include "modelcore/CatalogManager.h"
#include "ui/App.h"
#include "ui/Controls.h"
#include "ui/Host.h"
#include "ui/Wnd.h"

#include <fstream>
#include <optional>

namespace {

// Two drinking-water catalogues of their own article databases: "TW_A" (manufacturer "EINA" with a key
// listed twice) and "TW_B" ("EINB"), the catalogue list read from the test's folder.
class InstallationTypes : public schemetest::SchemeSettingsTest {
 protected:
  void SetUp() override {
    SchemeSettingsTest::SetUp();
    initLanguage(0, "de");
    // The manager is one shared instance, so the path of the list it holds is kept for TearDown.
    // An empty path stands for a manager that was not initialised.
    mvkCatalogManager* catalogs = mvkCatalogManager::getInstance();
    previousList_ = catalogs->isInitialised() ? catalogs->getInfoFilePath() : std::string();
    MatReleaseAll();
    // The third row repeats the key "AP". The expected lists below hold "Aufputz" and leave
    // "Doppelt" out, so three rows give two types beside "keine".
    MakeRecord("EINA", "Einbau A", {{"Aufputz", "AP"}, {"Unterputz", "UP"}, {"Doppelt", "AP"}});
    MakeRecord("EINB", "Einbau B", {{"Vorwand", "VW"}});
    // The stream is a temporary, closed at the end of the statement, so the whole list is on disk
    // before init() reads it. The MMD entries name the files MakeRecord has just written.
    std::ofstream(dir_ / "desktop.info")
        << "[DESKTOP_INFO]\nVERSION:1\n"
           "[KATALOG]\nID:TW_A\nNAME:Katalog A\nPFAD:.\nARTEN:RS_TW\nMMD:EINA.mmd\n"
           "[ENDE_KATALOG]\n"
           "[KATALOG]\nID:TW_B\nNAME:Katalog B\nPFAD:.\nARTEN:RS_TW\nMMD:EINB.mmd\n"
           "[ENDE_KATALOG]\n[ENDE_DESKTOP_INFO]\n";
    ASSERT_TRUE(catalogs->init(dir_ / "desktop.info", "", {}));
    // All four variables exist as empty texts before a test runs, so a test that sets one of them
    // knows the others are blank.
    for (const char* name :
         {"EINBAUART_CATALOGID", "EINBAUART_KZL", "HERSTELLER_KATALOG1988", "HERSTELLER_DIN1988"}) {
      const std::string empty;
      vars_->addString(name, &empty, kVarsDrawing);
    }
  }
  void TearDown() override {
    MatReleaseAll();
    // The shared manager outlives the test: it is closed if it was not initialised before,
    // otherwise it is loaded again with the earlier list.
    mvkCatalogManager* catalogs = mvkCatalogManager::getInstance();
    if (previousList_.empty())
      catalogs->close();
    else
      catalogs->init(previousList_, "", {});
    SchemeSettingsTest::TearDown();
  }
  // Writes one record to <id>.mmd: table "DIN1988" holds table "Texte", with one row per type, its
  // name in column 0 and its key in column 1. The rows get the made-up row keys Einbauart0,
  // Einbauart1 and so on. The record is saved before it is released, so the tests work from the
  // file. A failing ASSERT_GE leaves this helper only; SetUp would carry on.
  void MakeRecord(const char* id, const char* name, std::vector<std::pair<const char*, const char*>> rows) {
    ASSERT_GE(MatCreateRecord(id, name, (dir_ / (std::string(id) + ".mmd")).c_str()), 0);
    CMatTableBody* din = MatCreateTable(nullptr, "DIN1988", MAT_VOID, 1);
    CMatTableBody* texts = MatCreateTable(din, "Texte", MAT_STRING, 2);
    for (size_t i = 0; i < rows.size(); ++i) {
      const MATHANDLE key = MatAddString(("Einbauart" + std::to_string(i)).c_str());
      MatSetValue(rows[i].first, texts, key, 0, 0);
      MatSetValue(rows[i].second, texts, key, 1, 0);
    }
    MatSaveModified(true);
    MatReleaseAll();
  }
  void Set(const char* name, const std::string& value) { vars_->setString(name, &value, kVarsDrawing, 0); }
  std::string Get(const char* name) { return vars_->getStringValue(name, kVarsDrawing, ""); }

  std::string previousList_;
};

TEST_F(InstallationTypes, WithoutCatalogueOnlyNone) {
  // With every variable blank the none entry still stands in both lists. The variable then holds
  // "_NONE_", while getSelectedInstallationType() answers with an empty text.
  refreshInstallationTypes();
  EXPECT_EQ(installationTypeNames(), std::vector<std::string>{"keine"});
  EXPECT_EQ(installationTypeKeys(), std::vector<std::string>{"_NONE_"});
  EXPECT_EQ(getSelectedInstallationType(), "");
  EXPECT_EQ(Get("EINBAUART_KZL"), "_NONE_");
}

TEST_F(InstallationTypes, TheStoredKeySelectsAndAnUnknownOneFallsBackToNone) {
  Set("EINBAUART_CATALOGID", "TW_A");
  const struct {
    const char* stored;
    int selection;
    const char* written;
  } cases[] = {{"UP", 2, "UP"}, {"AP", 1, "AP"}, {"XX", 0, "_NONE_"}, {"", 0, "_NONE_"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Set("EINBAUART_KZL", c.stored);
    refreshInstallationTypes();
    EXPECT_EQ(installationTypeNames(), (std::vector<std::string>{"keine", "Aufputz", "Unterputz"}));
    EXPECT_EQ(installationTypeSelection(), c.selection);
    EXPECT_EQ(Get("EINBAUART_KZL"), c.written);
  }
}

TEST_F(InstallationTypes, TheCatalogueFollowsTheDrinkingWaterManufacturer) {
  Set("EINBAUART_CATALOGID", "TW_A");
  // The stored catalogue and the manufacturer disagree on purpose. The manufacturer wins: TW_B is
  // the catalogue whose record is EINB, so the id is rewritten and its single key "VW" follows the
  // none key.
  Set("HERSTELLER_KATALOG1988", "EINB");
  refreshInstallationTypes();
  EXPECT_EQ(Get("EINBAUART_CATALOGID"), "TW_B");
  EXPECT_EQ(installationTypeKeys(), (std::vector<std::string>{"_NONE_", "VW"}));
}

// The "..." menu: another catalogue replaces the list and the drinking-water manufacturer follows it.
TEST_F(InstallationTypes, ChoosingAnotherCatalogueSetsTheManufacturer) {
  Set("EINBAUART_CATALOGID", "TW_A");
  Set("HERSTELLER_KATALOG1988", "EINA");
  ui::CWinApp app;  // the menu belongs to the main window
  ui::CWnd frame;
  ASSERT_TRUE(
      frame.CreateEx(0, "Frame", "Optionen", ui::WS_OVERLAPPED, ui::RECT{0, 0, 300, 200}, nullptr, 0));
  app.m_pMainWnd = &frame;
  ui::CComboBox combo;
  ASSERT_TRUE(combo.Create(ui::WS_CHILD | ui::CBS_DROPDOWNLIST, ui::RECT{0, 0, 200, 100}, &frame, 2046));
  refreshInstallationTypes();
  fillInstallationTypeCombo(combo);
  // "keine", "Aufputz" and "Unterputz".
  EXPECT_EQ(combo.GetCount(), 3);
  ui::ScriptedHost host;
  std::vector<std::string> offered;
  // Records the texts offered, then answers with the command id of position 1, "Katalog B". The
  // menu can be read only while the request is being answered, so the texts are copied here.
  host.chooseMenuItem = [&](const ui::PopupMenuRequest& request) {
    for (int i = 0; i < ui::GetMenuItemCount(request.menu); ++i)
      offered.push_back(ui::GetMenuString(request.menu, i));
    return ui::GetMenuItemID(request.menu, 1);
  };
  chooseInstallationTypeCatalog(combo, nullptr);
  EXPECT_EQ(offered, (std::vector<std::string>{"Katalog A", "Katalog B"}));
  EXPECT_EQ(Get("EINBAUART_CATALOGID"), "TW_B");
  EXPECT_EQ(Get("HERSTELLER_KATALOG1988"), "EINB");
  // One manufacturer variable takes the record's id, the other its readable name.
  EXPECT_EQ(Get("HERSTELLER_DIN1988"), "Einbau B");
  ASSERT_EQ(combo.GetCount(), 2);
  EXPECT_EQ(combo.GetLBText(1), "Vorwand");
  // The application must not keep a pointer to the frame, which is destroyed before it.
  app.m_pMainWnd = nullptr;
  frame.DestroyWindow();
}

}  // namespace
