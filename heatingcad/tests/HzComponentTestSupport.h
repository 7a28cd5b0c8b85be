#pragma once
// What the tests of the pump, exchanger, manifold and terminal component share: the module's services
// with the shipped water as medium (made before and released after the network world), master-data
// records from tag lines, and a component's stored "Marvek" block.

#include "HeatingServices.h"
#include "HzNetworkTestSupport.h"
#include "HzStammdaten.h"
#include "PipeMedium.h"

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

// The medium first, the network world inside it.
struct HzComponentWorld {
  HzWaterMedium water;
  HzNetworkWorld network;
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
