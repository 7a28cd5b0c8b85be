// The hot-water ejection check over 1,000 taps, each at the end of its own 30 m run of ten 3 m pipes
// (four DN 25, three DN 20, three DN 15, losing heat to 20 °C surroundings), drawing 0.15 l/s.
#include "../../potablecad/tests/RohrTestSupport.h"
#include "BauteilTypen.h"
#include "Config1988.h"
#include "Fliessweg.h"
#include "NetContainer.h"
#include "PipeSimulation.h"
#include "SizingSteps.h"
#include "Teilstrecke.h"
#include "Verbraucher.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Builds one network by hand, once, and then times repeated calls of checkEjectionTime on it. Each
// tap gets its own segment, which the network reaches in two ways: through the collector path at
// the head of the supply list and through the flow path that ends at the tap. The components stay
// owned by the local vector; the segments hold plain pointers to them.
void BM_CheckEjectionTime(benchmark::State& state) {
  const int taps = static_cast<int>(state.range(0));
  getC1988Config().calcLevel = C1988Config::kPeakFlows;
  mvkNetContainer* network = installTestNetworkWithAnlage();
  network->createSupplyList(std::make_unique<mvkNetFliessweg>());
  mvkNetFliessweg* collector = network->getSupplyList().head->path.get();
  std::vector<std::unique_ptr<mvkNetBauteil>> parts;
  for (int i = 0; i < taps; ++i) {
    auto* segment = new mvkNetTeilstrecke();
    segment->calcRecord.mediumFlags = kTwWarm;
    for (int p = 0; p < 10; ++p) {
      const int dn = p < 4 ? 25 : p < 7 ? 20 : 15;
      parts.push_back(makeTestRohr(dn));
      auto* pipe = static_cast<Rohr*>(parts.back().get());
      // The nominal size is in millimetres and the diameter in metres: DN 25 gives 0.025 + 0.002 =
      // 0.027.
      pipe->dimension.outerDiameter = dn * 0.001 + 0.002;
      pipe->ambientTemperature = 20;
      pipe->setLength(3);
      segment->bauteile.push_back(pipe);
    }
    parts.push_back(createBauteil(kTwVerbraucher, "Bauteil", "1988", "", "", nullptr));
    auto* tap = dynamic_cast<Verbraucher*>(parts.back().get());
    tap->own.qwd = 0.15e-3f;
    tap->warmPipes = 1;
    segment->bauteile.push_back(tap);
    collector->teilstrecken.push_back(segment);
    auto* path = new mvkNetFliessweg();
    path->number = i + 1;
    path->teilstrecken = {segment};
    path->endBauteil = tap;
    path->calcRecord.mediumFlags = kTwWarm;
    network->addFliessweg(path);
  }
  for (auto _ : state) checkEjectionTime();
  state.counters["simulated"] = hasEjectionResults() ? 1 : 0;
  // Takes the network out while the pipes and taps still exist; they are destroyed when the
  // function returns, and its segments point to them.
  setNetContainer(nullptr);
}
BENCHMARK(BM_CheckEjectionTime)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
