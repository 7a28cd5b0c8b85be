// The material update of 5,000 gas components (1,000 runs of pipe, bend, pipe, cock and meter) against
// catalogue tables of 5,000 keys (short texts, connections, cocks, bends, couplings), then the parts
// list exported as an ASD file. Goal: under 3 s.
#include "../../fuelnetcad/tests/GasTestUmgebung.h"
#include "../MemoryFolder.h"
#include "GasNetContainer.h"
#include "GasStueckliste.h"
#include "mvkGasBauteile.h"
#include "mvkGasNetContainer.h"
#include "os/MessageBox.h"
#include "pipetables/PipeTables.h"

#include "ASDModuleExport.h"
#include "ArticleDb.h"
#include "MatRecordList.h"
#include "MatTextDatabase.h"
#include "RohrNetzSystem.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace fuelnet;

constexpr int kRuns = 1000, kKeys = 5000;

// The catalogue as the text form of the article database: every table of kKeys keys, the one each
// search finds last in key order.
std::string gasStlBenchCatalogue() {
  std::string t = "\xEF\xBB\xBF[MMD1]\n";
  t += "[MMTB]\n(*Dimensionen*)(**)I,1\n(*P15*) 15\n(*P20*) 20\n[Ende_MMTB]\n";
  t += "[MMTB]\n(*Anschlusstypen*)(**)S,1\nStrucDef=1,H\n(*P15*)[1] (*P15*)\n(*P20*)[1] "
       "(*P20*)\n[Ende_MMTB]\n";
  t += "[MMTB]\n(*Anschluesse*)(**)S,1\nStrucDef=1,H\n";
  for (const char* prefix : {"W", "KU", "HAHN"})
    for (int i = 0; i < kKeys; ++i) {
      const char* type = i == kKeys - 1 ? "P15" : "P20";
      t += "(*" + std::string(prefix) + std::to_string(i) + "*) {\n (*" + type + "*)\n (*" + type + "*)\n}\n";
    }
  t += "[Ende_MMTB]\n[MMTB]\n(*KurzText*)(**)C,1\n";
  for (int i = 0; i < kKeys; ++i)
    t += "(*ROHR" + std::to_string(i) + "*) (*Gasrohr " + std::to_string(i) + "*)\n";
  t += "[Ende_MMTB]\n[MMTB]\n(*Gas*)(**)V,1\n[MMTB]\n(*Haehne*)(*Gas*)S,1\nStrucDef=3,I,I,I\n";
  for (int i = 0; i < kKeys; ++i)
    t += "(*HAHN" + std::to_string(i) + "*)[1] 0 0 " + (i == kKeys - 1 ? "15" : "20") + "\n";
  t += "[Ende_MMTB]\n[Ende_MMTB]\n";
  t += "[MMTB]\n(*Gassys*)(**)V,1\n[MMTB]\n(*Systeme*)(*Gassys*)V,1\n[MMTB]\n(*ST*)(*Systeme*)V,1\n";
  t += "[MMTB]\n(*ReduzierungenUebergaenge*)(*ST*)V,1\n[Ende_MMTB]\n";
  for (const char* table : {"Winkel 90°", "Kupplungen"}) {
    t += "[MMTB]\n(*" + std::string(table) + "*)(*ST*)V,1\n";
    const std::string prefix = table[0] == 'W' ? "W" : "KU";
    for (int i = 0; i < kKeys; ++i) t += "(*" + prefix + std::to_string(i) + "*)\n";
    t += "[Ende_MMTB]\n";
  }
  t += "[Ende_MMTB]\n[Ende_MMTB]\n[Ende_MMTB]\n";
  return t;
}

class GasStuecklisteBenchWorld : fuelnet::gastest::GasTestZeichnung {
 public:
  GasStuecklisteBenchWorld() : folder_("gas-stueckliste") {
    fuelnet::mvkNetApplication::getInstance()->openDrawing(&db_);
    container_ = fuelnet::getActiveGasContainer();
    if (!container_) throw std::runtime_error("no gas container");
    container_->herstellerKatalog = "GAS1";
    MatReleaseAll();
    const std::string catalogue = folder_.path() + "/katalog.txt";
    std::ofstream(catalogue, std::ios::binary) << gasStlBenchCatalogue();
    if (MatCreateRecord("GAS1", "Gas GmbH", nullptr) != 0 || MatImportTextFileFrom(0, catalogue.c_str()) != 1)
      throw std::runtime_error("catalogue not read");
    CMatTableBody* systemTable = nullptr;
    if (MatGetTable(systemTable, nullptr, "Gassys.Systeme.ST") != MAT_OK)
      throw std::runtime_error("no system");
    system_ = CRohrNetzSystem::Get(systemTable, "Gas");
    series_.materialKey = "ST";
    series_.flags = pt::kSeriesCouplings;
    build();
  }
  ~GasStuecklisteBenchWorld() {
    // The container's components go while the sizes they point to are there.
    fuelnet::mvkNetApplication::releaseInstance();
    CRohrNetzSystem::Release(nullptr);
    MatReleaseAll();
  }
  GasStuecklisteBenchWorld(const GasStuecklisteBenchWorld&) = delete;
  GasStuecklisteBenchWorld& operator=(const GasStuecklisteBenchWorld&) = delete;

  // The material update, then the ASD file; the number of positions written.
  int run() {
    for (mvkNetBauteil* component : components_) component->determineMaterial();
    CASDModuleExport exporter(nullptr);
    GasStuecklisteExportieren(nullptr, "ASD", exporter, nullptr);
    return exporter.Export(folder_.path() + "/liste.asd");
  }
  size_t components() const { return components_.size(); }

 private:
  template <class Part>
  Part* part(const char* type) {
    auto made = std::make_unique<Part>();
    for (int i = 0; i < 2; ++i) {
      auto connection = std::make_unique<fuelnet::mvkNetAnschluss>();
      connection->typeName = type;
      connection->calcSize = 15;
      made->addAnschluss(std::move(connection));
    }
    made->setRohrsystemDaten(system_);
    Part* raw = made.get();
    components_.push_back(raw);
    container_->addBauteil(std::move(made));
    return raw;
  }
  static void link(mvkNetBauteil* a, mvkNetBauteil* b) {
    a->getAnschluss(1)->neighbour = b;
    b->getAnschluss(0)->neighbour = a;
  }
  mvkGasRohr* pipe(int index) {
    auto size = std::make_unique<pt::CPipeDimension>();
    size->dn = 15;
    size->coupling = "P15";
    size->article = "ROHR" + std::to_string(index % kKeys);
    size->preText = "RVT-NONE";
    mvkGasRohr* made = part<mvkGasRohr>("P15");
    made->fixedLength = 12.0;
    made->pipeSeries = &series_;
    made->selectedSize = size.get();
    sizes_.push_back(std::move(size));
    return made;
  }
  void build() {
    mvkNetBauteil* last = nullptr;
    for (int i = 0; i < kRuns; ++i) {
      mvkGasRohr* in = pipe(2 * i);
      auto* bend = part<mvkGasRichtungsaenderung>("P15");
      mvkTecData data;
      data.values[3] = "Winkel 90°";
      bend->setTecData(data);
      mvkGasRohr* out = pipe(2 * i + 1);
      auto* cock = part<mvkGasHahn>("P15");
      cock->nennweite = 15;
      cock->pipesOnly = 0;
      auto* meter = part<mvkGasZaehler>("P15");
      if (last) link(last, in);
      link(in, bend);
      link(bend, out);
      link(out, cock);
      link(cock, meter);
      last = meter;
    }
  }

  MemoryFolder folder_;
  os::RecordingMessageBoxHost boxes_;
  mvkGasNetContainer* container_ = nullptr;
  CRohrNetzSystem* system_ = nullptr;
  pt::CPipeSeries series_;
  std::vector<std::unique_ptr<pt::CPipeDimension>> sizes_;
  std::vector<mvkNetBauteil*> components_;
};

void BM_GasStueckliste(benchmark::State& state) {
  GasStuecklisteBenchWorld world;
  int positions = 0;
  // No DoNotOptimize on the count (see BM_GasBerechnung): the sanitized build would report 0.
  for (auto _ : state) positions = world.run();
  state.counters["components"] = static_cast<double>(world.components());
  state.counters["positions"] = positions;
}
BENCHMARK(BM_GasStueckliste)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
