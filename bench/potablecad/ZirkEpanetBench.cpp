// The circulation simulation of a direct-return circulation installation, the same network that
// bench/epanet/compare.py hands an independent network solver: a supply main (steel) feeding risers of
// a hot and a circulation pipe per floor (copper), a return main (steel) back to the heater, the pump
// on the return main's first segment with a fixed 30 kPa head. Every segment is one pipe; the pipes
// lose no heat, so the network stays at the storage temperature and both solvers see the same water.
// With MVK_EPANET_OUT set to a folder, each case writes the network there as "<pipes>-<case>.inp" and
// its converged pipe flows and head losses as "<pipes>-<case>.csv".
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
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kEpanetBenchPumpHead = 30000;  // Pa
constexpr double kEpanetBenchGravity = 9.80665;
constexpr int kEpanetBenchFloors = 10;

// One pipe of the network as the other solver sees it.
struct EpanetBenchPipe {
  std::string id, from, to;
  double length, diameter, roughness;  // m
  mvkNetTeilstrecke* segment;
};

class EpanetBenchNet {
 public:
  // Pipes per riser: a hot and a circulation pipe per floor, a supply and a return main pipe.
  static int risersFor(int pipes) { return std::max(1, pipes / (2 * kEpanetBenchFloors + 2)); }

  explicit EpanetBenchNet(int risers) {
    getC1988Config().surcharge = 0;
    const int floors = kEpanetBenchFloors;
    constexpr double kSteel = 0.045e-3, kCopper = 0.0015e-3;
    std::vector<mvkNetTeilstrecke*> supply, back;
    std::vector<NetTestBauteil*> tees;
    for (int r = 0; r < risers; ++r) {
      // Mains sized for about 0.5 m/s at 0.2 m³/h per riser they carry.
      const double carried = risers - r;
      const double mainDiameter =
          std::ceil(std::sqrt(4 * carried * 0.2 / 3600 / (3.14159 * 0.5)) * 1000) / 1000;
      const std::string at = std::to_string(r);
      supply.push_back(pipeSegment("SM" + at, r == 0 ? "RS" : "S" + std::to_string(r - 1), "S" + at, 6,
                                   mainDiameter, kSteel, kTwWarm));
      std::vector<mvkNetBauteil*> extra;
      if (r == 0) extra.push_back(makePump());
      mvkNetTeilstrecke* main = pipeSegment("RM" + at, "R" + at, r == 0 ? "RR" : "R" + std::to_string(r - 1),
                                            6, mainDiameter, kSteel, kTwZirkulation, extra);
      if (r + 1 < risers) {
        tees.push_back(addPart(kTwTstueck, main));
      }
      back.push_back(main);
    }
    for (int r = 0; r < risers; ++r) {
      const std::string at = std::to_string(r);
      auto feeding = std::make_unique<mvkNetFliessweg>();
      for (int k = 0; k <= r; ++k) feeding->addTeilstrecke(supply[static_cast<size_t>(k)]);
      std::string node = "S" + at;
      for (int f = 0; f < floors; ++f) {
        const std::string next = "H" + at + "_" + std::to_string(f);
        feeding->addTeilstrecke(
            pipeSegment("HP" + at + "_" + std::to_string(f), node, next, 3, 0.016, kCopper, kTwWarm));
        node = next;
      }
      // The circulation pipes from the riser's foot up; the water runs down them.
      std::vector<mvkNetTeilstrecke*> own(back.begin(), back.begin() + r + 1);
      for (int f = 0; f < floors; ++f) {
        const std::string lower = f == 0 ? "R" + at : "C" + at + "_" + std::to_string(f - 1);
        const std::string upper = f == floors - 1 ? node : "C" + at + "_" + std::to_string(f);
        own.push_back(pipeSegment("CP" + at + "_" + std::to_string(f), upper, lower, 3, 0.013, kCopper,
                                  kTwZirkulation));
      }
      // The return main's tee joins the next main pipe and the riser's lowest circulation pipe.
      if (r + 1 < risers) {
        link(tees[static_cast<size_t>(r)], first(*back[static_cast<size_t>(r) + 1]));
        link(tees[static_cast<size_t>(r)], first(*own[static_cast<size_t>(r) + 1]));
      }
      paths.push_back(std::make_unique<mvkNetFliessweg>());
      mvkNetFliessweg* path = paths.back().get();
      path->number = r + 1;
      for (mvkNetTeilstrecke* s : own) path->addTeilstrecke(s);
      path->setUpstream(std::move(feeding));
      system.zirkFliesswege.push_back(path);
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
    const double nu = waterViscosity(temperature) / density;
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
      std::snprintf(line, sizeof line, "%s %s %s %.6f %.6f %.9f 0 Open\n", pipe.id.c_str(), pipe.from.c_str(),
                    pipe.to.c_str(), pipe.length, pipe.diameter * 1000, pipe.roughness * 1000);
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
    out << "id,flow,headloss\n";
    char line[160];
    for (const EpanetBenchPipe& pipe : pipes) {
      const ZirkDaten& record = *pipe.segment->zirkRecord;
      const ZirkWerte& values = disinfection ? record.desinfektion : record.betrieb;
      const double density = waterDensity((values.tEin + values.tAus) / 2);
      std::snprintf(line, sizeof line, "%s,%.12g,%.12g\n", pipe.id.c_str(),
                    values.massenstrom / density * 1000, values.dpGesamt / (density * kEpanetBenchGravity));
      out << line;
    }
  }

  mvkZirkAnlage system;
  std::vector<EpanetBenchPipe> pipes;

 private:
  mvkNetTeilstrecke* pipeSegment(const std::string& id, const std::string& from, const std::string& to,
                                 double length, double diameter, double roughness, uint16_t medium,
                                 const std::vector<mvkNetBauteil*>& before = {}) {
    parts.push_back(std::make_unique<NetTestBauteil>(kTwRohr));
    NetTestBauteil* pipe = parts.back().get();
    pipe->medium = medium;
    pipe->length = static_cast<float>(length);
    pipe->addConnection();
    std::vector<mvkNetBauteil*> components(before);
    components.push_back(pipe);
    segments.push_back(makeNetTestSegment(components, medium, static_cast<int32_t>(segments.size())));
    mvkNetTeilstrecke* made = segments.back().get();
    made->dimension.innerDiameter = diameter;
    made->dimension.roughness = roughness;
    made->forceZirkRecord = true;
    for (mvkNetBauteil* component : components) component->owningSegment = made;
    (medium == kTwZirkulation ? system.zirkTeilstrecken : system.supplyTeilstrecken).push_back(made);
    pipes.push_back({id, from, to, length, diameter, roughness, made});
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
  static void link(NetTestBauteil* tee, NetTestBauteil* other) {
    const int at = tee->getNeighbourCount();
    tee->addConnection();
    other->addConnection();
    NetTestParts::link(tee, at, other, other->getNeighbourCount() - 1);
  }

 public:
  void finish() {
    for (auto& segment : segments) segment->createZirkDaten();
  }

 private:
  std::vector<std::unique_ptr<NetTestBauteil>> parts;
  std::vector<std::unique_ptr<Pumpe>> pumps;
  std::vector<std::unique_ptr<mvkNetTeilstrecke>> segments;
  std::vector<std::unique_ptr<mvkNetFliessweg>> paths;
};

void BM_ZirkEpanet(benchmark::State& state) {
  const int pipes = static_cast<int>(state.range(0));
  const int mode = static_cast<int>(state.range(1));
  EpanetBenchNet net(EpanetBenchNet::risersFor(pipes));
  net.finish();
  ZirkModus = mode;
  bool converged = false;
  for (auto _ : state) {
    state.PauseTiming();
    net.reset();
    net.system.getReportList()->clear();
    state.ResumeTiming();
    converged = simulateCirculation(net.system);
  }
  const bool disinfection = mode == ZirkModusDesinfektion;
  const C1988Config& config = getC1988Config();
  if (const char* folder = std::getenv("MVK_EPANET_OUT")) {
    const std::string base = std::string(folder) + "/" + std::to_string(pipes) + "-" + std::to_string(mode);
    net.writeInp(base + ".inp", disinfection ? config.tempHotWaterTh : config.tempHotWater);
    net.writeResults(base + ".csv", disinfection);
  }
  ZirkModus = ZirkModusBeide;
  state.counters["converged"] = converged ? 1 : 0;
  state.counters["pipes"] = static_cast<double>(net.pipes.size());
  state.counters["paths"] = static_cast<double>(net.system.zirkFliesswege.size());
}
BENCHMARK(BM_ZirkEpanet)
    ->ArgsProduct({{1000, 10000, 100000}, {ZirkModusBetrieb, ZirkModusDesinfektion}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
