// The bill of materials of a captured network of 1,000 radiators: collected from the components, the
// systems' accessories added, the five lists ordered and the report tree filled. Each radiator comes
// with its valve, lockshield, two connection fittings, two pipes (pipe, insulation, clamps), two tees
// and two bends and a shut-off valve: about 20,000 positions before equal ones merge.
#include "HeatingServices.h"
#include "HzBenchWorld.h"
#include "HzNetModel.h"
#include "HzStueckliste.h"
#include "HzSubsystem12.h"
#include "NetCapture.h"
#include "ReportData.h"
#include "StLList.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct StlBenchPosition {
  float quantity;
  const char* unit;
  std::string manufacturer;
  std::string article;
  std::string text;
  std::string second;
  int16_t size;
  std::string key;
};

std::string stlBenchNumber(const char* format, int value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A generated component whose positions are given.
class StlBenchPart : public HzBenchPart {
 public:
  StlBenchPart(uint16_t code, std::vector<StlBenchPosition> positions)
      : HzBenchPart(code, 1), positions_(std::move(positions)) {}
  void addBillOfMaterials(StLList& list, double factor) override {
    for (const StlBenchPosition& p : positions_)
      list.AddPosition(static_cast<float>(p.quantity * factor), p.unit, p.manufacturer, "KAT", p.article,
                       p.text, p.second, p.size, p.key, 0);
  }

 private:
  std::vector<StlBenchPosition> positions_;
};

class StlBenchSystems : public HzSystemOperations {
 public:
  bool buildFliesswege(heating::mvkNetAnlage&) override { return true; }
  void scanComponentKinds(heating::mvkNetAnlage&) override {}
  void assignControlLevels(heating::mvkNetAnlage&) override {}
  void sortAndNumberFliesswege(heating::mvkNetAnlage&, int&) override {}
  void addBillOfMaterials(heating::mvkNetAnlage&, StLList& list, double factor) override {
    for (int i = 0; i < 12; ++i)
      list.AddPosition(static_cast<float>(factor), "Stck", i % 3 ? "Acme" : "heizung", "KAT",
                       stlBenchNumber("Z%04d", i), "Zubehör " + std::to_string(i), "", 0,
                       stlBenchNumber("ZZ12%06d", i), 0);
  }
};

// The radiator's share of the network; models, sizes and floors repeat, so equal positions merge.
void stlBenchRadiator(mvkNetErfassung& capture, int index) {
  const int model = index % 60, floor = index % 25;
  const int16_t dn = static_cast<int16_t>(10 + 5 * (index % 4));
  const std::string dnText = "DN " + std::to_string(dn);
  auto add = [&capture](uint16_t code, std::vector<StlBenchPosition> positions) {
    capture.add(std::make_unique<StlBenchPart>(code, std::move(positions)));
  };
  add(heating::kHzWaermeverbraucher,
      {{1, "Stck", "Marvek", stlBenchNumber("HK%05d", model), "Heizkörper Typ " + std::to_string(model), "",
        0, stlBenchNumber("ZZ05%06d", model)},
       {1, "Stck", "Acme", "V100", "Thermostatventil\n" + dnText, "", 0, "ZZ06001"},
       {1, "Stck", "Acme", "R200", "Rücklaufverschraubung\n" + dnText, "", 0, "ZZ07001"},
       {2, "Stck", "Acme", stlBenchNumber("A%04d", dn), "Anschlussnippel " + dnText, "", 0, "ZZ08" + dnText},
       {2, "Stck", "", "", "Klemmverschraubung", "", 0, ""}});
  for (int side = 0; side < 2; ++side)
    add(heating::kHzRohr, {{2.5f + 0.1f * static_cast<float>(floor), "m", side ? "Acme" : "Marvek",
                            stlBenchNumber("CU%03d", dn), "Kupferrohr " + dnText,
                            std::string("lang|") + (side ? "Rücklauf" : "Vorlauf"), dn,
                            stlBenchNumber("R%04d", dn) + "#" + std::to_string(side)},
                           {2.5f, "m", "Acme", stlBenchNumber("D%03d", dn), "Dämmung " + dnText, "", 0,
                            stlBenchNumber("ZZ02%06d", dn)},
                           {3.3f, "Stck", "Acme", "S1", "Rohrschelle", "", 0, "ZZ03"}});
  for (uint16_t code :
       {heating::kHzTStueck, heating::kHzTStueck, heating::kHzFormstueck, heating::kHzFormstueck})
    add(code, {{1, "Stck", "Acme", stlBenchNumber("F%04d", dn + code), "Formteil " + dnText, "", 0,
                stlBenchNumber("ZZ04%06d", code)},
               {0.04f, "m", "", "", "Dichtband", "", 0, "ZZ09"}});
  add(heating::kHzAbsperrventil, {{1, "Stck", "Acme", stlBenchNumber("K%04d", dn), "Kugelhahn " + dnText, "",
                                   0, stlBenchNumber("ZZ10%03d", dn)}});
}

void BM_HzStueckliste(benchmark::State& state) {
  auto captureHeld = std::make_unique<mvkNetErfassung>();
  for (int i = 0; i < 1000; ++i) stlBenchRadiator(*captureHeld, i);
  setHzNetErfassung(std::move(captureHeld));
  auto network = std::make_unique<mvkNetContainer>();
  for (int i = 0; i < 40; ++i) network->anlagen.push_back(new heating::mvkNetAnlage());
  std::unique_ptr<mvkNetContainer> savedNetwork = setHzNetContainer(std::move(network));
  std::unique_ptr<HzSystemOperations> savedSystems =
      setHzSystemOperations(std::make_unique<StlBenchSystems>());
  size_t rows = 0;
  for (auto _ : state) {
    CDataTree tree;
    fillHzStuecklisteTree(tree);
    rows = 0;
    // No DoNotOptimize on the count: g++ 12 with the undefined-behaviour sanitizer drops the stores
    // into its operand, and the sanitized build would report 0 rows.
    for (const auto& group : tree.GetChildren().at(0)->GetChildren()) rows += group->GetChildren().size();
  }
  state.counters["rows"] = static_cast<double>(rows);
  setHzSystemOperations(std::move(savedSystems));
  setHzNetContainer(std::move(savedNetwork));
  setHzNetErfassung(nullptr);
}
BENCHMARK(BM_HzStueckliste)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
