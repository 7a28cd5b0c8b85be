// The pressure regulator: its set pressure and DPM value, and the size of its built-in flow monitor.
#include "GasEigenschaften.h"
#include "GasZaehlerTabelle.h"
#include "mvkGasBauteile.h"
#include "mvkGasTeilstrecke.h"

#include "CtrString.h"
#include "Format.h"
#include "ModulePaths.h"
#include "MvkSubStr.h"

namespace fuelnet {

// Takes the regulator's operating pressure, size and built-in monitor from its segment and puts
// them into label and description. checkDesign has to run first, because the text methods only
// read what it stored. Pressures are kept in pascal; the two getters convert them by unit code and
// the texts multiply by 0.01.
double mvkGasDruckregler::getReglerdruck(int unit) const {
  return GasDruckInEinheit(setPressure, unit);
}

double mvkGasDruckregler::getDruckdifferenz(int unit) const {
  return GasDruckInEinheit(dpm, unit);
}

// Without a segment the result is -1 and all values stay as they were.
int mvkGasDruckregler::checkDesign() {
  const mvkNetTeilstrecke* segment = gasSegmentOf(*this);
  if (!segment) return -1;
  betriebsdruck = segment->getBetriebsdruck(0);
  // A fixed size above 0 wins over the size of the segment.
  nennweite = fixedSize > 0 ? fixedSize : segment->getNennweite();
  // Factor 1.8 and type 2 belong together: they are the values of type M in the flow monitor's own
  // code.
  closingFactor = 1.8;
  monitorType = 2;
  // The monitor values are kept whether or not the regulator carries one.
  const auto* gasSegment = dynamic_cast<const mvkGasTeilstrecke*>(segment);
  // Without a gas segment the monitor is sized for a flow of 0.0.
  const double flow = gasSegment ? roundToDecimals(gasSegment->getAnschlussbelastung(3), 1) : 0.0;
  monitorSizeIndex = GasGsGroesse(flow, gasSegment && gasSegment->lastAnzahl == 1);
  monitorNominalFlow = GasZaehlerGroesse(monitorSizeIndex);
  gasSetUpConnections(*this, nennweite, variant);
  return 99;
}

bool mvkGasDruckregler::getAttributeValue(const std::string& tag, std::string& text) const {
  text.clear();
  if (tag == "NUM") return gasCommonAttribute(*this, tag, nennweite, nullptr, text);
  if (tag != "KBZ") return mvkGasBauteil::getAttributeValue(tag, text);
  const std::string label = CtrString::translate("Reglerdruck");
  const std::string unit = getUnitText("mbar");
  // A set pressure of 2300 with a built-in monitor of 4.0 ends in 23.0 mbar / GS4.0M.
  text = builtInMonitor ? CStringFormat("%s %.1f %s / GS%.1fM", label.c_str(), setPressure * 0.01,
                                        unit.c_str(), monitorNominalFlow)
                        : CStringFormat("%s %.1f %s", label.c_str(), setPressure * 0.01, unit.c_str());
  return true;
}

std::string mvkGasDruckregler::getBeschreibung() const {
  std::string text = mvkGasBauteil::getBeschreibung();
  // Rebuilds the pressure text of the base description to find it again, so both formats must
  // agree to the character. If they don't, the description stays unchanged.
  const std::string common =
      CStringFormat(CtrString::translate("Betriebsdruck %.2f mbar"), betriebsdruck * 0.01);
  if (size_t at = text.rfind(common); at != std::string::npos)
    text.replace(at, common.size(),
                 CStringFormat(CtrString::translate("Betriebsdruck %.2f/ %.2f mbar"), betriebsdruck * 0.01,
                               setPressure * 0.01));
  return text;
}

}  // namespace fuelnet
