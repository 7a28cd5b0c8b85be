#pragma once
// The settings of the hot-water ejection-time check, kept in the drawing: whether the check runs
// ("TW_AUSSTOSS"), the allowed test time ("TW_PRUEFZEIT", s) and the test temperature at the tap
// ("TW_PRUEFTEMPERATUR", °C). The readers define a missing setting with its default; the writers
// only overwrite an existing one and say whether it existed.

// 0 under the method "SVGW W3", otherwise "TW_AUSSTOSS" (default 1).
int isEjectionCheckEnabled();
// "TW_PRUEFZEIT" (default 15.0 s).
double getEjectionTestTime();
// "TW_PRUEFTEMPERATUR" (default 45.0 °C).
double getEjectionTestTemperature();

bool setEjectionCheckEnabled(int value);
bool setEjectionTestTime(double seconds);
bool setEjectionTestTemperature(double celsius);

// The six under the names the settings dialog knows them by.
inline int getAusstossPruefung() {
  return isEjectionCheckEnabled();
}
inline double getPrueftemperatur() {
  return getEjectionTestTemperature();
}
inline double getPruefzeit() {
  return getEjectionTestTime();
}
inline bool setAusstossPruefung(int value) {
  return setEjectionCheckEnabled(value);
}
inline bool setPrueftemperatur(double celsius) {
  return setEjectionTestTemperature(celsius);
}
inline bool setPruefzeit(double seconds) {
  return setEjectionTestTime(seconds);
}
