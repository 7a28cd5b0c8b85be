// The automatic thermostatic choice of the riser valves over a large preselection: 20 manufacturers x 5
// series x 10 valves x 6 sizes, sized for 200 valves.

#include "BauteilTypen.h"
#include "Strangventil.h"
#include "mvkArmatur.h"
#include "mvkArmaturenContainer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Times how riser valves choose a product from a large generated preselection. This function fills
// the shared preselection with 6,000 valves of three settings each, clearing it first so that
// repeated runs do not pile up. The benchmark then lets 200 riser valves choose from it and reads
// four label attributes after each choice. The preselection must be filled before the first
// choice, and it is emptied at the end.
void fillRiserValvePreselection(mvkArmaturenContainer& preselection) {
  preselection.clear();
  for (int h = 0; h < 20; ++h) {
    auto manufacturer = std::make_unique<mvkArmaturenHersteller>();
    manufacturer->name = "Hersteller " + std::to_string(h);
    for (int s = 0; s < 5; ++s) {
      mvkArmaturenModell* model = manufacturer->addModell();
      model->name = "Serie " + std::to_string(s);
      model->art = 1;
      for (int v = 0; v < 10; ++v) {
        mvkArmaturenAusf* version = model->addAusf();
        version->name = "Ventil " + std::to_string(v);
        for (int dn : {10, 15, 20, 25, 32, 40}) {
          auto* valve = static_cast<mvkArmaturTSTRV*>(version->addArmatur(1));
          valve->dn = dn;
          for (int k = 0; k < 3; ++k) {
            mvkTSTRVEinstellung* setting = valve->addEinstellung();
            setting->sollwert = 50 + 5 * k;
            // Both lists have three entries and run in opposite directions. For v = 0 and k = 0
            // the kv values are 0.2, 0.1 and 0.02 at 40, 50 and 60.
            const double top = 0.2 + 0.05 * v + 0.1 * k;
            setting->setKvListe(std::to_string(top) + ";" + std::to_string(top / 2) + ";0.02");
            setting->setTempListe(std::to_string(40 + 5 * k) + ";" + std::to_string(50 + 5 * k) + ";" +
                                  std::to_string(60 + 5 * k));
          }
        }
      }
    }
    preselection.hersteller.push_back(std::move(manufacturer));
  }
}

void BM_RiserValveAutomaticChoice(benchmark::State& state) {
  fillRiserValvePreselection(getTstrvVorwahl());
  std::vector<std::unique_ptr<mvkNetBauteil>> valves;
  for (int i = 0; i < 200; ++i) {
    valves.push_back(createBauteil(kTwStrangventil, "Strangventil", "1988", "", "", nullptr));
    auto* valve = static_cast<Strangventil*>(valves.back().get());
    valve->dimension.dn = i % 2 ? 20 : 15;
    // Runs from 0.1 to 0.498, below the largest kv on offer, 0.2 + 0.45 + 0.2 = 0.85.
    valve->data.requiredKv = 0.1 + 0.002 * i;
  }
  std::string text;
  for (auto _ : state) {
    for (auto& part : valves) {
      auto* valve = static_cast<Strangventil*>(part.get());
      benchmark::DoNotOptimize(valve->selectValves());
      // A label refresh reads the found valve again.
      for (const char* tag : {"HER", "TYP", "AUSF", "ES"}) valve->getAttributeValue(tag, text);
    }
  }
  // The preselection is shared, so it would otherwise stay filled for later benchmarks.
  getTstrvVorwahl().clear();
}
BENCHMARK(BM_RiserValveAutomaticChoice)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
