/*
 * Checks usage units, the groups of draw-off points listed by handle, from their stored text to
 * their effect on the network. NutzungseinheitContainer writes and reads the list, then
 * checkReferences() turns handles into components, gives points and segments their unit index and
 * reports what does not fit. From the components a unit collects its cold and warm flow paths, and
 * addUnitFlow() puts the unit's flow on the segments of these paths. The remaining tests cover the
 * helpers that walk segments and paths, find join segments and compose paths across riser links.
 */
#include "Nutzungseinheit.h"

#include "FluxContainer.h"
#include "NetAnlage.h"
#include "NetTestSupport.h"
#include "PartialFlux.h"
#include "ReportUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A draw-off point that keeps the unit number the check gives it.
class UnitTestPoint : public NetTestBauteil {
 public:
  UnitTestPoint(uint16_t type, const char* handle) : NetTestBauteil(type, handle) {}
  int32_t getUsageUnitNumber() const override { return unit; }
  void setUsageUnitNumber(int32_t number) override { unit = number; }
  // Index of the unit, counted from 0; -1 means that the point has been given none.
  int32_t unit = -1;
};

// Segments, components and flow paths of a small network, owned here.
struct UnitTestNet {
  // Links the segment by hand: each component learns its owning segment, and the children are the
  // segments fed from this one. They must exist already, so a network is made from the ends up to
  // the root.
  mvkNetTeilstrecke* segment(std::vector<mvkNetBauteil*> components,
                             std::vector<mvkNetTeilstrecke*> children = {}) {
    segments.push_back(std::make_unique<mvkNetTeilstrecke>());
    mvkNetTeilstrecke* s = segments.back().get();
    for (mvkNetBauteil* c : components) {
      s->bauteile.push_back(c);
      c->owningSegment = s;
    }
    for (mvkNetTeilstrecke* child : children) s->children.push_back(child);
    return s;
  }
  UnitTestPoint* point(const char* handle, uint16_t type = kTwVerbraucher) {
    parts.push_back(std::make_unique<UnitTestPoint>(type, handle));
    // The cast holds because the element just added is a UnitTestPoint.
    return static_cast<UnitTestPoint*>(parts.back().get());
  }
  mvkNetBauteil* pipe() {
    parts.push_back(std::make_unique<NetTestBauteil>(kTwRohr, "R"));
    return parts.back().get();
  }
  // The medium decides where a unit files the path: 1 counts as cold, while 2 and 3 are used for
  // warm ones.
  mvkNetFliessweg* path(std::vector<mvkNetTeilstrecke*> own, mvkNetBauteil* end, uint16_t medium = 1) {
    paths.push_back(std::make_unique<mvkNetFliessweg>());
    mvkNetFliessweg* p = paths.back().get();
    p->teilstrecken = std::move(own);
    p->endBauteil = end;
    p->calcRecord.mediumFlags = medium;
    return p;
  }
  // Members are destroyed in reverse order, so paths go first, then segments, then the components
  // they point to.
  std::vector<std::unique_ptr<mvkNetBauteil>> parts;
  std::vector<std::unique_ptr<mvkNetTeilstrecke>> segments;
  std::vector<std::unique_ptr<mvkNetFliessweg>> paths;
};

TEST(Nutzungseinheit, AnEmptyListIsThreeLinesAndReadsBackEmpty) {
  NutzungseinheitContainer units;
  EXPECT_EQ(units.writeText(), "[NECON]\r\nVER:1\r\n[ENDE_NECON]\r\n");
  NutzungseinheitContainer read;
  // The unit put in beforehand must vanish, as reading replaces the content and does not add to
  // it.
  read.addUnit({"X"});
  EXPECT_TRUE(read.readText(units.writeText()));
  EXPECT_TRUE(read.empty());
}

TEST(Nutzungseinheit, UnitsRoundTripInOrder) {
  NutzungseinheitContainer units;
  // The colon in the name has to survive the round trip, although a colon also separates the
  // values of an "ID" line.
  units.addUnit({"1A", "2B", "3C"})->name = "Whg 1: Bad";
  Nutzungseinheit* second = units.addUnit({"4D"});
  second->simultaneousCount = 0;
  units.addUnit({"5E"});
  EXPECT_EQ(units.addUnit({}), nullptr);  // no objects, no unit
  ASSERT_EQ(units.size(), 3u);
  units.getAt(2)->ids.clear();  // a unit without ids is written without "ID"
  const std::string text = units.writeText();
  // The find gives the start of a record whose name is directly followed by its count, and rfind
  // the start of the last record. Equal positions mean that the last unit is the one written
  // without ids.
  EXPECT_EQ(text.find("[NE]\r\nBZ:\r\nNO:2\r\n[ENDE_NE]"), text.rfind("[NE]")) << text;

  NutzungseinheitContainer read;
  ASSERT_TRUE(read.readText(text));
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read.getAt(0)->name, "Whg 1: Bad");
  EXPECT_EQ(read.getAt(0)->ids, (std::vector<std::string>{"1A", "2B", "3C"}));
  // The effective count differs from the stored one at the edges: 2 with three ids stays 2, a
  // stored 0 with one id gives 1, and 2 without ids gives 1 as well.
  EXPECT_EQ(read.getAt(0)->getSimultaneousCount(), 2);
  EXPECT_EQ(read.getAt(1)->simultaneousCount, 0);
  EXPECT_EQ(read.getAt(1)->getSimultaneousCount(), 1);
  EXPECT_TRUE(read.getAt(2)->ids.empty());
  EXPECT_EQ(read.getAt(2)->getSimultaneousCount(), 1);
}

TEST(Nutzungseinheit, TextsThatAreNoUnitListLeaveItEmpty) {
  // An empty text is accepted as a list without units, whereas a broken structure is refused. A
  // count that is too large or not a number does not fail the reading; its unit is kept.
  struct Case {
    std::string text;
    bool result;
    size_t units;
  } cases[] = {
      {"", true, 0},
      {"garbage", false, 0},
      {"[NECON]\r\nVER:1\r\n[NE]\r\nBZ:a\r\n", false, 0},              // unbalanced
      {"[NECON]\r\nVER:1\r\n[ENDE_NE]\r\n", false, 0},                 // wrong end
      {"[NECOM]\r\nVER:1\r\n[ENDE_NECOM]\r\n", false, 0},              // wrong root
      {"[NECON]\r\n[NE]\r\n[ENDE_NE]\r\n[ENDE_NECON]\r\n", false, 0},  // no version
      {"[NECON]\r\nVER:1\r\n[NE]\r\nID:a:b\r\nID:c\r\n[ENDE_NE]\r\n[ENDE_NECON]\r\n", true, 1},
      {"[NECON]\r\nVER:1\r\n[NE]\r\nNO:99999999999999999999\r\nNO:x\r\n[ENDE_NE]\r\n[ENDE_NECON]\r\n", true,
       1},
  };
  for (const Case& c : cases) {
    NutzungseinheitContainer units;
    // Filled beforehand so that a refused text, too, is seen to leave the container empty and not
    // with its old unit.
    units.addUnit({"old"});
    EXPECT_EQ(units.readText(c.text), c.result) << c.text;
    EXPECT_EQ(units.size(), c.units) << c.text;
  }
  // A record without name or count takes those of a new unit; every "ID" leaf adds its values.
  NutzungseinheitContainer units;
  // Index 6 is the record with two "ID" lines and neither name nor count; a case inserted ahead of
  // it would shift the index.
  ASSERT_TRUE(units.readText(cases[6].text));
  EXPECT_EQ(units.getAt(0)->name, "");
  EXPECT_EQ(units.getAt(0)->simultaneousCount, 2);
  EXPECT_EQ(units.getAt(0)->ids, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(Nutzungseinheit, TheUnitFlowIsTheSumOfTheLargestFlowsOnEachSupplyingSegment) {
  UnitTestNet net;
  UnitTestPoint* a = net.point("A");
  UnitTestPoint* b = net.point("B");
  UnitTestPoint* c = net.point("C");
  mvkNetTeilstrecke* sa = net.segment({a});
  mvkNetTeilstrecke* sb = net.segment({b});
  mvkNetTeilstrecke* sc = net.segment({c});
  mvkNetTeilstrecke* root = net.segment({net.pipe()}, {sa, sb, sc});
  // Each point's flow stands on its own segment, and the root carries the sum 0.6 of all three.
  // The expected figures are therefore built from 0.3, 0.2 and 0.1.
  for (auto [segment, flow] : {std::pair{sa, 0.3}, {sb, 0.2}, {sc, 0.1}})
    segment->getFlowParts().AddColdFlux(1, flow, PartialFlux::kDrawOff, PartialFlux::kCounted, 0);
  root->getFlowParts().AddColdFlux(1, 0.6, PartialFlux::kDrawOff, PartialFlux::kCounted, 0);
  root->getFlowParts().AddWarmFlux(1, 0.6, PartialFlux::kDrawOff, PartialFlux::kCounted, 0);
  Nutzungseinheit unit;
  unit.ids = {"A", "B", "C"};
  // The paths are set directly, so this test does not depend on collectFliesswege().
  unit.coldFliesswege = {net.path({root, sa}, a), net.path({root, sb}, b), net.path({root, sc}, c)};
  // With a count of 2 the root gets the two largest flows, 0.3 + 0.2 = 0.5; with 1 it gets 0.3. A
  // count of 5 exceeds the three points and takes them all, 0.6, and 0 adds nothing. Only C's path
  // crosses sc, so it gets 0.1 whenever the count is not 0.
  struct Case {
    int16_t count;
    double root, sc;
  } cases[] = {{2, 0.5, 0.1}, {1, 0.3, 0.1}, {5, 0.6, 0.1}, {0, 0, 0}};
  for (const Case& k : cases) {
    // addUnitFlow() adds to what is there, so the flows of the previous case have to be cleared
    // first.
    for (mvkNetTeilstrecke* s : {root, sa, sb, sc})
      for (int i = 0; i < s->getFlowParts().GetCount(); ++i) s->getFlowParts().GetAt(i)->calculatedFlow = 0;
    unit.simultaneousCount = k.count;
    unit.addUnitFlow(true, root);
    // Flags 26 find the cold part and 25 the warm part; a cold call must leave the warm one at 0.
    EXPECT_NEAR(root->getFlowParts().FindByFlags(26)->calculatedFlow, k.root, 1e-12) << k.count;
    EXPECT_NEAR(root->getFlowParts().FindByFlags(25)->calculatedFlow, 0, 1e-12) << k.count;
    EXPECT_NEAR(sc->getFlowParts().FindByFlags(26)->calculatedFlow, k.sc, 1e-12) << k.count;
  }
  // Warm: the unit has no warm paths, so nothing is added.
  unit.simultaneousCount = 2;
  unit.addUnitFlow(false, root);
  EXPECT_EQ(root->getFlowParts().FindByFlags(25)->calculatedFlow, 0);
}

class NutzungseinheitCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    network.anlagen.push_back(std::make_unique<mvkNetAnlage>(0));
    // Messages go to the report list of the current installation, so one has to be set before
    // anything is checked.
    network.currentAnlage = network.anlagen.back().get();
  }
  std::vector<std::string> messages() {
    std::vector<std::string> texts;
    const mvkReportUtil& list = *network.currentAnlage->getReportList();
    for (size_t i = 0; i < list.getCount(); ++i) texts.push_back(list.getAt(i).text);
    return texts;
  }
  mvkNetContainer network;
  UnitTestNet net;
};

TEST_F(NutzungseinheitCheck, BindsUnitsToSegmentsAndReportsUnknownAndDoubleListedPoints) {
  UnitTestPoint* p1 = net.point("P1");
  UnitTestPoint* p2 = net.point("P2");
  UnitTestPoint* p3 = net.point("P3");  // listed, but no flow path reaches it
  UnitTestPoint* end = net.point("E", kTwAbschluss);
  // Numbers count from 0 as well, so the message calls this point "Nr. 7".
  p1->setNumber(6);
  mvkNetTeilstrecke* s1 = net.segment({net.pipe(), p1});
  mvkNetTeilstrecke* s3 = net.segment({end});
  mvkNetTeilstrecke* t = net.segment({net.pipe()}, {s1, s3});
  mvkNetTeilstrecke* s2 = net.segment({p2});
  mvkNetTeilstrecke* root = net.segment({net.pipe()}, {t, s2});
  net.segment({p3});
  // The handles are looked up among these network ends. P3 is found here, and so becomes a
  // component of its unit without a message, although it gets no unit number for want of a path.
  network.netzEnden = {p1, p2, p3, end};
  const std::vector<mvkNetFliessweg*> paths = {net.path({root, t, s1}, p1), net.path({root, s2}, p2),
                                               net.path({root, t, s3}, end)};
  NutzungseinheitContainer units;
  // Four units with one defect each, except the second: the first names an unknown handle, the
  // third lists P1 again, and the fourth has nothing but an unknown handle.
  units.addUnit({"P1", "ZZ"});
  units.addUnit({"P2", "P3"})->name = "Whg 2";
  units.addUnit({"P1"});
  units.addUnit({"YY"})->name = "Whg 4";
  units.checkReferences(network, paths);

  // P1 is in the units with index 0 and 2, and the later one prevails. Texts count units from 1,
  // so the message speaks of units 1 and 3.
  EXPECT_EQ(p1->unit, 2);
  EXPECT_EQ(p2->unit, 1);
  EXPECT_EQ(p3->unit, -1);
  EXPECT_EQ(s1->usageUnitIndex, 2);
  EXPECT_EQ(t->usageUnitIndex, 2);  // a point of the unit and an end closure below
  EXPECT_EQ(s2->usageUnitIndex, 1);
  EXPECT_EQ(root->usageUnitIndex, -1);  // points of two units below
  EXPECT_EQ(s3->usageUnitIndex, -1);
  // The first unit keeps P1 among its components even though the point now carries the number of
  // the third.
  EXPECT_EQ(units.getAt(0)->bauteile, (std::vector<mvkNetBauteil*>{p1}));
  EXPECT_EQ(units.getAt(1)->bauteile, (std::vector<mvkNetBauteil*>{p2, p3}));
  EXPECT_TRUE(units.getAt(2)->containsBauteil(p1));
  const std::string title = "Fehler Nutzungseinheit:\n";
  const std::string remedy = "\nAbhilfe: Nutzungseinheit-Definition im Dialog Nutzungseinheit ändern.";
  const std::string unknown = " ist ein Verweis auf eine nicht erfasste/ existente Entnahmestelle enthalten.";
  // The doubly listed point is reported first, then the unknown handles in the order of the units.
  // An empty name is shown as "<Unbenannt>".
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            title +
                                "Die Entnahmestelle Nr. 7 ist in Nutzungseinheit 1 und Nutzungseinheit 3 "
                                "enthalten." +
                                remedy,
                            title + "In der Nutzungseinheit 1 (<Unbenannt>)" + unknown + remedy,
                            title + "In der Nutzungseinheit 4 (Whg 4)" + unknown + remedy}));
  const mvkReportUtil& list = *network.currentAnlage->getReportList();
  EXPECT_EQ(list.getAt(0).object, p1);
  EXPECT_EQ(list.getAt(0).level, 1);
  EXPECT_EQ(list.getAt(1).object, nullptr);

  NutzungseinheitContainer none;
  // A container without units adds no message, so the list keeps its three entries.
  none.checkReferences(network, paths);
  EXPECT_EQ(list.getCount(), 3u);
}

TEST_F(NutzungseinheitCheck, WalksBelowASegment) {
  UnitTestPoint* a = net.point("A");
  UnitTestPoint* b = net.point("B");
  UnitTestPoint* hydrant = net.point("H", kTwHydrant);
  // Set by hand in place of checkReferences(), since isTeilstreckeInUnit() goes by the numbers of
  // the points.
  a->unit = 0;
  b->unit = 1;
  mvkNetTeilstrecke* sa = net.segment({net.pipe(), a});
  mvkNetTeilstrecke* sb = net.segment({b});
  mvkNetTeilstrecke* riser = net.segment({hydrant});
  mvkNetTeilstrecke* outlet = net.segment({net.pipe()});  // fed on through a riser link
  outlet->linkedSegment = riser;
  mvkNetTeilstrecke* root = net.segment({net.pipe()}, {sa, sb, outlet});
  // The link leads to a hydrant, which belongs to no unit and so speaks against none; even index 5
  // holds. Under the root, b with unit 1 speaks against 0.
  EXPECT_TRUE(isTeilstreckeInUnit(outlet, 5));
  EXPECT_TRUE(isTeilstreckeInUnit(sa, 0));
  EXPECT_FALSE(isTeilstreckeInUnit(root, 0));
  EXPECT_FALSE(isTeilstreckeInUnit(net.segment({net.pipe()}), 0));  // an unlinked riser outlet

  sa->usageUnitIndex = 0;
  sb->usageUnitIndex = 1;
  // The riser has the same index as sa, and 0 must still be listed just once.
  riser->usageUnitIndex = 0;
  std::vector<int32_t> indices;
  collectUnitIndicesBelow(root, indices);
  EXPECT_EQ(indices, (std::vector<int32_t>{0, 1}));
  std::vector<mvkNetBauteil*> points;
  // Draw-off points come in the order of the children, and the hydrant is not among them.
  collectVerbraucherBelow(root, points);
  EXPECT_EQ(points, (std::vector<mvkNetBauteil*>{a, b}));

  mvkNetFliessweg* pa = net.path({root, sa}, a);
  mvkNetFliessweg* pb = net.path({root, sb}, b);
  std::vector<mvkNetFliessweg*> out;
  // The input is out of order and holds pb twice. The result follows the walk through the
  // segments, a before b, and names each path once.
  collectFliesswegeEndingBelow(root, {pb, pa, pb}, out);
  EXPECT_EQ(out, (std::vector<mvkNetFliessweg*>{pa, pb}));
  out.clear();
  // This goes by the segments a path contains and not by its end, so sb yields pb alone.
  collectFliesswegeThrough(sb, {pa, pb}, out);
  EXPECT_EQ(out, (std::vector<mvkNetFliessweg*>{pb}));
}

TEST_F(NutzungseinheitCheck, JoinSegmentsAndTheirMarks) {
  UnitTestPoint* a = net.point("A");
  UnitTestPoint* b = net.point("B");
  UnitTestPoint* c = net.point("C");
  mvkNetTeilstrecke* sa = net.segment({a});
  mvkNetTeilstrecke* sb = net.segment({b});
  mvkNetTeilstrecke* join = net.segment({net.pipe()}, {sa, sb});
  mvkNetTeilstrecke* top = net.segment({net.pipe()}, {join});
  mvkNetTeilstrecke* other = net.segment({c});  // another network
  mvkNetFliessweg* pa = net.path({top, join, sa}, a);
  mvkNetFliessweg* pb = net.path({top, join, sb}, b, 2);
  mvkNetFliessweg* pc = net.path({other}, c, 3);
  EXPECT_EQ(findJoinTeilstrecke({}), nullptr);
  // Both paths share top and join; the one nearest to the ends is the answer. The call also marks
  // the segments from the ends up to and including the join, while top above it stays 0.
  EXPECT_EQ(findJoinTeilstrecke({pa, pb}), join);
  EXPECT_EQ(sa->usageUnitMark, 1);
  EXPECT_EQ(sb->usageUnitMark, 1);
  EXPECT_EQ(join->usageUnitMark, 1);
  EXPECT_EQ(top->usageUnitMark, 0);

  Nutzungseinheit unit;
  unit.addBauteil(a);
  unit.addBauteil(b);
  // Adding the same component again has no effect, so the unit holds two.
  unit.addBauteil(a);
  EXPECT_EQ(unit.bauteile.size(), 2u);
  network.currentAnlage->fliesswege = {pa, pb, pc};
  // Takes the installation's paths that end at a component of the unit. pc is left out here
  // because c has not been added yet.
  unit.collectFliesswege(network);
  EXPECT_EQ(unit.coldFliesswege, (std::vector<mvkNetFliessweg*>{pa}));
  EXPECT_EQ(unit.warmFliesswege, (std::vector<mvkNetFliessweg*>{pb}));
  EXPECT_TRUE(unit.hasJoinSegments());  // one path of each medium: its own point's segment is no join
  unit.addBauteil(c);
  // The lists are made anew on each call: pb was already collected before and still appears once.
  unit.collectFliesswege(network);
  EXPECT_EQ(unit.warmFliesswege, (std::vector<mvkNetFliessweg*>{pb, pc}));
  // pb and pc are both warm but lie in separate networks with no segment in common, so there is no
  // join for the warm side.
  EXPECT_FALSE(unit.hasJoinSegments());
  unit.markWarmFliesswege();
  EXPECT_EQ(pb->handledMark, 1);
  EXPECT_EQ(pa->handledMark, 0);
}

TEST_F(NutzungseinheitCheck, LinkedFlowPathsComposeThroughRiserInlets) {
  UnitTestPoint* a = net.point("A");
  UnitTestPoint* b = net.point("B");
  UnitTestPoint* c = net.point("C");
  mvkNetTeilstrecke* main = net.segment({net.pipe()});
  mvkNetTeilstrecke* toOutlet = net.segment({net.pipe()});
  mvkNetTeilstrecke* toA = net.segment({a});
  mvkNetTeilstrecke* inlet = net.segment({net.pipe()});
  mvkNetTeilstrecke* toB = net.segment({b});
  mvkNetTeilstrecke* toC = net.segment({c});
  // Level 1 marks the segments behind a riser link; paths made of these get no composed path of
  // their own and serve as continuations.
  inlet->subNetLevel = toB->subNetLevel = toC->subNetLevel = 1;
  network.createSupplyList(std::make_unique<mvkNetFliessweg>());
  // Unlike UnitTestNet::path(), this hands the path over to the network, which is where
  // buildLinkedFliesswege() finds it.
  auto add = [this](std::vector<mvkNetTeilstrecke*> own, mvkNetBauteil* end) {
    auto path = std::make_unique<mvkNetFliessweg>();
    path->teilstrecken = std::move(own);
    path->endBauteil = end;
    network.addFliessweg(path.release());
  };
  add({main, toA}, a);
  add({main, toOutlet}, nullptr);
  add({inlet, toB}, b);
  add({toC}, c);
  std::vector<std::unique_ptr<mvkNetFliessweg>> composed;
  buildLinkedFliesswege(network, composed);
  // Without links: one per path of level 0, with its segments and end.
  ASSERT_EQ(composed.size(), 2u);
  EXPECT_EQ(composed[1]->getTeilstrecken(), (std::vector<mvkNetTeilstrecke*>{main, toOutlet}));
  EXPECT_EQ(composed[1]->endBauteil, nullptr);
  // The link joins a path ending in toOutlet to the one beginning with inlet, giving main,
  // toOutlet, inlet, toB with the end b. The path of toC does not begin at the linked inlet and
  // stays out.
  toOutlet->linkedSegment = inlet;
  // Emptied so that the count of 2 below stands for the second run alone.
  composed.clear();
  buildLinkedFliesswege(network, composed);
  ASSERT_EQ(composed.size(), 2u);
  EXPECT_EQ(composed[0]->getTeilstrecken(), (std::vector<mvkNetTeilstrecke*>{main, toA}));
  EXPECT_EQ(composed[0]->endBauteil, a);
  EXPECT_EQ(composed[1]->getTeilstrecken(), (std::vector<mvkNetTeilstrecke*>{main, toOutlet, inlet, toB}));
  EXPECT_EQ(composed[1]->endBauteil, b);
}

}  // namespace
