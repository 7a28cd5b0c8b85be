// The sub-terminations' stored leaves and descriptions, and the sizing rules of the safety valve.
#include "HzSubAbschluss.h"

#include "CadHelpers.h"
#include "DataTree.h"
#include "HeatingModuleUi.h"
#include "HeatingServices.h"
#include "HzEndbauteil.h"
#include "HzNetModel.h"
#include "HzSubsystem12.h"
#include "HzSystemServices.h"
#include "ModulePaths.h"
#include "PipeMedium.h"
#include "ReportUtil.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace heating {
namespace {

// The medium's density at a temperature in °C; 0 without a medium.
double subDensity(double celsius) {
  // Callers pass °C while GetDensity takes kelvin, hence the 273.15.
  const CPipeMedium* medium = getHzPipeMedium();
  return medium ? medium->GetDensity(celsius + 273.15) : 0.0;
}

// The format must take its values as number, unit, number, unit. A format that ends after the
// first pair is fine, since printf ignores surplus arguments; that is why a caller may pass 0 and
// nullptr for the second pair. Translated formats must keep the same conversions in the same
// order. Text beyond 511 characters is cut off.
std::string subPrintf(const char* format, double a, const char* unitA, double b, const char* unitB) {
  char text[512];
  std::snprintf(text, sizeof text, format, a, unitA, b, unitB);
  return text;
}

}  // namespace

// Adds two gauge pressures in bar: the vapour pressure less 1 bar of atmosphere, held at 0 while
// the water cannot boil at that pressure, and the water column as density * 9.81 * height, turned
// from Pa to bar by 0.00001. With 10 m and 1000 kg/m³ the column gives 0.981 bar.
double calcMinOperatingPressure(double height, double densityCelsius, double vapourCelsius) {
  const HzWaterProperties* water = getHzWaterProperties();
  const double vapour = water ? std::max(water->GetDampfdruck(vapourCelsius) - 1.0, 0.0) : 0.0;
  return vapour + subDensity(densityCelsius) * 9.81 * height * 0.00001;
}

// Goes to the next multiple of 0.5 strictly above x, for x of 0 or more: 1.2 gives trunc(-2.4) =
// -2 and so 1.5, while an exact 1.5 gives -3 and moves on to 2.0.
double hzNextHalfBar(double x) {
  return 0.5 * (1.0 - std::trunc(-2.0 * x));
}

// The margin over the operating pressure p is 0.5 bar up to p = 2.7, and above that p is taken as
// 90 % of the result. So 0.981 gives 1.481 and rounds to 1.5, and 3.2 gives 3.56 and rounds to
// 4.0. The floor is 2.5 bar up to 900 kW and 1.0 bar beyond.
double calcSafetyValvePressure(double height, double densityCelsius, double vapourCelsius,
                               double heatOutput) {
  const double p = calcMinOperatingPressure(height, densityCelsius, vapourCelsius);
  const double x = p / 0.9 > 3.0 ? p / 0.9 : p + 0.5;
  return std::max(hzNextHalfBar(x), heatOutput <= 900 ? 2.5 : 1.0);
}

// Up to 900 kW the size depends on the output alone and the pressure is ignored. Bounds are
// inclusive, so 100 kW still gets DN 20.
int hzSafetyValveDn(double heatOutput, double responsePressure) {
  static constexpr struct {
    double upTo;
    int dn;
  } kSmall[] = {{50, 15}, {100, 20}, {200, 25}, {350, 32}, {600, 40}, {900, 50}};
  for (const auto& row : kSmall)
    if (heatOutput <= row.upTo) return row.dn;
  // Above 900 kW by pressure; 0 where a size has no row. The 2.5 bar row's DN 65 reaches 6167 kW.
  static constexpr struct {
    double pressure;
    double limits[3];
  } kLarge[] = {{1.0, {0, 0, 1261}},    {1.5, {0, 978, 1653}},    {2.0, {0, 1080, 1825}},
                {2.5, {0, 1283, 6167}}, {3.0, {936, 1463, 2472}}, {HUGE_VAL, {1055, 1648, 2786}}};
  // Column i of the limits belongs to size i here, so both must be changed together.
  static constexpr int kSizes[3] = {40, 50, 65};
  for (const auto& row : kLarge) {
    // Takes the first row whose pressure is not below the given one; the HUGE_VAL row catches
    // everything above 3.0. At 1.2 bar the 1.5 row applies, where 1000 kW exceeds 978 and gets DN
    // 65.
    if (responsePressure > row.pressure) continue;
    for (int i = 0; i < 3; ++i)
      if (row.limits[i] > 0 && heatOutput <= row.limits[i]) return kSizes[i];
    // The search ends in the chosen row, because a limit from a higher row would only hold at that
    // higher pressure.
    return 0;
  }
  return 0;
}

// Bounds are inclusive: 350 kW gives DN 20, 351 kW gives DN 25. Unlike the valve table this one
// has no failure value, and everything above 13000 kW gets DN 100.
int hzExpansionLineDn(double heatOutput) {
  static constexpr struct {
    double upTo;
    int dn;
  } kRows[] = {{350, 20}, {1400, 25}, {2500, 32}, {3200, 40}, {5000, 50}, {9500, 65}, {13000, 80}};
  for (const auto& row : kRows)
    if (heatOutput <= row.upTo) return row.dn;
  return 100;
}

// The owner is optional, and its line appears only when it has a system key; the DN line is always
// there.
void CSubAbschluss::GetDescription(std::string& text) const {
  text.clear();
  if (owner && !owner->systemKey.empty()) text = owner->systemKey + " " + owner->thirdText;
  if (!text.empty()) text += "\n";
  text += "DN " + std::to_string(dn);
}

void CSubAbschluss::InitValues() {
  version = 1;
  dn = 12;
  heatOutput = 0;
  temperature = 0;
}

// The reset comes before the leaf check, so a failed read leaves the base fields at their defaults
// rather than at old values.
bool CSubAbschluss::ReadNode(const CNode& node) {
  InitValues();
  const CLeaf* ver = node.FindLeaf("VER");
  const CLeaf* end = node.FindLeaf("END");
  if (!ver || !end) return false;
  version = ver->GetIntLeafValue(1, ':', 1);
  dn = end->GetIntLeafValue(1, ':', dn);
  heatOutput = end->GetDblLeafValue(2, ':', 0);
  temperature = end->GetDblLeafValue(3, ':', 0);
  return true;
}

bool CSubAbschluss::WriteNode(CNode& node) const {
  char text[128];
  std::snprintf(text, sizeof text, "%i", version);
  node.AddLeaf("VER", text, true);
  // The field order must match the positions 1 to 3 that ReadNode asks for. %f keeps six decimals.
  std::snprintf(text, sizeof text, "%i:%f:%f", dn, heatOutput, temperature);
  node.AddLeaf("END", text, true);
  return true;
}

// Without toList the text goes to a message box at once. With it, the hint is filed with the
// current Anlage, and is dropped when there is no network or no current Anlage.
void CSubAbschluss::report(bool toList, int level, const char* title, const std::string& text) const {
  if (!toList) {
    hzUi().message(text, os::MB_OK | os::MB_ICONINFORMATION);
    return;
  }
  mvkNetContainer* network = getHzNetContainer();
  if (network && network->currentAnlage)
    network->currentAnlage->getReportList()->addHint(level, hzLang(title), text, 0, 0, owner, HUGE_VAL,
                                                     HUGE_VAL, HUGE_VAL, true);
}

void CSubSicherheitsventil::GetDescription(std::string& text) const {
  std::string base;
  // The base method clears the string it is given, so it needs one of its own.
  CSubAbschluss::GetDescription(base);
  const std::string bar = getUnitText("bar");
  text = subPrintf(hzLang("Abblasdruck %.1f %s\nWärmeleistung %.1f %s").c_str(), responsePressure,
                   bar.c_str(), heatOutput, getUnitText("kW")) +
         "\n" + base;
}

void CSubSicherheitsventil::InitValues() {
  CSubAbschluss::InitValues();
  fixedPressure = fixedDn = 0;
  responsePressure = 0;
  staticHeight = 10.0;
}

// The pressure must be settled before the size, since the size table is read with
// responsePressure. For 10 m, water of 1000 kg/m³ below boiling and 1000 kW the result is 1.5 bar
// and DN 65; with 50 kW the floor gives 2.5 bar and DN 15.
void CSubSicherheitsventil::Calculate(bool toList) {
  heatOutput = std::fabs(heatOutput);
  const double required = calcSafetyValvePressure(staticHeight, 12.0, temperature, heatOutput);
  if (!fixedPressure)
    responsePressure = required;
  else if (roundHalfUp(required, 2) > roundHalfUp(responsePressure, 2))
    report(toList, 1, "Hinweis Sicherheitsventil",
           subPrintf(
               hzLang("Der vorgegebene Abblasdruck reicht nicht aus. Es werden mindestens %.1f %s benötigt.")
                   .c_str(),
               required, getUnitText("bar"), 0, nullptr));
  const int tableDn = hzSafetyValveDn(heatOutput, responsePressure);
  // Outside the table this stores 0 as the size, and the hint below tells the user.
  if (!fixedDn) dn = tableDn;
  if (tableDn == 0)
    report(
        toList, 1, "Hinweis Sicherheitsventil",
        hzLang(
            "Die Leistung der Anlage liegt außerhalb der Bemessungstabellen für Sicherheitsventile.\n Bitte "
            "prüfen."));
  else if (fixedDn && dn < tableDn)
    report(toList, 1, "Hinweis Sicherheitsventil",
           hzFormatLang(
               "Die Nennweite des Sicherheitsventils wurde zu klein gewählt.\n Es wird mindestens DN %d "
               "benötigt.",
               tableDn));
}

bool CSubSicherheitsventil::ReadNode(const CNode& node) {
  if (!CSubAbschluss::ReadNode(node)) return false;
  // This leaf is optional: without it the read still succeeds and the valve's own fields stay as
  // they are.
  if (const CLeaf* leaf = node.FindLeaf(leafName)) {
    responsePressure = leaf->GetDblLeafValue(1, ':', responsePressure);
    staticHeight = leaf->GetDblLeafValue(2, ':', staticHeight);
    fixedPressure = leaf->GetIntLeafValue(3, ':', fixedPressure);
    fixedDn = leaf->GetIntLeafValue(4, ':', fixedDn);
  }
  return true;
}

bool CSubSicherheitsventil::WriteNode(CNode& node) const {
  CSubAbschluss::WriteNode(node);
  char text[256];
  // Same order as the positions 1 to 4 in ReadNode.
  std::snprintf(text, sizeof text, "%f:%f:%i:%i", responsePressure, staticHeight, fixedPressure, fixedDn);
  node.AddLeaf(leafName, text, true);
  return true;
}

}  // namespace heating
