/*
 * Runs a heating system's checks and its control balancing on small networks and compares the
 * messages and the values written with fixed expectations. Most tests take the prepared branch
 * from the fixture, set controls, links, friction or heads by hand, call one operation of the
 * system and then read its report list or the parts. The report list belongs to the system and
 * outlives a call, so loops over cases clear it where the next case expects an exact list.
 * Components pushed into a segment after the paths are formed need rebuildFliesswegIndex() before
 * paths or pumps are looked up.
 */
#include "HzCalcNetworks.h"
#include "ReportUtil.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <optional>

namespace {

using namespace heating;

// Holds the branch as a member so that the reference from branch() stays valid for the whole test
// body.
class HzAnlageChecks : public HzCalcTest {
 protected:
  // A system of a branch, its paths formed, numbered and levelled.
  HzBranch& branch() {
    // emplace() destroys an earlier branch, so a second call within one test would leave the first
    // reference dangling.
    branch_.emplace(*net);
    // EXPECT instead of ASSERT, because the fatal macros return without a value and cannot stand
    // in a function that returns a reference. The paths must exist before the next step can sort
    // and number them.
    EXPECT_TRUE(branch_->system.buildFliesswege());
    int32_t counter = 0;
    branch_->system.sortAndNumberFliesswege(counter);
    branch_->system.scanComponentKinds();
    return *branch_;
  }

 private:
  // Empty until branch() runs, since the branch is built on *net.
  std::optional<HzBranch> branch_;
};

// Compares the controls on the supply side of one path with those on its return side. Valve and
// controller against one counterpart give 2 to 1 and a message; without the controller it is 1 to
// 1 and the list stays empty.
TEST_F(HzAnlageChecks, PairedValvesOfSupplyAndReturnAreCounted) {
  const std::string count =
      "Fließweg Nr %d: Die Anzahl der paarweisen Armaturen im Vorlauf (%d Stück)\npasst nicht zu denen im "
      "Rücklauf (%d Stück). Bitte prüfen";
  HzBranch& n = branch();
  const mvkNetFliessweg* riser = nullptr;
  // The message carries the path's number, so the path ending at n.top is looked up after branch()
  // has numbered it.
  for (const mvkNetFliessweg* path : n.system.fliesswege)
    if (path->endBauteil == &n.top) riser = path;
  ASSERT_NE(riser, nullptr);
  char expected[300];
  // Must run before the table below, because the table copies the buffer into a string when it is
  // initialised.
  std::snprintf(expected, sizeof expected, count.c_str(), riser->number, 2, 1);
  // The first three pointers become the regler of the segments of the same names, null meaning no
  // control. The messages are the complete expected list; the text "~" is a marker of this test
  // for the case whose message is checked in parts.
  struct Case {
    mvkNetBauteil* riserSupply;
    mvkNetBauteil* riserTop;
    mvkNetBauteil* riserReturn;
    mvkNetBauteil* valveLink;
    std::vector<std::string> messages;
  } cases[] = {
      {&n.valve, &n.controller, &n.counterpart, &n.counterpart, {expected}},
      {&n.valve, nullptr, &n.counterpart, &n.counterpart, {}},  // the counterpart on the other side
      {nullptr, nullptr, nullptr, nullptr, {}},
      {&n.valve, nullptr, nullptr, &n.vl, {"~"}},
  };
  for (const Case& c : cases) {
    // The second case expects an empty list right after a case that reported, so messages must not
    // carry over.
    n.system.getReportList()->clear();
    n.riserSupply->regler = c.riserSupply;
    n.riserTop->regler = c.riserTop;
    n.riserReturn->regler = c.riserReturn;
    n.valve.linked = c.valveLink;
    n.system.checkCounterparts();
    if (!c.messages.empty() && c.messages[0] == "~") {
      // The link leads into another segment on the same side: named, not counted.
      ASSERT_EQ(texts(n.system).size(), 1u);
      // rfind() with start position 0 can match at index 0 alone, which makes this a test of how
      // the text begins.
      EXPECT_EQ(texts(n.system)[0].rfind("Bauteil \"" + n.valve.getDisplayName() + "\" Nr. ", 0), 0u)
          << texts(n.system)[0];
      // Segment numbers are stored from zero and shown from one, whereas the path number above
      // goes into its message unchanged.
      EXPECT_NE(texts(n.system)[0].find("nicht in der erwarteten\nTeilstrecke Nr. " +
                                        std::to_string(n.riserSupply->number + 1) + "."),
                std::string::npos);
      continue;
    }
    EXPECT_EQ(texts(n.system), c.messages);
  }
}

// The controls come from the system's own level assignment and the check runs inside the calculation:
// a strand valve counts as one of a pair only when a link joins it to a counterpart.
TEST_F(HzAnlageChecks, LoneBalancingValveIsNotCountedAsPaired) {
  HzBranch& n = branch();
  // Takes the controller's link away, so that the three cases differ in the links of the valve and
  // its counterpart alone.
  n.controller.linked = nullptr;
  struct Case {
    const char* name;
    mvkNetBauteil* valveLink;
    mvkNetBauteil* counterpartLink;
    bool reported;
  } cases[] = {
      {"lone strand valve", nullptr, nullptr, false},
      {"valve linked, its counterpart controls nothing", &n.counterpart, nullptr, true},
      {"valve and counterpart linked both ways", &n.counterpart, &n.valve, false},
  };
  for (const Case& c : cases) {
    n.valve.linked = c.valveLink;
    n.counterpart.linked = c.counterpartLink;
    // Assigned again for each case after the links are set. The last two cases differ just in the
    // counterpart's link back, and that decides whether the counterpart counts as a control on the
    // return side.
    n.system.assignControlLevels();
    ASSERT_EQ(n.riserSupply->regler, &n.valve) << c.name;
    n.system.calculate();
    // Counts the messages with these words, so other messages of the calculation do not matter.
    // The list is not cleared here: the last case expects none after a case with one, so the
    // calculation has to start from an empty list.
    int counted = 0;
    for (const std::string& text : texts(n.system))
      if (text.find("paarweisen Armaturen") != std::string::npos) ++counted;
    EXPECT_EQ(counted, c.reported ? 1 : 0) << c.name;
  }
}

TEST_F(HzAnlageChecks, PumpHeadsAreDesignedAndFixedHeadsChecked) {
  HzBranch& n = branch();
  // Set before the weight is read, so the expectations and the check work with the same 20 °C.
  n.pump.calcValues->temperature = 293.15f;
  const float weight = n.pump.getSpecificWeight();
  ASSERT_GT(weight, 0);
  // Clears the sums of the segments first, so the head needed comes from the friction put on
  // riserTop.
  auto need = [&](float pa) {
    for (mvkNetTeilstrecke* s : n.system.teilstrecken) s->calcValues.ResetSummen();
    n.riserTop->calcValues.dpFriction = pa;
  };
  // Free head: the head the critical path needs.
  need(20000);
  n.system.checkPumpDesign(&n.pump);
  EXPECT_NEAR(n.pump.head, 20000.0 / weight, 1e-6);
  // The line above uses the pump's own weight on both sides and would miss a wrong unit. This one
  // pins it: 2.035 to 2.045 m for 20000 Pa means about 9780 to 9828 N/m³.
  EXPECT_NEAR(n.pump.head, 2.04, 0.005);
  EXPECT_TRUE(texts(n.system).empty());

  const double needed = 20000.0 / weight;
  // The first head is the need rounded to centimetres. It may lie up to 5 mm below the exact value
  // and must still pass without a message; 1.0 m is clearly too little.
  struct Case {
    double head;
    bool message;
  } cases[] = {{std::round(needed * 100) / 100, false}, {1.0, true}};
  n.pump.modeFlags |= Pumpe::kHeadFixed;
  for (const Case& c : cases) {
    n.system.getReportList()->clear();
    n.pump.head = c.head;
    need(20000);
    n.system.checkPumpDesign(&n.pump);
    EXPECT_EQ(texts(n.system).size(), c.message ? 1u : 0u) << c.head;
  }
  // The message list keeps one space less at a line's start.
  char text[300];
  std::snprintf(
      text, sizeof text,
      "Fest eingestellte Pumpe Nr. %ld Förderhöhe von %.2f m ist nicht ausreichend !\n Mindest-Förderhöhe "
      "bei gleichbleibenden Geschwindigkeiten/Dimensionen: %.2f m.",
      static_cast<long>(n.pump.number) + 1, 1.0, needed);
  // Reads the message left by the last case, so the case with 1.0 m has to stay at the end of the
  // table.
  EXPECT_EQ(texts(n.system), std::vector<std::string>{text});
}

TEST_F(HzAnlageChecks, AFixedHeadBesideAFreeOneAndAPumpNotNeeded) {
  HzBranch& n = branch();
  HzCalcPumpe& free = net->pump(1);
  n.back->bauteile.push_back(&free);
  n.system.rebuildFliesswegIndex();
  n.pump.modeFlags |= Pumpe::kHeadFixed;
  // A head of 0.1 m gives roughly 980 Pa against the 20000 Pa needed. No message is expected all
  // the same, because the free pump on the same path can take the rest.
  n.pump.head = 0.1;
  n.pump.calcValues->temperature = 293.15f;
  n.riserTop->calcValues.dpFriction = 20000;
  mvkNetFliessweg* holder = nullptr;
  ASSERT_TRUE(n.system.findFliesswegOf(&n.pump, holder));
  ASSERT_TRUE(holder->containsComponent(&free)) << "the pump's first path holds the free pump";
  n.system.checkPumpDesign(&n.pump);
  EXPECT_TRUE(texts(n.system).empty());

  // Nothing to cover: a pump without pressure is not needed; a fixed head says nothing.
  n.riserTop->calcValues.dpFriction = 0;
  for (bool fixed : {true, false}) {
    n.system.getReportList()->clear();
    n.pump.modeFlags = fixed ? uint32_t{Pumpe::kHeadFixed} : 0u;
    n.pump.head = fixed ? 2.0 : 0.0;
    // Runs after flags and head are set, so that the calculation and the check both see the values
    // of this case.
    n.pump.calculate();
    n.system.checkPumpDesign(&n.pump);
    if (fixed) {
      EXPECT_TRUE(texts(n.system).empty());
      continue;
    }
    ASSERT_EQ(texts(n.system).size(), 1u);
    EXPECT_EQ(texts(n.system)[0].rfind("Die Pumpe (Bauteilnummer " + std::to_string(n.pump.number + 1) +
                                           ") in Teilstrecke " + std::to_string(n.supply->number + 1) +
                                           " ist zur Versorgung des Netzes nicht nötig.",
                                       0),
              0u);
  }
}

// Puts one part per result code into a single system. The four failures are expected together and
// in segment order, so the reset must go on after a part has failed.
TEST_F(HzAnlageChecks, DimensionResetFailuresAreNamed) {
  HzCalcPart& boiler = net->part(kHzKessel, 1);
  mvkNetAnlage& system = net->system(boiler);
  // The codes -1 and -5 count as no failure although they are negative, and -7 stands for a code
  // without a reason of its own.
  struct Case {
    int result;
    const char* reason;  // null: no failure
  } cases[] = {{-1, nullptr},
               {-5, nullptr},
               {0, nullptr},
               {kHzOk, nullptr},
               {-3, "Dimension zu groß"},
               {-2, "Ungültige Dimensionstabelle"},
               {-4, "Speicherfehler"},
               {-7, "Unerwarteter Fehler"}};
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    HzCalcPart& part = net->part(kHzRohr, 1);
    part.resetResult = c.result;
    net->segment(system, {&part});
    // The four parts without failure come first and get the numbers 0 to 3. The first failing part
    // has number 4, shown as 5, which is the still empty list's size plus 5.
    if (c.reason)
      expected.push_back("Fehler beim Zurücksetzen der Dimensionen: " + part.getDisplayName() + " (Nr. " +
                         std::to_string(static_cast<int>(expected.size()) + 5) + ")\n-" + c.reason);
  }
  // Numbers as the formation gives them.
  int32_t number = 0;
  for (mvkNetTeilstrecke* s : system.teilstrecken)
    for (mvkNetBauteil* c : s->bauteile) c->number = number++;
  EXPECT_FALSE(system.resetDimensions());
  EXPECT_EQ(texts(system), expected);

  // A system whose sole result is -1 must report success, which separates that code from the real
  // failures.
  mvkNetAnlage& clean = net->system(boiler);
  HzCalcPart& ok = net->part(kHzRohr, 1);
  ok.resetResult = -1;
  net->segment(clean, {&ok});
  EXPECT_TRUE(clean.resetDimensions());
  EXPECT_TRUE(texts(clean).empty());
}

TEST_F(HzAnlageChecks, PumpsAtALevelOnePerSegment) {
  HzBranch& n = branch();
  EXPECT_EQ((std::vector<int32_t>{n.system.hasPumps, n.system.hasMixers, n.system.hasControllers,
                                  n.system.hasBalancingValves, n.system.hasPlainConsumers,
                                  n.system.hasDecentralConsumers}),
            (std::vector<int32_t>{1, 0, 1, 1, 1, 0}));
  // Runs before the two pumps are added, so the levels are those of the plain branch.
  n.system.assignControlLevels();
  HzCalcPumpe& second = net->pump(1);
  n.riserSupply->bauteile.push_back(&second);
  HzCalcPumpe& third = net->pump(1);
  n.riserSupply->bauteile.push_back(&third);  // not the first of its segment
  n.system.rebuildFliesswegIndex();
  mvkNetFliessweg* riser = nullptr;
  ASSERT_TRUE(n.system.findFliesswegOf(&n.top, riser));
  // A null path searches the whole system, otherwise the search stays on that path. The third pump
  // shares the segment of the second, so index 1 at level 1 finds nothing.
  struct Case {
    const mvkNetFliessweg* path;
    int32_t level, n;
    mvkNetBauteil* pump;
  } cases[] = {
      {nullptr, 0, 0, &n.pump}, {nullptr, 0, 1, nullptr}, {nullptr, 1, 0, &second},
      {nullptr, 1, 1, nullptr}, {riser, 1, 0, &second},   {nullptr, 5, 0, nullptr},
  };
  ASSERT_EQ(n.riserSupply->regelEbene, 1);
  for (const Case& c : cases)
    EXPECT_EQ(n.system.findPumpAtLevel(c.path, c.level, c.n), c.pump) << c.level << c.n;
}

// The riser's section behind the controller: the radiator segment above it is the next level.
struct HzRiserSection {
  // Sets levels, controls and losses directly instead of through assignControlLevels(), and
  // changes the segments of the given branch in place.
  HzRiserSection(HzBranch& n, HzCalcNet& net, uint16_t nextCode) : next(net.part(nextCode, 1)) {
    for (mvkNetFliessweg* p : n.system.fliesswege)
      if (p->endBauteil == &n.top) path = p;
    n.riserSupply->regelEbene = 1;
    n.riserSupply->regler = &n.controller;
    n.riserTop->regelEbene = 2;
    n.riserTop->regler = &next;
    n.riserTop->calcValues.dpFriction = 3000;
    n.riserTop->calcValues.massFlow = 0.1f;
    n.back->calcValues.dpFriction = 500;
    next.calcValues->temperature = 343.15f;
  }
  HzCalcPart& next;
  // Stays null if no path ends at n.top; the tests dereference it without a check.
  mvkNetFliessweg* path = nullptr;
};

TEST_F(HzAnlageChecks, TheCriticalPathBehindALevel) {
  HzBranch& n = branch();
  HzRiserSection section(n, *net, kHzStrangventil);
  section.next.values[101] = 200;
  section.next.values[105] = 800;
  double loss = 0, required = 0, flow = 0;
  ASSERT_TRUE(n.system.sumSectionLoss(*section.path, 1, loss, required, flow));
  float critical = 0;
  EXPECT_EQ(n.system.findCriticalFliesswegAtLevel(*section.path, nullptr, 1, critical), section.path);
  EXPECT_FLOAT_EQ(critical, static_cast<float>(loss));
  // Both failing searches return null and differ in the value: -FLT_MAX when no path qualifies for
  // the given component, 0 when the level has no segment.
  EXPECT_EQ(n.system.findCriticalFliesswegAtLevel(*section.path, &n.one, 1, critical), nullptr);
  EXPECT_FLOAT_EQ(critical, -FLT_MAX);
  EXPECT_EQ(n.system.findCriticalFliesswegAtLevel(*section.path, nullptr, 4, critical), nullptr);
  EXPECT_FLOAT_EQ(critical, 0) << "no segment of the level";
}

TEST_F(HzAnlageChecks, TheNextLevelTakesTheExcessAsItsKv) {
  HzBranch& n = branch();
  HzRiserSection section(n, *net, kHzStrangventil);
  double sectionLoss = 0, required = 0, flow = 0;
  ASSERT_TRUE(n.system.sumSectionLoss(*section.path, 1, sectionLoss, required, flow));
  const float loss = static_cast<float>(sectionLoss);
  const double density = getHzPipeMedium()->GetDensity(343.15);
  struct Case {
    float excess;
    // Mass flow in kg/h over density times the root of the excess in bar. With a density of 1000
    // kg/m³ this is 360 / (1000 * 0.316), about 1.14. Zero or negative excess gives 0, as the
    // formula has no usable value there.
    double kv;
  } cases[] = {{0, 0}, {-100, 0}, {10000, 0.1 * 3600 / (density * std::sqrt(10000 * 1e-05))}};
  for (const Case& c : cases) {
    n.system.balanceControlSection(*section.path, nullptr, &n.controller, 1, loss + c.excess);
    EXPECT_NEAR(section.next.values[106], c.excess, 1e-3);
    EXPECT_NEAR(section.next.calcValues->kv, c.kv, 1e-4) << c.excess;
    // The excess as a share of the pressure available: with a loss of 5000 Pa, 10000 / 15000 is
    // 0.667.
    EXPECT_NEAR(section.next.values[146], c.excess / (loss + c.excess), 1e-6);
  }
}

TEST_F(HzAnlageChecks, AControllerFarAboveTheCircuitBehindAnOutlet) {
  HzBranch& n = branch();
  HzRiserSection section(n, *net, kHzStrangausgang);
  // The supply part is linked to the controller that carries the settings.
  HzCalcPart& settings = n.counterpart;
  settings.number = 6;
  section.next.number = 11;
  settings.values[103] = 5000;
  // The circuit's loss is rounded to whole pascals before the comparison: 3999.6 becomes 4000 and
  // stays silent, 3999.4 becomes 3999 and is reported as 3999.0.
  struct Case {
    double circuit;
    bool hint;
  } cases[] = {{3999.6, false}, {3999.4, true}, {5000, false}};
  for (const Case& c : cases) {
    n.system.getReportList()->clear();
    settings.values[150] = c.circuit;
    n.system.balanceControlSection(*section.path, nullptr, &n.controller, 1, 9000);
    const std::vector<std::string> got = texts(n.system);
    ASSERT_EQ(got.size(), c.hint ? 1u : 0u) << c.circuit;
    if (!c.hint) continue;
    const std::string start =
        "Der Solldruck des Differenzdruckreglers Nr. 7 (5000.0 Pa) ist wesentlich größer als der "
        "Druckverlust "
        "im folgenden Regelkreis (3999.0 Pa).";
    EXPECT_EQ(got[0].substr(0, start.size()), start);
  }
  EXPECT_EQ(section.next.calcValues->kv, 0) << "an outlet takes no kv";
}

// Builds three paths by hand, two through the pump and one past it. The call names just the first
// path, yet the second path's valve must be balanced too.
TEST_F(HzAnlageChecks, ALevelZeroSectionBalancesEveryPathThroughThePump) {
  mvkNetAnlage& system = net->system(net->part(kHzKessel, 1));
  HzCalcPumpe& pump = net->pump(1);
  HzCalcPart& end = net->part(kHzWaermeverbraucher, 1);
  std::vector<HzCalcPart*> valves;
  std::vector<mvkNetTeilstrecke*> next;
  mvkNetTeilstrecke* main = system.createTeilstrecke({&net->pipe(1), &pump});
  for (float friction : {1000.0f, 2000.0f, 500.0f}) {
    valves.push_back(&net->part(kHzStrangventil, 1));
    next.push_back(system.createTeilstrecke({&net->pipe(1), valves.back(), &net->pipe(0)}));
    next.back()->regelEbene = 1;
    next.back()->regler = valves.back();
    next.back()->calcValues.dpFriction = friction;
  }
  for (size_t i = 0; i < 3; ++i) {
    auto* path = new mvkNetFliessweg();
    path->endBauteil = &end;
    if (i < 2) path->addTeilstrecke(main);  // the third path is fed past the pump
    path->addTeilstrecke(next[i]);
    system.addFliessweg(path);
  }
  system.balanceControlSection(*system.getFliessweg(0), &pump, nullptr, 0, 10000);
  // The section's loss counts the next level's segment on both walks.
  EXPECT_DOUBLE_EQ(valves[0]->values[106], 8000);
  EXPECT_DOUBLE_EQ(valves[1]->values[106], 6000);
  // Asks for the key and not for a zero value, because a valve that is passed over gets no entry.
  EXPECT_EQ(valves[2]->values.count(106), 0u) << "not through the pump";
}

}  // namespace
