/*
 * Converts pressures between Pa and the unit used for display. A negative unit number stands for
 * the configured unit. Calculations stay in Pa, and the conversion happens when a value is shown
 * or entered.
 */
#include "PressureDisplay.h"

#include "Config1988.h"
#include "ModuleHelpers.h"
#include "MvkSubStr.h"

#include <cstdio>

namespace {
struct PressureDisplayUnit {
  double perPascal;
  int decimals;
};
// The unit number is the index, so the order of the entries must stay.
constexpr PressureDisplayUnit kPressureDisplayUnits[] = {{1, 0},  {100, 2},  {100000, 3},
                                                         {10, 3}, {1000, 3}, {100, 2}};

int pressureDisplayUnit(int unit) {
  return unit < 0 ? getC1988Config().pressureUnit : unit;
}

const PressureDisplayUnit* pressureDisplayEntry(int unit) {
  unit = pressureDisplayUnit(unit);
  // The caller then passes the number through unconverted.
  if (unit < 0 || unit >= static_cast<int>(std::size(kPressureDisplayUnits))) return nullptr;
  return &kPressureDisplayUnits[unit];
}
}  // namespace

double convertPressure(double pascal, int unit) {
  const PressureDisplayUnit* entry = pressureDisplayEntry(unit);
  if (!entry) return pascal;
  // With unit 2, 123456 Pa gives 1.23456 and is rounded to 1.235.
  return roundToDecimals(pascal / entry->perPascal, entry->decimals);
}

float convertPressure(float pascal, int unit) {
  return static_cast<float>(convertPressure(static_cast<double>(pascal), unit));
}

float convertPressureToPa(float value, int unit) {
  const PressureDisplayUnit* entry = pressureDisplayEntry(unit);
  if (!entry) return value;
  // Not rounded, so a shown 1.235 returns as 123500.
  return static_cast<float>(static_cast<double>(value) * entry->perPascal);
}

void formatPressure(std::string& text, double pascal, int decimals) {
  std::string format = getPressureFormat(decimals, -1);
  if (format.empty()) format = "%g";  // a configured unit outside the table still shows its number
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format.c_str(), convertPressure(pascal, -1));
  text = buffer;
}

void formatPressure(std::string& text, float pascal, int decimals) {
  formatPressure(text, static_cast<double>(pascal), decimals);
}
