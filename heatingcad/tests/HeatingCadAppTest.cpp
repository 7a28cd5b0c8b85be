/*
 * Tests the start and end of the heating application: the medium groups and services it registers,
 * a start that the base refuses, the reaction to a newly loaded drawing, and fixed values such as
 * help ids and profile keys. The fixture supplies app_ already started, so the tests check its
 * state directly or unregister it first to set up another situation.
 */
#include "HeatingTestSupport.h"
#include "HeizungConfig.h"
#include "modelcore/LayerParts.h"

namespace {

// Flattens a group into comparable texts: one for the group itself, then one per attribute in
// stored order. An unknown group gives an empty list, so the size is otherwise the number of
// attributes plus one.
std::vector<std::string> AppGroupAttributes(const std::string& key) {
  std::vector<std::string> out;
  const mvkMediumGroup* group = CMediumGroups::GetInstance()->GetGroup(key);
  if (!group) return out;
  out.push_back(group->displayName + "|" + group->trade);
  for (const mvkMediumAttribute& a : group->attributes)
    out.push_back(a.key + "|" + a.displayName + "|" + a.lineTypeKeys);
  return out;
}

using HeatingCadAppTest = HeatingModuleTest;

TEST_F(HeatingCadAppTest, InitAppRegistersBothMediumGroupsOnceAndTheServices) {
  EXPECT_EQ(AppGroupAttributes("MG_HE"),
            (std::vector<std::string>{"Rohrnetz Heizung|H", "VL|Vorlauf|VL", "RL|Rücklauf|RL"}));
  EXPECT_EQ(
      AppGroupAttributes("MG_KA"),
      (std::vector<std::string>{"Rohrnetz Kälte|K", "VLK|Kälte Vorlauf|VLK", "RLK|Kälte Rücklauf|RLK"}));
  ASSERT_NE(getHeizungConfig(), nullptr);
  ASSERT_NE(getHzPipeMedium(), nullptr);
  CHeizungConfig* config = getHeizungConfig();

  // A second start in the process finds both groups and leaves them as they are, attributes included.
  CMediumGroups::GetInstance()->AddAttribute("MG_HE", "XX", "Extra", "XX");
  EXPECT_EQ(app_->initApp(), MvkAppDbx::kRetOK);
  // Four entries are the group, VL, RL and the added XX. A start that rebuilt the group would lose
  // XX, and one that added to it would give more.
  EXPECT_EQ(AppGroupAttributes("MG_HE").size(), 4u);
  EXPECT_EQ(getHeizungConfig(), config) << "the services are made once";

  app_->unRegisterServices();
  EXPECT_EQ(CMediumGroups::GetInstance()->GetGroup("MG_HE"), nullptr);
  EXPECT_EQ(CMediumGroups::GetInstance()->GetGroup("MG_KA"), nullptr);
  EXPECT_EQ(getHeizungConfig(), nullptr);
  EXPECT_EQ(getHzPipeMedium(), nullptr);
}

TEST_F(HeatingCadAppTest, AFailingBaseGivesThreeAndRegistersNothing) {
  app_->unRegisterServices();
  HeatingCadApp running(nullptr);
  ASSERT_EQ(running.initApp(), MvkAppDbx::kRetOK);
  // Groups and services of the running application are taken away while its registration stays.
  // Whatever is found after the refused start could then only come from app_.
  running.removeMediumGroups();
  releaseModuleServices();
  // An application of the same name runs: the base refuses.
  EXPECT_EQ(app_->initApp(), MvkAppDbx::kRetError);
  EXPECT_EQ(CMediumGroups::GetInstance()->GetGroup("MG_HE"), nullptr);
  EXPECT_EQ(getHeizungConfig(), nullptr);
  // Ends the second application as well, so that its registration does not outlast this local
  // object.
  running.unRegisterServices();
}

TEST_F(HeatingCadAppTest, ANewDrawingInvalidatesTheResultsOfAnother) {
  CHeizungConfig& config = *getHeizungConfig();
  // States 3, 2 and 1 all become 1, while 0 stays 0: loading a drawing lowers a higher state but
  // does not raise the lowest.
  const struct { int before, after; } cases[] = {{3, 1}, {2, 1}, {1, 1}, {0, 0}};
  for (const auto& c : cases) {
    config.calcState = c.before;
    EXPECT_EQ(app_->entryPoint(MvkAppDbx::kLoadDwgMsg, nullptr), MvkAppDbx::kRetOK);
    EXPECT_EQ(config.calcState, c.after) << c.before;
  }
}

TEST(HeatingCadStatics, HelpIdsVersionEntriesAndProfile) {
  // The expected help id carries its number in the upper 16 bits, for example 7104 * 65536 =
  // 465567744. Templates without help, such as 4711, give 0.
  const struct {
    unsigned templateId, helpId;
  } cases[] = {{30032, 7104u * 65536},
               {27100, 7000u * 65536},
               {27152, 7008u * 65536},
               {27153, 7075u * 65536},
               {27410, 7080u * 65536},
               {30033, 7082u * 65536},
               {4711, 0},
               {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(getHeatingDialogHelpId(c.templateId), c.helpId) << c.templateId;
  int version = 0;
  EXPECT_EQ(AcadVersionInfo::getDwgVersion(&version), 8);
  EXPECT_EQ(version, 31);
  // The version pointer is optional; the return value is the same without it.
  EXPECT_EQ(AcadVersionInfo::getDwgVersion(nullptr), 8);
  EXPECT_EQ(AcadVersionInfo::releaseMinorVersion(), 0);
  CEditionProfile profile;
  // Emptied first so that the check below shows Activate filling the key and not a value from
  // construction.
  profile.stockListKey.clear();
  profile.Activate();
  EXPECT_EQ(profile.stockListKey, "MHEIZSTL");
  EXPECT_EQ(profile.manufacturerKey, "MARVEK");
  EXPECT_EQ(profile.userCatalogueKey, "RN_USER");
  EXPECT_EQ(profile.GetReportTitle(), "Marvek Heizungsrohrnetz");
}

}  // namespace
