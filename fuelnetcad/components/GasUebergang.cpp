// The reducer's share of its segment: the change of cross-section between its two segments.
#include "GasNetzWege.h"
#include "GasZeta.h"
#include "LogList.h"
#include "mvkGasBauteile.h"
#include "mvkGasTeilstrecke.h"

#include <algorithm>

namespace fuelnet {

void mvkGasUebergang::computeLosses(mvkNetTeilstrecke& segment) {
  const auto* own = segment.asGasStrecke();
  const double d1 = segment.getInnendurchmesser();
  const double w1 = own ? own->w : 0.0, q1 = own ? own->staudruck : 0.0;
  // The other side: the segment behind connection 1, else the own diameter without flow.
  double d2 = d1, w2 = 0.0, q2 = 0.0;
  const mvkNetBauteil* neighbour = getNachbar(1);
  if (const auto* other = neighbour ? gasStreckeOf(*neighbour) : nullptr) {
    d2 = other->getInnendurchmesser();
    w2 = other->w;
    q2 = other->staudruck;
  }
  double zeta = presetZeta;
  if (gasMethodOevgw())
    zeta = GasZetaQuerschnittsaenderung(GasRefZetaIndex(getRefZetaName()), std::max(d1, d2), std::min(d1, d2),
                                        std::max(w1, w2), betriebsdruck);
  calc.zeta = zeta;
  calc.einzel = zeta * std::max(q1, q2);
  calc.apparat1 = additionalLoss;
}

void mvkGasUebergang::traceLines() const {
  CLogList& log = getLogList();
  log.WriteLine("GS", "\ndpGes: %.0f", calc.reibung + calc.apparat1 + calc.apparat2 + calc.einzel);
  log.WriteLine("GS", "\ndpEinz: %.2fPa", calc.einzel);
}

// A reducer's sides take the sizes of the pipes on them.
void mvkGasUebergang::setUpConnections() {
  for (int i = 0; i < getAnschlussAnzahl(); ++i) {
    mvkNetAnschluss* connection = getAnschluss(i);
    if (!connection || !connection->neighbour) continue;
    const mvkNetAnschluss* pipeEnd = connection->neighbour->getAnschluss(0);
    if (!dynamic_cast<const mvkNetRohr*>(connection->neighbour) || !pipeEnd) {
      gasNoPipeHint(*this,
                    "Der Übergang Nr. %d muss an jeder Anschlussseite an ein Stück Rohr angeschlossen sein.\n"
                    "Sonst kann es zu Fehlern bei der Materialermittlung kommen.");
      continue;
    }
    connection->typeName.clear();
    connection->materialDone = 0;
    connection->calcSize = pipeEnd->calcSize;
    connection->calcOuter = pipeEnd->calcOuter;
    connection->calcInner = pipeEnd->calcInner;
  }
  pipesOnly = GasAlleAnschluesseAnRohr(this) ? 1 : 0;
}

// The coefficient and the fixed loss the dialog sets stay with the reducer's records.
void mvkGasUebergang::readOwnData(mvkDbXDataFiler& filer) {
  if (filer.recordKind() == 2) {
    filer.readDouble(presetZeta);
    filer.readDouble(additionalLoss);
  } else if (filer.recordKind() == 8) {
    gasReadVariant(filer, variant);
  }
}

void mvkGasUebergang::writeOwnData(mvkDbXDataFiler& filer) {
  if (filer.recordKind() == 2) {
    filer.writeDouble(presetZeta);
    filer.writeDouble(additionalLoss);
  } else if (filer.recordKind() == 8) {
    filer.writeInt32(variant);
  }
}

}  // namespace fuelnet
