/*
 * Checks the network's data model from the bottom up: components are strung into segments, a
 * system makes and keeps the segments, flow paths run over them, and the container searches and
 * sorts the paths. Components are local test objects held by plain pointers, so they must outlive
 * every use of the network. Segments have to exist and be adopted before paths over them can be
 * searched, and path sums are formed before the paths are sorted. The last test reads scale,
 * search radius and drawing unit from the drawing's variables, where the unit is cached between
 * reads.
 */
#include "HeatingTestSupport.h"
#include "HzNetModel.h"
#include "HzTestBauteil.h"
#include "NetLabelModel.h"
#include "ReportUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace heating;

// A component that keeps a pipe record and answers value 107.
class HzModelBauteil : public HzTestBauteil {
 public:
  explicit HzModelBauteil(uint16_t code) : HzTestBauteil(code, "", nullptr, "T") {}
  bool getPipeRecord(HzPipeRecord& out) override {
    // Without a record the answer is false and the caller's record is left untouched.
    if (!hasRecord) return false;
    out = record;
    return true;
  }
  bool setPipeRecord(const HzPipeRecord& in) override {
    // Stores the record for any type but reports success only for a pipe, so a caller has to go by
    // the result.
    record = in;
    return typeCode == kHzRohr;
  }
  // For code 107 the pointer must lead to an int32_t. The answer is 1 even when the value is 0, so
  // "answered" and "has a value" are different things.
  int accessValue(int code, void* value, int) override {
    if (code != 107) return 0;
    *static_cast<int32_t*>(value) = pumpValue;
    return 1;
  }
  HzPipeRecord record;
  bool hasRecord = false;
  int32_t pumpValue = 0;
};

// The components must be distinct, since createTeilstrecke returns null for a repeated one and the
// result is used at once. The level is what findComponentByType later filters by.
mvkNetTeilstrecke* hzSegment(mvkNetAnlage& system, std::vector<mvkNetBauteil*> components,
                             int32_t level = 0) {
  mvkNetTeilstrecke* segment = system.createTeilstrecke(components);
  segment->regelEbene = level;
  return segment;
}

}  // namespace

TEST(HzNetContainer, EmptyContainerFindsNothing) {
  mvkNetContainer network;
  HzModelBauteil valve(kHzAbsperrventil);
  EXPECT_EQ(network.findSegmentOf(&valve), nullptr);
  EXPECT_EQ(network.findFliesswegOf(&valve), nullptr);
  EXPECT_FALSE(network.writeFliesswegNumbers());
  EXPECT_EQ(network.firstFliessweg(), nullptr);
  mvkNetTeilstrecke* found = nullptr;
  EXPECT_FALSE(network.findSegmentByHandle("1A", found));
  EXPECT_EQ(network.getReportList(), network.getReportList());
}

TEST(HzNetModel, CursorsStopAtTheEnds) {
  mvkNetAnlage system;
  HzModelBauteil a(kHzRohr), b(kHzAbsperrventil);
  mvkNetTeilstrecke* segment = hzSegment(system, {&a, &b});
  EXPECT_EQ(segment->firstComponent(), &a);
  EXPECT_EQ(segment->nextComponent(), &b);
  EXPECT_EQ(segment->nextComponent(), nullptr);
  // Running past the end leaves the cursor on the last component, index 1 of two, instead of
  // moving it beyond the list.
  EXPECT_EQ(segment->cursor, 1);
  EXPECT_EQ(segment->firstComponent(), &a);
  EXPECT_EQ(segment->lastComponent(), &b);

  mvkNetBauteilIterator components(*segment);
  EXPECT_EQ(components.first(), &a);
  // Component b is still ahead, yet the answer is null: with false the iterator ends the walk and
  // rewinds instead of stepping on.
  EXPECT_EQ(components.next(false), nullptr);
  EXPECT_EQ(components.cursor, 0);  // the component list comes back to 0
  mvkNetTeilstreckeIterator segments(system);
  EXPECT_EQ(segments.first(), segment);
  EXPECT_EQ(segments.next(false), nullptr);
  EXPECT_EQ(segments.cursor, -1);
  // The rewound cursor stands at -1, so the next step lands on index 0 and gives the segment
  // again.
  EXPECT_EQ(segments.next(), segment);
  EXPECT_EQ(segments.next(), nullptr);
}

TEST(HzNetModel, SystemsMakeSegmentsOfDistinctComponents) {
  mvkNetAnlage system;
  HzModelBauteil a(kHzRohr), b(kHzPumpe);
  EXPECT_EQ(system.createTeilstrecke({&a, &b, &a}), nullptr);
  // A refused list leaves no half-made segment behind in the system.
  EXPECT_EQ(system.getTeilstreckenCount(), 0u);
  mvkNetTeilstrecke* made = system.createTeilstrecke({&b, &a});
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->bauteile, (std::vector<mvkNetBauteil*>{&b, &a}));
  EXPECT_EQ(system.getTeilstrecke(0), made);
  EXPECT_EQ(system.getReportList(), system.getReportList());
  system.getResultLines()->push_back("x");
  // The second call sees the line pushed through the first, so both lead to the same list.
  EXPECT_EQ(system.getResultLines()->size(), 1u);
}

TEST(HzNetModel, FlowPathsSearchSumAndSort) {
  auto network = std::make_unique<mvkNetContainer>();
  auto* system = new mvkNetAnlage();
  network->anlagen.push_back(system);
  HzModelBauteil pipe(kHzRohr), pumpLevel0(kHzPumpe), pumpLevel2(kHzPumpe), consumer(kHzWaermeverbraucher),
      terminal(kHzEndbauteil);
  // Only this pump gets a value; pumpLevel2 keeps 0 and is the one findPumpWithoutValue has to
  // report.
  pumpLevel0.pumpValue = 1;
  mvkNetTeilstrecke* s0 = hzSegment(*system, {&pipe, &pumpLevel0}, 0);
  mvkNetTeilstrecke* s2 = hzSegment(*system, {&pumpLevel2, &consumer}, 2);
  s0->calcValues.length = 2;
  s0->calcValues.height = 1;
  s0->calcValues.dpFriction = 100;
  s0->calcValues.velocity = 0.5f;
  s2->calcValues.length = 3;
  s2->calcValues.dpFriction = 50;
  s2->calcValues.velocity = 0.7f;
  network->adoptSegments(*system);

  auto* toTerminal = new mvkNetFliessweg();
  toTerminal->endBauteil = &terminal;
  toTerminal->addTeilstrecke(s0);
  // A path takes a segment only once, which keeps its length and losses from being counted twice.
  EXPECT_FALSE(toTerminal->addTeilstrecke(s0));
  auto* toConsumer = new mvkNetFliessweg();
  toConsumer->endBauteil = &consumer;
  toConsumer->appendSegmentsOf(*system, true);
  toConsumer->number = 4;
  network->fliesswege.push_back(toTerminal);
  network->fliesswege.push_back(toConsumer);

  // Level -1 matches any level, so the first pump along the path is found; level 2 skips the one
  // in s0.
  EXPECT_EQ(toConsumer->findComponentByType(kHzPumpe, -1), &pumpLevel0);
  EXPECT_EQ(toConsumer->findComponentByType(kHzPumpe, 2), &pumpLevel2);
  EXPECT_EQ(toTerminal->findComponentByType(kHzPumpe, 2), nullptr);
  EXPECT_EQ(toConsumer->countPumps(), 2);
  EXPECT_EQ(toConsumer->findPumpWithoutValue(), &pumpLevel2);

  toTerminal->sumSegmentValues();
  toConsumer->sumSegmentValues();
  EXPECT_FLOAT_EQ(toTerminal->calcValues.length, 2);
  EXPECT_FLOAT_EQ(toTerminal->calcValues.height, 1);
  // A path ending at a terminal part sums only its geometry. s0 has a friction loss of 100 and a
  // velocity of 0.5, yet both stay 0 here.
  EXPECT_FLOAT_EQ(toTerminal->calcValues.dpFriction, 0);
  EXPECT_FLOAT_EQ(toTerminal->calcValues.velocity, 0);
  EXPECT_FLOAT_EQ(toConsumer->calcValues.length, 5);
  EXPECT_FLOAT_EQ(toConsumer->calcValues.dpFriction, 150);
  // Lengths and losses add up, 2 + 3 = 5 and 100 + 50 = 150, but velocity does not: 0.7 is the
  // value of s2, not the sum 1.2.
  EXPECT_FLOAT_EQ(toConsumer->calcValues.velocity, 0.7f);

  network->sortFliesswege();
  // Index 0 belongs to a path this test did not push, so the two pushed ones start at 1. The path
  // with the loss of 150 comes before the one with 0.
  EXPECT_EQ(network->fliesswege[1], toConsumer);
  EXPECT_EQ(network->fliesswege[2], toTerminal);
  EXPECT_EQ(network->findSegmentOf(&consumer), s2);
  EXPECT_EQ(network->findFliesswegOf(&pipe), toConsumer);
  {
    // A pass's index answers as the scan: the first path holding the component (both hold the pipe),
    // none for a path's end that lies in no segment; an inner pass keeps the outer's index.
    const mvkNetContainer::FliesswegLookup lookup(*network);
    { const mvkNetContainer::FliesswegLookup inner(*network); }
    EXPECT_EQ(network->findFliesswegOf(&pipe), toConsumer);
    EXPECT_EQ(network->findFliesswegOf(&pumpLevel2), toConsumer);
    EXPECT_EQ(network->findFliesswegOf(&terminal), nullptr);
  }
  // After the pass the paths as they stand.
  std::swap(network->fliesswege[1], network->fliesswege[2]);
  EXPECT_EQ(network->findFliesswegOf(&pipe), toTerminal);
  std::swap(network->fliesswege[1], network->fliesswege[2]);
  mvkNetTeilstrecke* found = nullptr;

  // The flow path's number goes into the pipes of its last segments.
  EXPECT_FALSE(network->writeFliesswegNumbers());  // s2 has no pipe
  EXPECT_EQ(pipe.record.fliesswegNumber, 0);       // s0 is followed by nothing too: last writer wins
  s0->folgestrecken.push_back(s2);
  toTerminal->number = 9;
  network->writeFliesswegNumbers();
  // With s2 following it, s0 is no longer a last segment, so its pipe is not given the 9.
  EXPECT_EQ(pipe.record.fliesswegNumber, 0);
  s0->folgestrecken.clear();
  network->writeFliesswegNumbers();
  // s0 is a last segment again in both paths: toConsumer writes 4 first, then toTerminal, later in
  // the order, overwrites it with 9.
  EXPECT_EQ(pipe.record.fliesswegNumber, 9);
  EXPECT_FALSE(network->findSegmentByHandle("nothing", found));

  // The labels' flow-path number, through the module's container.
  ASSERT_EQ(setHzNetContainer(std::move(network)), nullptr);
  std::string text = "kept";
  EXPECT_TRUE(pumpLevel2.getLabelValue("FL", text));
  EXPECT_EQ(text, "4");
  HzModelBauteil alone(kHzRohr);
  text = "kept";
  EXPECT_TRUE(alone.getLabelValue("FL", text));
  // A component on no path still answers true, but the text is left as it was.
  EXPECT_EQ(text, "kept");
  // Destroys the network here, while the components its segments point to still exist.
  setHzNetContainer(nullptr);
}

TEST(HzNetModel, SegmentsTakeTheLastPipesRecord) {
  mvkNetAnlage system;
  HzModelBauteil first(kHzRohr), valve(kHzAbsperrventil), last(kHzRohr);
  first.hasRecord = last.hasRecord = valve.hasRecord = true;
  first.record.lengthOverride = 1;
  valve.record.lengthOverride = 7;
  // A length this close to zero has to come out as exactly 0, which means "no override" need not
  // be stored as an exact zero.
  last.record.lengthOverride = 5e-11f;
  last.record.heightOverride = -3;
  last.record.fliesswegNumber = 2;
  mvkNetTeilstrecke* segment = hzSegment(system, {&first, &valve, &last});
  EXPECT_TRUE(segment->takePipeRecord());
  EXPECT_EQ(segment->pipeRecord.lengthOverride, 0.0f);
  // Heights may be negative and are kept with their sign.
  EXPECT_EQ(segment->pipeRecord.heightOverride, -3.0f);
  EXPECT_EQ(segment->pipeRecord.fliesswegNumber, 2);
  mvkNetTeilstrecke* none = hzSegment(system, {&valve});
  // The valve has a record of its own, but only pipes count, so the segment's record stays at
  // zero.
  EXPECT_FALSE(none->takePipeRecord());
  EXPECT_EQ(none->pipeRecord.lengthOverride, 0.0f);

  valve.calcValues->dpValve = 300;
  EXPECT_FLOAT_EQ(segment->sumShutOffValveLoss(), 300);
}

class HzNetModelSettings : public HeatingModuleTest {};

TEST_F(HzNetModelSettings, ReadersOfTheDrawingsSettings) {
  EXPECT_EQ(getScale(), 1.0);  // missing
  // Scale and search radius both fall back to 1 while their variables are missing.
  EXPECT_EQ(getSearchRadius(), 1.0);
  double scale = 20, radius = 0.25, unit = 1000;
  ASSERT_EQ(vars().addDouble("MASSSTAB", &scale, kVarsDrawing), 2);
  ASSERT_EQ(vars().addDouble("HZ_SUCHRADIUS", &radius, kVarsDrawing), 2);
  EXPECT_EQ(getScale(), 20.0);
  EXPECT_EQ(getSearchRadius(), 0.25);
  // Rereads the unit and remembers it, so that the drawing's variable can be put back at the end.
  const double before = getDrawingUnit(true);
  ASSERT_EQ(vars().addDouble("ZEICHNUNGSEINHEIT", &unit, kVarsDrawing), 2);
  EXPECT_EQ(getDrawingUnit(false), before);  // kept until reread
  EXPECT_EQ(getDrawingUnit(true), 1000.0);
  EXPECT_EQ(getDrawingUnit(false), 1000.0);
  vars().setDouble("ZEICHNUNGSEINHEIT", &before, kVarsDrawing);
  // Restoring the variable alone would leave 1000 in the cache, so one more forced read brings the
  // old unit back for later tests.
  EXPECT_EQ(getDrawingUnit(true), before);
}
