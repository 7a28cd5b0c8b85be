/*
 * Checks how a segment places, holds and fills its label in the drawing. segmentOf builds a row of
 * components from a string of kinds, and labelBlock inserts a block with the given attribute tags.
 * The segment is then asked for a position, given the label's handle, which one of its pipes
 * keeps, and asked for the text of each tag. The label definitions sit in a shared instance, so
 * the fixture sets them for each test and clears them afterwards.
 */
#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "EntityUtil.h"
#include "HzLabel.h"
#include "HzNetworkTestSupport.h"
#include "HzStammdaten.h"
#include "MatArtikelSet.h"
#include "RohrNetzSystem.h"
#include "StLList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace heating;

// The drawing, the module's settings and network, the label object without definitions (every tag
// in its default format).
class HzSegmentLabels : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    world_ = std::make_unique<HzNetworkWorld>();
    mvkHzLabel::getInstance()->definitions = std::make_unique<mvkNetLabel::Definitions>();
  }
  // The label instance outlives the test, so its definitions are dropped here; the rest goes in
  // the reverse order of SetUp.
  void TearDown() override {
    mvkHzLabel::getInstance()->definitions.reset();
    world_.reset();
    CadTestDrawing::TearDown();
  }
  // Components of the kinds ('R' pipe, 'V' valve, 'W' consumer) side by side: the i-th from x = 10 i
  // to 10 i + 4.
  mvkNetTeilstrecke& segmentOf(const std::string& kinds) {
    // The old segment goes before its components, because it refers to them by address. A
    // reference from an earlier call is invalid after this.
    segment_ = std::make_unique<mvkNetTeilstrecke>();
    parts_.clear();
    for (size_t i = 0; i < kinds.size(); ++i) {
      const mvkBasePoint3d a{10.0 * i, 0, 0}, b{10.0 * i + 4, 0, 0};
      if (kinds[i] == 'R') {
        auto pipe = std::make_unique<HzTestRohr>();
        pipe->at(a, b);
        parts_.push_back(std::move(pipe));
      } else {
        parts_.push_back(std::make_unique<HzPlacedBauteil>(
            kinds[i] == 'W' ? kHzWaermeverbraucher : kHzAbsperrventil, std::vector<mvkBasePoint3d>{a, b}));
      }
      segment_->addComponent(parts_.back().get());
    }
    return *segment_;
  }
  // The running number gives each label a block definition of its own, so labels with different
  // tags do not clash.
  std::string labelBlock(const std::vector<std::string>& tags, cad::Point3d at = {0, 0, 0}) {
    return objectIdToHandle(insert(block("HZ_TS" + std::to_string(++blocks_), tags), at));
  }

  std::unique_ptr<HzNetworkWorld> world_;
  std::unique_ptr<mvkNetTeilstrecke> segment_;
  std::vector<std::unique_ptr<mvkNetBauteil>> parts_;
  int blocks_ = 0;
};

}  // namespace

TEST_F(HzSegmentLabels, ANewLabelGoesToAPipeNearTheMiddle) {
  // h is half the number of components, rounded down and counted from one. "VVRW" has h = 2, the
  // second valve, so the search goes on to the pipe at index 2, whose mid-point is x = 22. With a
  // single component h is 0: a pipe is still found, a valve is not.
  const struct {
    const char* kinds;
    int chosen;  // -1: no position
  } cases[] = {
      {"RVR", 0},    // h = 1: the first pipe at once
      {"VVRW", 2},   // h = 2: the pipe after the valve at h
      {"VV", 0},     // no pipe: the valve at h, by its mid-point
      {"RVVV", 0},   // a valve at h, no pipe after it: the last pipe before
      {"VVVVR", 4},  // the valve at h, then the first pipe after it
      {"VRVV", 1},  {"R", 0}, {"V", -1}, {"", -1},
  };
  for (const auto& c : cases) {
    mvkNetTeilstrecke& segment = segmentOf(c.kinds);
    // The start values differ from every expected result, so the checks prove that a failed search
    // also sets the position and rotation to 0.
    mvkBasePoint3d point{7, 7, 7};
    double rotation = 9;
    EXPECT_EQ(segment.getLabelPosition(1, point, rotation), c.chosen >= 0) << c.kinds;
    EXPECT_EQ(point.x, c.chosen >= 0 ? 10.0 * c.chosen + 2 : 0.0) << c.kinds;
    EXPECT_EQ(rotation, 0) << c.kinds;
  }
  // Mode 0 takes the placed label's insertion point.
  mvkNetTeilstrecke& segment = segmentOf("VR");
  ASSERT_TRUE(segment.setLabelHandle(labelBlock({"DIM"}, {50, 60, 0}), nullptr));
  mvkBasePoint3d point;
  double rotation = 1;
  ASSERT_TRUE(segment.getLabelPosition(0, point, rotation));
  EXPECT_EQ(point.x, 50);
  EXPECT_EQ(point.y, 60);
  // Mode 1 ignores the placed label and searches again: the pipe at index 1 has its mid-point at x
  // = 12.
  ASSERT_TRUE(segment.getLabelPosition(1, point, rotation));
  EXPECT_EQ(point.x, 12);
}

TEST_F(HzSegmentLabels, OnePipeHoldsTheLabelAndAnErasedLabelIsForgotten) {
  mvkNetTeilstrecke& segment = segmentOf("RVR");
  mvkNetBauteil* first = parts_[0].get();
  mvkNetBauteil* second = parts_[2].get();
  const std::string label = labelBlock({"DIM"});
  // A handle without an entity is refused, and nothing is stored.
  EXPECT_FALSE(segment.setLabelHandle("FFFF", second));
  EXPECT_EQ(segment.getLabelHandle(), "");

  // Giving the label to one pipe has to take it from the other, so that no two pipes of a segment
  // name the same block.
  ASSERT_TRUE(segment.setLabelHandle(label, second));
  EXPECT_EQ(first->getLabelHandle(), "");
  EXPECT_EQ(second->getLabelHandle(), label);
  EXPECT_EQ(segment.getLabelHandle(), label);
  ASSERT_TRUE(segment.setLabelHandle(label, parts_[1].get()));  // no pipe: the first pipe
  EXPECT_EQ(first->getLabelHandle(), label);
  EXPECT_EQ(second->getLabelHandle(), "");

  {
    // The inner scope ends the write access before the segment looks the label up again.
    cad::ObjectPointer<cad::Entity> erased(handleToObjectId(label), cad::OpenMode::kForWrite);
    ASSERT_EQ(erased->erase(), cad::eOk);
  }
  // Asking for the handle also checks that the entity still exists; afterwards the pipe no longer
  // names the erased block either.
  EXPECT_EQ(segment.getLabelHandle(), "");
  EXPECT_EQ(first->getLabelHandle(), "");

  EXPECT_FALSE(segmentOf("VV").setLabelHandle(labelBlock({"DIM"}), nullptr));
}

TEST_F(HzSegmentLabels, EachTagHasItsText) {
  mvkNetTeilstrecke& segment = segmentOf("RVW");
  auto* pipe = static_cast<HzTestRohr*>(parts_[0].get());
  pipe->takeDn(20);
  pipe->dimension.outerDiameter = 22.0f;
  pipe->dimension.innerDiameter = 20.0f;
  parts_[2]->calcValues->kv = 0.456f;
  HzBerechnungsWerte& v = segment.calcValues;
  // A dn of 0 means no size yet: DIM shows "VAR", while the combined text TDL shows "DN0".
  v.dn = 0;
  v.length = 12.345f;
  v.velocity = 0.5f;
  v.dpFriction = 100;
  v.dpSingle = 20;
  v.dpApparatus = 3;
  // As a float this lies just below 1.255, so two decimals give 1.25, whereas 12.345f lies just
  // above and gives 12.35.
  v.zeta = 1.255f;
  const struct {
    const char* tag;
    bool known;
    const char* text;
  } cases[] = {
      {"NUM", true, "1"},
      {"dim", true, "VAR"},
      {"QPU", true, ""},
      {"MPU", true, ""},
      {"DPV", false, ""},
      {"LAE", true, "12.35"},
      {"GES", true, "0.50"},
      {"DPG", true, "123"},
      {"SZE", true, "1.25"},
      {"KVV", true, "0.46"},
      {"TDL", true, "Nr.1 DN0 12.3m"},
      {"XYZ", false, ""},
  };
  for (const auto& c : cases) {
    // The old text must be gone even when the tag is unknown. A zero heat flow is known but empty,
    // while a zero valve pressure drop counts as unknown. DPG is the sum 100 + 20 + 3.
    std::string text = "alt";
    EXPECT_EQ(segment.getLabelValue(c.tag, text), c.known) << c.tag;
    EXPECT_EQ(text, c.text) << c.tag;
  }
  std::string text;
  ASSERT_TRUE(segment.getLabelValue("TDM", text));
  // The wall thickness is half the difference of the diameters: (22 - 20) / 2 = 1.
  EXPECT_EQ(text.substr(text.size() - 5), " 22x1");
  v.dn = 25;
  // The sign is dropped: -1234.4 is shown as 1234.
  v.heatFlow = -1234.4f;
  v.dpValve = 150;
  for (const auto& [tag, expected] : {std::pair{"DIM", "DN25"}, {"QPU", "1234"}, {"DPV", "150"}}) {
    ASSERT_TRUE(segment.getLabelValue(tag, text)) << tag;
    EXPECT_EQ(text, expected) << tag;
  }
  // A label definition's format replaces the default.
  auto item = std::make_unique<LabelItem>();
  item->key = "QPU";
  item->typeName = "double";
  item->decimals = 1;
  mvkHzLabel::getInstance()->definitions->push_back(std::move(item));
  ASSERT_TRUE(segment.getLabelValue("QPU", text));
  EXPECT_EQ(text, "1234.4");
  EXPECT_TRUE(segmentOf("V").getLabelValue("TDM", text));  // no pipe: an empty text
  EXPECT_EQ(text, "");
}

TEST_F(HzSegmentLabels, TheLabelKeepsWhatTheSegmentCannotTell) {
  mvkNetTeilstrecke& segment = segmentOf("R");
  const std::string label = labelBlock({"DIM", "DPV", "QPU", "XYZ"});
  ASSERT_TRUE(segment.setLabelHandle(label, nullptr));
  // Writes only the tags getLabelValue knows. DPV and XYZ keep the text the block was inserted
  // with, "v" and the tag, while QPU is known and is overwritten with an empty text.
  segment.updateLabel();
  for (const auto& [tag, expected] :
       {std::pair{"DIM", "VAR"}, {"DPV", "vDPV"}, {"QPU", ""}, {"XYZ", "vXYZ"}}) {
    std::string text;
    ASSERT_TRUE(getBlockAttribute(label, tag, text)) << tag;
    EXPECT_EQ(text, expected) << tag;
  }
}
