#pragma once
// What the heating benchmarks share: for a benchmark's life a drawing, the settings, water and a valve
// preselection of one radiator-valve type and one return-fitting type of 120 presettings each (kv
// rising from 0.05 and 0.1), an empty network; and the neighbour link of two generated components.
#include "../MemoryFolder.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "PipeMedium.h"
#include "VentilDatenbank.h"
#include "cad/Database.h"

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class HzBenchWorld {
 public:
  explicit HzBenchWorld(const char* name) : folder_(name) {
    const std::string valves = folder_.path() + "/Ventile.pvf";
    const std::string water = folder_.path() + "/Wasser.mdd";
    std::ofstream(valves) << "\xef\xbb\xbf" << valveText();
    std::ofstream(water)
        << "[FLUIDDATEN]\nVERSION:1\nDISPLAYNAME:W\n[FLUIDDATA]\n[DATA]\nTEMP:0\nRHO:1000\nCP:4.18\n"
           "NY:0.000001\n[ENDE_DATA]\n[DATA]\nTEMP:100\nRHO:960\nCP:4.21\nNY:0.0000003\n"
           "[ENDE_DATA]\n[ENDE_FLUIDDATA]\n[ENDE_FLUIDDATEN]\n";
    cad::setWorkingDatabase(&db);
    config.thkvPreselection = {"Hz;T;"};
    config.rlvPreselection = {"Hz;R;"};
    setHeizungConfig(&config);
    auto medium = std::make_unique<CPipeMedium>();
    medium->LoadMediumFile(water);
    savedMedium_ = exchangeHzPipeMedium(std::move(medium));
    auto database = std::make_unique<VentilDatenbank>();
    database->LoadFile(valves);
    savedValves_ = setHzVentilDatenbank(std::move(database));
    savedNetwork_ = setHzNetContainer(std::make_unique<mvkNetContainer>());
  }
  ~HzBenchWorld() {
    setHzNetContainer(std::move(savedNetwork_));
    setHzVentilDatenbank(std::move(savedValves_));
    exchangeHzPipeMedium(std::move(savedMedium_));
    setHeizungConfig(nullptr);
    cad::setWorkingDatabase(nullptr);
  }
  HzBenchWorld(const HzBenchWorld&) = delete;
  HzBenchWorld& operator=(const HzBenchWorld&) = delete;

  cad::Database db;
  CHeizungConfig config;

 private:
  static std::string valveText() {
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

  MemoryFolder folder_;
  std::unique_ptr<CPipeMedium> savedMedium_;
  std::unique_ptr<VentilDatenbank> savedValves_;
  std::unique_ptr<mvkNetContainer> savedNetwork_;
};

// A generated component of any kind: no stored data, no calculation of its own.
class HzBenchPart : public heating::mvkNetBauteil {
 public:
  HzBenchPart(uint16_t code, int32_t side) : mvkNetBauteil("Teil", "heizung", "1", "", nullptr, code) {
    supplySide = side;
  }
  void initValues() override {}
  void calculate() override { calcValues->side = supplySide; }
  void applyCalcResult(const HzBerechnungsWerte&) override {}
  void resetCalcValues() override {}
  HzRohrDimension* getConnectionRecord(const mvkNetBauteil*) override { return nullptr; }
  int adoptDimension() override { return heating::kHzOk; }
  int getDimensionText(std::string& text) override {
    text.clear();
    return 0;
  }
  std::string getBlockName() const override { return "Heizung_Bench"; }
};

// Each in the other's first free neighbour slot.
inline void hzBenchLink(heating::mvkNetBauteil* a, heating::mvkNetBauteil* b) {
  for (auto [at, to] : {std::pair{a, b}, std::pair{b, a}})
    for (heating::mvkNetBauteil*& slot : at->neighbours)
      if (!slot) {
        slot = to;
        break;
      }
}

// A segment of the system of the components, neighbours in a row; `from` is linked to its first.
inline heating::mvkNetTeilstrecke* hzBenchSegment(heating::mvkNetAnlage& system, heating::mvkNetBauteil* from,
                                                  const std::vector<heating::mvkNetBauteil*>& components) {
  heating::mvkNetTeilstrecke* made = system.createTeilstrecke(components);
  for (size_t i = 0; i < components.size(); ++i) {
    components[i]->segment = made;
    if (i > 0) hzBenchLink(components[i - 1], components[i]);
  }
  if (from) hzBenchLink(from, components.front());
  return made;
}
