// The sizing of generated buildings (risers of ten floors, four taps a floor, copper pipes): the
// velocity pass on 100,000 segments (target: under 1 s) and whole calculations of 10,000 and 100,000
// segments (targets: under 1 s, and within 12 times that).
#include "../../potablecad/tests/SizingBuildingNet.h"
#include "../ResultFile.h"
#include "Config1988.h"
#include "NetAnlage.h"
#include "PeakFlow.h"
#include "ReportUtil.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

void sizingBenchWriteRecord(std::FILE* out, const BerechnungsWerte& r) {
  std::fprintf(out, " %a %u %a %a %a %a %a %a %a %a %a %a %d %a\n", r.height, r.mediumFlags, r.velocity,
               r.zetaSum, r.constantLoss, r.additionalLoss, r.singleLoss, r.frictionLoss, r.supplyPressure,
               r.minFlowPressure, r.pressureGain, r.peakFlow, r.sized ? 1 : 0, r.getRemainingPressure());
}

// With MVK_SIZING_OUT set, every segment's size and record, every flow path's record and the messages,
// floats in hexadecimal: two builds' results compared to the bit.
void sizingBenchWriteResults(SizingBuildingNet& building, int segments) {
  const benchsupport::ResultFile file =
      benchsupport::OpenResultFile("MVK_SIZING_OUT", "sizing-" + std::to_string(segments) + ".txt");
  if (!file) return;
  std::FILE* out = file.get();
  mvkNetContainer& network = *building.network;
  for (const mvkNetTeilstrecke* segment : network.getSupplyList().head->path->teilstrecken) {
    std::fprintf(out, "S %d %d %a", segment->number, segment->dimension.dn, segment->getLength());
    sizingBenchWriteRecord(out, segment->calcRecord);
  }
  for (const mvkNetFliessweg* path : network.currentAnlage->fliesswege) {
    std::fprintf(out, "F %d", path->number);
    sizingBenchWriteRecord(out, path->calcRecord);
  }
  const mvkReportUtil& messages = *network.currentAnlage->getReportList();
  for (size_t i = 0; i < messages.getCount(); ++i)
    std::fprintf(out, "M %d %s\n", messages.getAt(i).level, messages.getAt(i).text.c_str());
}

void BM_RunCalculation(benchmark::State& state) {
  SizingBuildingNet building(sizingBenchRisers(state), kSizingBenchFloors);
  for (auto _ : state) {
    getC1988Config().calcLevel = C1988Config::kCaptured;
    building.network->runCalculation();
  }
  state.counters["segments"] = static_cast<double>(building.segmentCount());
  state.counters["messages"] =
      static_cast<double>(building.network->currentAnlage->getReportList()->getCount());
  sizingBenchWriteResults(building, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_RunCalculation)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
