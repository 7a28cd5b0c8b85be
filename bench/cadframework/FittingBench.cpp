// Tee determination in a pipe system of 300 tees and 200 reducers: 500 distinct requests that need
// reducers (goal: under 1 s together on one core), and a repeated plain-tee request, which the cache
// answers.
#include "MatArtikelSet.h"
#include "MatRecordList.h"
#include "RohrNetzSystem.h"
#include "os/MessageBox.h"

#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kSmallest = 10, kSizes = 60, kTees = 300, kRequests = 500;

MATHANDLE handleOf(const std::string& text) {
  MATHANDLE handle = MatStringToHandle(text.c_str());
  return handle ? handle : MatAddString(text.c_str());
}

MATHANDLE connection(int size) {
  return handleOf("K" + std::to_string(size));
}

CMatTableBody* structOfHandles(const char* name) {
  CMatTableBody* table = MatCreateTable(nullptr, name, MAT_STRUCT, 1);
  const uint32_t definition[] = {1, MAT_COL_HANDLE};
  MatSetStructDef(table, definition);
  return table;
}

void addConnections(CMatTableBody* ends, const std::string& article, std::initializer_list<int> sizes) {
  int row = 0;
  for (int size : sizes) MatSetValue(connection(size), ends, handleOf(article), row++, 0);
}

// Connections K10 ... K69 joining only themselves; reducers from each size down by one to four; tees
// of sizes spread over the range. Requests are triples that no tee has.
struct BenchSystem {
  CMatTableBody* system = nullptr;
  std::vector<std::tuple<MATHANDLE, MATHANDLE, MATHANDLE>> requests;

  BenchSystem() {
    MatReleaseAll();
    MatCreateRecord("BNCH", "Bench", nullptr);
    CMatTableBody* sizes = MatCreateTable(nullptr, "Dimensionen", MAT_INT, 1);
    CMatTableBody* joins = structOfHandles("Anschlusstypen");
    CMatTableBody* ends = structOfHandles("Anschluesse");
    for (int size = kSmallest; size < kSmallest + kSizes; ++size) {
      MatSetValue(static_cast<int32_t>(size), sizes, connection(size), 0, 0);
      MatSetValue(connection(size), joins, connection(size), 0, 0);
    }
    CMatTableBody* root = MatCreateTable(nullptr, "Bench", MAT_VOID, 1);
    system = MatCreateTable(MatCreateTable(root, "Systeme", MAT_VOID, 1), "SYS", MAT_VOID, 1);
    CMatTableBody* reducers = MatCreateTable(system, "ReduzierungenUebergaenge", MAT_VOID, 1);
    int count = 0;
    for (int step = 1; step <= 4 && count < 200; ++step)
      for (int size = kSmallest + step; size < kSmallest + kSizes && count < 200; ++size, ++count) {
        std::string name = "R" + std::to_string(size) + "-" + std::to_string(size - step);
        addConnections(ends, name, {size, size - step});
        MatAddKey(reducers, handleOf(name));
      }
    CMatTableBody* tees = MatCreateTable(system, "T-Stueck", MAT_VOID, 1);
    std::set<std::tuple<int, int, int>> taken;
    for (int i = 0; i < kTees; ++i) {
      int big = 20 + (i * 7) % 50, branch = kSmallest + (i * 11) % (big - 9),
          small = kSmallest + (i * 13) % (big - 9);
      if (!taken.insert({big, branch, small}).second) continue;
      std::string name = "T" + std::to_string(i);
      addConnections(ends, name, {big, branch, small});
      MatAddKey(tees, handleOf(name));
    }
    // Spread over all sizes by a fixed pseudo-random sequence.
    uint32_t state = 12345;
    auto next = [&state](int range) {
      state = state * 1103515245u + 12345u;
      return static_cast<int>((state >> 8) % static_cast<uint32_t>(range));
    };
    while (static_cast<int>(requests.size()) < kRequests) {
      int big = 20 + next(50), branch = kSmallest + next(big - 9), small = kSmallest + next(big - 9);
      if (taken.insert({big, branch, small}).second)
        requests.emplace_back(connection(big), connection(branch), connection(small));
    }
  }
  ~BenchSystem() { MatReleaseAll(); }
};

void BM_DistinctTeeRequests(benchmark::State& state) {
  os::RecordingMessageBoxHost boxes;
  BenchSystem bench;
  int answered = 0;
  for (auto _ : state) {
    CRohrNetzSystem pipe("Bench");
    pipe.Load(bench.system);
    for (auto [big, branch, small] : bench.requests) {
      MATHANDLE article = 0, out[3];
      answered += pipe.FindTee(article, false, big, small, branch, out) != 0;
    }
  }
  state.counters["answered"] = answered / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DistinctTeeRequests)->Unit(benchmark::kMillisecond);

void BM_RepeatedPlainTee(benchmark::State& state) {
  os::RecordingMessageBoxHost boxes;
  BenchSystem bench;
  CRohrNetzSystem pipe("Bench");
  pipe.Load(bench.system);
  auto [big, branch, small] = bench.requests.front();
  MATHANDLE article = 0, out[3];
  pipe.FindTee(article, false, big, small, branch, out);
  for (auto _ : state) benchmark::DoNotOptimize(pipe.FindTee(article, false, big, small, branch, out));
}
BENCHMARK(BM_RepeatedPlainTee);

}  // namespace

BENCHMARK_MAIN();
