// The pipe's size entry and size steps on a series of 40 sizes, as the sizing asks them per pipe and
// pass: 1,000,000 calls each (target: under 0.5 s).
#include "Config1988.h"
#include "PipeSystemRegistry.h"
#include "PipeTableObjects.h"
#include "Rohr.h"
#include "pipetables/PipeTables.h"
#include "sketchport/Sketchport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kPipeSizesCalls = 1000000;

// Module pipe tables with one rigid series of 40 sizes (DN 10 to 400) and a pipe of it.
struct PipeSizesSetup {
  PipeSizesSetup() {
    setC1988ConfigPtr(&config);
    auto series = std::make_unique<pt::CPipeSeries>();
    series->materialKey = "ST";
    series->seriesKey = "BENCH40";
    series->displayName = "Stahlrohr";
    for (int i = 1; i <= 40; ++i) {
      pt::CPipeDimension size;
      size.name = std::to_string(i * 10 + 2) + "x1";
      size.dn = i * 10;
      size.outerDiameter = i * 10 + 2;
      size.wallThickness = 1;
      series->AddDimension(size);
    }
    tables.AddSeries(std::move(series));
    setPipeSeriesTable(&tables);
    getPipeSystemRegistry().clear();
    getPipeSystemRegistry().findOrAdd("ST#DIN1988#Stahlrohr#BENCH40");
    auto entity = std::make_unique<RESBUFCLASS>();
    entity->Add(0, "LINE");
    std::string key = "0";
    made = createRohr("Rohr", key, "", "", std::move(entity));
    pipe = static_cast<Rohr*>(made.get());
    pipe->initType();
    pipe->dimension.dn = 200;
    pipe->assignPipeTable();
  }
  ~PipeSizesSetup() {
    made.reset();
    getPipeSystemRegistry().clear();
    setPipeSeriesTable(nullptr);
    setC1988ConfigPtr(nullptr);
  }
  C1988Config config;
  pt::CPipeTables tables;
  std::unique_ptr<mvkNetBauteil> made;
  Rohr* pipe = nullptr;
};

void BM_PipeSizeEntry(benchmark::State& state) {
  PipeSizesSetup setup;
  for (auto _ : state)
    for (int i = 0; i < kPipeSizesCalls; ++i) benchmark::DoNotOptimize(setup.pipe->getAnschlussData(nullptr));
}
BENCHMARK(BM_PipeSizeEntry)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PipeSizeSteps(benchmark::State& state) {
  PipeSizesSetup setup;
  for (auto _ : state)
    for (int i = 0; i < kPipeSizesCalls; ++i)
      benchmark::DoNotOptimize(i % 2 ? setup.pipe->decreaseDimension() : setup.pipe->increaseDimension());
}
BENCHMARK(BM_PipeSizeSteps)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The one main of the potablecad benchmarks.
BENCHMARK_MAIN();
