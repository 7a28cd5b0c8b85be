#pragma once
// A generated low-pressure gas installation for the calculation run (benchmarks and tests): a house
// entry with its cock, main lines of risers (optionally branches of a distribution line, each a main
// line), storeys a riser, a flat per storey (cock, flow monitor, meter) with appliances, each behind a
// thermal shut-off and a flow monitor; every record of a run as text to compare runs to the bit.
#include "GasNetContainer.h"
#include "GasTestBauteile.h"
#include "GasTestUmgebung.h"
#include "mvkGasBauteile.h"
#include "mvkGasEingang.h"
#include "mvkGasFliessweg.h"
#include "mvkGasNetContainer.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace fuelnet::gastest {

// Rigid sizes DN 15 to DN 150 so the head of the installation finds a size; the larger networks
// take the sizes up to DN 600 as well.
inline std::unique_ptr<pt::CPipeSeries> gasGebaeudeSeries(bool large) {
  auto series = seriesOf("BENCH", {{15, 21.3, 2.0},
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
    for (const TestSize& size : {TestSize{200, 219.1, 6.3},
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

class GasTestGebaeude : GasTestZeichnung, TestAnlage {
 public:
  // `branches` 0: a main line of `risers` risers from the house entry; otherwise a distribution line of
  // that many branches from it, each a main line of `risers` risers.
  // `storeys` a riser, `appliances` a flat; flow-monitor balancing on unless `balancing` is false.
  explicit GasTestGebaeude(int risers = 10, int branches = 0, int storeys = 10, int appliances = 10,
                           bool balancing = true)
      : storeys_(storeys), appliances_(appliances) {
    const bool large = branches > 0;
    // 21,000 appliances of 10 kW would fail the house entry's cock (its loss alone is more than the
    // pressure allowed): the largest case has 3 kW appliances.
    applianceLoad_ = branches >= 10 ? 3 : 10;
    series_ = gasGebaeudeSeries(large);
    mvkNetApplication::getInstance()->openDrawing(&db_);
    container_ = getActiveGasContainer();
    if (!container_ || !container_->getPipeTables()) throw std::runtime_error("no gas container");
    container_->getPipeTables()->AddSeries(gasGebaeudeSeries(large));
    container_->setRohrDefaultStarr("Bench#Bench#Bench#BENCH");
    GasEinstellungen& settings = container_->getEinstellungen();
    settings.verfahren = kGasTrgi;
    settings.gsAbgleich = balancing ? 1 : 0;
    settings.recalcMat = 0;
    container_->currentInstallation = &anlage_;
    build(risers, branches);
  }
  ~GasTestGebaeude() { container_->currentInstallation = nullptr; }
  GasTestGebaeude(const GasTestGebaeude&) = delete;
  GasTestGebaeude& operator=(const GasTestGebaeude&) = delete;

  // A fresh run: every segment changed, the capture complete.
  int run() {
    container_->calcState = 6;
    anlage_.setFlagB();
    for (auto& s : segments_) s->clearFlagB();
    anlage_.messages().clear();
    return anlage_.checkDesign();
  }
  // The calculation settings of the drawing's container (method, pressure terms).
  GasEinstellungen& einstellungen() { return container_->getEinstellungen(); }
  size_t segments() const { return segments_.size(); }
  size_t parts() const { return parts_.size(); }
  size_t errors() { return anlage_.messages().getCount(); }
  bool hasErrors() { return anlage_.messages().hasErrors(); }
  // Every segment's and flow path's values (floats in hexadecimal) and the messages.
  std::string records() {
    std::string text;
    auto add = [&text](const char* format, auto... values) {
      char line[1024];
      std::snprintf(line, sizeof line, format, values...);
      text += line;
    };
    for (auto& s : segments_)
      add("S %d %d %a %a %a %a %a %a %a %a %a %a %a %a %a %a %a\n", s->getNumber(), s->getNennweite(),
          s->innendurchmesser, s->streckenbelastung, s->w, s->R, s->rohrreibung, s->apparat, s->armatur,
          s->einzel, s->hoehendruck, s->eingangsdruck, s->betriebsdruck, s->uebergangsverlust, s->gsVerlust,
          s->zaehlerVerlust, s->zetaSumme);
    for (mvkNetFliessweg* candidate : anlage_.flowPaths)
      if (auto* p = dynamic_cast<mvkGasFliessweg*>(candidate))
        add("P %d %a %a %a %a %a %a %a %a %a\n", p->getNumber(), p->druckverlust, p->druckaenderung,
            p->hoehendruck, p->apparateverlust, p->rohrreibungsverlust, p->einzelwiderstandsverlust,
            p->festverlust, p->dimensionierterVerlust, p->zetaSumme);
    for (size_t i = 0; i < anlage_.messages().getCount(); ++i)
      text += "M " + std::to_string(anlage_.messages().getAt(i).level) + " " +
              anlage_.messages().getAt(i).text + "\n";
    return text;
  }
  // The balancing's records (flow path, way, monitor, pressure, loss; floats in hexadecimal).
  std::string balances() const {
    std::string text;
    for (const CGsAbgleich& record : anlage_.getGsAbgleiche()) {
      const mvkNetBauteil* monitor = record.gs ? record.gs : record.regler;
      char line[256];
      std::snprintf(line, sizeof line, "A %d %d %d %a %a %a\n", record.fliesswegNummer, record.weg,
                    monitor ? monitor->getNumber() : -1, record.reglerdruck, record.abzugsdruck,
                    record.druckverlust);
      text += line;
    }
    return text;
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
    auto* inlet = part<mvkGasEingang>(1);
    inlet->anschlussdruck = 2300;
    mvkNetBauteil* feed = part<mvkGasAbzweig>(3);
    std::vector<mvkGasTeilstrecke*> way = {segment({inlet, pipe(3), part<mvkGasHahn>(2), pipe(2), feed})};
    if (branches == 0) {
      mainLine(feed, 1, risers, way);
      return;
    }
    for (int b = 0; b < branches; ++b) {
      mvkNetBauteil* tee = part<mvkGasAbzweig>(3);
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
      mvkNetBauteil* mainTee = part<mvkGasAbzweig>(3);
      mvkNetBauteil* mainPipe = pipe(4);
      way.push_back(segment({mainPipe, mainTee}));
      link(feed, r == 0 ? feedOut : 1, mainPipe, 0);
      mvkNetBauteil* riserFeed = mainTee;
      int riserOut = 2;
      const size_t mainDepth = way.size();
      for (int s = 0; s < storeys_; ++s) {
        mvkNetBauteil* riserPipe = pipe(3);
        mvkNetBauteil* riserTee = part<mvkGasAbzweig>(3);
        link(riserFeed, riserOut, riserPipe, 0);
        way.push_back(segment({riserPipe, part<mvkGasRichtungsaenderung>(2), pipe(0.5), riserTee}));
        riserFeed = riserTee;
        riserOut = 1;
        const size_t riserDepth = way.size();
        mvkNetBauteil* storeyPipe = pipe(1);
        mvkNetBauteil* lineFeed = part<mvkGasAbzweig>(3);
        link(riserTee, 2, storeyPipe, 0);
        // The flat's monitor lies a segment ahead of its meter: a monitor counts as upstream of the
        // segments behind its own.
        mvkNetBauteil* monitor = part<mvkGasGS>(2);
        way.push_back(segment({storeyPipe, part<mvkGasHahn>(2), monitor}));
        mvkNetBauteil* meter = part<mvkGasZaehler>(2);
        link(monitor, 1, meter, 0);
        way.push_back(segment({meter, pipe(1), lineFeed}));
        for (int a = 0; a < appliances_; ++a) {
          mvkNetBauteil* linePipe = pipe(1.2);
          mvkNetBauteil* lineTee = part<mvkGasAbzweig>(3);
          link(lineFeed, 1, linePipe, 0);
          way.push_back(segment({linePipe, lineTee}));
          lineFeed = lineTee;
          mvkNetBauteil* first = pipe(1);
          auto* appliance = part<mvkGasVerbraucher>(1);
          appliance->nominalLoad = applianceLoad_;
          link(lineTee, 2, first, 0);
          way.push_back(segment({first, part<mvkGasRichtungsaenderung>(2), pipe(0.5), part<mvkGasTAE>(2),
                                 part<mvkGasGS>(2), pipe(0.5), appliance}));
          path(way);
          // As the formation links them: each segment knows the segments after it on a flow path.
          for (size_t i = 0; i + 1 < way.size(); ++i) way[i]->addFolgestrecke(way[i + 1]);
          way.pop_back();
        }
        way.resize(riserDepth);
      }
      way.resize(mainDepth);
      feed = mainTee;
    }
  }

  mvkGasNetContainer* container_ = nullptr;
  double applianceLoad_ = 10;
  int storeys_ = 10, appliances_ = 10;
};

}  // namespace fuelnet::gastest
