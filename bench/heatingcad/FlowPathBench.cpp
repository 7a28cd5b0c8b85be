// Flow-path formation, control levels and numbering of a generated system: 1,000 radiators on 40
// risers of 25 floors (about 4,000 segments): the supply and return mains with a tee per riser, per
// floor a shut-off segment and a tee segment in the riser supply, a tee segment in the riser return and
// the radiator's segment between them; a balancing valve at each riser's foot.
#include "HeizungConfig.h"
#include "HzBenchWorld.h"
#include "HzNetModel.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

struct BenchNetwork {
  std::vector<std::unique_ptr<HzBenchPart>> parts;
  std::unique_ptr<heating::mvkNetAnlage> system = std::make_unique<heating::mvkNetAnlage>();

  HzBenchPart* part(uint16_t code, int32_t side) {
    parts.push_back(std::make_unique<HzBenchPart>(code, side));
    return parts.back().get();
  }
  heating::mvkNetBauteil* segment(heating::mvkNetBauteil* from,
                                  std::vector<heating::mvkNetBauteil*> components) {
    heating::mvkNetTeilstrecke* made = hzBenchSegment(*system, from, components);
    made->calcValues.length = static_cast<float>(system->teilstrecken.size() % 17);
    return components.back();
  }

  BenchNetwork(int risers, int floors) {
    using namespace heating;
    HzBenchPart* boiler = part(kHzKessel, 1);
    system->quelle = boiler;
    heating::mvkNetBauteil* supplyMain = boiler;
    heating::mvkNetBauteil* returnMain = boiler;
    for (int r = 0; r < risers; ++r) {
      supplyMain = segment(supplyMain, {part(kHzRohr, 1), part(kHzTStueck, 1)});
      returnMain = segment(returnMain, {part(kHzRohr, 0), part(kHzTStueck, 0)});
      heating::mvkNetBauteil* up = segment(supplyMain, {part(kHzRohr, 1), part(kHzStrangventil, 1)});
      heating::mvkNetBauteil* down = returnMain;
      for (int f = 0; f < floors; ++f) {
        up = segment(up, {part(kHzRohr, 1), part(kHzAbsperrventil, 1)});
        up = segment(up, {part(kHzRohr, 1), part(kHzTStueck, 1)});
        down = segment(down, {part(kHzRohr, 0), part(kHzTStueck, 0)});
        HzBenchPart* back = part(kHzRohr, 0);
        segment(up, {part(kHzRohr, 1), part(kHzWaermeverbraucher, 1), back});
        hzBenchLink(back, down);
      }
    }
  }
};

void BM_FormLevelAndNumberFlowPaths(benchmark::State& state) {
  CHeizungConfig config;
  setHeizungConfig(&config);
  auto saved = setHzNetContainer(std::make_unique<mvkNetContainer>());
  size_t paths = 0, segments = 0;
  bool formed = false;
  for (auto _ : state) {
    state.PauseTiming();
    auto network = std::make_unique<BenchNetwork>(40, static_cast<int>(state.range(0)));
    state.ResumeTiming();
    formed = network->system->buildFliesswege();
    network->system->assignControlLevels();
    int32_t counter = 0;
    network->system->sortAndNumberFliesswege(counter);
    state.PauseTiming();
    paths = network->system->getFliesswegCount();
    segments = network->system->getTeilstreckenCount();
    network.reset();
    state.ResumeTiming();
  }
  setHzNetContainer(std::move(saved));
  setHeizungConfig(nullptr);
  if (!formed) state.SkipWithError("the generated network did not form");
  state.counters["paths"] = static_cast<double>(paths);
  state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(BM_FormLevelAndNumberFlowPaths)->Arg(25)->Unit(benchmark::kMillisecond);

}  // namespace
