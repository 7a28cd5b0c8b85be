// Sizing of the sections from the network start to each pressure regulator.
#include "GasEinstellungen.h"
#include "GasHydraulik.h"
#include "GasTypFall.h"
#include "mvkGasAnlage.h"
#include "mvkGasBauteile.h"
#include "mvkGasEingang.h"
#include "mvkGasFliessweg.h"
#include "mvkGasHAE.h"
#include "mvkGasTeilstrecke.h"

#include "CtrString.h"
#include "Format.h"

#include <algorithm>
#include <cmath>

namespace fuelnet {

namespace {

// Neither pointer owns: the installation holds the partial path once addGsFlowPath has taken it.
struct ReglerStrecke {
  mvkGasFliessweg* path;
  mvkGasDruckregler* regler;
};

// Finds the first regulator on the selected way that does not carry flag A yet. The caller sets
// the flag on each hit, so a regulator shared by several flow paths is sized once, and a later
// path goes on to its next unmarked regulator or yields null.
mvkGasDruckregler* streckeRegler(const mvkNetFliessweg& flowPath) {
  for (const mvkNetTeilstrecke* segment : flowPath.selectedWay())
    for (mvkNetBauteil* component : segment->components)
      if (auto* regler = gasTypFall<mvkGasDruckregler>(component); regler && !regler->getFlagA())
        return regler;
  return nullptr;
}

// Recalculates the path first, so the result belongs to the current sizes. The height pressure is
// taken out because only the remaining loss is held against the limit.
double streckeVerlust(mvkGasFliessweg& path) {
  path.calculateAll();
  return path.getDruckaenderung(0) - path.getHoehendruck(0);
}

void streckeHinweis(mvkGasAnlage& installation, mvkGasDruckregler* regler, const std::string& text) {
  installation.messages().addHint(1, CtrString::translate("Hinweis Dimensionierung"), text, 0, 0, regler,
                                  HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
}

}  // namespace

void GasReglerstreckeDimensionieren() {
  mvkGasAnlage* installation = getCurrentGasAnlage();
  if (!installation) return;
  installation->deleteGsFlowPaths();
  GasFliesswegMarkenLoeschen();
  std::vector<ReglerStrecke> sections;
  for (mvkNetFliessweg* flowPath : installation->flowPaths) {
    // streckeRegler reads the selected way, so the first way has to be chosen before the call.
    flowPath->selectWay(0);
    mvkGasDruckregler* regler = streckeRegler(*flowPath);
    if (!regler) continue;
    regler->setFlagA(1);
    // A ring has two ways to the same regulator; each way that reaches it becomes a section of its
    // own.
    for (int w = 0; w < (flowPath->isRing() ? 2 : 1); ++w) {
      auto partial = std::make_unique<mvkGasFliessweg>(installation);
      bool reached = false;
      for (mvkNetTeilstrecke* segment : flowPath->ways[w]) {
        partial->addTeilstrecke(segment, false);
        // The segment holding the regulator is still included and ends the section. A way that
        // never meets the regulator is discarded together with its partial path.
        if ((reached = segment->containsBauteil(regler))) break;
      }
      if (reached) sections.push_back({installation->addGsFlowPath(std::move(partial)), regler});
    }
  }
  // Shortest first; equal lengths keep their order.
  std::stable_sort(sections.begin(), sections.end(), [](const ReglerStrecke& a, const ReglerStrecke& b) {
    // Sections can share segments, so sizes raised for a shorter one are already in place when a
    // longer one is calculated.
    return a.path->getRohrlaenge() < b.path->getRohrlaenge();
  });
  // The installation keeps its extra flow paths in that order too.
  std::stable_sort(installation->gsFlowPaths.begin(), installation->gsFlowPaths.end(),
                   [](const auto& a, const auto& b) { return a->getRohrlaenge() < b->getRohrlaenge(); });

  const GasEinstellungen& settings = GasAktiveEinstellungen();
  mvkNetBauteil* start = installation->getNetzanfang();
  for (const ReglerStrecke& section : sections) {
    if (!start) continue;
    // Only these two kinds of start supply a pressure; with any other start pe stays 0.
    const bool supplied = dynamic_cast<mvkGasHAE*>(start) || dynamic_cast<mvkGasEingang*>(start);
    const double pe = supplied ? start->getAnschlussdruck(0) : 0.0;
    const double pr = section.regler->getReglerdruck(0);
    const double pmin = section.regler->getDruckdifferenz(0);
    // In Pa, while the message prints mbar: 5000 at the start, 2300 behind the regulator and 300
    // for regulating leave 2400, shown as 50.00 - 23.00 - 3.00 = 24.00.
    double available = pe - pr - pmin;
    if (available <= 0.0) {
      streckeHinweis(
          *installation, section.regler,
          CStringFormat(
              CtrString::translate("Der verfügbare Druck in der Strecke HAE bis Druckregler (Nr. %d)  ist zu "
                                   "gering:\n dpVerf = pe(HAE) - pe(Reglerausgang) - dp(MinRegeldruck)\n "
                                   "dpVerf = %.2f - %.2f - %.2f = %.2f mbar\n Bitte die HAE/ "
                                   "Druckregler-Einstellungen prüfen."),
              section.regler->getNumber(), pe * 0.01, pr * 0.01, pmin * 0.01, available * 0.01));
      continue;
    }
    // With kGasTrf this is 5 % of the start pressure but at least 250 Pa: 4000 Pa gives 250, 10000
    // Pa gives 500. The limit can only lower the available pressure, never raise it.
    const double limit =
        settings.verfahren == kGasTrf ? std::max(0.05 * pe, 250.0) : settings.zulDruckverlust;
    available = std::min(available, limit);
    double loss = streckeVerlust(*section.path);
    // Both loss and velocity must fit. Each pass enlarges once and recalculates; the loop also
    // ends when GasNennweiteErhoehen finds nothing more to enlarge, so the loss has to be tested
    // again below.
    while (loss > available || !GasGeschwindigkeitEingehalten(section.path)) {
      if (!GasNennweiteErhoehen(section.path)) break;
      loss = streckeVerlust(*section.path);
    }
    loss = streckeVerlust(*section.path);
    if (loss > available)
      streckeHinweis(
          *installation, section.regler,
          CStringFormat(CtrString::translate(
                            "Die Druckverluste in der Strecke Strangeingang (HAE) - Druckregler (Nr. %d) "
                            "von %.0f Pa überschreiten den zugelassenen/möglichen Druckverlust von %.0f "
                            "Pa\n Bitte höhere Dimensionen zulassen oder die Druckeinstellungen an der "
                            "HAE/ Druckregler prüfen."),
                        section.regler->getNumber(), loss, available));
  }
}

}  // namespace fuelnet
