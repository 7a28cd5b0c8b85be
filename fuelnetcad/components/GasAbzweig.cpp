// Tee and cross: their flow case and the share of their coefficients on the segments beside them, the
// per-connection losses under ÖVGW G11, and the tee as a piece of a meter manifold.
#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "CtrString.h"
#include "Format.h"
#include "GasArmatur.h"
#include "GasHydraulik.h"
#include "GasMaterial.h"
#include "GasNetzWege.h"
#include "GasZaehlerTabelle.h"
#include "GasZeta.h"
#include "RohrNetzSystem.h"
#include "mvkGasBauteile.h"
#include "mvkGasNetContainer.h"
#include "mvkGasTeilstrecke.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace fuelnet {

namespace {

const mvkGasTeilstrecke* fittingSegmentAt(const mvkNetBauteil& fitting, int index) {
  const mvkNetBauteil* neighbour = fitting.getNachbar(index);
  return neighbour ? gasStreckeOf(*neighbour) : nullptr;
}

// Adds to the segment's sum and does not set it, so other fittings on the same segment keep their
// share. Running assignSegmentZetas twice without clearing the sum counts each share twice.
void addFittingZeta(const mvkNetBauteil& fitting, int index, double zeta) {
  if (const mvkGasTeilstrecke* segment = fittingSegmentAt(fitting, index))
    const_cast<mvkGasTeilstrecke*>(segment)->zetaSummeFittings += zeta;
}

// The connection's kind is read as the flow direction, 0 for inflow and 1 for outflow. A missing
// connection gives -1 and matches neither.
int fittingDirection(const mvkNetBauteil& fitting, int index) {
  const mvkNetAnschluss* connection = fitting.getAnschluss(index);
  return connection ? connection->kind : -1;
}

// Results start at 0 for every connection; the array follows the connection count.
void resetFittingResults(std::vector<branchDp>& results, int count) {
  if (static_cast<int>(results.size()) != count) results.clear();
  results.assign(static_cast<size_t>(std::max(count, 0)), branchDp());
}

// The own segment's values the ÖVGW coefficients start from.
struct FittingFlow {
  int index = 0;
  double d = 0.0, w = 0.0, dynamic = 0.0, load = 0.0, pressure = 0.0;
};

// Without a gas segment only index and pressure are filled; diameter, velocity, dynamic pressure
// and load stay 0.
FittingFlow fittingFlow(const mvkNetBauteil& fitting, const mvkNetBauteilGasExt& extension, double pressure) {
  FittingFlow flow;
  flow.index = GasRefZetaIndex(extension.getRefZetaName());
  flow.pressure = pressure;
  if (const auto* segment = gasStreckeOf(fitting)) {
    flow.d = segment->getInnendurchmesser();
    flow.w = segment->w;
    flow.dynamic = segment->staudruck;
    flow.load = segment->getStreckenbelastung(3);
  }
  return flow;
}

// z1 of the fitting plus the change of cross-section towards the neighbouring segment.
branchDp fittingResult(const FittingFlow& own, const mvkGasTeilstrecke& other, double z1) {
  const double di = other.getInnendurchmesser();
  // The larger diameter goes first whichever side it is on: 0.05 against 0.04 and 0.04 against
  // 0.05 are passed alike, so the flow direction plays no part in z2.
  const double z2 = GasZetaQuerschnittsaenderung(own.index, std::max(own.d, di), std::min(own.d, di),
                                                 std::max(own.w, other.w), own.pressure);
  // The two parts refer to different dynamic pressures. With z1 1.5, z2 0.2 and pressures of 10
  // (own) and 20 (other) the loss is 15 + 4 = 19 and the coefficient 1.7, so the loss cannot be
  // recomputed from the coefficient and the own pressure.
  return {z1 * own.dynamic + z2 * std::max(own.dynamic, other.staudruck), z1 + z2};
}

// A fitting's connections take the size of the pipe beside them; a neighbour that is no pipe is hinted
// at while an installation is calculated.
void fittingSizesFromPipes(mvkNetBauteil& fitting) {
  const mvkGasNetContainer* container = getActiveGasContainer();
  for (int i = 0; i < fitting.getAnschlussAnzahl(); ++i) {
    mvkNetAnschluss* connection = fitting.getAnschluss(i);
    if (!connection || !connection->neighbour) continue;
    if (GasIstKlasse<mvkNetRohr>(*connection->neighbour)) {
      // The pipe's connection 0 stands for the whole pipe, whichever end touches the fitting.
      if (const mvkNetAnschluss* pipeEnd = connection->neighbour->getAnschluss(0)) {
        connection->typeName.clear();
        connection->materialDone = 0;
        connection->calcSize = pipeEnd->calcSize;
        connection->calcOuter = pipeEnd->calcOuter;
        connection->calcInner = pipeEnd->calcInner;
      }
    } else if (container && container->currentInstallation) {
      gasHint(fitting, 10, "Hinweis",
              "Der Abzweig Nr. %d muss an jeder Seite an ein Stück Rohr angeschlossen sein.\n"
              "Sonst kann es zu Fehlern bei der Materialermittlung kommen.");
    }
  }
}

// Under ÖVGW the results per connection; otherwise the own coefficient on the segment's dynamic
// pressure (0 but in the counter-current cases).
template <class Fitting>
void fittingLosses(Fitting& fitting, const mvkNetTeilstrecke& segment) {
  // The ÖVGW branch fills branchResults and leaves calc as it was; the other branch writes calc
  // and leaves branchResults. Both rest on values from assignSegmentZetas for the tee.
  if (gasMethodOevgw()) {
    fitting.computeZetaOevgw();
    return;
  }
  const auto* gasSegment = segment.asGasStrecke();
  fitting.calc.zeta = fitting.ownZeta;
  fitting.calc.einzel = fitting.ownZeta * (gasSegment ? gasSegment->staudruck : 0.0);
}

}  // namespace

// Both fittings keep one result per connection from their flow case.
double mvkGasAbzweig::getAnschlussDruckverlust(const mvkNetTeilstrecke* segment) const {
  return GasAnschlussDruckverlust(*this, branchResults, segment);
}

double mvkGasDoppelabzweig::getAnschlussDruckverlust(const mvkNetTeilstrecke* segment) const {
  return GasAnschlussDruckverlust(*this, branchResults, segment);
}

// --- tee

bool mvkGasAbzweig::hasEnoughConnections() const {
  return manifold != 0 ? connectedCount() >= 2 : mvkNetAbzweig::hasEnoughConnections();
}

// Connections 0 and 2 are the ends of the run and 1 is the branch; the three directions alone
// choose the case. The two results are reset first, so a pattern not listed below leaves -1 and 0.
// It has to run before computeLosses, which works with both.
void mvkGasAbzweig::assignSegmentZetas() {
  ownZeta = 0.0;
  flowCase = -1;
  if (!getAnschluss(0) || !getAnschluss(1) || (manifold == 0 && !getAnschluss(2))) return;
  const int d0 = fittingDirection(*this, 0), d1 = fittingDirection(*this, 1);
  const bool hasRunEnd = getAnschluss(2) != nullptr;
  const int d2 = hasRunEnd ? fittingDirection(*this, 2) : -1;
  if (d1 == 1 && d0 == 0 && d2 == 1) {
    // Flow enters at one run end and divides. With the inflow at 0, the segment at 1 gets tat and
    // the one at 2 gets tdt; the next case is the same with the run ends exchanged.
    flowCase = 0;
    addFittingZeta(*this, 1, tat);
    addFittingZeta(*this, 2, tdt);
  } else if (d1 == 1 && d0 == 1 && d2 == 0) {
    flowCase = 0;
    addFittingZeta(*this, 1, tat);
    addFittingZeta(*this, 0, tdt);
  } else if (d1 == 1 && d0 == 0 && d2 == 0) {
    // Both run ends flow towards the branch. No neighbour gets a share; the coefficient stays with
    // the tee for its own segment.
    flowCase = 3;
    ownZeta = tgv;
  } else if (d1 == 1 && d0 == 0) {
    // Reached when connection 2 is missing, as on a manifold piece with two connections, so only
    // the branch gets a share.
    flowCase = 0;
    addFittingZeta(*this, 1, tat);
  } else if (d1 == 0 && d0 == 0 && d2 == 1) {
    flowCase = 2;
    addFittingZeta(*this, 1, tav);
    addFittingZeta(*this, 2, tdv);
  } else if (d1 == 0 && d0 == 1 && d2 == 0) {
    flowCase = 2;
    addFittingZeta(*this, 1, tav);
    addFittingZeta(*this, 0, tdv);
  } else if (d1 == 0 && d0 == 1 && d2 == 1) {
    flowCase = 1;
    ownZeta = tgt;
  }
}

// Needs the flowCase that assignSegmentZetas chose. Only an outflow connection with a gas segment
// beside it can get a result, and only in cases 0 and 1; the other entries keep their 0.
void mvkGasAbzweig::computeZetaOevgw() {
  resetFittingResults(branchResults, getAnschlussAnzahl());
  const FittingFlow own = fittingFlow(*this, *this, betriebsdruck);
  for (int i = 0; i < static_cast<int>(branchResults.size()); ++i) {
    const mvkGasTeilstrecke* other = fittingSegmentAt(*this, i);
    if (fittingDirection(*this, i) != 1 || !other) continue;
    // The part of the own load that leaves through connection i; the threshold avoids a division
    // by zero on an unloaded segment. Loads of 4 and 10 give 0.4, and an own velocity of 5 then
    // splits into wa 2 and wp 3.
    const double share = own.load > 1e-10 ? other->getStreckenbelastung(3) / own.load : 0.0;
    const double wa = own.w * share, wp = own.w * (1.0 - share);
    const bool run = i == 0 || i == 2;
    double z1 = 0.0;
    if (flowCase == 0 && i == 1)
      z1 = GasZetaTStueckAbzweig(own.index, own.d, own.w, wa, wp, own.pressure);
    else if (flowCase == 0 && run)
      z1 = GasZetaTStueckDurchgang(own.index, own.d, own.w, wp, own.pressure);
    else if (flowCase == 1 && run)
      z1 = GasZetaTStueckAbzweig(own.index, own.d, own.w, wa, wp, own.pressure);
    else
      continue;
    branchResults[i] = fittingResult(own, *other, z1);
  }
}

void mvkGasAbzweig::computeLosses(mvkNetTeilstrecke& segment) {
  fittingLosses(*this, segment);
}

void mvkGasAbzweig::setUpConnections() {
  if (manifold == 0) {
    fittingSizesFromPipes(*this);
    return;
  }
  if (getAnschlussAnzahl() == 2) twoConnections = 1;
  // Without a meter behind it the piece keeps the sizes it had.
  const mvkGasZaehler* meter = GasZaehlerHinterAbzweig(this);
  if (!meter) return;
  // Both values must be stored before getVerteilerGroessen, which compares the other pieces with
  // meterKind and starts from meterConnectionSize.
  meterKind = meter->onePipe;
  meterConnectionSize = GasZaehlerTabelle(meter->meterType).dn;
  std::vector<mvkGasAbzweig*> pieces;
  getVerteilerGroessen(pieces, manifoldSize, manifoldMeterSize);
  // The list leaves this piece out, hence the extra 1.
  meterCount = static_cast<int32_t>(pieces.size()) + 1;
  setAnschlussDimensionen(manifoldMeterSize, manifoldSize);
  // The other pieces get the common sizes on their connections only; their own manifoldSize,
  // manifoldMeterSize and meterCount are not touched.
  for (mvkGasAbzweig* piece : pieces) piece->setAnschlussDimensionen(manifoldMeterSize, manifoldSize);
}

// Walks the manifold both ways from this piece and takes the largest meter and run sizes. It uses
// the meter fields the other pieces hold at that moment and does not look up their meters again.
void mvkGasAbzweig::getVerteilerGroessen(std::vector<mvkGasAbzweig*>& pieces, int& manifoldRunSize,
                                         int& meterSideSize) {
  pieces.clear();
  meterSideSize = meterConnectionSize;
  manifoldRunSize = nennweite;
  shortManifold = 0;
  // Both directions a step at a time; a piece met again (a ring) ends its direction.
  std::unordered_set<const mvkGasAbzweig*> seen{this};
  mvkGasAbzweig* ends[2] = {this, this};
  while (ends[0] || ends[1]) {
    for (int outgoing = 0; outgoing < 2; ++outgoing) {
      if (!ends[outgoing]) continue;
      mvkGasAbzweig* piece = GasNachbarVerteilerAbzweig(ends[outgoing], outgoing == 1);
      if (piece && !seen.insert(piece).second) piece = nullptr;
      ends[outgoing] = piece;
      // The end has already moved on, so a piece of another meter kind is left out while the walk
      // continues beyond it.
      if (!piece || piece->meterKind != meterKind) continue;
      meterSideSize = std::max(meterSideSize, static_cast<int>(piece->meterConnectionSize));
      manifoldRunSize = std::max(manifoldRunSize, static_cast<int>(piece->nennweite));
      if (piece->getAnschlussAnzahl() < 3) shortManifold = 1;
      pieces.push_back(piece);
    }
  }
  meterSideSize = std::max(meterSideSize, 25);
  // The run is never smaller than the meter side, and neither is below 25: a meter side of 40 with
  // a run of 32 gives 40 and 40, while 20 and 20 give 25 and 25.
  manifoldRunSize = std::max({manifoldRunSize, 25, meterSideSize});
}

void mvkGasAbzweig::setAnschlussDimensionen(int meterSideSize, int manifoldRunSize) {
  for (int i = 0; i < getAnschlussAnzahl(); ++i) {
    mvkNetAnschluss* connection = getAnschluss(i);
    if (!connection) continue;
    // The connection's own kind holds the flow direction: the type is that of the automatic kind.
    const int size = i == 1 ? meterSideSize : manifoldRunSize;
    connection->typeName = GasFlanschBezeichnung(size, -1);
    connection->materialDone = 0;
    connection->calcSize = size;
    // Millimetres to metres, 25 becoming 0.025; no wall thickness is considered, so outer and
    // inner are equal.
    connection->calcOuter = connection->calcInner = size * 0.001;
  }
}

// Decides whether a catalogue row can serve the tee's manifold and how many pieces it takes. The
// meter side must match exactly, while the run may be larger than needed. The quantity is written
// only on success.
bool GasVerteilerPasst(const std::string& kind, int runSize, int meterSide, int metersPerPiece,
                       const mvkGasAbzweig& tee, double& quantity) {
  const bool twoPipe = tee.meterKind == 0;
  if (kind != (twoPipe ? "ZR" : "ER") || meterSide != tee.manifoldMeterSize || runSize < tee.manifoldSize)
    return false;
  const int count = tee.meterCount;
  // Pieces for three meters must come out even: 6 meters take 2 pieces, 7 are refused.
  if (!twoPipe && metersPerPiece == 3 && count >= 3 && count <= 18 && count % 3 == 0) {
    quantity = count / 3;
    return true;
  }
  if (!twoPipe && metersPerPiece == 2) {
    // An odd count leaves a place unused: 7 meters give 3.5 and so 4 pieces.
    quantity = std::ceil(std::max(count * 0.5, 1.0));
    return true;
  }
  if (twoPipe && metersPerPiece == 1) {
    quantity = count;
    return true;
  }
  return false;
}

// The first fitting row in table order wins, even if a later one has a closer run size. Both
// outputs stay untouched when nothing fits. The sizes and the meter count compared are those
// setUpConnections stored.
bool mvkGasAbzweig::findVerteilerArtikel(double& quantity, std::string& article) const {
  const CRohrNetzSystem* system = getRohrsystemDaten();
  if (!system) return false;
  const std::string path = GasTabellenHerstellerID(system->GetSystemTable()) + "\\Gas.Verteiler";
  CMatTableBody* table = nullptr;
  if (matdb::MatGetTable(table, nullptr, path.c_str()) != MAT_OK || !table) return false;
  for (MATPOS pos = matdb::MatGetFirstKeyPos(table); pos;) {
    const MATHANDLE key = matdb::MatGetNextKey(table, pos);
    std::string kind;
    int runSize = 0, meterSide = 0, perPiece = 0;
    double found = 0.0;
    if (!gasZelleText(table, key, 3, kind) || !gasZelleInt(table, key, 0, runSize) ||
        !gasZelleInt(table, key, 1, meterSide) || !gasZelleInt(table, key, 2, perPiece) ||
        !GasVerteilerPasst(kind, runSize, meterSide, perPiece, *this, found))
      continue;
    const char* text = matdb::MatHandleToString(key);
    quantity = found;
    article = text ? text : "";
    return true;
  }
  return false;
}

std::string mvkGasAbzweig::getVerteilerText() const {
  if (manifold == 0) return {};
  return CStringFormat(
      CtrString::translate(meterKind == 0 ? "für %d Zweirohrzähler" : "für %d Einrohrzähler"), meterCount);
}

void mvkGasAbzweig::classDescriptionLines(std::vector<std::string>& lines) const {
  if (manifold != 0) lines.push_back(getVerteilerText());
}

// --- cross

void mvkGasDoppelabzweig::assignSegmentZetas() {
  flowCase = -1;
  ownZeta = 0.0;
  for (int i = 0; i < 4; ++i)
    if (!getAnschluss(i)) return;
  int inflow = 0, first[2] = {-1, -1};
  for (int i = 0; i < 4; ++i) {
    const int direction = fittingDirection(*this, i);
    if (direction == 0) ++inflow;
    // The test for 0 or 1 also guards the array, since a direction of -1 would index outside it.
    if ((direction == 0 || direction == 1) && first[direction] < 0) first[direction] = i;
  }
  const int outflow = [this] {
    int n = 0;
    for (int i = 0; i < 4; ++i) n += fittingDirection(*this, i) == 1;
    return n;
  }();
  // Only one-to-three and three-to-one flows get shares; two in and two out keep flowCase -1. From
  // connection k, k + 2 lies opposite and k + 1 and k + 3 lie beside it. For k = 0 the sides are 1
  // and 3; adding 3 in place of subtracting 1 keeps the index from going negative.
  if (inflow == 1 && outflow == 3) {
    const int k = first[0];
    flowCase = 0;
    addFittingZeta(*this, (k + 3) % 4, tat);
    addFittingZeta(*this, (k + 1) % 4, tat);
    addFittingZeta(*this, (k + 2) % 4, tdt);
  } else if (outflow == 1 && inflow == 3) {
    const int k = first[1];
    flowCase = 1;
    addFittingZeta(*this, (k + 3) % 4, tav);
    addFittingZeta(*this, (k + 1) % 4, tav);
    addFittingZeta(*this, (k + 2) % 4, tdv);
  }
}

// Goes by the directions and not by flowCase, so a cross with two inflows gets results too. The
// first inflow found is the reference, and a further one is treated like an outflow.
void mvkGasDoppelabzweig::computeZetaOevgw() {
  resetFittingResults(branchResults, getAnschlussAnzahl());
  const FittingFlow own = fittingFlow(*this, *this, betriebsdruck);
  int inflow = -1;
  for (int i = 0; i < getAnschlussAnzahl() && inflow < 0; ++i)
    if (fittingDirection(*this, i) == 0) inflow = i;
  // Without an inflow connection connection 1 counts as the opposite one.
  const int opposite = inflow < 0 ? 1 : (inflow + 2) % 4;
  for (int i = 0; i < static_cast<int>(branchResults.size()); ++i) {
    // With the inflow at 1, connection 3 gets 0.3, connections 0 and 2 get 1.5 and connection 1
    // gets 0. The inflow side can still take a loss from a change of cross-section.
    const double z1 = i == inflow ? 0.0 : i == opposite ? 0.3 : 1.5;
    const mvkGasTeilstrecke* other = fittingSegmentAt(*this, i);
    branchResults[i] = other ? fittingResult(own, *other, z1) : branchDp{z1 * own.dynamic, z1};
  }
}

void mvkGasDoppelabzweig::computeLosses(mvkNetTeilstrecke& segment) {
  fittingLosses(*this, segment);
}

void mvkGasDoppelabzweig::setUpConnections() {
  fittingSizesFromPipes(*this);
}

}  // namespace fuelnet
