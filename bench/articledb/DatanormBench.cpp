// A generated DATANORM 4 file of 500,000 articles (A, B and two-line T records, about 150 MB) read
// into a fresh record with the standard article tables.
#include "../BenchSupport.h"
#include "../MemoryFolder.h"
#include "DnReader.h"
#include "MatArticles.h"
#include "MatModel.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr int kArticles = 500000;

struct DatanormFile {
  MemoryFolder folder{"dnbench"};
  std::string path;
  size_t bytes = 0;

  DatanormFile() {
    path = folder.path() + "/ARTIKEL.001";
    std::string header = "V 010105Benchmark";
    header.resize(123, ' ');
    std::string text = header + "04EUR\r\n";
    text.reserve(160u * 1000 * 1000);
    char line[1024];
    for (int i = 0; i < kArticles; ++i) {
      int n =
          std::snprintf(line, sizeof line,
                        "A;N;ART%07d;00;Rohrbogen 90 Grad DN %d verzinkt aus Temperguss;Ausfuehrung %d;1;2;"
                        "Stk;%08d;RG%d;HWG%d;TX%07d;\r\n"
                        "B;N;ART%07d;MC%07d;ALT%07d;S%d;x;1;1;40%011d;BILD%d.TIF;WG%d;1;10;;;\r\n"
                        "T;N;TX%07d;;01;;Langtext erste Zeile zum Artikel %d mit etwas mehr Inhalt;00;\r\n"
                        "T;N;TX%07d;;02;;Zweite Zeile: Werkstoff, Normen und Einbauhinweise fuer %d;00;\r\n",
                        i, i % 200, i % 7, 100 + i % 90000, i % 40, i % 30, i, i, i, i, i % 500, i, i % 300,
                        i % 90, i, i, i, i);
      text.append(line, static_cast<size_t>(n));
    }
    text += '\x1A';
    bytes = text.size();
    std::ofstream(path, std::ios::binary) << text;
  }
};

void BM_DatanormImport(benchmark::State& state) {
  static DatanormFile file;
  for (auto _ : state) {
    state.PauseTiming();
    MatFrame& frame = MatFrame::Get();
    frame.Clear();
    CMatDatenSatz* record = frame.AddRecord();
    frame.MakeCurrent(record);
    MatEnsureArticleTables();
    state.ResumeTiming();
    CDnReader reader;
    benchmark::DoNotOptimize(reader.Load(file.path, true));
  }
  state.SetItemsProcessed(state.iterations() * kArticles);
  benchsupport::SetThroughput(state, static_cast<double>(file.bytes), file.path);
  MatFrame::Get().Clear();
}
BENCHMARK(BM_DatanormImport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
