#pragma once
// Pressures as the dialogs, labels and messages of the components show them: the internal unit is Pa,
// the display unit an index (0 "Pa", 1 "mbar", 2 "bar", 3 "mm WS", 4 "kPa", 5 "hPa"); a negative index
// is the configured unit.

#include <string>

// Pa into the unit, rounded to the unit's decimals (0, 2, 3, 3, 3, 2); another index gives the value
// unchanged.
float convertPressure(float pascal, int unit);
double convertPressure(double pascal, int unit);
// A value in the unit back into Pa, unrounded; another index gives the value unchanged.
float convertPressureToPa(float value, int unit);
// The number only, in the configured unit: negative decimals take the unit's default format.
void formatPressure(std::string& text, float pascal, int decimals);
void formatPressure(std::string& text, double pascal, int decimals);
