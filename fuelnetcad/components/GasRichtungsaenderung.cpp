// The bend's share of its segment: its coefficient, under ÖVGW lowered by short pipes beside it.
#include "GasNetzWege.h"
#include "GasZeta.h"
#include "LogList.h"
#include "MvkSubStr.h"
#include "mvkGasBauteile.h"
#include "mvkGasTeilstrecke.h"

#include <algorithm>

namespace fuelnet {

namespace {
// Two bends close together disturb each other's flow: the shorter run of pipe to the next bend
// lowers the coefficient (the larger factor when both are short).
double bendZetaFaktor(const mvkNetBauteil& bend, double d) {
  if (d <= 0.0) return 1.0;
  double toSecond = 0.0, toFirst = 0.0;
  GasRohrwegZuKlasse(&bend, true, &GasIstKlasse<mvkGasRichtungsaenderung>, toSecond);
  GasRohrwegZuKlasse(&bend, false, &GasIstKlasse<mvkGasRichtungsaenderung>, toFirst);
  const bool shortSecond = toSecond / d < 30.0, shortFirst = toFirst / d < 30.0;
  if (shortSecond && shortFirst) return std::max(GasBogenFaktor(toSecond, d), GasBogenFaktor(toFirst, d));
  if (shortSecond) return GasBogenFaktor(toSecond, d);
  if (shortFirst) return GasBogenFaktor(toFirst, d);
  return 1.0;
}
}  // namespace

void mvkGasRichtungsaenderung::computeLosses(mvkNetTeilstrecke& segment) {
  const auto* gasSegment = segment.asGasStrecke();
  double zeta = presetZeta;
  if (gasMethodOevgw()) {
    const double d = segment.getInnendurchmesser();
    const double lambda = gasSegment ? gasSegment->lambda : 0.0;
    zeta = GasZetaBogen(d, segment.getNennweite(), GasRefZetaIndex(getRefZetaName()), lambda, angle) *
           bendZetaFaktor(*this, d);
  }
  calc.zeta = zeta;
  calc.einzel = (gasSegment ? gasSegment->staudruck : 0.0) * zeta;
}

void mvkGasRichtungsaenderung::traceLines() const {
  CLogList& log = getLogList();
  log.WriteLine("GS", "\ndpGes: %.0f", calc.reibung + calc.apparat1 + calc.apparat2 + calc.einzel);
  log.WriteLine("GS", "\ndpEinz: %.2fPa\nZeta: %.2f", calc.einzel, calc.zeta);
}

void mvkGasRichtungsaenderung::setUpConnections() {
  const mvkNetTeilstrecke* segment = gasSegmentOf(*this);
  for (int i = 0; i < getAnschlussAnzahl(); ++i) {
    mvkNetAnschluss* connection = getAnschluss(i);
    if (!connection) continue;
    if (connection->neighbour && !GasIstKlasse<mvkNetRohr>(*connection->neighbour)) {
      gasNoPipeHint(*this,
                    "Der Bogen Nr. %d muss an jedem Seite an ein Stück Rohr angeschlossen sein.\n"
                    "Sonst kann es zu Fehlern bei der Materialermittlung kommen.");
    }
    connection->typeName.clear();
    connection->materialDone = 0;
    connection->calcSize = nennweite;
    connection->calcOuter = segment ? segment->getAussendurchmesser() : 0.0;
    connection->calcInner = segment ? segment->getInnendurchmesser() : 0.0;
  }
}

bool mvkGasRichtungsaenderung::getBillOfMaterials(StLList* own, StLList* connections, double count) {
  // The segment asks its bends' articles once for all its bends of that kind.
  const double n = roundToDecimals(count, 0);
  for (int i = 0; i < n; ++i) mvkGasRechenBauteil::getBillOfMaterials(own, connections, 1.0);
  return true;
}

// The preset coefficient the dialog set is kept in the component's record (a record without it keeps
// the master data's).
void mvkGasRichtungsaenderung::readOwnData(mvkDbXDataFiler& filer) {
  double stored = presetZeta;
  if (filer.recordKind() == 2 && filer.readDouble(stored) == kFilerOk) presetZeta = stored;
}

void mvkGasRichtungsaenderung::writeOwnData(mvkDbXDataFiler& filer) {
  if (filer.recordKind() == 2) filer.writeDouble(presetZeta);
}

}  // namespace fuelnet
