/*
 * Covers the rules for radiators with their own pumps: how many bus nodes a heating circuit may
 * carry, what bus material that needs, and which paths are refused before any pump is designed.
 * The bus tests use a system whose paths are entered by hand, while the path tests build, sort and
 * number a real network first, since the messages name the paths by number. A broken rule shows as
 * a false result with a message; a recommendation leaves the result true.
 */
#include "HzCalcNetworks.h"
#include "ReportUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using namespace heating;

class HzDecentralPumps : public HzCalcTest {
 protected:
  // `count` flow paths ending at one radiator with the pump, behind the mixing controls.
  mvkNetAnlage& circuit(int count, const mvkPumpe* pump, std::vector<mvkNetBauteil*> mixers) {
    // All paths end at the same radiator, so nodes and pumps are evidently counted per path. This
    // lets one radiator stand for hundreds.
    mvkNetAnlage& system = net->system(net->part(kHzKessel, 1));
    HzCalcRadiator& radiator = net->radiator();
    radiator.fitPump(pump);
    for (int i = 0; i < count; ++i) {
      auto* path = new mvkNetFliessweg();
      path->endBauteil = &radiator;
      // Every path gets the same controls, in slots 0, 1 and so on, in the order passed.
      for (size_t m = 0; m < mixers.size(); ++m) path->mischer[m] = mixers[m];
      system.addFliessweg(path);
    }
    // With 0 here checkBusNodes would pass without looking at the controls, as the test with two
    // mixing controls shows.
    system.hasMixers = 1;
    return system;
  }
};

// Both limits are exclusive: 126 nodes are silent and 127 bring the hint, 252 still pass and 253
// fail. The order text decides the nodes per pump. "RT" after the start counts two, so 64 paths
// make 128 nodes and the hint, while "RT-1" stays at 126.
TEST_F(HzDecentralPumps, BusNodesPerHeatingCircuit) {
  const std::string hint =
      "Regelventil Nr. 5: Ab mehr als 126 (%d Stück) Busknoten an diesem Heizkreis empfiehlt der Hersteller "
      "die\nüberzähligen dezentralen Pumpen an einen weiteren Heizkreis anzuschließen!";
  const std::string error =
      "Regelventil Nr. 5: Mehr als 252 Busknoten (%d Stück) sind an diesem Heizkreis nicht zugelassen!";
  struct Case {
    int paths;
    const char* typeText;
    int nodes;
    const std::string* message;
    bool result;
  } cases[] = {
      {126, "P-1", 126, nullptr, true}, {127, "P-1", 127, &hint, true},    {252, "P-1", 252, &hint, true},
      {253, "P-1", 253, &error, false}, {126, "RT-1", 126, nullptr, true},  // "RT" at the start: one node
      {64, "P-RT", 128, &hint, true},                                       // later: two
  };
  for (const Case& c : cases) {
    HzCalcPumpCatalogue catalogue(c.typeText);
    HzCalcPart& mixer = net->part(kHzMischventil, 1);
    mixer.number = 4;
    mvkNetAnlage& system = circuit(c.paths, catalogue.pump, {&mixer});
    EXPECT_EQ(system.countBusNodes(), c.nodes);
    EXPECT_EQ(system.countDecentralPumps(), c.paths);
    EXPECT_EQ(system.getFirstDecentralPump()->orderNumber, c.typeText);
    EXPECT_EQ(system.checkBusNodes(), c.result) << c.paths;
    // The expected texts hold a %d for the number of nodes, which is filled in here; without a
    // message the buffer stays empty and no report is expected.
    char text[400] = "";
    if (c.message) std::snprintf(text, sizeof text, c.message->c_str(), c.nodes);
    EXPECT_EQ(texts(system), c.message ? std::vector<std::string>{text} : std::vector<std::string>{})
        << c.paths << " " << c.typeText;
    EXPECT_EQ(system.decentralControlValves, std::vector<mvkNetBauteil*>{&mixer});
  }
}

// The second control on the path is the one reported: its number 8 appears as 9, and the message
// points to that component.
TEST_F(HzDecentralPumps, TwoMixingControlsBeforeADecentralPump) {
  HzCalcPumpCatalogue catalogue("P-1");
  HzCalcPart& first = net->part(kHzMischventil, 1);
  HzCalcPart& second = net->part(kHzMischventil, 1);
  second.number = 8;
  mvkNetAnlage& system = circuit(1, catalogue.pump, {&first, &second});
  EXPECT_FALSE(system.checkBusNodes());
  EXPECT_EQ(texts(system),
            std::vector<std::string>{"Regelventil Nr. 9: Mehr als eine Beimischregelung ist vor "
                                     "dezentralen Pumpen nicht zugelassen!"});
  EXPECT_EQ(system.getReportList()->getAt(0).object, &second);
  // Clearing the flag makes the same paths pass, so the rule applies only to systems with mixing
  // valves.
  system.hasMixers = 0;
  EXPECT_TRUE(system.checkBusNodes()) << "no mixing valve in the system";
}

// The cases fit one server per 252 nodes or per two circuits, whichever asks for more: 253 nodes
// need 2, and so do 10 nodes on 3 circuits. The circuit count is at least 1, even when 0 is
// passed.
TEST_F(HzDecentralPumps, BusMaterialForNodesAndCircuits) {
  struct Case {
    int32_t nodes, circuits, servers, heatingCircuits;
  } cases[] = {{300, 2, 2, 2}, {10, 3, 2, 3}, {252, 1, 1, 1}, {253, 1, 2, 1}, {5, 0, 1, 1}};
  for (const Case& c : cases) {
    const HzTesselCount count = hzTesselCount(c.nodes, c.circuits);
    EXPECT_EQ(count.servers, c.servers) << c.nodes << "/" << c.circuits;
    EXPECT_EQ(count.busCouplers, c.servers);
    EXPECT_EQ(count.circuits, c.heatingCircuits);
  }
}

TEST_F(HzDecentralPumps, TwoFeedPumpsAreRefusedBeforeAnyDesign) {
  HzCalcPumpCatalogue catalogue("P-1");
  HzDecentral n(*net, catalogue.pump);
  // The return segment is shared by both radiators, so the second feed pump lies on both paths and
  // each of them is reported.
  n.back->bauteile.insert(n.back->bauteile.begin() + 1, &net->pump(0));
  ASSERT_TRUE(n.system.buildFliesswege());
  int32_t counter = 0;
  n.system.sortAndNumberFliesswege(counter);
  n.system.pumps = {&n.pump};
  // A marker value: if it is still 1.5 afterwards, the refusal came before any head was
  // calculated.
  n.pump.head = 1.5;
  EXPECT_FALSE(n.system.checkDecentralPumpPaths());
  EXPECT_EQ(
      texts(n.system),
      (std::vector<std::string>{
          "Fließweg-Nr. 1: Mehr als 1 Vorschubpumpe vor den dezentralen Pumpen werden nicht zugelassen!",
          "Fließweg-Nr. 2: Mehr als 1 Vorschubpumpe vor den dezentralen Pumpen werden nicht zugelassen!"}));
  EXPECT_EQ(n.pump.head, 1.5) << "nothing designed";
  EXPECT_TRUE(n.system.decentralMixingValves.empty());
}

TEST_F(HzDecentralPumps, AFixedFeedPumpWithoutHeadOnPathsNeedingNothing) {
  HzCalcPumpCatalogue catalogue("P-1");
  HzDecentral n(*net, catalogue.pump);
  ASSERT_TRUE(n.system.buildFliesswege());
  int32_t counter = 0;
  n.system.sortAndNumberFliesswege(counter);
  // Derives the three flags checked below from the components, where other tests set hasMixers by
  // hand.
  n.system.scanComponentKinds();
  EXPECT_EQ(n.system.hasDecentralConsumers, 1);
  EXPECT_EQ(n.system.hasPlainConsumers, 0);
  EXPECT_EQ(n.system.hasMixers, 1);
  n.system.pumps = {&n.pump};
  // The head is fixed by the user but left at 0, which gives two hints about the feed pump and no
  // refusal.
  n.pump.modeFlags |= Pumpe::kHeadFixed;
  n.pump.head = 0;
  for (mvkNetBauteil* c : {static_cast<mvkNetBauteil*>(&n.pump), static_cast<mvkNetBauteil*>(&n.one),
                           static_cast<mvkNetBauteil*>(&n.two)})
    c->calcValues->temperature = 343.15f;
  EXPECT_TRUE(n.system.checkDecentralPumpPaths()) << ::testing::PrintToString(texts(n.system));
  const std::string number = std::to_string(n.pump.number + 1);
  const std::vector<std::string> got = texts(n.system);
  // These texts are looked up one by one, so their order is free and further messages do not fail
  // the test.
  for (const std::string& expected : std::vector<std::string>{
           "Hinweis: Es wird empfohlen zwischen der Vorschubpumpe und den dezentralen Pumpen hydraulisch zu "
           "entkoppeln",
           "Vorschubpumpe Nr. " + number + ": Es wurde kein Pumpendruck voreingestellt.\n",
           "Vorschubpumpe Nr. " + number +
               ": Pumpe ist nicht erforderlich und führt lediglich zur verminderten Drehzahlen der "
               "dezentralen "
               "Pumpen."})
    EXPECT_NE(std::find(got.begin(), got.end(), expected), got.end()) << expected;
  EXPECT_EQ(n.system.decentralMixingValves, std::vector<mvkNetBauteil*>{&n.mixer});
}

// Each path breaks a different rule: the first has a differential pressure controller before its
// pump, the second has lost both the feed pump and its own. Both are reported, so the check does
// not stop at the first failure.
TEST_F(HzDecentralPumps, ControllersAndPathsWithoutPumpAreRefused) {
  HzCalcPumpCatalogue catalogue("P-1");
  HzDecentral n(*net, catalogue.pump);
  HzCalcPart& controller = net->part(kHzDifferenzdruckregler, 1);
  n.radiators[0]->bauteile.insert(n.radiators[0]->bauteile.begin() + 1, &controller);
  n.supply->bauteile.erase(std::find(n.supply->bauteile.begin(), n.supply->bauteile.end(), &n.pump));
  n.two.pumpData.assignPump(nullptr);  // a plain radiator: its path needs a pump of its own
  // Built only after the components were changed, so that the paths contain the controller and no
  // longer the feed pump.
  ASSERT_TRUE(n.system.buildFliesswege());
  int32_t counter = 0;
  n.system.sortAndNumberFliesswege(counter);
  EXPECT_FALSE(n.system.checkDecentralPumpPaths());
  EXPECT_EQ(
      texts(n.system),
      (std::vector<std::string>{
          "Fließweg-Nr. 1: Der Einbau von Differenzdruckregler ist vor dezentralen Pumpen nicht zugelassen!",
          "Fließweg-Nr. 2: Dieser Fließweg benötigt zur Versorgung eine eigene Pumpe!"}));
}

}  // namespace
