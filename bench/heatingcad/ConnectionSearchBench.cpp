// The heating connection search over a generated network: rows of pipes 1,000 mm long in mm drawing
// units, joined end to end and in ladders, so that 10,000 pipes (20,000 connection points) lie over
// many capture cells and some pipes span a cell border.
#include "HeizungConfig.h"
#include "HzConnectionSearch.h"
#include "HzNetModel.h"
#include "HzRohr.h"
#include "NetCapture.h"
#include "cad/Database.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

class BenchPipe : public heating::Rohr {
 public:
  BenchPipe(const mvkBasePoint3d& a, const mvkBasePoint3d& b) : Rohr("Rohr", "", "", "", nullptr) {
    for (const mvkBasePoint3d& p : {a, b}) {
      connections.push_back(std::make_unique<mvkNetAnschluss>());
      connections.back()->point = p;
    }
  }
};

// Rows of pipes from x 0 on; every row closed into a ring by two rungs to the next row's ends.
void fillCapture(mvkNetErfassung& capture, int pipes) {
  constexpr int kPerRow = 100;
  constexpr double kLength = 1000;
  const int rows = pipes / (kPerRow + 1);
  for (int row = 0; row < rows; ++row) {
    const double y = row * 2000.0;
    for (int i = 0; i < kPerRow; ++i)
      capture.add(std::make_unique<BenchPipe>(mvkBasePoint3d{i * kLength + 0.3, y, 0},
                                              mvkBasePoint3d{(i + 1) * kLength, y + 0.2, 0}));
    capture.add(
        std::make_unique<BenchPipe>(mvkBasePoint3d{0, y, 0}, mvkBasePoint3d{kPerRow * kLength, y, 0}));
  }
}

void BM_SearchConnections(benchmark::State& state) {
  cad::Database db;
  cad::setWorkingDatabase(&db);
  CHeizungConfig config;
  setHeizungConfig(&config);
  auto saved = setHzNetContainer(std::make_unique<mvkNetContainer>());
  int result = 0;
  size_t kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto capture = std::make_unique<mvkNetErfassung>();
    fillCapture(*capture, static_cast<int>(state.range(0)));
    getHzNetContainer()->clear();
    state.ResumeTiming();
    result = heating::searchConnections(*capture);
    kept = capture->getCount();
    state.PauseTiming();
    capture.reset();
    state.ResumeTiming();
  }
  state.counters["result"] = result;
  state.counters["kept"] = static_cast<double>(kept);
  setHzNetContainer(std::move(saved));
  setHeizungConfig(nullptr);
  cad::setWorkingDatabase(nullptr);
}
BENCHMARK(BM_SearchConnections)->Arg(10100)->Unit(benchmark::kMillisecond);

}  // namespace
