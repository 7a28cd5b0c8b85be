/*
 * Answers water's vapour pressure at a temperature by interpolating between 21 fixed points,
 * loaded into the table on construction.
 */
#include "WasserTabelle.h"

namespace {

// Pairs with kWaterBar by index, so both need equal length: entry 10 is 100 °C and 1.0132 bar.
constexpr double kWaterCelsius[] = {0,   10,  20,  30,  40,  50,  60,  70,  80,  90, 100,
                                    110, 120, 130, 140, 150, 160, 170, 180, 190, 200};
// 0 °C as the table always held it, not a steam table's value.
constexpr double kWaterBar[] = {0.0001,  0.01227, 0.02337, 0.04242, 0.07375, 0.12335, 0.19919,
                                0.31161, 0.47359, 0.70108, 1.0132,  1.4326,  1.9854,  2.7012,
                                3.6136,  4.7597,  6.1804,  7.9202,  10.027,  12.552,  15.551};

}  // namespace

WasserTabelle::WasserTabelle() {
  for (int i = 0; i < 21; ++i) table_.SetX(i, kWaterCelsius[i]);
  for (int i = 0; i < 21; ++i) table_.SetY(i, kWaterBar[i]);
}

double WasserTabelle::GetDampfdruck(double celsius) const {
  return table_.Interpolate(celsius, false);
}
