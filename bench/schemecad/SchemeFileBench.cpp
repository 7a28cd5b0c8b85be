// A riser scheme of 30 storeys by 20 risers with 8 symbols on each side (9,600 symbols) written as a
// scheme file and read back (target: each under 1 s).
#include "../../schemecad/tests/SchemeProvider.h"
#include "../MemoryFolder.h"
#include "StrangSchema.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace SchemaData;

namespace {

const char* const kBlocks[] = {"Radiator1", "H_PUMPE", "TPeace0",    "H_701",
                               "WZ",        "S_28",    "X_TE_SIB_V", "H_WMZ"};

void fill(CStrangSchema& scheme) {
  for (int r = 0; r < 20; ++r) scheme.InsertStrang(r);
  for (int s = 0; s < 30; ++s) scheme.InsertStorey(s);
  for (int s = 0; s < 30; ++s)
    for (int r = 0; r < 20; ++r)
      for (int side : {kLeft, kRight})
        for (int i = 0; i < 8; ++i) {
          tSymbol& symbol = scheme.GetSymbol(tSymbolPos(s, r, side, i));
          symbol.SetBlockName(kBlocks[i]);
          symbol.Pin = 1000 + i;
          symbol.Section0.Length = 1.25 + i;
          symbol.Section1.Dim[0] = i;
          if (symbol.Is(Symbol::kRadiator)) symbol.RadiatorBytes()[2] = 'A';
        }
}

struct BenchScheme {
  BenchScheme() {
    scheme.New(CStrangSchema::kHeating);
    scheme.SetBqImplPtr(&provider);
    fill(scheme);
  }
  schemetest::TestProvider provider;
  CStrangSchema scheme;
};

void BM_WriteSchemeFile(benchmark::State& state) {
  MemoryFolder folder("schemebench");
  BenchScheme b;
  const std::string path = folder.path() + "/haus.scheme";
  for (auto _ : state) benchmark::DoNotOptimize(b.scheme.WriteToFile(path));
  state.counters["symbols"] = 9600;
  state.counters["MB"] = benchmark::Counter(static_cast<double>(std::filesystem::file_size(path)) / 1e6,
                                            benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WriteSchemeFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadSchemeFile(benchmark::State& state) {
  MemoryFolder folder("schemebench");
  BenchScheme b;
  const std::string path = folder.path() + "/haus.scheme";
  b.scheme.WriteToFile(path);
  int result = 0;
  for (auto _ : state) benchmark::DoNotOptimize(result = b.scheme.ReadFromFile(path));
  if (result != CStrangSchema::kRead) state.SkipWithError("the scheme was not read");
  state.counters["symbols"] = 9600;
}
BENCHMARK(BM_ReadSchemeFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
