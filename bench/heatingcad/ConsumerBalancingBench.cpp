// The balancing of 3,000 heat consumers whose thermostatic valves and return fittings (120 presettings
// each) come from the preselection, presettings found by searching every pair of settings.
#include "HzBenchWorld.h"
#include "HzWaermeverbraucher.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

void BM_BalanceConsumers(benchmark::State& state) {
  // Declared before the consumers, so it is destroyed after them and its drawing, settings and
  // valves outlast them.
  HzBenchWorld world("hz-consumers");
  world.config.balancingPhase = 1;
  world.config.searchCombination = 1;

  std::vector<std::unique_ptr<heating::Waermeverbraucher>> consumers;
  for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
    auto consumer = std::make_unique<heating::Waermeverbraucher>("HK", "", "", "", nullptr);
    consumer->initValues();
    consumer->fittingFlags = heating::Waermeverbraucher::kHasReturnFitting;
    // Mass flows run from 20 to 219 and repeat after 200 consumers; the calculated value below is
    // the same figure divided by 3600.
    consumer->massFlow = 20 + i % 200;
    consumer->calcValues->massFlow = static_cast<float>(consumer->massFlow / 3600);
    consumer->calcValues->temperature = 333.15f;
    // Runs from 0.02 to 0.5195 and repeats after 1,000 consumers. For i below 60 it lies under
    // 0.05, the smallest kv of the generated radiator valve.
    consumer->kvRequired = 0.02f + 0.0005f * static_cast<float>(i % 1000);
    consumers.push_back(std::move(consumer));
  }
  double settings = 0;
  for (auto _ : state) {
    // Reset per iteration, so the counter holds the sum of one pass whatever the number of
    // iterations.
    settings = 0;
    for (auto& consumer : consumers) {
      consumer->balance();
      settings += consumer->valveSetting + consumer->returnFittingSetting;
    }
  }
  state.counters["settings"] = settings;
}
BENCHMARK(BM_BalanceConsumers)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
