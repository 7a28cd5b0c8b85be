#pragma once
// The heating component base with the classes' operations doing nothing: what the tests of the base,
// the model and the material derive their components from.

#include "HzNetBauteil.h"

#include <memory>
#include <string>

class HzTestBauteil : public heating::mvkNetBauteil {
 public:
  HzTestBauteil(uint16_t code, const std::string& handle = "", std::unique_ptr<RESBUFCLASS> data = nullptr,
                const std::string& typeName = "Ventil", const std::string& systemKey = "heizung",
                const std::string& thirdText = "1")
      : mvkNetBauteil(typeName, systemKey, thirdText, handle, std::move(data), code) {}
  void initValues() override {}
  void calculate() override {}
  void applyCalcResult(const HzBerechnungsWerte&) override {}
  void resetCalcValues() override {}
  HzRohrDimension* getConnectionRecord(const mvkNetBauteil*) override { return nullptr; }
  int adoptDimension() override { return -4; }
  int getDimensionText(std::string& text) override {
    text.clear();
    return 0;
  }
  std::string getBlockName() const override { return "Heizung_Test"; }
};
