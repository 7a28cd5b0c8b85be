// The sizing of generated buildings (risers of ten floors, four taps a floor, copper pipes): the
// velocity pass on 100,000 segments (target: under 1 s) and whole calculations of 10,000 and 100,000
// segments (targets: under 1 s, and within 12 times that).
#include "../../potablecad/tests/SizingBuildingNet.h"
#include "Config1988.h"
#include "NetAnlage.h"
#include "PeakFlow.h"
#include "ReportUtil.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSizingBenchFloors = 10;

// Risers for about the number of segments (90 segments a riser).
int sizingBenchRisers(benchmark::State& state) {
  return static_cast<int>(state.range(0)) / (9 * kSizingBenchFloors);
}

void BM_SizeByVelocity(benchmark::State& state) {
  SizingBuildingNet building(sizingBenchRisers(state), kSizingBenchFloors);
  mvkNetContainer& network = *building.network;
  collectSegmentFlowParts(network);
  calculatePeakFlows(network);
  for (auto _ : state) {
    state.PauseTiming();
    for (mvkNetTeilstrecke* segment : network.getSupplyList().head->path->teilstrecken) {
      segment->resetPipeSize();
      segment->selectPipeSize();
    }
    state.ResumeTiming();
    network.sizeByVelocity(nullptr);
  }
  state.counters["segments"] = static_cast<double>(building.segmentCount());
}
BENCHMARK(BM_SizeByVelocity)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RunCalculation(benchmark::State& state) {
  SizingBuildingNet building(sizingBenchRisers(state), kSizingBenchFloors);
  for (auto _ : state) {
    getC1988Config().calcLevel = C1988Config::kCaptured;
    building.network->runCalculation();
  }
  state.counters["segments"] = static_cast<double>(building.segmentCount());
  state.counters["messages"] =
      static_cast<double>(building.network->currentAnlage->getReportList()->getCount());
}
BENCHMARK(BM_RunCalculation)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
