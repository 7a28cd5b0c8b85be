// The calculation run of a generated system: 1,000 radiators on 40 risers of 25 floors, one pump in the
// supply main, a balancing valve at each riser's foot (three control levels: the pump's, the risers',
// the radiators'), copper pipes sized from DN 10 and radiator valves preset from the preselection.
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzBenchWorld.h"
#include "HzNetModel.h"
#include "HzPumpe.h"
#include "HzRohr.h"
#include "HzRunDump.h"
#include "HzStrangausgang.h"
#include "HzWaermeverbraucher.h"
#include "ReportUtil.h"
#include "pipetables/PipeTables.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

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

// A strand outlet of a floor's manifold, its heat output, mass flow (20 K) and pressure loss given as
// stored (no drawn block to read them from), no strand linked.
class RunBenchOutlet : public heating::Heizungsstrangausgang {
 public:
  explicit RunBenchOutlet(int index) : Heizungsstrangausgang("SA", "", "", "", nullptr) {
    initValues();
    supplySide = 1;
    heatOutput = 600 + 10 * (index % 60);
    massFlow = heatOutput * 3600.0 / (4190.0 * 20.0);
    pressureLoss = 2000 + 10 * (index % 50);
  }
  bool readXData() override { return true; }
};

// The boiler: 70/50 °C.
class RunBenchBoiler : public HzBenchPart {
 public:
  RunBenchBoiler() : HzBenchPart(heating::kHzKessel, 1) {}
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
    return keep(std::make_unique<HzBenchPart>(code, side));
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
  heating::mvkNetBauteil* outlet(int index) { return keep(std::make_unique<RunBenchOutlet>(index)); }
  heating::mvkNetBauteil* segment(heating::mvkNetBauteil* from,
                                  std::vector<heating::mvkNetBauteil*> components) {
    hzBenchSegment(*system, from, components);
    return components.back();
  }

  // With `buildings` above 0 a campus: branch lines of up to ten buildings off a campus supply and
  // return main, each building `risers` risers of `floors` floors. With `outlets` each floor ends in a
  // strand outlet instead of a radiator and the risers have no valve: the outlets are the controls
  // of the pump's level.
  RunBenchNetwork(int risers, int floors, int buildings = 0, bool outlets = false) : outlets_(outlets) {
    using namespace heating;
    RunBenchBoiler* boiler = keep(std::make_unique<RunBenchBoiler>());
    system->quelle = boiler;
    system->supplyTemperature = 343.15f;
    system->returnTemperature = 323.15f;
    auto pumpMade = std::make_unique<Pumpe>("Pumpe", "", "", "", nullptr);
    pumpMade->initValues();
    pumpMade->supplySide = 1;
    mvkNetBauteil* campusSupply = segment(boiler, {pipe(1), keep(std::move(pumpMade))});
    mvkNetBauteil* campusReturn = boiler;
    int count = 0;
    if (buildings == 0) {
      addBuilding(campusSupply, campusReturn, risers, floors, count);
      return;
    }
    // The campus main feeds branch lines of up to ten buildings each.
    for (int first = 0; first < buildings; first += 10) {
      campusSupply = segment(campusSupply, {pipe(1), part(kHzTStueck, 1)});
      campusReturn = segment(campusReturn, {pipe(0), part(kHzTStueck, 0)});
      mvkNetBauteil* lineSupply = campusSupply;
      mvkNetBauteil* lineReturn = campusReturn;
      for (int b = first; b < std::min(first + 10, buildings); ++b) {
        lineSupply = segment(lineSupply, {pipe(1), part(kHzTStueck, 1)});
        lineReturn = segment(lineReturn, {pipe(0), part(kHzTStueck, 0)});
        addBuilding(lineSupply, lineReturn, risers, floors, count);
      }
    }
  }

  void addBuilding(heating::mvkNetBauteil* supplyMain, heating::mvkNetBauteil* returnMain, int risers,
                   int floors, int& count) {
    using namespace heating;
    for (int r = 0; r < risers; ++r) {
      supplyMain = segment(supplyMain, {pipe(1), part(kHzTStueck, 1)});
      returnMain = segment(returnMain, {pipe(0), part(kHzTStueck, 0)});
      mvkNetBauteil* up =
          segment(supplyMain, {pipe(1), outlets_ ? part(kHzTStueck, 1) : part(kHzStrangventil, 1)});
      mvkNetBauteil* down = returnMain;
      for (int f = 0; f < floors; ++f) {
        up = segment(up, {pipe(1), part(kHzTStueck, 1)});
        down = segment(down, {pipe(0), part(kHzTStueck, 0)});
        mvkNetBauteil* back = pipe(0);
        segment(up, {pipe(1), outlets_ ? outlet(count++) : radiator(count++), back});
        hzBenchLink(back, down);
      }
    }
  }

 private:
  bool outlets_;
};

// Copper sizes from DN 10; the campus's head needs the large ones.
void addBenchCopperSeries() {
  replaceHzPipeTables(true);
  auto copper = std::make_unique<pt::CPipeSeries>();
  copper->materialKey = "CU";
  copper->seriesKey = "EN1057";
  copper->displayName = "Kupfer";
  copper->roughness = 0.0015f;
  for (int dn : {10, 15, 20, 25, 32, 40, 50, 65, 80, 100, 125, 150, 200, 250, 300, 400, 500, 600, 700, 800})
    copper->AddDimension({std::to_string(dn) + "x1", dn, dn + 2.0, 1.0});
  getHzSeriesTables()->AddSeries(std::move(copper));
}

// Flow paths formed, control levels, numbering: what the program does before a run.
void prepareRun(heating::mvkNetAnlage& system) {
  system.buildFliesswege();
  system.scanComponentKinds();
  system.assignControlLevels();
  int32_t counter = 0;
  system.sortAndNumberFliesswege(counter);
}

void BM_CalculateSystem(benchmark::State& state) {
  HzBenchWorld world("hz-run");
  CHeizungConfig& config = world.config;
  config.alwaysRecalcMaterials = 0;
  addBenchCopperSeries();

  size_t paths = 0, messages = 0;
  int32_t worst = 0;
  bool errors = false;
  for (auto _ : state) {
    state.PauseTiming();
    auto network = std::make_unique<RunBenchNetwork>(40, static_cast<int>(state.range(0)));
    heating::mvkNetAnlage& system = *network->system;
    prepareRun(system);
    getHzNetContainer()->currentAnlage = &system;
    config.calcState = CHeizungConfig::kCaptured;
    state.ResumeTiming();
    system.calculate();
    state.PauseTiming();
    paths = system.getFliesswegCount();
    messages = system.getReportList()->getCount();
    errors = errors || system.getReportList()->hasErrors();
    worst = system.summary.criticalPath;
    getHzNetContainer()->currentAnlage = nullptr;
    network.reset();
    state.ResumeTiming();
  }
  const bool calculated = config.calcState == CHeizungConfig::kDimensioned;
  replaceHzPipeTables(false);
  if (!calculated || errors) state.SkipWithError("the generated system was not calculated without errors");
  state.counters["paths"] = static_cast<double>(paths);
  state.counters["messages"] = static_cast<double>(messages);
  state.counters["worst"] = worst;
}
BENCHMARK(BM_CalculateSystem)->Arg(25)->Unit(benchmark::kMillisecond);

// The whole run of a campus of buildings of 10 risers of 32 floors (about 990 segments a building) on
// branch lines of ten buildings:
// flow paths formed, levels and numbers, the calculation, the system torn down. The case's argument is
// the number of buildings. A run with an error message or not calculated fails the case.
void heatingRun(benchmark::State& state, bool outlets) {
  HzBenchWorld world("hz-campus");
  CHeizungConfig& config = world.config;
  config.alwaysRecalcMaterials = 0;
  addBenchCopperSeries();
  const int buildings = static_cast<int>(state.range(0));
  using Clock = std::chrono::steady_clock;
  double formSeconds = 0, calcSeconds = 0, tearSeconds = 0;
  size_t paths = 0, segments = 0, messages = 0, pathSegments = 0;
  std::string failure;
  for (auto _ : state) {
    state.PauseTiming();
    auto network = std::make_unique<RunBenchNetwork>(10, 32, buildings, outlets);
    heating::mvkNetAnlage& system = *network->system;
    getHzNetContainer()->currentAnlage = &system;
    config.calcState = CHeizungConfig::kCaptured;
    state.ResumeTiming();
    const auto start = Clock::now();
    prepareRun(system);
    const auto formed = Clock::now();
    system.calculate();
    const auto calculated = Clock::now();
    state.PauseTiming();
    paths = system.getFliesswegCount();
    segments = system.getTeilstreckenCount();
    pathSegments = 0;
    for (const heating::mvkNetFliessweg* path : system.fliesswege) pathSegments += path->teilstrecken.size();
    mvkReportUtil& list = *system.getReportList();
    messages = list.getCount();
    if (config.calcState != CHeizungConfig::kDimensioned || list.hasErrors())
      failure = "the campus was not calculated: " + (list.getCount() ? list.getAt(0).text : std::string());
    if (const std::string file =
            hzDumpFile((outlets ? "hz-outlets-" : "hz-run-") + std::to_string(buildings));
        !file.empty())
      hzDumpRun(system, file);
    getHzNetContainer()->currentAnlage = nullptr;
    state.ResumeTiming();
    const auto tearStart = Clock::now();
    network.reset();
    const auto torn = Clock::now();
    formSeconds += std::chrono::duration<double>(formed - start).count();
    calcSeconds += std::chrono::duration<double>(calculated - formed).count();
    tearSeconds += std::chrono::duration<double>(torn - tearStart).count();
    if (!failure.empty()) {
      state.SkipWithError(failure.c_str());
      break;
    }
  }
  replaceHzPipeTables(false);
  if (!failure.empty()) return;
  const double runs = static_cast<double>(state.iterations());
  state.counters["paths"] = static_cast<double>(paths);
  state.counters["segments"] = static_cast<double>(segments);
  state.counters["path_segments"] = static_cast<double>(pathSegments);
  state.counters["messages"] = static_cast<double>(messages);
  state.counters["form_ms"] = 1e3 * formSeconds / runs;
  state.counters["calc_ms"] = 1e3 * calcSeconds / runs;
  state.counters["teardown_ms"] = 1e3 * tearSeconds / runs;
  state.counters["us_per_segment"] = 1e6 * (formSeconds + calcSeconds + tearSeconds) / runs / segments;
}
void BM_HeatingRun(benchmark::State& state) {
  heatingRun(state, false);
}
BENCHMARK(BM_HeatingRun)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same campus with a strand outlet on each floor instead of the radiator and no riser valves:
// every path's control below the pump is a strand outlet, so the balancing of the pump's level asks
// for the critical path of the level for each of them.
void BM_HeatingRunOutlets(benchmark::State& state) {
  heatingRun(state, true);
}
BENCHMARK(BM_HeatingRunOutlets)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
