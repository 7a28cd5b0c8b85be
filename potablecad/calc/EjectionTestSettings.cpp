/*
 * Keeps the ejection check's on/off flag, test time and test temperature as drawing variables. A
 * getter that finds no stored value writes its default (1, 15.0 or 45.0) and returns it, so a mere
 * read can add a variable; the setters write the same keys.
 */
#include "EjectionTestSettings.h"

#include "Config1988.h"
#include "MarvekVars.h"
#include "PotableVars.h"

namespace {

double EjectionSettingsReal(const char* key, double fallback) {
  MARVEKVARS& vars = getPotableVars();
  double value = fallback;
  if (!vars.getDouble(key, &value, kVarsDrawing)) {
    // The failed lookup was handed a pointer to value, so the default is restored before it is
    // stored.
    value = fallback;
    vars.addDouble(key, &value, kVarsDrawing);
  }
  return value;
}

}  // namespace

int isEjectionCheckEnabled() {
  // With this method the stored flag is neither read nor created.
  if (getC1988Config().method == C1988Config::kSvgw) return 0;
  MARVEKVARS& vars = getPotableVars();
  int value = 1;
  if (!vars.getInt("TW_AUSSTOSS", &value, kVarsDrawing)) {
    value = 1;
    vars.addInt("TW_AUSSTOSS", &value, kVarsDrawing);
  }
  return value;
}

double getEjectionTestTime() {
  return EjectionSettingsReal("TW_PRUEFZEIT", 15.0);
}

double getEjectionTestTemperature() {
  return EjectionSettingsReal("TW_PRUEFTEMPERATUR", 45.0);
}

bool setEjectionCheckEnabled(int value) {
  return getPotableVars().setInt("TW_AUSSTOSS", &value, kVarsDrawing);
}

bool setEjectionTestTime(double seconds) {
  return getPotableVars().setDouble("TW_PRUEFZEIT", &seconds, kVarsDrawing);
}

bool setEjectionTestTemperature(double celsius) {
  return getPotableVars().setDouble("TW_PRUEFTEMPERATUR", &celsius, kVarsDrawing);
}
