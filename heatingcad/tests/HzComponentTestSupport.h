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

// The water table of the calculation: the 21 rows of saturation pressure (bar) from 0 to 200 °C,
// interpolated along straight lines and clamped; registered for the test's life.
class HzWaterTable : public HzWaterProperties {
 public:
  double getVapourPressure(double celsius) const override {
    static constexpr double kBar[21] = {0.0001,  0.01227, 0.02337, 0.04242, 0.07375, 0.12335, 0.19919,
                                        0.31161, 0.47359, 0.70108, 1.0132,  1.4326,  1.9854,  2.7012,
                                        3.6136,  4.7597,  6.1804,  7.9202,  10.027,  12.552,  15.551};
    const double t = std::clamp(celsius, 0.0, 200.0);
    const size_t row = std::min<size_t>(static_cast<size_t>(t / 10), 19);
    return kBar[row] + (kBar[row + 1] - kBar[row]) * (t - 10.0 * static_cast<double>(row)) / 10.0;
  }
};

class HzWaterTableInstalled {
 public:
  HzWaterTableInstalled() : saved_(setHzWaterProperties(std::make_unique<HzWaterTable>())) {}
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
