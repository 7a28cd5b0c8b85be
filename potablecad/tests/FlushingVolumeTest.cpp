/*
 * Builds small pipe networks by hand and checks which segments count towards the volume flushed at
 * an automatic flushing point, and where that volume is stored. The fixture installs a network
 * whose collector path holds the segments; segment() adds a pipe run to it, path() joins runs into
 * a flow path, and collected() returns what collectFlushingSegments puts into its cursor. Paths
 * are given from the start to the point, while the collected segments come back from the point to
 * the start. Configuration and network container are global, so SetUp replaces them and TearDown
 * puts them back.
 */
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "FlushingVolume.h"
#include "NetCursor.h"
#include "NetTestSupport.h"
#include "SizingSteps.h"
#include "Teilstrecke.h"
#include "Verbraucher.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <vector>

namespace {

// Supply flow paths to an automatic flushing point: each segment a pipe whose connections lie at a
// height (drawing units, mm) and an end fitting; the point's connection at height 0.
class FlushingVolume : public ComponentRecords {
 protected:
  void SetUp() override {
    ComponentRecords::SetUp();
    // The configuration is shared between tests, so it is copied before the height mode changes
    // and TearDown writes the copy back.
    saved_ = getC1988Config();
    getC1988Config().componentHeightMode = 1;  // heights along y
    auto collector = std::make_unique<mvkNetFliessweg>();
    // The plain pointer is taken before the collector moves into the network; segment() needs it
    // later.
    collector_ = collector.get();
    auto network = std::make_unique<mvkNetContainer>();
    network->createSupplyList(std::move(collector));
    network->createBranchList(std::make_unique<mvkNetFliessweg>());
    network_ = network.get();
    setNetContainer(std::move(network));
    point_ = makeComponent<Verbraucher>(kTwVerbraucher, handle_);
    point_->kind = Verbraucher::kFlushingPoint;
    addComponentConnection(*point_, 0, 0, 0);
  }
  void TearDown() override {
    // The network goes before the components: its segments hold plain pointers into parts_ and
    // point_, which live until the fixture object is destroyed.
    setNetContainer(nullptr);
    getC1988Config() = saved_;
    ComponentRecords::TearDown();
  }
  // A segment of DN 20 (inner 20 mm): a pipe of the length at the height, then the end component.
  mvkNetTeilstrecke* segment(float length, double height, uint16_t endType = kTwFormstueck) {
    parts_.push_back(std::make_unique<NetTestBauteil>(kTwRohr));
    NetTestBauteil* run = parts_.back().get();
    // The length is set apart from the connections, which lie 1000 apart for any length, so a 5 m
    // and a 10 m run differ in this field alone.
    run->length = length;
    addComponentConnection(*run, 0, height, 0);
    addComponentConnection(*run, 1000, height, 0);
    auto* made = new mvkNetTeilstrecke();
    made->bauteile.push_back(run);
    if (endType == kTwVerbraucher) {
      // The point belongs to the fixture and not to parts_, so several paths of one test can end
      // at the same point.
      made->bauteile.push_back(point_.get());
    } else {
      parts_.push_back(std::make_unique<NetTestBauteil>(endType));
      made->bauteile.push_back(parts_.back().get());
    }
    made->dimension.innerDiameter = 0.02;
    collector_->teilstrecken.push_back(made);
    return made;
  }
  mvkNetFliessweg* path(std::vector<mvkNetTeilstrecke*> segments, uint16_t medium) {
    auto* made = new mvkNetFliessweg();
    made->teilstrecken = std::move(segments);
    // The end of the path is the last component of the last segment. The list must therefore not
    // be empty, and its last segment must be made with kTwVerbraucher if the path is to end at the
    // point.
    made->endBauteil = made->teilstrecken.back()->bauteile.back();
    made->calcRecord.mediumFlags = medium;
    network_->addFliessweg(made);
    return made;
  }
  std::vector<mvkNetTeilstrecke*> collected(mvkNetFliessweg& flow) {
    mvkNetTeilstreckeIterator cursor;
    collectFlushingSegments(flow, cursor);
    return cursor.getItems();
  }

  mvkNetContainer* network_ = nullptr;
  mvkNetFliessweg* collector_ = nullptr;
  std::unique_ptr<Verbraucher> point_;
  std::vector<std::unique_ptr<NetTestBauteil>> parts_;

 private:
  C1988Config saved_;
};

// The runs lie at most 1200 mm above or below the point and add up to 20 m. Neither limit of the
// next test is reached, so the T-pieces on the way do not stop the collection.
TEST_F(FlushingVolume, ShortLevelRunIsTakenUpToThePathStart) {
  mvkNetTeilstrecke* s0 = segment(5, -1000, kTwTstueck);
  mvkNetTeilstrecke* s1 = segment(5, 1100, kTwTstueck);
  mvkNetTeilstrecke* s2 = segment(5, -1200, kTwTstueck);
  mvkNetTeilstrecke* s3 = segment(5, 0, kTwVerbraucher);
  mvkNetFliessweg* flow = path({s0, s1, s2, s3}, kTwKalt);
  EXPECT_EQ(collected(*flow), (std::vector<mvkNetTeilstrecke*>{s3, s2, s1, s0}));
  // An inner radius of 0.01 m gives a cross-section of pi * 0.0001 m², and 4 * 5 m = 20 m of pipe,
  // so about 0.00628 m³.
  EXPECT_FLOAT_EQ(getFlushingVolume(*flow), static_cast<float>(20 * std::numbers::pi * 0.0001));
}

// Past a limit, collection goes on to the next branch and stops before the segment that ends
// there. In the first case the way back is 5 + 10 + 10 + 10 = 35 m; the segment before that ends
// in a T-piece, so four are taken. In the second, the plain fitting at -1300 is still taken and
// the T-piece before it is not. A nozzle stops the collection like a T-piece.
TEST_F(FlushingVolume, LongOrDroppingRunStopsBeforeTheNextBranch) {
  struct Case {
    const char* name;
    std::vector<float> lengths;  // from the start to the point
    std::vector<double> heights;
    std::vector<uint16_t> ends;
    size_t taken;  // segments collected from the point back
  } cases[] = {
      {"past 30 m",
       {10, 10, 10, 10, 10, 5},
       {0, 0, 0, 0, 0, 0},
       {kTwTstueck, kTwTstueck, kTwFormstueck, kTwFormstueck, kTwFormstueck, kTwVerbraucher},
       4},
      {"drop of 1.3 m",
       {3, 3, 3, 3},
       {0, -1300, -1300, 0},
       {kTwTstueck, kTwTstueck, kTwFormstueck, kTwVerbraucher},
       2},
      {"nozzle", {3, 3, 3}, {0, -1300, 0}, {kTwTstueck, kTwVenturiDuese, kTwVerbraucher}, 1},
      {"first segment has no predecessor", {3, 3}, {-1300, 0}, {kTwTstueck, kTwVerbraucher}, 2},
  };
  // Paths of earlier rounds stay in the network, but collected() looks at the one flow it is
  // given.
  for (const Case& c : cases) {
    std::vector<mvkNetTeilstrecke*> segments;
    for (size_t i = 0; i < c.lengths.size(); ++i)
      segments.push_back(segment(c.lengths[i], c.heights[i], c.ends[i]));
    mvkNetFliessweg* flow = path(segments, kTwKalt);
    // Reversed, because the collection starts at the point: taken = 2 means the last segment and
    // the one before it.
    const std::vector<mvkNetTeilstrecke*> expected(segments.rbegin(),
                                                   segments.rbegin() + static_cast<long>(c.taken));
    EXPECT_EQ(collected(*flow), expected) << c.name;
  }
}

// ringA and ringB are neighbours on the path and count as one stretch; ringC comes after middle
// and is a second one. Each stretch puts in the whole ring in its stored order, including closure,
// which is not on the path.
TEST_F(FlushingVolume, EachSeparateRingStretchAddsTheRingOnce) {
  mvkNetTeilstrecke* start = segment(2, 0, kTwTstueck);
  mvkNetTeilstrecke* ringA = segment(2, 0, kTwTstueck);
  mvkNetTeilstrecke* ringB = segment(2, 0, kTwTstueck);
  mvkNetTeilstrecke* middle = segment(2, 0);
  mvkNetTeilstrecke* ringC = segment(2, 0, kTwTstueck);
  mvkNetTeilstrecke* last = segment(2, 0, kTwVerbraucher);
  mvkNetTeilstrecke* closure = segment(2, 0);
  auto* ring = new mvkNetFliessweg();
  ring->teilstrecken = {closure, ringA, ringB, ringC};
  network_->addBranchFliessweg(ring);
  mvkNetFliessweg* flow = path({start, ringA, ringB, middle, ringC, last}, kTwKalt);
  EXPECT_EQ(collected(*flow), (std::vector<mvkNetTeilstrecke*>{last, closure, ringA, ringB, ringC, middle,
                                                               closure, ringA, ringB, ringC, start}));
}

TEST_F(FlushingVolume, EnteredVolumeStaysAndDeterminedOneIsStoredNegatedAndWritten) {
  mvkNetFliessweg* hot = path({segment(10, 0, kTwVerbraucher)}, kTwWarm);
  // 10 m * pi * 0.0001 m² * 1000 gives about 3.14 litres; the component keeps litres, unlike
  // getFlushingVolume with its m³.
  const float litres = static_cast<float>(10 * std::numbers::pi * 0.0001 * 1000);
  point_->coldFlushVolume = 5;
  // The sign tells the two kinds apart: the entered 5 stays positive, a determined volume is
  // stored as -3.14, and the getter returns it without the sign.
  storeFlushingVolumes();
  EXPECT_FLOAT_EQ(point_->coldFlushVolume, 5);
  EXPECT_NEAR(point_->warmFlushVolume, -litres, 1e-4);
  EXPECT_NEAR(point_->getWarmFlushVolume(), litres, 1e-4);

  // A cold path fills the cold volume, unless the user entered one.
  hot->calcRecord.mediumFlags = kTwKalt;
  // Both fields are cleared, so that neither the entered 5 nor the earlier result hides what this
  // pass fills.
  point_->coldFlushVolume = 0;
  point_->warmFlushVolume = 0;
  storeFlushingVolumes();
  EXPECT_NEAR(point_->coldFlushVolume, -litres, 1e-4);
  EXPECT_FLOAT_EQ(point_->warmFlushVolume, 0);

  point_->warmFlushVolume = 5;  // entered by hand; the entity takes it with the next write
  storeFlushingVolumes();
  // A second component on the same handle shows that the value reached the entity and not just the
  // object in memory.
  auto read = makeComponent<Verbraucher>(kTwVerbraucher, handle_);
  EXPECT_EQ(read->readFromEntity(&db, {2, 8, 9}), 0);
  EXPECT_FLOAT_EQ(read->warmFlushVolume, 5);
}

}  // namespace
