// The gas apparatus: a coefficient and up to two reference points of its characteristic.
#include "GasArmatur.h"
#include "GasEigenschaften.h"
#include "mvkGasBauteile.h"

#include "CtrString.h"
#include "LogList.h"

namespace fuelnet {

void mvkGasApparat::computeLosses(mvkNetTeilstrecke& segment) {
  const double v = gasSegmentVolumenstrom(segment);
  calc.zeta = zeta;
  calc.einzel = zeta * gasSegmentStaudruck(segment);
  // The first point was measured with the gas itself; the second with a gas of relative density 1.
  if (referenceFlow1 > 0.0 && referenceLoss1 > 0.0)
    calc.apparat1 += referenceLoss1 * (v / referenceFlow1) * (v / referenceFlow1);
  if (referenceFlow2 > 0.0 && referenceLoss2 > 0.0)
    calc.apparat1 += referenceLoss2 * GasRelativeDichte() * (v / referenceFlow2) * (v / referenceFlow2);
}

void mvkGasApparat::traceLines() const {
  const mvkNetTeilstrecke* segment = gasSegmentOf(*this);
  CLogList& log = getLogList();
  log.WriteLine("GS", "\ndpGes: %.0f\ndpApp: %.0f\ndpEinz: %.0f",
                calc.reibung + calc.apparat1 + calc.apparat2 + calc.einzel, calc.apparat1, calc.einzel);
  log.WriteLine("GS", "\nZeta: %.2f\nV.: %.2fm³/h", zeta, segment ? gasSegmentVolumenstrom(*segment) : 0.0);
}

bool mvkGasApparat::getAttributeValue(const std::string& tag, std::string& text) const {
  text.clear();
  if (tag == "KBZ") {
    text = CtrString::translate(getTec().texts[4].c_str());
    return true;
  }
  if (gasCommonAttribute(*this, tag, nennweite, &calc, text)) return true;
  return mvkGasRechenBauteil::getAttributeValue(tag, text);
}

}  // namespace fuelnet
