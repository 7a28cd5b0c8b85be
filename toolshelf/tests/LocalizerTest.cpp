#include "LangFilter.h"
#include "Localizer.h"
#include "RegUtil.h"
#include "ScrambleByte.h"
#include "os/Registry.h"
#include "os/ShellFolders.h"

#include "../../platform/os/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

void WriteRegionFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

void WriteScrambled(const fs::path& path, std::string content) {
  for (char& c : content) c = static_cast<char>(static_cast<unsigned char>(c) + kScrambleByte);
  WriteRegionFile(path, content);
}

const std::string kEnv = "Software\\Marvek GmbH\\Env";

// A registry and an installation folder of its own for each test; the localizer starts empty.
class LocalizerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os::SetRegistryDirectory(dir_.path() + "/registry");
    CLocalizer::destroy();
    CLocalizer::SetEditionData("", "");
  }
  void TearDown() override { CLocalizer::destroy(); }

  std::string Root() const { return dir_.path(); }
  std::string Support() const { return dir_.path() + "/Support/"; }
  void SetUser(const char* name, const char* value) {
    os::RegSetValue(os::HKEY_CURRENT_USER, kEnv, name, os::RegValue::Text(value));
  }

  ostest::TempDir dir_{"mvkloc"};
};

TEST_F(LocalizerTest, RegionMapsMergeIntoOneMap) {
  WriteRegionFile(Support() + "Map_A.Region1",
        "[Map]\r\n[DEU]\r\nName:DEU:Deutschland\r\nDefaultLanguage:de\r\nDefaultPrintLanguage:fr\r\n"
        "[Files]\r\nVorlage:..\\Vorlagen\\a.xlt:b.xlt\r\nTemp:<TEMP>x.txt:<TEMP>y.txt\r\n[ENDE_Files]\r\n"
        "[MMDs]\r\nMMD:Artikel:Artikel_DEU\r\n[ENDE_MMDs]\r\n[ENDE_DEU]\r\n"
        "[OES]\r\nName:OES\r\n[ENDE_OES]\r\n[ENDE_Map]\r\n");
  WriteScrambled(
      Support() + "Map_B.Regionx",
      "[Map]\r\n[DEU]\r\nName:DEU\r\nDefaultLanguage:en\r\n[ENDE_DEU]\r\n[CHE]\r\nName:CHE\r\n[ENDE_CHE]\r\n"
      "[ENDE_Map]\r\n");
  WriteRegionFile(Support() + "Map_C.Region2", "[Map]\r\n[DEU]\r\nName:DEU\r\n");  // damaged: adds nothing
  WriteScrambled(Support() + "data.ppx",
                 "[Edition]\r\nName:Profi:x\r\nVersionName:2024\r\n[ENDE_Edition]\r\n");

  CLocalizer& localizer = CLocalizer::instance();
  ASSERT_TRUE(localizer.init(Root().c_str()));
  std::vector<std::string> regions;
  localizer.GetAvailableRegions(regions);
  ASSERT_EQ(regions.size(), 3u);
  EXPECT_EQ(regions[0], "DEU:Deutschland");
  EXPECT_EQ(localizer.GetDefaultLanguageFor("DEU"), "de");  // the first map's leaf wins
  EXPECT_EQ(localizer.GetDefaultPrintLanguageFor("DEU"), "fr");
  EXPECT_EQ(localizer.GetDefaultLanguageFor("XYZ"), "");
  EXPECT_EQ(localizer.GetRegionsNodeFor("deu"), nullptr);  // codes compare with case

  CNode* files = localizer.GetRegionsNodeFor("DEU")->FindChild("Files");
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(files->FindLeaf("Vorlage")->GetStrLeafValue(1, ':', ""), Root() + "/Vorlagen/a.xlt");
  EXPECT_EQ(files->FindLeaf("Vorlage")->GetStrLeafValue(2, ':', ""), Support() + "b.xlt");
  EXPECT_EQ(files->FindLeaf("Temp")->GetStrLeafValue(1, ':', ""), os::GetTempPath() + "x.txt");
  EXPECT_EQ(files->FindLeaf("Temp")->GetStrLeafValue(2, ':', ""), os::GetTempPath() + "y.txt");

  // No region chosen anywhere: the first one, stored for this installation only.
  EXPECT_EQ(localizer.GetMyRegionsToken(), "DEU");
  EXPECT_EQ(localizer.GetLocalizedMMD("ARTIKEL"), "Artikel_DEU");
  EXPECT_EQ(localizer.GetLocalizedMMD("Other"), "Other");
  EXPECT_FALSE(os::RegGetValue(os::HKEY_CURRENT_USER, kEnv, "Region"));
  // The user had no languages: the region's defaults are written.
  std::string language;
  EXPECT_TRUE(CRegUtil::getLanguage(language, true));
  EXPECT_EQ(language, "de");
  EXPECT_TRUE(CRegUtil::getPrintLanguage(language, true));
  EXPECT_EQ(language, "fr");

  EXPECT_EQ(CLocalizer::GetEditionName(), "Profi");
  EXPECT_EQ(CLocalizer::GetVersionName(), "2024");
}

TEST_F(LocalizerTest, CurrentRegionComesFromEnvThenTheStoredChoice) {
  WriteRegionFile(Support() + "Map_A.Region1",
        "[Map]\r\n[DEU]\r\nName:DEU\r\n[ENDE_DEU]\r\n[OES]\r\nName:OES\r\n"
        "DefaultLanguage:en\r\n[ENDE_OES]\r\n[CHE]\r\nName:CHE\r\n[ENDE_CHE]\r\n"
        "[ENDE_Map]\r\n");
  std::string supportKey = "Software\\Marvek GmbH\\" + Support().substr(1, Support().size() - 2);
  for (char& c : supportKey)
    if (c == '/') c = '\\';
  SetUser("Region", "ITA");  // not in the map
  os::RegSetValue(os::HKEY_CURRENT_USER, supportKey, "Region", os::RegValue::Text("CHE"));
  ASSERT_TRUE(CLocalizer::instance().init(Root().c_str()));
  EXPECT_EQ(CLocalizer::instance().GetMyRegionsToken(), "CHE");

  // changeRegionTo stores the choice in both places and writes a missing "Lang".
  EXPECT_FALSE(CLocalizer::instance().changeRegionTo("XYZ"));
  ASSERT_TRUE(CLocalizer::instance().changeRegionTo("OES"));
  EXPECT_EQ(os::RegGetValue(os::HKEY_CURRENT_USER, kEnv, "Region")->text.empty(), false);
  EXPECT_EQ(CRegUtil::getRegCompanyProfileString("Env", "Region", ""), "OES");
  EXPECT_EQ(CRegUtil::getRegCompanyProfileString(
                supportKey.substr(std::string("Software\\Marvek GmbH\\").size()), "Region", ""),
            "OES");
  std::string language;
  ASSERT_TRUE(CRegUtil::getLanguage(language, true));
  EXPECT_EQ(language, "en");

  // A new start: Env now names a region of the map.
  CLocalizer::destroy();
  ASSERT_TRUE(CLocalizer::instance().init(Root().c_str()));
  EXPECT_EQ(CLocalizer::instance().GetMyRegionsToken(), "OES");
}

TEST_F(LocalizerTest, LocalizedFileTriesTheCandidatesInOrder) {
  WriteRegionFile(Support() + "Map_A.Region1", "[Map]\r\n[DEU]\r\nName:DEU\r\n[ENDE_DEU]\r\n[ENDE_Map]\r\n");
  SetUser("Lang", "de");
  SetUser("PrintLang", "fr");
  ASSERT_TRUE(CLocalizer::instance().init(Root().c_str()));
  std::string L = Root() + "/L/";
  fs::create_directories(L);
  const std::vector<std::string> order = {
      L + "Bericht_DEU_fr.prx", L + "Bericht_DEU.prx",    L + "Bericht_fr.prx",     L + "DEU/Bericht_fr.prx",
      L + "DEU/Bericht.prx",    L + "fr/Bericht_DEU.prx", L + "fr/Bericht.prx",     L + "Bericht_DEU_en.prx",
      L + "Bericht_en.prx",     L + "DEU/Bericht_en.prx", L + "en/Bericht_DEU.prx", L + "en/Bericht.prx",
  };
  for (const std::string& candidate : order) {
    WriteRegionFile(candidate, "x");
    EXPECT_EQ(CLocalizer::instance().GetLocalizedFile(L + "Bericht.prx", 0), candidate);
    fs::remove(candidate);
  }
  // The generic file exists: no English search; nothing found gives the file itself.
  WriteRegionFile(L + "Bericht.prx", "x");
  WriteRegionFile(L + "Bericht_en.prx", "x");
  EXPECT_EQ(CLocalizer::instance().GetLocalizedFile(L + "Bericht.prx", 0), L + "Bericht.prx");
  // An edition's candidates come first; its plain file before the search without edition.
  WriteRegionFile(L + "Profi_Bericht_fr.prx", "x");
  EXPECT_EQ(CLocalizer::instance().GetLocalizedFileEx(L + "Bericht.prx", 1, 0, 1, 0, "Profi"),
            L + "Profi_Bericht_fr.prx");
  fs::remove(L + "Profi_Bericht_fr.prx");
  WriteRegionFile(L + "Profi_Bericht.prx", "x");
  EXPECT_EQ(CLocalizer::instance().GetLocalizedFileEx(L + "Bericht.prx", 1, 0, 1, 0, "Profi"),
            L + "Profi_Bericht.prx");
  fs::remove(L + "Profi_Bericht.prx");
  EXPECT_EQ(CLocalizer::instance().GetLocalizedFileEx(L + "Bericht.prx", 1, 0, 1, 0, "Profi"),
            L + "Bericht.prx");

  // A folder: its region and language sub-folders.
  std::string T = Root() + "/T/";
  fs::create_directories(T + "fr");
  EXPECT_EQ(CLocalizer::instance().GetLocalizedFile(T, 0), T + "fr/");
  fs::create_directories(T + "DEU");
  EXPECT_EQ(CLocalizer::instance().GetLocalizedFile(T, 0), T + "DEU/");
}

TEST(LocalizedNames, RegionAndLanguageNames) {
  EXPECT_EQ(LocalizedNames::GetRegionName("chf"), "Schweiz (französisch)");
  EXPECT_EQ(LocalizedNames::GetRegionName("SLK"), "Slowakei");
  EXPECT_EQ(LocalizedNames::GetRegionName("ABC"), "");
  EXPECT_EQ(LocalizedNames::GetLanguageName("fr", 1), "Français (Französisch)");
  EXPECT_EQ(LocalizedNames::GetLanguageName("de", 1), "Deutsch");
  EXPECT_EQ(LocalizedNames::GetLanguageName("ua", 0), "Українська");
  EXPECT_EQ(LocalizedNames::GetLanguageName("xx", 0), "");
  EXPECT_EQ(LocalizedNames::GetLanguageAbbr("Français (Französisch)", 1), "FR");
  EXPECT_EQ(LocalizedNames::GetLanguageAbbr("Français (Französisch)", 0), "");
  EXPECT_EQ(LocalizedNames::GetLanguageAbbr("Deutsch", 0), "DE");
}

class LangFilterTest : public LocalizerTest {};

TEST_F(LangFilterTest, ListsHoldWhatTheEditionOffersAndIsInstalled) {
  WriteRegionFile(Support() + "Map_A.Region1",
        "[Map]\r\n[OES]\r\nName:OES\r\n[ENDE_OES]\r\n[DEU]\r\nName:DEU\r\n[ENDE_DEU]"
        "\r\n[ENDE_Map]\r\n");
  ASSERT_TRUE(CLocalizer::instance().init(Root().c_str()));
  std::string filter = Root() + "/filter.txt";
  WriteRegionFile(filter, "[Filter]\r\nDispLang:de:en:fr\r\nPrintLang:*\r\nRegion:OES:ITA\r\n[ENDE_Filter]\r\n");
  CLangFilter& f = CLangFilter::GetInstance();
  ASSERT_EQ(f.Init(filter), 1);
  // Toolshelf's language modules in the program folder are German and English.
  EXPECT_EQ(f.GetLangAbbrList(CLangFilter::eDisplay), (std::vector<std::string>{"de", "en"}));
  EXPECT_TRUE(f.GetLangAbbrList(CLangFilter::ePrint).empty());
  EXPECT_EQ(f.GetRegionAbbrList(), std::vector<std::string>{"OES"});
  std::string choice = "fr";
  EXPECT_EQ(f.CheckLanguage(choice, CLangFilter::eDisplay), 0);
  EXPECT_EQ(choice, "de");
  choice = "EN";
  EXPECT_EQ(f.CheckLanguage(choice, CLangFilter::eBoth), 1);
  EXPECT_EQ(f.ContainsLanguage("fr", CLangFilter::eDisplay), 0);
  EXPECT_EQ(f.Init(Root() + "/missing.txt"), 0);  // lists stay
  EXPECT_EQ(f.GetLangAbbrList(CLangFilter::eDisplay).size(), 2u);

  std::vector<std::string> abbreviations = {"de", "e", "it", "fr"}, names = {"D", "E", "I", "F"};
  filterDispLanguages(abbreviations, names, filter.c_str());
  EXPECT_EQ(abbreviations, (std::vector<std::string>{"de", "e", "fr"}));  // a substring test
  EXPECT_EQ(names, (std::vector<std::string>{"D", "E", "F"}));
  filterPrintLanguages(abbreviations, names, filter.c_str());  // "*": nothing removed
  EXPECT_EQ(abbreviations.size(), 3u);
}

TEST_F(LangFilterTest, EditionNodesAndCorrections) {
  std::string filter = Root() + "/filter.txt";
  WriteRegionFile(filter,
        "[Filter]\r\nRegion:OES:CHE\r\nDispLang:de\r\n[Profi]\r\nDispLang:en:fr\r\n[ENDE_Profi]\r\n"
        "[ENDE_Filter]\r\n");
  std::string code = "DEU";
  EXPECT_TRUE(checkRegionWithFilter(code, filter.c_str()));
  EXPECT_EQ(code, "OES");
  EXPECT_FALSE(checkRegionWithFilter(code, filter.c_str()));
  std::vector<std::string> regions = {"DEU:Deutschland", "CHE"};
  filterRegions(&regions, filter.c_str());
  EXPECT_EQ(regions, std::vector<std::string>{"CHE"});

  // The edition's node has no "Region": every region is offered.
  CLocalizer::SetEditionData("Profi", "1");
  regions = {"DEU", "CHE"};
  filterRegions(&regions, filter.c_str());
  EXPECT_EQ(regions.size(), 2u);
  std::string language = "de";
  checkDispLanguageWithFilter(language, filter.c_str());
  EXPECT_EQ(language, "en");
  language = "xx";
  checkDispLanguageWithFilter(language, (Root() + "/none.txt").c_str());  // unreadable: unchanged
  EXPECT_EQ(language, "xx");
}

}  // namespace
