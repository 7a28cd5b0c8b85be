/*
 * Checks how a network of linked components is cut into flow paths, each running from a house
 * connection to a tap. A test makes its parts, links them with chain or link and calls buildPaths,
 * then compares the paths as nested lists of segments and components. The segments are built first
 * and the paths are put together from them, so paths with a common way share segments. Faults show
 * in three places: the return code, the closing message and the report list of the network.
 */
#include "NetBuildTestSupport.h"

#include <gtest/gtest.h>

namespace {

using FlowPathBuild = NetBuildTest;
using Paths = std::vector<std::vector<std::vector<mvkNetBauteil*>>>;

TEST_F(FlowPathBuild, OneRunToATapIsOnePathOfOneSegment) {
  NetTestBauteil* start = part(kTwHausanschluss, 1);
  NetTestBauteil* pipe = part(kTwRohr, 2);
  NetTestBauteil* tap = part(kTwVerbraucher, 1);
  chain({start, pipe, tap});
  ASSERT_EQ(buildPaths(), kTwOk);
  EXPECT_EQ(paths(), (Paths{{{start, pipe, tap}}}));
  EXPECT_EQ(pathList()[0]->startBauteil, start);
  EXPECT_EQ(pathList()[0]->endBauteil, tap);
}

TEST_F(FlowPathBuild, EachRunOfABranchIsAPathSharingTheSegmentsUpToIt) {
  for (auto [type, runs] : {std::pair<uint16_t, int>{kTwVerteiler, 3}, {kTwTstueck, 2}}) {
    SCOPED_TRACE(type);
    // Each branch type gets a fresh network within the same test, otherwise the parts of the first
    // would still be in it.
    TearDown();
    SetUp();
    NetTestBauteil* start = part(kTwHausanschluss, 1);
    NetTestBauteil* pipe = part(kTwRohr, 2);
    // One connection for the inlet and one for each run, so a tee with two runs has three.
    NetTestBauteil* branch = part(type, runs + 1);
    chain({start, pipe, branch});
    Paths expected;
    for (int i = 0; i < runs; ++i) {
      NetTestBauteil* run = part(kTwRohr, 2);
      NetTestBauteil* tap = part(kTwVerbraucher, 1);
      chain({branch, run, tap});
      // The branch closes the segment that leads to it, and each run starts a new one behind it.
      expected.push_back({{start, pipe, branch}, {run, tap}});
    }
    ASSERT_EQ(buildPaths(), kTwOk);
    EXPECT_EQ(paths(), expected);
    // Compares pointers: both paths hold the same segment object, not two with equal contents.
    EXPECT_EQ(pathList().front()->teilstrecken.front(), pathList().back()->teilstrecken.front());
  }
}

// Both ends of the pipe are network inlets, so the path never meets a tap.
TEST_F(FlowPathBuild, TwoHouseConnectionsOnOnePipeStopTheAnalysis) {
  NetTestBauteil* first = part(kTwHausanschluss, 1);
  NetTestBauteil* pipe = part(kTwRohr, 2);
  NetTestBauteil* second = part(kTwHausanschluss, 1);
  chain({first, pipe, second});
  EXPECT_EQ(buildPaths(), kTwFailed);
  EXPECT_EQ(messagesWith("Fehlender Verbraucher im Fließweg. Möglicherweise wurde ein Netz\n mit mehreren "
                         "Netzeingängen konstruiert. Bitte prüfen.",
                         1),
            1);
  EXPECT_EQ(message_, "Stranganalyse abgebrochen.");
}

TEST_F(FlowPathBuild, ASecondHouseConnectionBehindATeeIsAStartAtTheEnd) {
  NetTestBauteil* start = part(kTwHausanschluss, 1);
  NetTestBauteil* tee = part(kTwTstueck, 3);
  NetTestBauteil* second = part(kTwHausanschluss, 1);
  chain({start, part(kTwRohr, 2), tee, part(kTwRohr, 2), part(kTwVerbraucher, 1)});
  chain({tee, part(kTwRohr, 2), second});
  EXPECT_EQ(buildPaths(), kTwFailed);
  EXPECT_EQ(messagesWith("Fließweg hat am Verbraucher einen Netzeingang. Bitte prüfen.", 1), 1);
  // The report carries the component at the wrong end, here the second house connection behind the
  // tee.
  EXPECT_EQ(network_->getReportList()->getAt(1).object, second);
  EXPECT_EQ(message_, "Stranganalyse abgebrochen.");
}

TEST_F(FlowPathBuild, EveryFaultyPathIsReportedBeforeTheBuildFails) {
  // A tap cut off from the network is a path without start; the other path is sound.
  NetTestBauteil* start = part(kTwHausanschluss, 1);
  NetTestBauteil* pipe = part(kTwRohr, 2);
  NetTestBauteil* tap = part(kTwVerbraucher, 1);
  chain({start, pipe, tap});
  NetTestBauteil* loose = part(kTwRohr, 2);
  NetTestBauteil* lonely = part(kTwHausanschluss, 1);
  NetTestBauteil* other = part(kTwHausanschluss, 1);
  chain({lonely, loose, other});
  EXPECT_EQ(buildPaths(), kTwFailed);
  // Both paths are still in the list after the failure, the faulty one first, so the build went on
  // past it.
  ASSERT_EQ(paths().size(), 2u);
  EXPECT_EQ(pathList()[0]->startBauteil, lonely);
  EXPECT_EQ(pathList()[1]->endBauteil, tap);
  // The sound path to the tap adds no report.
  EXPECT_EQ(network_->getReportList()->getCount(), 1u);
}

// The mixer has two inlets, so there is one path over the cold and one over the hot pipe. The
// mixer opens the mixed-water segment, which therefore stands at the end of both paths, as the
// first segment up to the tee stands at their start.
TEST_F(FlowPathBuild, TheMixedWaterSegmentFollowsBothInlets) {
  NetTestBauteil* start = part(kTwHausanschluss, 1);
  NetTestBauteil* pipe = part(kTwRohr, 2);
  NetTestBauteil* tee = part(kTwTstueck, 3);
  NetTestBauteil* cold = part(kTwRohr, 2);
  NetTestBauteil* hot = part(kTwRohr, 2, kTwWarm);
  NetTestBauteil* mixer = part(kTwMischer, 3, kTwMisch);
  NetTestBauteil* mixed = part(kTwRohr, 2, kTwMisch);
  NetTestBauteil* tap = part(kTwVerbraucher, 1, kTwMisch);
  chain({start, pipe, tee, cold, mixer});
  chain({tee, hot, mixer});
  chain({mixer, mixed, tap});
  ASSERT_EQ(buildPaths(), kTwOk);
  EXPECT_EQ(paths(), (Paths{{{start, pipe, tee}, {cold}, {mixer, mixed, tap}},
                            {{start, pipe, tee}, {hot}, {mixer, mixed, tap}}}));
}

// The ring pipes r1 and r2 run beside p2, from one tee to the other. When they close the ring, the
// path of the ring is completed by the supply segment between the tees, and the supply path points
// to it. With a loose end it holds only the ring pipes and nothing points to it.
TEST_F(FlowPathBuild, ARingPathTakesTheSupplySectionBetweenItsEnds) {
  for (bool closed : {true, false}) {
    SCOPED_TRACE(closed);
    TearDown();
    SetUp();
    NetTestBauteil* start = part(kTwHausanschluss, 1);
    NetTestBauteil* p1 = part(kTwRohr, 2);
    NetTestBauteil* tee1 = part(kTwTstueck, 3);
    NetTestBauteil* p2 = part(kTwRohr, 2);
    NetTestBauteil* tee2 = part(kTwTstueck, 3);
    NetTestBauteil* p3 = part(kTwRohr, 2);
    NetTestBauteil* tap = part(kTwVerbraucher, 1);
    NetTestBauteil* r1 = part(kTwRohr, 2, kTwRingKalt);
    NetTestBauteil* r2 = part(kTwRohr, 2, kTwRingKalt);
    chain({start, p1, tee1, p2, tee2, p3, tap});
    // Connection 2 is the one that the chain leaves free on each tee.
    link(tee1, 2, r1, 0);
    link(r1, 1, r2, 0);
    if (closed) link(r2, 1, tee2, 2);
    ASSERT_EQ(buildSupplySegments(*network_, *capture_, message_), kTwOk);
    // The segment build captures the closure as one segment of the ring-main pipes.
    const std::vector<mvkNetTeilstrecke*> closures = network_->firstBranchFliessweg()->teilstrecken;
    ASSERT_EQ(closures.size(), 1u);
    mvkNetTeilstrecke* ring = closures[0];
    // Only the ring pipes belong to the closure; the tees stay in the supply segments.
    EXPECT_EQ(ring->bauteile, (std::vector<mvkNetBauteil*>{r1, r2}));
    ASSERT_EQ(buildFlowPaths(*network_, message_), kTwOk);
    ASSERT_EQ(pathList().size(), 1u);
    // Sets the list back to its first entry, the closure from the segment build, so that the next
    // call gives the path added by the path build.
    network_->firstBranchFliessweg();
    mvkNetFliessweg* branch = network_->nextBranchFliessweg();
    ASSERT_NE(branch, nullptr);
    mvkNetFliessweg* supply = pathList()[0];
    if (closed) {
      // Segment 1 of the supply path is the one behind tee1, with p2 and tee2.
      EXPECT_EQ(branch->teilstrecken, (std::vector<mvkNetTeilstrecke*>{ring, supply->teilstrecken[1]}));
      EXPECT_EQ(supply->branchPath, branch);
      EXPECT_EQ(branch->startBauteil, start);
    } else {
      EXPECT_EQ(branch->teilstrecken, (std::vector<mvkNetTeilstrecke*>{ring}));
      EXPECT_EQ(supply->branchPath, nullptr);
    }
  }
}

}  // namespace
