// The circulation simulation of one system of 100 flow paths and 2000 segments, from start flows to
// convergence, in regular operation and in thermal disinfection: a return main of 20 segments with a
// pump at the heater and a manifold at each segment's end, five risers per manifold of 20 segments
// each (insulated pipes losing heat, a riser valve at the foot of each riser: regulating ones with a
// fixed kv, thermostatic ones closing as the water cools).
#include "../../potablecad/tests/NetTestSupport.h"
#include "BauteilTypen.h"
#include "Config1988.h"
#include "Pumpe.h"
#include "ReportUtil.h"
#include "WaterProperties.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"
#include "ZirkSimulation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A pipe (friction r · m², heat loss to 20 °C surroundings) or a riser valve (kv loss; a thermostatic
// one narrows its kv between 55 °C and 50 °C of its inlet).
class ZirkBenchPart : public NetTestBauteil {
 public:
  explicit ZirkBenchPart(uint16_t type) : NetTestBauteil(type) { medium = kTwZirkulation; }
  int checkDesign() override {
    calcRecord->mediumFlags = medium;
    return 0;
  }
  void determinePressureLoss() override {
    mvkNetBauteil::determinePressureLoss();
    for (auto [active, set] : {std::pair{zirkModusBetriebAktiv(), &zirkRecord->betrieb},
                               std::pair{zirkModusDesinfektionAktiv(), &zirkRecord->desinfektion}}) {
      if (!active) continue;
      const double m = set->massenstrom;
      if (kv > 0) {
        double open = 1;
        if (thermostatic) open = std::clamp((set->tEin - 323.15) / 5, 0.05, 1.0);
        const double q = m / 1000 * 3600 / (kv * open);  // m³/h over kv
        set->dpVentil = 1e5 * q * q;
      } else {
        set->dpRohr = r * m * std::fabs(m);
      }
    }
  }
  void calcZirkHeatLoss() override {
    for (ZirkWerte* set : {&zirkRecord->betrieb, &zirkRecord->desinfektion}) {
      const double cp = waterHeatCapacity(set->tEin);
      const double ua = kv > 0 ? 0 : 0.05 * length;  // W/K, insulated
      const double m = std::max(set->massenstrom, 1e-9);
      set->tAus = 293.15 + (set->tEin - 293.15) * std::exp(-ua / (m * cp));
      set->waermestrom = m * cp * (set->tEin - set->tAus);
    }
  }
  double r = 0, kv = 0;
  bool thermostatic = false;
};

struct ZirkBenchSystem {
  static constexpr int kMain = 20, kRisersPerNode = 5, kRiserSegments = 20;

  ZirkBenchSystem() {
    getC1988Config().surcharge = 0;
    hotWater = segment({pipe(1e3)}, kTwWarm);
    std::vector<ZirkBenchPart*> manifolds;
    std::vector<mvkNetTeilstrecke*> main;
    for (int k = 0; k < kMain; ++k) {
      std::vector<mvkNetBauteil*> parts;
      if (k == 0) parts.push_back(pump(20000));
      ZirkBenchPart* first = pipe(2e3);
      if (k > 0) link(manifolds.back(), first);
      parts.push_back(first);
      manifolds.push_back(part(kTwVerteiler));
      parts.push_back(manifolds.back());
      main.push_back(segment(parts));
    }
    // The far risers first, so that the temperature passes meet joined segments already computed.
    for (int k = kMain - 1; k >= 0; --k)
      for (int j = 0; j < kRisersPerNode; ++j) {
        std::vector<mvkNetTeilstrecke*> own(main.begin(), main.begin() + k + 1);
        for (int s = 0; s < kRiserSegments; ++s) {
          std::vector<mvkNetBauteil*> parts;
          if (s == 0) {
            ZirkBenchPart* valve = part(kTwStrangventil);
            valve->kv = 0.3 + 0.05 * j;
            valve->thermostatic = j % 2 == 1;
            link(manifolds[static_cast<size_t>(k)], valve);
            parts.push_back(valve);
          }
          parts.push_back(pipe(4e6 + 1e5 * s));
          own.push_back(segment(parts));
        }
        paths.push_back(std::make_unique<mvkNetFliessweg>());
        mvkNetFliessweg* path = paths.back().get();
        path->number = static_cast<int32_t>(paths.size());
        for (mvkNetTeilstrecke* s : own) path->addTeilstrecke(s);
        auto feeding = std::make_unique<mvkNetFliessweg>();
        feeding->addTeilstrecke(hotWater);
        path->setUpstream(std::move(feeding));
        system.zirkFliesswege.push_back(path);
      }
  }
  ZirkBenchPart* part(uint16_t type) {
    parts.push_back(std::make_unique<ZirkBenchPart>(type));
    return parts.back().get();
  }
  ZirkBenchPart* pipe(double r) {
    ZirkBenchPart* made = part(kTwRohr);
    made->r = r;
    made->length = 5;
    return made;
  }
  Pumpe* pump(double head) {
    std::unique_ptr<mvkNetBauteil> made = createBauteil(kTwPumpe, "Pumpe", "1988", "", "", nullptr);
    auto* typed = static_cast<Pumpe*>(made.release());
    pumps.emplace_back(typed);
    typed->medium = kTwZirkulation;
    typed->head = typed->disinfectionHead = head / 10000;
    return typed;
  }
  void link(ZirkBenchPart* manifold, ZirkBenchPart* other) {
    // The neighbour slots come ready-made; the connection records count the links.
    const int at = manifold->getConnectionCount();
    manifold->addConnection();
    other->addConnection();
    NetTestParts::link(manifold, at, other, other->getConnectionCount() - 1);
  }
  mvkNetTeilstrecke* segment(const std::vector<mvkNetBauteil*>& components,
                             uint16_t medium = kTwZirkulation) {
    segments.push_back(makeNetTestSegment(components, medium, static_cast<int32_t>(segments.size())));
    mvkNetTeilstrecke* made = segments.back().get();
    made->dimension.innerDiameter = 0.02;
    made->forceZirkRecord = true;
    made->createZirkDaten();
    for (mvkNetBauteil* component : components) component->owningSegment = made;
    (medium == kTwZirkulation ? system.zirkTeilstrecken : system.supplyTeilstrecken).push_back(made);
    return made;
  }
  // Every flow back to nothing, so that each run starts from the start flows.
  void reset() {
    for (auto& s : segments) s->zirkRecord->betrieb.massenstrom = s->zirkRecord->desinfektion.massenstrom = 0;
  }

  mvkZirkAnlage system;
  std::vector<std::unique_ptr<ZirkBenchPart>> parts;
  std::vector<std::unique_ptr<Pumpe>> pumps;
  std::vector<std::unique_ptr<mvkNetTeilstrecke>> segments;
  std::vector<std::unique_ptr<mvkNetFliessweg>> paths;
  mvkNetTeilstrecke* hotWater = nullptr;
};

void BM_ZirkSimulation(benchmark::State& state) {
  ZirkBenchSystem net;
  ZirkModus = static_cast<int>(state.range(0));
  bool converged = false;
  for (auto _ : state) {
    state.PauseTiming();
    net.reset();
    net.system.getReportList()->clear();
    state.ResumeTiming();
    converged = simulateCirculation(net.system);
  }
  ZirkModus = ZirkModusBeide;
  state.counters["converged"] = converged ? 1 : 0;
  state.counters["segments"] = static_cast<double>(net.segments.size());
}
BENCHMARK(BM_ZirkSimulation)
    ->Arg(ZirkModusBetrieb)
    ->Arg(ZirkModusDesinfektion)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
