#include "HzAnschlussLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using heating::HzAnschlussLayout;

std::string hzLayoutPair(const HzAnschlussLayout& layout) {
  return std::string{layout.flow ? layout.flow : '-', layout.ret ? layout.ret : '-'};
}

TEST(HzAnschlussLayout, CodesAndIdentifiersGiveKindAndPositions) {
  const struct {
    const char* stored;
    bool code, vSet;
    int kind;
    const char* pair;
  } cases[] = {
      {"GB", true, false, 11, "GB"},
      {"ZZ", true, false, 0, "IL"},
      {"AB", true, true, 8, "MN"},  // no V-set pair: refreshed to M-N
      {"Mat.Systeme.PX#SHKO#R03#C12#Unten", false, false, 12, "AB"},
      {"Mat.Systeme.PX#SHKO#R00#C18#Unten", false, false, 18, "HG"},  // kind 18 keeps the positions
  };
  for (const auto& c : cases) {
    HzAnschlussLayout layout;
    layout.vSet = c.vSet;
    if (c.code) {
      layout.applyCode(c.stored);
      layout.refresh();
    } else {
      layout.applyIdentifier(c.stored);
    }
    EXPECT_EQ(layout.kind, c.kind) << c.stored;
    EXPECT_EQ(hzLayoutPair(layout), c.pair) << c.stored;
  }
  HzAnschlussLayout layout;
  layout.applyIdentifier("Mat.Systeme.PX#SHKO#R03#C12#Unten");
  EXPECT_EQ(layout.row, 3);
  EXPECT_EQ(layout.identifier(), "Mat.Systeme.PX#SHKO#R03#C12#Unten");
  EXPECT_EQ(layout.code(), "ABO");
}

TEST(HzAnschlussLayout, ClicksMoveCorrectOrClearThePositions) {
  const struct {
    const char* start;
    char at;
    bool left;
    const char* pair;
    int kind;
  } cases[] = {
      {"CD", 'J', true, "JD", -1},   // J-D has no kind, D is kept
      {"EF", 'K', true, "KL", 21},   // corrected to a pair with a kind
      {"HA", 'A', true, "AH", 3},    // the return becomes the flow, the return takes the old flow
      {"HG", 'H', true, "AB", 12},   // the flow clicked again: the default pair
      {"IL", 'D', false, "CD", 17},  // a new return corrects the flow
  };
  for (const auto& c : cases) {
    HzAnschlussLayout layout;
    layout.flow = c.start[0];
    layout.ret = c.start[1];
    layout.click(c.at, c.left);
    EXPECT_EQ(hzLayoutPair(layout), c.pair) << c.start << " " << c.at;
    EXPECT_EQ(layout.kind, c.kind) << c.start << " " << c.at;
  }
  HzAnschlussLayout layout;
  layout.tablePath = "T";
  layout.consumerSet = "SHKU";
  layout.flow = 'C';
  layout.ret = 'D';
  layout.click('J', true);
  EXPECT_EQ(layout.identifier(), "T#SHKU#R00#C-1#");
  EXPECT_EQ(layout.code(), "JDU");
}

TEST(HzAnschlussLayout, AVSetShowsItsOwnPositionsAndTheBoxesGiveTheQuantity) {
  const struct {
    const char *start, *pair;
    int kind;
  } choices[] = {{"HG", "MN", 8}, {"FA", "FE", 16}};  // F-A is a V-set pair, but A is not shown
  for (const auto& c : choices) {
    HzAnschlussLayout layout;
    layout.flow = c.start[0];
    layout.ret = c.start[1];
    layout.chooseConsumerSet("V-Kompakt");
    EXPECT_TRUE(layout.vSet);
    EXPECT_EQ(hzLayoutPair(layout), c.pair);
    EXPECT_EQ(layout.kind, c.kind);
  }
  HzAnschlussLayout layout;
  layout.chooseConsumerSet("v-Flach");
  layout.click('A', true);  // hidden for a V-set
  EXPECT_EQ(hzLayoutPair(layout), "MN");
  const struct {
    bool single, twin;
    float quantity;
  } boxes[] = {{true, false, 1}, {false, true, 2}, {false, false, 3}};
  for (const auto& b : boxes) {
    layout.setQuantityBoxes(b.single, b.twin);
    EXPECT_EQ(layout.quantity, b.quantity);
  }
}

}  // namespace
