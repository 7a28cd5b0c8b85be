#pragma once
// What the tests of the pump, exchanger, manifold and terminal component share: the module's services
// with the shipped water as medium (made before and released after the network world), master-data
// records from tag lines, and a component's stored "Marvek" block.

#include "HeatingServices.h"
#include "HzNetworkTestSupport.h"
#include "HzStammdaten.h"
#include "HzSubsystem12.h"
#include "HzSystemServices.h"
#include "PipeMedium.h"
#include "WasserTabelle.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class HzWaterMedium {
 public:
  HzWaterMedium() {
    createModuleServices();
    getHzPipeMedium()->LoadMediumFile(std::string(MVK_DATA_DIR) +
                                      "/Common Files/Marvek/Calculation/Wasser.mdd");
  }
  ~HzWaterMedium() { releaseModuleServices(); }
  HzWaterMedium(const HzWaterMedium&) = delete;
  HzWaterMedium& operator=(const HzWaterMedium&) = delete;
  static double density(double celsius) { return getHzPipeMedium()->GetDensity(celsius + 273.15); }
};

inline HzStammdatensatz hzRecord(const std::vector<std::pair<std::string, std::string>>& tags,
                                 const std::string& description = "Bauteil") {
  HzStammdatensatz record;
  record.groupName = "hersteller";
  record.number = "4711";
  record.description = description;
  for (const auto& [tag, value] : tags) record.addAttribute(tag, value);
  return record;
}

inline std::vector<uint8_t> hzStoredBlock(const heating::mvkNetBauteil& component) {
  std::vector<uint8_t> block;
  heating::hzReadStoredBlock(component.getXData(), block);
  return block;
}

// The module's water table registered for the test's life.
class HzWaterTableInstalled {
 public:
  HzWaterTableInstalled() : saved_(setHzWaterProperties(std::make_unique<WasserTabelle>())) {}
  ~HzWaterTableInstalled() { setHzWaterProperties(std::move(saved_)); }
  HzWaterTableInstalled(const HzWaterTableInstalled&) = delete;
  HzWaterTableInstalled& operator=(const HzWaterTableInstalled&) = delete;

 private:
  std::unique_ptr<HzWaterProperties> saved_;
};

// The medium first, the network world inside it.
struct HzComponentWorld {
  HzWaterMedium water;
  HzNetworkWorld network;
  HzWaterTableInstalled vapour;
};
