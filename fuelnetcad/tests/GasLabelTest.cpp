#include "GasTestDrawing.h"
#include "mvkGasLabel.h"
#include "mvkGasNetContainer.h"

#include "ModulePaths.h"
#include "modelcore/LayerParts.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fuelnet {
namespace {

// The gas container of the drawing, the module's user-standards folder below the test's.
class GasLabelTest : public GasTestDrawing {
 protected:
  void SetUp() override {
    GasTestDrawing::SetUp();
    getModulePaths().initFromPath(folder_.path() + "/Cad/Rohrnetz Gas/FuelNetCad_2k3x32.so");
  }
  void TearDown() override {
    getModulePaths() = mvkModulePaths();
    GasTestDrawing::TearDown();
  }
  mvkGasNetContainer* openDrawing() {
    mvkNetApplication::getInstance()->openDrawing(&db);
    return getActiveGasContainer();
  }
  void writeLabelFile() {
    const std::filesystem::path path = getModulePaths().userStandardsFolder + "Labels/gas.label";
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        << "[X]\nDATAVERSION:1\n[Beschrifterdaten]\nDN:1:int:DN:K\n[ENDE_Beschrifterdaten]\n[ENDE_X]\n";
  }

  os::RecordingMessageBoxHost boxes_;
  ostest::EnvVar registry_{"MVK_REGISTRY_DIR", (folder_.path() + "/registry").c_str()};
};

TEST_F(GasLabelTest, DefaultBlocksFollowTheLoadUnitUnlessNamed) {
  mvkGasNetContainer* container = openDrawing();
  ASSERT_NE(container, nullptr);
  mvkGasLabel label;
  EXPECT_EQ(label.getBlockLeft(), "GAS_TSDefaultL");
  EXPECT_EQ(label.getBlockRight(), "GAS_TSDefaultR");
  container->getEinstellungen().leistungAnzeige = 1;
  EXPECT_EQ(label.getBlockLeft(), "GAS_TSDefault2L");
  EXPECT_EQ(label.getBlockRight(), "GAS_TSDefault2R");
  label.settings.blockLeft = "LINKS";
  label.settings.blockRight = "RECHTS";
  EXPECT_EQ(label.getBlockLeft(), "LINKS");
  EXPECT_EQ(label.getBlockRight(), "RECHTS");
}

TEST_F(GasLabelTest, WithoutDefinitionsOrTextLayerNothingIsLabelled) {
  openDrawing();
  mvkGasLabel label;
  EXPECT_EQ(label.editSettings(), 2);
  writeLabelFile();
  boxes_.boxes.clear();
  EXPECT_EQ(label.editSettings(), 2);
  ASSERT_FALSE(boxes_.boxes.empty());
  EXPECT_EQ(boxes_.boxes.back().text,
            "Es ist kein Layer für Beschriftungen angegeben!\nMuss in der Konfiguration eingestellt werden.");
  EXPECT_EQ(label.settings.mode, mvkLabelSettings().mode);
  EXPECT_EQ(label.settings.lastSelectedLayer, "");
}

TEST_F(GasLabelTest, ARunLabelsOnTheGasTextLayerWithFixedSwitches) {
  mvkGewerkRecord trade;
  trade.abbreviation = "G";
  ASSERT_TRUE(mvkGewerkeManager::instance()->add("G", trade, &db));
  mvkKomponenteRecord texts;
  texts.abbreviation = "TXT";
  ASSERT_TRUE(mvkKomponentenManager::add("TEXTE", texts, &db));
  layer("GAS_TEXTE");
  const std::string value = "GAS_TEXTE;";
  vars_.addString("GAS_LAYER_TEXT", &value, kVarsDrawing);
  openDrawing();
  writeLabelFile();
  mvkGasLabel label;
  label.settings.mode = 2;
  label.settings.filter = 3;
  label.settings.viewLabels = 1;
  label.settings.referenceLine = 0;
  label.settings.userBlock = 0;
  EXPECT_EQ(label.editSettings(), 1);
  EXPECT_EQ(label.settings.mode, 0);
  EXPECT_EQ(label.settings.filter, 0);
  EXPECT_EQ(label.settings.viewLabels, 0);
  EXPECT_EQ(label.settings.referenceLine, 1);
  EXPECT_EQ(label.settings.userBlock, 1);
  EXPECT_EQ(label.settings.lastSelectedLayer, "G_TXT");
}

TEST_F(GasLabelTest, TheApplicationMakesOneLabelAndOneDisplayColourPerDrawing) {
  openDrawing();
  mvkNetApplication* application = mvkNetApplication::getInstance();
  EXPECT_NE(dynamic_cast<mvkGasLabel*>(application->getActiveLabel()), nullptr);
  EXPECT_NE(dynamic_cast<mvkGasNetApplication*>(application), nullptr);
  application->openDrawing(&db);
  EXPECT_EQ(application->getContainerCount(), 1u);
}

}  // namespace
}  // namespace fuelnet
