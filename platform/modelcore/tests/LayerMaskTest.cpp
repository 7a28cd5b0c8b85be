#include "modelcore/FrameworkManager.h"

#include <gtest/gtest.h>

namespace {

// Sets a mask for one test and puts the former one back.
class LayerMaskTest : public ::testing::Test {
 protected:
  void TearDown() override { mvkFrameworkManager::setLayerMask(former_); }
  std::string former_ = mvkFrameworkManager::getLayerMask();
};

TEST_F(LayerMaskTest, TheMaskGivesPartsTheirKeyLengths) {
  EXPECT_EQ(mvkFrameworkManager::getLayerMask(), "<<GG>>_<<KKKKKKKK>>_<<MMM>>");
  const std::pair<char, int> lengths[] = {{'G', 2}, {'K', 8}, {'M', 3}, {'E', 0}, {'<', 0}};
  for (const auto& [letter, length] : lengths)
    EXPECT_EQ(FrameworkHelpers::GetMaxLayerKeyLength(letter), length);
  EXPECT_TRUE(mvkFrameworkManager::isKeyInLayerMask("M"));
  EXPECT_FALSE(mvkFrameworkManager::isKeyInLayerMask("E"));
  EXPECT_FALSE(mvkFrameworkManager::isKeyInLayerMask("MM"));

  mvkFrameworkManager::setLayerMask("X-<<EEEE>>.<<MMM>>");
  EXPECT_EQ(FrameworkHelpers::GetMaxLayerKeyLength('E'), 4);
  EXPECT_EQ(FrameworkHelpers::GetMaxLayerKeyLength('G'), 0);
}

TEST_F(LayerMaskTest, NamesSplitAlongTheMask) {
  struct Case {
    const char* mask;
    const char* name;
    std::map<char, std::string> parts;
  } cases[] = {
      {"<<GG>>_<<KKKKKKKK>>_<<MMM>>", "H_SYMBOLE_VL", {{'G', "H"}, {'K', "SYMBOLE"}, {'M', "VL"}}},
      {"<<GG>>_<<KKKKKKKK>>_<<MMM>>", "S_ROHR_", {{'G', "S"}, {'K', "ROHR"}, {'M', ""}}},
      {"<<GG>>_<<KKKKKKKK>>_<<MMM>>", "H_SYMBOLE", {}},
      {"<<GG>>_<<KKKKKKKK>>_<<MMM>>", "", {}},
      {"X-<<EE>>.<<MMM>>!", "X-OG1.TWK!", {{'E', "OG1"}, {'M', "TWK"}}},
      {"X-<<EE>>.<<MMM>>!", "X-OG1.TWK", {}},
      {"X-<<EE>>.<<MMM>>!", "Y-OG1.TWK!", {}},
      {"<<GG>><<MMM>>", "HVL", {}},
      {"no parts", "no parts", {}},
  };
  for (const Case& c : cases) {
    mvkFrameworkManager::setLayerMask(c.mask);
    std::map<char, std::string> parts{{'Z', "stale"}};
    EXPECT_EQ(mvkFrameworkManager::deComposeLayername(c.name, parts), !c.parts.empty()) << c.name;
    EXPECT_EQ(parts, c.parts) << c.name;
  }
}

}  // namespace
