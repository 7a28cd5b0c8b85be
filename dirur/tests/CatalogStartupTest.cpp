#include "AppFixture.h"

#include "os/DebugOutput.h"

namespace dirur::test {
namespace {

class CatalogStartup : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    WriteScrambled(dir.File("Support/data.ppx"), kOneEdition);
    host.libraries[Program("HostRunner/HostRunner_2k3x32.so")];
  }
};

// Start-up sets up the catalogue manager on the shared data folder's catalogue list; shut-down closes it.
TEST_F(CatalogStartup, StartUpReadsTheInstalledCatalogues) {
  WriteText(dir.File("common/Marvek/desktop.info"),
            "[DESKTOP_INFO]\n[KATALOG]\nID:RN_USER\nARTEN:RS_TW\n[ENDE_KATALOG]\n[ENDE_DESKTOP_INFO]\n");
  os::DebugOutputCapture trace;
  auto app = MakeApp();
  ASSERT_TRUE(app->InitInstance());
  EXPECT_TRUE(gw::IsCatalogManagerOpen());
  EXPECT_EQ(gw::GetCatalogManagerName(), "Desktop.info");
  EXPECT_NE(trace.text().find("ModelCore: " + dir.File("common/Marvek/desktop.info") + ": 1 catalogues"),
            std::string::npos)
      << trace.text();
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(app->ExitInstance(), 0);
  EXPECT_FALSE(gw::IsCatalogManagerOpen());
}

TEST_F(CatalogStartup, WithoutACatalogueListTheProgramStartsAllTheSame) {
  auto app = MakeApp();
  ASSERT_TRUE(app->InitInstance());
  EXPECT_FALSE(gw::IsCatalogManagerOpen());
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(app->ExitInstance(), 0);
}

}  // namespace
}  // namespace dirur::test
