/*
 * Checks the list of gas display modes with their keys, units and colours, and the round trip of
 * the display choices through the drawing's variables. The mode tests need no drawing, while the
 * settings test runs on one because loading and saving go through its variable store.
 */
#include "GasTestDrawing.h"
#include "mvkDisplayColor.h"

#include <gtest/gtest.h>

namespace fuelnet {
namespace {

TEST(GasDisplayColor, TheGasModesAreListedOnceWithTheirColours) {
  mvkGasDisplayColor colour;
  EXPECT_TRUE(colour.buildModes());
  const auto& modes = colour.getModes();
  ASSERT_EQ(modes.size(), 19u);
  EXPECT_EQ(modes[0]->key, "CLR_GESCHW");
  EXPECT_EQ(modes[0]->unit, "m/s");
  EXPECT_EQ(modes[0]->range, 1);
  EXPECT_EQ(modes[0]->color1, makeColorValue(0, 0, 255));
  EXPECT_EQ(modes[0]->color2, makeColorValue(255, 0, 0));
  EXPECT_EQ(modes[10]->key, "CLR_DNFIX");
  EXPECT_EQ(modes[10]->unit, "-");
  EXPECT_EQ(modes[18]->key, "CLR_EDITLAENGE");
  EXPECT_EQ(modes[18]->range, 0);
  EXPECT_EQ(modes[18]->color1, 0u);
}

TEST(GasDisplayColor, ADoubledKeyFailsTheCheck) {
  // The override appends a copy of the first mode to the regular list, so one key occurs twice and
  // checkModeKeys() has to return false.
  struct Doubled : mvkGasDisplayColor {
    bool buildModes() override {
      mvkGasDisplayColor::buildModes();
      modes.push_back(std::make_unique<SColorData>(*modes.front()));
      return checkModeKeys();
    }
  } colour;
  EXPECT_FALSE(colour.buildModes());
}

class GasDisplaySettings : public GasTestDrawing {};

TEST_F(GasDisplaySettings, MissingKeysAreAddedWithTheCurrentChoicesAndSavedOnes) {
  mvkGasDisplayColor colour;
  colour.loadSettings();
  const std::pair<const char*, int> expected[] = {{"GAS_DISPLAY_SELECTEDITEM", -1},
                                                  {"GAS_DISPLAY_ZOOM", 1},
                                                  {"GAS_DISPLAY_LST", 1},
                                                  {"GAS_DISPLAY_ACTANLAGE", 1},
                                                  {"GAS_DISPLAY_RESETCOLOR", 1}};
  for (auto [key, value] : expected) {
    // 99 is none of the expected values, so a match proves that loadSettings() stored the key.
    int stored = 99;
    EXPECT_TRUE(vars_.getInt(key, &stored, kVarsDrawing)) << key;
    EXPECT_EQ(stored, value) << key;
  }
  colour.selectedMode = 4;
  colour.zoom = 0;
  colour.saveSettings();
  // A second object has only the stored values to go by, not the members set above.
  mvkGasDisplayColor again;
  again.loadSettings();
  EXPECT_EQ(again.selectedMode, 4);
  EXPECT_EQ(again.zoom, 0);
  EXPECT_EQ(again.list, 1);
}

}  // namespace
}  // namespace fuelnet
