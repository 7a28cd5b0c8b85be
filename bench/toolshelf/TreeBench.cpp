// Reading and writing a large bracket tree file, the form every catalogue, setting and scheme takes.
// The file: UTF-8 with its mark, about 50 MB, about 1.5 million leaves in nested nodes. Run on one
// core: taskset -c 0 build/install/Programs/toolshelf_bench (built with -DMVK_BUILD_BENCH=ON).
#include "DataTree.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const char* const kLeafNames[] = {"Bezeichnung", "Artikelnummer", "DN",         "Laenge",     "Werkstoff",
                                  "Gewicht",     "Preis",         "Einheit",    "Zeta",       "Kvs",
                                  "Hersteller",  "Farbe",         "Druckstufe", "Temperatur", "Norm",
                                  "Text",        "Menge",         "Gruppe",     "Dichte",     "Waermeleitung",
                                  "Rauhigkeit",  "Innen",         "Aussen",     "Wand",       "Bogen",
                                  "Winkel",      "Gewinde",       "Muffe",      "Flansch",    "Stutzen"};

struct BenchFile {
  std::string folder;
  std::string path;
  size_t size = 0;
  size_t leaves = 0;

  BenchFile() {
    std::string pattern = (fs::temp_directory_path() / "treebench-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    path = folder + "/catalogue.txt";
    std::ofstream out(path, std::ios::binary);
    std::string chunk = "\xEF\xBB\xBF[Katalog]\r\n\tVersion:3:1\r\n";
    char line[160];
    for (int group = 0; group < 500; ++group) {
      chunk += "\t[Gruppe " + std::to_string(group) + "]\r\n";
      for (int article = 0; article < 100; ++article) {
        chunk += "\t\t[Artikel]\r\n";
        for (int k = 0; k < 30; ++k) {
          int n = std::snprintf(line, sizeof line, "\t\t\t%s:%d,%02d:Größe %d\r\n", kLeafNames[k],
                                group * 7 + k, article, article * 3 + k);
          chunk.append(line, static_cast<size_t>(n));
          ++leaves;
        }
        chunk += "\t\t[ENDE_Artikel]\r\n";
      }
      chunk += "\t[ENDE_Gruppe " + std::to_string(group) + "]\r\n";
      out << chunk;
      size += chunk.size();
      chunk.clear();
    }
    chunk = "[ENDE_Katalog]\r\n";
    out << chunk;
    size += chunk.size();
  }
  ~BenchFile() { fs::remove_all(folder); }
};

BenchFile& File() {
  static BenchFile file;
  return file;
}

double PeakRssBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

void BM_ReadTreeFile(benchmark::State& state) {
  BenchFile& file = File();
  for (auto _ : state) {
    std::unique_ptr<CNode> root = CNode::ReadFromFile(file.path.c_str(), false, ':');
    benchmark::DoNotOptimize(root.get());
    if (!root || root->NrOfChildren() != 500) state.SkipWithError("tree not read");
    state.PauseTiming();  // freeing the tree is not reading
    root.reset();
    ::malloc_trim(0);  // so the next read starts from what the process really needs
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size));
  state.counters["file_MB"] = static_cast<double>(file.size) / 1e6;
  state.counters["leaves"] = static_cast<double>(file.leaves);
  state.counters["peak_rss_per_file_size"] = PeakRssBytes() / static_cast<double>(file.size);
}

void BM_WriteTreeFile(benchmark::State& state) {
  BenchFile& file = File();
  std::unique_ptr<CNode> root = CNode::ReadFromFile(file.path.c_str(), false, ':');
  const std::string out = file.folder + "/written.txt";
  for (auto _ : state) {
    if (!root->WriteToFile(out.c_str(), false, true, true, 0, ':')) state.SkipWithError("not written");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(out)));
  if (fs::file_size(out) != file.size) state.SkipWithError("written file differs in size");
  state.counters["peak_rss_per_file_size"] = PeakRssBytes() / static_cast<double>(file.size);
}

void BM_WriteTreeToMemory(benchmark::State& state) {
  BenchFile& file = File();
  std::unique_ptr<CNode> root = CNode::ReadFromFile(file.path.c_str(), false, ':');
  size_t size = 0;
  for (auto _ : state) {
    std::string text;
    root->WriteToString(text, false, true, true, 0, ':');
    size = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

}  // namespace

BENCHMARK(BM_ReadTreeFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteTreeFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteTreeToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
