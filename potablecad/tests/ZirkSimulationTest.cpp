#include "Absperrventil.h"
#include "BauteilTypen.h"
#include "Config1988.h"
#include "Fliessweg.h"
#include "Formstueck.h"
#include "LogList.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "NetTestSupport.h"
#include "Pumpe.h"
#include "ReportUtil.h"
#include "Rohr.h"
#include "RohrTestSupport.h"
#include "Rueckflussverhinderer.h"
#include "Strangventil.h"
#include "Teilstrecke.h"
#include "Ventil.h"
#include "WaterProperties.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"
#include "ZirkSimNetz.h"
#include "ZirkSimulation.h"
#include "ZirkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A circulation component whose loss in the working set is r · m · |m| + fixed + inverse / m^power (Pa) and
// whose outlet is drop K below its inlet.
class ZirkSimPart : public NetTestBauteil {
 public:
  explicit ZirkSimPart(uint16_t type) : NetTestBauteil(type) {}

  int checkDesign() override {
    calcRecord->mediumFlags = medium;
    return 0;
  }
  void determinePressureLoss() override {
    mvkNetBauteil::determinePressureLoss();
    if (!zirkRecord) return;
    zirkRecord->oeffnungsdruck = openingPressure;
    for (ZirkWerte* set : {&zirkRecord->betrieb, &zirkRecord->desinfektion}) {
      if ((set == &zirkRecord->betrieb) ? !zirkModusBetriebAktiv() : !zirkModusDesinfektionAktiv()) continue;
      const double m = set->massenstrom;
      set->dpArmaturen = r * m * std::fabs(m) + fixed + (m > 0 ? inverse / std::pow(m, power) : 0.0);
    }
  }
  void calcZirkHeatLoss() override {
    for (ZirkWerte* set : {&zirkRecord->betrieb, &zirkRecord->desinfektion}) {
      set->tAus = set->tEin - drop;
      set->waermestrom = drop * set->massenstrom * 4180;
    }
  }

  double r = 0, fixed = 0, inverse = 0, power = 1, openingPressure = 0, drop = 0;
};

// The command's side of a run: what the run reported; with stopAfter its progress answers stop from
// that call on.
struct ZirkSimRecorder : ZirkSimulationProgress {
  void begin(mvkZirkAnlage& system, const std::string& activity) override {
    began = &system;
    text = activity;
  }
  bool progress(double percent) override {
    percents.push_back(percent);
    return stopAfter < 0 || static_cast<int>(percents.size()) < stopAfter;
  }
  void end() override { ++ended; }

  mvkZirkAnlage* began = nullptr;
  std::string text;
  std::vector<double> percents;
  int ended = 0;
  int stopAfter = -1;
};

class ZirkSimulationTest : public ::testing::Test {
 protected:
  ZirkSimulationTest() : saved_(getC1988Config()), savedFolder_(getModulePaths().userStandardsFolder) {
    initLanguage(0, "de");
    getC1988Config().surcharge = 0;
    ZirkModus = ZirkModusBetrieb;
    folder_ = std::filesystem::temp_directory_path() / ("zirksim-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    getModulePaths().userStandardsFolder = folder_.string() + "/";
    // The feeding hot-water segment of every path.
    hotWater_ = segment({part(kTwRohr, 0, kTwWarm)}, kTwWarm);
  }
  ~ZirkSimulationTest() override {
    getLogList().enabled = false;
    getC1988Config() = saved_;
    getModulePaths().userStandardsFolder = savedFolder_;
    ZirkModus = ZirkModusBeide;
    std::filesystem::remove_all(folder_);
  }

  ZirkSimPart* part(uint16_t type, double r = 0, uint16_t medium = kTwZirkulation) {
    parts_.push_back(std::make_unique<ZirkSimPart>(type));
    ZirkSimPart* made = parts_.back().get();
    made->medium = medium;
    made->r = r;
    return made;
  }
  Pumpe* pump(double head) {
    std::unique_ptr<mvkNetBauteil> made = createBauteil(kTwPumpe, "Pumpe", "1988", "", "", nullptr);
    auto* typed = dynamic_cast<Pumpe*>(made.get());
    EXPECT_TRUE(typed);
    typed->medium = kTwZirkulation;
    typed->head = typed->disinfectionHead = head / 10000;
    pumps_.emplace_back(static_cast<Pumpe*>(made.release()));
    return typed;
  }
  mvkNetTeilstrecke* segment(const std::vector<mvkNetBauteil*>& components,
                             uint16_t medium = kTwZirkulation) {
    segments_.push_back(makeNetTestSegment(components, medium, static_cast<int32_t>(segments_.size())));
    mvkNetTeilstrecke* made = segments_.back().get();
    made->dimension.innerDiameter = 0.02;
    made->forceZirkRecord = true;
    made->createZirkDaten();
    for (mvkNetBauteil* component : components) component->owningSegment = made;
    (medium == kTwZirkulation ? system_.zirkTeilstrecken : system_.supplyTeilstrecken).push_back(made);
    return made;
  }
  // A flow path of the segments (heater side first), fed by the hot-water segment.
  mvkNetFliessweg* path(const std::vector<mvkNetTeilstrecke*>& own, bool fed = true) {
    return addZirkTestPath(system_, paths_, own, fed ? hotWater_ : nullptr);
  }
  // Links a at connection ia with b at ib.
  static void link(ZirkSimPart* a, int ia, ZirkSimPart* b, int ib) {
    while (a->getNeighbourCount() <= ia) a->addConnection();
    while (b->getNeighbourCount() <= ib) b->addConnection();
    NetTestParts::link(a, ia, b, ib);
  }
  // A pump on a shared return segment that ends at a junction, and one branch segment per
  // coefficient; the paths in branch order.
  std::vector<double> tree(double head, double shared, const std::vector<double>& branches) {
    ZirkSimPart* junction = part(branches.size() > 2 ? kTwVerteiler : kTwTstueck, shared);
    mvkNetTeilstrecke* trunk = segment({pump(head), junction});
    for (size_t i = 0; i < branches.size(); ++i) {
      ZirkSimPart* end = part(kTwRohr, branches[i]);
      link(junction, static_cast<int>(i), end, 0);
      path({trunk, segment({end})});
    }
    // The closed form: equal branch losses r_i m_i², and head = shared loss + branch loss.
    double sum = 0;
    for (double r : branches) sum += std::sqrt(branches[0] / r);
    const double first = std::sqrt(head / (shared * sum * sum + branches[0]));
    std::vector<double> flows;
    for (double r : branches) flows.push_back(first * std::sqrt(branches[0] / r));
    return flows;
  }
  // A component the test keeps, in the circulation.
  mvkNetBauteil* keep(std::unique_ptr<mvkNetBauteil> made) {
    made->medium = kTwZirkulation;
    kept_.push_back(std::move(made));
    return kept_.back().get();
  }
  // A plain part of the given type and length, kept by the test.
  NetTestBauteil* plainPart(uint16_t type, float length) {
    auto made = std::make_unique<NetTestBauteil>(type);
    made->length = length;
    return static_cast<NetTestBauteil*>(keep(std::move(made)));
  }
  // The i-th riser's bend (zeta 0.7) and regulating valve (kv 0.4 + 0.3 i), linked to the tee's i-th
  // connection through the riser's first component.
  std::pair<Formstueck*, Strangventil*> riserFittings(int i, NetTestBauteil* tee, mvkNetBauteil* first) {
    auto* valve = static_cast<Strangventil*>(
        keep(createBauteil(kTwStrangventil, "Strangventil", "1988", "", "", nullptr)));
    valve->data.kind = 0;
    valve->data.userKv = 0.4 + 0.3 * i;
    auto* bend =
        static_cast<Formstueck*>(keep(createBauteil(kTwFormstueck, "Formstueck", "1988", "", "", nullptr)));
    bend->fittingKind = "W90";
    bend->zeta.setUser(0.7);
    while (tee->getNeighbourCount() <= i) tee->addConnection();
    NetTestParts::link(tee, i, first, 0);
    return {bend, valve};
  }
  // A pipe that loses heat (its bore, length and surroundings), kept by the test.
  Rohr* heatLosingPipe(float length, double inner, float ambient) {
    std::string key;
    auto* made = static_cast<Rohr*>(keep(createRohr("Rohr", key, "", "", rohrTestEntity("LINE"))));
    made->initType();
    made->medium = kTwZirkulation;
    made->insulationKind = "Unbekannt";
    made->setLength(length);
    made->dimension.innerDiameter = inner;
    made->dimension.outerDiameter = inner + 0.002;
    made->ambientTemperature = ambient;
    return made;
  }
  // Valves by loss coefficient (mode 2) or kv (mode 0), without opening pressure, and a plain valve by
  // its loss coefficient.
  Absperrventil* shutOffValve(int mode, float value) {
    auto* made = static_cast<Absperrventil*>(
        keep(createBauteil(kTwAbsperrventil, "Absperrventil", "1988", "", "", nullptr)));
    made->modus = mode;
    (mode == 2 ? made->zeta : made->kvs) = value;
    return made;
  }
  Rueckflussverhinderer* checkValve(int mode, float value) {
    auto* made = static_cast<Rueckflussverhinderer*>(
        keep(createBauteil(kTwRueckflussverhinderer, "Rueckflussverhinderer", "1988", "", "", nullptr)));
    made->modus = mode;
    made->dpOeffnung = 0;
    (mode == 2 ? made->zeta : made->kvWert) = value;
    return made;
  }
  Ventil* plainValve(float zeta) {
    auto* made = static_cast<Ventil*>(keep(createBauteil(kTwVentil, "Ventil", "1988", "", "", nullptr)));
    made->lossMode = Ventil::kGivenZeta;
    made->zeta = zeta;
    return made;
  }
  std::string reports() {
    std::string all;
    for (size_t i = 0; i < system_.getReportList()->getCount(); ++i)
      all += system_.getReportList()->getAt(i).text + "|";
    return all;
  }
  // The log (one-byte code page, CR LF) as UTF-8 with plain line ends.
  std::string logText(const char* name) const {
    std::ifstream in(folder_ / name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string text;
    for (unsigned char c : bytes.str()) {
      if (c == '\r') continue;
      if (c < 0x80) {
        text += static_cast<char>(c);
      } else {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return text;
  }

  mvkZirkAnlage system_;
  std::vector<std::unique_ptr<ZirkSimPart>> parts_;
  std::vector<std::unique_ptr<Pumpe>> pumps_;
  std::vector<std::unique_ptr<mvkNetTeilstrecke>> segments_;
  std::vector<std::unique_ptr<mvkNetFliessweg>> paths_;
  mvkNetTeilstrecke* hotWater_ = nullptr;
  std::filesystem::path folder_;
  std::vector<std::unique_ptr<mvkNetBauteil>> kept_;

 private:
  C1988Config saved_;
  std::string savedFolder_;
};

}  // namespace

TEST_F(ZirkSimulationTest, ThresholdAndProgressFollowTheirScales) {
  for (auto [n, threshold] : {std::pair{5, 20.0}, {30, 30.0}, {60, 40.0}})
    EXPECT_EQ(simulationThreshold(n), threshold) << n;
  for (auto [norm, percent] : {std::pair{20000.0, 25}, {5000.0, 52}, {500.0, 83}, {60000.0, 1}, {-1.0, 1}})
    EXPECT_EQ(simulationProgress(norm), percent) << norm;
}

TEST_F(ZirkSimulationTest, NoFlowPathsMeansNoRunNoProgressNoLog) {
  getLogList().enabled = true;
  ZirkSimRecorder progress;
  EXPECT_FALSE(simulateCirculation(system_, &progress));
  EXPECT_EQ(progress.began, nullptr);
  EXPECT_TRUE(progress.percents.empty());
  EXPECT_FALSE(std::filesystem::exists(folder_ / "Zirkulationssimulation_60.log"));
}

TEST_F(ZirkSimulationTest, BalancesTreesToTheirClosedFormInBothOperatingCases) {
  struct Case {
    int mode;
    std::vector<double> branches;
  };
  for (const Case& c :
       {Case{ZirkModusBetrieb, {4e8, 1e9}}, Case{ZirkModusDesinfektion, {4e8, 1e9}},
        Case{ZirkModusBetrieb, {2e8, 5e8, 1e9}}, Case{ZirkModusDesinfektion, {2e8, 5e8, 1e9}}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.branches.size() << " paths");
    system_.zirkFliesswege.clear();
    system_.zirkTeilstrecken.clear();
    ZirkModus = c.mode;
    const std::vector<double> expected = tree(20000, 1e8, c.branches);
    ZirkSimRecorder progress;
    ASSERT_TRUE(simulateCirculation(system_, &progress));
    double norm = 0;
    EXPECT_TRUE(maxPathImbalance(system_, norm));
    EXPECT_LT(norm, 20);
    for (size_t i = 0; i < expected.size(); ++i) {
      const double flow = system_.zirkFliesswege[i]->getCalcRecord()->GetMassenstrom();
      EXPECT_NEAR(flow, expected[i], expected[i] * 1e-3) << "path " << i + 1;
    }
    Pumpe* first = findPumpOnPath(*system_.zirkFliesswege[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->normalPath, system_.zirkFliesswege[0]);
    EXPECT_EQ(first->disinfectionPath, system_.zirkFliesswege[0]);
    EXPECT_EQ(reports(), "");
    // The run tells its installation and activity, starts at 0, ends at 100 and then once.
    EXPECT_EQ(progress.began, &system_);
    EXPECT_EQ(progress.text.rfind("Simulation (", 0), 0u) << progress.text;
    ASSERT_GE(progress.percents.size(), 3u);
    EXPECT_EQ(progress.percents.front(), 0);
    EXPECT_EQ(progress.percents.back(), 100);
    EXPECT_EQ(progress.ended, 1);
  }
}

TEST_F(ZirkSimulationTest, AProgressThatAnswersStopEndsTheRunAsNotConverged) {
  getLogList().enabled = true;
  // The progress is asked before the first step and before each further one.
  for (auto [stopAt, steps] : {std::pair{1, 0}, {3, 1}}) {
    SCOPED_TRACE(stopAt);
    system_.zirkFliesswege.clear();
    system_.zirkTeilstrecken.clear();
    tree(20000, 1e8, {4e8, 1e9});
    ZirkSimRecorder progress;
    progress.stopAfter = stopAt;
    EXPECT_FALSE(simulateCirculation(system_, &progress));
    const std::string log = logText("Zirkulationssimulation_60.log");
    if (steps > 0) {
      EXPECT_NE(log.find("\nSchritt " + std::to_string(steps) + "\n"), std::string::npos);
    }
    EXPECT_EQ(log.find("\nSchritt " + std::to_string(steps + 1) + "\n"), std::string::npos);
    EXPECT_NE(log.find("\nLösung: nicht gefunden"), std::string::npos);
    EXPECT_EQ(progress.percents.back(), 100);
    EXPECT_EQ(progress.ended, 1);
  }
}

TEST_F(ZirkSimulationTest, StartFlowsAndSupplyHints) {
  ZirkSimPart* valve = part(kTwRohr, 1e8);
  valve->openingPressure = 100;
  Pumpe* weak = pump(150);
  mvkNetFliessweg* opened = path({segment({weak, valve})});
  mvkNetFliessweg* unpumped = path({segment({part(kTwRohr, 1e8)})});
  mvkNetFliessweg* pumped = path({segment({pump(1000), part(kTwRohr, 1e8)})});
  calculateCirculationSegments(system_);  // the opening pressures of the last calculation
  initPathFlows(system_);
  EXPECT_DOUBLE_EQ(opened->getCalcRecord()->GetMassenstrom(), 0.01 / 3600);
  EXPECT_DOUBLE_EQ(unpumped->getCalcRecord()->GetMassenstrom(), 0.01 / 3600);
  EXPECT_DOUBLE_EQ(pumped->getCalcRecord()->GetMassenstrom(), 5.0 / 3600) << "no flow left by a run";
  ASSERT_EQ(system_.getReportList()->getCount(), 2u);
  const std::string first = system_.getReportList()->getAt(0).text;
  EXPECT_NE(first.find("Der Fließweg Nr.1 wird nicht ausreichend mit Pumpenleistung versorgt!"),
            std::string::npos);
  EXPECT_NE(first.find("beträgt 1.0 mbar"), std::string::npos);
  EXPECT_NE(system_.getReportList()->getAt(1).text.find(
                "Der Fließweg Nr.2 wird nicht mit Pumpenleistung versorgt\nBitte Einstellungen prüfen!"),
            std::string::npos);
  EXPECT_GT(system_.getReportList()->getAt(1).level, 1000) << "a hint";
}

TEST_F(ZirkSimulationTest, ATrialFlowBelowZeroStoresTheSmallestFlow) {
  ZirkSimPart* blocked = part(kTwRohr, 5e6);
  blocked->fixed = 1000;  // more than the pump gives at any flow
  mvkNetFliessweg* only = path({segment({pump(150), blocked})});
  only->getCalcRecord()->SetMassenstrom(0.01);
  distributePathFlows(system_);
  computeCirculationTemperatures(system_);
  calculateCirculationSegments(system_);
  double norm = 0, relaxation = 1;
  maxPathImbalance(system_, norm);
  EXPECT_EQ(simulationStep(system_, 333.15, relaxation, norm), 1);
  EXPECT_EQ(only->getCalcRecord()->GetMassenstrom(), 1e-12);
  EXPECT_TRUE(std::isfinite(norm));
}

TEST_F(ZirkSimulationTest, UnbalancedRunsReportTheResidualLeft) {
  // No flow dependence: the Jacobian is singular and the residual is head - fixed loss.
  struct Case {
    double excess;
    const char* expected;  // "" for no message
  };
  for (const Case& c :
       {Case{150, "Hinweis Simulation:\n"}, Case{1500, "Fehler Simulation:\n"}, Case{80, ""}}) {
    SCOPED_TRACE(c.excess);
    system_.zirkFliesswege.clear();
    system_.zirkTeilstrecken.clear();
    system_.getReportList()->clear();
    ZirkSimPart* fixed = part(kTwRohr);
    fixed->fixed = 1000 + c.excess;
    path({segment({pump(1000), fixed})});
    EXPECT_FALSE(simulateCirculation(system_));
    if (!*c.expected) {
      EXPECT_EQ(reports(), "");
      continue;
    }
    ASSERT_EQ(system_.getReportList()->getCount(), 1u);
    const mvkReportUtil::report& entry = system_.getReportList()->getAt(0);
    EXPECT_EQ(entry.text.rfind(c.expected, 0), 0u) << entry.text;
    char residual[64];
    std::snprintf(residual, sizeof residual, "+/-%.1f mbar", c.excess * 0.01);
    EXPECT_NE(entry.text.find(residual), std::string::npos) << entry.text;
    EXPECT_NE(entry.text.find("(Betrieb bei 60 °C)"), std::string::npos);
    EXPECT_EQ(entry.number1, 0);
  }
}

TEST_F(ZirkSimulationTest, ARunHeldAtTheStepLimitEndsAsNotConvergedAndIsLogged) {
  getLogList().enabled = true;
  // Each Newton step raises the flow by a tenth and lowers the residual to 0.39 of itself: a hundred
  // steps do not reach the threshold.
  ZirkSimPart* endless = part(kTwRohr);
  endless->fixed = 1000;
  endless->inverse = 1e17;
  endless->power = 10;
  path({segment({pump(1000), endless})});
  EXPECT_FALSE(simulateCirculation(system_));
  const std::string log = logText("Zirkulationssimulation_60.log");
  EXPECT_NE(log.find("\nSchritt 100\n"), std::string::npos);
  EXPECT_EQ(log.find("\nSchritt 101\n"), std::string::npos);
  EXPECT_NE(log.find("\nLösung: nicht gefunden"), std::string::npos);
  ASSERT_EQ(system_.getReportList()->getCount(), 1u);
  EXPECT_EQ(system_.getReportList()->getAt(0).text.rfind("Fehler Simulation", 0), 0u);
}

TEST_F(ZirkSimulationTest, TheLogTellsTheRunWhileLoggingIsOn) {
  tree(20000, 1e8, {4e8, 1e9});
  ASSERT_TRUE(simulateCirculation(system_));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "Zirkulationssimulation_60.log")) << "logging off";
  getLogList().enabled = true;
  ASSERT_TRUE(simulateCirculation(system_));
  const std::string log = logText("Zirkulationssimulation_60.log");
  for (const char* line :
       {"Anfang Simulation", "\nSpeichertemperatur: 60.0 °C", "\nSchritt 1\n", "\nGleichungssystem lösen...",
        "\nMaximum Norm: ", " Pa", "\nRelaxationsfaktor: ", "\nLösung: gefunden", "Ende Simulation"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  EXPECT_EQ(log.find("nicht gefunden"), std::string::npos);
}

TEST_F(ZirkSimulationTest, BranchesMixAtTheirJunctionByEnthalpy) {
  ZirkModus = ZirkModusBetrieb;
  tree(20000, 1e8, {1e9, 1e9});
  parts_[parts_.size() - 2]->drop = 2;  // first branch
  parts_.back()->drop = 6;              // second branch
  for (auto& p : paths_) p->getCalcRecord()->SetMassenstrom(0.01);
  setSegmentTemperatures(system_, 333.15);
  distributePathFlows(system_);
  computeCirculationTemperatures(system_);
  const mvkNetTeilstrecke& trunk = *system_.zirkFliesswege[0]->getTeilstrecken()[0];
  EXPECT_NEAR(trunk.zirkRecord->betrieb.tEin, 333.15 - 4, 0.01);
  EXPECT_DOUBLE_EQ(trunk.zirkRecord->betrieb.massenstrom, 0.02);
  EXPECT_EQ(reports(), "");
}

TEST_F(ZirkSimulationTest, AJunctionNoPathReachesEndsThePassesWithAnError) {
  ZirkSimPart* junction = part(kTwTstueck);
  ZirkSimPart* end = part(kTwRohr, 1e9);
  ZirkSimPart* stray = part(kTwRohr, 1e9);
  link(junction, 0, end, 0);
  link(junction, 1, stray, 0);
  mvkNetTeilstrecke* trunk = segment({pump(1000), junction});
  segment({stray});  // attached, but on no path
  path({trunk, segment({end})});
  path({segment({part(kTwRohr, 1e9)})}, false);
  for (auto& p : paths_) p->getCalcRecord()->SetMassenstrom(0.01);
  const double before = trunk->zirkRecord->betrieb.tEin;
  distributePathFlows(system_);
  computeCirculationTemperatures(system_);
  EXPECT_EQ(trunk->zirkRecord->betrieb.tEin, before);
  const std::string all = reports();
  EXPECT_NE(all.find("Fließweg Nr. 1 kann den Übergang von Warmwasser auf Zirkulationnetz nicht finden."),
            std::string::npos);
  EXPECT_NE(all.find("Fließweg Nr. 2 hier wurde zum Zirkulationsnetz kein zugehöriges Warmwassernetz"),
            std::string::npos);
  simulateCirculation(system_);
  for (auto& p : paths_) EXPECT_TRUE(std::isfinite(p->getCalcRecord()->GetMassenstrom()));
}

TEST_F(ZirkSimulationTest, PumpHeadsCountTheFirstCirculationPumpOfEachOwnSegment) {
  Pumpe* a = pump(1000);
  Pumpe* second = pump(500);  // same segment: not counted
  Pumpe* b = pump(300);
  mvkNetFliessweg* only = path({segment({a, second}), segment({b})});
  EXPECT_DOUBLE_EQ(sumPumpHeads(false, *only, false), 1300);
  a->zirkRecord.reset();  // without a record the next pump of the segment counts
  EXPECT_DOUBLE_EQ(sumPumpHeads(false, *only, false), 800);
  EXPECT_EQ(findPumpOnPath(*only), a);
}

TEST_F(ZirkSimulationTest, HeatLosingRisersConvergeToTheFlowsTheyAlwaysHad) {
  // Three risers of two pipes each on the pump's manifold; the pipes' friction follows their water's
  // temperature, which falls along them and mixes at the manifold.
  struct Case {
    int mode;
    std::vector<double> flows;  // kg/s, as the path-by-path iteration found them
  };
  for (const Case& c :
       {Case{ZirkModusBetrieb, {0.37378159640228464, 0.34556975887335978, 0.3225062015051508}},
        Case{ZirkModusDesinfektion, {0.38260258867551278, 0.35399309437474569, 0.33055790332962381}}}) {
    SCOPED_TRACE(c.mode);
    system_.zirkFliesswege.clear();
    system_.zirkTeilstrecken.clear();
    ZirkModus = c.mode;
    ZirkSimPart* manifold = part(kTwVerteiler);
    mvkNetTeilstrecke* trunk = segment({pump(25000), manifold});
    for (int i = 0; i < 3; ++i) {
      ZirkSimPart* lower = part(kTwRohr);
      lower->length = static_cast<float>(10 + 5 * i);
      lower->drop = 1.5 + i;
      link(manifold, i, lower, 0);
      ZirkSimPart* upper = part(kTwRohr);
      upper->length = 8;
      upper->drop = 1;
      mvkNetTeilstrecke* first = segment({lower});
      mvkNetTeilstrecke* second = segment({upper});
      first->dimension.roughness = second->dimension.roughness = 1.5e-6;
      second->dimension.innerDiameter = 0.016;
      path({trunk, first, second});
    }
    ASSERT_TRUE(simulateCirculation(system_));
    for (size_t i = 0; i < c.flows.size(); ++i) {
      const double flow = system_.zirkFliesswege[i]->getCalcRecord()->GetMassenstrom();
      EXPECT_NEAR(flow, c.flows[i], c.flows[i] * 1e-4) << "path " << i + 1;
    }
  }
}

// Plain pipes, tees, a fitting and a regulating valve: during the run their segments' losses come from
// the run's copy and their components get theirs at its end. Every record must then hold what the
// segments' own loss calculation gives at the converged state.
TEST_F(ZirkSimulationTest, CopiedLossesEqualTheSegmentsOwnCalculation) {
  for (int mode : {ZirkModusBetrieb, ZirkModusDesinfektion}) {
    SCOPED_TRACE(mode);
    system_.zirkFliesswege.clear();
    system_.zirkTeilstrecken.clear();
    ZirkModus = mode;
    NetTestBauteil* tee = plainPart(kTwTstueck, 0);
    mvkNetTeilstrecke* trunk = segment({pump(30000), plainPart(kTwRohr, 12), tee});
    for (int i = 0; i < 2; ++i) {
      NetTestBauteil* first = plainPart(kTwRohr, static_cast<float>(6 + 4 * i));
      while (first->getNeighbourCount() < 1) first->addConnection();
      const auto [bend, valve] = riserFittings(i, tee, first);
      mvkNetTeilstrecke* riser = segment({first, bend, valve});
      riser->additionalZeta = 1.5f;
      mvkNetTeilstrecke* top = segment({plainPart(kTwRohr, 8)});
      top->dimension.innerDiameter = 0.016;
      top->dimension.roughness = 1.5e-6;
      path({trunk, riser, top});
    }
    ASSERT_TRUE(simulateCirculation(system_));
    auto all = [this] {
      std::vector<const ZirkDaten*> records;
      for (const auto& made : segments_) {
        records.push_back(made->zirkRecord.get());
        for (const mvkNetBauteil* component : made->getBauteile())
          if (component->zirkRecord) records.push_back(component->zirkRecord.get());
      }
      return records;
    };
    std::vector<ZirkDaten> after;
    for (const ZirkDaten* record : all()) after.push_back(*record);
    std::vector<float> zetas;
    for (const auto& made : segments_) zetas.push_back(made->zirkZetaSum);
    EXPECT_GT(trunk->zirkRecord->GetDpRohr(), 0);
    EXPECT_GT(segments_.back()->zirkRecord->GetDpRohr(), 0);
    for (const auto& made : segments_) made->calcZirkPressureLoss();
    const std::vector<const ZirkDaten*> again = all();
    ASSERT_EQ(again.size(), after.size());
    for (size_t k = 0; k < again.size(); ++k) {
      SCOPED_TRACE(k);
      const ZirkWerte& was = mode == ZirkModusBetrieb ? after[k].betrieb : after[k].desinfektion;
      const ZirkWerte& now = mode == ZirkModusBetrieb ? again[k]->betrieb : again[k]->desinfektion;
      EXPECT_EQ(was.dpRohr, now.dpRohr);
      EXPECT_EQ(was.dpEinzelwiderstaende, now.dpEinzelwiderstaende);
      EXPECT_EQ(was.dpArmaturen, now.dpArmaturen);
      EXPECT_EQ(was.dpVentil, now.dpVentil);
      EXPECT_EQ(was.dpGesamt, now.dpGesamt);
      EXPECT_EQ(was.kv, now.kv);
      EXPECT_EQ(after[k].oeffnungsdruck, again[k]->oeffnungsdruck);
    }
    for (size_t k = 0; k < segments_.size(); ++k) EXPECT_EQ(zetas[k], segments_[k]->zirkZetaSum) << k;
    // The residuals and the Newton step read the copy's sums while it is current, the records once
    // anything else wrote them: both give the same to the bit.
    {
      ZirkSimNetz net(system_);
      ASSERT_TRUE(net.valid());
      ASSERT_TRUE(net.evaluate());
      net.copyLosses();
      ASSERT_TRUE(net.evaluate());
      ASSERT_TRUE(net.evaluate());
      std::vector<double> fromCopy, fromRecords, stepFromCopy, stepFromRecords;
      net.residuals(fromCopy);
      ASSERT_TRUE(net.newtonChange(fromCopy, stepFromCopy));
      net.calculateSegments();
      net.residuals(fromRecords);
      ASSERT_TRUE(net.newtonChange(fromRecords, stepFromRecords));
      net.writeBackLosses();
      EXPECT_EQ(fromCopy, fromRecords);
      EXPECT_EQ(stepFromCopy, stepFromRecords);
    }
    // The fitting's and the valve's losses count.
    for (size_t k = segments_.size() - 4; k < segments_.size(); k += 2) {
      EXPECT_GT(segments_[k]->zirkRecord->GetDpVentil(), 0);
      EXPECT_GT(segments_[k]->zirkRecord->GetDpEinzelwiderstaende(), 0);
    }
  }
}

namespace {

// Every value of a record, both operating cases.
std::vector<double> zirkSimRecordValues(const ZirkDaten& record) {
  std::vector<double> values{record.oeffnungsdruck,
                             static_cast<double>(record.inliner),
                             record.enthalpiestromEinBetrieb,
                             record.enthalpiestromAusBetrieb,
                             record.enthalpiestromEinDesinfektion,
                             record.enthalpiestromAusDesinfektion};
  for (const ZirkWerte* set : {&record.betrieb, &record.desinfektion})
    values.insert(values.end(),
                  {set->dpArmaturen, set->dpEinzelwiderstaende, set->dpRohr, set->dpVentil, set->dpGesamt,
                   set->kv, set->massenstrom, set->waermestrom, set->waermestromSumme, set->tEin, set->tAus});
  return values;
}

// Every record, segment zeta sum and path flow after a run of the operating case from zero segment
// flows.
std::vector<std::vector<double>> zirkSimRunFromStill(mvkZirkAnlage& system, int mode) {
  ZirkModus = mode;
  for (mvkNetTeilstrecke* made : system.zirkTeilstrecken)
    made->zirkRecord->betrieb.massenstrom = made->zirkRecord->desinfektion.massenstrom = 0;
  EXPECT_TRUE(simulateCirculation(system));
  std::vector<std::vector<double>> values;
  for (mvkNetTeilstrecke* made : system.zirkTeilstrecken) {
    values.push_back(zirkSimRecordValues(*made->zirkRecord));
    values.push_back({static_cast<double>(made->zirkZetaSum)});
    for (const mvkNetBauteil* component : made->getBauteile())
      values.push_back(zirkSimRecordValues(*component->zirkRecord));
  }
  for (mvkNetFliessweg* made : system.zirkFliesswege)
    values.push_back({made->getCalcRecord()->GetMassenstrom()});
  return values;
}

}  // namespace

// Pipes that lose heat, tees, a fitting and a regulating valve: during a run their segments' flows and
// temperatures live in the run's copy, and their records get them when the run leaves it. With every
// other kind of the module's circulation components besides (shut-off, check and plain valves by loss
// coefficient or kv, a heater), their segments' losses, at the evaluated and at the raised flows of the
// forward difference, come from the copy too. The same steps taken on the records alone must leave
// every record, flag and step the same to the bit.
TEST_F(ZirkSimulationTest, TemperaturesOnTheCopyEqualTheRecordsOwnPasses) {
  auto pipe = [this](float length, double inner, float ambient) {
    return heatLosingPipe(length, inner, ambient);
  };
  // The i-th riser's other components: a valve by loss coefficient or kv, and one more at its top.
  auto otherKinds = [&](int i) -> std::pair<std::vector<mvkNetBauteil*>, std::vector<mvkNetBauteil*>> {
    switch (i) {
      case 0:
        return {{shutOffValve(2, 0.8f)},
                {keep(createBauteil(kTwWassererwaermer, "Wassererwaermer", "1988", "", "", nullptr))}};
      case 1:
        return {{checkValve(0, 3.0f), plainValve(1.1f)}, {shutOffValve(0, 4.0f)}};
      default:
        return {{checkValve(2, 1.7f)}, {}};
    }
  };
  for (const bool everyKind : {false, true})
    for (int mode : {ZirkModusBetrieb, ZirkModusDesinfektion}) {
      SCOPED_TRACE(mode);
      SCOPED_TRACE(everyKind);
      system_.zirkFliesswege.clear();
      system_.zirkTeilstrecken.clear();
      ZirkModus = mode;
      auto* tee = static_cast<NetTestBauteil*>(keep(std::make_unique<NetTestBauteil>(kTwTstueck)));
      mvkNetTeilstrecke* trunk = segment({pump(30000), pipe(12, 0.026, 20), tee});
      for (int i = 0; i < 3; ++i) {
        Rohr* first = pipe(static_cast<float>(6 + 4 * i), 0.02, static_cast<float>(15 + 5 * i));
        const auto [bend, valve] = riserFittings(i, tee, first);
        std::vector<mvkNetBauteil*> riserParts{first, bend, valve},
            topParts{pipe(8, 0.016, 25), pipe(3, 0.016, 5)};
        if (everyKind) {
          const auto [more, atTop] = otherKinds(i);
          riserParts.insert(riserParts.end(), more.begin(), more.end());
          topParts.insert(topParts.end(), atTop.begin(), atTop.end());
        }
        mvkNetTeilstrecke* riser = segment(riserParts);
        riser->additionalZeta = 1.5f;
        mvkNetTeilstrecke* top = segment(topParts);
        top->dimension.innerDiameter = 0.016;
        top->dimension.roughness = 1.5e-6;
        path({trunk, riser, top});
      }
      // Every record as the run left it, and what the run's steps were.
      struct Outcome {
        std::vector<std::vector<double>> records;
        std::vector<int> flags;
        std::vector<double> steps;
        std::vector<double> sums;  // the paths' sums
      };
      std::vector<ZirkDaten*> records;
      std::vector<mvkNetTeilstrecke*> segments;
      for (const auto& made : segments_) {
        segments.push_back(made.get());
        records.push_back(made->zirkRecord.get());
        for (const mvkNetBauteil* component : made->getBauteile())
          records.push_back(component->zirkRecord.get());
      }
      // The other operating case carries water as well: a pipe's heat loss computes it too.
      std::vector<ZirkDaten> start;
      for (ZirkDaten* record : records) {
        ZirkWerte& other = mode == ZirkModusBetrieb ? record->desinfektion : record->betrieb;
        other.massenstrom = 0.03;
        other.tEin = 340;
        other.tAus = 339;
        start.push_back(*record);
      }
      auto run = [&](bool copied) {
        for (size_t k = 0; k < records.size(); ++k) *records[k] = start[k];
        for (mvkNetTeilstrecke* made : segments) made->workFlag = 0;
        Outcome outcome;
        ZirkSimNetz net(system_);
        EXPECT_TRUE(net.valid());
        for (size_t i = 0; i < system_.zirkFliesswege.size(); ++i)
          system_.zirkFliesswege[i]->getCalcRecord()->SetMassenstrom(0.02 + 0.01 * static_cast<double>(i));
        EXPECT_TRUE(net.evaluate());
        if (copied) net.copyLosses();
        EXPECT_TRUE(net.evaluate());
        for (int step = 0; step < 5; ++step) {
          std::vector<double> residuals, change;
          net.residuals(residuals);
          EXPECT_TRUE(net.newtonChange(residuals, change));
          outcome.steps.insert(outcome.steps.end(), residuals.begin(), residuals.end());
          outcome.steps.insert(outcome.steps.end(), change.begin(), change.end());
          // Once the records' own loss calculation in between: the run goes on on the copy.
          if (step == 2) net.calculateSegments();
          for (size_t i = 0; i < change.size(); ++i) {
            ZirkFliesswegDaten& path = *system_.zirkFliesswege[i]->getCalcRecord();
            path.SetMassenstrom(std::max(path.GetMassenstrom() + 0.5 * change[i], 1e-4));
          }
          EXPECT_TRUE(net.evaluate());
        }
        // The run's end on the copy leaves it and sums the paths in one visit of each segment.
        if (copied) {
          net.finishRun();
        } else {
          net.writeBackLosses();
          net.sumPathValues();
        }
        for (mvkNetFliessweg* made : system_.zirkFliesswege) {
          const ZirkFliesswegDaten& sums = *made->getCalcRecord();
          outcome.sums.push_back(sums.oeffnungsdruck);
          for (const ZirkFliesswegWerte* set : {&sums.betrieb, &sums.desinfektion})
            outcome.sums.insert(outcome.sums.end(),
                                {set->dpArmaturen, set->dpEinzelwiderstaende, set->dpRohr, set->dpVentil,
                                 set->dpGesamt, set->massenstrom, set->kv});
        }
        for (const ZirkDaten* record : records) outcome.records.push_back(zirkSimRecordValues(*record));
        for (const mvkNetTeilstrecke* made : segments) outcome.flags.push_back(made->workFlag);
        return outcome;
      };
      const Outcome onRecords = run(false);
      const Outcome onCopy = run(true);
      ASSERT_EQ(onCopy.records.size(), onRecords.records.size());
      for (size_t k = 0; k < onCopy.records.size(); ++k)
        EXPECT_EQ(onCopy.records[k], onRecords.records[k]) << k;
      EXPECT_EQ(onCopy.flags, onRecords.flags);
      EXPECT_EQ(onCopy.steps, onRecords.steps);
      EXPECT_EQ(onCopy.sums, onRecords.sums);
      // The first path's friction in the run's operating case was summed.
      EXPECT_GT(onCopy.sums[mode == ZirkModusBetrieb ? 3 : 10], 0);
      // The pipes lost heat.
      const ZirkWerte& top = mode == ZirkModusBetrieb ? segments_.back()->zirkRecord->betrieb
                                                      : segments_.back()->zirkRecord->desinfektion;
      EXPECT_LT(top.tAus, top.tEin);
      EXPECT_GT(top.waermestrom, 0);
    }
}

// Segments of parts that lose heat the plain way and take their losses from the segment, or whose
// losses are a term fixed for the run (a fitting's zeta, valves by loss coefficient or kv), are copied
// when the run starts and computed on the copy from its first pass on, so their records see nothing of
// the run until its end. The same steps on the records alone must leave every record, zeta sum,
// friction, flag and step the same to the bit.
TEST_F(ZirkSimulationTest, SegmentsCopiedAtTheStartEqualTheRecordsOwnPasses) {
  for (int mode : {ZirkModusBetrieb, ZirkModusDesinfektion}) {
    SCOPED_TRACE(mode);
    system_.zirkFliesswege.clear();
    system_.zirkTeilstrecken.clear();
    ZirkModus = mode;
    NetTestBauteil* tee = plainPart(kTwTstueck, 0);
    mvkNetTeilstrecke* trunk = segment({pump(30000), plainPart(kTwRohr, 12), tee});
    std::vector<mvkNetTeilstrecke*> risers;
    for (int i = 0; i < 3; ++i) {
      Rohr* pipe = heatLosingPipe(static_cast<float>(5 + 3 * i), 0.016, static_cast<float>(15 + 5 * i));
      NetTestBauteil* first = plainPart(kTwRohr, static_cast<float>(6 + 4 * i));
      const auto [bend, valve] = riserFittings(i, tee, first);
      std::vector<mvkNetBauteil*> parts{first, plainPart(kTwFormstueck, 0), pipe};
      if (i == 1) parts.insert(parts.end(), {bend, shutOffValve(2, 0.8f), valve});
      if (i == 2) parts.insert(parts.end(), {checkValve(0, 3.0f), plainValve(1.1f), shutOffValve(0, 4.0f)});
      // The loss coefficients on the segment's bore.
      for (size_t k = 3; k < parts.size(); ++k) parts[k]->dimension.innerDiameter = 0.02;
      risers.push_back(segment(parts));
      risers.back()->additionalZeta = 1.5f;
      path({trunk, risers.back()});
    }
    std::vector<ZirkDaten*> records;
    for (const auto& made : segments_) {
      records.push_back(made->zirkRecord.get());
      for (const mvkNetBauteil* component : made->getBauteile())
        records.push_back(component->zirkRecord.get());
    }
    // The other operating case carries water too: a part's heat loss sets it as well.
    std::vector<ZirkDaten> start;
    for (ZirkDaten* record : records) {
      ZirkWerte& other = mode == ZirkModusBetrieb ? record->desinfektion : record->betrieb;
      other = {};
      other.massenstrom = 0.03;
      other.tEin = 340;
      other.tAus = 339;
      record->oeffnungsdruck = 0;
      start.push_back(*record);
    }
    struct Outcome {
      std::vector<std::vector<double>> records;
      std::vector<double> segments;  // zeta sum, friction, work flag
      std::vector<double> steps;
    };
    // started: the copy made by the run's start, on a net that looks at its segments' components
    // there (describeAtStart) or when it is built.
    auto run = [&](bool copied, bool started = false, bool describeAtStart = false) {
      for (size_t k = 0; k < records.size(); ++k) *records[k] = start[k];
      for (const auto& made : segments_) {
        made->workFlag = 0;
        made->zirkZetaSum = 0;
        made->zirkFriction = {};
      }
      Outcome outcome;
      ZirkSimNetz net(system_, describeAtStart);
      if (started) net.startRun(333.15, true);
      EXPECT_TRUE(net.valid());
      for (size_t i = 0; i < system_.zirkFliesswege.size(); ++i)
        system_.zirkFliesswege[i]->getCalcRecord()->SetMassenstrom(0.02 + 0.01 * static_cast<double>(i));
      if (copied && !started) net.copyLosses();
      for (int step = 0; step < 3; ++step) {
        EXPECT_TRUE(net.evaluate());
        std::vector<double> residuals, change;
        net.residuals(residuals);
        EXPECT_TRUE(net.newtonChange(residuals, change));
        outcome.steps.insert(outcome.steps.end(), residuals.begin(), residuals.end());
        outcome.steps.insert(outcome.steps.end(), change.begin(), change.end());
        for (size_t i = 0; i < change.size(); ++i) {
          ZirkFliesswegDaten& path = *system_.zirkFliesswege[i]->getCalcRecord();
          path.SetMassenstrom(std::max(path.GetMassenstrom() + 0.5 * change[i], 1e-4));
        }
      }
      EXPECT_TRUE(net.evaluate());
      if (copied) {
        net.finishRun();
      } else {
        net.writeBackLosses();
        net.sumPathValues();
      }
      for (const ZirkDaten* record : records) outcome.records.push_back(zirkSimRecordValues(*record));
      for (const auto& made : segments_)
        outcome.segments.insert(outcome.segments.end(),
                                {made->zirkZetaSum, static_cast<double>(made->zirkFriction.valid),
                                 made->zirkFriction.gradient, static_cast<double>(made->workFlag)});
      return outcome;
    };
    const Outcome onRecords = run(false);
    const Outcome onCopy = run(true);
    ASSERT_EQ(onCopy.records.size(), onRecords.records.size());
    for (size_t k = 0; k < onCopy.records.size(); ++k)
      EXPECT_EQ(onCopy.records[k], onRecords.records[k]) << k;
    EXPECT_EQ(onCopy.segments, onRecords.segments);
    EXPECT_EQ(onCopy.steps, onRecords.steps);
    // The run's start copies the same whether the net described its segments when built or then.
    const Outcome builtFirst = run(true, true, false);
    const Outcome atStart = run(true, true, true);
    EXPECT_EQ(atStart.records, builtFirst.records);
    EXPECT_EQ(atStart.segments, builtFirst.segments);
    EXPECT_EQ(atStart.steps, builtFirst.steps);
    // The risers' pipes lost heat and their bends' zetas counted.
    const ZirkDaten& riser = *risers.back()->zirkRecord;
    EXPECT_LT((mode == ZirkModusBetrieb ? riser.betrieb : riser.desinfektion).tAus,
              (mode == ZirkModusBetrieb ? riser.betrieb : riser.desinfektion).tEin);
    EXPECT_GT(risers.back()->zirkZetaSum, 1);
  }
}

TEST_F(ZirkSimulationTest, BadNetworksEndWithFiniteValues) {
  // Two risers on a manifold; one case spoils the second riser.
  struct Case {
    const char* what;
    double head;
    double riserLength;    // m
    double riserBore;      // m
    double riserFriction;  // r of the riser's part
  };
  for (const Case& c :
       {Case{"no pump", 0, 10, 0.02, 0}, Case{"closed valve", 25000, 10, 0.02, 1e30},
        Case{"pipe without length", 25000, 0, 0.02, 0}, Case{"pipe without bore", 25000, 10, 0, 0}}) {
    SCOPED_TRACE(c.what);
    system_.zirkFliesswege.clear();
    system_.zirkTeilstrecken.clear();
    system_.getReportList()->clear();
    ZirkSimPart* manifold = part(kTwTstueck);
    std::vector<mvkNetBauteil*> trunkParts{manifold};
    if (c.head > 0) trunkParts.insert(trunkParts.begin(), pump(c.head));
    mvkNetTeilstrecke* trunk = segment(trunkParts);
    for (int i = 0; i < 2; ++i) {
      ZirkSimPart* riser = part(kTwRohr, i == 1 ? c.riserFriction : 0);
      riser->length = static_cast<float>(i == 1 ? c.riserLength : 10);
      riser->drop = 2;
      link(manifold, i, riser, 0);
      mvkNetTeilstrecke* own = segment({riser});
      if (i == 1) own->dimension.innerDiameter = c.riserBore;
      path({trunk, own});
    }
    EXPECT_FALSE(simulateCirculation(system_));
    if (c.head == 0) {
      EXPECT_NE(reports().find("wird nicht mit Pumpenleistung versorgt"), std::string::npos);
    }
    for (auto& p : paths_) EXPECT_TRUE(std::isfinite(p->getCalcRecord()->GetMassenstrom()));
    for (auto& s : segments_) {
      const ZirkWerte& values = s->zirkRecord->betrieb;
      for (double value : {values.massenstrom, values.dpGesamt, values.tEin, values.tAus})
        EXPECT_TRUE(std::isfinite(value)) << "segment " << s->number;
    }
  }
}

// Within a scope the runs keep their net from one to the next. A run on the kept net must leave every
// record and path flow as a run on a net of its own does, in both operating cases; and an edit of the
// installation between two runs (a value, a component more, records made anew, a segment exchanged on a
// path, a path less) must be seen as a run without the scope sees it.
TEST_F(ZirkSimulationTest, AKeptNetGivesEveryRunsOwnResultsAndSeesEditsBetweenRuns) {
  std::vector<ZirkSimPart*> ends;  // each path's far-end part
  struct Case {
    const char* edit;
    bool changes;  // the flows
    std::function<void()> apply;
  };
  const std::vector<Case> cases{
      {"nothing", false, [] {}},
      {"a loss coefficient", true, [&ends] { ends[1]->r *= 4; }},
      {"a pump more on a branch", true,
       [this, &ends] {
         mvkNetTeilstrecke& branch = *ends[0]->owningSegment;
         Pumpe* more = pump(8000);
         more->owningSegment = &branch;
         branch.addBauteil(more);
         more->zirkRecord = std::make_unique<ZirkDaten>();
         more->zirkRecord->Init();
       }},
      {"a segment's and a path's record made anew", false,
       [this, &ends] {
         mvkNetTeilstrecke& branch = *ends[2]->owningSegment;
         branch.zirkRecord.reset();
         branch.createZirkDaten();
         system_.zirkFliesswege[2]->zirkRecord.reset();
       }},
      {"a segment exchanged on its path", true,
       [this, &ends] {
         ZirkSimPart* other = part(kTwRohr, ends[1]->r / 2);
         link(static_cast<ZirkSimPart*>(ends[1]->getNeighbour(0)), 1, other, 0);
         mvkNetTeilstrecke* old = ends[1]->owningSegment;
         mvkNetTeilstrecke* made = segment({other});
         std::vector<mvkNetTeilstrecke*>& own = system_.zirkFliesswege[1]->teilstrecken;
         std::replace(own.begin(), own.end(), old, made);
         std::erase(system_.zirkTeilstrecken, old);
       }},
      {"a path less", true,
       [this, &ends] {
         // Its far-end segment leaves the installation (its junction then skips it).
         mvkNetTeilstrecke* far = ends[2]->owningSegment;
         std::erase(system_.zirkTeilstrecken, far);
         far->zirkRecord.reset();
         system_.zirkFliesswege.pop_back();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    system_.zirkFliesswege.clear();
    system_.zirkTeilstrecken.clear();
    tree(20000, 1e8, {2e8, 5e8, 1e9});
    ends.clear();
    for (mvkNetFliessweg* made : system_.zirkFliesswege)
      ends.push_back(static_cast<ZirkSimPart*>(made->getTeilstrecken().back()->getBauteile().front()));
    auto run = [this](int mode) { return zirkSimRunFromStill(system_, mode); };
    std::vector<std::vector<double>> kept[3], edited;
    {
      ZirkSimulationScope scope(system_);
      int k = 0;
      for (int mode : {ZirkModusBetrieb, ZirkModusDesinfektion, ZirkModusBetrieb}) kept[k++] = run(mode);
      c.apply();
      edited = run(ZirkModusBetrieb);
    }
    // The same runs, each on a net of its own (a run leaves the other case's values as they were).
    EXPECT_EQ(run(ZirkModusBetrieb), edited);
    const size_t paths = system_.zirkFliesswege.size();
    EXPECT_EQ(!std::equal(edited.end() - static_cast<std::ptrdiff_t>(paths), edited.end(),
                          kept[2].end() - static_cast<std::ptrdiff_t>(paths), kept[2].end()),
              c.changes);
    if (std::string(c.edit) == "nothing") {
      EXPECT_EQ(run(ZirkModusDesinfektion), kept[1]);
      EXPECT_EQ(run(ZirkModusBetrieb), kept[2]);
    }
  }
}

// A run takes the loss terms of fittings and valves when it starts, before any loss calculation of its
// own (a fitting's zeta after the fitting's): an edit of one between two runs in a scope must be seen
// by the next run as a run without the scope sees it.
TEST_F(ZirkSimulationTest, AKeptNetSeesEditedLossTermsBetweenRuns) {
  Formstueck* bend = nullptr;
  Strangventil* regulating = nullptr;
  Absperrventil* shutOff = nullptr;
  Rueckflussverhinderer* check = nullptr;
  Ventil* valve = nullptr;
  struct Case {
    const char* edit;
    std::function<void()> apply;
  };
  const std::vector<Case> cases{
      {"nothing", [] {}},
      {"a fitting's loss coefficient", [&bend] { bend->zeta.setUser(6.5); }},
      {"a regulating valve's kv", [&regulating] { regulating->data.userKv = 0.25; }},
      {"a shut-off valve's loss coefficient", [&shutOff] { shutOff->zeta = 9.0f; }},
      {"a check valve's kv", [&check] { check->kvWert = 0.8f; }},
      {"a valve's loss coefficient", [&valve] { valve->zeta = 12.0f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    system_.zirkFliesswege.clear();
    system_.zirkTeilstrecken.clear();
    NetTestBauteil* tee = plainPart(kTwTstueck, 0);
    mvkNetTeilstrecke* trunk = segment({pump(30000), plainPart(kTwRohr, 12), tee});
    for (int i = 0; i < 2; ++i) {
      NetTestBauteil* first = plainPart(kTwRohr, static_cast<float>(6 + 4 * i));
      const auto [fitting, kv] = riserFittings(i, tee, first);
      // Open enough that the other terms count too.
      kv->data.userKv = 4;
      std::vector<mvkNetBauteil*> parts{first, heatLosingPipe(8, 0.016, 20), fitting, kv};
      if (i == 0) {
        bend = fitting;
        regulating = kv;
        parts.insert(parts.end(), {shutOff = shutOffValve(2, 0.8f), valve = plainValve(1.1f)});
      } else {
        parts.push_back(check = checkValve(0, 3.0f));
      }
      // The fittings' and valves' loss coefficients on the segment's bore.
      for (mvkNetBauteil* made : {static_cast<mvkNetBauteil*>(fitting), static_cast<mvkNetBauteil*>(shutOff),
                                  static_cast<mvkNetBauteil*>(valve)})
        made->dimension.innerDiameter = 0.02;
      path({trunk, segment(parts)});
    }
    auto run = [this](int mode) { return zirkSimRunFromStill(system_, mode); };
    // A run starts from what the last one left (a pipe's heat capacity at its last outlet): the run
    // without the scope starts from the records the edited run started from.
    std::vector<ZirkDaten*> records;
    for (mvkNetTeilstrecke* made : system_.zirkTeilstrecken) {
      records.push_back(made->zirkRecord.get());
      for (const mvkNetBauteil* component : made->getBauteile())
        records.push_back(component->zirkRecord.get());
    }
    std::vector<ZirkDaten> start;
    std::vector<std::vector<double>> before, edited;
    {
      ZirkSimulationScope scope(system_);
      run(ZirkModusDesinfektion);
      before = run(ZirkModusBetrieb);
      c.apply();
      for (const ZirkDaten* record : records) start.push_back(*record);
      edited = run(ZirkModusBetrieb);
    }
    for (size_t k = 0; k < records.size(); ++k) *records[k] = start[k];
    EXPECT_EQ(run(ZirkModusBetrieb), edited);
    // Runs in a row differ in the last digits: an edit moves a path's flow by more.
    double moved = 0;
    for (size_t k = edited.size() - 2; k < edited.size(); ++k)
      moved = std::max(moved, std::fabs(edited[k][0] / before[k][0] - 1));
    EXPECT_EQ(moved > 1e-4, std::string(c.edit) != "nothing") << moved;
  }
}
