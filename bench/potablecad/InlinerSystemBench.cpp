// One driver iteration of the pipe-in-pipe calculation on a 100 m riser (200 elements, 400 unknowns):
// `calculateInlinerSystems` for normal operation and for thermal disinfection, each asking for a warmer
// top than the first solution gives, so that the flow is probed and raised (three solutions per set).
#include "../../potablecad/tests/ComponentTestSupport.h"
#include "../../potablecad/tests/InlinerTestSupport.h"
#include "../../potablecad/tests/ZirkTestSupport.h"
#include "Config1988.h"
#include "Fliessweg.h"
#include "Formstueck.h"
#include "InlinerSystem.h"
#include "Tstueck.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Sets up a pipe-in-pipe riser as two segments, a warm one going up and a circulation one coming
// back, and times the calculation on it. The constructor installs its own configuration, links the
// circulation path to the warm segment upstream and then has the pipe-in-pipe systems built from
// that. Each timed iteration first restores the starting flows and then solves for normal
// operation and for disinfection.
struct InlinerBenchRiser {
  static constexpr double kLength = 100;  // m, each run in ten pipes
  static constexpr int kPipes = 10;

  InlinerBenchRiser() {
    setC1988ConfigPtr(&config);
    config.inlinerZirkulation = 1;
    config.zirkDeltaT = 0;
    ZirkModus = ZirkModusBeide;
    start = makeComponent<Formstueck>(kTwFormstueck);
    end = makeComponent<Formstueck>(kTwFormstueck);
    tee = makeComponent<Tstueck>(kTwTstueck);
    std::strcpy(start->stammdatenCode, "IZ");
    std::strcpy(end->stammdatenCode, "IZ");
    std::strcpy(tee->stammdatenCode, "IZ");
    // The warm segment runs from its fitting through ten pipes to the tee, the circulation segment
    // from its own fitting through ten pipes; only the warm one contains the tee.
    std::vector<mvkNetBauteil*> rising{start.get()}, returning{end.get()};
    for (int i = 0; i < kPipes; ++i) {
      rising.push_back(pipe(true));
      returning.push_back(pipe(false));
    }
    rising.push_back(tee.get());
    outer = segment(rising, kTwWarm);
    inner = segment(returning, kTwZirkulation);
    path = addZirkTestPath(installation, paths, {inner}, nullptr);
    auto feeding = std::make_unique<mvkNetFliessweg>();
    feeding->addTeilstrecke(outer);
    // The upstream link has to exist before buildInlinerSystems runs, as it is the path's only
    // connection to the warm segment.
    path->setUpstream(std::move(feeding));
    buildInlinerSystems(&installation);
    config.dtZirk = 1;  // a top this warm needs more water
    config.dtZirkTh = 1;
  }
  ~InlinerBenchRiser() {
    // Members are destroyed in reverse order of declaration, so without this the paths would
    // outlive the segments and pipes they refer to.
    paths.clear();
    setC1988ConfigPtr(nullptr);
  }
  InlinerBenchRiser(const InlinerBenchRiser&) = delete;
  InlinerBenchRiser& operator=(const InlinerBenchRiser&) = delete;

  Rohr* pipe(bool rising) { return addInlinerTestPipe(pipes, kLength / kPipes, rising); }
  mvkNetTeilstrecke* segment(const std::vector<mvkNetBauteil*>& components, uint16_t medium) {
    return addInlinerTestSegment(installation, segments, components, medium);
  }
  // The calculation raises the flows it finds in the records; without this, later iterations would
  // start from an already raised flow and do less work.
  void resetFlows() {
    for (mvkNetTeilstrecke* s : {outer, inner}) {
      s->zirkRecord->betrieb.massenstrom = 0.02;
      s->zirkRecord->desinfektion.massenstrom = 0.03;
    }
  }

  C1988Config config;
  mvkZirkAnlage installation;
  std::vector<std::unique_ptr<mvkNetFliessweg>> paths;
  std::vector<std::unique_ptr<mvkNetTeilstrecke>> segments;
  std::vector<std::unique_ptr<Rohr>> pipes;
  std::unique_ptr<Formstueck> start, end;
  std::unique_ptr<Tstueck> tee;
  mvkNetTeilstrecke* outer = nullptr;
  mvkNetTeilstrecke* inner = nullptr;
  mvkNetFliessweg* path = nullptr;
};

void BM_InlinerBothValueSets(benchmark::State& state) {
  InlinerBenchRiser riser;
  // The path's system pointer is dereferenced in the loop and for the counter, so a failed build
  // ends the benchmark here.
  if (!riser.path->inliner) {
    state.SkipWithError("no pipe-in-pipe system was built");
    return;
  }
  for (auto _ : state) {
    riser.resetFlows();
    calculateInlinerSystems(&riser.installation, false);
    calculateInlinerSystems(&riser.installation, true);
    benchmark::DoNotOptimize(riser.path->inliner->results(true).tOben);
  }
  state.counters["unknowns"] = riser.path->inliner->rows;
}
BENCHMARK(BM_InlinerBothValueSets)->Unit(benchmark::kMillisecond);

}  // namespace
