#include "../../cadframework/tests/CadTestDrawing.h"
#include "../calc/HzRunLayout.h"
#include "EntityUtil.h"
#include "HzNetModel.h"
#include "HzTestBauteil.h"
#include "MarvekVars.h"
#include "XDataFiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace heating;

// A source or controller: its name, and the value codes the test gives it (double or float codes).
class HzAnlageBauteil : public HzTestBauteil {
 public:
  explicit HzAnlageBauteil(uint16_t code, const std::string& handle = "") : HzTestBauteil(code, handle) {}
  // The text is filled in for any kind, but the result is true for two kinds alone, so callers
  // have to go by the result.
  bool getSourceComment(std::string& text) const override {
    text = comment;
    return typeCode == kHzKessel || typeCode == kHzStrangeingang;
  }
  bool setSourceComment(const std::string& text) override {
    comment = text;
    return true;
  }
  bool writeToEntity() override {
    ++writes;
    return true;
  }
  // The pointer is untyped: the caller must pass a double or a float to match the map holding the
  // code. The double map is searched first, and an unknown code returns 0 and leaves the target
  // untouched.
  int accessValue(int code, void* value, int) override {
    if (auto it = doubles.find(code); it != doubles.end())
      return *static_cast<double*>(value) = it->second, 1;
    if (auto it = floats.find(code); it != floats.end()) return *static_cast<float*>(value) = it->second, 1;
    return 0;
  }
  std::string comment;
  int writes = 0;
  std::map<int, double> doubles;
  std::map<int, float> floats;
};

class HzNetAnlageOps : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    setMarvekVars(&vars_);
  }
  void TearDown() override {
    setMarvekVars(nullptr);
    CadTestDrawing::TearDown();
  }
  // A segment of the control level with the losses (friction, single, apparatus) and its controller.
  mvkNetTeilstrecke& segment(int32_t level, float friction, HzAnlageBauteil* controller = nullptr) {
    // Segments are held by unique_ptr, so references handed out and pointers in the path stay
    // valid when the vector grows.
    segments_.push_back(std::make_unique<mvkNetTeilstrecke>());
    mvkNetTeilstrecke& s = *segments_.back();
    s.regelEbene = level;
    s.calcValues.dpFriction = friction;
    // Single and apparatus losses are fixed at 1 and 2, so a friction of 97 makes a segment of 100
    // Pa.
    s.calcValues.dpSingle = 1;
    s.calcValues.dpApparatus = 2;
    s.calcValues.massFlow = 0.25f;
    s.regler = controller;
    path.addTeilstrecke(&s);
    return s;
  }

  MARVEKVARS vars_;
  mvkNetAnlage system;
  mvkNetFliessweg path;
  std::vector<std::unique_ptr<mvkNetTeilstrecke>> segments_;
};

}  // namespace

TEST_F(HzNetAnlageOps, TheSourcesAccessoryTextFillsTheSystemsList) {
  const std::string handle = objectIdToHandle(line("0"));
  HzAnlageBauteil boiler(kHzKessel, handle);
  const struct {
    const char* text;
    std::vector<std::string> items;  // "manufacturer key: quantity article"
  } cases[] = {
      {"[ANLAGENZUBEHOER]\nVERSION:1\n[HERST]\nHST:Quillon:QUIL:\nDAT:2:A-1:0:\nDAT:1.5:B-2:1:\n[ENDE_HERST]"
       "\n"
       "[ENDE_ANLAGENZUBEHOER]\n",
       {"QUIL: 2 A-1", "QUIL: 1.5 B-2"}},
      {"[ANLAGENZUBEHOER]\n[HERST]\nHST:Quillon:QUIL", {}},  // damaged: no tree
      {"", {}},
  };
  for (const auto& c : cases) {
    // Leftovers of the previous case are removed, and the source with them, so the first load has
    // a stored text but no source to find it by.
    clearZubehoer(system.zusatzmaterial);
    system.quelle = nullptr;
    ASSERT_EQ(setObjectDictValue(handle, "HZ_ZUSATZMATERIAL", c.text), 0);
    system.loadZusatzmaterial();
    EXPECT_TRUE(system.zusatzmaterial.empty()) << "without source";
    system.quelle = &boiler;
    system.loadZusatzmaterial();
    std::vector<std::string> items;
    for (const auto& maker : system.zusatzmaterial)
      for (const auto& entry : maker->entries) {
        char quantity[16];
        // The %g format drops trailing zeros, which gives "2" and "1.5" as in the expected items.
        std::snprintf(quantity, sizeof quantity, "%g", entry->value);
        items.push_back(maker->secondField + ": " + quantity + " " + entry->text);
      }
    EXPECT_EQ(items, c.items) << c.text;
  }
}

TEST_F(HzNetAnlageOps, TheSystemIsNamedAfterItsSource) {
  const struct {
    uint16_t code;
    const char* expected;
  } cases[] = {
      {kHzKessel, "Kessel EG"},
      {kHzStrangeingang, "Kessel EG"},
      {kHzEnthalpieuebertrager, "alt"},  // no placeholder: numbered as an unnamed system
      {kHzPumpe, "alt"},                 // no source kind: the cached name
  };
  for (const auto& c : cases) {
    HzAnlageBauteil source(c.code);
    source.comment = "Kessel EG";
    system.quelle = &source;
    system.sourceName = "alt";
    // The call also refreshes the cached sourceName, so both the result and the field are
    // compared. When the source supplies no name, the cache stays as it was.
    EXPECT_EQ(system.getSourceName(), c.expected) << c.code;
    EXPECT_EQ(system.sourceName, c.expected) << c.code;
  }
  system.quelle = nullptr;
  EXPECT_EQ(system.getSourceName(), "alt");

  HzAnlageBauteil boiler(kHzKessel);
  system.quelle = &boiler;
  // The system keeps the full 300 characters, while the source gets the first 255 and is written
  // to its entity once.
  system.setSourceName(std::string(300, 'k'));
  EXPECT_EQ(system.sourceName.size(), 300u);
  EXPECT_EQ(boiler.comment, std::string(255, 'k'));
  EXPECT_EQ(boiler.writes, 1);
}

TEST_F(HzNetAnlageOps, TheSourceGivesHeatFlowAndTemperatures) {
  HzAnlageBauteil boiler(kHzKessel);
  boiler.doubles = {{68, 343.15}, {69, 328.15}};
  EXPECT_EQ(system.getSourceHeatFlow(), 0);
  EXPECT_EQ(system.getSupplyTemperature(), 0);
  system.quelle = &boiler;
  // The heat flow is taken from the segment containing the source, not from the source itself, so
  // it stays 0 until such a segment is in the system.
  EXPECT_EQ(system.getSourceHeatFlow(), 0);  // in no segment
  mvkNetTeilstrecke holding;
  holding.addComponent(&boiler);
  holding.calcValues.heatFlow = 12000;
  system.teilstrecken.push_back(&holding);
  EXPECT_EQ(system.getSourceHeatFlow(), 12000);
  EXPECT_DOUBLE_EQ(system.getSupplyTemperature(), 343.15);
  EXPECT_DOUBLE_EQ(system.getReturnTemperature(), 328.15);
  EXPECT_NEAR(system.getTemperatureSpread(), 15, 1e-9);
}

TEST_F(HzNetAnlageOps, ASectionSumsItsLossesUpToTheNextLevelsController) {
  HzAnlageBauteil valve(kHzStrangventil), controller(kHzDifferenzdruckregler), consumer(kHzWaermeverbraucher);
  // Code 101 gives the valve's loss and 105 its set value. For the differential pressure
  // controller the loss is the sum of codes 103 and 125, read as floats: 4000 + 200.
  valve.doubles = {{101, 500}, {105, 700}};
  controller.floats = {{103, 4000}, {125, 200}};
  controller.doubles = {{105, 900}};
  // Each segment's losses: friction + 1 + 2.
  segment(0, 97);              // 100
  segment(1, 47, nullptr);     // next level without controller: nothing in the first walk
  segment(1, 47, &valve);      // 50 + 500, ends the walk
  segment(2, 7, &controller);  // level 2
  segment(2, 17, &consumer);   // level 2
  // The loss is the sum of two walks. For level 0 that is 650 + 150 = 800, for level 1 it is 4260
  // + 60 = 4320. The valve's own 500 is missing from the level 1 sum because it belongs to the
  // section before. Set value and mass flow come from the controller that ends the first walk, so
  // level 2, with no level after it, leaves both at 0.
  const struct {
    int32_t level;
    bool found;
    double loss, setValue, massFlow;
  } cases[] = {
      // First walk 100 + (50 + 500); second 100 and the first level-1 segment's 50.
      {0, true, 800, 700, 0.25},
      // After the first level-1 segment: 50 + (10 + 4200); second 50 + 10.
      {1, true, 4320, 900, 0.25},
      // After the first level-2 segment: the rest of level 2, twice.
      {2, true, 40, 0, 0},
      {3, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Starting at -1 shows that the outputs are set to 0 even when the level is not found.
    double loss = -1, setValue = -1, massFlow = -1;
    EXPECT_EQ(system.sumSectionLoss(path, c.level, loss, setValue, massFlow), c.found) << c.level;
    EXPECT_NEAR(loss, c.loss, 1e-3) << c.level;
    EXPECT_NEAR(setValue, c.setValue, 1e-9) << c.level;
    EXPECT_NEAR(massFlow, c.massFlow, 1e-6) << c.level;
  }
}

// A calculation run walks the sections over its layout's positions and packed values; shut-off
// valves add their loss to their segment's. The same sums, to the bit, as the walk along the path.
TEST_F(HzNetAnlageOps, TheRunsSectionWalkAddsWhatTheWalkAlongThePathAdds) {
  HzAnlageBauteil valve(kHzStrangventil), controller(kHzDifferenzdruckregler), consumer(kHzWaermeverbraucher);
  HzAnlageBauteil shutOff(kHzAbsperrventil), otherShutOff(kHzAbsperrventil);
  // Fractions that binary floating point cannot hold exactly make a different order of additions
  // visible in the bitwise comparison.
  valve.doubles = {{101, 500.3}, {105, 700}};
  controller.floats = {{103, 4000.7f}, {125, 200.1f}};
  controller.doubles = {{105, 900}};
  for (HzAnlageBauteil* part : {&shutOff, &otherShutOff})
    part->calcValues = std::make_unique<HzBerechnungsWerte>();
  shutOff.calcValues->dpValve = 333.3f;
  otherShutOff.calcValues->dpValve = 0.7f;
  segment(0, 97.1f).addComponent(&shutOff);
  segment(1, 47.9f, nullptr);
  segment(1, 47.3f, &valve).addComponent(&otherShutOff);
  segment(2, 7.7f, &controller);
  segment(2, 17.2f, &consumer);
  for (size_t n = 0; n < segments_.size(); ++n) {
    // Numbers follow the position in the system's segment list, so the layout and the path refer
    // to the same segments.
    segments_[n]->number = static_cast<int32_t>(n);
    system.teilstrecken.push_back(segments_[n].get());
  }
  system.fliesswege.push_back(&path);
  mvkNetAnlage::RunLayout layout(system);
  // Segment values are complete before the sums are taken, since the layout works on packed
  // copies.
  layout.takeSums();
  for (int32_t level = 0; level <= 3; ++level) {
    // The seeds differ, so an output that neither walk writes would fail the comparison.
    double walked[3] = {-1, -1, -1}, laidOut[3] = {-2, -2, -2};
    const bool found = system.sumSectionLoss(path, level, walked[0], walked[1], walked[2]);
    EXPECT_EQ(layout.sectionLoss(0, level, laidOut[0], laidOut[1], laidOut[2]), found) << level;
    EXPECT_EQ(std::memcmp(walked, laidOut, sizeof walked), 0)
        << level << ": " << walked[0] << " " << laidOut[0];
  }
  // The shut-off valve counts: without it the pump's section loses less.
  double withValve = 0, withoutValve = 0, ignored = 0;
  system.sumSectionLoss(path, 0, withValve, ignored, ignored);
  // The layout sees this change without a new takeSums, so shut-off losses must be read during the
  // walk and not packed beforehand. The difference is 2 * 333.3 because the first segment counts
  // in both walks.
  shutOff.calcValues->dpValve = 0;
  layout.sectionLoss(0, 0, withoutValve, ignored, ignored);
  EXPECT_NEAR(withValve - withoutValve, 2 * 333.3, 1e-3);
  // The fixture holds path and segments itself and destroys them before the system, so the system
  // drops its pointers first.
  system.fliesswege.clear();
  system.teilstrecken.clear();
}

TEST_F(HzNetAnlageOps, TheSectionValveIsTheLevelsBalancingComponent) {
  HzAnlageBauteil valve(kHzStrangventil), shutOff(kHzAbsperrventil), pump(kHzPumpe), terminal(kHzEndbauteil);
  segment(0, 0);
  segment(1, 0, &shutOff);  // linked to nothing
  segment(2, 0, &pump);
  segment(2, 0, &valve);
  // A shut-off valve as controller does not count on level 1. On level 2 the pump comes ahead of
  // the balancing valve in the path and is returned.
  const struct {
    int32_t level;
    mvkNetBauteil* expected;
  } cases[] = {{0, nullptr}, {1, nullptr}, {2, &pump}};
  for (const auto& c : cases) EXPECT_EQ(system.findSectionValve(path, c.level), c.expected) << c.level;
  // Index 2 is the first segment of level 2, so the balancing valve now takes the pump's place and
  // is accepted as well.
  segments_[2]->regler = &valve;
  EXPECT_EQ(system.findSectionValve(path, 2), &valve);
  // With this terminal component at the end of the path the same level yields nothing, although
  // its controllers are unchanged.
  path.endBauteil = &terminal;
  EXPECT_EQ(system.findSectionValve(path, 2), nullptr);
}
