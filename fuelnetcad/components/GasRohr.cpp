// The pipe's share of its segment: friction over its length, welds under ÖVGW.
#include "GasZeta.h"
#include "LogList.h"
#include "mvkGasBauteile.h"
#include "mvkGasTeilstrecke.h"

namespace fuelnet {

void mvkGasRohr::computeLosses(mvkNetTeilstrecke& segment) {
  const double length = getLength();
  calc.reibung = length * segment.getDruckgefaelle();
  if (!gasMethodOevgw()) return;
  calc.zeta = GasZetaSchweissnaehte(GasRefZetaIndex(getRefZetaName()), length);
  if (const auto* gasSegment = segment.asGasStrecke()) calc.einzel = calc.zeta * gasSegment->staudruck;
}

void mvkGasRohr::traceLines() const {
  const mvkNetTeilstrecke* segment = gasSegmentOf(*this);
  const double r = segment ? segment->getDruckgefaelle() : 0.0;
  CLogList& log = getLogList();
  log.WriteLine("GS", "\ndpGes: %.0f", calc.reibung + calc.apparat1 + calc.apparat2 + calc.einzel);
  log.WriteLine("GS", "\nR: %.2fPa/m\nL: %.2fm", r, getLength());
}

// A pipe's connections carry its own series' size: article text and diameters of the row.
void mvkGasRohr::setUpConnections() {
  selectDimension(nennweite);
  for (int i = 0; i < getAnschlussAnzahl(); ++i) {
    mvkNetAnschluss* connection = getAnschluss(i);
    if (!connection) continue;
    connection->typeName = getSizeArtikelText();
    connection->materialDone = 0;
    connection->calcSize = nennweite;
    connection->calcOuter = outerDiameter;
    connection->calcInner = innerDiameter;
  }
}

}  // namespace fuelnet
