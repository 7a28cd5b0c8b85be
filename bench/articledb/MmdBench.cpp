// A generated catalogue of 200,000 articles with the standard tables (about 90 MB), in both file
// formats (argument 2: "MMD2", the one imports and new records make; 3: "MMD3"): opening and reading
// every value, saving, and the two lookups every network module makes per article.
#include "../BenchSupport.h"
#include "../MemoryFolder.h"
#include "MatModel.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kMmdBenchArticles = 200000;

struct Catalogue {
  MemoryFolder folder{"mmdbench"};
  std::string path;
  size_t bytes = 0;
  size_t poolEntries = 0;

  explicit Catalogue(bool newer) {
    path = folder.path() + "/Katalog.mmd";

    MatFrame& frame = MatFrame::Get();
    frame.Clear();
    CMatDatenSatz* record = frame.AddRecord();
    std::memcpy(record->id, "BNCH", 4);
    record->newerFormat = newer;
    frame.MakeCurrent(record);

    CMatTableBody* shortTexts = MatCreateTable(nullptr, "KurzText", MAT_STRING, 1);
    CMatTableBody* longRefs = MatCreateTable(nullptr, "LangText", MAT_HANDLE, 1);
    CMatTableBody* longTexts = MatCreateTable(nullptr, "DATANORM_T", MAT_STRING, 1);
    CMatTableBody* rows = MatCreateTable(nullptr, "DATANORM_D", MAT_STRUCT, 1);
    const uint32_t rowDef[] = {2, MAT_COL_TEXT, MAT_COL_HANDLE};
    MatSetStructDef(rows, rowDef);
    CMatTableBody* info = MatCreateTable(nullptr, "ArtikelInfo2", MAT_STRUCT, 1);
    const uint32_t infoDef[] = {7,           MAT_COL_INT, MAT_COL_INT, MAT_COL_FLOAT,
                                MAT_COL_INT, MAT_COL_INT, MAT_COL_INT, MAT_COL_INT};
    MatSetStructDef(info, infoDef);
    CMatTableBody* prices = MatCreateTable(nullptr, "Preis", MAT_FLOAT, 2);
    CMatTableBody* groups = MatCreateTable(nullptr, "Warengruppe", MAT_HANDLE, 1);
    CMatTableBody* catalogue = MatCreateTable(nullptr, "Katalog", MAT_VOID, 1);
    std::vector<CMatTableBody*> series;
    for (int g = 0; g < 100; ++g) {
      CMatTableBody* group = MatCreateTable(catalogue, ("Gruppe " + std::to_string(g)).c_str(), MAT_VOID, 1);
      for (int s = 0; s < 10; ++s)
        series.push_back(MatCreateTable(group, ("Serie " + std::to_string(s)).c_str(), MAT_HANDLE, 1));
    }
    MATHANDLE block = MatAddString("Textbaustein");
    MatSetValue("Nennweite DN $$$, Länge $$$$ mm", MatCreateTable(nullptr, "DATANORM_E", MAT_STRING, 1),
                block, 0, 0);

    std::string longText(240, 'x');
    for (int a = 0; a < kMmdBenchArticles; ++a) {
      std::string number = "ART-" + std::to_string(1000000 + a);
      MATHANDLE article = MatAddString(number.c_str());
      MATHANDLE textHandle = MatAddString(("LT-" + std::to_string(a)).c_str());
      MatSetValue(("Kupferrohr hart " + std::to_string(a % 54) + " x 1,0 mm\r\nin Stangen zu 5 m").c_str(),
                  shortTexts, article, 0, 0);
      MatSetValue(textHandle, longRefs, article, 0, 0);
      longText.replace(0, number.size(), number);
      MatSetValue(longText.c_str(), longTexts, textHandle, 0, 0);
      MatSetValue("15", rows, article, 0, 0);
      MatSetValue(block, rows, article, 0, 1);
      MatSetValue("Zusatztext zur Zeile", rows, article, 1, 0);
      MatSetValue(60, info, article, 0, 6);
      MatSetValueFloat(12.5 + a % 100, info, article, 0, 2);
      MatSetValueFloat(3.25 * (a % 1000), prices, article, 0, 0);
      MatSetValueFloat(2.0, prices, article, 1, 0);
      MatSetValue(series[static_cast<size_t>(a) % series.size()]->handle, groups, article, 0, 0);
      MatSetValue(article, series[static_cast<size_t>(a) % series.size()], article, 0, 0);
    }
    record->path = path;
    record->Save();
    bytes = fs::file_size(path);
    poolEntries = record->idToText.size();
    frame.Clear();
  }
};

// 2: "MMD2", 3: "MMD3".
Catalogue& TheCatalogue(int64_t format) {
  if (format == 2) {
    static Catalogue older(false);
    return older;
  }
  static Catalogue newer(true);
  return newer;
}

CMatDatenSatz* Open(const Catalogue& c) {
  MatFrame& frame = MatFrame::Get();
  frame.Clear();
  CMatDatenSatz* record = frame.AddRecord();
  record->path = c.path;
  frame.MakeCurrent(record);
  record->Load();
  return record;
}

void ReadEverything(CMatTableBody& table) {
  table.EnsureBody();
  table.EnsureValues();
  for (auto& sub : table.subTables) ReadEverything(*sub);
}

void BM_OpenPoolAndHeaders(benchmark::State& state) {
  Catalogue& c = TheCatalogue(state.range(0));
  for (auto _ : state) {
    CMatDatenSatz* record = Open(c);
    benchmark::DoNotOptimize(record->tables.size());
  }
  state.counters["pool_entries_per_s"] =
      benchmark::Counter(static_cast<double>(c.poolEntries), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["file_MB"] = static_cast<double>(c.bytes) / 1e6;
}
BENCHMARK(BM_OpenPoolAndHeaders)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a planner waits for when a catalogue is searched whole: opening plus every value of every table.
void BM_OpenAndReadAllValues(benchmark::State& state) {
  Catalogue& c = TheCatalogue(state.range(0));
  for (auto _ : state) {
    CMatDatenSatz* record = Open(c);
    for (auto& table : record->tables) ReadEverything(*table);
  }
  benchsupport::SetThroughput(state, static_cast<double>(c.bytes), c.path);
}
BENCHMARK(BM_OpenAndReadAllValues)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Save(benchmark::State& state) {
  Catalogue& c = TheCatalogue(state.range(0));
  CMatDatenSatz* record = Open(c);
  for (auto& table : record->tables) ReadEverything(*table);
  for (auto _ : state) record->Save();
  benchsupport::SetThroughput(state, static_cast<double>(c.bytes), c.path);
  MatFrame::Get().Clear();
}
BENCHMARK(BM_Save)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GetTableThreeLevels(benchmark::State& state) {
  Catalogue& c = TheCatalogue(3);
  Open(c);
  std::vector<std::string> paths;
  for (int i = 0; i < 1000; ++i)
    paths.push_back("Katalog.Gruppe " + std::to_string(i % 100) + ".Serie " + std::to_string(i % 10));
  size_t i = 0;
  for (auto _ : state) {
    CMatTableBody* table = nullptr;
    benchmark::DoNotOptimize(MatGetTable(table, nullptr, paths[i++ % paths.size()].c_str()));
    benchmark::DoNotOptimize(table);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_GetTableThreeLevels)->UseRealTime();

void BM_GetValueByKey(benchmark::State& state) {
  Catalogue& c = TheCatalogue(3);
  CMatDatenSatz* record = Open(c);
  CMatTableBody* prices = nullptr;
  MatGetTable(prices, nullptr, "Preis");
  std::vector<MATHANDLE> keys;
  for (int a = 0; a < kMmdBenchArticles; a += 7)
    keys.push_back(record->PoolHandle("ART-" + std::to_string(1000000 + a)));
  uint32_t value = 0;
  MatGetValue(value, prices, keys[0], 0, 0);  // reads the table's values
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(MatGetValue(value, prices, keys[i++ % keys.size()], 1, 0));
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_GetValueByKey)->UseRealTime();

}  // namespace

BENCH_MAIN_WITH_RATIOS();
