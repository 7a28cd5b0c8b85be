// The balancing of 3,000 heat consumers whose thermostatic valves and return fittings (120 presettings
// each) come from the preselection, presettings found by searching every pair of settings.
#include "../MemoryFolder.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "HzWaermeverbraucher.h"
#include "PipeMedium.h"
#include "VentilDatenbank.h"
#include "cad/Database.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// One valve type and one return-fitting type of 120 presettings, kv rising from 0.05 and 0.1.
std::string HzBenchValves() {
  std::string kvT, kvR, names;
  for (int i = 0; i < 120; ++i) {
    kvT += (i ? ";" : "") + std::to_string(0.05 + 0.01 * i);
    kvR += (i ? ";" : "") + std::to_string(0.1 + 0.02 * i);
    names += (i ? ";" : "") + std::to_string(i + 1);
  }
  return "#HER Hz\n#ABS HK2R\n#TYP T\n#DIM 0\n#BSN t\n#KVW " + kvT + "\n#KVE " + names +
         "\n#EAB HK2R\n#HER Hz\n#ABS RLV\n#TYP R\n#DIM 0\n#BSN r\n#KVW " + kvR + "\n#KVE " + names +
         "\n#EAB RLV\n";
}

void BM_BalanceConsumers(benchmark::State& state) {
  MemoryFolder folder("hz-consumers");
  const std::string valves = folder.path() + "/Ventile.pvf";
  const std::string water = folder.path() + "/Wasser.mdd";
  std::ofstream(valves) << "\xef\xbb\xbf" << HzBenchValves();
  std::ofstream(water)
      << "[FLUIDDATEN]\nVERSION:1\nDISPLAYNAME:W\n[FLUIDDATA]\n[DATA]\nTEMP:0\nRHO:1000\nCP:4.18\n"
         "NY:0.000001\n[ENDE_DATA]\n[DATA]\nTEMP:100\nRHO:960\nCP:4.21\nNY:0.0000003\n"
         "[ENDE_DATA]\n[ENDE_FLUIDDATA]\n[ENDE_FLUIDDATEN]\n";
  cad::Database db;
  cad::setWorkingDatabase(&db);
  CHeizungConfig config;
  config.balancingPhase = 1;
  config.searchCombination = 1;
  config.thkvPreselection = {"Hz;T;"};
  config.rlvPreselection = {"Hz;R;"};
  setHeizungConfig(&config);
  auto medium = std::make_unique<CPipeMedium>();
  medium->LoadMediumFile(water);
  auto savedMedium = exchangeHzPipeMedium(std::move(medium));
  auto database = std::make_unique<VentilDatenbank>();
  database->LoadFile(valves);
  auto savedValves = setHzVentilDatenbank(std::move(database));
  auto savedNetwork = setHzNetContainer(std::make_unique<mvkNetContainer>());

  std::vector<std::unique_ptr<heating::Waermeverbraucher>> consumers;
  for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
    auto consumer = std::make_unique<heating::Waermeverbraucher>("HK", "", "", "", nullptr);
    consumer->initValues();
    consumer->fittingFlags = heating::Waermeverbraucher::kHasReturnFitting;
    consumer->massFlow = 20 + i % 200;
    consumer->calcValues->massFlow = static_cast<float>(consumer->massFlow / 3600);
    consumer->calcValues->temperature = 333.15f;
    consumer->kvRequired = 0.02f + 0.0005f * static_cast<float>(i % 1000);
    consumers.push_back(std::move(consumer));
  }
  double settings = 0;
  for (auto _ : state) {
    settings = 0;
    for (auto& consumer : consumers) {
      consumer->balance();
      settings += consumer->valveSetting + consumer->returnFittingSetting;
    }
  }
  state.counters["settings"] = settings;
  setHzNetContainer(std::move(savedNetwork));
  setHzVentilDatenbank(std::move(savedValves));
  exchangeHzPipeMedium(std::move(savedMedium));
  setHeizungConfig(nullptr);
  cad::setWorkingDatabase(nullptr);
}
BENCHMARK(BM_BalanceConsumers)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
