#include "modelcore/LayerParts.h"

#include <gtest/gtest.h>

namespace {

TEST(MediumGroups, GroupsAndAttributesAreRegisteredOnceAndRemoved) {
  CMediumGroups& groups = *CMediumGroups::GetInstance();
  ASSERT_TRUE(groups.AddGroup("MG_T1", "Test", "S"));
  EXPECT_FALSE(groups.AddGroup("MG_T1", "Zweimal", "H"));
  EXPECT_FALSE(groups.AddGroup("", "Ohne", "H"));
  EXPECT_TRUE(groups.AddAttribute("MG_T1", "KW", "Kaltwasser", "TWK;TWKE"));
  EXPECT_FALSE(groups.AddAttribute("MG_T1", "KW", "Noch einmal", "X"));
  EXPECT_FALSE(groups.AddAttribute("MG_XX", "KW", "Ohne Gruppe", "X"));
  EXPECT_TRUE(groups.FindGroup("MG_T1", "", ""));
  EXPECT_TRUE(groups.FindGroup("MG_T1", "KW", ""));
  EXPECT_FALSE(groups.FindGroup("MG_T1", "WW", ""));
  ASSERT_NE(groups.FindGroup("KW"), nullptr);  // the group of a medium key
  EXPECT_EQ(groups.FindGroup("KW")->key, "MG_T1");
  EXPECT_EQ(groups.FindGroup("MG_T1"), nullptr);
  EXPECT_EQ(groups.GetGroup("MG_T1")->displayName, "Test");
  EXPECT_EQ(groups.GetTrade("MG_T1"), "S");
  EXPECT_EQ(groups.GetTrade("MG_XX"), "");
  std::vector<std::string> mediums{"alt"};
  // The media of an attribute are its line-type keys; without any, its own key.
  EXPECT_EQ(groups.GetMediums("MG_T1", "KW", mediums), 1);
  EXPECT_EQ(mediums, (std::vector<std::string>{"TWK", "TWKE"}));
  ASSERT_TRUE(groups.AddAttribute("MG_T1", "ZK", "Zirkulation", ""));
  EXPECT_EQ(groups.GetMediums("MG_T1", "ZK", mediums), 1);
  EXPECT_EQ(mediums, std::vector<std::string>{"ZK"});
  EXPECT_EQ(groups.GetMediums("MG_T1", "WW", mediums), 0);
  EXPECT_TRUE(mediums.empty());
  EXPECT_TRUE(groups.RemoveGroup("MG_T1"));
  EXPECT_FALSE(groups.FindGroup("MG_T1", "", ""));
  EXPECT_FALSE(groups.RemoveGroup("MG_T1"));
}

}  // namespace
