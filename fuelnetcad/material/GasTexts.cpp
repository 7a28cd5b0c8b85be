// Small text helpers of the gas module's messages and settings.
#include "GasModuleServices.h"

#include "MarvekLib.h"

namespace fuelnet {

std::string gasTextWithName(const char* format, const std::string& name) {
  std::string text = getLangText(format);
  if (size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
  return text;
}

std::string gasSeriesKey(const std::string& text) {
  size_t start = 0;
  for (int field = 1; field < 4; ++field) {
    start = text.find('#', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  return text.substr(start, text.find('#', start) - start);
}

}  // namespace fuelnet
