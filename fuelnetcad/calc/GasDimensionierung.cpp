// Dimensioning of a gas installation's flow paths and the check of its balancing records.
#include "GasDimensionierung.h"

#include "GasKonstruktionPruefung.h"
#include "GasPruefMeldung.h"
#include "mvkGasAnlage.h"
#include "mvkGasBauteile.h"
#include "mvkGasFliessweg.h"
#include "mvkGasTeilstrecke.h"

namespace fuelnet {

namespace {

const char* const kGasAbgleichUrsachen =
    " im Strömungsweg Nr. %d kann nicht vollständig abgeglichen werden.\nMögliche Ursachen:\n- Großer "
    "Gasströmungswächter sichert kleinen Verbraucher (z.B. Gassteckdose)\n- Die verfügbaren Dimensionen "
    "reichen "
    "nicht aus\n- festgesetzte Dimensionen erhöhen die Druckverluste\nAbhilfe: Hier sollte der Einsatz eines "
    "Zusatz-GS geprüft werden";

void gasWegAngleichen(mvkNetFliessweg& flowPath) {
  mvkGasTeilstrecke* downstream = nullptr;
  for (auto it = flowPath.working.rbegin(); it != flowPath.working.rend(); ++it) {
    auto* segment = dynamic_cast<mvkGasTeilstrecke*>(*it);
    if (!segment) continue;
    if (downstream && !segment->hasFesteNennweite() &&
        segment->getBetriebsdruck(0) == downstream->getBetriebsdruck(0)) {
      while (segment->getNennweite() < downstream->getNennweite()) {
        int dn = segment->getNennweite();
        if (!segment->getNaechsteNennweite(dn) || !segment->setDimension(dn)) break;
      }
    }
    downstream = segment;
  }
}

}  // namespace

double GasGradientSchrittweite(double rMin) {
  double step = 0.5;
  if (rMin > 50.0)
    step = rMin / 20.0;
  else if (rMin > 20.0)
    step = 2.0;
  else if (rMin > 10.0)
    step = 1.0;
  if (rMin / step < 10.0) step = rMin / 10.0;
  return step;
}

double GasGradientSuche(double rMin, const std::function<double(double)>& reserveAt) {
  const double step = GasGradientSchrittweite(rMin);
  double previous = 0.0;
  double r = rMin;
  for (;;) {
    const double reserve = reserveAt(r);
    if (reserve > 0.0) {
      if (previous < 0.0) return r;
      // Larger gradients until the reserve is used up; the bound keeps the search short.
      if (r + step > 3.0 * rMin && r + step > 10.0) return r;
      r += step;
    } else if (reserve == 0.0) {
      return r;
    } else if (previous > 0.0) {
      r -= step;
      reserveAt(r);
      return r;
    } else {
      r -= step;
      if (r < 0.0) return r + step;
    }
    previous = reserve;
  }
}

void GasNennweitenAngleichen() {
  mvkGasAnlage* anlage = getCurrentGasAnlage();
  if (!anlage) return;
  for (mvkNetFliessweg* flowPath : anlage->flowPaths) {
    for (int way = 0; way < flowPath->wayCount; ++way) {
      flowPath->selectWay(way);
      gasWegAngleichen(*flowPath);
      flowPath->checkDesign();
    }
  }
}

bool GasGSAbgleichPruefen() {
  mvkGasAnlage* anlage = getCurrentGasAnlage();
  if (!anlage) return true;
  bool ok = true;
  for (const CGsAbgleich& record : anlage->getGsAbgleiche()) {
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
    if (!component) continue;
    const std::string format = std::string(heading) + kGasAbgleichUrsachen;
    gasAnlageFehler(1, "Rohrnetzprüfung", component, true, format.c_str(), component->getNumber(),
                    GasGSNennvolumenstrom(component), factor, record.fliesswegNummer);
  }
  return ok;
}

}  // namespace fuelnet
