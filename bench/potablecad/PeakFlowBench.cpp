// The flow collection and the peak flows of a sizing run on a generated building of 100,000 segments:
// 834 risers of 20 floors, each floor an apartment (a usage unit) of four taps on a floor branch
// (target: each under 1 s).
#include "../../potablecad/tests/NetTestSupport.h"
#include "BauteilTypen.h"
#include "Config1988.h"
#include "Fliessweg.h"
#include "NetAnlage.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "Nutzungseinheit.h"
#include "PeakFlow.h"
#include "ReportUtil.h"
#include "Teilstrecke.h"
#include "Verbraucher.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Generates the building once and shares it between two benchmarks, one for collecting the
// segments' flow parts and one for the peak flows calculated afterwards. Segments are linked to
// parent and children and are also listed in the collector path at the head of the supply list,
// with the root first. The usage units are kept in the global configuration rather than in the
// net, so they are cleared before building and again on destruction.
struct PeakFlowBenchNet {
  static constexpr int kRisers = 834, kFloors = 20, kTaps = 4;

  PeakFlowBenchNet() {
    C1988Config& config = getC1988Config();
    config.method = C1988Config::kDin1988_300;
    config.considerNe = 1;
    config.usageUnits.removeAll();
    network.createSupplyList(std::make_unique<mvkNetFliessweg>());
    network.anlagen.push_back(std::make_unique<mvkNetAnlage>(0));
    network.currentAnlage = network.anlagen.back().get();
    mvkNetTeilstrecke* root = segment(nullptr, {component(kTwRohr, {})});
    static const char* const kCodes[kTaps] = {"WT", "WT", "DU", "BW"};
    static const double kFlows[kTaps] = {0.07, 0.07, 0.15, 0.3};
    for (int r = 0; r < kRisers; ++r) {
      // Grows by one riser segment per floor and is copied into each tap's path. On floor 0 a path
      // has four segments (root, riser, floor branch, tap), on floor 19 it has 23.
      std::vector<mvkNetTeilstrecke*> way{root};
      for (int f = 0; f < kFloors; ++f) {
        way.push_back(segment(way.back(), {component(kTwRohr, {})}));
        mvkNetTeilstrecke* floor = segment(way.back(), {component(kTwRohr, {})});
        std::vector<std::string> ids;
        for (int t = 0; t < kTaps; ++t) {
          ids.push_back("V" + std::to_string(r) + "_" + std::to_string(f) + "_" + std::to_string(t));
          auto* point = static_cast<Verbraucher*>(component(kTwVerbraucher, ids.back()));
          // The table is in l/s and the fixture takes m³/s: 0.07 becomes 0.00007.
          point->fixture.qkw = static_cast<float>(kFlows[t] * 0.001);
          point->own.peakFlowMode = 2;
          point->fixtureKind = kCodes[t];
          network.netzEnden.push_back(point);
          mvkNetTeilstrecke* tap = segment(floor, {point});
          auto* path = new mvkNetFliessweg();
          path->teilstrecken = way;
          path->teilstrecken.push_back(floor);
          path->teilstrecken.push_back(tap);
          path->endBauteil = point;
          path->calcRecord.mediumFlags = kTwKalt;
          path->length = static_cast<float>(f + t);
          network.addFliessweg(path);
          network.currentAnlage->fliesswege.push_back(path);
        }
        // One unit per floor, made of the handles of its four taps, with two of them counted as
        // simultaneous.
        config.usageUnits.addUnit(ids)->simultaneousCount = 2;
      }
    }
  }
  ~PeakFlowBenchNet() { getC1988Config().usageUnits.removeAll(); }

  mvkNetBauteil* component(uint16_t type, const std::string& handle) {
    // Pipes only carry the flow here: a plain component stands for them.
    if (type == kTwRohr)
      parts.push_back(std::make_unique<NetTestBauteil>(type, handle));
    else
      parts.push_back(createBauteil(type, "Bauteil", "1988", "", handle, nullptr));
    return parts.back().get();
  }
  // Creates a segment, enters it in the collector and sets the links both ways between parent and
  // child and between segment and component. A null parent is for the root, which must be created
  // first because the root flow is later read from the front of the collector.
  mvkNetTeilstrecke* segment(mvkNetTeilstrecke* parent, const std::vector<mvkNetBauteil*>& components) {
    auto* s = new mvkNetTeilstrecke();  // owned by the collector
    network.getSupplyList().head->path->teilstrecken.push_back(s);
    for (mvkNetBauteil* c : components) {
      s->bauteile.push_back(c);
      c->owningSegment = s;
    }
    if (parent) {
      parent->children.push_back(s);
      s->parent = parent;
    }
    s->calcRecord.mediumFlags = kTwKalt;
    return s;
  }

  std::vector<std::unique_ptr<mvkNetBauteil>> parts;
  mvkNetContainer network;  // destroyed before the components
};

// Built on the first call and kept until the program ends, so repeated runs of either benchmark do
// not generate the 1 + 834 * 20 * 6 = 100,081 segments again.
PeakFlowBenchNet& peakFlowBenchNet() {
  static PeakFlowBenchNet net;
  return net;
}

void BM_CollectSegmentFlowParts(benchmark::State& state) {
  PeakFlowBenchNet& net = peakFlowBenchNet();
  for (auto _ : state) {
    // Empties the installation's report list so that entries from one iteration do not pile up
    // into the next.
    net.network.currentAnlage->getReportList()->clear();
    collectSegmentFlowParts(net.network);
  }
  state.counters["segments"] =
      static_cast<double>(net.network.getSupplyList().head->path->getTeilstrecken().size());
}
BENCHMARK(BM_CollectSegmentFlowParts)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CalculatePeakFlows(benchmark::State& state) {
  PeakFlowBenchNet& net = peakFlowBenchNet();
  // Collected once outside the loop, so that the flow parts are in place and only the peak flow
  // calculation is timed.
  collectSegmentFlowParts(net.network);
  for (auto _ : state) calculatePeakFlows(net.network);
  // The front segment is the root, which carries the flow of the whole building; the factor turns
  // m³/s into l/s.
  state.counters["root_l_s"] =
      net.network.getSupplyList().head->path->getTeilstrecken().front()->calcRecord.peakFlow * 1000;
}
BENCHMARK(BM_CalculatePeakFlows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
