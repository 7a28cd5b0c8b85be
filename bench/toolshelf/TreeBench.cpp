// Reading and writing a large bracket tree file, the form every catalogue, setting and scheme takes.
// The file: UTF-8 with its mark, about 50 MB, about 1.5 million leaves in nested nodes, in a folder in
// memory (the disk is not what is measured). See bench/README.md for the goals.
#include "../BenchSupport.h"
#include "../MemoryFolder.h"
#include "DataTree.h"

#include <malloc.h>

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
  MemoryFolder memory{"treebench"};
  std::string folder = memory.path();
  std::string path;
  size_t size = 0;
  size_t leaves = 0;

  BenchFile() {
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
};

BenchFile& File() {
  static BenchFile file;
  return file;
}

using benchsupport::PeakRssBytes;

void BM_ReadTreeFile(benchmark::State& state) {
  BenchFile& file = File();
  ::malloc_trim(0);
  benchsupport::ResetPeakRss();
  for (auto _ : state) {
    std::unique_ptr<CNode> root = CNode::ReadFromFile(file.path.c_str(), false, ':');
    benchmark::DoNotOptimize(root.get());
    if (!root || root->NrOfChildren() != 500) state.SkipWithError("tree not read");
    state.PauseTiming();  // freeing the tree is not reading
    root.reset();
    ::malloc_trim(0);  // so the next read starts from what the process really needs
    state.ResumeTiming();
  }
  state.counters["peak_per_file"] = PeakRssBytes() / static_cast<double>(file.size);
  state.counters["file_MB"] = static_cast<double>(file.size) / 1e6;
  state.counters["leaves"] = static_cast<double>(file.leaves);
  benchsupport::SetThroughput(state, static_cast<double>(file.size), file.path);
}

void BM_WriteTreeFile(benchmark::State& state) {
  BenchFile& file = File();
  std::unique_ptr<CNode> root = CNode::ReadFromFile(file.path.c_str(), false, ':');
  const std::string out = file.folder + "/written.txt";
  ::malloc_trim(0);
  benchsupport::ResetPeakRss();  // the tree is in memory: what writing adds is measured with it
  for (auto _ : state) {
    if (!root->WriteToFile(out.c_str(), false, true, true, 0, ':')) state.SkipWithError("not written");
  }
  state.counters["peak_per_file"] = PeakRssBytes() / static_cast<double>(file.size);
  if (fs::file_size(out) != file.size) state.SkipWithError("written file differs in size");
  benchsupport::SetThroughput(state, static_cast<double>(fs::file_size(out)), file.path);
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
  benchsupport::SetThroughput(state, static_cast<double>(size), file.path);
}

}  // namespace

BENCHMARK(BM_ReadTreeFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteTreeFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteTreeToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCH_MAIN_WITH_RATIOS();
