// The gas calculation run (the installation's design check) of a generated low-pressure installation
// of 1,000 appliances with flow-monitor balancing on: a house entry with its cock, a main line of 10
// risers, 10 storeys a riser, a flat per storey (cock, flow monitor, meter) with 10 appliances, each
// behind a thermal shut-off and a flow monitor. Goal: under 5 s.
#include "../../fuelnetcad/tests/GasTestBauteile.h"
#include "../../fuelnetcad/tests/GasTestUmgebung.h"
#include "GasNetContainer.h"
#include "mvkGasBauteile.h"
#include "mvkGasEingang.h"
#include "mvkGasNetContainer.h"
#include "os/MessageBox.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace fuelnet;
using fuelnet::gastest::addPoint;

constexpr int kRisers = 10, kStoreys = 10, kAppliances = 10;

// Rigid sizes DN 15 to DN 150 so the head of the installation finds a size.
std::unique_ptr<pt::CPipeSeries> gasBenchSeries() {
  return fuelnet::gastest::seriesOf("BENCH", {{15, 21.3, 2.0},
                                              {20, 26.9, 2.3},
                                              {25, 33.7, 2.6},
                                              {32, 42.4, 2.6},
                                              {40, 48.3, 2.6},
                                              {50, 60.3, 2.9},
                                              {65, 76.1, 2.9},
                                              {80, 88.9, 3.2},
                                              {100, 114.3, 3.6},
                                              {150, 168.3, 4.5}});
}

class GasBerechnungBenchWorld : fuelnet::gastest::GasTestZeichnung, fuelnet::gastest::TestAnlage {
 public:
  GasBerechnungBenchWorld() {
    series_ = gasBenchSeries();
    fuelnet::mvkNetApplication::getInstance()->openDrawing(&db_);
    container_ = fuelnet::getActiveGasContainer();
    if (!container_ || !container_->getPipeTables()) throw std::runtime_error("no gas container");
    container_->getPipeTables()->AddSeries(gasBenchSeries());
    container_->setRohrDefaultStarr("Bench#Bench#Bench#BENCH");
    fuelnet::GasEinstellungen& settings = container_->getEinstellungen();
    settings.verfahren = fuelnet::kGasTrgi;
    settings.gsAbgleich = 1;
    settings.recalcMat = 0;
    container_->currentInstallation = &anlage_;
    build();
  }
  ~GasBerechnungBenchWorld() { container_->currentInstallation = nullptr; }
  GasBerechnungBenchWorld(const GasBerechnungBenchWorld&) = delete;
  GasBerechnungBenchWorld& operator=(const GasBerechnungBenchWorld&) = delete;

  // A fresh run: every segment changed, the capture complete.
  int run() {
    container_->calcState = 6;
    anlage_.setFlagB();
    for (auto& s : segments_) s->clearFlagB();
    anlage_.messages().clear();
    return anlage_.checkDesign();
  }
  size_t segments() const { return segments_.size(); }
  size_t parts() const { return parts_.size(); }
  size_t errors() { return anlage_.messages().getCount(); }
  std::string firstMessage() {
    return anlage_.messages().getCount() ? anlage_.messages().getAt(0).text : std::string();
  }

 private:
  mvkGasRohr* pipe(double length) {
    mvkGasRohr* made = part<mvkGasRohr>(2);
    made->fixedLength = length;
    return made;
  }
  // A segment of the parts linked in a row (the first part's connection 0 is its inflow).
  mvkGasTeilstrecke* segment(const std::vector<mvkNetBauteil*>& members) {
    for (size_t i = 1; i < members.size(); ++i)
      link(members[i - 1], members[i - 1]->getAnschlussAnzahl() > 1 ? 1 : 0, members[i], 0);
    return TestAnlage::segment(members);
  }

  // Every tee feeds the next segment of its line through connection 1 and its branch through 2.
  void build() {
    auto* inlet = part<fuelnet::mvkGasEingang>(1);
    inlet->anschlussdruck = 2300;
    mvkNetBauteil* feed = part<fuelnet::mvkGasAbzweig>(3);
    std::vector<mvkGasTeilstrecke*> way = {
        segment({inlet, pipe(3), part<fuelnet::mvkGasHahn>(2), pipe(2), feed})};
    for (int r = 0; r < kRisers; ++r) {
      mvkNetBauteil* mainTee = part<fuelnet::mvkGasAbzweig>(3);
      mvkNetBauteil* mainPipe = pipe(4);
      way.push_back(segment({mainPipe, mainTee}));
      link(feed, 1, mainPipe, 0);
      mvkNetBauteil* riserFeed = mainTee;
      int riserOut = 2;
      const size_t mainDepth = way.size();
      for (int s = 0; s < kStoreys; ++s) {
        mvkNetBauteil* riserPipe = pipe(3);
        mvkNetBauteil* riserTee = part<fuelnet::mvkGasAbzweig>(3);
        link(riserFeed, riserOut, riserPipe, 0);
        way.push_back(segment({riserPipe, part<fuelnet::mvkGasRichtungsaenderung>(2), pipe(0.5), riserTee}));
        riserFeed = riserTee;
        riserOut = 1;
        const size_t riserDepth = way.size();
        mvkNetBauteil* storeyPipe = pipe(1);
        mvkNetBauteil* lineFeed = part<fuelnet::mvkGasAbzweig>(3);
        link(riserTee, 2, storeyPipe, 0);
        // The flat's monitor lies a segment ahead of its meter: a monitor counts as upstream of the
        // segments behind its own.
        mvkNetBauteil* monitor = part<fuelnet::mvkGasGS>(2);
        way.push_back(segment({storeyPipe, part<fuelnet::mvkGasHahn>(2), monitor}));
        mvkNetBauteil* meter = part<fuelnet::mvkGasZaehler>(2);
        link(monitor, 1, meter, 0);
        way.push_back(segment({meter, pipe(1), lineFeed}));
        for (int a = 0; a < kAppliances; ++a) {
          mvkNetBauteil* linePipe = pipe(1.2);
          mvkNetBauteil* lineTee = part<fuelnet::mvkGasAbzweig>(3);
          link(lineFeed, 1, linePipe, 0);
          way.push_back(segment({linePipe, lineTee}));
          lineFeed = lineTee;
          mvkNetBauteil* first = pipe(1);
          auto* appliance = part<fuelnet::mvkGasVerbraucher>(1);
          appliance->nominalLoad = 10;
          link(lineTee, 2, first, 0);
          way.push_back(
              segment({first, part<fuelnet::mvkGasRichtungsaenderung>(2), pipe(0.5),
                       part<fuelnet::mvkGasTAE>(2), part<fuelnet::mvkGasGS>(2), pipe(0.5), appliance}));
          path(way);
          way.pop_back();
        }
        way.resize(riserDepth);
      }
      way.resize(mainDepth);
      feed = mainTee;
    }
  }

  fuelnet::mvkGasNetContainer* container_ = nullptr;
};

void BM_GasBerechnung(benchmark::State& state) {
  os::RecordingMessageBoxHost boxes;
  GasBerechnungBenchWorld world;
  int result = 0;
  // No DoNotOptimize on the result: g++ 12 with -fsanitize=undefined drops the store behind its in-out
  // operand, and the counters below read 0. The run is a call with effects and its result is read.
  for (auto _ : state) result = world.run();
  // 10 is a calculated run; below that the run stopped.
  state.counters["result"] = result;
  state.counters["messages"] = static_cast<double>(world.errors());
  state.counters["segments"] = static_cast<double>(world.segments());
  state.counters["components"] = static_cast<double>(world.parts());
  if (result < 10)
    state.SkipWithError(
        ("the calculation run stopped (" + std::to_string(result) + "): " + world.firstMessage()).c_str());
}
BENCHMARK(BM_GasBerechnung)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
