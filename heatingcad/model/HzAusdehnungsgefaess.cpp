// The membrane expansion vessel: expansion volume, water seal, pre- and final pressure, the smallest
// nominal volume or the check of a chosen one, the expansion line.
#include "CadHelpers.h"
#include "DataTree.h"
#include "HeatingServices.h"
#include "HzNetBauteil.h"
#include "HzSubAbschluss.h"
#include "PipeMedium.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace heating {
namespace {

constexpr const char* kVesselTitle = "Hinweis Ausdehnungsgefäß";

// The medium is asked in kelvin, hence the offset. Without a medium the density is 0, which
// prepare() checks before dividing by it.
double vesselDensity(double celsius) {
  const CPipeMedium* medium = getHzPipeMedium();
  return medium ? medium->GetDensity(celsius + 273.15) : 0.0;
}

}  // namespace

// Pressures are gauge values in bar, and adding 1 makes them absolute. With expansion 10, seal 3,
// pre-pressure 1 and final pressure 2 the volume is 13 * 3 / 1 = 39 litres. A final pressure not
// above the pre-pressure gives 0 instead of a division by zero or a negative volume.
double hzVesselNominalVolume(double expansion, double seal, double prePressure, double finalPressure) {
  if (finalPressure <= prePressure) return 0;
  return (expansion + seal) * (finalPressure + 1) / (finalPressure - prePressure);
}

// Gives the range in which the initial pressure may lie for a given vessel. With the values 10, 3,
// 1 and 2 a nominal volume of 39 yields about 1.17 bar for both limits, and 50 litres widens the
// range to about 1.13 to 1.31. On false both limits are 0.
bool hzVesselInitialPressures(double expansion, double seal, double prePressure, double finalPressure,
                              double nominal, double& lowest, double& highest) {
  lowest = highest = 0;
  const double absolutePre = (prePressure + 1) * nominal;
  if (nominal - seal == 0 || absolutePre == 0) return false;
  const double denominator = 1 + expansion * (finalPressure + 1) / absolutePre;
  if (denominator == 0) return false;
  lowest = absolutePre / (nominal - seal) - 1;
  highest = (finalPressure + 1) / denominator - 1;
  return true;
}

void CSubAusdehnungsgefaess::GetDescription(std::string& text) const {
  std::string base;
  CSubAbschluss::GetDescription(base);
  char line[512];
  std::snprintf(line, sizeof line,
                hzLang("Anlagenteilvolumen %.1f Liter\nNennvolumen %.1f Liter\nVordruck %.1f bar\n"
                       "Sicherheitsventil %.1f bar")
                    .c_str(),
                GetSystemVolume(), GetNominalVolume(), GetPrePressure(), GetResponsePressure());
  text = std::string(line) + "\n" + base;
}

void CSubAusdehnungsgefaess::InitValues() {
  CSubAbschluss::InitValues();
  volumeByUser = heightByUser = temperatureByUser = prePressureByUser = checkNominalVolume = 0;
  systemVolume = systemVolumeUser = 100;
  staticHeight = staticHeightUser = 10;
  temperatureUser = 80;
  prePressureUser = prePressure = 0;
  nominalVolume = 0;
  fillTemperature = 12;
  maxTemperature = 105;
  responsePressure = 2.5;
  message.clear();
  temperature = 80;
}

// The sign of the heat output is dropped before the expansion line is sized. An output above 20000
// is reported, but the vessel is still calculated. checkNominalVolume decides whether the chosen
// volume is tested or the smallest one computed.
void CSubAusdehnungsgefaess::Calculate(bool toList) {
  heatOutput = std::fabs(heatOutput);
  dn = hzExpansionLineDn(heatOutput);
  if (heatOutput > 20000)
    report(true, 2, kVesselTitle,
           hzLang("Die Leistung der Anlage liegt außerhalb des Leistungsbereichs zur Bemessung von "
                  "Sicherheitsleitungen\n und kann daher nicht bemessen werden. Bitte prüfen"));
  if (checkNominalVolume)
    CheckNominalVolume(toList);
  else
    SizeMinimumVessel(toList);
}

// Computes the quantities that sizing and checking share. The order matters, since the final
// pressure depends on the valve pressure and the pre-pressure is compared with it. On false the
// message is already set and both callers stop.
bool CSubAusdehnungsgefaess::prepare(bool toList, bool checking) {
  const double filled = vesselDensity(fillTemperature);
  const double flowing = vesselDensity(GetFlowTemperature());
  // The water grows by the ratio of the cold to the warm density: 1000 against 970 in a 100 litre
  // system gives about 3.1 litres.
  expansionVolume = flowing > 0 ? (filled / flowing - 1) * GetSystemVolume() : 0.0;
  // The last factor turns pascal into bar, so 10 m of water at a density of 1000 give 0.981 bar.
  staticPressure = filled * 9.81 * GetStaticHeight() * 0.00001;
  prePressure = calcMinOperatingPressure(GetStaticHeight(), fillTemperature, maxTemperature);
  // Both values are rounded to two decimals so that a tiny difference does not reject the entry. A
  // pre-pressure that is too low is replaced by the minimum, and this run ends without a size. The
  // next run can continue with the corrected value.
  if (prePressureByUser && roundHalfUp(prePressure, 2) > roundHalfUp(prePressureUser, 2)) {
    waterSeal = expansionVolume = nominalVolume = 0;
    prePressureUser = prePressure;
    message = hzLang(checking ? "Der Mindestbetriebsdruck (Vordruck) muss mindestens dem statischen Druck + "
                                "Dampfdruck entsprechen.\n\nDer eingetragene Wert wurde zurückgesetzt!"
                              : "Der Mindestbetriebsdruck (Vordruck) muss mindestens dem statischen Druck + "
                                "Dampfdruck entsprechen.\nDer eingetragene Wert wurde zurückgesetzt!");
    report(toList, 1, kVesselTitle, message);
    return false;
  }
  // The valve pressure is only ever raised here: a higher chosen value stays, and a raised one
  // remains for later runs.
  responsePressure = std::max(responsePressure, calcSafetyValvePressure(GetStaticHeight(), fillTemperature,
                                                                        maxTemperature, heatOutput));
  // Up to 3 bar the difference is a fixed 0.5 bar, above that a tenth of the valve pressure. A
  // valve of 2.5 bar gives a final pressure of 2.0, one of 4 bar gives 3.6.
  closingDifference = responsePressure > 3.0 ? 0.1 * responsePressure : 0.5;
  finalPressure = responsePressure - closingDifference;
  if (GetPrePressure() >= finalPressure) {
    message = hzLang(checking ? "Der Enddruck muss größer als der Vordruck sein!\nAbhilfe: Auswahl eines "
                                "Sicherheitsventils mit höherem Ansprechdruck."
                              : "Der Enddruck muss größer sein als der Vordruck!\nAbhilfe: Auswahl eines "
                                "Sicherheitsventils mit höherem Ansprechdruck.");
    if (toList) report(true, checking ? 2 : 12, kVesselTitle, message);
    nominalVolume = 0;
    return false;
  }
  // Half a percent of the system volume but at least 3 litres, so the minimum applies up to 600
  // litres.
  waterSeal = std::max(3.0, 0.005 * GetSystemVolume());
  return true;
}

void CSubAusdehnungsgefaess::SizeMinimumVessel(bool toList) {
  if (!prepare(toList, false)) return;
  nominalVolume = hzVesselNominalVolume(expansionVolume, waterSeal, GetPrePressure(), finalPressure);
  // At exactly the minimum volume both limits coincide, which is what the message tells the user.
  hzVesselInitialPressures(expansionVolume, waterSeal, GetPrePressure(), finalPressure, nominalVolume,
                           initialPressureMin, initialPressureMax);
  message = hzLang(
      "Die Mindest-Gefäßgröße wurde berechnet.\nDie Anfangsdrücke pa min und pa max sind gleich.\nAbhilfe: "
      "Auswahl eines größeren Nennvolumens.");
}

void CSubAusdehnungsgefaess::CheckNominalVolume(bool toList) {
  if (!prepare(toList, true)) return;
  // A vessel that holds just the water seal would lead to a division by zero, so the limits are
  // cleared and the message is left alone.
  if (nominalVolume - waterSeal == 0) {
    initialPressureMin = initialPressureMax = 0;
    return;
  }
  const bool computed = hzVesselInitialPressures(expansionVolume, waterSeal, GetPrePressure(), finalPressure,
                                                 nominalVolume, initialPressureMin, initialPressureMax);
  // Rounded limits keep tiny differences from failing a vessel. For 1.128 and 1.308 the range is
  // valid, but 1.328 rounds to 1.33 and exceeds 1.31, so the user gets the recommendation for a
  // larger volume instead of the error.
  const double lowest = roundHalfUp(initialPressureMin, 2);
  const double highest = roundHalfUp(initialPressureMax, 2);
  if (!computed || lowest > highest || initialPressureMax <= 0 || initialPressureMin <= 0) {
    message =
        hzLang("Das ausgewählte Nennvolumen ist zu klein.\nAbhilfe: Auswahl eines größeren Nennvolumens.");
    if (toList) report(true, 2, kVesselTitle, message);
    initialPressureMin = initialPressureMax = 0;
  } else if (roundHalfUp(initialPressureMin + 0.2, 2) > highest) {
    message = hzLang(
        "Die Differenz zwischen pa max - pa min ist kleiner 0.2 bar.\n\nEmpfehlung: Auswahl eines größeren "
        "Nennvolumens.");
  } else {
    message = hzLang("Das gewählte Nennvolumen ist hinreichend.");
  }
}

// The order of the fields and the integer at the end must match WriteNode(). Values are counted
// from 1, and each current value serves as the default for its position. A node without the leaf
// still counts as read.
bool CSubAusdehnungsgefaess::ReadNode(const CNode& node) {
  if (!CSubAbschluss::ReadNode(node)) return false;
  const CLeaf* leaf = node.FindLeaf(leafName);
  if (!leaf) return true;
  double* fields[] = {&systemVolumeUser, &systemVolume,    &fillTemperature, &maxTemperature,
                      &responsePressure, &prePressureUser, &prePressure,     &staticHeight,
                      &staticHeightUser, &nominalVolume,   &temperatureUser};
  int index = 1;
  for (double* field : fields) *field = leaf->GetDblLeafValue(index++, ':', *field);
  checkNominalVolume = leaf->GetIntLeafValue(index, ':', checkNominalVolume);
  return true;
}

bool CSubAusdehnungsgefaess::WriteNode(CNode& node) const {
  CSubAbschluss::WriteNode(node);
  char text[512];
  std::snprintf(text, sizeof text, "%f:%f:%f:%f:%f:%f:%f:%f:%f:%f:%f:%i", systemVolumeUser, systemVolume,
                fillTemperature, maxTemperature, responsePressure, prePressureUser, prePressure, staticHeight,
                staticHeightUser, nominalVolume, temperatureUser, checkNominalVolume);
  node.AddLeaf(leafName, text, true);
  return true;
}

}  // namespace heating
