/*
 * Checks how a network built from several partial networks finds its starts and sorts its segments
 * by level. Outlets name the inlet they feed, and checkNetworkStarts follows these links from the
 * real starts, raising the level of what lies behind them. Each test links components with
 * chain(), runs buildPaths() to get the segments, and only then calls checkNetworkStarts(). Its
 * argument decides whether a failure is also shown in a message box; the report list gets the
 * message either way.
 */
#include "InstallationBuild.h"
#include "NetAnlage.h"
#include "NetBuildTestSupport.h"

#include <gtest/gtest.h>

namespace {

class NetworkStarts : public NetBuildTest {
 protected:
  // Its pressure comes from the feeding network: the build asks for none.
  Strangeingang* fedInlet() {
    Strangeingang* made = inlet();
    made->pressureFromCalculation = 1;
    return made;
  }
  // An apartment fed at its inlet: inlet, pipe, tee, pipe to a tap; the tee's third run is returned.
  NetTestBauteil* apartment(Strangeingang* at, NetTestBauteil*& tap) {
    // The first chain takes two of the tee's three connections and the second chain the last one.
    // The pipe returned still has a free end, where the caller hangs the apartment's outlet.
    NetTestBauteil* pipe = part(kTwRohr, 2);
    NetTestBauteil* tee = part(kTwTstueck, 3);
    NetTestBauteil* run = part(kTwRohr, 2);
    tap = part(kTwVerbraucher, 1);
    chain({at, pipe, tee, run, tap});
    NetTestBauteil* onwards = part(kTwRohr, 2);
    chain({tee, onwards});
    return onwards;
  }
  // A house connection feeding two risers, each ending in an outlet.
  void twoRisers(NetBuildTestOutlet*& first, NetBuildTestOutlet*& second) {
    NetTestBauteil* start = part(kTwHausanschluss, 1);
    NetTestBauteil* pipe = part(kTwRohr, 2);
    NetTestBauteil* tee = part(kTwTstueck, 3);
    NetTestBauteil* a = part(kTwRohr, 2);
    NetTestBauteil* b = part(kTwRohr, 2);
    first = outlet();
    second = outlet();
    chain({start, pipe, tee, a, first});
    chain({tee, b, second});
  }
  // Two risers feeding one apartment whose outlet links onwards to the inlet given (null: none).
  struct FedApartment {
    NetBuildTestOutlet* riserEnd;
    Strangeingang* in;
    NetTestBauteil* tap;
    NetBuildTestOutlet* end;
  };
  FedApartment fedTwice(Strangeingang* onwards) {
    NetBuildTestOutlet *first = nullptr, *second = nullptr;
    twoRisers(first, second);
    FedApartment made{first, fedInlet(), nullptr, outlet(onwards)};
    // Both risers name the same inlet, which is what makes the apartment fed twice; riserEnd keeps
    // just the first of them.
    first->inlet = second->inlet = made.in;
    chain({apartment(made.in, made.tap), made.end});
    return made;
  }
  std::vector<uint16_t> levels() {
    std::vector<uint16_t> result;
    // The levels come in the order of the supply collector, so the result shows the sorting as
    // well as the values.
    for (mvkNetTeilstrecke* segment : network_->firstFliessweg()->teilstrecken)
      result.push_back(segment->subNetLevel);
    return result;
  }
};

TEST_F(NetworkStarts, OneHouseConnectionLeavesEverythingOnLevelZero) {
  NetBuildTestOutlet *first = nullptr, *second = nullptr;
  twoRisers(first, second);
  ASSERT_EQ(buildPaths(), kTwOk);
  ASSERT_TRUE(network_->checkNetworkStarts(false));
  // The tee divides the network into three segments: the pipe ahead of it and the two risers.
  EXPECT_EQ(levels(), std::vector<uint16_t>(3, 0));
  for (const auto& component : capture_->components)
    EXPECT_EQ(static_cast<mvkNetBauteil*>(component.get())->walkMarker, 0);
}

TEST_F(NetworkStarts, TwoOutletsFeedingOneApartmentDoubleItsComponents) {
  const FedApartment fed = fedTwice(nullptr);
  ASSERT_EQ(buildPaths(), kTwOk);
  ASSERT_TRUE(network_->checkNetworkStarts(false));
  // The marker counts the feeds: two outlets lead to this inlet, so it and the tap behind it get
  // 2, while the riser's own end stays at 0.
  EXPECT_EQ(fed.in->walkMarker, 2);
  EXPECT_EQ(fed.tap->walkMarker, 2);
  EXPECT_EQ(fed.riserEnd->walkMarker, 0);
  // Sorted by level: the apartment's three segments behind the supply's three, each group in order.
  EXPECT_EQ(levels(), (std::vector<uint16_t>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(network_->firstFliessweg()->teilstrecken[3]->bauteile.front(), fed.in);
}

TEST_F(NetworkStarts, ALinkOutOfAMultiplyFedApartmentFailsTheBuild) {
  const FedApartment fed = fedTwice(fedInlet());
  // The apartment's outlet leads on to a third inlet with a pipe and a tap of its own. Building
  // the paths still succeeds; the start check is what refuses the second link.
  chain({fed.end->inlet, part(kTwRohr, 2), part(kTwVerbraucher, 1)});
  ASSERT_EQ(buildPaths(), kTwOk);
  EXPECT_FALSE(network_->checkNetworkStarts(true));
  const std::string text =
      "Mehrfach-Verknüpfungen zwischen Teilnetzen sind z.B. für die Verbindung von Strängen mit einer "
      "Wohnung vorgesehen.\nWeitere Verknüpfungen über die Wohnung hinaus werden nicht unterstützt.";
  EXPECT_EQ(messagesWith(text, 1), 1);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Fehler Anbindung\n" + text);
  EXPECT_EQ(network_->getReportList()->getAt(0).object, fed.end);
}

TEST_F(NetworkStarts, InletsFeedingEachOtherHaveNoStart) {
  Strangeingang* a = fedInlet();
  Strangeingang* b = fedInlet();
  chain({a, part(kTwRohr, 2), outlet(b)});
  chain({b, part(kTwRohr, 2), outlet(a)});
  ASSERT_EQ(buildPaths(), kTwOk);
  for (bool interactive : {false, true}) {
    // Cleared in each round so that the message is counted for that call alone.
    network_->getReportList()->clear();
    EXPECT_FALSE(network_->checkNetworkStarts(interactive));
    EXPECT_EQ(messagesWith("Zirkelbezug: Strangeingänge sind zirkulär miteinander verbunden. Es gibt keinen "
                           "gültigen Netzanfang!",
                           1),
              1);
  }
  // The boxes are not cleared between the rounds, so one box in total means that just the
  // interactive call showed it.
  EXPECT_EQ(boxes_.boxes.size(), 1u);
}

TEST_F(NetworkStarts, AnInletNoOutletNamesIsARealStart) {
  Strangeingang* in = fedInlet();
  NetTestBauteil* tap = part(kTwVerbraucher, 1);
  chain({in, part(kTwRohr, 2), tap});
  ASSERT_EQ(buildPaths(), kTwOk);
  // The inlet expects its pressure from a feeding network, but no outlet names it, so it counts as
  // a start itself and its one segment stays on level 0.
  EXPECT_TRUE(network_->checkNetworkStarts(false));
  EXPECT_EQ(levels(), std::vector<uint16_t>{0});
}

}  // namespace
