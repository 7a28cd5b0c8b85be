// The standard circulation calculation with balancing of one installation: a heater and a pump on the
// common return, risers of 10 hot-water and 10 circulation segments each (28, 285 and 2850 risers:
// about 573, 5,703 and 57,003 segments in both lists), a flow path and a regulating riser valve per riser.
#include "../../potablecad/tests/NetTestSupport.h"
#include "../ResultFile.h"
#include "BauteilTypen.h"
#include "Config1988.h"
#include "Pumpe.h"
#include "ReportUtil.h"
#include "Strangventil.h"
#include "WaterProperties.h"
#include "ZirkAnlage.h"
#include "ZirkBerechnung.h"
#include "ZirkDaten.h"
#include "ui/Host.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// A pipe with friction r · m² that loses heat to 20 °C surroundings.
class ZirkBerechnungBenchPipe : public NetTestBauteil {
 public:
  // Passes itself off as an ordinary pipe. The net's constructor retypes one instance to serve as
  // the heater.
  ZirkBerechnungBenchPipe(uint16_t medium, double friction) : NetTestBauteil(kTwRohr), r(friction) {
    this->medium = medium;
  }
  // Only records the medium and returns 0, so no design check takes place here.
  int checkDesign() override {
    calcRecord->mediumFlags = medium;
    return 0;
  }
  void determinePressureLoss() override {
    // Multiplying by the absolute value keeps the flow's sign: with r = 1e5, a flow of 0.2 gives
    // 4,000 and -0.2 gives -4,000. Both value sets are computed on each call.
    for (ZirkWerte* set : {&zirkRecord->betrieb, &zirkRecord->desinfektion})
      set->dpRohr = r * set->massenstrom * std::fabs(set->massenstrom);
  }
  // Holds because the loss depends only on r and the flow, so an equal flow gives an equal loss.
  bool zirkLossesRepeat() const override { return true; }
  // Holds because the overrides here read and write only this component's own records. An override
  // that touched a neighbour would break it.
  bool zirkPassStaysLocal() const override { return true; }
  void calcZirkHeatLoss() override {
    for (ZirkWerte* set : {&zirkRecord->betrieb, &zirkRecord->desinfektion}) {
      const double cp = waterHeatCapacity(set->tEin);
      // The lower bound keeps the division below finite when nothing flows. The outlet then cools
      // practically to the surroundings.
      const double m = std::max(set->massenstrom, 1e-6);
      // Exponential cooling towards 293.15 K with 0.1 W/K. Water entering at 333.15 K with 0.01
      // kg/s drops by about 0.1 K, which matches the heat flow of 0.1 * 40 = 4 W set below.
      set->tAus = 293.15 + (set->tEin - 293.15) * std::exp(-0.1 / (m * cp));
      set->waermestrom = 0.1 * (set->tEin - 293.15);
    }
  }
  double r;
};

struct ZirkBerechnungBenchNet {
  static constexpr int kRiserSegments = 10;

  explicit ZirkBerechnungBenchNet(int risers) {
    // Changes the shared configuration, which this struct does not put back.
    getC1988Config().surcharge = 0;
    getC1988Config().zirkAutoFlow = 0;
    // A frictionless bench pipe under the heater's type code, so the heater follows the simple
    // heat-loss formula above and adds no pressure loss.
    auto heater = std::make_unique<ZirkBerechnungBenchPipe>(kTwZirkulation, 0);
    heater->typeCode = kTwWassererwaermer;
    system.setWassererwaermer(heater.get());
    mvkNetTeilstrecke* back = segment({heater.get()}, kTwZirkulation);
    // The plain pointer was handed out before this move, which leaves heater null. The pump and
    // the valves follow the same order.
    own.push_back(std::move(heater));
    std::unique_ptr<mvkNetBauteil> made = createBauteil(kTwPumpe, "Pumpe", "1988", "", "", nullptr);
    made->medium = kTwZirkulation;
    system.pumpen.push_back(made.get());
    mvkNetTeilstrecke* trunk = segment({made.get(), pipe(kTwZirkulation, 1e5)}, kTwZirkulation);
    own.push_back(std::move(made));
    mvkNetTeilstrecke* hot = segment({pipe(kTwWarm, 1e3)}, kTwWarm);
    for (int i = 0; i < risers; ++i) {
      // Begins with the shared hot segment, so that the nine new ones form a chain below it and
      // the whole list can serve as the upstream path.
      std::vector<mvkNetTeilstrecke*> feeding{hot};
      for (int s = 0; s < kRiserSegments - 1; ++s) {
        mvkNetTeilstrecke* next = segment({pipe(kTwWarm, 1e4)}, kTwWarm);
        feeding.back()->addChildSegment(next);
        feeding.push_back(next);
      }
      // A cold draw-off below the riser's last hot-water segment. It bypasses segment(), so it is
      // in neither the installation's component lists nor the segments list.
      drawOff.push_back(makeNetTestSegment({pipe(kTwKalt, 0)}, kTwKalt));
      feeding.back()->addChildSegment(drawOff.back().get());
      made = createBauteil(kTwStrangventil, "Strangventil", "1988", "", "", nullptr);
      auto* valve = static_cast<Strangventil*>(made.get());
      valve->medium = kTwZirkulation;
      valve->data.kind = 0;
      system.strangventile.push_back(valve);
      std::vector<mvkNetTeilstrecke*> path{back, trunk, segment({valve}, kTwZirkulation)};
      own.push_back(std::move(made));
      // Friction differs between risers in a cycle of seven, which gives the balancing unequal
      // paths to work on. Riser 8 at s = 2 gets 1e6 * 2 + 1e4 * 2 = 2.02e6.
      for (int s = 0; s < kRiserSegments - 1; ++s)
        path.push_back(segment({pipe(kTwZirkulation, 1e6 * (1 + i % 7) + 1e4 * s)}, kTwZirkulation));
      auto* top = static_cast<NetTestBauteil*>(feeding.back()->getBauteile().front());
      auto* turn = static_cast<NetTestBauteil*>(path.back()->getBauteile().front());
      // Each pipe needs a connection before link() can join their slots 0, where the hot water
      // turns into the circulation at the riser's far end.
      top->addConnection();
      turn->addConnection();
      NetTestParts::link(top, 0, turn, 0);
      paths.push_back(std::make_unique<mvkNetFliessweg>());
      mvkNetFliessweg* madePath = paths.back().get();
      madePath->number = i + 1;
      for (mvkNetTeilstrecke* s : path) madePath->addTeilstrecke(s);
      // The ten hot-water segments in flow order, without the draw-off.
      auto upstream = std::make_unique<mvkNetFliessweg>();
      for (mvkNetTeilstrecke* s : feeding) upstream->addTeilstrecke(s);
      madePath->setUpstream(std::move(upstream));
      system.zirkFliesswege.push_back(madePath);
    }
  }
  NetTestBauteil* pipe(uint16_t medium, double r) {
    own.push_back(std::make_unique<ZirkBerechnungBenchPipe>(medium, r));
    return static_cast<NetTestBauteil*>(own.back().get());
  }
  // Sorts the components into the installation's lists by the segment's medium, as the calculation
  // expects them apart from the segments.
  mvkNetTeilstrecke* segment(const std::vector<mvkNetBauteil*>& components, uint16_t medium) {
    for (mvkNetBauteil* component : components)
      (medium == kTwZirkulation ? system.zirkBauteile : system.supplyBauteile).push_back(component);
    return addNetTestZirkSegment(system, segments, components, medium);
  }

  mvkZirkAnlage system;
  // These lists own what the installation refers to by plain pointer.
  std::vector<std::unique_ptr<mvkNetBauteil>> own;
  std::vector<std::unique_ptr<mvkNetTeilstrecke>> segments;
  std::vector<std::unique_ptr<mvkNetTeilstrecke>> drawOff;
  std::vector<std::unique_ptr<mvkNetFliessweg>> paths;
};

// Writes values without a line end, so that the caller can put several sets on one line. The field
// order is the file's format, and two builds compare only if it is the same in both.
void zirkBenchWriteWerte(std::FILE* out, const ZirkWerte& w) {
  std::fprintf(out, " %a %a %a %a %a %a %a %a %a %a %a", w.dpArmaturen, w.dpEinzelwiderstaende, w.dpRohr,
               w.dpVentil, w.dpGesamt, w.kv, w.massenstrom, w.waermestrom, w.waermestromSumme, w.tEin,
               w.tAus);
}

void zirkBenchWriteRecord(std::FILE* out, const ZirkDaten* record) {
  if (!record) {
    // A missing record still takes up its place and ends the line, so the lines of two result
    // files stay aligned.
    std::fprintf(out, " -\n");
    return;
  }
  std::fprintf(out, " %d %a %d %a %a %a %a", record->inliner, record->oeffnungsdruck, record->summeBerechnet,
               record->enthalpiestromEinBetrieb, record->enthalpiestromAusBetrieb,
               record->enthalpiestromEinDesinfektion, record->enthalpiestromAusDesinfektion);
  zirkBenchWriteWerte(out, record->betrieb);
  zirkBenchWriteWerte(out, record->desinfektion);
  std::fprintf(out, "\n");
}

void zirkBenchWritePathWerte(std::FILE* out, const ZirkFliesswegWerte& w) {
  std::fprintf(out, " %a %a %a %a %a %a %a", w.dpArmaturen, w.dpEinzelwiderstaende, w.dpRohr, w.dpVentil,
               w.dpGesamt, w.massenstrom, w.kv);
}

// With MVK_ZIRK_OUT set, every segment's and component's circulation record, every path's sums, the
// valves' settings, the installation's figures and the messages, floats in hexadecimal: two builds'
// results compared to the bit.
void zirkBenchWriteResults(ZirkBerechnungBenchNet& net, int risers) {
  const benchsupport::ResultFile file =
      benchsupport::OpenResultFile("MVK_ZIRK_OUT", "zirk-" + std::to_string(risers) + ".txt");
  // Without an opened file nothing is written, and the benchmark goes on as usual.
  if (!file) return;
  std::FILE* out = file.get();
  for (const auto& segment : net.segments) {
    std::fprintf(out, "S %d %d %a %a", segment->number, segment->dimension.dn,
                 segment->dimension.getFlowArea(), segment->zirkZetaSum);
    zirkBenchWriteRecord(out, segment->zirkRecord.get());
    for (const mvkNetBauteil* component : segment->getBauteile()) {
      std::fprintf(out, "B %d %d", component->typeCode, component->dimension.dn);
      zirkBenchWriteRecord(out, component->zirkRecord.get());
    }
  }
  for (const mvkNetFliessweg* path : net.system.zirkFliesswege) {
    const ZirkFliesswegDaten* sums = path->getZirkRecord();
    std::fprintf(out, "F %d", path->number);
    // A path without sums gets a line with its number alone.
    if (sums) {
      std::fprintf(out, " %a", sums->oeffnungsdruck);
      zirkBenchWritePathWerte(out, sums->betrieb);
      zirkBenchWritePathWerte(out, sums->desinfektion);
    }
    std::fprintf(out, "\n");
  }
  for (const mvkNetBauteil* component : net.system.strangventile) {
    const auto* valve = static_cast<const Strangventil*>(component);
    std::fprintf(out, "V %a %a %a %d %d %d\n", valve->data.requiredKv, valve->data.settingKv,
                 valve->data.waterTemperature, valve->data.valveChosen ? 1 : 0, valve->atPathEnd ? 1 : 0,
                 valve->getFlagA());
  }
  for (const mvkNetBauteil* component : net.system.pumpen) {
    const auto* pump = static_cast<const Pumpe*>(component);
    // -1 stands for a pump that has no path assigned.
    std::fprintf(out, "P %d %d\n", pump->normalPath ? pump->normalPath->number : -1,
                 pump->disinfectionPath ? pump->disinfectionPath->number : -1);
  }
  std::fprintf(out, "A %d %a %a %a %a\n", net.system.symmetric ? 1 : 0, net.system.heatLoss1,
               net.system.heatLoss2, net.system.temperatureDrop1, net.system.temperatureDrop2);
  const mvkReportUtil& messages = *net.system.getReportList();
  for (size_t i = 0; i < messages.getCount(); ++i)
    std::fprintf(out, "M %d %s\n", messages.getAt(i).level, messages.getAt(i).text.c_str());
}

void BM_CalculateZirkAnlage(benchmark::State& state) {
  // Created before the net and destroyed after it, so a host is present throughout the
  // calculation.
  ui::ScriptedHost host;
  ZirkBerechnungBenchNet net(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    // Cleared outside the timing, so the counter and the result file hold the last calculation's
    // messages only.
    net.system.getReportList()->clear();
    state.ResumeTiming();
    calculateZirkAnlage(&net.system);
  }
  // The net's constructor calls segment() 19 times per riser and three times for the shared ones.
  // The draw-offs are not counted.
  state.counters["segments"] = static_cast<double>(net.segments.size());
  state.counters["messages"] = static_cast<double>(net.system.getReportList()->getCount());
  zirkBenchWriteResults(net, static_cast<int>(state.range(0)));
}
// One iteration per size, so each time is that of a first calculation on a newly built net, not of
// a repeat on settled values.
BENCHMARK(BM_CalculateZirkAnlage)
    ->Arg(28)
    ->Arg(285)
    ->Arg(2850)
    ->Arg(5300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
