// The sizing passes keep a segment's values where its calculation would repeat. A kept segment must hold
// the bits a new calculation writes, and a write from outside a segment's own calculation must make the
// passes calculate again.
#include "Config1988.h"
#include "NetAnlage.h"
#include "SizingBuildingNet.h"
#include "ZirkAnlage.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

uint32_t repeatsBits(float value) {
  return std::bit_cast<uint32_t>(value);
}

// The record fields a segment's calculation writes, bit for bit.
std::vector<uint32_t> repeatsRecordBits(const mvkNetTeilstrecke& segment) {
  const BerechnungsWerte& r = segment.calcRecord;
  return {repeatsBits(r.height),
          repeatsBits(r.velocity),
          repeatsBits(r.zetaSum),
          repeatsBits(r.constantLoss),
          repeatsBits(r.additionalLoss),
          repeatsBits(r.singleLoss),
          repeatsBits(r.frictionLoss),
          repeatsBits(r.supplyPressure),
          repeatsBits(r.minFlowPressure),
          repeatsBits(r.pressureGain),
          r.mediumFlags,
          static_cast<uint32_t>(segment.dimension.dn),
          repeatsBits(segment.getLength())};
}

class CalculationRepeats : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = getC1988Config(); }
  void TearDown() override { getC1988Config() = saved_; }

 private:
  C1988Config saved_;
};

TEST_F(CalculationRepeats, AfterARunEveryKeptSegmentHoldsWhatItsRecalculationWrites) {
  SizingBuildingNet building(3, 4);
  getC1988Config().calcLevel = C1988Config::kCaptured;
  building.network->runCalculation();
  size_t kept = 0;
  for (mvkNetTeilstrecke* segment : building.network->getSupplyList().head->path->teilstrecken) {
    if (!segment->calculationRepeats(0)) continue;
    ++kept;
    SCOPED_TRACE(segment->number);
    const std::vector<uint32_t> before = repeatsRecordBits(*segment);
    segment->calculate();
    EXPECT_EQ(before, repeatsRecordBits(*segment));
  }
  // Pipes, taps and plain fittings keep to themselves: the run's segments are all of them.
  EXPECT_EQ(kept, building.segmentCount());
}

// The run's last pass keeps what it may only while no circulation calculation ran before it: after one,
// every segment is calculated again, each in turn at the end of the run.
TEST_F(CalculationRepeats, AfterACirculationCalculationTheLastPassCalculatesEverySegment) {
  SizingBuildingNet building(2, 3);
  mvkNetContainer& network = *building.network;
  mvkNetAnlage* sized = network.currentAnlage;
  network.zirkAnlagen.push_back(std::make_unique<mvkZirkAnlage>());
  getC1988Config().calcLevel = C1988Config::kCaptured;
  network.runCalculation();
  const uint64_t clock = mvkNetTeilstrecke::calcClock();
  for (const mvkNetTeilstrecke* segment : network.getSupplyList().head->path->teilstrecken)
    EXPECT_GT(segment->calcStamp + building.segmentCount(), clock) << segment->number;
  network.zirkAnlagen.clear();
  network.currentAnlage = sized;
}

// A fitting that writes the extra loss coefficient of another segment, a new one each time.
class ZetaWritingPart : public NetTestBauteil {
 public:
  ZetaWritingPart() : NetTestBauteil(kTwTstueck) {}
  int checkDesign() override {
    if (target) target->additionalZeta = zeta;
    zeta += 0.5f;
    return 99;
  }
  mvkNetTeilstrecke* target = nullptr;
  float zeta = 1;
};

// A part of set length whose design check does nothing: it keeps to itself.
class RepeatsPart : public SizingLengthPart {
 public:
  explicit RepeatsPart(uint16_t type) : SizingLengthPart(type) {}
  bool designCheckStaysLocal() const override { return true; }
};

// A root segment with two children: `a` a pipe and a tap, `b` a pipe (and the zeta writer aimed at `a`
// where asked).
class RepeatsNet {
 public:
  explicit RepeatsNet(bool writer) : network_(installSizingTestNetwork()) {
    RepeatsPart* house = part(kTwHausanschluss, 0);
    house->calcRecord->supplyPressure = 300000;
    root = segment({house, part(kTwRohr, 4)}, nullptr);
    pipeA = part(kTwRohr, 2);
    tapA = part(kTwVerbraucher, 0);
    a = segment({pipeA, tapA}, root);
    std::vector<mvkNetBauteil*> partsB = {part(kTwRohr, 3)};
    if (writer) {
      writers_.push_back(std::make_unique<ZetaWritingPart>());
      writers_.back()->target = a;
      writers_.back()->medium = kTwKalt;
      partsB.insert(partsB.begin(), writers_.back().get());
    }
    b = segment(partsB, root);
    appendSizingTestPath(*network_, {root, a}, house);
    appendSizingTestPath(*network_, {root, b}, house);
  }
  ~RepeatsNet() { setNetContainer(nullptr); }
  RepeatsNet(const RepeatsNet&) = delete;
  RepeatsNet& operator=(const RepeatsNet&) = delete;

  std::vector<std::vector<uint32_t>> records() const {
    std::vector<std::vector<uint32_t>> all;
    for (const mvkNetTeilstrecke* segment : {root, a, b}) all.push_back(repeatsRecordBits(*segment));
    return all;
  }

  mvkNetContainer& network() { return *network_; }
  mvkNetTeilstrecke* root = nullptr;
  mvkNetTeilstrecke* a = nullptr;
  mvkNetTeilstrecke* b = nullptr;
  RepeatsPart* pipeA = nullptr;
  RepeatsPart* tapA = nullptr;

 private:
  RepeatsPart* part(uint16_t type, float length) {
    parts_.push_back(std::make_unique<RepeatsPart>(type));
    RepeatsPart* made = parts_.back().get();
    made->drawn = length;
    made->medium = kTwKalt;
    made->calcRecord->velocity = 0.75f;
    made->calcRecord->frictionLoss = 120 * length;
    return made;
  }
  mvkNetTeilstrecke* segment(const std::vector<mvkNetBauteil*>& components, mvkNetTeilstrecke* parent) {
    mvkNetTeilstrecke* made = appendSizingTestSegment(*network_, components, parent);
    made->calcRecord.mediumFlags = kTwKalt;
    return made;
  }

  mvkNetContainer* network_;
  std::vector<std::unique_ptr<RepeatsPart>> parts_;
  std::vector<std::unique_ptr<ZetaWritingPart>> writers_;
};

TEST_F(CalculationRepeats, WhatSegmentAKeepsAfterItsCalculation) {
  struct Case {
    const char* name;
    bool writer;
    std::function<void(RepeatsNet&)> after;  // between a's calculation and the question
    bool repeats;
  };
  const Case cases[] = {
      {"nothing written", false, [](RepeatsNet&) {}, true},
      {"other segments calculated", false, [](RepeatsNet& n) { n.b->calculate(); }, true},
      {"a fitting wrote outside its segment", true, [](RepeatsNet& n) { n.b->calculate(); }, false},
      {"invalidated", false, [](RepeatsNet&) { mvkNetTeilstrecke::invalidateCalculations(); }, false},
      {"its temperature changed", false, [](RepeatsNet& n) { n.a->calcRecord.mediumFlags = kTwWarm; }, false},
      {"its tap lengthened its pipe", false,
       [](RepeatsNet& n) {
         n.tapA->extraLength = 2;
         n.tapA->addConnection();
         n.tapA->setNeighbour(0, n.pipeA);
         n.a->calculate();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RepeatsNet net(c.writer);
    const uint64_t since = mvkNetTeilstrecke::calcClock();
    net.a->calculate();
    c.after(net);
    EXPECT_EQ(net.a->calculationRepeats(since), c.repeats);
    // A calculation from before the clock is never kept.
    EXPECT_FALSE(net.a->calculationRepeats(mvkNetTeilstrecke::calcClock()));
  }
}

// calculateAll keeping what repeats writes what the plain one writes, also when a fitting changed a kept
// segment's input during the pass before.
TEST_F(CalculationRepeats, AKeepingPassWritesWhatAPlainPassWrites) {
  for (bool writer : {false, true}) {
    SCOPED_TRACE(writer);
    std::vector<std::vector<uint32_t>> plain;
    {
      RepeatsNet net(writer);
      net.network().calculateAll();
      net.network().calculateAll();
      plain = net.records();
    }
    RepeatsNet net(writer);
    const uint64_t since = mvkNetTeilstrecke::calcClock();
    net.network().calculateAll();
    net.network().calculateAll(since);
    EXPECT_EQ(plain, net.records());
    EXPECT_EQ(net.a->calculationRepeats(since), !writer);
  }
}

// A flow path's record and length, bit for bit.
std::vector<uint32_t> repeatsPathBits(const mvkNetFliessweg& path) {
  const BerechnungsWerte& r = path.calcRecord;
  return {repeatsBits(path.length),      repeatsBits(r.height),
          repeatsBits(r.constantLoss),   repeatsBits(r.additionalLoss),
          repeatsBits(r.singleLoss),     repeatsBits(r.frictionLoss),
          repeatsBits(r.supplyPressure), repeatsBits(r.minFlowPressure),
          repeatsBits(r.pressureGain),   r.mediumFlags};
}

// The sums of a prefix, bit for bit (without the ends' values, which a walk reads anew).
std::vector<uint32_t> repeatsPrefixBits(const mvkNetFliessweg::SumsPrefix& prefix) {
  const BerechnungsWerte& r = prefix.record;
  return {static_cast<uint32_t>(prefix.count), repeatsBits(prefix.length),
          repeatsBits(r.constantLoss),         repeatsBits(r.additionalLoss),
          repeatsBits(r.singleLoss),           repeatsBits(r.frictionLoss),
          repeatsBits(r.pressureGain),         r.mediumFlags};
}

TEST_F(CalculationRepeats, APathsSumsFromAPrefixAreThoseOfTheWholeWalk) {
  SizingBuildingNet building(2, 3);
  getC1988Config().calcLevel = C1988Config::kCaptured;
  building.network->runCalculation();
  const uint64_t since = 0;
  for (mvkNetFliessweg* path : building.network->currentAnlage->fliesswege) {
    const size_t count = path->teilstrecken.size();
    for (size_t prefixCount : {size_t{0}, size_t{1}, count / 2, count - 1, count}) {
      SCOPED_TRACE(testing::Message() << path->number << " " << prefixCount);
      path->calculateSince(since);
      const std::vector<uint32_t> plain = repeatsPathBits(*path);
      mvkNetFliessweg::SumsPrefix prefix;
      prefix.count = prefixCount;
      path->calculateSince(since, prefix);  // takes the prefix
      EXPECT_TRUE(prefix.known);
      EXPECT_EQ(plain, repeatsPathBits(*path));
      if (prefixCount > 0 && prefixCount < count) {
        // The same prefix from the segments' values, as a caller that keeps them builds it.
        mvkNetFliessweg::SumsPrefix given;
        mvkNetFliessweg::startSumsPrefix(given);
        for (size_t i = 0; i < prefixCount; ++i) {
          const mvkNetTeilstrecke& segment = *path->teilstrecken[i];
          const BerechnungsWerte& r = segment.calcRecord;
          mvkNetFliessweg::addToSumsPrefix(
              given, {r.constantLoss, r.additionalLoss, r.singleLoss, r.frictionLoss, r.pressureGain,
                      segment.lengthSince(since), r.mediumFlags});
        }
        EXPECT_EQ(repeatsPrefixBits(prefix), repeatsPrefixBits(given));
        path->calculateSince(since, given);
        EXPECT_EQ(plain, repeatsPathBits(*path));
      }
      path->calculateSince(since, prefix);  // starts from it
      EXPECT_EQ(plain, repeatsPathBits(*path));
      // A prefix of other sums shows that it was used.
      prefix.record.constantLoss += 1000;
      prefix.length += 10;
      path->calculateSince(since, prefix);
      EXPECT_NE(plain, repeatsPathBits(*path));
      // After a length edit the sums are walked again and taken anew.
      mvkNetTeilstrecke* first = path->teilstrecken.front();
      first->distributeBauteilValue(first->getLength());
      path->calculateSince(since);
      const std::vector<uint32_t> edited = repeatsPathBits(*path);
      path->calculateSince(since, prefix);
      EXPECT_EQ(edited, repeatsPathBits(*path));
      path->calculateSince(since, prefix);
      EXPECT_EQ(edited, repeatsPathBits(*path));
    }
  }
}

// Within a run scope a keeping pass right after one that calculated nothing takes that pass's sums; a
// calculation or an invalidation in between makes it add them anew, as a pass outside a scope does.
TEST_F(CalculationRepeats, ARepeatedKeepingPassInARunScopeWritesWhatAFullPassWrites) {
  struct Case {
    const char* name;
    std::function<void(RepeatsNet&)> between;  // between the two keeping passes
  };
  const Case cases[] = {
      {"nothing", [](RepeatsNet&) {}},
      {"a segment calculated with a longer pipe",
       [](RepeatsNet& n) {
         n.pipeA->drawn = 5;
         n.a->calculate();
       }},
      {"a longer pipe, invalidated",
       [](RepeatsNet& n) {
         n.pipeA->drawn = 6;
         mvkNetTeilstrecke::invalidateCalculations();
       }},
      // The repeating pass keeps the paths' records only while no record that took the sums was written.
      {"a path's record written",
       [](RepeatsNet& n) {
         mvkNetFliessweg& path = *n.network().currentAnlage->fliesswege.front();
         path.calcRecord.constantLoss += 1000;
         path.length += 10;
         path.noteRecordWrite();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = [&c](bool scoped) {
      RepeatsNet net(false);
      const uint64_t since = mvkNetTeilstrecke::calcClock();
      net.network().calculateAll();
      std::optional<mvkNetFliessweg::RunScope> scope;
      if (scoped) scope.emplace();
      net.network().calculateAll(since);
      c.between(net);
      net.network().calculateAll(since);
      std::vector<std::vector<uint32_t>> bits = net.records();
      for (const mvkNetFliessweg* path : net.network().currentAnlage->fliesswege)
        bits.push_back(repeatsPathBits(*path));
      return bits;
    };
    EXPECT_EQ(run(false), run(true));
  }
}

// A path whose record holds the sums of the kept pass is as its walk leaves it (the hand-over to linked
// inlets skips the walk then); a calculation, an invalidation or a later pass ends that.
TEST_F(CalculationRepeats, APathHoldingTheKeptPassSumsIsAsItsWalkLeavesIt) {
  struct Case {
    const char* name;
    std::function<void(RepeatsNet&)> after;  // after the keeping pass
    bool kept;
  };
  const Case cases[] = {
      {"nothing", [](RepeatsNet&) {}, true},
      {"a segment calculated", [](RepeatsNet& n) { n.a->calculate(); }, false},
      {"invalidated", [](RepeatsNet&) { mvkNetTeilstrecke::invalidateCalculations(); }, false},
      {"a plain pass", [](RepeatsNet& n) { n.network().calculateAll(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RepeatsNet net(false);
    const uint64_t since = mvkNetTeilstrecke::calcClock();
    net.network().calculateAll();
    mvkNetFliessweg::RunScope scope;
    net.network().calculateAll(since);
    c.after(net);
    const uint64_t kept = net.network().keptSumsPass(since);
    EXPECT_EQ(c.kept, kept != 0);
    if (kept == 0) continue;
    EXPECT_EQ(0u, net.network().keptSumsPass(since + 1));
    size_t held = 0;
    for (mvkNetFliessweg* path : net.network().currentAnlage->fliesswege) {
      if (path->sumsPass != kept) continue;
      ++held;
      SCOPED_TRACE(path->number);
      const std::vector<uint32_t> bits = repeatsPathBits(*path);
      path->calculateRecalculatingSince(since);
      EXPECT_EQ(bits, repeatsPathBits(*path));
      EXPECT_EQ(0u, path->sumsPass);
    }
    EXPECT_GT(held, 0u);
  }
}

}  // namespace
