/*
 * Checks that known symbolic keys give their texts and that a key in another case or outside the
 * table comes back unchanged.
 */
#include "LayerKeyText.h"

#include <gtest/gtest.h>

TEST(LayerKeyText, SymbolicKeysGiveTheirTexts) {
  EXPECT_EQ(GetLayerKeyText("GEWERK_SANITAER"), "Sanitär");
  EXPECT_EQ(GetLayerKeyText("GEWERK_SANITAER_LKRZ"), "S");
  EXPECT_EQ(GetLayerKeyText("KOMPONENTE_FORMATE_LKRZ"), "@FORMAT");
  EXPECT_EQ(GetLayerKeyText("MEDIUM_OHNE"), "<ohne>");
  // Anything else stands for itself.
  EXPECT_EQ(GetLayerKeyText("gewerk_sanitaer"), "gewerk_sanitaer");
  EXPECT_EQ(GetLayerKeyText("TWK"), "TWK");
}
