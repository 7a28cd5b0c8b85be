// Sizing operations on the current installation: capture check, done marks, start sizes, the critical
// flow path, the sizing of a flow path and its size steps, the velocity test.
#include "GasEinstellungen.h"
#include "GasErgebnisseBehalten.h"
#include "GasHydraulik.h"
#include "GasNetContainer.h"
#include "GasSuchstand.h"
#include "mvkGasFliessweg.h"
#include "mvkGasNetContainer.h"
#include "mvkGasTeilstrecke.h"

#include "CtrString.h"
#include "Format.h"

#include <cfloat>

namespace fuelnet {

namespace {

// Picks, for the current installation, the flow path with the least pressure gradient left, and
// gives its segments nominal sizes. GasStartdimensionenSetzen puts a first size on the segments;
// GasKritischerFliessweg then names path, way and gradient, and GasFliesswegDimensionieren uses
// that gradient to size the way from its last segment back to its first. The size steps afterwards
// raise one segment per call. These functions share the selected way of a flow path: selectWay
// decides what selectedWay returns, so a ring path needs the right way selected before it is sized
// or stepped.
int dimWayCount(const mvkNetFliessweg& flowPath) {
  return flowPath.isRing() ? 2 : 1;
}

// Null stands for a missing segment as well as for one that is not a gas segment; the loops here
// pass over both alike.
mvkGasTeilstrecke* dimGas(mvkNetTeilstrecke* segment) {
  return segment ? segment->asGasStrecke() : nullptr;
}

// The step walk of the size steps; `sizedOnly` passes over segments not sized yet.
bool dimSizeStep(mvkGasFliessweg* flowPath, bool sizedOnly) {
  if (!flowPath) return false;
  const std::vector<mvkNetTeilstrecke*>& way = flowPath->selectedWay();
  // Runs from the last segment to the first; the test before the decrement keeps the unsigned
  // index from wrapping, and an empty way gives false.
  for (size_t i = way.size(); i-- > 0;) {
    mvkGasTeilstrecke* segment = dimGas(way[i]);
    if (!segment || (sizedOnly && !segment->getFlagA())) continue;
    const mvkGasTeilstrecke* before = i > 0 ? dimGas(way[i - 1]) : nullptr;
    // Only the first segment of a run of equal sizes qualifies, so that no segment grows past an
    // equal one in front of it. With sizes 25, 25, 20, 20 the last is passed over and the third is
    // raised, because 25 stands before it. A fixed size is skipped and the walk goes on towards
    // the start.
    if ((!before || before->getNennweite() > segment->getNennweite()) && !segment->hasFesteNennweite()) {
      int dn = segment->getNennweite();
      // A segment at the end of its size list ends the whole walk; segments nearer the start are
      // not tried in its place.
      if (!segment->getNaechsteNennweite(dn)) return false;
      segment->setDimension(dn);
      return true;
    }
  }
  return false;
}

// The flow path's done mark (all its segments done) on its selected way.
bool dimWegFertig(const mvkNetFliessweg& flowPath, uint32_t search) {
  for (mvkNetTeilstrecke* segment : flowPath.selectedWay()) {
    mvkGasTeilstrecke* gas = segment->asGasStrecke();
    // Gas segments are asked with the number of the running search, others by their plain flag.
    // One open segment settles the answer, and an empty way counts as done.
    if (gas ? !gas->fertigInSuche(search) : !segment->getFlagA()) return false;
  }
  return true;
}

}  // namespace

// Null when there is no application, active container or current installation. Callers in this
// document treat that as nothing to do and return early.
mvkNetAnlage* GasAktuelleAnlage() {
  mvkNetApplication* application = mvkNetApplication::getInstance();
  mvkNetContainer* container = application ? application->getActiveContainer() : nullptr;
  return container ? container->currentInstallation : nullptr;
}

// The reference points into the active container, so fetch it again after a container change. The
// fallback is static so that its reference stays valid after the return.
const GasEinstellungen& GasAktiveEinstellungen() {
  if (const mvkGasNetContainer* container = getActiveGasContainer()) return container->getEinstellungen();
  static const GasEinstellungen trgi("");
  return trgi;
}

// Looks only at component 0 of the first segment on the first flow path's selected way, and
// returns null unless that component is a network start.
mvkNetBauteil* GasNetzanfang(const mvkNetAnlage& installation) {
  if (installation.flowPaths.empty() || !installation.flowPaths.front()) return nullptr;
  const mvkNetFliessweg& first = *installation.flowPaths.front();
  if (first.selectedWay().empty() || !first.selectedWay().front()) return nullptr;
  mvkNetBauteil* start = first.selectedWay().front()->getBauteil(0);
  return start && start->isNetworkStart() ? start : nullptr;
}

bool GasAnlageHatRing(const mvkNetAnlage& installation) {
  for (const mvkNetFliessweg* flowPath : installation.flowPaths)
    if (flowPath && flowPath->isRing()) return true;
  return false;
}

bool GasErfassungVollstaendig() {
  mvkNetApplication* application = mvkNetApplication::getInstance();
  const mvkNetContainer* container = application ? application->getActiveContainer() : nullptr;
  // A missing container takes the same road as a state below 6: an error is filed and the result
  // is false.
  if (container && container->calcState >= 6) return true;
  getModuleReportList().addError(1, CtrString::translate("Fehler Erfassung"),
                                 CtrString::translate("Dizozidariz ist nicht vollständig erfasst!"));
  return false;
}

// A ring path is visited once per way, with that way selected first. It is left on its second way
// afterwards.
void GasFliesswegMarkenLoeschen() {
  mvkNetAnlage* installation = GasAktuelleAnlage();
  if (!installation) return;
  for (mvkNetFliessweg* flowPath : installation->flowPaths)
    for (int w = 0; w < dimWayCount(*flowPath); ++w) {
      flowPath->selectWay(w);
      flowPath->setFlagA(0);
    }
}

void GasFliesswegeBerechnen() {
  mvkNetAnlage* installation = GasAktuelleAnlage();
  if (!installation) return;
  // The flow paths share their first segments: those are calculated once.
  const GasErgebnisseBehalten keep(installation);
  for (mvkNetFliessweg* flowPath : installation->flowPaths)
    for (int w = 0; w < dimWayCount(*flowPath); ++w) {
      flowPath->selectWay(w);
      flowPath->checkDesign();
    }
}

// A ring path counts twice: three flow paths with one ring among them give 4.
int GasAnzahlWege() {
  const mvkNetAnlage* installation = GasAktuelleAnlage();
  int count = 0;
  if (installation)
    for (const mvkNetFliessweg* flowPath : installation->flowPaths) count += dimWayCount(*flowPath);
  return count;
}

// Reads the ways directly, so the selected way stays as it was. One gas segment without a fixed
// size is enough for false; no installation gives true.
bool GasAlleDimensionenFest() {
  mvkNetAnlage* installation = GasAktuelleAnlage();
  if (!installation) return true;
  for (mvkNetFliessweg* flowPath : installation->flowPaths)
    for (int w = 0; w < 2 && w < dimWayCount(*flowPath); ++w)
      for (mvkNetTeilstrecke* segment : flowPath->ways[w])
        if (const mvkGasTeilstrecke* gas = dimGas(segment); gas && !gas->hasFesteNennweite()) return false;
  return true;
}

bool GasStartdimensionenSetzen() {
  mvkNetAnlage* installation = GasAktuelleAnlage();
  if (!installation) return true;
  // A failure does not stop the loop, so each failing segment gets its own message before the
  // general one is filed once at the end.
  bool ok = true;
  for (mvkNetFliessweg* flowPath : installation->flowPaths)
    for (int w = 0; w < dimWayCount(*flowPath); ++w) {
      flowPath->selectWay(w);
      for (mvkNetTeilstrecke* segment : flowPath->selectedWay()) {
        mvkGasTeilstrecke* gas = dimGas(segment);
        if (!gas) continue;
        gas->updateRohrreihe();
        if (gas->setStartDimension()) continue;
        installation->messages().addError(
            2, CtrString::translate("Fehler Voreinstellung"),
            CStringFormat(CtrString::translate("Teilstrecke Nr %d, keine gültigen Dimensionen gefunden!"),
                          gas->getNumber()),
            0, 0, gas, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
        ok = false;
      }
    }
  if (!ok)
    installation->messages().addError(
        1, CtrString::translate("Fehler Voreinstellung"),
        CtrString::translate(
            "In einigen Teilstrecken konnten keine Rohrdimensionen gesetzt werden.\n Abhilfe: "
            "Gewählte Rohrsysteme prüfen ggf. Dimensionen aktivieren."));
  return ok;
}

namespace {

// Marks the time of one search by a fresh number in the container and sets it back to 0 at the end
// of the scope, on early returns too. Since the counter goes up each time, results marked with the
// number of an earlier search do not match the new one. A null container switches reuse off.
class SegmentReuse {
 public:
  explicit SegmentReuse(mvkGasNetContainer* container) : container_(container) {
    if (container_) container_->segmentReuse = ++container_->segmentReuseCounter;
  }
  ~SegmentReuse() {
    if (container_) container_->segmentReuse = 0;
  }
  // A copy would set the number back to 0 while the search still runs.
  SegmentReuse(const SegmentReuse&) = delete;
  SegmentReuse& operator=(const SegmentReuse&) = delete;

 private:
  mvkGasNetContainer* container_;
};

}  // namespace

// The full search without a kept state. The caller must set r first, as described at the longer
// form.
void GasKritischerFliessweg(mvkGasFliessweg*& flowPath, int& way, double& r) {
  GasKritischerFliessweg(flowPath, way, r, nullptr);
}

namespace {

// The available gradient of the flow path's selected way (the error filed when nothing is left).
double dimWegGradient(mvkNetAnlage& installation, mvkGasFliessweg& gas, double allowed) {
  // The design is computed first because the losses read below belong to the way selected now.
  gas.checkDesign();
  double length = gas.getFreieLaengeAbDruckregler();
  // Keeps the division below defined when little or no free length is left.
  if (length < 1.0) length = 1.0;
  // What is left for pipes whose size is still open. With 300 Pa allowed, no height pressure, 100
  // Pa for appliances and 50 Pa fixed, 150 Pa remain; 30 Pa of already sized loss, a zeta sum of 0
  // and a length of 20 then give a gradient of 6.
  const double available =
      allowed - gas.getHoehendruck(0) - gas.getApparateverlust(0) - gas.getFestverlust(0);
  // The zeta sum is subtracted as it stands; the gradient search corrects it.
  double gradient = (available - gas.getDimensionierterVerlust(0) - gas.zetaSumme) / length;
  if (gradient < 0.0) {
    gradient = 0.0;
    // The error needs the available loss itself to be used up. If 150 Pa are available and 160 Pa
    // are lost in sized pipes, the gradient becomes 0 without a message.
    if (available / length <= 0.0)
      installation.messages().addError(
          1, CtrString::translate("Fehler Berechnung"),
          CStringFormat(CtrString::translate(
                            "Strömungsweg Nr. %d : Die Druckverluste durch Apparate (%.0f Pa) und Höhe "
                            "(%.0f Pa)\nsowie festgesetzte Leitungsdimensionen (%.0f Pa) sind größer als der "
                            "zugelassene Druckverlust von dp = %.0f Pa"),
                        gas.getNumber(), gas.getApparateverlust(0), gas.getHoehendruck(0),
                        gas.getFestverlust(0), allowed),
          0, 0, &gas, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  }
  return gradient;
}

}  // namespace

// r goes in as an upper bound and comes out as the smallest gradient found. If no open path lies
// below it, flowPath, way and r stay untouched, which is how a caller can tell that nothing was
// found.
void GasKritischerFliessweg(mvkGasFliessweg*& flowPath, int& way, double& r, GasSuchstand* stand) {
  mvkNetAnlage* installation = GasAktuelleAnlage();
  if (!installation) return;
  const double allowed = GasAktiveEinstellungen().zulDruckverlust;
  // Nothing changes sizes or loads during the search, so flow paths share their segments' results;
  // ring ways pass segments in both directions and compute everything.
  // A kept search state was only made without rings: the list is not walked again per search.
  const bool ring = !(stand && stand->aktiv()) && GasAnlageHatRing(*installation);
  SegmentReuse reuse(ring ? nullptr : getActiveGasContainer());
  const mvkGasNetContainer* container = getActiveGasContainer();
  // Must be read after the guard above is built, since the guard sets the number that the done
  // test compares with.
  const uint32_t search = container ? container->segmentReuse : 0;
  // The kept state is addressed by list position, so it is used only while its count matches the
  // list; otherwise the full search below runs.
  if (stand && stand->aktiv() && stand->anzahl() == installation->flowPaths.size()) {
    // Only the paths a sizing touched since their last computation are computed (in list order, as
    // the full search would); a path's error stays filed from then (filing it again merges).
    for (size_t i : stand->nimmOffene()) {
      mvkGasFliessweg* gas = stand->weg(i);
      if (!gas || stand->gueltig(i)) continue;
      if (dimWegFertig(*gas, search)) {
        stand->merkeFertig(i);
        continue;
      }
      gas->selectWay(0);
      stand->merkeGradient(i, dimWegGradient(*installation, *gas, allowed));
    }
    const size_t best = stand->kleinster();
    if (best != GasSuchstand::npos && stand->gradient(best) < r) {
      r = stand->gradient(best);
      flowPath = stand->weg(best);
      way = 0;
    }
    return;
  }
  for (mvkNetFliessweg* candidate : installation->flowPaths) {
    auto* gas = dynamic_cast<mvkGasFliessweg*>(candidate);
    if (!gas || dimWegFertig(*gas, search)) continue;
    for (int w = 0; w < dimWayCount(*gas); ++w) {
      gas->selectWay(w);
      const double gradient = dimWegGradient(*installation, *gas, allowed);
      // The strict comparison lets the first of equal gradients win: 6.0, 4.5, 4.5 yields the
      // second. The loop may leave a ring path on another way than the one reported, so the caller
      // has to select it again.
      if (gradient < r) {
        r = gradient;
        flowPath = gas;
        way = w;
      }
    }
  }
}

// Sizes the selected way against the gradient r. Segments already done keep their size.
void GasFliesswegDimensionieren(mvkGasFliessweg* flowPath, double r) {
  if (!flowPath) return;
  const GasEinstellungen& settings = GasAktiveEinstellungen();
  const bool upToRegulator = settings.verfahren == kGasTrf || settings.verfahren == kGasAllgemein;
  const double wMax = settings.wmaxPruefen ? settings.wmax : 0.0;
  int minimum = 0;
  const std::vector<mvkNetTeilstrecke*>& way = flowPath->selectedWay();
  for (auto it = way.rbegin(); it != way.rend(); ++it) {
    mvkGasTeilstrecke* segment = dimGas(*it);
    if (!segment) continue;
    // The section up to the regulator is sized by its own run.
    if (upToRegulator && !segment->hinterRegler) break;
    if (!segment->getFlagA()) segment->dimensionieren(minimum, r, wMax, true);
    // Taken from done segments too, so the next one towards the start begins at the size of its
    // neighbour: after a 20 it gets 20 as minimum, and if it ends at 25 the following one gets 25.
    minimum = segment->getNennweite();
  }
}

// Raises at most one segment by one size and returns whether it did, so a caller can repeat it
// until the design holds or no step is left.
bool GasNennweiteErhoehen(mvkGasFliessweg* flowPath) {
  return dimSizeStep(flowPath, false);
}

// Segments not sized yet are never raised here, though their present size still counts as the
// neighbour in front.
bool GasBemesseneNennweiteErhoehen(mvkGasFliessweg* flowPath) {
  return dimSizeStep(flowPath, true);
}

// Reads the velocities of the last calculation, so that must have run for the present sizes. Fixed
// sizes are left out because the size steps cannot change them; a velocity equal to the limit
// passes.
bool GasGeschwindigkeitEingehalten(const mvkGasFliessweg* flowPath) {
  const GasEinstellungen& settings = GasAktiveEinstellungen();
  if (!settings.wmaxPruefen || !flowPath) return true;
  for (mvkNetTeilstrecke* segment : flowPath->selectedWay())
    if (const mvkGasTeilstrecke* gas = dimGas(segment);
        gas && !gas->hasFesteNennweite() && gas->w > settings.wmax)
      return false;
  return true;
}

}  // namespace fuelnet
