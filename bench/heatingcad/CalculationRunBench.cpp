// The calculation run of a generated system: 1,000 radiators on 40 risers of 25 floors, one pump in the
// supply main, a balancing valve at each riser's foot (three control levels: the pump's, the risers',
// the radiators'), copper pipes sized from DN 10 and radiator valves preset from the preselection.
#include "../MemoryFolder.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "HzPumpe.h"
#include "HzRohr.h"
#include "HzWaermeverbraucher.h"
#include "PipeMedium.h"
#include "ReportUtil.h"
#include "VentilDatenbank.h"
#include "cad/Database.h"
#include "pipetables/PipeTables.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

class RunBenchPart : public heating::mvkNetBauteil {
 public:
  RunBenchPart(uint16_t code, int32_t side) : mvkNetBauteil("Teil", "heizung", "1", "", nullptr, code) {
    supplySide = side;
  }
  void initValues() override {}
  void calculate() override { calcValues->side = supplySide; }
  void applyCalcResult(const HzBerechnungsWerte&) override {}
  void resetCalcValues() override {}
  HzRohrDimension* getConnectionRecord(const mvkNetBauteil*) override { return nullptr; }
  int adoptDimension() override { return heating::kHzOk; }
  int getDimensionText(std::string& text) override {
    text.clear();
    return 0;
  }
  std::string getBlockName() const override { return "Heizung_Bench"; }
};

// A copper pipe of 3 m (no drawn geometry to measure).
class RunBenchPipe : public heating::Rohr {
 public:
  explicit RunBenchPipe(int32_t side) : Rohr("Rohr", "", "", "", nullptr) {
    initValues();
    supplySide = side;
  }
  void calculate() override {
    Rohr::calculate();
    calcValues->length = 3.0f;
  }
};

// The boiler: 70/50 °C.
class RunBenchBoiler : public RunBenchPart {
 public:
  RunBenchBoiler() : RunBenchPart(heating::kHzKessel, 1) {}
  int accessValue(int code, void* value, int) override {
    if (code != 68 && code != 69) return 0;
    *static_cast<double*>(value) = code == 68 ? 343.15 : 323.15;
    return 1;
  }
};

struct RunBenchNetwork {
  std::vector<std::unique_ptr<heating::mvkNetBauteil>> parts;
  std::unique_ptr<heating::mvkNetAnlage> system = std::make_unique<heating::mvkNetAnlage>();

  template <class T>
  T* keep(std::unique_ptr<T> made) {
    T* kept = made.get();
    parts.push_back(std::move(made));
    return kept;
  }
  heating::mvkNetBauteil* part(uint16_t code, int32_t side) {
    return keep(std::make_unique<RunBenchPart>(code, side));
  }
  heating::mvkNetBauteil* pipe(int32_t side) { return keep(std::make_unique<RunBenchPipe>(side)); }
  heating::mvkNetBauteil* radiator(int index) {
    auto made = std::make_unique<heating::Waermeverbraucher>("HK", "", "", "", nullptr);
    made->initValues();
    made->supplySide = 1;
    made->fittingFlags = heating::Waermeverbraucher::kHasReturnFitting;
    made->heatOutput = 600 + 10 * (index % 60);
    made->inputFlags = heating::Waermeverbraucher::kHeatOutputGiven;
    return keep(std::move(made));
  }
  static void link(heating::mvkNetBauteil* a, heating::mvkNetBauteil* b) {
    for (auto [at, to] : {std::pair{a, b}, std::pair{b, a}})
      for (heating::mvkNetBauteil*& slot : at->neighbours)
        if (!slot) {
          slot = to;
          break;
        }
  }
  heating::mvkNetBauteil* segment(heating::mvkNetBauteil* from,
                                  std::vector<heating::mvkNetBauteil*> components) {
    heating::mvkNetTeilstrecke* made = system->createTeilstrecke(components);
    for (size_t i = 0; i < components.size(); ++i) {
      components[i]->segment = made;
      if (i > 0) link(components[i - 1], components[i]);
    }
    if (from) link(from, components.front());
    return components.back();
  }

  RunBenchNetwork(int risers, int floors) {
    using namespace heating;
    RunBenchBoiler* boiler = keep(std::make_unique<RunBenchBoiler>());
    system->quelle = boiler;
    system->supplyTemperature = 343.15f;
    system->returnTemperature = 323.15f;
    auto pumpMade = std::make_unique<Pumpe>("Pumpe", "", "", "", nullptr);
    pumpMade->initValues();
    pumpMade->supplySide = 1;
    mvkNetBauteil* supplyMain = segment(boiler, {pipe(1), keep(std::move(pumpMade))});
    mvkNetBauteil* returnMain = boiler;
    int count = 0;
    for (int r = 0; r < risers; ++r) {
      supplyMain = segment(supplyMain, {pipe(1), part(kHzTStueck, 1)});
      returnMain = segment(returnMain, {pipe(0), part(kHzTStueck, 0)});
      mvkNetBauteil* up = segment(supplyMain, {pipe(1), part(kHzStrangventil, 1)});
      mvkNetBauteil* down = returnMain;
      for (int f = 0; f < floors; ++f) {
        up = segment(up, {pipe(1), part(kHzTStueck, 1)});
        down = segment(down, {pipe(0), part(kHzTStueck, 0)});
        mvkNetBauteil* back = pipe(0);
        segment(up, {pipe(1), radiator(count++), back});
        link(back, down);
      }
    }
  }
};

// One valve type and one return-fitting type of 120 presettings.
std::string runBenchValves() {
  std::string kvT, kvR, names;
  for (int i = 0; i < 120; ++i) {
    kvT += (i ? ";" : "") + std::to_string(0.05 + 0.01 * i);
    kvR += (i ? ";" : "") + std::to_string(0.1 + 0.02 * i);
    names += (i ? ";" : "") + std::to_string(i + 1);
  }
  return "#HER Hz\n#ABS HK2R\n#TYP T\n#DIM 0\n#BSN t\n#KVW " + kvT + "\n#KVE " + names +
         "\n#EAB HK2R\n#HER Hz\n#ABS RLV\n#TYP R\n#DIM 0\n#BSN r\n#KVW " + kvR + "\n#KVE " + names +
         "\n#EAB RLV\n";
}

void BM_CalculateSystem(benchmark::State& state) {
  MemoryFolder folder("hz-run");
  const std::string valves = folder.path() + "/Ventile.pvf";
  const std::string water = folder.path() + "/Wasser.mdd";
  std::ofstream(valves) << "\xef\xbb\xbf" << runBenchValves();
  std::ofstream(water)
      << "[FLUIDDATEN]\nVERSION:1\nDISPLAYNAME:W\n[FLUIDDATA]\n[DATA]\nTEMP:0\nRHO:1000\nCP:4.18\n"
         "NY:0.000001\n[ENDE_DATA]\n[DATA]\nTEMP:100\nRHO:960\nCP:4.21\nNY:0.0000003\n"
         "[ENDE_DATA]\n[ENDE_FLUIDDATA]\n[ENDE_FLUIDDATEN]\n";
  cad::Database db;
  cad::setWorkingDatabase(&db);
  CHeizungConfig config;
  config.alwaysRecalcMaterials = 0;
  config.thkvPreselection = {"Hz;T;"};
  config.rlvPreselection = {"Hz;R;"};
  setHeizungConfig(&config);
  auto medium = std::make_unique<CPipeMedium>();
  medium->LoadMediumFile(water);
  auto savedMedium = exchangeHzPipeMedium(std::move(medium));
  auto database = std::make_unique<VentilDatenbank>();
  database->LoadFile(valves);
  auto savedValves = setHzVentilDatenbank(std::move(database));
  replaceHzPipeTables(true);
  auto copper = std::make_unique<pt::CPipeSeries>();
  copper->materialKey = "CU";
  copper->seriesKey = "EN1057";
  copper->displayName = "Kupfer";
  copper->roughness = 0.0015f;
  for (int dn : {10, 15, 20, 25, 32, 40, 50, 65, 80, 100, 125, 150, 200})
    copper->AddDimension({std::to_string(dn) + "x1", dn, dn + 2.0, 1.0});
  getHzSeriesTables()->AddSeries(std::move(copper));
  auto savedNetwork = setHzNetContainer(std::make_unique<mvkNetContainer>());

  size_t paths = 0, messages = 0;
  int32_t worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto network = std::make_unique<RunBenchNetwork>(40, static_cast<int>(state.range(0)));
    heating::mvkNetAnlage& system = *network->system;
    system.buildFliesswege();
    system.scanComponentKinds();
    system.assignControlLevels();
    int32_t counter = 0;
    system.sortAndNumberFliesswege(counter);
    getHzNetContainer()->currentAnlage = &system;
    config.calcState = CHeizungConfig::kCaptured;
    state.ResumeTiming();
    system.calculate();
    state.PauseTiming();
    paths = system.getFliesswegCount();
    messages = system.getReportList()->getCount();
    worst = system.summary.criticalPath;
    getHzNetContainer()->currentAnlage = nullptr;
    network.reset();
    state.ResumeTiming();
  }
  const bool calculated = config.calcState == CHeizungConfig::kDimensioned;
  setHzNetContainer(std::move(savedNetwork));
  replaceHzPipeTables(false);
  setHzVentilDatenbank(std::move(savedValves));
  exchangeHzPipeMedium(std::move(savedMedium));
  setHeizungConfig(nullptr);
  cad::setWorkingDatabase(nullptr);
  if (!calculated) state.SkipWithError("the generated system was not calculated");
  state.counters["paths"] = static_cast<double>(paths);
  state.counters["messages"] = static_cast<double>(messages);
  state.counters["worst"] = worst;
}
BENCHMARK(BM_CalculateSystem)->Arg(25)->Unit(benchmark::kMillisecond);

}  // namespace
