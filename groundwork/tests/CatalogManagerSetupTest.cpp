/*
 * Drives the gw catalogue functions through an open, a close and a failed open, and watches
 * mvkCatalogManager's instance beside them, since both sides must agree at each stage. A temporary
 * folder, named by an environment variable, supplies the catalogue list.
 */
#include "../../os/tests/TestSupport.h"
#include "groundwork/Application.h"
#include "modelcore/CatalogManager.h"

#include <gtest/gtest.h>

// The library's catalogue manager is ModelCore's: setting it up reads the catalogue list there.
TEST(GroundworkCatalogManager, SetUpReachesModelCoresManager) {
  ostest::TempDir dir("gwcatalogs");
  ostest::EnvVar common("MVK_PROGRAM_FILES_COMMON", dir.path().c_str());
  // Written as desktop.info but asked for as Desktop.info, so the list must be found although the
  // case differs.
  ostest::Touch(dir / "Marvek/desktop.info",
                "[DESKTOP_INFO]\n[KATALOG]\nID:RN_USER\nARTEN:RS_TW\n[ENDE_KATALOG]\n[ENDE_DESKTOP_INFO]\n");
  gw::InitCatalogManager("Desktop.info", "DEU", {});
  EXPECT_TRUE(gw::IsCatalogManagerOpen());
  EXPECT_EQ(gw::GetCatalogManagerName(), "Desktop.info");
  mvkCatalogManager* manager = mvkCatalogManager::getInstance();
  EXPECT_TRUE(manager->isInitialised());
  EXPECT_EQ(manager->getRegion(), "DEU");
  EXPECT_NE(manager->findCatalogInfo("RN_USER"), nullptr);

  gw::CloseCatalogManager();
  EXPECT_FALSE(gw::IsCatalogManagerOpen());
  EXPECT_FALSE(manager->isInitialised());
  EXPECT_EQ(manager->findCatalogInfo("RN_USER"), nullptr);

  // Without a list the manager stays closed.
  gw::InitCatalogManager("missing.info", "DEU", {});
  EXPECT_FALSE(gw::IsCatalogManagerOpen());
  EXPECT_FALSE(manager->isInitialised());
}
