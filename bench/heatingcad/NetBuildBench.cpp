// The heating network build's segment walk and levels over a generated network: 101 strands of about
// 100 components each (a source, a ladder of 14 branches between a supply and a return run of tees, an
// end component), 10,302 components in all, chained by 100 strand couplings (the end of each strand is
// an outlet feeding the next strand's inlet), captured last strand first so that the levels settle
// over the most passes.
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "NetCapture.h"
#include "cad/Database.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A component with no calculation behind it: it offers the build its neighbours, its connections
// and the answers of accessValue.
class BenchBuildPart : public heating::mvkNetBauteil {
 public:
  explicit BenchBuildPart(uint16_t code) : mvkNetBauteil("Bauteil", "", "", "", nullptr, code) {}
  void initValues() override {}
  void calculate() override {}
  void applyCalcResult(const HzBerechnungsWerte&) override {}
  void resetCalcValues() override {}
  HzRohrDimension* getConnectionRecord(const mvkNetBauteil*) override { return nullptr; }
  int adoptDimension() override { return 0; }
  int getDimensionText(std::string& text) override {
    text.clear();
    return 0;
  }
  std::string getBlockName() const override { return {}; }
  // The code decides what value must point to: a double for 68 and 69, a component pointer for 76,
  // a string for 77. Code 78 is answered without writing anything, and 0 tells the caller that a
  // code is not answered. Code 76 returns 1 even when linkedInlet is null.
  int accessValue(int code, void* value, int) override {
    switch (code) {
      case 68:
        *static_cast<double*>(value) = 353.15;
        return 1;
      case 69:
        *static_cast<double*>(value) = 333.15;
        return 1;
      case 76:
        *static_cast<mvkNetBauteil**>(value) = linkedInlet;
        return 1;
      case 77:
        static_cast<std::string*>(value)->clear();
        return 1;
      case 78:
        return 1;
      default:
        return 0;
    }
  }
  // Fills one direction only, so link in benchStrand calls it on both parts. The size of
  // connections before the push is the next free slot, which keeps neighbours[k] and
  // connections[k] on the same part: a tee's third call fills slot 2.
  void connect(BenchBuildPart* other) {
    neighbours[connections.size()] = other;
    connections.push_back(std::make_unique<mvkNetAnschluss>());
    connections.back()->object = other;
  }
  mvkNetBauteil* linkedInlet = nullptr;
};

// source and end point into parts and own nothing. They stay valid when the parts move into a
// capture, since only the owning pointers move.
struct BenchStrand {
  std::vector<std::unique_ptr<BenchBuildPart>> parts;
  BenchBuildPart* source = nullptr;
  BenchBuildPart* end = nullptr;
};

// Makes four parts plus seven per rung, so 14 rungs give 4 + 14 * 7 = 102. The order of the link
// calls decides the slots: the source has the return run in slot 0 and the supply run in slot 1,
// the end part the other way round.
BenchStrand benchStrand(uint16_t sourceType, uint16_t endType, int rungs) {
  BenchStrand strand;
  auto make = [&](uint16_t code) {
    strand.parts.push_back(std::make_unique<BenchBuildPart>(code));
    return strand.parts.back().get();
  };
  auto link = [](BenchBuildPart* a, BenchBuildPart* b) {
    a->connect(b);
    b->connect(a);
  };
  strand.source = make(sourceType);
  BenchBuildPart* returnStart = make(heating::kHzRohr);
  link(strand.source, returnStart);
  BenchBuildPart* supply = make(heating::kHzRohr);
  link(strand.source, supply);
  BenchBuildPart* back = returnStart;
  for (int i = 0; i < rungs; ++i) {
    BenchBuildPart* supplyTee = make(heating::kHzTStueck);
    BenchBuildPart* returnTee = make(heating::kHzTStueck);
    link(supply, supplyTee);
    link(back, returnTee);
    BenchBuildPart* in = make(heating::kHzRohr);
    BenchBuildPart* consumer = make(heating::kHzWaermeverbraucher);
    BenchBuildPart* out = make(heating::kHzRohr);
    link(supplyTee, in);
    link(in, consumer);
    link(consumer, out);
    link(out, returnTee);
    // Both runs go on with a new pipe behind their tee, which the next rung, or the end part after
    // the last rung, is joined to.
    supply = make(heating::kHzRohr);
    back = make(heating::kHzRohr);
    link(supplyTee, supply);
    link(returnTee, back);
  }
  strand.end = make(endType);
  link(supply, strand.end);
  link(strand.end, back);
  return strand;
}

void fillStrands(mvkNetErfassung& capture, int couplings) {
  std::vector<BenchStrand> strands;
  for (int i = 0; i <= couplings; ++i)
    strands.push_back(benchStrand(i == 0 ? heating::kHzKessel : heating::kHzStrangeingang,
                                  i < couplings ? heating::kHzStrangausgang : heating::kHzWaermeverbraucher,
                                  14));
  // Done once all strands exist, because the end of strand i needs the source of strand i + 1. The
  // last strand's end keeps its null inlet.
  for (int i = 0; i < couplings; ++i)
    strands[static_cast<size_t>(i)].end->linkedInlet = strands[i + 1u].source;
  for (auto it = strands.rbegin(); it != strands.rend(); ++it)
    for (auto& part : it->parts) capture.add(std::move(part));
}

void BM_FormSegmentsAndLevels(benchmark::State& state) {
  cad::Database db;
  cad::setWorkingDatabase(&db);
  CHeizungConfig config;
  setHeizungConfig(&config);
  auto saved = setHzNetContainer(std::make_unique<mvkNetContainer>());
  size_t segments = 0;
  int highest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto capture = std::make_unique<mvkNetErfassung>();
    fillStrands(*capture, static_cast<int>(state.range(0)));
    setHzNetErfassung(std::move(capture));
    mvkNetContainer& network = *getHzNetContainer();
    network.clear();
    state.ResumeTiming();
    // The levels are skipped when the segments could not be formed.
    const bool formed = network.formSegments() && network.orderByLevel();
    state.PauseTiming();
    if (!formed) state.SkipWithError("the build failed");
    segments = network.fliesswege.front()->teilstrecken.size();
    // Read after the ordering, when the last segment is taken to have the highest level, and
    // before clear() below.
    highest = network.fliesswege.front()->teilstrecken.back()->level;
    // The network is cleared first, while the capture dropped on the next line still holds the
    // components.
    network.clear();
    setHzNetErfassung(nullptr);
    state.ResumeTiming();
  }
  // 102 is the part count of a strand with 14 rungs and has to change with them; 100 couplings
  // give 101 * 102 = 10,302.
  state.counters["components"] = static_cast<double>((state.range(0) + 1) * 102);
  state.counters["segments"] = static_cast<double>(segments);
  state.counters["highest_level"] = highest;
  setHzNetContainer(std::move(saved));
  setHeizungConfig(nullptr);
  cad::setWorkingDatabase(nullptr);
}
BENCHMARK(BM_FormSegmentsAndLevels)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
