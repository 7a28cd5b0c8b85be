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

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace fuelnet;
using fuelnet::gastest::addPoint;

constexpr int kStoreys = 10, kAppliances = 10;

// Rigid sizes DN 15 to DN 150 so the head of the installation finds a size; the larger networks
// take the sizes up to DN 600 as well.
std::unique_ptr<pt::CPipeSeries> gasBenchSeries(bool large) {
  auto series = fuelnet::gastest::seriesOf("BENCH", {{15, 21.3, 2.0},
                                                     {20, 26.9, 2.3},
                                                     {25, 33.7, 2.6},
                                                     {32, 42.4, 2.6},
                                                     {40, 48.3, 2.6},
                                                     {50, 60.3, 2.9},
                                                     {65, 76.1, 2.9},
                                                     {80, 88.9, 3.2},
                                                     {100, 114.3, 3.6},
                                                     {150, 168.3, 4.5}});
  if (large)
    for (const fuelnet::gastest::TestSize& size : {fuelnet::gastest::TestSize{200, 219.1, 6.3},
                                                   {250, 273.0, 6.3},
                                                   {300, 323.9, 7.1},
                                                   {400, 406.4, 8.8},
                                                   {500, 508.0, 11.0},
                                                   {600, 610.0, 12.5}}) {
      pt::CPipeDimension d;
      d.name = "DN" + std::to_string(size.dn);
      d.dn = size.dn;
      d.outerDiameter = size.outer;
      d.wallThickness = size.wall;
      d.flags = pt::kDimensionEnabled | pt::kDimensionAvailable;
      series->AddDimension(d);
    }
  return series;
}

class GasBerechnungBenchWorld : fuelnet::gastest::GasTestZeichnung, fuelnet::gastest::TestAnlage {
 public:
  // `branches` 0: a main line of `risers` risers from the house entry; otherwise a distribution line of
  // that many branches from it, each a main line of `risers` risers.
  explicit GasBerechnungBenchWorld(int risers = 10, int branches = 0) {
    const bool large = branches > 0;
    // 21,000 appliances of 10 kW would fail the house entry's cock (its loss alone is more than the
    // pressure allowed): the largest case has 3 kW appliances.
    applianceLoad_ = branches >= 10 ? 3 : 10;
    series_ = gasBenchSeries(large);
    fuelnet::mvkNetApplication::getInstance()->openDrawing(&db_);
    container_ = fuelnet::getActiveGasContainer();
    if (!container_ || !container_->getPipeTables()) throw std::runtime_error("no gas container");
    container_->getPipeTables()->AddSeries(gasBenchSeries(large));
    container_->setRohrDefaultStarr("Bench#Bench#Bench#BENCH");
    fuelnet::GasEinstellungen& settings = container_->getEinstellungen();
    settings.verfahren = fuelnet::kGasTrgi;
    settings.gsAbgleich = 1;
    settings.recalcMat = 0;
    container_->currentInstallation = &anlage_;
    build(risers, branches);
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
  bool hasErrors() { return anlage_.messages().hasErrors(); }
  // Every segment's and flow path's values (floats in hexadecimal) and the messages, to compare two
  // builds to the bit.
  void dump(const std::string& file) {
    std::FILE* out = std::fopen(file.c_str(), "w");
    if (!out) return;
    for (auto& s : segments_)
      std::fprintf(out, "S %d %d %a %a %a %a %a %a %a %a %a %a %a %a %a %a %a\n", s->getNumber(),
                   s->getNennweite(), s->innendurchmesser, s->streckenbelastung, s->w, s->R, s->rohrreibung,
                   s->apparat, s->armatur, s->einzel, s->hoehendruck, s->eingangsdruck, s->betriebsdruck,
                   s->uebergangsverlust, s->gsVerlust, s->zaehlerVerlust, s->zetaSumme);
    for (mvkNetFliessweg* candidate : anlage_.flowPaths)
      if (auto* p = dynamic_cast<mvkGasFliessweg*>(candidate))
        std::fprintf(out, "P %d %a %a %a %a %a %a %a %a %a\n", p->getNumber(), p->druckverlust,
                     p->druckaenderung, p->hoehendruck, p->apparateverlust, p->rohrreibungsverlust,
                     p->einzelwiderstandsverlust, p->festverlust, p->dimensionierterVerlust, p->zetaSumme);
    for (size_t i = 0; i < anlage_.messages().getCount(); ++i)
      std::fprintf(out, "M %d %s\n", anlage_.messages().getAt(i).level,
                   anlage_.messages().getAt(i).text.c_str());
    std::fclose(out);
  }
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
  void build(int risers, int branches) {
    auto* inlet = part<fuelnet::mvkGasEingang>(1);
    inlet->anschlussdruck = 2300;
    mvkNetBauteil* feed = part<fuelnet::mvkGasAbzweig>(3);
    std::vector<mvkGasTeilstrecke*> way = {
        segment({inlet, pipe(3), part<fuelnet::mvkGasHahn>(2), pipe(2), feed})};
    if (branches == 0) {
      mainLine(feed, 1, risers, way);
      return;
    }
    for (int b = 0; b < branches; ++b) {
      mvkNetBauteil* tee = part<fuelnet::mvkGasAbzweig>(3);
      mvkNetBauteil* line = pipe(6);
      way.push_back(segment({line, tee}));
      link(feed, 1, line, 0);
      const size_t depth = way.size();
      mainLine(tee, 2, risers, way);
      way.resize(depth);
      feed = tee;
    }
  }

  // A main line of risers fed from the connection of `feed`.
  void mainLine(mvkNetBauteil* feed, int feedOut, int risers, std::vector<mvkGasTeilstrecke*>& way) {
    for (int r = 0; r < risers; ++r) {
      mvkNetBauteil* mainTee = part<fuelnet::mvkGasAbzweig>(3);
      mvkNetBauteil* mainPipe = pipe(4);
      way.push_back(segment({mainPipe, mainTee}));
      link(feed, r == 0 ? feedOut : 1, mainPipe, 0);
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
          appliance->nominalLoad = applianceLoad_;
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
  double applianceLoad_ = 10;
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

// The whole run of installations of 1,000, 10,000 and 50,000 segments: a distribution line of branches
// (first argument), each a main line of risers (second), each riser as above. A run that stops or files
// an error fails the case; with MVK_GAS_OUT=<folder> the records are written there.
void BM_GasRun(benchmark::State& state) {
  os::RecordingMessageBoxHost boxes;
  const int branches = static_cast<int>(state.range(0)), risers = static_cast<int>(state.range(1));
  GasBerechnungBenchWorld world(risers, branches);
  int result = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    result = world.run();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result < 10 || world.hasErrors()) {
      state.SkipWithError(
          ("the calculation run failed (" + std::to_string(result) + "): " + world.firstMessage()).c_str());
      break;
    }
  }
  if (const char* folder = std::getenv("MVK_GAS_OUT"); folder && *folder)
    world.dump(std::string(folder) + "/gas-run-" + std::to_string(branches) + "x" + std::to_string(risers) +
               ".txt");
  state.counters["result"] = result;
  state.counters["messages"] = static_cast<double>(world.errors());
  state.counters["segments"] = static_cast<double>(world.segments());
  if (state.iterations() > 0 && world.segments() > 0)
    state.counters["us_per_segment"] =
        1e6 * seconds / static_cast<double>(state.iterations()) / static_cast<double>(world.segments());
}
BENCHMARK(BM_GasRun)
    ->Args({2, 2})
    ->Args({6, 7})
    ->Args({15, 14})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
