// The gas calculation run (the installation's design check) of a generated low-pressure installation
// of 1,000 appliances with flow-monitor balancing on: a house entry with its cock, a main line of 10
// risers, 10 storeys a riser, a flat per storey (cock, flow monitor, meter) with 10 appliances, each
// behind a thermal shut-off and a flow monitor. Goal: under 5 s.
#include "../../fuelnetcad/tests/GasTestGebaeude.h"
#include "os/MessageBox.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace fuelnet;

using GasBerechnungBenchWorld = fuelnet::gastest::GasTestGebaeude;

void BM_GasBerechnung(benchmark::State& state) {
  os::RecordingMessageBoxHost boxes;
  GasBerechnungBenchWorld world;
  int result = 0;
  // No DoNotOptimize on the result: g++ 12 with -fsanitize=undefined drops the store behind its in-out
  // operand, and the counters below read 0. The run is a call with effects and its result is read.
  for (auto _ : state) result = world.run();
  // 10 is a calculated run; below that the run stopped.
  state.counters["result"] = result;
  state.counters["messages"] = static_cast<double>(world.errors());
  state.counters["segments"] = static_cast<double>(world.segments());
  state.counters["components"] = static_cast<double>(world.parts());
  if (result < 10)
    state.SkipWithError(
        ("the calculation run stopped (" + std::to_string(result) + "): " + world.firstMessage()).c_str());
}
BENCHMARK(BM_GasBerechnung)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The whole run of installations of 1,000, 10,000 and 50,000 segments: a distribution line of branches
// (first argument), each a main line of risers (second), each riser as above. A run that stops or files
// an error fails the case; with MVK_GAS_OUT=<folder> the records are written there.
void BM_GasRun(benchmark::State& state) {
  os::RecordingMessageBoxHost boxes;
  const int branches = static_cast<int>(state.range(0)), risers = static_cast<int>(state.range(1));
  GasBerechnungBenchWorld world(risers, branches);
  int result = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    result = world.run();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result < 10 || world.hasErrors()) {
      state.SkipWithError(
          ("the calculation run failed (" + std::to_string(result) + "): " + world.firstMessage()).c_str());
      break;
    }
  }
  if (const char* folder = std::getenv("MVK_GAS_OUT"); folder && *folder)
    if (std::FILE* out = std::fopen((std::string(folder) + "/gas-run-" + std::to_string(branches) + "x" +
                                     std::to_string(risers) + ".txt")
                                        .c_str(),
                                    "w")) {
      const std::string text = world.records();
      std::fwrite(text.data(), 1, text.size(), out);
      std::fclose(out);
    }
  state.counters["result"] = result;
  state.counters["messages"] = static_cast<double>(world.errors());
  state.counters["segments"] = static_cast<double>(world.segments());
  if (state.iterations() > 0 && world.segments() > 0)
    state.counters["us_per_segment"] =
        1e6 * seconds / static_cast<double>(state.iterations()) / static_cast<double>(world.segments());
}
BENCHMARK(BM_GasRun)
    ->Args({2, 2})
    ->Args({6, 7})
    ->Args({15, 14})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
