// The network build: systems and segments from the linked capture, levels behind strand couplings, the
// checks of consumers, mixing valves and fluid data, the names of unnamed systems.
#include "EntityUtil.h"
#include "HzNetworkTestSupport.h"
#include "HzSubsystem12.h"
#include "NetCapture.h"
#include "PipeMedium.h"
#include "WasserTabelle.h"

#include "../../cadframework/tests/CadTestDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using heating::mvkNetAnlage;
using heating::mvkNetBauteil;
using heating::mvkNetFliessweg;
using heating::mvkNetTeilstrecke;

// A component whose links the test makes; starts answer their temperatures, strand ends their links.
class HzBuildPart : public HzTestBauteil {
 public:
  // The layer goes into the list as group 8, where the build can read it. The lambda is called on
  // the spot because filling the list takes statements, which an initialiser cannot hold. The
  // handle is empty, so these parts have no entity in the drawing.
  HzBuildPart(uint16_t code, const std::string& name, const std::string& layer)
      : HzTestBauteil(code, "",
                      [&] {
                        auto list = std::make_unique<RESBUFCLASS>();
                        list->Append(cad::chainFromItems({{0, std::string("INSERT")}, {8, layer}}));
                        return list;
                      }()),
        name_(name) {}
  // The code decides what the pointer must lead to: a double for 66 to 69, a component pointer for
  // 76, a string for 77 and 78. Codes 66, 67 and 78 write into the part, the others read from it.
  // Code 76 answers 1 even without a linked inlet, so the caller has to look at the pointer as
  // well.
  int accessValue(int code, void* value, int) override {
    switch (code) {
      case 66:
        supply = *static_cast<double*>(value);
        return 1;
      case 67:
        ret = *static_cast<double*>(value);
        return 1;
      case 68:
        *static_cast<double*>(value) = supply;
        return 1;
      case 69:
        *static_cast<double*>(value) = ret;
        return 1;
      case 76:
        *static_cast<mvkNetBauteil**>(value) = linkedInlet;
        return 1;
      case 77:
        *static_cast<std::string*>(value) = link;
        return 1;
      case 78:
        link = *static_cast<const std::string*>(value);
        return 1;
      default:
        return 0;
    }
  }
  // Counts the call instead of opening a window, so a test can tell whether the build asked for
  // the dialog.
  int edit(ui::CWnd*) override {
    ++edits;
    return 1;
  }
  int adoptDimension() override { return 0; }
  std::string getDisplayName() const override { return name_; }
  // A new connection to the other component.
  void connect(HzBuildPart* other) {
    // The size before the push is the index of the new connection, so neighbour slot and
    // connection share one index. Pushing first would shift the neighbours by one. A part can take
    // only as many links as it has neighbour slots.
    neighbours[connections.size()] = other;
    connections.push_back(std::make_unique<mvkNetAnschluss>());
    connections.back()->object = other;
  }

  // In kelvin, 80 and 60 °C. Being set, they keep the build from using its defaults; a test that
  // wants those sets both to 0.
  double supply = 353.15;
  double ret = 333.15;
  mvkNetBauteil* linkedInlet = nullptr;
  std::string link;
  int edits = 0;

 private:
  std::string name_;
};

// Both rows carry the same values, so the temperature makes no difference to the fluid data
// between 0 and 100.
constexpr char kHzBuildWater[] =
    "[FLUIDDATEN]\nVERSION:1\nDISPLAYNAME:W\n[FLUIDDATA]\n[DATA]\nTEMP:0\nRHO:1000\nCP:4.18\nNY:0.000001\n"
    "[ENDE_DATA]\n[DATA]\nTEMP:100\nRHO:1000\nCP:4.18\nNY:0.000001\n[ENDE_DATA]\n[ENDE_FLUIDDATA]\n"
    "[ENDE_FLUIDDATEN]\n";

// Gives each test an empty capture, the module's own calculation services and a loaded medium. A
// test adds parts to the capture, links them, calls build and then looks at systems, flow paths
// and messages. The services are global, so the earlier ones are kept in the private members and
// put back afterwards.
class HzNetBuild : public CadTestDrawing {
 protected:
  // Derived fixtures run this again for their own suite. That works with the one static pointer
  // because a suite is torn down before the next is set up.
  static void SetUpTestSuite() {
    dir_ = new ostest::TempDir("hz-net-build");
    ostest::Touch(*dir_ / "Wasser.mdd", kHzBuildWater);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    CadTestDrawing::SetUp();
    setHzNetErfassung(std::make_unique<mvkNetErfassung>());
    // The calculation's own system operations form the flow paths.
    savedOperations_ = setHzSystemOperations(nullptr);
    // Setting null hands back the service installed so far. All three have to be out before
    // installHzCalculation, so that the module's own ones are in use during the test and not some
    // left from elsewhere.
    savedWater_ = setHzWaterProperties(nullptr);
    savedRun_ = setHzCalculationRun(nullptr);
    installHzCalculation();
    auto medium = std::make_unique<CPipeMedium>();
    ASSERT_NE(medium->LoadMediumFile(*dir_ / "Wasser.mdd"), 0);
    savedMedium_ = exchangeHzPipeMedium(std::move(medium));
  }
  void TearDown() override {
    // The network goes first: its segments hold plain pointers to parts that the capture owns, so
    // the capture must stand until they are gone and is removed near the end.
    network().clear();
    exchangeHzPipeMedium(std::move(savedMedium_));
    setHzSystemOperations(std::move(savedOperations_));
    setHzWaterProperties(std::move(savedWater_));
    setHzCalculationRun(std::move(savedRun_));
    setHzNetErfassung(nullptr);
    CadTestDrawing::TearDown();
  }

  mvkNetContainer& network() { return *getHzNetContainer(); }
  HzBuildPart* add(uint16_t code, const std::string& name, const std::string& layer = "0") {
    auto part = std::make_unique<HzBuildPart>(code, name, layer);
    // The pointer is taken before the move, as the capture owns the part from then on. It stays
    // usable as long as the capture is installed.
    HzBuildPart* held = part.get();
    getHzNetErfassung()->add(std::move(part));
    return held;
  }
  // Links the next free connection of a with the next free one of b.
  static void link(HzBuildPart* a, HzBuildPart* b) {
    // Each side appends to its own connections, so the order of link calls fixes the indices a
    // part sees.
    a->connect(b);
    b->connect(a);
  }
  // A part inside the chain gets its predecessor in the lower slot and its successor in the next.
  // Naming the first part again at the end closes the ring: {A, B, C, A} makes three links and
  // gives A the neighbours B and C, in that order.
  static void chain(const std::vector<HzBuildPart*>& parts) {
    for (size_t i = 1; i < parts.size(); ++i) link(parts[i - 1], parts[i]);
  }
  // A circuit: source, supply pipe, consumer, return pipe back to the source (the supply on a "VL" layer).
  HzBuildPart* circuit(uint16_t sourceType, const std::string& prefix) {
    // The source has its supply pipe at index 0 and its return pipe at index 1. Each call makes a
    // ring with no link to the others, so two calls give two systems.
    HzBuildPart* source = add(sourceType, prefix);
    HzBuildPart* supply = add(heating::kHzRohr, prefix + "-VL", "H-VL");
    HzBuildPart* consumer = add(heating::kHzWaermeverbraucher, prefix + "-HK");
    HzBuildPart* back = add(heating::kHzRohr, prefix + "-RL", "H-RL");
    chain({source, supply, consumer, back, source});
    return source;
  }
  static std::vector<std::string> names(const mvkNetTeilstrecke* segment) {
    std::vector<std::string> out;
    for (const mvkNetBauteil* part : segment->bauteile) out.push_back(part->getDisplayName());
    return out;
  }
  // The first flow path is the register that holds the segments of the whole net; the paths to the
  // consumers come after it. Call this only after a build that formed paths, since front() needs
  // an element.
  std::vector<std::vector<std::string>> registerNames() {
    std::vector<std::vector<std::string>> out;
    for (const mvkNetTeilstrecke* segment : network().fliesswege.front()->teilstrecken)
      out.push_back(names(segment));
    return out;
  }
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    mvkReportUtil& messages = *network().getReportList();
    for (size_t i = 0; i < messages.getCount(); ++i) out.push_back(messages.getAt(i).text);
    return out;
  }
  bool said(const std::string& part) {
    const std::vector<std::string> all = texts();
    return std::any_of(all.begin(), all.end(),
                       [&](const std::string& t) { return t.find(part) != std::string::npos; });
  }

  static ostest::TempDir* dir_;
  // As a member it is created before SetUp and destroyed after TearDown, so its settings outlast
  // the network and the capture of the test.
  HzNetworkWorld world;

 private:
  std::unique_ptr<HzSystemOperations> savedOperations_;
  std::unique_ptr<HzWaterProperties> savedWater_;
  std::unique_ptr<HzCalculationRun> savedRun_;
  std::unique_ptr<CPipeMedium> savedMedium_;
};
ostest::TempDir* HzNetBuild::dir_ = nullptr;

TEST_F(HzNetBuild, AStartWithoutTemperaturesTakesTheDefaultsAndOpensItsDialog) {
  HzBuildPart* boiler = circuit(heating::kHzKessel, "K");
  // Zero counts as no temperature. The build then enters 343.15 and 328.15 (70 and 55 °C) in the
  // part, opens its dialog once and passes the values on to the system.
  boiler->supply = boiler->ret = 0;
  ASSERT_TRUE(network().build());
  EXPECT_EQ(boiler->supply, 343.15);
  EXPECT_EQ(boiler->ret, 328.15);
  EXPECT_EQ(boiler->edits, 1);
  EXPECT_FLOAT_EQ(network().anlagen.front()->supplyTemperature, 343.15f);
  EXPECT_FLOAT_EQ(network().anlagen.front()->returnTemperature, 328.15f);
  EXPECT_EQ(world.config.calcState, CHeizungConfig::kCaptured);
  EXPECT_EQ(network().currentAnlage, network().anlagen.front());
}

TEST_F(HzNetBuild, ATeeEndsTheRunAndEachBranchRunsIntoTheReturnSide) {
  HzBuildPart* boiler = add(heating::kHzKessel, "K");
  HzBuildPart* p1 = add(heating::kHzRohr, "P1", "H-VL");
  HzBuildPart* p2 = add(heating::kHzRohr, "P2", "H-VL");
  HzBuildPart* tee = add(heating::kHzTStueck, "T");
  tee->valuesSet = 1;
  HzBuildPart* pa = add(heating::kHzRohr, "Pa");
  HzBuildPart* ca = add(heating::kHzWaermeverbraucher, "Ca");
  HzBuildPart* ra = add(heating::kHzRohr, "Ra");
  HzBuildPart* pb = add(heating::kHzRohr, "Pb");
  HzBuildPart* cb = add(heating::kHzWaermeverbraucher, "Cb");
  HzBuildPart* rb = add(heating::kHzRohr, "Rb");
  HzBuildPart* returnTee = add(heating::kHzTStueck, "RT");
  returnTee->valuesSet = 1;
  HzBuildPart* back = add(heating::kHzRohr, "R");
  chain({boiler, p1, p2, tee, pa, ca, ra, returnTee});
  // Starting at the tee, this chain takes its third slot, so the tee sees P2, Pa and Pb at 0, 1
  // and 2. The return tee likewise gets Ra, Rb and R.
  chain({tee, pb, cb, rb, returnTee, back, boiler});

  ASSERT_TRUE(network().build()) << ::testing::PrintToString(texts());
  const std::vector<std::vector<std::string>> expected = {{"K", "P1", "P2", "T"},
                                                          {"Pa", "Ca", "Ra"},
                                                          {"Pb", "Cb", "Rb"},
                                                          {"RT", "R"}};  // the return turned to the source
  EXPECT_EQ(registerNames(), expected);
  // The side is 1 for supply and 0 for return. The consumer lies where one turns into the other
  // and gets -1, yet shares a segment with the pipes before and after it.
  EXPECT_EQ(ca->supplySide, -1);
  EXPECT_EQ(ra->supplySide, 0);
  EXPECT_EQ(p2->supplySide, 1);
  EXPECT_EQ(ca->segment, pa->segment);
  EXPECT_EQ(p2->inletIndex, 0);  // entered from P1, its first neighbour
  EXPECT_EQ(tee->inletIndex, 0);
  // One path per consumer, numbered in order; each tee learnt its roles along them.
  ASSERT_EQ(network().fliesswege.size(), 3u);
  EXPECT_EQ(network().fliesswege[1]->number, 1);
  EXPECT_EQ(network().fliesswege[2]->number, 2);
  (void)cb, (void)rb;
}

TEST_F(HzNetBuild, AHeatExchangerIsASegmentOfItsOwnAndStartsItsOwnSystem) {
  HzBuildPart* boiler = add(heating::kHzKessel, "K");
  HzBuildPart* primarySupply = add(heating::kHzRohr, "P-VL", "H-VL");
  HzBuildPart* exchanger = add(heating::kHzEnthalpieuebertrager, "WT");
  HzBuildPart* primaryReturn = add(heating::kHzRohr, "P-RL", "H-RL");
  HzBuildPart* secondarySupply = add(heating::kHzRohr, "S-VL", "H-RL");  // the layer does not say supply
  HzBuildPart* consumer = add(heating::kHzWaermeverbraucher, "HK");
  HzBuildPart* secondaryReturn = add(heating::kHzRohr, "S-RL", "H-VL");
  chain({boiler, primarySupply, exchanger, primaryReturn, boiler});
  // The exchanger already has the primary pipes at 0 and 1, so S-VL and S-RL take 2 and 3. Their
  // layers are swapped against their names: S-RL lies on "H-VL", and the checks at the end show
  // that the layer decides.
  chain({exchanger, secondarySupply, consumer, secondaryReturn, exchanger});

  ASSERT_TRUE(network().build()) << ::testing::PrintToString(texts());
  ASSERT_EQ(network().anlagen.size(), 2u);
  const mvkNetAnlage* primary = nullptr;
  // The order of the systems is not relied on; the primary one is recognised by its source.
  for (const mvkNetAnlage* system : network().anlagen)
    if (system->quelle == boiler) primary = system;
  ASSERT_NE(primary, nullptr);
  // The primary side reaches the exchanger from both sides: each time as a segment of its own.
  size_t alone = 0;
  for (const mvkNetTeilstrecke* segment : primary->teilstrecken)
    if (names(segment) == std::vector<std::string>{"WT"}) ++alone;
  EXPECT_GE(alone, 1u);
  // The run stops before the exchanger, which is not appended to the segment that reaches it.
  EXPECT_EQ(names(primary->teilstrecken.front()), (std::vector<std::string>{"K", "P-VL"}));
  const mvkNetAnlage* secondary =
      network().anlagen.front() == primary ? network().anlagen.back() : network().anlagen.front();
  EXPECT_EQ(secondary->quelle, exchanger);
  // Its last free side is taken as supply when the layer says so.
  EXPECT_EQ(secondaryReturn->supplySide, 1);
  EXPECT_EQ(secondarySupply->supplySide, 0);
  EXPECT_EQ(consumer->supplySide, -1);
}

TEST_F(HzNetBuild, AStrandInletLinkedToAnExistingOutletIsNoStart) {
  HzBuildPart* inlet = circuit(heating::kHzStrangeingang, "E");
  // The handle of a real line stands for an outlet that exists, so the inlet counts as fed and
  // cannot start a system. As the net has no other start, the build fails.
  inlet->link = objectIdToHandle(line("0"));
  EXPECT_FALSE(network().build());
  EXPECT_EQ(world.config.calcState, CHeizungConfig::kNothing);
  EXPECT_TRUE(
      said("Im erfassten Netz befindet sich kein gültiges Startbauteil!\nLösen Sie ggf. eine bestehende "
           "Verbindung des Strangeingangs mit einem Ausgang."));
  // A link naming nothing is dropped and the inlet starts its strand.
  network().clear();
  // This handle belongs to no entity in the drawing. The build clears the link in the part itself,
  // as the empty string below shows, and then uses the inlet as a start.
  inlet->link = "FFFF";
  EXPECT_TRUE(network().build());
  EXPECT_EQ(inlet->link, "");
}

TEST_F(HzNetBuild, AStartWithoutSeedLeavesItsConsumersToTheChecks) {
  HzBuildPart* boiler = add(heating::kHzKessel, "K");
  HzBuildPart* stray = add(heating::kHzWaermeverbraucher, "Einsam");
  (void)boiler, (void)stray;
  // The boiler has no neighbour from which a segment could begin, so the build ends with that
  // message and leaves the state at nothing captured.
  EXPECT_FALSE(network().build());
  EXPECT_TRUE(said("Im erfassten Netz konnten keine Teilstrecken gebildet werden."));
  EXPECT_EQ(world.config.calcState, CHeizungConfig::kNothing);
}

TEST_F(HzNetBuild, AConsumerOutsideEveryPathStopsTheBuild) {
  circuit(heating::kHzKessel, "K");
  HzBuildPart* lonely = add(heating::kHzWaermeverbraucher, "Heizkörper 7");
  HzBuildPart* pipe = add(heating::kHzRohr, "P");
  // The consumer does have a link, but only to a pipe that leads to no source. One message names
  // the part, a second one sums up.
  link(lonely, pipe);
  EXPECT_FALSE(network().build());
  EXPECT_TRUE(said("Verbraucher \"Heizkörper 7\" ist in keinem Fließweg eingebunden!"));
  EXPECT_TRUE(said("Es wurden Verbraucher gefunden, die nicht korrekt in den Fließwegen eingebunden sind."));
  EXPECT_EQ(world.config.calcState, CHeizungConfig::kNothing);
}

TEST_F(HzNetBuild, WithoutFluidDataTheBuildFails) {
  circuit(heating::kHzKessel, "K");
  // The exchange hands over the loaded medium and leaves none installed; it is put back after the
  // check.
  std::unique_ptr<CPipeMedium> medium = exchangeHzPipeMedium(nullptr);
  EXPECT_FALSE(network().build());
  EXPECT_TRUE(said("Es konnten keine Fluiddaten geladen werden!"));
  exchangeHzPipeMedium(std::move(medium));
}

TEST_F(HzNetBuild, WithoutCaptureOrFlowPathsTheBuildFails) {
  // A branch left open behind the tee: its route has no return half.
  HzBuildPart* boiler = add(heating::kHzKessel, "K");
  HzBuildPart* tee = add(heating::kHzTStueck, "T");
  // A braced list is evaluated from left to right, so the parts enter the capture in the written
  // order.
  chain({boiler, add(heating::kHzRohr, "VL", "H-VL"), tee, add(heating::kHzRohr, "Pa"),
         add(heating::kHzWaermeverbraucher, "Ca"), add(heating::kHzRohr, "Ra"), add(heating::kHzRohr, "R"),
         boiler});
  chain({tee, add(heating::kHzRohr, "Open")});
  EXPECT_FALSE(network().build());
  EXPECT_TRUE(said("Bei der Fließwegerfassung wurden Fehler an den markierten Stellen gefunden."));
  // Emptied so that the count at the end covers the next build alone: a missing capture must give
  // exactly one message and no follow-up errors.
  network().getReportList()->clear();
  setHzNetErfassung(nullptr);
  EXPECT_FALSE(network().build());
  EXPECT_TRUE(said("Keine Bauteile vorhanden!"));
  EXPECT_EQ(texts().size(), 1u);
  setHzNetErfassung(std::make_unique<mvkNetErfassung>());
}

TEST_F(HzNetBuild, UnnamedSystemsAreNumberedAfterTheHighest) {
  circuit(heating::kHzKessel, "A");
  circuit(heating::kHzKessel, "B");
  ASSERT_TRUE(network().build());
  // The highest number in use is 3, so the system with the empty name becomes 4. The name is
  // stored in the system as well as in the list, and the 1 returned matches the index of the
  // system made current.
  network().anlagen[0]->setSourceName("Unbenannte Anlage 3");
  network().anlagen[1]->setSourceName("");
  std::vector<std::pair<std::string, mvkNetAnlage*>> list;
  network().currentAnlage = network().anlagen[1];
  EXPECT_EQ(network().fillAnlagenList(&list), 1);
  EXPECT_EQ(network().anlagen[1]->getSourceName(), "Unbenannte Anlage 4");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].first, "Unbenannte Anlage 4");
}

// The module's run calculates each system into its own messages: parts without losses find no worst
// flow path.
TEST_F(HzNetBuild, TheInstalledRunCalculatesEverySystem) {
  circuit(heating::kHzKessel, "A");
  circuit(heating::kHzKessel, "B");
  ASSERT_TRUE(network().build());
  network().calculateAll();
  ASSERT_EQ(network().anlagen.size(), 2u);
  for (mvkNetAnlage* system : network().anlagen) {
    mvkReportUtil& messages = *system->getReportList();
    // Has to stop the test on an empty list: the count is unsigned, and count - 1 below would wrap
    // around.
    ASSERT_GT(messages.getCount(), 0u);
    EXPECT_NE(
        messages.getAt(messages.getCount() - 1).text.find("Es konnte kein ungünstigster Fließweg ermittelt"),
        std::string::npos);
  }
}

// The calculation run as a double: which system was current when each was calculated.
class HzRunDouble : public HzCalculationRun {
 public:
  // Only notes each call with the system that is current at that moment; it calculates nothing and
  // adds no messages.
  void calculateNetwork(mvkNetAnlage& system) override {
    seen.emplace_back(&system, getHzNetContainer()->currentAnlage);
  }
  std::vector<std::pair<mvkNetAnlage*, mvkNetAnlage*>> seen;
};

TEST_F(HzNetBuild, EverySystemIsCalculatedAsTheCurrentOne) {
  circuit(heating::kHzKessel, "A");
  circuit(heating::kHzKessel, "B");
  ASSERT_TRUE(network().build());
  auto run = std::make_unique<HzRunDouble>();
  HzRunDouble* held = run.get();
  std::unique_ptr<HzCalculationRun> saved = setHzCalculationRun(std::move(run));
  // Any value other than 0 would do: the check below expects calculateAll to reset it.
  world.config.temperatureChoice = 2;
  mvkNetAnlage* current = network().currentAnlage;
  network().calculateAll();
  // Takes the double back into a variable that lives to the end of the test, because held is still
  // read below. Without it the returned pointer would destroy the double at once.
  std::unique_ptr<HzCalculationRun> ours = setHzCalculationRun(std::move(saved));
  const std::vector<std::pair<mvkNetAnlage*, mvkNetAnlage*>> expected = {
      {network().anlagen[0], network().anlagen[0]}, {network().anlagen[1], network().anlagen[1]}};
  EXPECT_EQ(held->seen, expected);
  EXPECT_EQ(network().currentAnlage, current);
  EXPECT_EQ(world.config.temperatureChoice, 0);
  EXPECT_EQ(network().findAnlageWithErrors(), nullptr);
  // A hint alone does not make a system count as faulty; only the error added next does.
  network().anlagen[1]->getReportList()->addHint(1, "Hinweis", "nur ein Hinweis");
  EXPECT_EQ(network().findAnlageWithErrors(), nullptr);
  network().anlagen[1]->getReportList()->addError(3, "Fehler", "ein Fehler");
  EXPECT_EQ(network().findAnlageWithErrors(), network().anlagen[1]);
}

// Strand couplings: an outlet of one group feeding the inlet of another.
class HzNetLevels : public HzNetBuild {
 protected:
  // A circuit whose consumer is a strand outlet.
  HzBuildPart* feeder(const std::string& prefix) {
    HzBuildPart* boiler = add(heating::kHzKessel, prefix);
    HzBuildPart* supply = add(heating::kHzRohr, prefix + "-VL", "H-VL");
    HzBuildPart* outlet = add(heating::kHzStrangausgang, prefix + "-SA");
    HzBuildPart* back = add(heating::kHzRohr, prefix + "-RL");
    chain({boiler, supply, outlet, back, boiler});
    // The outlet is returned so that the test can set its linked inlet; until then the circuit
    // feeds no other group.
    return outlet;
  }
};

TEST_F(HzNetLevels, AGroupBehindACouplingFollowsAtLevelOne) {
  // The fed group is captured before the one that feeds it. Its inlet must still come out at level
  // 1 and the segments sorted by level, so the order comes from the coupling and not from the
  // capture.
  HzBuildPart* inlet = circuit(heating::kHzStrangeingang, "E");
  HzBuildPart* outlet = feeder("K");
  outlet->linkedInlet = inlet;
  ASSERT_TRUE(network().build()) << ::testing::PrintToString(texts());
  const std::vector<mvkNetTeilstrecke*>& segments = network().fliesswege.front()->teilstrecken;
  ASSERT_FALSE(segments.empty());
  std::vector<int> levels;
  for (const mvkNetTeilstrecke* segment : segments) levels.push_back(segment->level);
  EXPECT_TRUE(std::is_sorted(levels.begin(), levels.end()));
  EXPECT_EQ(inlet->segment->level, 1);
  EXPECT_EQ(outlet->segment->level, 0);
  EXPECT_EQ(inlet->pieceCount, 1);
}

TEST_F(HzNetLevels, AGroupFedByTwoOutletsCountsTwice) {
  HzBuildPart* inlet = circuit(heating::kHzStrangeingang, "E");
  feeder("K1")->linkedInlet = inlet;
  feeder("K2")->linkedInlet = inlet;
  ASSERT_TRUE(network().build()) << ::testing::PrintToString(texts());
  // Two outlets feed the one inlet, so the group is stored once but each part in the inlet's
  // segment counts as two pieces.
  for (const mvkNetBauteil* part : inlet->segment->bauteile)
    EXPECT_EQ(part->pieceCount, 2) << part->getDisplayName();
}

TEST_F(HzNetLevels, CouplingsFeedingEachOtherStopTheBuild) {
  HzBuildPart* inletA = add(heating::kHzStrangeingang, "EA");
  HzBuildPart* pipeA = add(heating::kHzRohr, "A-VL", "H-VL");
  HzBuildPart* outletA = add(heating::kHzStrangausgang, "SA");
  HzBuildPart* backA = add(heating::kHzRohr, "A-RL");
  chain({inletA, pipeA, outletA, backA, inletA});
  HzBuildPart* inletB = add(heating::kHzStrangeingang, "EB");
  HzBuildPart* pipeB = add(heating::kHzRohr, "B-VL", "H-VL");
  HzBuildPart* outletB = add(heating::kHzStrangausgang, "SB");
  HzBuildPart* backB = add(heating::kHzRohr, "B-RL");
  chain({inletB, pipeB, outletB, backB, inletB});
  // Each group now waits for the other and neither can be the start at level 0, so the build has
  // to give up with an error instead of going round in a circle.
  outletA->linkedInlet = inletB;
  outletB->linkedInlet = inletA;
  EXPECT_FALSE(network().build());
  EXPECT_EQ(world.config.calcState, CHeizungConfig::kNothing);
  ASSERT_FALSE(texts().empty());
  // A search from the end limited to position 0 finds the text only at the very beginning, so this
  // tests how the message starts.
  EXPECT_EQ(texts().back().rfind("Fehler Netzgeometrie", 0), 0u);
}

// The mixing valves along one flow path: supply side before the end component, return side after it.
class HzMixerCheck : public HzNetBuild {
 protected:
  // A path of segments, one per entry: 'M' a mixing valve on the supply side, 'E' the end component,
  // 'm' a mixing valve after it, '-' a pipe.
  mvkNetFliessweg* path(const std::string& pattern) {
    // The path is put together by hand, without a build. The container first gets an empty path as
    // the register and then the one to be checked, because the first flow path has to list the
    // segments of all others. The number 7 reappears in the message text.
    auto* path = new mvkNetFliessweg();
    path->number = 7;
    network().fliesswege.push_back(new mvkNetFliessweg());
    network().fliesswege.push_back(path);
    int number = 0;
    for (char kind : pattern) {
      auto* segment = new mvkNetTeilstrecke();
      network().fliesswege.front()->teilstrecken.push_back(segment);
      const uint16_t type = kind == 'E'   ? heating::kHzWaermeverbraucher
                            : kind == '-' ? heating::kHzRohr
                                          : heating::kHzMischventil;
      HzBuildPart* part = add(type, std::string(1, kind));
      // Numbers follow the position in the pattern from 0, while the messages count from 1: in
      // "-Em" the valve has number 2 and is reported as part 3.
      part->componentNumber = number++;
      segment->addComponent(part);
      path->addTeilstrecke(segment);
    }
    return path;
  }
};

TEST_F(HzMixerCheck, FiveValvesInARowPassAndASixthIsRefused) {
  // Valves pair outwards from the end component. In "MME-m" the second M meets the m and the first
  // is left over, reported as part 1. In "MMMMME" the M next to the end has no partner and is
  // reported as part 5. Five pairs pass, since a path has five slots; pipes in between do not
  // matter.
  const struct {
    const char* pattern;
    bool passes;
    const char* text;
  } cases[] = {
      {"-MMMMMEmmmmm", true, nullptr},
      // The list drops the blank after a line break.
      {"MMMMMMEmmmmmm", false,
       "Fehler in Fließweg 7:\n  Mehr als 5 Mischer hintereinander werden nicht berechnet !"},
      {"MMMMME", false, "Bauteil 5: Anzahl Mischer und Gegenbauteile stimmen nicht überein !"},
      {"-MEm-", true, nullptr},
      {"-Em", false, "Bauteil 3: Anzahl Mischer und Gegenbauteile stimmen nicht überein !"},
      {"MME-m", false, "Bauteil 1: Anzahl Mischer und Gegenbauteile stimmen nicht überein !"},
  };
  for (const auto& c : cases) {
    // The paths of the previous case must be gone, since path() takes the front one for the
    // register it has just added. The state is set anew so that the reset by a failing check can
    // be seen.
    network().clear();
    world.config.calcState = CHeizungConfig::kCaptured;
    mvkNetFliessweg* checked = path(c.pattern);
    EXPECT_EQ(network().checkMixers(), c.passes) << c.pattern;
    // A path that passes pairs every supply-side valve with its return-side counterpart.
    for (size_t slot = 0; c.passes && slot < 5; ++slot)
      EXPECT_EQ(checked->mischer[slot] != nullptr, checked->gegenbauteile[slot] != nullptr)
          << c.pattern << slot;
    if (c.text) {
      EXPECT_TRUE(said(c.text)) << c.pattern << ::testing::PrintToString(texts());
    }
    // Only the messages about unequal numbers start this way; the state is checked for these cases
    // and not for the sixth valve in a row.
    if (c.text && std::string(c.text).rfind("Bauteil", 0) == 0) {
      EXPECT_EQ(world.config.calcState, CHeizungConfig::kNothing) << c.pattern;
    }
  }
}

}  // namespace
