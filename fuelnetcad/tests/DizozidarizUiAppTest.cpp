// The module's application object: the gas medium group, the services, each drawing's container and
// the labels' drawing scale.
#include "DizozidarizUiApp.h"
#include "GasTestDrawing.h"
#include "NetLabelModel.h"
#include "cad/Objects.h"
#include "modelcore/LayerParts.h"
#include "mvkGasNetContainer.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class GasUiApp : public GasTestDrawing {
 protected:
  void TearDown() override {
    CMediumGroups::GetInstance()->RemoveGroup("MG_GAS");
    GasTestDrawing::TearDown();
  }
  // An application object as the library entry makes it; the test's settings service stays the one
  // the module reads.
  std::unique_ptr<fuelnet::DizozidarizUiApp> makeApp() {
    auto app = std::make_unique<fuelnet::DizozidarizUiApp>(nullptr);
    setMarvekVars(&vars_);
    return app;
  }
  os::RecordingMessageBoxHost boxes_;
};

TEST_F(GasUiApp, TheGasMediumGroupIsAddedOnceAndGoesWithTheServices) {
  std::unique_ptr<fuelnet::DizozidarizUiApp> app = makeApp();
  EXPECT_EQ(app->appName(), "FuelNetCad12");
  CMediumGroups& groups = *CMediumGroups::GetInstance();
  ASSERT_FALSE(groups.FindGroup("MG_GAS", "", ""));
  EXPECT_EQ(app->initApp(), 0);
  EXPECT_EQ(app->initApp(), 0);  // a second start of the loaded module
  const mvkMediumGroup* group = groups.GetGroup("MG_GAS");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->displayName, "Rohrnetz Gas");
  EXPECT_EQ(group->trade, "G");
  ASSERT_EQ(group->attributes.size(), 2u);
  const std::pair<const char*, const char*> keys[] = {{"G", "GAS"}, {"GR", "GASR"}};
  const char* names[] = {"Gasleitung", "Gas Ringleitung"};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(group->attributes[i].key, keys[i].first);
    EXPECT_EQ(group->attributes[i].displayName, names[i]);
    EXPECT_EQ(group->attributes[i].lineTypeKeys, keys[i].second);
  }
  // The services registered the gas classes by name.
  EXPECT_EQ(fuelnet::getTecListText(fuelnet::kTecContainerClass), "mvkGasNetContainer");

  // Another application of the name cannot register its services: 3, and the group is left alone.
  std::unique_ptr<fuelnet::DizozidarizUiApp> other = makeApp();
  EXPECT_EQ(other->initApp(), 3);
  EXPECT_EQ(groups.GetGroup("MG_GAS")->attributes.size(), 2u);

  EXPECT_EQ(app->unRegisterServices(), 0);
  EXPECT_FALSE(groups.FindGroup("MG_GAS", "", ""));
  EXPECT_FALSE(MvkAppDbx::isServiceRegistered("FuelNetCad12"));
}

// Each drawing the host loads gets its container and the records' names; unloading drops every
// drawing's container.
TEST_F(GasUiApp, DrawingsGetTheirContainersAndUnloadingDropsThemAll) {
  std::unique_ptr<fuelnet::DizozidarizUiApp> app = makeApp();
  ASSERT_EQ(app->initApp(), 0);
  cad::Database second;
  EXPECT_EQ(app->initDwg(), 0);
  cad::setWorkingDatabase(&second);
  EXPECT_EQ(app->initDwg(), 0);
  cad::setWorkingDatabase(&db);
  fuelnet::mvkNetApplication* application = fuelnet::mvkNetApplication::getInstance();
  ASSERT_NE(application, nullptr);
  EXPECT_EQ(application->getDatabases(), (std::vector<cad::Database*>{&db, &second}));
  cad::ObjectPointer<cad::SymbolTable> names(db.regAppTableId(), cad::OpenMode::kForRead);
  ASSERT_TRUE(names);
  EXPECT_TRUE(names->has("MVK_GAS_BT"));
  names.close();

  EXPECT_EQ(app->unRegisterServices(), 0);
  EXPECT_EQ(fuelnet::getActiveGasContainer(), nullptr);
  if (fuelnet::mvkNetApplication* again = fuelnet::mvkNetApplication::getInstance()) {
    EXPECT_EQ(again->getContainerCount(), 0u);
  }
}

TEST_F(GasUiApp, TheLabelsDrawingScaleIs50WhenTheDrawingHasNone) {
  EXPECT_EQ(getMassstab(), 50.0);
  const double scale = 100.0;
  vars_.addDouble("MASSSTAB", &scale, kVarsDrawing);
  EXPECT_EQ(getMassstab(), 100.0);
}

TEST(GasModulProfil, KeysTitleAndHelpContexts) {
  const fuelnet::GasModulProfil& profile = fuelnet::getGasModulProfil();
  EXPECT_EQ(profile.manufacturerKey, "MARVEK");
  EXPECT_EQ(profile.catalogueId, "RN_USER");
  EXPECT_EQ(profile.manufacturerName, "Marvek");
  EXPECT_EQ(profile.GetReportTitle(), "Marvek Dizozidariz");
  EXPECT_EQ(fuelnet::gasDialogHelpId(30014), 9004u << 16);
  EXPECT_EQ(fuelnet::gasDialogHelpId(27225), 0u);
}

}  // namespace
