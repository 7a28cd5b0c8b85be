// Building a captured network (segments, flow paths, starts and levels, numbering, the installation)
// on a capture of about 20,000 and 100,000 components: risers along a main line, each floor a branch to
// a manifold with four taps (targets: under 0.5 s and under 3 s).
#include "../../potablecad/tests/NetTestSupport.h"
#include "Config1988.h"
#include "NetCapture.h"
#include "NetContainer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kBuildBenchFloors = 20;

class BuildBenchCapture {
 public:
  explicit BuildBenchCapture(int risers) {
    auto capture = std::make_unique<mvkNetErfassung>();
    capture_ = capture.get();
    setNetErfassung(std::move(capture));
    mvkNetBauteil* main = chain({part(kTwHausanschluss, 1), part(kTwRohr, 2)});
    for (int r = 0; r < risers; ++r) {
      mvkNetBauteil* tee = part(kTwTstueck, 3);
      link(main, tee);
      main = chain({tee, part(kTwRohr, 2)});
      mvkNetBauteil* riser = tee;
      for (int f = 0; f < kBuildBenchFloors; ++f) {
        mvkNetBauteil* floor = part(kTwTstueck, 3);
        link(chain({riser, part(kTwRohr, 2)}), floor);
        riser = floor;
        mvkNetBauteil* manifold = part(kTwVerteiler, 5);
        link(chain({floor, part(kTwRohr, 2)}), manifold);
        for (int t = 0; t < 4; ++t) chain({manifold, part(kTwRohr, 2), part(kTwVerbraucher, 1)});
      }
    }
    chain({main, part(kTwAbschluss, 1)});
  }
  ~BuildBenchCapture() {
    setNetContainer(nullptr);
    setNetErfassung(nullptr);
  }
  size_t size() const { return capture_->getCount(); }

 private:
  mvkNetBauteil* part(uint16_t type, int connections) {
    auto made = std::make_unique<NetTestBauteil>(type);
    for (int i = 0; i < connections; ++i) made->addConnection();
    made->medium = kTwKalt;
    mvkNetBauteil* raw = made.get();
    capture_->add(std::move(made));
    return raw;
  }
  // Joins a's first free connection to b's.
  static void link(mvkNetBauteil* a, mvkNetBauteil* b) {
    auto freeSlot = [](mvkNetBauteil* p) {
      int slot = 0;
      while (slot + 1 < p->getNeighbourCount() && p->getNeighbour(slot)) ++slot;
      return slot;
    };
    const int slotA = freeSlot(a), slotB = freeSlot(b);
    a->setNeighbour(slotA, b);
    b->setNeighbour(slotB, a);
  }
  // Links the parts in a row; the last one.
  static mvkNetBauteil* chain(const std::vector<mvkNetBauteil*>& parts) {
    for (size_t i = 0; i + 1 < parts.size(); ++i) link(parts[i], parts[i + 1]);
    return parts.back();
  }
  mvkNetErfassung* capture_ = nullptr;
};

void BM_BuildNetwork(benchmark::State& state) {
  BuildBenchCapture capture(static_cast<int>(state.range(0)));
  std::string message;
  for (auto _ : state) {
    state.PauseTiming();
    setNetContainer(std::make_unique<mvkNetContainer>());
    state.ResumeTiming();
    if (getNetContainer()->buildNetwork(message) != kTwOk) state.SkipWithError(message.c_str());
  }
  state.counters["components"] = static_cast<double>(capture.size());
}
BENCHMARK(BM_BuildNetwork)->Arg(80)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
