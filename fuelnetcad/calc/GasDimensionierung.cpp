// Dimensioning of a gas installation's flow paths and the check of its balancing records.
#include "GasDimensionierung.h"

#include "GasEinstellungen.h"
#include "GasErgebnisseBehalten.h"
#include "GasHydraulik.h"
#include "GasKonstruktionPruefung.h"
#include "GasModuleHooks.h"
#include "GasPruefMeldung.h"
#include "GasSuchstand.h"
#include "mvkGasAnlage.h"
#include "mvkGasBauteile.h"
#include "mvkGasFliessweg.h"
#include "mvkGasNetContainer.h"
#include "mvkGasTeilstrecke.h"

#include "LogList.h"

#include <algorithm>
#include <cfloat>
#include <optional>
#include <vector>

namespace fuelnet {

namespace {

// Sizes the flow paths one after another, beginning with the most critical, by searching for a
// pressure gradient whose pipe sizes keep the loss within the allowed value. Marks on segments and
// flow paths record what is already sized, so a later path works around the segments it shares
// with earlier ones. Once no critical path is left, the regulator section is sized and diameters
// are aligned along the ways. The check of the balancing records stands apart and only reads and
// reports.
const char* const kGasAbgleichUrsachen =
    " im Strömungsweg Nr. %d kann nicht vollständig abgeglichen werden.\nMögliche Ursachen:\n- Großer "
    "Gasströmungswächter sichert kleinen Verbraucher (z.B. Gassteckdose)\n- Die verfügbaren Dimensionen "
    "reichen "
    "nicht aus\n- festgesetzte Dimensionen erhöhen die Druckverluste\nAbhilfe: Hier sollte der Einsatz eines "
    "Zusatz-GS geprüft werden";

// Walks the selected way from its end to its start and raises segments that are smaller than the
// one after them. Sizes 20, 25, 15 in flow order become 25, 25, 15. The caller must select the way
// first.
void gasWegAngleichen(mvkNetFliessweg& flowPath) {
  mvkGasTeilstrecke* downstream = nullptr;
  for (auto it = flowPath.working.rbegin(); it != flowPath.working.rend(); ++it) {
    auto* segment = dynamic_cast<mvkGasTeilstrecke*>(*it);
    if (!segment) continue;
    // Fixed sizes stay as they are, and segments with different operating pressures are not
    // compared, so the alignment doesn't reach across a pressure change.
    if (downstream && !segment->hasFesteNennweite() &&
        segment->getBetriebsdruck(0) == downstream->getBetriebsdruck(0)) {
      while (segment->getNennweite() < downstream->getNennweite()) {
        int dn = segment->getNennweite();
        // Leaves the loop when there is no larger size or it is refused; otherwise the comparison
        // would stay true forever.
        if (!segment->getNaechsteNennweite(dn) || !segment->setDimension(dn)) break;
      }
    }
    // A fixed segment also becomes the reference, so its size still counts for the segments ahead
    // of it.
    downstream = segment;
  }
}

// The reserve of the flow path's selected way when sized for the gradient.
double gasReserveBei(mvkGasFliessweg& flowPath, double r, double allowed) {
  // The order matters: the new sizes must be set before checkDesign, and the pressure change is
  // read after it. A negative result means the allowed loss is exceeded.
  GasFliesswegDimensionieren(&flowPath, r);
  flowPath.checkDesign();
  return allowed - flowPath.getDruckaenderung(0);
}

// Expects the way to be selected already. rMin is the gradient at which the search starts.
void gasFliesswegBemessen(mvkGasFliessweg& flowPath, double rMin, double allowed) {
  flowPath.checkDesign();
  // The largest sizes first; when even they leave no reserve, the shared segments sized before grow.
  double reserve = gasReserveBei(flowPath, 0.0, allowed);
  while (reserve < 0.0 && GasBemesseneNennweiteErhoehen(&flowPath)) {
    flowPath.checkDesign();
    reserve = allowed - flowPath.getDruckaenderung(0);
  }
  // The trials change only the way's unsized segments: the segments ahead of the first of them and of
  // the segment feeding it keep the results of the trial before (the feeding segment's losses into it
  // depend on its size). Not for rings or while the calculation log is written.
  mvkGasNetContainer* container = getActiveGasContainer();
  const std::vector<mvkNetTeilstrecke*>& way = flowPath.selectedWay();
  size_t open = 0;
  while (open < way.size() && way[open]->getFlagA()) ++open;
  // With three marked segments in front, open is 3 and restart is the third one, way[2]. If no
  // segment is unmarked there is no restart point, and the plain search below is used.
  mvkGasTeilstrecke* restart = open < way.size() && container && !flowPath.isRing() && !getLogList().enabled
                                   ? way[open > 0 ? open - 1 : 0]->asGasStrecke()
                                   : nullptr;
  if (!restart) {
    GasGradientSuche(rMin, [&](double r) { return gasReserveBei(flowPath, r, allowed); });
    return;
  }
  const uint32_t outside = container->segmentReuse;
  // A fresh number from the counter keeps this search's results apart from those of earlier
  // searches. The previous value is put back afterwards.
  container->segmentReuse = ++container->segmentReuseCounter;
  GasGradientSuche(rMin, [&](double r) {
    GasFliesswegDimensionieren(&flowPath, r);
    // Zero takes this segment out of the reuse, so it is calculated again in this trial. It must
    // be set before checkDesign runs.
    restart->reuseSearch = 0;
    flowPath.checkDesign();
    return allowed - flowPath.getDruckaenderung(0);
  });
  container->segmentReuse = outside;
}

}  // namespace

// Pass 3 of 8 gives 37. The product is formed in long long so that it can't overflow int, and a
// pass number above the path count stays at 100.
int GasDimensionierungFortschritt(int pass, size_t flowPaths) {
  if (flowPaths == 0) return 100;
  return static_cast<int>(
      std::clamp<long long>(static_cast<long long>(pass) * 100 / static_cast<long long>(flowPaths), 0, 100));
}

void GasDimensionierung() {
  GasFliesswegMarkenLoeschen();
  mvkNetAnlage* anlage = GasAktuelleAnlage();
  auto* gasAnlage = dynamic_cast<mvkGasAnlage*>(anlage);
  const double allowed = GasAktiveEinstellungen().zulDruckverlust;
  bool first = true;
  GasSuchstand stand(anlage);
  // Held during the sizing loop, released for the regulator section and set up again for the
  // alignment.
  std::optional<GasErgebnisseBehalten> keep(std::in_place, anlage);
  for (int pass = 1; anlage; ++pass) {
    if (gasWait().progress) gasWait().progress(GasDimensionierungFortschritt(pass, anlage->flowPaths.size()));
    mvkGasFliessweg* flowPath = nullptr;
    int way = 0;
    double rMin = DBL_MAX;
    GasKritischerFliessweg(flowPath, way, rMin, &stand);
    if (!flowPath) break;
    // The search needs a positive start: from 0 its step would also be 0, and it could repeat the
    // same gradient endlessly.
    rMin = std::max(rMin, 0.1);
    flowPath->selectWay(way);
    if (first && gasAnlage) {
      // The first pass handles the most critical way of the whole installation, so this is the one
      // recorded.
      gasAnlage->worstFlowPath = flowPath;
      gasAnlage->worstWay = way;
    }
    first = false;
    // This call and nachher must enclose the sizing and the mark, because stand is handed to the
    // next search for the critical path.
    stand.vorher(*flowPath);
    gasFliesswegBemessen(*flowPath, rMin, allowed);
    flowPath->setFlagA(1);
    stand.nachher(*flowPath);
  }
  keep.reset();
  GasReglerstreckeDimensionieren();
  keep.emplace(anlage);
  GasNennweitenAngleichen();
  keep.reset();
  GasFliesswegMarkenLoeschen();
}

double GasGradientSchrittweite(double rMin) {
  double step = 0.5;
  if (rMin > 50.0)
    step = rMin / 20.0;
  else if (rMin > 20.0)
    step = 2.0;
  else if (rMin > 10.0)
    step = 1.0;
  // Keeps at least ten steps between 0 and rMin. For 60 the step is 3 and for 15 it is 1, but for
  // 3 the 0.5 would give only six steps, so it becomes 0.3.
  if (rMin / step < 10.0) step = rMin / 10.0;
  return step;
}

// Steps up while there is reserve and down while there is none, until the sign changes. On return,
// the last call of reserveAt was for the returned gradient, so its sizes are the ones left in
// place.
double GasGradientSuche(double rMin, const std::function<double(double)>& reserveAt) {
  const double step = GasGradientSchrittweite(rMin);
  // Gradients counted in whole steps from rMin, so that the bounds are met as exactly as they read.
  auto at = [&](int steps) { return rMin + steps * step; };
  double previous = 0.0;
  int k = 0;
  for (;;) {
    const double reserve = reserveAt(at(k));
    if (reserve > 0.0) {
      // Coming from a negative reserve, this is the first gradient that fits.
      if (previous < 0.0) return at(k);
      // Larger gradients until the reserve is used up; the bound keeps the search short.
      if (at(k + 1) > 3.0 * rMin && at(k + 1) > 10.0) return at(k);
      ++k;
    } else if (reserve == 0.0) {
      return at(k);
    } else if (previous > 0.0) {
      // The last trial was one step too large and left its sizes behind, so the gradient before it
      // is applied again. If 10.5 leaves reserve and 11 does not, 10.5 is set once more.
      reserveAt(at(k - 1));
      return at(k - 1);
    } else {
      // Gradients below zero are not tried, so the search can end here with the reserve still
      // negative.
      if (at(k - 1) < 0.0) return at(k);
      --k;
    }
    previous = reserve;
  }
}

void GasNennweitenAngleichen() {
  mvkNetAnlage* anlage = GasAktuelleAnlage();
  if (!anlage) return;
  for (mvkNetFliessweg* flowPath : anlage->flowPaths) {
    for (int way = 0; way < flowPath->wayCount; ++way) {
      flowPath->selectWay(way);
      gasWegAngleichen(*flowPath);
      // The alignment may have changed sizes, so the way is calculated again before the next one
      // is selected.
      flowPath->checkDesign();
    }
  }
}

bool GasGSAbgleichPruefen() {
  mvkGasAnlage* anlage = getCurrentGasAnlage();
  if (!anlage) return true;
  bool ok = true;
  for (const CGsAbgleich& record : anlage->getGsAbgleiche()) {
    // A remaining pressure of exactly 0 still passes. The loop goes on after a failure, so further
    // failing records are reported too.
    if (record.getRestdruck() >= 0.0) continue;
    ok = false;
    mvkNetBauteil* component = nullptr;
    const char* heading = nullptr;
    double factor = 0.0;
    if (const auto* monitor = dynamic_cast<const mvkGasGS*>(record.gs)) {
      component = record.gs;
      heading = "Gasströmungswächter Nr. %d (Vgas = %.1f m³/h, f = %.2f)";
      factor = monitor->getSchliessfaktor();
    } else if (const auto* regler = dynamic_cast<const mvkGasDruckregler*>(record.regler)) {
      component = record.regler;
      heading = "GasströmungswächterNr. %d (Vgas = %.1f m³/h, f = %.2f)";
      factor = regler->closingFactor;
    }
    // A record with neither a flow monitor nor a regulator still fails the check but gives no
    // message.
    if (!component) continue;
    // The heading uses the number, flow and factor, and the appended text uses the flow path
    // number, so the arguments below must keep this order.
    const std::string format = std::string(heading) + kGasAbgleichUrsachen;
    gasAnlageFehler(1, "Rohrnetzprüfung", component, true, format.c_str(), component->getNumber(),
                    GasGSNennvolumenstrom(component), factor, record.fliesswegNummer);
  }
  return ok;
}

}  // namespace fuelnet
