// The VDI 3805 valve import of a data set of 1,000 articles (about 100,000 lines) into a valve file, in
// the catalogue's form and in the preselection data base's.

#include "../../heatingcad/tests/VdiTestSource.h"
#include "../MemoryFolder.h"
#include "VdiRecordStore.h"
#include "VdiValveConversion.h"

#include <benchmark/benchmark.h>

#include <fstream>

namespace {

// 1,000 articles of the four categories, each with three sizes of 30 presettings and two variants.
std::string HzBenchSource() {
  VdiTestSource s(false);
  s.dataSet("Bench");
  s.group(2);
  static const int kCategories[] = {1, 2, 4, 5};
  int valve = 0;
  for (int a = 1; a <= 1000; ++a) {
    s.article(a, "Serie " + std::to_string(a));
    s.text(200, 1, "Durchgang");
    for (int dn : {15, 20, 25}) {
      s.valve(++valve, kCategories[a % 4], std::to_string(dn), "1.5", "120", "10");
      for (int p = 1; p <= 30; ++p) {
        if (a % 4 == 3)
          s.pressure(std::to_string(10 * p), std::to_string(p), "0.5");
        else
          s.presetting(std::to_string(p % 2 + 1), std::to_string(p), std::to_string(p), "0.5",
                       std::to_string(0.01 * p));
      }
      s.variant({{200, 1}}, valve, "A" + std::to_string(valve));
    }
  }
  return s.text();
}

void BM_VdiConversion(benchmark::State& state) {
  MemoryFolder folder("vdi-bench");
  const std::string source = folder.path() + "/bench.tga";
  const std::string text = HzBenchSource();
  std::ofstream(source, std::ios::binary) << text;
  const bool catalogueMode = state.range(0) != 0;
  for (auto _ : state) {
    CVdiRecordStore store(folder.path() + "/*.tga");
    if (!convertVdiToValveFile(store, CVdiRecordStore::kTwoDigit, source, folder.path() + "/bench.pvf",
                               catalogueMode))
      state.SkipWithError("not written");
  }
  state.counters["lines"] = static_cast<double>(std::count(text.begin(), text.end(), '\n'));
}
BENCHMARK(BM_VdiConversion)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
