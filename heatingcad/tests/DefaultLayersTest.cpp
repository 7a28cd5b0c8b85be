#include "HeatingMedium.h"
#include "HeatingTestSupport.h"
#include "modelcore/LayerParts.h"

namespace {

// A drawing with the layer parts of heating: trades "H" (HZ) and "S", the components "HEIZKP" (HKP)
// and "ZEICHNEN" (ZEI), the media "VL" and "RL", and layers named after some of their combinations.
class DefaultLayersTest : public HeatingModuleTest {
 protected:
  void SetUp() override {
    HeatingModuleTest::SetUp();
    for (const auto& [key, code] : {std::pair{"H", "HZ"}, {"S", "S"}}) {
      mvkGewerkRecord trade;
      trade.abbreviation = code;
      ASSERT_TRUE(mvkGewerkeManager::instance()->add(key, trade, &db));
    }
    for (const auto& [key, code] : {std::pair{"HEIZKP", "HKP"}, {"ZEICHNEN", "ZEI"}}) {
      mvkKomponenteRecord component;
      component.abbreviation = code;
      ASSERT_TRUE(mvkKomponentenManager::add(key, component, &db));
    }
    for (const char* key : {"VL", "RL"}) {
      mvkMedienRecord medium;
      medium.layerAbbreviation = key;
      ASSERT_TRUE(mvkMedienManager::add(key, medium, &db));
    }
    for (const char* name : {"HZ_HKP", "HZ_HKP_VL", "HZ_HKP_RL", "HZ_ZEI_VL", "S_HKP_VL", "ANDERS"}) layer(name);
  }
};

TEST_F(DefaultLayersTest, FiltersAndDefaultLayersOfEachKind) {
  std::string trades, components;
  buildLayerFilters(trades, components, false);
  EXPECT_EQ(trades, "HZ;S");
  EXPECT_EQ(components, "ZEI;HKP");
  buildLayerFilters(trades, components, true);
  EXPECT_EQ(components, "HKP");
  const struct {
    int kind;
    const char* layers;
  } cases[] = {
      // Heating and cooling trades with every component first, then every trade's network layers.
      {0, "HZ_ZEI_VL;HZ_HKP;HZ_HKP_VL;HZ_HKP_RL;HZ_HKP;HZ_HKP_VL;HZ_HKP_RL;S_HKP_VL"},
      {1, "HZ_ZEI_VL;HZ_HKP_VL"},
      {2, "HZ_HKP_RL"},
      {3, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(getDefaultNetworkLayers(c.kind), c.layers) << c.kind;
}

}  // namespace
