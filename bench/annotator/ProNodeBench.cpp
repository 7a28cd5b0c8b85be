// A project-node tree of 100,000 nodes with 5 attributes each (about 10 MB), saved to a file and
// loaded from it (goal: each under 1 s on one core).
#include "../BenchSupport.h"
#include "../MemoryFolder.h"
#include "ProNode.h"

#include <filesystem>
#include <string>

namespace {

constexpr int kGroups = 1000, kNodesPerGroup = 99;

struct ProNodeBenchFile {
  MemoryFolder folder{"pronodebench"};
  std::string path = folder.path() + "/daten.tree";
  ProNodePtr root = std::make_unique<CProNodeBase>("Projekt");
  double bytes = 0;

  ProNodeBenchFile() {
    for (int g = 0; g < kGroups; ++g) {
      CProNodeBase* group = root->AddNode("Strang");
      for (int a = 0; a < 5; ++a)
        group->AddAtt("Wert" + std::to_string(a), "Gruppe " + std::to_string(g) + ":");
      for (int n = 0; n < kNodesPerGroup; ++n) {
        CProNodeBase* node = group->AddNode("Geschoss");
        node->AddAtt("Name", "Geschoss " + std::to_string(n) + " – Wohnen:");
        node->AddAtt("Hoehe", "2,75:");
        node->AddAtt("Flaeche", std::to_string(n * 13.5) + ":m²:");
        node->AddAtt("Verbraucher", "WT:DU:WC:KS:");
        node->AddAtt("Notiz",
                     "Zeile 1&nZeile 2\xC2\xAE"
                     "Ende:");
      }
    }
    root->SaveFile(path, false, true);
    bytes = static_cast<double>(std::filesystem::file_size(path));
  }
};

ProNodeBenchFile& TheProNodeFile() {
  static ProNodeBenchFile file;
  return file;
}

void BM_SaveProNodeFile(benchmark::State& state) {
  ProNodeBenchFile& file = TheProNodeFile();
  for (auto _ : state)
    if (!file.root->SaveFile(file.path, false, true)) state.SkipWithError("not saved");
  state.counters["file_MB"] = file.bytes / 1e6;
  benchsupport::SetThroughput(state, file.bytes, file.path);
}
BENCHMARK(BM_SaveProNodeFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadProNodeFile(benchmark::State& state) {
  ProNodeBenchFile& file = TheProNodeFile();
  for (auto _ : state) {
    ProNodePtr read = ProNodeLoadFile(file.path, false);
    if (!read || read->NrOfNodes() != kGroups) state.SkipWithError("not loaded");
  }
  benchsupport::SetThroughput(state, file.bytes, file.path);
}
BENCHMARK(BM_LoadProNodeFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCH_MAIN_WITH_RATIOS();
