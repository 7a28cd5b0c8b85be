// Tees and cross tees: the loss coefficients added to the segments by flow case, the stored blocks,
// master data, dimensions and their text, the coefficient dialog's fields and the bill of materials.
#include "HzNetFactory.h"
#include "HzNetworkTestSupport.h"
#include "HzStammdaten.h"
#include "HzTStueck.h"
#include "StLList.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

using heating::TStueck;
using heating::TStueckKreuz;

// Packs the doubles as raw bytes, so the number of values alone sets the block length: four values
// give 32 bytes. An empty list skips the copy, as data() may then be null.
std::unique_ptr<RESBUFCLASS> hzTeeList(const std::vector<double>& values) {
  std::vector<uint8_t> block(values.size() * sizeof(double));
  if (!values.empty()) std::memcpy(block.data(), values.data(), block.size());
  return hzPipeList(block, "INSERT");
}

// A tee or cross whose connections lead to pipes of their own segments.
template <class Tee, size_t N>
struct HzTeeCase {
  // The tee and the pipes hold pointers into this object's own arrays, so an instance must stay
  // where it was built. Connection i leads to pipe i and segment i, which lets the tests compare
  // results by index.
  explicit HzTeeCase(std::unique_ptr<RESBUFCLASS> data = nullptr)
      : tee("T-Stück", "", "", "", std::move(data)) {
    tee.initValues();
    for (size_t i = 0; i < N; ++i) {
      tee.neighbours[i] = &pipes[i];
      pipes[i].segment = &segments[i];
    }
  }
  std::array<float, N> extra() const {
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = segments[i].extraZeta;
    return out;
  }
  std::array<HzTestRohr, N> pipes;
  std::array<heating::mvkNetTeilstrecke, N> segments;
  Tee tee;
};

// Role 0 marks a connection where flow enters the tee, 1 one where it leaves, and -1 one without a
// role. Index 1 is the branch, 0 and 2 are the run ends. With {0, 1, 1} flow enters at run end 0,
// so the branch segment gets 1.5, run end 2 gets 0.5 and the entering segment gets nothing.
TEST(HzTStueck, TheFlowCaseAddsItsCoefficientsToTheSegments) {
  HzNetworkWorld world;
  const struct {
    std::array<int, 3> roles;
    int flowCase;
    std::array<float, 3> added;
  } cases[] = {
      {{0, 1, 1}, 0, {0, 1.5f, 0.5f}},    // dividing: the branch and the run end left
      {{1, 0, 1}, 1, {3.0f, 0, 3.0f}},    // counter-dividing before the branch test
      {{-1, 1, -1}, 0, {0, 1.5f, 0}},     // the branch only
      {{0, 0, 0}, 3, {4.0f, 0, 4.0f}},    // counter-combining
      {{1, 0, -1}, 2, {0, 1.0f, 0}},      // combining: no run end entered
      {{-1, 0, 0}, 2, {0, 1.0f, 0.25f}},  // combining through run end 2
      {{-1, -1, -1}, -1, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Built anew for each row because the coefficients are added to the segments and would
    // otherwise pile up.
    HzTeeCase<TStueck, 3> at;
    at.tee.applyStammdaten(nullptr);
    // By default both counter values are 3.0 and both through values 0.5. Changing the combining
    // ones makes a mix-up with their dividing partners visible.
    at.tee.zetaCounterCombining = 4.0;
    at.tee.zetaThroughCombining = 0.25;
    std::copy(c.roles.begin(), c.roles.end(), at.tee.roles.begin());
    at.tee.addZetaToSegments();
    EXPECT_EQ(at.tee.flowCase, c.flowCase) << ::testing::PrintToString(c.roles);
    EXPECT_EQ(at.extra(), c.added) << ::testing::PrintToString(c.roles);
  }
}

// The odd connection is the one whose role differs from the other three. The connection two places
// on lies opposite and gets the through value, the two at the sides get the branch value. In {1,
// 1, 0, 1} the odd one is index 2, so index 0 gets 0.5 and indices 1 and 3 get 1.5. Four equal
// roles, or one still at -1, give no flow case and add nothing.
TEST(HzTStueck, ACrossDividesOrCombinesOnlyWithOneOddConnection) {
  HzNetworkWorld world;
  const struct {
    std::array<int, 4> roles;
    int flowCase;
    std::array<float, 4> added;
  } cases[] = {
      {{0, 1, 1, -1}, -1, {0, 0, 0, 0}},        {{0, 1, 1, 1}, 0, {0, 1.5f, 0.5f, 1.5f}},
      {{1, 1, 0, 1}, 0, {0.5f, 1.5f, 0, 1.5f}}, {{0, 0, 1, 0}, 1, {0.25f, 1.0f, 0, 1.0f}},
      {{1, 1, 1, 1}, -1, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    HzTeeCase<TStueckKreuz, 4> at;
    at.tee.applyStammdaten(nullptr);
    at.tee.zetaThroughCombining = 0.25;
    std::copy(c.roles.begin(), c.roles.end(), at.tee.roles.begin());
    at.tee.addZetaToSegments();
    EXPECT_EQ(at.tee.flowCase, c.flowCase) << ::testing::PrintToString(c.roles);
    EXPECT_EQ(at.extra(), c.added) << ::testing::PrintToString(c.roles);
  }
}

// Each call names the segment flow comes from and the one it goes to, and roles set by earlier
// calls are kept. Two paths out of segment 0 thus give {0, 1, 1}, the dividing pattern; segments
// that do not touch the tee change nothing.
TEST(HzTStueck, RolesBuildUpOverTheFlowPaths) {
  HzNetworkWorld world;
  HzTeeCase<TStueck, 3> at;
  heating::mvkNetTeilstrecke elsewhere;
  at.tee.setFlowSegments(&at.segments[0], &at.segments[1]);
  at.tee.setFlowSegments(&at.segments[0], &at.segments[2]);
  at.tee.setFlowSegments(&elsewhere, &elsewhere);
  EXPECT_EQ(at.tee.roles, (std::array<int32_t, 3>{0, 1, 1}));
}

// Six values fill all fields in order and five leave the last at its default of 0.5. With four,
// only the first, third and fourth are used, as branch-dividing, counter-dividing and
// counter-combining. Three are rejected and every default stays.
TEST(HzTStueck, TheStoredBlockIsToldByItsLength) {
  HzNetworkWorld world;
  const struct {
    std::vector<double> stored;
    bool read;
    std::array<double, 6> values;  // TAT, TAV, TDT, TGT, TGV, TDV
  } cases[] = {
      {{1, 2, 3, 4, 5, 6}, true, {1, 2, 3, 4, 5, 6}},
      {{1, 2, 3, 4, 5}, true, {1, 2, 3, 4, 5, 0.5}},
      {{1, 2, 3, 4}, true, {1, 1.0, 0.5, 3, 4, 0.5}},  // the second value is used by nothing
      {{1, 2, 3}, false, {1.5, 1.0, 0.5, 3.0, 3.0, 0.5}},
  };
  for (const auto& c : cases) {
    TStueck tee("T-Stück", "", "", "", hzTeeList(c.stored));
    tee.initValues();
    // Succeeds even for the rejected block, so the result does not tell whether stored values were
    // found; readXData() does.
    EXPECT_TRUE(tee.applyStammdaten(nullptr));
    const std::array<double, 6> got = {tee.zetaBranchDividing,   tee.zetaBranchCombining,
                                       tee.zetaThroughDividing,  tee.zetaCounterDividing,
                                       tee.zetaCounterCombining, tee.zetaThroughCombining};
    EXPECT_EQ(got, c.values) << c.stored.size();
    EXPECT_EQ(tee.readXData(), c.read) << c.stored.size();
  }
  // A cross reads the same four doubles in another layout: its second value is used, as
  // through-dividing, and the third is branch-combining.
  TStueckKreuz cross("Kreuz", "", "", "", hzTeeList({1, 2, 3, 4}));
  cross.applyStammdaten(nullptr);
  EXPECT_EQ(cross.zetaThroughDividing, 2);
  EXPECT_EQ(cross.zetaBranchCombining, 3);
}

// Without a stored block the record applies at once. The attribute name matches in lower case and
// with a trailing letter, and an empty attribute leaves the default 0.5 in place.
TEST(HzTStueck, MasterDataApplyOverStoredValuesOnlyWhenTheSettingsSaySo) {
  HzNetworkWorld world;
  HzStammdatensatz record;
  record.description = "T-Stück DN 20";
  record.addAttribute("#tat", "2.5");
  record.addAttribute("#TGVX", "7");
  record.addAttribute("#TDT", "");
  TStueck fresh("", "", "", "", nullptr);
  fresh.applyStammdaten(&record);
  EXPECT_EQ(fresh.zetaBranchDividing, 2.5);
  EXPECT_EQ(fresh.zetaCounterCombining, 7);
  EXPECT_EQ(fresh.zetaThroughDividing, 0.5);
  EXPECT_EQ(fresh.getDisplayName(), "T-Stück DN 20");

  TStueck stored("T", "", "", "", hzTeeList({1, 2, 3, 4, 5, 6}));
  stored.applyStammdaten(&record);
  EXPECT_EQ(stored.zetaBranchDividing, 1);
  // The setting is consulted on each call, so the same tee and record now give 2.5 where the
  // stored 1 had won before.
  world.config.applyMasterData = 1;
  stored.applyStammdaten(&record);
  EXPECT_EQ(stored.zetaBranchDividing, 2.5);
}

// adoptDimension() returns the common size when all connections agree, 0 when they differ and a
// negative value when a neighbour is missing.
TEST(HzTStueck, DimensionsComeFromThePipesAndNameTheLargerRunEndFirst) {
  HzNetworkWorld world;
  // The format for mixed sizes comes from the string table, so the test has to supply it; equal
  // sizes are shown as "DN 25" instead.
  world.ui.strings[15229] = "%d-%d-%d";
  HzTeeCase<TStueck, 3> tee;
  tee.pipes[0].takeDn(20);
  tee.pipes[1].takeDn(15);
  tee.pipes[2].takeDn(15);
  EXPECT_EQ(tee.tee.adoptDimension(), 0);
  std::string text;
  EXPECT_EQ(tee.tee.getDimensionText(text), 215);
  EXPECT_EQ(text, "20-15-15");
  // The record is the tee's own array element, at the same index as the neighbour passed in.
  EXPECT_EQ(tee.tee.getConnectionRecord(&tee.pipes[1]), &tee.tee.dimensions[1]);

  HzTeeCase<TStueckKreuz, 4> cross;
  for (size_t i = 0; i < 4; ++i) cross.pipes[i].takeDn(i == 2 ? 15 : 20);
  cross.tee.adoptDimension();
  EXPECT_EQ(cross.tee.getDimensionText(text), 22215);
  // The only 15 belongs to connection 2, so the smaller run end comes second and a side connection
  // last.
  EXPECT_EQ(text, "20-15-20");

  HzTeeCase<TStueck, 3> equal;
  for (auto& pipe : equal.pipes) pipe.takeDn(25);
  EXPECT_EQ(equal.tee.adoptDimension(), 25);
  equal.tee.getDimensionText(text);
  EXPECT_EQ(text, "DN 25");
  equal.tee.neighbours[2] = nullptr;
  EXPECT_EQ(equal.tee.adoptDimension(), -4);
}

// Takes the place of the dialog. It copies the fields before raising each value by 1, so the test
// sees both what was offered and what came back. The copy is static because edit() has no object
// to keep it in.
struct HzTeeDialogSeen {
  static std::array<heating::HzZetaField, 6> fields;
  static int edit(TStueck&, std::array<heating::HzZetaField, 6>& shown, ui::CWnd*) {
    fields = shown;
    for (auto& field : shown) field.value += 1;
    return 1;
  }
};
std::array<heating::HzZetaField, 6> HzTeeDialogSeen::fields;

TEST(HzTStueck, TheDialogOpensWhatTheFlowCaseUsesAndTakesAllValuesBack) {
  HzNetworkWorld world;
  TStueck tee("T", "", "", "", hzTeeList({}));
  EXPECT_EQ(tee.edit(nullptr), 2);  // no dialog installed
  heating::HzTeeEditor saved = heating::setHzTeeEditor(&HzTeeDialogSeen::edit);
  tee.applyStammdaten(nullptr);
  tee.flowCase = 1;
  tee.materialResult = 9;
  EXPECT_EQ(tee.edit(nullptr), 1);
  // Put back before the checks, so the replacement does not stay installed for later tests.
  heating::setHzTeeEditor(saved);
  std::array<bool, 6> editable{};
  for (size_t i = 0; i < 6; ++i) editable[i] = HzTeeDialogSeen::fields[i].editable;
  // Flow case 1 opens index 3 alone, the counter-dividing coefficient.
  EXPECT_EQ(editable, (std::array<bool, 6>{false, false, false, true, false, false}));
  // Values are taken back from all six fields, editable or not: 1.5 becomes 2.5 here although this
  // field was closed.
  EXPECT_EQ(tee.zetaBranchDividing, 2.5);
  EXPECT_EQ(tee.zetaThroughCombining, 1.5);
  // An accepted edit clears the earlier material result of 9.
  EXPECT_EQ(tee.materialResult, 0);
  // The block written is the current one: read back alone it gives the same values.
  auto copy = std::make_unique<RESBUFCLASS>();
  copy->Append(cad::copyChain(tee.getXData()->Get()));
  TStueck reread("T", "", "", "", std::move(copy));
  ASSERT_TRUE(reread.readXData());
  // The default 3.0 raised by 1, now read from the block alone.
  EXPECT_EQ(reread.zetaCounterCombining, 4.0);
}

TEST(HzTStueck, APlacedTeeListsNoPositionOfItsOwn) {
  HzNetworkWorld world;
  TStueck tee("T", "", "", "", nullptr);
  tee.materialResult = 5;
  StLList list;
  tee.addBillOfMaterials(list, 1.0);
  EXPECT_EQ(list.GetSize(), 0u);
  // Set to a nonzero value first, so that the 0 afterwards can only come from calculate().
  tee.calcValues->zeta = 3;
  tee.supplySide = 0;
  tee.calculate();
  EXPECT_EQ(tee.calcValues->zeta, 0);
  std::string label;
  EXPECT_FALSE(tee.getLabelValue("NAME", label));
}

TEST(HzTStueck, TheFactoryMakesBothClasses) {
  mvkNetFactory factory;
  hzRegisterComponentClasses(factory);
  for (uint16_t code : {heating::kHzTStueck, heating::kHzTStueckKreuz}) {
    std::unique_ptr<heating::mvkNetBauteil> made = factory.create(code, "T", "", "", "", nullptr);
    // Stops the test before a null result is dereferenced below.
    ASSERT_NE(made, nullptr) << code;
    EXPECT_EQ(made->typeCode, code);
  }
}

}  // namespace
