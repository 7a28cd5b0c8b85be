// The circulation simulation of a direct-return circulation installation, the same network that
// bench/epanet/compare.py hands an independent network solver: a header (steel) feeding wings of up to
// 50 risers, each wing a supply main (steel) feeding risers of a hot and a circulation pipe per floor
// (copper, ten floors) and a return main (steel) back to the header's return, the pump on the return
// header's first segment with a fixed 30 kPa head. Every segment is one pipe; the pipes
// lose no heat, so the network stays at the storage temperature and both solvers see the same water.
// The every-kind network (third argument 1) adds the drinking-water module's other components a
// circulation holds: the heater on the header's first supply segment, at each riser's foot a shut-off
// valve (loss coefficient) and a bend on the hot-water side, a valve at the top, and on the circulation
// side a check valve (loss coefficient, no opening pressure), a regulating valve (kv) and a shut-off
// valve (kvs); the other solver sees their losses as each pipe's minor-loss coefficient.
// With MVK_EPANET_OUT set to a folder, each case writes the network there as "<pipes>-<case>.inp"
// ("<pipes>-<case>-k.inp" for the every-kind network) and its converged pipe flows and head losses as
// ".csv" of the same name.
#include "../../potablecad/tests/NetTestSupport.h"
#include "Absperrventil.h"
#include "BauteilTypen.h"
#include "Config1988.h"
#include "Formstueck.h"
#include "Pumpe.h"
#include "ReportUtil.h"
#include "Rueckflussverhinderer.h"
#include "Strangventil.h"
#include "Ventil.h"
#include "WaterProperties.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"
#include "ZirkSimulation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

namespace {

constexpr double kEpanetBenchPumpHead = 30000;  // Pa
constexpr double kEpanetBenchGravity = 9.80665;
constexpr int kEpanetBenchFloors = 10;
// Risers on one wing's mains; the header feeds the wings.
constexpr int kEpanetBenchWing = 50;
constexpr double kSteel = 0.045e-3, kCopper = 0.0015e-3;  // roughness, m

// Mains sized for about 0.25 m/s at 0.2 m³/h per riser they carry.
double mainDiameter(int risers) {
  return std::ceil(std::sqrt(4 * risers * 0.2 / 3600 / (3.14159 * 0.25)) * 1000) / 1000;
}

// One pipe of the network as the other solver sees it.
struct EpanetBenchPipe {
  std::string id, from, to;
  double length, diameter, roughness;  // m
  mvkNetTeilstrecke* segment;
  double minorLoss;  // the components' loss coefficient on the pipe's velocity
};

// The minor-loss coefficient (on the pipe's velocity) of a component's square-law loss: a loss
// coefficient on the pipe's flow area, or a kv value.
double zetaOfKv(double kv, double diameter) {
  const double area = 3.14159265358979 * diameter * diameter / 4;
  // pressureLossFromKv over rho v^2 / 2, the flow cancelling.
  return 200 * area * area * (3600 / kv) * (3600 / kv);
}

class EpanetBenchNet {
 public:
  // Pipes per riser: a hot and a circulation pipe per floor, a supply and a return main pipe (the
  // header's two per wing left aside).
  static int risersFor(int pipes) { return std::max(1, pipes / (2 * kEpanetBenchFloors + 2)); }

  explicit EpanetBenchNet(int risers, bool everyKind = false) : everyKind_(everyKind) {
    getC1988Config().surcharge = 0;
    const int wings = (risers + kEpanetBenchWing - 1) / kEpanetBenchWing;
    // The header from the heater along the wings.
    std::vector<mvkNetTeilstrecke*> headerSupply, headerBack;
    std::vector<NetTestBauteil*> headerTees;
    for (int g = 0; g < wings; ++g) {
      const double diameter = mainDiameter(risers - g * kEpanetBenchWing);
      const std::string at = std::to_string(g), before = std::to_string(g - 1);
      std::vector<mvkNetBauteil*> heater;
      if (g == 0 && everyKind_) heater.push_back(keep(kTwWassererwaermer, "Wassererwaermer", kTwWarm));
      headerSupply.push_back(pipeSegment("SH" + at, g == 0 ? "RS" : "NS" + before, "NS" + at, 6, diameter,
                                         kSteel, kTwWarm, heater));
      std::vector<mvkNetBauteil*> extra;
      if (g == 0) extra.push_back(makePump());
      mvkNetTeilstrecke* main = pipeSegment("RH" + at, "NR" + at, g == 0 ? "RR" : "NR" + before, 6, diameter,
                                            kSteel, kTwZirkulation, extra);
      if (g + 1 < wings) headerTees.push_back(addPart(kTwTstueck, main));
      headerBack.push_back(main);
    }
    for (int g = 0; g < wings; ++g) {
      const int inWing = std::min(kEpanetBenchWing, risers - g * kEpanetBenchWing);
      std::vector<mvkNetTeilstrecke*> supply(headerSupply.begin(), headerSupply.begin() + g + 1);
      std::vector<mvkNetTeilstrecke*> back(headerBack.begin(), headerBack.begin() + g + 1);
      const size_t start = back.size();
      std::vector<NetTestBauteil*> tees;
      for (int j = 0; j < inWing; ++j) {
        const double diameter = mainDiameter(inWing - j);
        const std::string at = std::to_string(g) + "_" + std::to_string(j);
        const std::string before = std::to_string(g) + "_" + std::to_string(j - 1);
        supply.push_back(pipeSegment("SM" + at, j == 0 ? "NS" + std::to_string(g) : "S" + before, "S" + at, 6,
                                     diameter, kSteel, kTwWarm));
        mvkNetTeilstrecke* main =
            pipeSegment("RM" + at, "R" + at, j == 0 ? "NR" + std::to_string(g) : "R" + before, 6, diameter,
                        kSteel, kTwZirkulation);
        if (j + 1 < inWing) tees.push_back(addPart(kTwTstueck, main));
        back.push_back(main);
      }
      // The header's tee joins the next header pipe and the wing's return main.
      if (g + 1 < wings) {
        link(headerTees[static_cast<size_t>(g)], 1, first(*headerBack[static_cast<size_t>(g) + 1]));
        link(headerTees[static_cast<size_t>(g)], 2, first(*back[start]));
      }
      for (int j = 0; j < inWing; ++j) {
        const std::string at = std::to_string(g) + "_" + std::to_string(j);
        auto feeding = std::make_unique<mvkNetFliessweg>();
        for (size_t k = 0; k <= start + static_cast<size_t>(j); ++k) feeding->addTeilstrecke(supply[k]);
        std::string node = "S" + at;
        for (int f = 0; f < kEpanetBenchFloors; ++f) {
          const std::string next = "H" + at + "_" + std::to_string(f);
          std::vector<mvkNetBauteil*> before, after;
          if (everyKind_ && f == 0) before = {shutOff(kTwWarm, 2, 0.5f, 0), bend(0.7f)};
          if (everyKind_ && f + 1 == kEpanetBenchFloors) after.push_back(valve(1.2f));
          feeding->addTeilstrecke(pipeSegment("HP" + at + "_" + std::to_string(f), node, next, 3, 0.016,
                                              kCopper, kTwWarm, before, after));
          node = next;
        }
        // The circulation pipes from the riser's foot up; the water runs down them.
        std::vector<mvkNetTeilstrecke*> own(back.begin(),
                                            back.begin() + static_cast<std::ptrdiff_t>(start) + j + 1);
        for (int f = 0; f < kEpanetBenchFloors; ++f) {
          const std::string lower = f == 0 ? "R" + at : "C" + at + "_" + std::to_string(f - 1);
          const std::string upper = f == kEpanetBenchFloors - 1 ? node : "C" + at + "_" + std::to_string(f);
          // The riser's foot: the water passes the shut-off, regulating and check valves (the
          // circulation segment's components against its order) before the return main's tee.
          std::vector<mvkNetBauteil*> after;
          if (everyKind_ && f == 0)
            after = {checkValve(2.0f), regulatingValve(0.6 + 0.2 * (j % 4)),
                     shutOff(kTwZirkulation, 0, 0, 2.5f)};
          own.push_back(pipeSegment("CP" + at + "_" + std::to_string(f), upper, lower, 3, 0.013, kCopper,
                                    kTwZirkulation, {}, after));
        }
        // The return main's tee joins the next main pipe and the riser's lowest circulation pipe.
        if (j + 1 < inWing) {
          NetTestBauteil* tee = tees[static_cast<size_t>(j)];
          link(tee, 1, first(*back[start + static_cast<size_t>(j) + 1]));
          link(tee, 2, first(*own[start + static_cast<size_t>(j) + 1]));
        }
        paths.push_back(std::make_unique<mvkNetFliessweg>());
        mvkNetFliessweg* path = paths.back().get();
        path->number = static_cast<int32_t>(paths.size());
        for (mvkNetTeilstrecke* s : own) path->addTeilstrecke(s);
        path->setUpstream(std::move(feeding));
        system.zirkFliesswege.push_back(path);
      }
    }
  }

  // Every flow back to nothing, so that each run starts from the start flows.
  void reset() {
    for (auto& s : segments) s->zirkRecord->betrieb.massenstrom = s->zirkRecord->desinfektion.massenstrom = 0;
  }

  // The network for the other solver: Darcy-Weisbach, litres per second, the pump as the head between
  // two reservoirs, the water's viscosity at the case's temperature relative to the solver's reference
  // (1.1e-5 ft²/s).
  void writeInp(const std::string& file, double temperature) const {
    const double density = waterDensity(temperature);
    const double nu = waterViscosity(temperature);  // m²/s
    std::ofstream out(file);
    out << "[TITLE]\nDirect-return circulation, " << pipes.size() << " pipes\n\n[JUNCTIONS]\n";
    std::vector<std::string> nodes;
    for (const EpanetBenchPipe& pipe : pipes)
      for (const std::string* node : {&pipe.from, &pipe.to})
        if (*node != "RS" && *node != "RR") nodes.push_back(*node);
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    for (const std::string& node : nodes) out << node << " 0 0\n";
    char line[256];
    std::snprintf(line, sizeof line, "\n[RESERVOIRS]\nRS %.9f\nRR 100\n\n[PIPES]\n",
                  100 + kEpanetBenchPumpHead / (density * kEpanetBenchGravity));
    out << line;
    for (const EpanetBenchPipe& pipe : pipes) {
      std::snprintf(line, sizeof line, "%s %s %s %.6f %.6f %.9f %.12g Open\n", pipe.id.c_str(),
                    pipe.from.c_str(), pipe.to.c_str(), pipe.length, pipe.diameter * 1000,
                    pipe.roughness * 1000, pipe.minorLoss);
      out << line;
    }
    std::snprintf(line, sizeof line,
                  "\n[OPTIONS]\nUnits LPS\nHeadloss D-W\nViscosity %.9f\nSpecific Gravity %.9f\nTrials 200\n"
                  "Accuracy 0.000001\n\n[END]\n",
                  nu / (1.1e-5 * 0.3048 * 0.3048), density / 1000);
    out << line;
  }

  // Every pipe's converged flow (l/s) and head loss (m) in the active value set.
  void writeResults(const std::string& file, bool disinfection) const {
    std::ofstream out(file);
    out << "id,flow,headloss,massflow,tin,tout\n";
    char line[160];
    for (const EpanetBenchPipe& pipe : pipes) {
      const ZirkDaten& record = *pipe.segment->zirkRecord;
      const ZirkWerte& values = disinfection ? record.desinfektion : record.betrieb;
      const double density = waterDensity((values.tEin + values.tAus) / 2);
      std::snprintf(line, sizeof line, "%s,%.12g,%.12g,%.12g,%.6f,%.6f\n", pipe.id.c_str(),
                    values.massenstrom / density * 1000, values.dpGesamt / (density * kEpanetBenchGravity),
                    values.massenstrom, values.tEin, values.tAus);
      out << line;
    }
  }

  mvkZirkAnlage system;
  std::vector<EpanetBenchPipe> pipes;

 private:
  mvkNetTeilstrecke* pipeSegment(const std::string& id, const std::string& from, const std::string& to,
                                 double length, double diameter, double roughness, uint16_t medium,
                                 const std::vector<mvkNetBauteil*>& before = {},
                                 const std::vector<mvkNetBauteil*>& after = {}) {
    parts.push_back(std::make_unique<NetTestBauteil>(kTwRohr));
    NetTestBauteil* pipe = parts.back().get();
    pipe->medium = medium;
    pipe->length = static_cast<float>(length);
    pipe->addConnection();
    // Its size, which the segment's valves and fittings take.
    if (everyKind_) {
      pipe->dimension.innerDiameter = diameter;
      pipe->dimension.roughness = roughness;
    }
    std::vector<mvkNetBauteil*> components(before);
    components.push_back(pipe);
    components.insert(components.end(), after.begin(), after.end());
    if (everyKind_)
      for (mvkNetBauteil* component : components)
        if (component != pipe && component->typeCode != kTwPumpe) component->dimension = pipe->dimension;
    segments.push_back(makeNetTestSegment(components, medium, static_cast<int32_t>(segments.size())));
    mvkNetTeilstrecke* made = segments.back().get();
    made->dimension.innerDiameter = diameter;
    made->dimension.roughness = roughness;
    made->forceZirkRecord = true;
    for (mvkNetBauteil* component : components) component->owningSegment = made;
    (medium == kTwZirkulation ? system.zirkTeilstrecken : system.supplyTeilstrecken).push_back(made);
    double minorLoss = 0;
    for (const mvkNetBauteil* component : components)
      if (const auto found = minor.find(component); found != minor.end())
        minorLoss +=
            found->second.first + (found->second.second > 0 ? zetaOfKv(found->second.second, diameter) : 0);
    pipes.push_back({id, from, to, length, diameter, roughness, made, minorLoss});
    return made;
  }
  // A component of the drinking-water module, kept by the net.
  mvkNetBauteil* keep(uint16_t type, const char* name, uint16_t medium) {
    kinds.push_back(createBauteil(type, name, "1988", "", "", nullptr));
    kinds.back()->medium = medium;
    return kinds.back().get();
  }
  // A shut-off valve by loss coefficient (mode 2) or kvs (mode 0).
  mvkNetBauteil* shutOff(uint16_t medium, int mode, float zeta, float kvs) {
    auto* made = static_cast<Absperrventil*>(keep(kTwAbsperrventil, "Absperrventil", medium));
    made->modus = mode;
    made->zeta = zeta;
    made->kvs = kvs;
    minor[made] = {mode == 2 ? zeta : 0.0, mode == 0 ? kvs : 0.0};
    return made;
  }
  mvkNetBauteil* bend(float zeta) {
    auto* made = static_cast<Formstueck*>(keep(kTwFormstueck, "Formstueck", kTwWarm));
    made->fittingKind = "W90";
    made->zeta.setUser(zeta);
    minor[made] = {zeta, 0.0};
    return made;
  }
  mvkNetBauteil* valve(float zeta) {
    auto* made = static_cast<Ventil*>(keep(kTwVentil, "Ventil", kTwWarm));
    made->lossMode = Ventil::kGivenZeta;
    made->zeta = zeta;
    minor[made] = {zeta, 0.0};
    return made;
  }
  mvkNetBauteil* checkValve(float zeta) {
    auto* made = static_cast<Rueckflussverhinderer*>(
        keep(kTwRueckflussverhinderer, "Rueckflussverhinderer", kTwZirkulation));
    made->modus = 2;
    made->zeta = zeta;
    made->dpOeffnung = 0;
    minor[made] = {zeta, 0.0};
    return made;
  }
  mvkNetBauteil* regulatingValve(double kv) {
    auto* made = static_cast<Strangventil*>(keep(kTwStrangventil, "Strangventil", kTwZirkulation));
    made->data.kind = 0;
    made->data.userKv = kv;
    minor[made] = {0.0, kv};
    return made;
  }
  // A tee at the segment's end (its record comes with the segment's).
  NetTestBauteil* addPart(uint16_t type, mvkNetTeilstrecke* segment) {
    parts.push_back(std::make_unique<NetTestBauteil>(type));
    NetTestBauteil* made = parts.back().get();
    made->medium = kTwZirkulation;
    made->addConnection();
    segment->addBauteil(made);
    made->owningSegment = segment;
    return made;
  }
  mvkNetBauteil* makePump() {
    std::unique_ptr<mvkNetBauteil> made = createBauteil(kTwPumpe, "Pumpe", "1988", "", "", nullptr);
    auto* pump = static_cast<Pumpe*>(made.release());
    pumps.emplace_back(pump);
    pump->medium = kTwZirkulation;
    pump->head = pump->disinfectionHead = kEpanetBenchPumpHead / 10000;
    return pump;
  }
  static NetTestBauteil* first(mvkNetTeilstrecke& segment) {
    for (mvkNetBauteil* component : segment.getBauteile())
      if (component->typeCode == kTwRohr) return static_cast<NetTestBauteil*>(component);
    return nullptr;
  }
  // The tee's connection 1 or 2 to the pipe's second connection.
  static void link(NetTestBauteil* tee, int slot, NetTestBauteil* other) {
    while (tee->getConnectionCount() <= slot) tee->addConnection();
    other->addConnection();
    NetTestParts::link(tee, slot, other, 1);
  }

 public:
  void finish() {
    for (auto& segment : segments) segment->createZirkDaten();
  }

 private:
  std::vector<std::unique_ptr<NetTestBauteil>> parts;
  std::vector<std::unique_ptr<Pumpe>> pumps;
  std::vector<std::unique_ptr<mvkNetBauteil>> kinds;
  // Per component of the every-kind network: its loss coefficient or kv value.
  std::map<const mvkNetBauteil*, std::pair<double, double>> minor;
  bool everyKind_ = false;
  std::vector<std::unique_ptr<mvkNetTeilstrecke>> segments;
  std::vector<std::unique_ptr<mvkNetFliessweg>> paths;
};

// The clock's time in ms.
double epanetBenchClock(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

void BM_ZirkEpanet(benchmark::State& state) {
  const int pipes = static_cast<int>(state.range(0));
  const int mode = static_cast<int>(state.range(1));
  const bool everyKind = state.range(2) != 0;
  EpanetBenchNet net(EpanetBenchNet::risersFor(pipes), everyKind);
  net.finish();
  ZirkModus = mode;
  bool converged = false;
  // The first run builds the net that the timed ones keep (as the solver's solve alone runs on hydraulics
  // opened once); its own time is a counter.
  ZirkSimulationScope kept(net.system);
  const double startWall = epanetBenchClock(CLOCK_MONOTONIC),
               startCpu = epanetBenchClock(CLOCK_THREAD_CPUTIME_ID);
  bool firstConverged = simulateCirculation(net.system);
  state.counters["first_ms"] = epanetBenchClock(CLOCK_MONOTONIC) - startWall;
  state.counters["first_cpu_ms"] = epanetBenchClock(CLOCK_THREAD_CPUTIME_ID) - startCpu;
  for (auto _ : state) {
    state.PauseTiming();
    net.reset();
    net.system.getReportList()->clear();
    state.ResumeTiming();
    converged = simulateCirculation(net.system);
  }
  converged = converged && firstConverged;
  const bool disinfection = mode == ZirkModusDesinfektion;
  const C1988Config& config = getC1988Config();
  if (const char* folder = std::getenv("MVK_EPANET_OUT")) {
    const std::string base = std::string(folder) + "/" + std::to_string(pipes) + "-" + std::to_string(mode) +
                             (everyKind ? "-k" : "");
    net.writeInp(base + ".inp", disinfection ? config.tempHotWaterTh : config.tempHotWater);
    net.writeResults(base + ".csv", disinfection);
  }
  ZirkModus = ZirkModusBeide;
  state.counters["converged"] = converged ? 1 : 0;
  state.counters["messages"] = static_cast<double>(net.system.getReportList()->getCount());
  // A run that does not converge is not a time of the simulation.
  if (!converged) state.SkipWithError("not converged");
  state.counters["pipes"] = static_cast<double>(net.pipes.size());
  state.counters["paths"] = static_cast<double>(net.system.zirkFliesswege.size());
}
BENCHMARK(BM_ZirkEpanet)
    ->ArgsProduct({{1000, 10000, 100000}, {ZirkModusBetrieb, ZirkModusDesinfektion}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
