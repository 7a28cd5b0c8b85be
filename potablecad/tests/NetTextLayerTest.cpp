/*
 * Checks how the name of the text layer is formed and how the network's group "Texte" follows it.
 * The name joins the current abbreviations of trade and component, so "SAN" and "TEXTE" give
 * "SAN_TEXTE". getTextLayerName() also brings an existing text group up to date, and it gives the
 * name even without a network.
 */
#include "../../cadframework/tests/CadTestDrawing.h"
#include "DrawingData.h"
#include "LayerGruppe.h"
#include "NetContainer.h"
#include "modelcore/LayerParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// A drawing with the sanitary trade "S" (abbreviation "SAN") and the text component "TEXTE".
class NetTextLayerTest : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    trade("SAN");
    mvkKomponenteRecord texts;
    texts.abbreviation = "TEXTE";
    mvkKomponentenManager::add("TEXTE", texts, &db);
  }
  void TearDown() override {
    // The network is dropped while the drawing of the base fixture still exists.
    setNetContainer(nullptr);
    CadTestDrawing::TearDown();
  }
  void trade(const char* abbreviation) {
    // The key stays "S", so a second call changes the abbreviation of the same trade.
    mvkGewerkRecord record;
    record.abbreviation = abbreviation;
    mvkGewerkeManager::instance()->add("S", record, &db);
  }
  static bool holds(const mvkNetLayerGruppe& group, const std::string& layerName) {
    return std::find(group.layers.begin(), group.layers.end(), layerName) != group.layers.end();
  }
};

}  // namespace

TEST_F(NetTextLayerTest, ANewNetworkHasTheTextGroupOfTheTradesCurrentAbbreviation) {
  layer("SAN_TEXTE");
  setNetContainer(std::make_unique<mvkNetContainer>());
  mvkNetLayerGruppe* texts = getNetContainer()->findLayerGruppe("Texte");
  ASSERT_NE(texts, nullptr);
  EXPECT_EQ(texts->settingsKey, "LAYER_TW_TEXT");
  EXPECT_EQ(texts->tradeParts, "SAN");
  EXPECT_EQ(texts->componentParts, "TEXTE");
  EXPECT_EQ(texts->mediumParts, "$OHNE$");
  EXPECT_TRUE(holds(*texts, "SAN_TEXTE"));
  EXPECT_EQ(getNetContainer()->findLayerGruppe("Rohre"), nullptr);

  // The trade's abbreviation changed in the drawing since the capture.
  trade("SNT");
  layer("SNT_TEXTE");
  // The group is renewed in place: texts was fetched before the change and shows the new parts.
  // The old layer is still in the drawing but leaves the group.
  EXPECT_EQ(getTextLayerName(), "SNT_TEXTE");
  EXPECT_EQ(texts->tradeParts, "SNT");
  EXPECT_TRUE(holds(*texts, "SNT_TEXTE"));
  EXPECT_FALSE(holds(*texts, "SAN_TEXTE"));
}

TEST_F(NetTextLayerTest, WithoutNetworkOrTextGroupOnlyTheNameComesBack) {
  EXPECT_EQ(getTextLayerName(), "SAN_TEXTE");
  EXPECT_EQ(getTextLayerName(), getTwTextLayerName());

  setNetContainer(std::make_unique<mvkNetContainer>());
  // A new network brings its text group along, so the list is emptied first; the call must neither
  // add that group nor alter "Rohre".
  getNetContainer()->layerGruppen.clear();
  EXPECT_TRUE(getNetContainer()->addLayerGruppe("Rohre", "LAYER_TW_ROHR", "SAN", "ROHR", "$OHNE$"));
  trade("SNT");
  EXPECT_EQ(getTextLayerName(), "SNT_TEXTE");
  EXPECT_EQ(getNetContainer()->layerGruppen.size(), 1u);
  EXPECT_EQ(getNetContainer()->layerGruppen[0]->tradeParts, "SAN");
}
