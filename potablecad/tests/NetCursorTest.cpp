/*
 * The cursors are walked over segments, flow paths, whole networks, circulation installations and
 * captures, and the visited items are compared with the expected order. A cursor takes its items
 * from the source it is given, and first, last and next then move through them until null comes
 * back. The fixture builds a network in a fixed order: a collector is registered, segments are
 * made through it, and flow paths are put together from these segments. The container's searches
 * by component and by handle are tested on the same kind of network.
 */
#include "NetCapture.h"
#include "NetCursor.h"
#include "NetTestSupport.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"

#include <gtest/gtest.h>

namespace {

// T appears only in the return type and cannot be deduced, so callers name both types. The walk
// ends at the first null and leaves the cursor at its end.
template <typename Cursor, typename T>
std::vector<T*> netCursorWalk(Cursor& cursor) {
  std::vector<T*> walked;
  for (T* item = cursor.first(); item; item = cursor.next()) walked.push_back(item);
  return walked;
}

// A captured network of its own: the collectors own the segments made through them.
class NetCursorNetwork : public ::testing::Test {
 protected:
  // The plain pointer is taken before the collector moves into the network, because the tests go
  // on making segments through it.
  NetCursorNetwork() {
    auto collector = std::make_unique<mvkNetFliessweg>();
    supply_ = collector.get();
    network_.createSupplyList(std::move(collector));
  }
  mvkNetTeilstrecke* segment(mvkNetFliessweg* collector, std::vector<mvkNetBauteil*> components) {
    return collector->createTeilstrecke(components);
  }
  // The network takes the path over, so its address is saved before release. The flag picks the
  // list it joins, and the path only refers to segments that a collector already owns.
  mvkNetFliessweg* path(const std::vector<mvkNetTeilstrecke*>& segments, bool branch = false) {
    auto made = std::make_unique<mvkNetFliessweg>();
    for (mvkNetTeilstrecke* s : segments) made->addTeilstrecke(s);
    mvkNetFliessweg* kept = made.get();
    EXPECT_TRUE(branch ? network_.addBranchFliessweg(made.release()) : network_.addFliessweg(made.release()));
    return kept;
  }
  NetTestParts parts_;
  mvkNetContainer network_;
  mvkNetFliessweg* supply_ = nullptr;
};

}  // namespace

TEST(NetCursor, WalkStopsAtBothEnds) {
  NetTestParts parts;
  NetTestBauteil* a = parts.make(kTwRohr, 2);
  NetTestBauteil* b = parts.make(kTwRohr, 2);
  auto segment = makeNetTestSegment({a, b});
  // A step past either end returns null without moving the cursor. After the failed step back from
  // a, next still gives b, and after the failed step on from b, next(false) gives a.
  mvkNetBauteilIterator cursor(segment.get());
  EXPECT_EQ(cursor.first(), a);
  EXPECT_EQ(cursor.next(false), nullptr);
  EXPECT_EQ(cursor.next(), b);
  EXPECT_EQ(cursor.next(), nullptr);
  EXPECT_EQ(cursor.last(), b);
  EXPECT_EQ(cursor.next(true), nullptr);
  EXPECT_EQ(cursor.next(false), a);
  // A null source gives an empty cursor, which can be asked for its first, last or next item like
  // any other.
  mvkNetBauteilIterator empty(static_cast<mvkNetTeilstrecke*>(nullptr));
  EXPECT_EQ(empty.first(), nullptr);
  EXPECT_EQ(empty.last(), nullptr);
  EXPECT_EQ(empty.next(), nullptr);
}

TEST(NetCursor, CirculationSegmentsAreWalkedAgainstTheirOrder) {
  NetTestParts parts;
  NetTestBauteil* k1 = parts.make(kTwRohr, 2);
  NetTestBauteil* k2 = parts.make(kTwPumpe, 2);
  NetTestBauteil* k3 = parts.make(kTwRohr, 2);
  struct Case {
    uint16_t medium;
    std::vector<mvkNetBauteil*> expected;
  };
  // The medium alone decides the direction: the same three components come out as k3, k2, k1 for
  // circulation and as k1, k2, k3 for hot water.
  for (const Case& c : {Case{kTwZirkulation, {k3, k2, k1}}, Case{kTwWarm, {k1, k2, k3}}}) {
    auto segment = makeNetTestSegment({k1, k2, k3}, c.medium);
    mvkNetZBauteilIterator cursor(segment.get());
    // The inner parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((netCursorWalk<mvkNetZBauteilIterator, mvkNetBauteil>(cursor)), c.expected) << c.medium;
  }
  auto single = makeNetTestSegment({k1}, kTwZirkulation);
  mvkNetZBauteilIterator cursor(single.get());
  EXPECT_EQ((netCursorWalk<mvkNetZBauteilIterator, mvkNetBauteil>(cursor)), std::vector<mvkNetBauteil*>{k1});
}

TEST(NetCursor, CirculationPathWithItsUpstreamPart) {
  std::vector<std::unique_ptr<mvkNetTeilstrecke>> segments;
  // The vector holds pointers to the segments, so the addresses returned here stay valid while it
  // grows.
  auto make = [&](bool withRecord) {
    segments.push_back(std::make_unique<mvkNetTeilstrecke>());
    if (withRecord) segments.back()->zirkRecord = std::make_unique<ZirkDaten>();
    return segments.back().get();
  };
  mvkNetTeilstrecke* u1 = make(true);
  // This is the one segment without a circulation record, and the circulation walk below leaves it
  // out.
  mvkNetTeilstrecke* u2 = make(false);
  mvkNetTeilstrecke* s1 = make(true);
  mvkNetTeilstrecke* s2 = make(true);
  mvkNetTeilstrecke* s3 = make(true);
  mvkNetFliessweg path;
  for (mvkNetTeilstrecke* s : {s1, s2, s3}) path.addTeilstrecke(s);
  auto upstream = std::make_unique<mvkNetFliessweg>();
  upstream->addTeilstrecke(u1);
  upstream->addTeilstrecke(u2);
  path.setUpstream(std::move(upstream));
  // The upstream part comes first, reduced to u1, and then the path's own segments from last to
  // first.
  mvkNetZTeilstreckeIterator circulation(&path);
  EXPECT_EQ((netCursorWalk<mvkNetZTeilstreckeIterator, mvkNetTeilstrecke>(circulation)),
            (std::vector<mvkNetTeilstrecke*>{u1, s3, s2, s1}));
  // The plain cursor keeps the order of both parts and skips nothing; with false it leaves out the
  // upstream part, so three of the five segments remain.
  mvkNetTeilstreckeIterator withUpstream(&path, true);
  EXPECT_EQ((netCursorWalk<mvkNetTeilstreckeIterator, mvkNetTeilstrecke>(withUpstream)),
            (std::vector<mvkNetTeilstrecke*>{u1, u2, s1, s2, s3}));
  mvkNetTeilstreckeIterator own(&path, false);
  EXPECT_EQ(own.size(), 3u);
  EXPECT_EQ(mvkNetZTeilstreckeIterator(static_cast<mvkNetFliessweg*>(nullptr)).size(), 0u);
  // The circulation length counts the segments of the circulation walk.
  EXPECT_FLOAT_EQ(path.getZirkLength(), 0);
}

TEST_F(NetCursorNetwork, FlowPathCursorAndSegmentsOfTheNetwork) {
  EXPECT_EQ(mvkNetFliesswegIterator(&network_, 0).size(), 0u);  // the collector alone
  NetTestBauteil* a = parts_.make(kTwRohr, 2);
  NetTestBauteil* b = parts_.make(kTwRohr, 2);
  NetTestBauteil* c = parts_.make(kTwRohr, 2);
  mvkNetTeilstrecke* s1 = segment(supply_, {a});
  mvkNetTeilstrecke* s2 = segment(supply_, {b});
  mvkNetFliessweg* p1 = path({s1});
  mvkNetFliessweg* p2 = path({s1, s2});
  struct Case {
    int mode;
    std::vector<mvkNetFliessweg*> expected;
  };
  // Both paths were added to the supply list, so only mode 0 finds them; there is no branch list
  // yet for mode 1.
  for (const Case& m : {Case{0, {p1, p2}}, Case{1, {}}, Case{2, {}}}) {
    mvkNetFliesswegIterator cursor(&network_, m.mode);
    EXPECT_EQ((netCursorWalk<mvkNetFliesswegIterator, mvkNetFliessweg>(cursor)), m.expected) << m.mode;
  }
  EXPECT_EQ(mvkNetFliesswegIterator(nullptr, 0).size(), 0u);

  // The branch list has to exist before segments can be made through its collector and rings added
  // to it.
  auto branchCollector = std::make_unique<mvkNetFliessweg>();
  mvkNetFliessweg* branch = branchCollector.get();
  network_.createBranchList(std::move(branchCollector));
  mvkNetTeilstrecke* r1 = segment(branch, {c});
  mvkNetTeilstrecke* r2 = segment(branch, {parts_.make(kTwRohr, 2)});
  mvkNetFliessweg* ring = path({r1, r2}, true);
  // A ring without segments adds nothing to the network's segment walk.
  path({}, true);
  mvkNetFliessweg* second = path({r2}, true);
  // The segment r2 belongs to two rings and s1 to two supply paths, yet each is walked once: s1,
  // s2, r1, r2.
  mvkNetTeilstreckeIterator all(&network_);
  // Each ring's closure once, though the branch collector starts with the first one too.
  EXPECT_EQ((netCursorWalk<mvkNetTeilstreckeIterator, mvkNetTeilstrecke>(all)),
            (std::vector<mvkNetTeilstrecke*>{s1, s2, r1, r2}));
  mvkNetFliesswegIterator rings(&network_, 1);
  EXPECT_EQ((netCursorWalk<mvkNetFliesswegIterator, mvkNetFliessweg>(rings)).front(), ring);
  EXPECT_EQ(rings.getItems().back(), second);
  // A segment added by hand goes to the end, even though s2 is already in the walk.
  all.add(s2);
  EXPECT_EQ(all.last(), s2);
}

TEST_F(NetCursorNetwork, SearchesByComponentAndHandle) {
  NetTestBauteil* a = parts_.make(kTwRohr, 2, 0, "A");
  NetTestBauteil* b = parts_.make(kTwVentil, 2, 0, "B");
  NetTestBauteil* z = parts_.make(kTwRohr, 2, kTwZirkulation, "Z");
  // This component is put in no segment, so it stands for the failing case of each search.
  NetTestBauteil* lost = parts_.make(kTwRohr, 2, 0, "L");
  mvkNetTeilstrecke* s1 = segment(supply_, {a});
  mvkNetTeilstrecke* s2 = segment(supply_, {b});
  mvkNetFliessweg* p1 = path({s1});
  mvkNetFliessweg* p2 = path({s1, s2});
  auto zirkCollector = std::make_unique<mvkNetFliessweg>();
  mvkNetFliessweg* zirk = zirkCollector.get();
  network_.createZirkList(std::move(zirkCollector));
  mvkNetTeilstrecke* zs = segment(zirk, {z});

  EXPECT_EQ(network_.findTeilstreckeOf(b), s2);
  // Components of the circulation list are found too, though z is in no supply segment.
  EXPECT_EQ(network_.findTeilstreckeOf(z), zs);
  EXPECT_EQ(network_.findTeilstreckeOf(lost), nullptr);
  EXPECT_EQ(network_.findTeilstreckeByHandle("Z"), zs);
  EXPECT_EQ(network_.findTeilstreckeByHandle("L"), nullptr);
  EXPECT_EQ(network_.findFliesswegWithBauteil(b), p2);
  EXPECT_EQ(network_.findFliesswegWithBauteil(lost), nullptr);
  mvkNetFliessweg* found = nullptr;
  // A lies in p1 and p2, and the path added first is returned. Z lies only in a collector, which
  // does not count as a path here.
  EXPECT_TRUE(network_.findZirkFliesswegOf("A", found));
  EXPECT_EQ(found, p1);
  EXPECT_FALSE(network_.findZirkFliesswegOf("Z", found));  // in no real path
  mvkNetTeilstrecke* segmentFound = nullptr;
  EXPECT_TRUE(network_.findFliesswegOf("B", segmentFound));
  EXPECT_EQ(segmentFound, s2);
  mvkNetBauteil* component = nullptr;
  EXPECT_TRUE(network_.findBauteilByHandle("B", component));
  EXPECT_EQ(component, b);
  EXPECT_FALSE(network_.findBauteilByHandle("L", component));
  // The path is chosen by its component: b is in p2 alone, so p1 keeps its 0.
  network_.setSupplyPressure(b, 350000);
  EXPECT_DOUBLE_EQ(p2->supplyPressure, 350000);
  EXPECT_DOUBLE_EQ(p1->supplyPressure, 0);

  // Without a supply list the search by component finds nothing, circulation segments or not.
  mvkNetContainer bare;
  auto bareZirk = std::make_unique<mvkNetFliessweg>();
  std::unique_ptr<mvkNetTeilstrecke> kept(bareZirk->createTeilstrecke({z}));
  bareZirk->teilstrecken.clear();
  bareZirk->addTeilstrecke(kept.release());
  bare.createZirkList(std::move(bareZirk));
  // The two searches differ here: by component a supply list is required, while by handle the
  // circulation segment is still found.
  EXPECT_EQ(bare.findTeilstreckeOf(z), nullptr);
  EXPECT_NE(bare.findTeilstreckeByHandle("Z"), nullptr);
  EXPECT_EQ(bare.calculateAll(), 0);
  EXPECT_EQ(network_.calculateAll(), 1);
}

TEST(NetCursor, ComponentsOfACirculationInstallationAndOfACapture) {
  NetTestParts parts;
  NetTestBauteil* z = parts.make(kTwRohr, 2);
  NetTestBauteil* w = parts.make(kTwRohr, 2);
  mvkZirkAnlage installation;
  // An installation keeps its own components apart from those of the supply, and the cursor lists
  // its own first: z, then w.
  installation.addBauteil(z);
  installation.supplyBauteile.push_back(w);
  mvkNetZBauteilIterator cursor;
  cursor.initFromZirkAnlage(&installation);
  EXPECT_EQ((netCursorWalk<mvkNetZBauteilIterator, mvkNetBauteil>(cursor)),
            (std::vector<mvkNetBauteil*>{z, w}));
  // Filling a cursor again replaces its items, so null leaves it empty and not with z and w.
  cursor.initFromZirkAnlage(nullptr);
  EXPECT_EQ(cursor.size(), 0u);
  mvkNetErfassung capture;
  capture.add(std::make_unique<NetTestBauteil>(kTwVentil));
  mvkNetBauteilIterator captured(&capture);
  ASSERT_EQ(captured.size(), 1u);
  EXPECT_EQ(captured.first()->typeCode, kTwVentil);
}

TEST(NetCursor, CirculationSegmentsOfTheNetwork) {
  std::vector<std::unique_ptr<mvkNetTeilstrecke>> segments;
  for (int i = 0; i < 4; ++i) segments.push_back(std::make_unique<mvkNetTeilstrecke>());
  mvkNetContainer network;
  for (int i = 0; i < 2; ++i) {
    network.zirkAnlagen.push_back(std::make_unique<mvkZirkAnlage>());
    // Installation 0 gets segment 0 as its own and 1 as supply, installation 1 gets 2 and 3, so
    // the walk gives them in the order 0 to 3.
    network.zirkAnlagen.back()->addTeilstrecke(segments[static_cast<size_t>(2 * i)].get());
    network.zirkAnlagen.back()->supplyTeilstrecken.push_back(segments[static_cast<size_t>(2 * i + 1)].get());
  }
  // An empty entry in the list is passed over and does not end the walk.
  network.zirkAnlagen.push_back(nullptr);
  mvkNetZTeilstreckeIterator cursor(&network);
  EXPECT_EQ((netCursorWalk<mvkNetZTeilstreckeIterator, mvkNetTeilstrecke>(cursor)),
            (std::vector<mvkNetTeilstrecke*>{segments[0].get(), segments[1].get(), segments[2].get(),
                                             segments[3].get()}));
  mvkNetZTeilstreckeIterator one(network.zirkAnlagen[1].get());
  EXPECT_EQ(one.first(), segments[2].get());
  EXPECT_EQ(mvkNetZTeilstreckeIterator(static_cast<mvkNetContainer*>(nullptr)).size(), 0u);
}

TEST(NetCursor, FlowPathStartAskedForPressureFromTheFeedingNetwork) {
  NetTestParts parts;
  NetTestBauteil* inlet = parts.make(kTwStrangeingang, 1);
  mvkNetFliessweg path;
  // The answer needs both a start component and its fedFromNetwork flag; the inlet alone is not
  // enough.
  EXPECT_FALSE(path.hasKind35Component());
  path.startBauteil = inlet;
  EXPECT_FALSE(path.hasKind35Component());
  inlet->fedFromNetwork = true;
  EXPECT_TRUE(path.hasKind35Component());
  // Asking for the calculation record changes the path: isCollector is false before the first call
  // and true after it, while repeated calls return the same record.
  EXPECT_FALSE(path.isCollector());
  EXPECT_EQ(path.getCalcRecord(), path.getCalcRecord());
  EXPECT_TRUE(path.isCollector());
}
