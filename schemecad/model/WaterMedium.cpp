/*
 * Locates the water property file, loads it into a medium and reads its heat capacity by Celsius
 * temperature.
 */
#include "WaterMedium.h"

#include "ModulePaths.h"
#include "PipeMedium.h"
#include "os/FileSystem.h"

namespace {
constexpr const char* kWaterMediumFile = "Calculation/Wasser.mdd";
constexpr double kZeroCelsius = 273.15;
}  // namespace

std::string WaterMediumPath() {
  const mvkModulePaths& paths = getModulePaths();
  const std::string support = paths.supportFolder + kWaterMediumFile;
  if (os::FileExists(support)) return support;
  const std::string standards = paths.parentUserStandardsFolder + kWaterMediumFile;
  // The support folder wins; with neither file present its path still comes back, so callers learn
  // of the absence only on loading.
  return os::FileExists(standards) ? standards : support;
}

bool LoadWaterMedium(CPipeMedium& medium, const std::string& path) {
  return medium.LoadMediumFile(path) != 0;
}

double WaterHeatCapacityAt(const CPipeMedium& medium, double celsius) {
  // The medium is asked in kelvin: 20 degrees Celsius becomes 293.15.
  return medium.GetHeatCapacity(celsius + kZeroCelsius);
}
