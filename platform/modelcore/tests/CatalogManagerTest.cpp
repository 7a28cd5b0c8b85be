#include "../../os/tests/TestSupport.h"
#include "modelcore/CatalogManager.h"

#include "os/DebugOutput.h"

#include <gtest/gtest.h>

namespace {

const char* const kDesktopInfo =
    "[DESKTOP_INFO]\n"
    "VERSION:1\n"
    "[KATALOG]\n"
    "ID:RN_USER\n"
    "NAME:Benutzerdefiniert\n"
    "PFAD:Kataloge/Benutzer\n"
    "ARTEN:RS_TW;RS_HZ\n"
    "MMD:Benutzer.mmd\n"
    "[ENDE_KATALOG]\n"
    "[KATALOG]\n"
    "NAME:ohne Id\n"
    "ARTEN:PMP_TW\n"
    "[ENDE_KATALOG]\n"
    "[KATALOG]\n"
    "ID:TW_CORVALT\n"
    "NAME:Corvalt\n"
    "PFAD:Kataloge\\Corvalt\\\n"
    "ARTEN:PMP_TW;;TEC_GAS\n"
    "MMD:Corvalt.mmd\n"
    "PMP_TW:Pumpen/A.pmp\n"
    "PMP_TW:Pumpen/B.pmp\n"
    "[ENDE_KATALOG]\n"
    "[ANDERES]\n"
    "ID:X\n"
    "ARTEN:PMP_TW\n"
    "[ENDE_ANDERES]\n"
    "[KATALOG]\n"
    "ID:TW_CORVALT\n"
    "NAME:doppelt\n"
    "ARTEN:PMP_TW\n"
    "[ENDE_KATALOG]\n"
    "[KATALOG]\n"
    "ID:HZ_ABS\n"
    "PFAD:/abs/olut\n"
    "ARTEN:PMP_HZ;PMP_TW\n"
    "[ENDE_KATALOG]\n"
    "[ENDE_DESKTOP_INFO]\n";

std::vector<std::string> idsOf(const std::vector<mvkCatalogInfo*>& list) {
  std::vector<std::string> ids;
  for (const mvkCatalogInfo* info : list) ids.push_back(info->getStrID());
  return ids;
}

class CatalogManager : public ::testing::Test {
 protected:
  void SetUp() override {
    ostest::Touch(dir / "Marvek/Desktop.info", kDesktopInfo);
    manager->close();
  }
  ostest::TempDir dir{"catalogs"};
  ostest::EnvVar common{"MVK_PROGRAM_FILES_COMMON", dir.path().c_str()};
  mvkCatalogManager* manager = mvkCatalogManager::getInstance();
};

}  // namespace

TEST_F(CatalogManager, ReadsTheCatalogueListOfTheSharedDataFolder) {
  ASSERT_FALSE(manager->isInitialised());
  ASSERT_TRUE(manager->init("desktop.info", "DEU", {}));
  EXPECT_TRUE(manager->isInitialised());
  EXPECT_EQ(manager->getInfoFilePath(), dir / "Marvek/Desktop.info");
  EXPECT_EQ(manager->getRegion(), "DEU");
  ASSERT_EQ(manager->getCatalogs().size(), 3u) << "no id, another node and a second id are skipped";

  const mvkCatalogInfo* user = manager->findCatalogInfo("RN_USER");
  ASSERT_TRUE(user);
  EXPECT_EQ(user->getStrDisplayName(), "Benutzerdefiniert");
  EXPECT_EQ(user->getStrRootPath(), dir / "Marvek/Kataloge/Benutzer/");
  EXPECT_EQ(user->getKinds(), (std::vector<std::string>{"RS_TW", "RS_HZ"}));
  const mvkCatalogInfo* corvalt = manager->findCatalogInfo("TW_CORVALT");
  ASSERT_TRUE(corvalt);
  EXPECT_EQ(corvalt->getStrDisplayName(), "Corvalt");
  EXPECT_EQ(corvalt->getStrRootPath(), dir / "Marvek/Kataloge/Corvalt/");
  ASSERT_TRUE(corvalt->getOrgInfoRootNode());
  const mvkInfoLeaf* pump = corvalt->getOrgInfoRootNode()->FindLeaf("PMP_TW");
  ASSERT_TRUE(pump);
  EXPECT_EQ(pump->GetFirstValue(), "Pumpen/A.pmp");
  EXPECT_TRUE(corvalt->getOrgInfoRootNode()->FindLeaf("PMP_TW", pump));
  const mvkCatalogInfo* absolute = manager->findCatalogInfo("HZ_ABS");
  ASSERT_TRUE(absolute);
  EXPECT_EQ(absolute->getStrRootPath(), "/abs/olut/");
  EXPECT_EQ(absolute->getStrDisplayName(), "HZ_ABS") << "without a name the id is shown";
  EXPECT_EQ(manager->findCatalogInfo("X"), nullptr);
  EXPECT_EQ(manager->findCatalogInfo("tw_corvalt"), nullptr);
}

TEST_F(CatalogManager, ListsTheCataloguesOfAKind) {
  ASSERT_TRUE(manager->init("Desktop.info", "", {"a"}));
  struct Case {
    const char* kind;
    std::vector<std::string> filter;
    bool filtered;
    std::vector<std::string> ids;
  } cases[] = {
      {"PMP_TW", {}, false, {"TW_CORVALT", "HZ_ABS"}},
      {"PMP_HZ", {}, false, {"HZ_ABS"}},
      {"RS_TW", {}, false, {"RN_USER"}},
      {"TEC_GAS", {}, false, {"TW_CORVALT"}},
      {"", {}, false, {}},
      {"pmp_tw", {}, false, {}},
      {"PMP_TW", {"HZ_ABS", "RN_USER"}, true, {"HZ_ABS"}},
      {"PMP_TW", {}, true, {}},
  };
  for (const Case& c : cases) {
    std::vector<mvkCatalogInfo*> list{nullptr};
    manager->getCatalogList(list, c.filtered ? &c.filter : nullptr, c.kind);
    EXPECT_EQ(idsOf(list), c.ids) << c.kind;
  }
}

TEST_F(CatalogManager, DamagedOrForeignListsChangeNothing) {
  ASSERT_TRUE(manager->init("desktop.info", "DEU", {}));
  struct Case {
    const char* content;
    const char* message;
  } cases[] = {
      {"[DESKTOP_INFO]\n[KATALOG]\nID:A\n", "line 3: node without its end"},
      {"[PUMPEN]\n[ENDE_PUMPEN]\n", "not a catalogue list"},
      {"garbage", "line 1: text outside the root node"},
  };
  for (const Case& c : cases) {
    ostest::Touch(dir / "Marvek/broken.info", c.content);
    os::DebugOutputCapture capture;
    EXPECT_FALSE(manager->init("broken.info", "CHE", {}));
    EXPECT_NE(capture.text().find("broken.info: " + std::string(c.message)), std::string::npos)
        << capture.text();
    EXPECT_TRUE(manager->isInitialised());
    EXPECT_EQ(manager->getCatalogs().size(), 3u);
    EXPECT_EQ(manager->getRegion(), "DEU");
  }
  EXPECT_FALSE(manager->init("missing.info", "", {}));
  manager->close();
  EXPECT_FALSE(manager->isInitialised());
  EXPECT_TRUE(manager->getCatalogs().empty());
  {
    ostest::EnvVar none("MVK_PROGRAM_FILES_COMMON", "");
    EXPECT_FALSE(manager->init("desktop.info", "", {})) << "no shared data folder";
  }
  ASSERT_TRUE(manager->init(dir / "Marvek/desktop.info", "", {})) << "an absolute path is taken as it is";
}

TEST_F(CatalogManager, MakesTheMaterialDatabaseKnownAndAnswersItsId) {
  ostest::Touch(dir / "Marvek/Kataloge/Corvalt/Corvalt.mmd", "MMD3CORV and then the tables");
  ostest::Touch(dir / "Marvek/Kataloge/Benutzer/Benutzer.mmd", "not a database");
  ASSERT_TRUE(manager->init("desktop.info", "", {}));
  EXPECT_EQ(manager->ensureMMDLoaded(manager->findCatalogInfo("TW_CORVALT"), "PMP_TW"), "CORV");
  EXPECT_EQ(manager->ensureMMDLoaded(manager->findCatalogInfo("TW_CORVALT"), "PMP_TW"), "CORV") << "again";
  EXPECT_EQ(manager->ensureMMDLoaded(manager->findCatalogInfo("RN_USER"), "RS_TW"), "") << "no database";
  EXPECT_EQ(manager->ensureMMDLoaded(manager->findCatalogInfo("HZ_ABS"), "PMP_HZ"), "") << "no MMD leaf";
  EXPECT_EQ(manager->ensureMMDLoaded(nullptr, "PMP_HZ"), "");
  std::filesystem::remove(dir / "Marvek/Kataloge/Corvalt/Corvalt.mmd");
  ostest::Touch(dir / "Marvek/Kataloge/Corvalt/x", "");
  EXPECT_EQ(manager->ensureMMDLoaded(manager->findCatalogInfo("TW_CORVALT"), "PMP_TW"), "") << "file gone";
}
