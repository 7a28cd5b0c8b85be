/*
 * Checks how the application object reads, repairs and writes its settings, when automatic saving
 * falls due and which visual style is chosen. A typical test puts raw values into the registry
 * with Store, runs LoadSettings and compares the app's members and the settings objects of gw with
 * what should have come out. Some tests then run SaveSettings and look at the registry again, so
 * that both directions of a conversion are covered. The gw objects are global and not owned by the
 * app, so a test that changes them by hand puts them back at its end.
 */
#include "AppFixture.h"
#include "MainFrame.h"
#include "groundwork/VisualManager.h"
#include "ui/Wnd.h"

namespace dirur::test {
namespace {

class AppSettings : public AppTest {
 protected:
  // Gives the same company and profile names to the app and to gw. InitInstance is not called, so
  // LoadSettings can be run alone and as often as a test needs.
  void SetUp() override {
    AppTest::SetUp();
    app = MakeApp();
    app->SetRegistryKey("Marvek GmbH");
    app->m_pszAppName = "MarvekBQ13";
    gw::SetCompanyAndProfile("Marvek GmbH", "MarvekBQ13");
  }
  // A failed ASSERT_TRUE returns from this helper only; the calling test records the failure but
  // carries on.
  void Store(const char* name, const os::RegValue& value) {
    ASSERT_TRUE(os::RegSetValue(os::HKEY_CURRENT_USER, SettingsKey(), name, value));
  }
  std::unique_ptr<CMarvekZYApp> app;
};

TEST_F(AppSettings, AutoSaveIntervalTakesOnlyItsValidValues) {
  // Value and registry type both count: 600 is refused although 300 and 3600 pass, and the text
  // "120" is refused although the number 120 passes. The text row follows the row that loads 3600,
  // so a load that merely kept the old member would fail there.
  struct Case {
    os::RegValue stored;
    int32_t loaded;
  } cases[] = {
      {os::RegValue::Dword(600), 0},     {os::RegValue::Dword(300), 300}, {os::RegValue::Dword(120), 120},
      {os::RegValue::Dword(3600), 3600}, {os::RegValue::Text("120"), 0},  {os::RegValue::Binary("x"), 0},
  };
  for (const Case& c : cases) {
    Store("BACKUP", c.stored);
    app->LoadSettings();
    EXPECT_EQ(app->autoSaveInterval, c.loaded);
  }
  // 300 can be loaded but belongs to no menu command, so no entry may carry the check mark.
  app->autoSaveInterval = 300;
  for (const CAutoSaveCommand& c : kAutoSaveCommands) EXPECT_FALSE(app->IsAutoSaveChecked(c.id)) << c.id;
  EXPECT_TRUE(app->OnCmdMsg(4114, 0, nullptr));
  EXPECT_EQ(app->autoSaveInterval, 900);
  for (const CAutoSaveCommand& c : kAutoSaveCommands)
    EXPECT_EQ(app->IsAutoSaveChecked(c.id), c.id == 4114u) << c.id;
  app->OnCmdMsg(4112, 0, nullptr);
  EXPECT_EQ(app->autoSaveInterval, 0);
  EXPECT_TRUE(app->IsAutoSaveChecked(4112));
}

// The interval chosen in the menu is kept at once: a run that ends without its regular end (a crash)
// starts the next one with it.
TEST_F(AppSettings, TheChosenAutoSaveIntervalIsWrittenWhenChosen) {
  for (const CAutoSaveCommand& c : kAutoSaveCommands) {
    Store("BACKUP", os::RegValue::Dword(3600));
    EXPECT_TRUE(app->OnCmdMsg(c.id, 0, nullptr));
    // Wipes the value in memory, so that the one compared below can only come from the registry.
    app->autoSaveInterval = -1;
    app->LoadSettings();  // the next start's reading
    EXPECT_EQ(app->autoSaveInterval, c.seconds) << c.id;
  }
}

TEST_F(AppSettings, LoadsDefaultsFixedValuesAndTheRecoveryFile) {
  // Whatever is stored, this one loads as 1, and SaveSettings writes 1 back over the 0.
  Store("Bruttozuerst", os::RegValue::Dword(0));
  // An empty text counts like a missing one: the default is loaded and later saved.
  Store("acRatextg", os::RegValue::Text(""));
  Store("acWotextg", os::RegValue::Text("WO_EIGEN"));
  Store("acSsTextHoehe", os::RegValue::Text("2.25"));
  Store("useSIeinheiten", os::RegValue::Dword(0));
  // Any number but 0 is meant as true here: 7 loads as true and is saved as 1.
  Store("acUseAcad2k", os::RegValue::Dword(7));
  Store("iUwertNks", os::RegValue::Dword(3));
  // A value of the wrong type gives the default 1, and saving replaces it with a REG_DWORD.
  Store("acDraw3d", os::RegValue::Text("wrong type"));
  // This entry is used once: loading moves the path into recoveryFile and deletes the value, and
  // SaveSettings does not bring it back.
  Store("ExceptionBackup", os::RegValue::Text("/tmp/crash.pro"));
  Store("HeadLogo", os::RegValue::Text("LOGO.BMP"));
  app->LoadSettings();
  const gw::CDrawSettings& d = gw::GetDrawSettings();
  EXPECT_EQ(gw::GetProjectSettings().bruttozuerst, 1);
  EXPECT_EQ(d.acRatextg, "RA_TEXTG_COMPLETE");
  EXPECT_EQ(d.acWotextg, "WO_EIGEN");
  EXPECT_EQ(d.acGetextg, "GE_TEXTG");
  EXPECT_FLOAT_EQ(d.acSsTextHoehe, 2.25f);
  EXPECT_FALSE(d.useSIeinheiten);
  EXPECT_TRUE(d.acUseAcad2k);
  EXPECT_EQ(d.acDraw3d, 1);
  EXPECT_EQ(d.loaded, 1);
  EXPECT_EQ(d.acLayerRahmen, "A____ZEICHNEN");
  EXPECT_EQ(d.acLayerVorl, "H____ZEICHNEN_VL");
  EXPECT_EQ(gw::GetUwertNks(), 3);
  EXPECT_EQ(app->beepAtError, 1);
  EXPECT_EQ(app->recoveryFile, "/tmp/crash.pro");
  EXPECT_FALSE(Setting("ExceptionBackup"));
  EXPECT_EQ(gw::GetProjectSettings().headLogo, "HeadLogo.bmp");

  app->SaveSettings();
  EXPECT_EQ(Setting("Bruttozuerst")->dword, 1u);
  EXPECT_EQ(Setting("acSsTextHoehe")->text, "2.250000");
  EXPECT_EQ(Setting("useSIeinheiten")->dword, 0u);
  EXPECT_EQ(Setting("acUseAcad2k")->dword, 1u);
  EXPECT_EQ(Setting("acDraw3d")->type, os::REG_DWORD);
  EXPECT_EQ(Setting("acRatextg")->text, "RA_TEXTG_COMPLETE");
  EXPECT_FALSE(Setting("ExceptionBackup"));
  // Read again, everything stays.
  gw::GetDrawSettings() = gw::CDrawSettings{};
  // The draw settings were just emptied, so 2.25 and false must come from what SaveSettings wrote.
  app->LoadSettings();
  EXPECT_FLOAT_EQ(gw::GetDrawSettings().acSsTextHoehe, 2.25f);
  EXPECT_FALSE(gw::GetDrawSettings().useSIeinheiten);
}

TEST_F(AppSettings, DefaultTextHeightIsSavedWithSixDecimals) {
  app->LoadSettings();
  app->SaveSettings();
  EXPECT_EQ(Setting("acSsTextHoehe")->text, "3.500000");
  EXPECT_EQ(Setting("strHkAnschlussGroup")->text, "AN019");
  EXPECT_EQ(Setting("iUwertNks")->dword, 2u);
}

TEST_F(AppSettings, TheLogoIsKeptOnlyWhenTheFileExists) {
  WriteText(dir.File("common/Marvek/PrintLayouts/Firma.bmp"), "bmp");
  // Only Firma.bmp was written to the layouts folder; the two other names have no file there and
  // fall back to the default logo.
  struct Case {
    const char* stored;
    const char* loaded;
  } cases[] = {{"Firma.bmp", "Firma.bmp"}, {"Fehlt.bmp", "HeadLogo.bmp"}, {"_HeadLogo.BMP", "HeadLogo.bmp"}};
  for (const Case& c : cases) {
    Store("HeadLogo", os::RegValue::Text(c.stored));
    app->LoadSettings();
    EXPECT_EQ(gw::GetProjectSettings().headLogo, c.loaded) << c.stored;
  }
}

TEST_F(AppSettings, AutoSaveIsDueAtTheFirstTickAfterAChange) {
  RecordingWindow main;
  ASSERT_TRUE(main.CreateEx(0, "Frame", "", ui::WS_OVERLAPPED, RECT{0, 0, 10, 10}, nullptr, 0));
  app->m_pMainWnd = &main;
  app->autoSaveInterval = 120;
  // The time goes on adding up while the project is unchanged: 300 ticks of 2 seconds make 600,
  // well past the interval of 120. That is why the first tick after the change is due at once and
  // sets the counter back to 0.
  for (int tick = 0; tick < 300; ++tick) EXPECT_FALSE(app->AutoSaveTick(2));  // ten minutes unchanged
  ui::PumpMessages();
  EXPECT_TRUE(main.messages.empty());
  gw::GetCentralObject().Project().SetModifiedFlag(true);
  EXPECT_TRUE(app->AutoSaveTick(2));
  EXPECT_EQ(CMarvekZYApp::AutoSaveCounter(), 0);
  ui::PumpMessages();
  EXPECT_EQ(main.messages, (std::vector<ui::UINT>{0x5A6}));
  // Off: nothing counts.
  app->autoSaveInterval = 0;
  EXPECT_FALSE(app->AutoSaveTick(2));
  EXPECT_EQ(CMarvekZYApp::AutoSaveCounter(), 0);
  // The window is local to this test while the app belongs to the fixture and outlives it.
  app->m_pMainWnd = nullptr;
  gw::GetCentralObject().Project().SetModifiedFlag(false);
}

TEST_F(AppSettings, StylesWithoutDescriptionAreNotListedAndTheLanguageStyleWins) {
  const std::string styles = dir.File("Support/Styles/");
  WriteText(styles + "Marvek_Blue_Style.xml", "<S><DESCRIPTION><NAME>Blau</NAME></DESCRIPTION></S>");
  WriteText(styles + "EN_Style.xml", "<S><DESCRIPTION></DESCRIPTION></S>");
  WriteText(styles + "Broken_Style.xml", "<S><DESCRIPTION><NAME>x</NAME></S>");  // never closed
  WriteText(styles + "Plain_Style.xml", "<S><NAME>Ohne</NAME></S>");
  WriteText(styles + "Other.xml", "<S><DESCRIPTION></DESCRIPTION></S>");
  // A file is listed if its name ends in _Style.xml, it can be parsed and it has a DESCRIPTION. An
  // empty DESCRIPTION is enough and gives an empty name, which keeps styleNames in step with
  // styleFiles.
  app->ScanStyles();
  EXPECT_EQ(app->styleFiles, (std::vector<std::string>{"EN_Style.xml", "Marvek_Blue_Style.xml"}));
  EXPECT_EQ(app->styleNames, (std::vector<std::string>{"", "Blau"}));
  // The third row shows the last resort: without a file for the language or the blue style, the
  // first entry of the list is taken, not the first by alphabet.
  struct Case {
    const char* language;
    std::vector<std::string> files;
    const char* chosen;
  } cases[] = {
      {"EN", {"EN_Style.xml", "Marvek_Blue_Style.xml"}, "EN_Style.xml"},
      {"DE", {"EN_Style.xml", "Marvek_Blue_Style.xml"}, "Marvek_Blue_Style.xml"},
      {"DE", {"EN_Style.xml", "A_Style.xml"}, "EN_Style.xml"},
      {"DE", {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseDefaultStyle(c.language, c.files), c.chosen);
  // Loading the settings chooses and applies the default style.
  app->uiLanguage = "DE";
  app->LoadSettings();
  EXPECT_EQ(app->styleName, "Marvek_Blue_Style.xml");
  EXPECT_EQ(gw::CVisualManager::GetInstance().StyleName(), "Blau");
  // The manager is a singleton and would carry the applied style into later tests.
  gw::CVisualManager::DestroyInstance();
}

}  // namespace
}  // namespace dirur::test
