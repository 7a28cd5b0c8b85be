/*
 * Tests how the flow paths of a heating system are formed from its linked segments and then
 * sorted, numbered, looked up, removed, given control levels and compared by pressure. The tests
 * lay out small nets through the fixture's shared net, and buildFliesswege follows the links from
 * the source to form paths that point to the system's own segments. Failures are reported as
 * messages in the shared network, so an expected message list covers all builds since the list was
 * last empty. Sorting, control levels and the critical path work on the paths already formed,
 * which is why the build comes first there.
 */
#include "HeizungConfig.h"
#include "HzCalcNetworks.h"
#include "ReportUtil.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <optional>

namespace {

using namespace heating;

class HzFliesswegBuild : public HzCalcTest {
 protected:
  static std::vector<std::string> messages() { return hzMessageBodies(world->network.messages()); }
  static int32_t calcState() { return world->network.config.calcState; }
};

// Each path has to run from the source through one radiator and back, so two radiators give two
// paths of three segments. Any half path that served only to find the return must be gone from the
// list by the time the build ends.
TEST_F(HzFliesswegBuild, SupplyAndReturnHalvesJoinAtTheConsumer) {
  HzTwoRadiators n(*net);
  ASSERT_TRUE(n.system.buildFliesswege()) << ::testing::PrintToString(messages());
  ASSERT_EQ(n.system.getFliesswegCount(), 2u) << "the return halves are gone";
  for (size_t i = 0; i < 2; ++i) {
    const mvkNetFliessweg* path = n.system.getFliessweg(i);
    EXPECT_EQ(path->teilstrecken, (std::vector<mvkNetTeilstrecke*>{n.supply, n.radiators[i], n.back}));
    EXPECT_EQ(path->endBauteil, i == 0 ? static_cast<mvkNetBauteil*>(&n.one) : &n.two);
    EXPECT_EQ(path->getAnlage(), &n.system);
  }
  EXPECT_EQ(n.back->bauteile.front(), &n.returnTee) << "the return runs towards the source";
  EXPECT_EQ(n.supply->bauteile.front(), &n.vl);
  // Numbers start at 0 and follow the flow, for components and segments alike: the first supply
  // pipe is 0 and the tee, with the pump between them, is 2.
  EXPECT_EQ(n.vl.number, 0);
  EXPECT_EQ(n.tee.number, 2);
  EXPECT_EQ(n.radiators[1]->number, 3);
  EXPECT_TRUE(messages().empty());
}

TEST_F(HzFliesswegBuild, ABranchWithThreeFollowersGivesThreePathsSharingThePrefix) {
  HzBranch n(*net);
  ASSERT_TRUE(n.system.buildFliesswege()) << ::testing::PrintToString(messages());
  EXPECT_EQ(n.supply->folgestrecken,
            (std::vector<mvkNetTeilstrecke*>{n.radiators[0], n.radiators[1], n.riserSupply}));
  ASSERT_EQ(n.system.getFliesswegCount(), 3u);
  for (const mvkNetFliessweg* path : n.system.fliesswege) {
    EXPECT_EQ(path->teilstrecken.front(), n.supply);
    EXPECT_EQ(path->teilstrecken.back(), n.back);
  }
  // The riser is the third follower of the supply, so its path comes third. It takes five
  // segments, and its end component is the consumer at the top, not the valve passed on the way.
  EXPECT_EQ(n.system.getFliessweg(2)->teilstrecken,
            (std::vector<mvkNetTeilstrecke*>{n.supply, n.riserSupply, n.riserTop, n.riserReturn, n.back}));
  EXPECT_EQ(n.system.getFliessweg(2)->endBauteil, &n.top);
}

// The added segment ends in another supply pipe with nothing linked behind it. One such open route
// fails the whole build, although both radiator routes are complete, and the message points to the
// last component of the open segment so that the place can be found.
TEST_F(HzFliesswegBuild, ASupplyHalfWithoutReturnIsMarked) {
  HzTwoRadiators n(*net);
  HzCalcPart& in = net->pipe(1);
  HzCalcRadiator& open = net->radiator();
  HzCalcPart& end = net->pipe(1);
  mvkNetTeilstrecke* dangling = net->segment(n.system, {&in, &open, &end});
  HzCalcNet::link(n.tee, in);
  EXPECT_FALSE(n.system.buildFliesswege());
  EXPECT_EQ(messages(), std::vector<std::string>{
                            "Bei der Fließwegerfassung wurden Fehler an den markierten Stellen gefunden."});
  EXPECT_EQ(world->network.messages().getAt(0).object, dangling->bauteile.back());
  EXPECT_EQ(calcState(), CHeizungConfig::kNothing) << "no usable network";
}

// The first system has no segment at all. The second has a complete one, but nothing links it to
// the boiler, so the walk cannot reach it. Both end in the same text, hence the two equal
// messages.
TEST_F(HzFliesswegBuild, NoSegmentOrNoneReachedFromTheSource) {
  HzCalcPart& lonely = net->part(kHzKessel, 1);
  mvkNetAnlage& empty = net->system(lonely);
  EXPECT_FALSE(empty.buildFliesswege());
  HzCalcPart& boiler = net->part(kHzKessel, 1);
  mvkNetAnlage& unlinked = net->system(boiler);
  net->segment(unlinked, {&net->pipe(1), &net->radiator(), &net->pipe(0)});
  EXPECT_FALSE(unlinked.buildFliesswege());
  const std::string text = "Im erfassten Netz konnten keine Teilstrecken gebildet werden.";
  EXPECT_EQ(messages(), (std::vector<std::string>{text, text}));
  EXPECT_EQ(calcState(), CHeizungConfig::kNothing);

  // A single route without any network end: the path named by its position.
  world->network.messages().clear();
  HzCalcPart& open = net->part(kHzKessel, 1);
  mvkNetAnlage& endless = net->system(open);
  HzCalcPart& first = net->pipe(1);
  // Two supply pipes and no consumer: the walk yields one route with nothing to serve as its end
  // component. The message counts from 1, so the path at index 0 is called Nr. 1.
  net->segment(endless, {&first, &net->pipe(1)});
  HzCalcNet::link(open, first);
  EXPECT_FALSE(endless.buildFliesswege());
  EXPECT_EQ(messages(),
            std::vector<std::string>{"Fließweg Nr. 1 hat keinen Verbraucher! Strangprüfungen können "
                                     "nicht durchgeführt werden.\nAbhilfe: Fließwegverlauf auf "
                                     "Kurzschlüsse untersuchen."});
}

// Supply on both ends: the second start segment from the boiler is drawn as supply too.
struct HzShorted {
  // Each radiator segment runs from the first tee to the second, and the second tee sits in a
  // segment that is also linked to the boiler as supply. The number of radiators therefore sets
  // the number of valid paths through the wrong connection.
  HzShorted(HzCalcNet& net, int radiators)
      : boiler(net.part(kHzKessel, 1)), system(net.system(boiler)), vl(net.pipe(1)), wrong(net.pipe(1)) {
    HzCalcPart& tee = net.part(kHzTStueck, 1);
    HzCalcPart& tee2 = net.part(kHzTStueck, 1);
    net.segment(system, {&vl, &tee});
    net.segment(system, {&wrong, &tee2});
    HzCalcNet::link(boiler, vl);
    HzCalcNet::link(boiler, wrong);
    for (int i = 0; i < radiators; ++i) {
      HzCalcPart& in = net.pipe(1);
      HzCalcPart& out = net.pipe(0);
      net.segment(system, {&in, &net.radiator(), &out});
      HzCalcNet::link(tee, in);
      HzCalcNet::link(out, tee2);
    }
  }
  // The boiler has to be declared before the system: members are initialised in the order of
  // declaration, and the system is created from the boiler. All four members are references, so
  // the net must outlive this struct.
  HzCalcPart& boiler;
  mvkNetAnlage& system;
  HzCalcPart& vl;
  HzCalcPart& wrong;
};

// With one radiator the wrong connection passes without a message, since a single path is not
// tested for short circuits. With two radiators each path reports its own, which gives two equal
// messages, and the first points to the correct supply pipe rather than the wrong one.
TEST_F(HzFliesswegBuild, ShortCircuitsAreFoundOnlyWithSeveralValidPaths) {
  HzShorted single(*net, 1);
  EXPECT_TRUE(single.system.buildFliesswege());
  EXPECT_TRUE(messages().empty());
  HzShorted two(*net, 2);
  EXPECT_FALSE(two.system.buildFliesswege());
  const std::string text = "Es wurde ein Kurzschluss zwischen Vor- und Rücklauf gefunden!";
  EXPECT_EQ(messages(), (std::vector<std::string>{text, text})) << "every path is checked";
  EXPECT_EQ(world->network.messages().getAt(0).object, &two.vl);
  EXPECT_EQ(calcState(), CHeizungConfig::kNothing);
}

TEST_F(HzFliesswegBuild, TerminalPathsNumberLastLongestFirstAcrossSystems) {
  HzTerminalLine n(*net);
  ASSERT_TRUE(n.system.buildFliesswege()) << ::testing::PrintToString(messages());
  ASSERT_EQ(n.system.getFliesswegCount(), 3u);
  // The paths are fetched by a component they hold, not by position, so the cases below do not
  // depend on the order in which the build formed them.
  mvkNetFliessweg* toVessel = nullptr;
  ASSERT_TRUE(n.system.findFliesswegOf(&n.vessel, toVessel));
  EXPECT_EQ(toVessel->endBauteil, &n.vessel);
  EXPECT_EQ(toVessel->teilstrecken, std::vector<mvkNetTeilstrecke*>{n.terminal});
  mvkNetFliessweg* toOne = nullptr;
  mvkNetFliessweg* toTwo = nullptr;
  ASSERT_TRUE(n.system.findFliesswegOf(&n.one, toOne));
  ASSERT_TRUE(n.system.findFliesswegOf(&n.two, toTwo));

  struct Case {
    float one, two;
    std::vector<mvkNetFliessweg*> order;
  } cases[] = {
      {5, 9, {toTwo, toOne, toVessel}},
      {9, 5, {toOne, toTwo, toVessel}},
      {7, 7, {toOne, toTwo, toVessel}},  // equal lengths keep their order
  };
  // The vessel's path is made the longest by far. Sorting by length alone would put it first with
  // 50 against 9, so its last place in every case shows that terminal paths are kept behind the
  // others.
  toVessel->calcValues.length = 50;
  for (const Case& c : cases) {
    // The order before each case: as formed.
    n.system.fliesswege = {toOne, toTwo, toVessel};
    toOne->calcValues.length = c.one;
    toTwo->calcValues.length = c.two;
    // The counter holds the last number given out: it starts at 0, the paths get 1 to 3, and it
    // ends at 3.
    int32_t counter = 0;
    n.system.sortAndNumberFliesswege(counter);
    EXPECT_EQ(n.system.fliesswege, c.order) << c.one << " " << c.two;
    EXPECT_EQ(counter, 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(n.system.fliesswege[static_cast<size_t>(i)]->number, i + 1);
  }

  HzTwoSystems two(*net);
  // One counter serves both systems without a reset, so the second system goes on at 2 instead of
  // starting again at 1.
  int32_t counter = 0;
  for (mvkNetAnlage* system : two.systems) {
    ASSERT_TRUE(system->buildFliesswege());
    system->sortAndNumberFliesswege(counter);
  }
  EXPECT_EQ(two.systems[0]->getFliessweg(0)->number, 1);
  EXPECT_EQ(two.systems[1]->getFliessweg(0)->number, 2);
}

// Both ways of handing the paths over must leave one owner for each path. After adoption the
// system's createdPaths is empty; when they are appended by hand, the system has not given up its
// list, and clearing the container still has to delete each path once.
TEST_F(HzFliesswegBuild, TheContainerDeletesEachPathOnce) {
  // Appended by hand or adopted: the sanitizer sees no double delete when the container is cleared.
  for (bool adopt : {false, true}) {
    HzTwoRadiators n(*net);
    ASSERT_TRUE(n.system.buildFliesswege());
    mvkNetContainer& network = *getHzNetContainer();
    if (adopt) {
      network.adoptFliesswege(n.system);
      EXPECT_TRUE(n.system.createdPaths.empty());
    } else {
      // An empty path takes the first slot, so two real paths make the expected size of 3.
      if (network.fliesswege.empty()) network.fliesswege.push_back(new mvkNetFliessweg());
      for (mvkNetFliessweg* path : n.system.fliesswege) network.fliesswege.push_back(path);
    }
    EXPECT_EQ(network.fliesswege.size(), 3u);
    network.clear();
  }
}

TEST_F(HzFliesswegBuild, RemovingAPathDeletesOnlyWhatIsThere) {
  HzBranch n(*net);
  ASSERT_TRUE(n.system.buildFliesswege());
  // This path lives on the stack, so removeFliessweg may delete a path only after finding it in
  // the system's list. Deleting an unknown pointer would be undefined behaviour.
  mvkNetFliessweg stranger;
  EXPECT_FALSE(n.system.removeFliessweg(&stranger));
  EXPECT_FALSE(n.system.removeFliessweg(nullptr));
  EXPECT_EQ(n.system.getFliesswegCount(), 3u);
  mvkNetFliessweg* last = n.system.getFliessweg(2);
  EXPECT_TRUE(n.system.removeFliessweg(n.system.getFliessweg(0)));
  ASSERT_EQ(n.system.getFliesswegCount(), 2u);
  EXPECT_EQ(n.system.getFliessweg(1), last);
  // Removal renumbers from 0: the former third path moves to index 1 and gets number 1. This
  // differs from sortAndNumberFliesswege, which starts at 1 when its counter is 0.
  EXPECT_EQ(last->number, 1) << "numbered by index";
  mvkNetFliessweg* found = nullptr;
  EXPECT_FALSE(n.system.findFliesswegOf(&n.one, found)) << "the index follows the removal";
  EXPECT_TRUE(n.system.findFliesswegOf(&n.top, found));
  EXPECT_EQ(found, last);
}

TEST_F(HzFliesswegBuild, LookUpsFindTheFirstInArrayOrder) {
  HzTwoRadiators n(*net);
  ASSERT_TRUE(n.system.buildFliesswege());
  // The variable starts with a valid but wrong component, so a hit must overwrite it. A miss
  // leaves the earlier result in place, which means callers have to test the return value and not
  // the pointer.
  mvkNetBauteil* component = &n.boiler;
  EXPECT_TRUE(n.system.findBauteilByNumber(1, component));
  EXPECT_EQ(component, &n.pump);
  EXPECT_TRUE(n.system.findBauteilByHandle(n.two.getHandle(), component));
  EXPECT_EQ(component, &n.two);
  EXPECT_FALSE(n.system.findBauteilByNumber(99, component));
  EXPECT_FALSE(n.system.findBauteilByHandle("FFFF", component));
  EXPECT_EQ(component, &n.two) << "untouched";

  mvkNetTeilstrecke* segment = nullptr;
  EXPECT_TRUE(n.system.findTeilstreckeOfHandle(n.two.getHandle(), segment));
  EXPECT_EQ(segment, n.radiators[1]);
  EXPECT_TRUE(n.system.findTeilstreckeByNumber(1, segment));
  EXPECT_EQ(segment, n.back);
  EXPECT_FALSE(n.system.findTeilstreckeByNumber(9, segment));

  mvkNetFliessweg* path = nullptr;
  // The pump lies in the shared supply segment and so belongs to both paths; the lookup returns
  // the first one.
  EXPECT_TRUE(n.system.findFliesswegOf(&n.pump, path));
  EXPECT_EQ(path, n.system.getFliessweg(0));
  EXPECT_TRUE(n.system.findFliesswegOfHandle(n.two.getHandle(), path));
  EXPECT_EQ(path, n.system.getFliessweg(1));
  // The number is changed directly and found at once, so this lookup has to compare the current
  // numbers and cannot rely on an index built earlier.
  n.system.getFliessweg(1)->number = 7;
  EXPECT_TRUE(n.system.findFliesswegByNumber(7, path));
  EXPECT_EQ(path, n.system.getFliessweg(1));
  EXPECT_FALSE(n.system.findFliesswegOf(&n.boiler, path)) << "the source lies in no segment";
  EXPECT_EQ(path, n.system.getFliessweg(1));

  // The index answers as the paths' own scans do.
  for (const mvkNetFliessweg* p : n.system.fliesswege)
    for (const mvkNetTeilstrecke* s : n.system.teilstrecken) {
      EXPECT_EQ(n.system.fliesswegHolds(p, s), p->containsTeilstrecke(s));
      for (const mvkNetBauteil* c : s->bauteile)
        EXPECT_EQ(n.system.fliesswegHolds(p, c), p->containsComponent(c));
    }
}

// The kind of component decides, not its place in the segment: the consumer wins although the
// valve stands before it. Consumer, riser valve and outlet become the control component
// themselves, while a controller, shut-off valve or mixer yields the part it is linked to. Without
// a link it yields nothing and the next rule is tried, down to nullptr when none applies.
TEST_F(HzFliesswegBuild, ControlComponentsByTheFirstRuleThatYields) {
  HzCalcPart& boiler = net->part(kHzKessel, 1);
  mvkNetAnlage& system = net->system(boiler);
  HzCalcPart& target = net->part(kHzAbsperrventil, 0);
  HzCalcPart& consumer = net->part(kHzWaermeverbraucher, 1);
  HzCalcPart& valve = net->part(kHzStrangventil, 1);
  HzCalcPart& unidentified = net->part(kHzDifferenzdruckregler, 1);
  HzCalcPart& linkedController = net->part(kHzDifferenzdruckregler, 1);
  linkedController.linked = &target;
  HzCalcPart& shutOff = net->part(kHzAbsperrventil, 1);
  HzCalcPart& shutOffLinked = net->part(kHzAbsperrventil, 1);
  shutOffLinked.linked = &target;
  HzCalcPart& mixer = net->part(kHzMischventil, 1);
  mixer.linked = &target;
  HzCalcPart& outlet = net->part(kHzStrangausgang, 1);
  struct Case {
    std::vector<mvkNetBauteil*> components;
    mvkNetBauteil* control;
  } cases[] = {
      {{&valve, &consumer}, &consumer},
      {{&valve, &linkedController}, &valve},
      {{&linkedController, &shutOffLinked}, &target},
      {{&unidentified, &shutOff, &shutOffLinked}, &target},  // no link: the next rules decide
      {{&unidentified, &mixer}, &target},
      {{&net->pipe(1), &outlet}, &outlet},
      {{&net->pipe(1), &unidentified}, nullptr},
  };
  std::vector<mvkNetTeilstrecke*> segments;
  for (const Case& c : cases) {
    segments.push_back(system.createTeilstrecke(c.components));
    ASSERT_NE(segments.back(), nullptr);
  }
  // Control components are assigned without any flow path, but levels are counted along paths, so
  // their number stays 0 here.
  system.assignControlLevels();
  for (size_t i = 0; i < segments.size(); ++i) EXPECT_EQ(segments[i]->regler, cases[i].control) << i;
  EXPECT_EQ(system.regelEbenen, 0) << "no flow path";
}

// A level is the count of control components met from the source up to that segment. The riser
// valve gives 1 and the consumer behind it 2, while a radiator directly at the tee has 1. The
// system keeps the largest, 2; the supply has no control component and stays at 0.
TEST_F(HzFliesswegBuild, ControlLevelsCountFromTheSourceOnBothSides) {
  HzBranch n(*net);
  ASSERT_TRUE(n.system.buildFliesswege());
  n.system.assignControlLevels();
  EXPECT_EQ(n.riserSupply->regler, &n.valve);
  EXPECT_EQ(n.riserSupply->regelEbene, 1);
  EXPECT_EQ(n.riserTop->regelEbene, 2);
  EXPECT_EQ(n.radiators[0]->regler, &n.one);
  EXPECT_EQ(n.radiators[0]->regelEbene, 1);
  EXPECT_EQ(n.system.regelEbenen, 2);
  EXPECT_EQ(n.supply->regler, nullptr);
  EXPECT_EQ(n.supply->regelEbene, 0);
}

TEST_F(HzFliesswegBuild, TheCriticalPathHasTheLargestRemainingPressure) {
  HzBranch n(*net);
  float pressure = 0;
  EXPECT_EQ(n.system.findCriticalFliessweg(nullptr, pressure), nullptr);
  // The search starts from the lowest float value, so even a path with negative remaining pressure
  // can be chosen, and without paths that start value is what the caller sees.
  EXPECT_EQ(pressure, -FLT_MAX);
  ASSERT_TRUE(n.system.buildFliesswege());
  auto set = [&](size_t i, float friction, float pump) {
    n.system.getFliessweg(i)->calcValues.dpFriction = friction;
    n.system.getFliessweg(i)->calcValues.value21 = pump;
  };
  // The remaining pressure is friction minus the pump share. In the third row the first path keeps
  // only 500 - 400 = 100, so the second wins with 300. A given component limits the search to the
  // paths that hold it: only the third holds the top consumer, so 200 wins over 300.
  struct Case {
    float friction[3];
    float pump[3];
    const mvkNetBauteil* component;
    size_t critical;
    float pressure;
  } cases[] = {
      {{100, 300, 200}, {0, 0, 0}, nullptr, 1, 300},
      {{300, 300, 300}, {0, 0, 0}, nullptr, 0, 300},  // ties keep the first
      {{500, 300, 200}, {400, 0, 0}, nullptr, 1, 300},
      {{100, 300, 200}, {0, 0, 0}, &n.top, 2, 200},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i < 3; ++i) set(i, c.friction[i], c.pump[i]);
    EXPECT_EQ(n.system.findCriticalFliessweg(c.component, pressure), n.system.getFliessweg(c.critical));
    EXPECT_FLOAT_EQ(pressure, c.pressure);
  }
}

TEST_F(HzFliesswegBuild, ForeignSegmentsRingsAndHeatExchangersEndTheWalk) {
  HzTwoRadiators n(*net);
  HzCalcPart& otherBoiler = net->part(kHzKessel, 1);
  mvkNetAnlage& other = net->system(otherBoiler);
  HzCalcPart& foreignPipe = net->pipe(1);
  mvkNetTeilstrecke* foreign = net->segment(other, {&foreignPipe, &net->radiator(), &net->pipe(0)});
  HzCalcNet::link(n.tee, foreignPipe);
  ASSERT_TRUE(n.system.buildFliesswege()) << "the other system's segment is not followed";
  for (const mvkNetFliessweg* path : n.system.fliesswege) EXPECT_FALSE(path->containsTeilstrecke(foreign));

  // A ring behind the tee: the walk comes back to a segment it took and stops; the route stays open.
  HzTwoRadiators ring(*net);
  HzCalcPart& p1 = net->pipe(1);
  HzCalcPart& t1 = net->part(kHzTStueck, 1);
  HzCalcPart& p2 = net->pipe(1);
  HzCalcPart& t2 = net->part(kHzTStueck, 1);
  net->segment(ring.system, {&p1, &t1});
  net->segment(ring.system, {&p2, &t2});
  HzCalcNet::link(ring.tee, p1);
  HzCalcNet::link(t1, p2);
  HzCalcNet::link(t2, p1);
  EXPECT_FALSE(ring.system.buildFliesswege());
  EXPECT_EQ(messages(), std::vector<std::string>{
                            "Bei der Fließwegerfassung wurden Fehler an den markierten Stellen gefunden."});

  // A heat exchanger behind the tee: the route stops in its segment, the segment beyond is not taken.
  HzTwoRadiators primary(*net);
  HzCalcPart& toExchanger = net->pipe(1);
  HzCalcPart& exchanger = net->part(kHzEnthalpieuebertrager, 1);
  mvkNetTeilstrecke* heading = net->segment(primary.system, {&toExchanger, &exchanger});
  HzCalcPart& beyond = net->pipe(1);
  // This segment has a radiator of its own, so the walk would find a consumer here if it went past
  // the exchanger. The build's result is left unchecked; what counts is that the exchanger's
  // segment gets no followers.
  mvkNetTeilstrecke* behind = net->segment(primary.system, {&beyond, &net->radiator(), &net->pipe(0)});
  HzCalcNet::link(primary.tee, toExchanger);
  HzCalcNet::link(exchanger, beyond);
  primary.system.buildFliesswege();
  EXPECT_TRUE(heading->folgestrecken.empty());
  EXPECT_FALSE(behind->isMarked()) << "the walk never entered the segment beyond";
}

}  // namespace
