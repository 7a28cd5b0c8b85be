#include "EntityUtil.h"
#include "HzCalcNetworks.h"
#include "HzDifferenzdruckregler.h"
#include "HzReportFill.h"
#include "HzStammdaten.h"
#include "HzStrangausgang.h"
#include "HzValveTestSupport.h"
#include "MarvekVars.h"
#include "PipeMedium.h"
#include "ReportData.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace heating;

// The run on the network of two radiators: the pump's body gives every path a loss unless told not to.
class HzSystemRun : public HzCalcTest {
 protected:
  void SetUp() override {
    HzCalcTest::SetUp();
    kept_ = world->network.config;
  }
  void TearDown() override {
    static_cast<CHeizungConfigFields&>(world->network.config) = kept_;
    HzCalcTest::TearDown();
  }
  static void ready(HzTwoRadiators& n, float pumpLoss = 2000) {
    n.boiler.values[68] = 343.15;
    n.boiler.values[69] = 323.15;
    for (HzCalcRadiator* r : {&n.one, &n.two}) {
      r->heatOutput = 1000;
      r->inputFlags = Waermeverbraucher::kHeatOutputGiven;
    }
    n.pump.modeFlags = Pumpe::kPressureLossGiven;
    n.pump.pressureLoss = pumpLoss;
    ASSERT_TRUE(n.system.buildFliesswege());
    int32_t counter = 0;
    n.system.sortAndNumberFliesswege(counter);
    n.system.scanComponentKinds();
    n.system.assignControlLevels();
  }
  static bool holds(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& text : texts)
      if (text.find(part) != std::string::npos) return true;
    return false;
  }
  CHeizungConfig& config() { return world->network.config; }

 private:
  CHeizungConfigFields kept_;
};

TEST_F(HzSystemRun, StopsLeaveTheRunState) {
  const std::string series =
      "Fehler: Im Fließweg Nr. 1 befindet sich mehr als 1 Verbraucher.\nVerbraucher in Reihenschaltung "
      "werden nicht unterstützt!";
  const std::string noWorst =
      "Es konnte kein ungünstigster Fließweg ermittelt werden!\nPrüfen Sie bitte die Wärmestromangaben der "
      "Verbraucher";
  enum Kind { kNoSegment, kSeries, kNoLoss };
  struct Case {
    Kind kind;
    std::vector<std::string> expected;  // empty: no message at all
  } cases[] = {{kNoSegment, {}}, {kSeries, {series}}, {kNoLoss, {noWorst}}};
  for (const Case& c : cases) {
    config().calcState = CHeizungConfig::kCaptured;
    mvkNetAnlage* system = nullptr;
    if (c.kind == kNoSegment) {
      system = &net->system(net->part(kHzKessel, 1));
      system->addFliessweg(new mvkNetFliessweg());
    } else {
      auto* n = new HzTwoRadiators(*net);
      if (c.kind == kSeries) {
        HzCalcRadiator& second = net->radiator();
        n->radiators[0]->bauteile.insert(n->radiators[0]->bauteile.begin() + 2, &second);
        second.segment = n->radiators[0];
      }
      ready(*n, c.kind == kSeries ? 2000 : 0);
      system = &n->system;
      delete n;
    }
    system->calculate();
    if (c.expected.empty()) {
      EXPECT_TRUE(texts(*system).empty());
    } else {
      ASSERT_FALSE(texts(*system).empty());
      EXPECT_EQ(texts(*system).back(), c.expected.back());
    }
    if (c.kind == kSeries) {
      EXPECT_EQ(texts(*system), c.expected);
    }
    EXPECT_EQ(config().calcState, CHeizungConfig::kCaptured);
    EXPECT_TRUE(system->getResultLines()->empty());
  }
}

TEST_F(HzSystemRun, ResultsAndMaterialsSetTheRunState) {
  for (int materials : {0, 1}) {
    config().alwaysRecalcMaterials = materials;
    config().calcState = CHeizungConfig::kCaptured;
    HzTwoRadiators n(*net);
    ready(n);
    // The consumers file their messages with the network's current system.
    mvkNetAnlage* const current = getHzNetContainer()->currentAnlage;
    getHzNetContainer()->currentAnlage = &n.system;
    n.system.calculate();
    getHzNetContainer()->currentAnlage = current;
    EXPECT_EQ(config().calcState, materials ? CHeizungConfig::kMaterials : CHeizungConfig::kDimensioned);
    // The network's pipes come from a plain pipe table (no article data): no material, and no error.
    EXPECT_FALSE(holds(texts(n.system), "Kein Rohrsystem")) << materials;
    const HzAnlageSummary& s = n.system.summary;
    EXPECT_EQ(s.criticalPath, n.system.fliesswege.front()->number);
    EXPECT_FLOAT_EQ(s.criticalLoss, 2000);
    EXPECT_EQ(s.pathCount, 2);
    EXPECT_EQ(s.segmentCount, 4);
    EXPECT_EQ(s.componentCount, 11);
    EXPECT_FLOAT_EQ(n.system.supplyTemperature, 0);  // the boiler is the source, in no segment
    EXPECT_FALSE(n.system.getResultLines()->empty());
    // Both radiators carry their flow: no consumer without mass flow.
    EXPECT_FALSE(holds(texts(n.system), "Kein Massenstrom"));
    EXPECT_GT(n.one.calcValues->massFlow, 0);
    EXPECT_EQ(n.system.pumps, std::vector<mvkNetBauteil*>{&n.pump});
  }
}

TEST_F(HzSystemRun, AConsumerWithoutFlowIsNamed) {
  HzTwoRadiators n(*net);
  ready(n);
  n.two.heatOutput = 0;
  n.system.calculate();
  int32_t number = 0;
  for (const mvkNetFliessweg* path : n.system.fliesswege)
    if (path->endBauteil == &n.two) number = path->number;
  char expected[64];
  std::snprintf(expected, sizeof expected, "Kein Massenstrom im Verbraucher in Fließweg %4ld !",
                static_cast<long>(number));
  const std::vector<std::string> all = texts(n.system);
  EXPECT_EQ(std::count(all.begin(), all.end(), std::string(expected)), 1);
  EXPECT_FALSE(holds(all, "Kein Massenstrom im Verbraucher in Fließweg    " + std::to_string(3 - number)));
}

// The run reads its paths through a layout of segment positions and packed values; the sums, the
// summary and the counterpart check it leaves are what the walks along each path give, to the bit:
// a riser sharing the supply with both radiators (a valve whose pair does not match) and a line to
// an expansion vessel (a terminal path, which sums only length and height).
TEST_F(HzSystemRun, TheRunsPassesMatchTheWalksAlongEachPath) {
  auto bits = [](const HzBerechnungsWerte& v) {
    const float fields[] = {v.length, v.height,   v.velocity, v.rValue,      v.dpFriction,
                            v.zeta,   v.dpSingle, v.dpValve,  v.dpApparatus, v.value21};
    std::vector<uint32_t> out;
    for (float f : fields) {
      uint32_t u = 0;
      std::memcpy(&u, &f, sizeof u);
      out.push_back(u);
    }
    return out;
  };
  auto pairing = [](mvkNetAnlage& system) {
    std::vector<std::string> found;
    for (const std::string& text : texts(system))
      if (text.find("paarweisen") != std::string::npos || text.find("Gegenbauteil") != std::string::npos)
        found.push_back(text);
    return found;
  };
  config().alwaysRecalcMaterials = 0;
  for (bool vessel : {false, true}) {
    SCOPED_TRACE(vessel);
    std::optional<HzBranch> branch;
    std::optional<HzTerminalLine> line;
    HzTwoRadiators& n = vessel ? static_cast<HzTwoRadiators&>(line.emplace(*net)) : branch.emplace(*net);
    ready(n);
    if (branch) {
      // The valve linked to the return's counterpart, which controls nothing: the pairs do not match.
      branch->controller.linked = nullptr;
      branch->valve.linked = &branch->counterpart;
    }
    n.system.calculate();
    ASSERT_EQ(config().calcState, CHeizungConfig::kDimensioned);
    ASSERT_EQ(n.system.fliesswege.size(), 3u);
    std::vector<std::vector<uint32_t>> run;
    for (const mvkNetFliessweg* path : n.system.fliesswege) run.push_back(bits(path->calcValues));
    const std::vector<std::string> lines = *n.system.getResultLines();
    const std::vector<std::string> checked = pairing(n.system);
    EXPECT_EQ(checked.empty(), vessel);
    for (size_t i = 0; i < n.system.fliesswege.size(); ++i) {
      n.system.fliesswege[i]->sumSegmentValues();
      EXPECT_EQ(bits(n.system.fliesswege[i]->calcValues), run[i]) << i;
    }
    n.system.getResultLines()->clear();
    n.system.buildResultsSummary();
    EXPECT_EQ(*n.system.getResultLines(), lines);
    n.system.getReportList()->clear();
    n.system.checkCounterparts();
    EXPECT_EQ(pairing(n.system), checked);
    // The path index the run's balancing built from the layout, and the circuit temperatures it
    // assigned along the layout's positions, against those made by walking the paths.
    std::vector<std::vector<mvkNetFliessweg*>> holding;
    for (const mvkNetTeilstrecke* segment : n.system.teilstrecken) {
      holding.push_back(n.system.fliesswegeHolding(segment));
      for (const mvkNetBauteil* component : segment->bauteile)
        holding.push_back(n.system.fliesswegeHolding(component));
    }
    auto temperatures = [&n] {
      std::vector<uint32_t> all;
      for (const mvkNetTeilstrecke* segment : n.system.teilstrecken) {
        const HzBerechnungsWerte& v = segment->calcValues;
        all.insert(all.end(), {std::bit_cast<uint32_t>(v.supplyTemperature),
                               std::bit_cast<uint32_t>(v.returnTemperature), v.value24});
      }
      return all;
    };
    const std::vector<uint32_t> assigned = temperatures();
    n.system.rebuildFliesswegIndex();
    size_t k = 0;
    for (const mvkNetTeilstrecke* segment : n.system.teilstrecken) {
      EXPECT_EQ(n.system.fliesswegeHolding(segment), holding[k++]);
      for (const mvkNetBauteil* component : segment->bauteile)
        EXPECT_EQ(n.system.fliesswegeHolding(component), holding[k++]);
    }
    n.system.assignCircuitTemperatures();
    EXPECT_EQ(temperatures(), assigned);
  }
}

// A strand outlet whose heat output (20 K), mass flow and pressure loss stand as stored.
class HzRunOutlet : public Heizungsstrangausgang {
 public:
  explicit HzRunOutlet(double loss) : Heizungsstrangausgang("SA", "", "", "", nullptr) {
    initValues();
    supplySide = 1;
    heatOutput = 800;
    massFlow = heatOutput * 3600.0 / (4190.0 * 20.0);
    pressureLoss = loss;
  }
  bool readXData() override { return true; }
};

// Strand outlets and radiators in turns along one pump's mains: the balancing of the pump's level asks
// for each outlet's path whether it is the level's critical path (kept between outlets, searched again
// after a radiator's preset). Every outlet but the one on the critical path is named.
TEST_F(HzSystemRun, EveryOutletOffTheCriticalPathIsNamed) {
  config().alwaysRecalcMaterials = 0;
  HzCalcPart& boiler = net->part(kHzKessel, 1);
  boiler.values[68] = 343.15;
  boiler.values[69] = 323.15;
  mvkNetAnlage& system = net->system(boiler);
  HzCalcPart& vl = net->pipe(1);
  HzCalcPumpe& pump = net->pump(1);
  pump.modeFlags = Pumpe::kPressureLossGiven;
  pump.pressureLoss = 2000;
  net->segment(system, {&vl, &pump});
  HzCalcNet::link(boiler, vl);
  mvkNetBauteil* supply = &pump;
  mvkNetBauteil* back = &boiler;
  std::vector<std::unique_ptr<HzRunOutlet>> outlets;
  for (double loss : {3000.0, 0.0, 0.0, 5000.0, 0.0, 4000.0, 5000.0, 0.0, 2000.0}) {  // 0: a radiator
    HzCalcPart& up = net->pipe(1);
    HzCalcPart& upTee = net->part(kHzTStueck, 1);
    net->segment(system, {&up, &upTee});
    HzCalcNet::link(*supply, up);
    HzCalcPart& down = net->pipe(0);
    HzCalcPart& downTee = net->part(kHzTStueck, 0);
    net->segment(system, {&down, &downTee});
    HzCalcNet::link(*back, down);
    supply = &upTee;
    back = &downTee;
    mvkNetBauteil* end = nullptr;
    if (loss > 0) {
      end = outlets.emplace_back(std::make_unique<HzRunOutlet>(loss)).get();
    } else {
      HzCalcRadiator& radiator = net->radiator();
      radiator.heatOutput = 1000;
      radiator.inputFlags = Waermeverbraucher::kHeatOutputGiven;
      end = &radiator;
    }
    HzCalcPart& in = net->pipe(1);
    HzCalcPart& out = net->pipe(0);
    net->segment(system, {&in, end, &out});
    HzCalcNet::link(upTee, in);
    HzCalcNet::link(out, downTee);
  }
  ASSERT_TRUE(system.buildFliesswege());
  int32_t counter = 0;
  system.sortAndNumberFliesswege(counter);
  system.scanComponentKinds();
  system.assignControlLevels();
  mvkNetAnlage* const current = getHzNetContainer()->currentAnlage;
  getHzNetContainer()->currentAnlage = &system;
  system.calculate();
  getHzNetContainer()->currentAnlage = current;
  ASSERT_EQ(config().calcState, CHeizungConfig::kDimensioned);
  const std::vector<std::string> all = texts(system);
  size_t critical = 0;
  for (mvkNetFliessweg* path : system.fliesswege) {
    if (!path->endBauteil || path->endBauteil->typeCode != kHzStrangausgang) continue;
    float loss = 0;
    const bool worst = system.findCriticalFliesswegAtLevel(*path, &pump, 0, loss) == path;
    critical += worst;
    const std::string named = "Regelabschnitt mit " + path->endBauteil->getDisplayName() + " (Bauteil " +
                              std::to_string(path->endBauteil->number + 1) + ")";
    EXPECT_EQ(holds(all, named), !worst) << named;
  }
  EXPECT_EQ(critical, 1u);
}

TEST_F(HzSystemRun, WithoutBalancingThePumpIsStillChecked) {
  for (int balancing : {0, 1}) {
    config().balancing = balancing;
    HzTwoRadiators n(*net);
    ready(n);
    n.pump.modeFlags |= Pumpe::kHeadFixed;  // a fixed head of 0 m
    n.system.calculate();
    EXPECT_EQ(config().balancingPhase, balancing);
    const std::vector<std::string> all = texts(n.system);
    EXPECT_TRUE(holds(all, "Fest eingestellte Pumpe Nr. " + std::to_string(n.pump.number + 1) +
                               " Förderhöhe von 0.00 m ist nicht ausreichend !"));
    for (const mvkNetFliessweg* path : n.system.fliesswege)
      EXPECT_TRUE(holds(
          all, "Fließweg Nr. " + std::to_string(path->number) + " wird nicht mit Pumpendruck versorgt"));
  }
}

TEST_F(HzSystemRun, ProgressNamesTheSystem) {
  HzTwoRadiators n(*net);
  ready(n);
  n.system.setSourceName("Haus");
  config().alwaysRecalcMaterials = 0;
  world->network.ui.waitSteps.clear();
  n.system.calculate();
  const std::vector<std::pair<std::string, int>> expected = {{"Haus - Strangprüfungen durchführen...", 5},
                                                             {"Haus - Nennweiten zurücksetzen...", 10},
                                                             {"Haus - Temperaturen ermitteln...", 15},
                                                             {"Haus - Massenströme ermitteln...", 20},
                                                             {"Haus - Dimensionieren...", 5},
                                                             {"Haus - Pumpen ermitteln...", 40},
                                                             {"Haus - Hydraulischer Abgleich...", 50},
                                                             {"Haus - Ergebnisse aufbereiten...", 95}};
  EXPECT_EQ(world->network.ui.waitSteps, expected);
}

TEST_F(HzSystemRun, TheWorstPathHasTheLargestTotal) {
  HzTwoRadiators n(*net);
  ready(n);
  struct Case {
    float first, second;  // DPE of the two paths
    int winner;           // index, -1 none
  } cases[] = {{0, 0, -1}, {10, 20, 1}, {20, 20, 0}, {20.00001f, 20, 0}, {20, 20.0001f, 1}};
  for (const Case& c : cases) {
    n.system.fliesswege[0]->calcValues.dpSingle = c.first;
    n.system.fliesswege[1]->calcValues.dpSingle = c.second;
    double total = -1;
    mvkNetFliessweg* worst = n.system.findWorstFliessweg(total);
    EXPECT_EQ(worst, c.winner < 0 ? nullptr : n.system.fliesswege[static_cast<size_t>(c.winner)]);
  }
}

TEST_F(HzSystemRun, FlowNoiseAboveTheLimit) {
  HzTwoRadiators n(*net);
  ready(n);
  struct Case {
    double limit;
    float dpValve, dpReturn;
    bool hint;
  } cases[] = {
      {0.01, 90000, 0, false},      // switched off
      {25000, 25000.4f, 0, false},  // equal once rounded
      {25000, 0, 25000.6f, true},
      {25000, 24000, 0, false},
  };
  for (const Case& c : cases) {
    n.system.getReportList()->clear();
    n.one.dpValveAtSetting = c.dpValve;
    n.one.dpReturnFittingAtSetting = c.dpReturn;
    n.system.checkFlowNoise(c.limit);
    if (!c.hint) {
      EXPECT_TRUE(texts(n.system).empty()) << c.limit << " " << c.dpValve;
      continue;
    }
    const std::string expected = "Heizkörper Nr. " + std::to_string(n.one.number + 1) +
                                 ": Die Druckdifferenz über Thermostatventil/ Rücklaufverschraubung ist "
                                 "größer als 25000 Pa (25001 Pa).\n"
                                 "Abhilfe: Z.B. Einsatz von geeigneten Differenzdruckreglern/ Strangventilen";
    EXPECT_EQ(texts(n.system), std::vector<std::string>{expected});
  }
}

// A medium file of one density at 0 and 100 °C.
std::string runMediumFile(const std::string& folder, double density) {
  const std::string path = folder + "/medium.mdd";
  std::ofstream out(path);
  out << "[FLUIDDATEN]\nVERSION:1\nDISPLAYNAME:Sole\n[FLUIDDATA]\n";
  for (int t : {0, 100})
    out << "[DATA]\nTEMP:" << t << "\nRHO:" << density << "\nCP:4.2\nNY:0.000001\n[ENDE_DATA]\n";
  out << "[ENDE_FLUIDDATA]\n[ENDE_FLUIDDATEN]\n";
  return path;
}

TEST_F(HzSystemRun, MediumDensityAndTableRange) {
  HzTwoRadiators n(*net);
  ready(n);
  ostest::TempDir folder{"hzrun"};
  const std::string water = getHzPipeMedium()->GetPath();
  struct Case {
    double density;
    float supply;  // K, every segment
    std::vector<std::string> expected;
  } cases[] = {
      {500, 343.15f, {}},
      {2000, 343.15f, {}},
      {499, 343.15f, {"Das gewählte Medium hat eine wesentlich kleinere Dichte als Wasser. Bitte prüfen."}},
      {2001, 343.15f, {"Das gewählte Medium hat eine wesentlich größere Dichte als Wasser. Bitte prüfen."}},
      {1000,
       393.15f,
       {"Die Betriebstemperaturen (50 ... 120 °C) liegen außerhalb des zulässigen\nTemperaturbereichs der "
        "Medientabelle Sole (0 ... 100 °C)."}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(getHzPipeMedium()->LoadMediumFile(runMediumFile(folder.path(), c.density)));
    for (mvkNetTeilstrecke* segment : n.system.teilstrecken) {
      segment->calcValues.supplyTemperature = c.supply;
      segment->calcValues.returnTemperature = 323.15f;
    }
    n.system.getReportList()->clear();
    n.system.checkOperatingTemperatures();
    EXPECT_EQ(texts(n.system), c.expected) << c.density;
  }
  getHzPipeMedium()->LoadMediumFile(water);
}

TEST_F(HzSystemRun, EveryPumpsCriticalPathIsMarkedWhenAsked) {
  cad::Database db;
  cad::setWorkingDatabase(&db);
  MARVEKVARS vars;
  setMarvekVars(&vars);
  HzTwoRadiators n(*net);
  ready(n);
  // A drawn pipe at the second radiator, whose path needs the most.
  cad::ObjectId drawn;
  {
    cad::ObjectPointer<cad::BlockTableRecord> space(db.modelSpaceId(), cad::OpenMode::kForWrite);
    space->appendAcDbEntity(drawn, std::make_unique<cad::Line>(cad::Point3d(0, 0, 0), cad::Point3d(4, 0, 0)));
  }
  HzCalcPart drawnPipe(kHzRohr, 1, objectIdToHandle(drawn));
  n.radiators[1]->bauteile.push_back(&drawnPipe);
  for (mvkNetFliessweg* path : n.system.fliesswege)
    path->calcValues.dpSingle = path->containsTeilstrecke(n.radiators[1]) ? 900.0f : 100.0f;
  n.system.pumps = {&n.pump};
  auto marks = [&db] {
    std::vector<cad::Point3d> ends;
    cad::ObjectPointer<cad::BlockTableRecord> space(db.modelSpaceId(), cad::OpenMode::kForRead);
    for (cad::ObjectId id : space->entityIds()) {
      cad::ObjectPointer<cad::Line> mark(id, cad::OpenMode::kForRead);
      if (!mark || mark->layer() != "REPORT_HZ") continue;
      EXPECT_EQ(mark->colorIndex(), 3);
      ends.push_back(mark->endPoint());
    }
    return ends;
  };
  n.system.markCriticalFliesswege();  // "MARKIEREN_HEIZUNG" missing: made 0, nothing drawn
  int mark = -1;
  EXPECT_TRUE(vars.getInt("MARKIEREN_HEIZUNG", &mark, kVarsConfig));
  EXPECT_EQ(mark, 0);
  EXPECT_TRUE(marks().empty());
  vars.putInt("MARKIEREN_HEIZUNG", 1, kVarsConfig);
  n.system.markCriticalFliesswege();
  EXPECT_EQ(marks(), std::vector<cad::Point3d>{cad::Point3d(4, 0, 0)});
  n.radiators[1]->bauteile.pop_back();
  setMarvekVars(nullptr);
  cad::setWorkingDatabase(nullptr);
}

}  // namespace

// Radiator valves "T" of four settings (kv 0.2 to 0.8), held fixed on both radiators: the balancing's kv
// reaches each valve through the run, which presets it.
class HzBalancingRun : public HzSystemRun {
 protected:
  void SetUp() override {
    HzSystemRun::SetUp();
    hzInstallValves(dir_.path(),
                    "#HER Hz\n#ABS HK2R\n#TYP T\n#DIM 0\n#BSN t\n#KVW 0.2;0.4;0.6;0.8\n#KVE 1;2;3;4\n#TYP "
                    "N\n#DIM 0\n#BSN "
                    "n\n#EAB HK2R\n");
    config().balancing = 1;
    config().thkvMode = 1;  // the fixed pressure difference
    config().thkvDpMin = 1000;
  }
  void TearDown() override {
    setHzVentilDatenbank(nullptr);
    HzSystemRun::TearDown();
  }
  static void fitValve(HzCalcRadiator& r, const char* type) {
    setVentilText(r.valve.manufacturer, "Hz");
    setVentilText(r.valve.type, type);
    r.fittingFlags = Waermeverbraucher::kValveFixed;
  }
  // Runs the system with the network's current system set (the consumers file their messages there).
  static void run(HzTwoRadiators& n) {
    mvkNetAnlage* const current = getHzNetContainer()->currentAnlage;
    getHzNetContainer()->currentAnlage = &n.system;
    n.system.calculate();
    getHzNetContainer()->currentAnlage = current;
  }
  static std::string text(mvkNetBauteil& c, int code) {
    std::string out;
    c.accessValue(code, &out, 0);
    return out;
  }

 private:
  ostest::TempDir dir_{"hzbalancingrun"};
};

TEST_F(HzBalancingRun, EveryRadiatorValveIsPresetForTheKvTheBalancingAsks) {
  HzTwoRadiators n(*net);
  fitValve(n.one, "T");
  fitValve(n.two, "T");
  ready(n);
  n.two.heatOutput = 400;
  run(n);
  // 1000 W and 400 W at 70/50 °C: 0.04401 and 0.01761 m³/h. The valve is charged 1000 Pa (0.01 bar):
  // kv = V / sqrt(0.01 bar). The first valve takes setting "3" (one above 0.4, the first setting whose
  // loss reaches the minimum) and loses 538 Pa there; the second cannot throttle enough even at "1"
  // (775 Pa, 225 short).
  const struct {
    HzCalcRadiator* radiator;
    float required;
    const char* setting;
    float kv;
    float loss;
  } cases[] = {{&n.one, 0.4401f, "3", 0.6f, 538.1f}, {&n.two, 0.1761f, "1", 0.2f, 774.8f}};
  CDataTree report;
  fillHzVentile(report, &n.system);
  const CDataTree& rows = *report.GetChildren()[0]->GetChildren()[0];
  for (size_t i = 0; i < std::size(cases); ++i) {
    HzCalcRadiator& r = *cases[i].radiator;
    EXPECT_NEAR(r.valueOf<float>(109), cases[i].required, 5e-4) << i;
    EXPECT_EQ(text(r, 33), cases[i].setting) << i;
    EXPECT_FLOAT_EQ(r.valueOf<float>(111), cases[i].kv) << i;
    EXPECT_NEAR(r.valueOf<float>(46), cases[i].loss, 0.5) << i;
    std::map<std::string, std::string> row;
    for (const VARIABLE& v : rows.GetChildren()[i]->GetValues()) row[v.name] = v.value;
    EXPECT_EQ(row["ES"], cases[i].setting) << i;
    EXPECT_EQ(row["KV"], i == 0 ? "0.600" : "0.200");
    EXPECT_EQ(row["DP"], i == 0 ? "538" : "775");
  }
  EXPECT_TRUE(holds(texts(n.system), "es fehlen 225 Pa"));

  // The confirmation form: both radiators preset, the circuits counted.
  CDataTree form;
  fillHzBalancingForm(form, &n.system);
  ASSERT_EQ(form.GetChildren().size(), 2u);
  std::map<std::string, std::string> page[2];
  for (size_t p = 0; p < 2; ++p)
    for (const VARIABLE& v : form.GetChildren()[p]->GetValues()) page[p][v.name] = v.value;
  EXPECT_EQ(page[0]["HEIZKOERPER"], "2 Heizkörper");
  EXPECT_EQ(page[0]["HEIZKREISE"], "2");
  EXPECT_EQ(page[1]["THKV"], "ja, 2 Thermostatventile (siehe Ventile)");
  EXPECT_EQ(page[1]["STRV"], "keine");
}

TEST_F(HzBalancingRun, AValveWithoutSettingsStaysOpenAndIsNamed) {
  HzTwoRadiators n(*net);
  fitValve(n.one, "T");
  fitValve(n.two, "N");
  n.two.roomNumber = "7";
  n.two.roomName = "Wohnen";
  ready(n);
  run(n);
  EXPECT_EQ(text(n.two, 33), "");
  EXPECT_FLOAT_EQ(n.two.valueOf<float>(111), 0);
  const std::vector<std::string> all = texts(n.system);
  EXPECT_TRUE(holds(all,
                    "in Raum-Nr.: 7 (Wohnen)\nDas Heizkörperventil Hz, N,  hat keine Voreinstellwerte "
                    "(kv-Werte) und bleibt offen.\nGeforderter kv-Wert: 0.4"));
}

// A riser behind the supply tee headed by a differential-pressure controller (no valve table of its
// own), a radiator at its top. The balancing hands the controller the kv that throttles the riser's
// excess; the run charges the riser with what the controller loses at that kv, so the riser's path
// ends up as long as the critical one.
TEST_F(HzBalancingRun, TheControllerTakesTheKvOfItsRisersExcess) {
  HzTwoRadiators n(*net);
  fitValve(n.one, "T");
  fitValve(n.two, "T");
  HzStammdatensatz record;
  record.description = "Differenzdruckregler DN 20";
  Differenzdruckregler controller("Regler", "", "", "0x1ff", hzPipeList({}, "INSERT", "0x1ff"));
  controller.initValues();
  controller.stammdaten = &record;
  controller.supplySide = 1;
  ASSERT_TRUE(controller.isController());
  HzCalcRadiator& top = net->radiator();
  fitValve(top, "T");
  HzCalcPart& in = net->pipe(1);
  net->segment(n.system, {&in, &controller});
  HzCalcNet::link(n.tee, in);
  HzCalcPart& up = net->pipe(1);
  HzCalcPart& down = net->pipe(0);
  net->segment(n.system, {&up, &top, &down});
  HzCalcNet::link(controller, up);
  HzCalcPart& out = net->pipe(0);
  net->segment(n.system, {&out});
  HzCalcNet::link(down, out);
  HzCalcNet::link(out, n.returnTee);
  top.heatOutput = 300;
  top.inputFlags = Waermeverbraucher::kHeatOutputGiven;
  ready(n);
  // The first radiator's body loses 2000 Pa: its path is the critical one.
  n.one.inputFlags |= Waermeverbraucher::kUsesApparatusDp;
  n.one.apparatusDp = 2000;
  run(n);
  ASSERT_EQ(n.system.fliesswege.size(), 3u);
  mvkNetFliessweg* riser = nullptr;
  for (mvkNetFliessweg* path : n.system.fliesswege)
    if (path->endBauteil == &top) riser = path;
  ASSERT_NE(riser, nullptr);
  double worst = 0;
  const mvkNetFliessweg* critical = n.system.findWorstFliessweg(worst);
  ASSERT_NE(critical, nullptr);
  ASSERT_NE(critical, riser);
  // 300 W at 70/50 °C: 0.01320 m³/h. The critical path loses 2000 (pump) + 2000 (body) + 1000 (valve)
  // = 5000 Pa, the riser's 3000 Pa without the controller: it throttles 2000 Pa (0.02 bar),
  // kv = 0.01320 / sqrt(0.02) = 0.0933, and loses those 2000 Pa at it.
  const double density = getHzPipeMedium()->GetDensity(controller.calcValues->temperature);
  const double volume = controller.calcValues->massFlow * 3600 / density;
  EXPECT_NEAR(volume, 0.01320, 5e-5);
  EXPECT_NEAR(worst, 5000, 0.5);
  const double loss = controller.calcValues->dpValve;
  const double pathTotal = riser->calcValues.dpSingle + riser->calcValues.dpFriction +
                           riser->calcValues.dpApparatus + riser->calcValues.dpValve;
  EXPECT_NEAR(pathTotal - loss, 3000, 0.5);
  EXPECT_NEAR(controller.kvRequired, 0.0933, 5e-4);
  EXPECT_NEAR(controller.kvRequired, volume / std::sqrt((worst - (pathTotal - loss)) * 1e-5),
              1e-3 * controller.kvRequired);
  EXPECT_NEAR(loss, 2000, 0.5);
}
