// Network preparation of the current installation before sizing.
#include "GasNetzVorbereitung.h"

#include "GasEinstellungen.h"
#include "GasHydraulik.h"
#include "GasTypFall.h"
#include "mvkGasBauteile.h"
#include "mvkGasTeilstrecke.h"

#include "CtrString.h"
#include "Format.h"

#include <cfloat>
#include <vector>

namespace fuelnet {

namespace {

bool vorbHoldsBranch(const mvkNetTeilstrecke& segment) {
  for (const mvkNetBauteil* component : segment.components)
    if (gasTypFall<const mvkNetAbzweig>(component) || gasTypFall<const mvkNetDoppelabzweig>(component))
      return true;
  return false;
}

bool vorbHolds(const mvkNetTeilstrecke& segment, const char* className) {
  for (const mvkNetBauteil* component : segment.components)
    if (isGasKlasse(component, className)) return true;
  return false;
}

mvkGasTeilstrecke* vorbGas(mvkNetTeilstrecke* segment) {
  return gasTypFall<mvkGasTeilstrecke>(segment);
}

// The way's segments from the start; a copy, since callers select other ways meanwhile.
std::vector<mvkNetTeilstrecke*> vorbWay(mvkNetFliessweg& flowPath, int way) {
  flowPath.selectWay(way);
  return flowPath.selectedWay();
}

int vorbWayCount(const mvkNetFliessweg& flowPath) {
  return flowPath.isRing() ? 2 : 1;
}

// Applies fn(shared segment, way) to the shared segments following `after` on each way.
template <class Fn>
void vorbRingWalk(const mvkNetFliessweg* flowPath, const mvkNetTeilstrecke* after, Fn fn) {
  // Nothing is applied without a ring, without a start segment, or when containsInAllWays already
  // holds for the start segment itself.
  if (!flowPath || !flowPath->isRing() || !after || flowPath->containsInAllWays(after)) return;
  for (int w = 0; w < 2; ++w) {
    const std::vector<mvkNetTeilstrecke*>& way = flowPath->ways[w];
    bool passed = false;
    for (mvkNetTeilstrecke* segment : way) {
      if (!passed) {
        passed = segment == after;
        continue;
      }
      // Only the unbroken run directly behind after counts; the first segment outside it ends this
      // way, even if shared ones follow later.
      if (!flowPath->containsInAllWays(segment)) break;
      fn(segment, w);
    }
  }
}

}  // namespace

// Lines behind the last tee get 1 or 2, the rest get 4 up to the meter and 3 behind it. With
// several paths and a line of meter segment, tee segment and end segment, the end gets 2, the tee
// segment 3 and the meter segment 4.
void GasLeitungsartenBestimmen() {
  mvkNetAnlage* installation = GasAktuelleAnlage();
  if (!installation) return;
  // The reset covers all paths before anything is assigned, because paths share segments and the
  // last sweep acts on the value it finds.
  for (mvkNetFliessweg* flowPath : installation->flowPaths)
    for (int w = 0; w < vorbWayCount(*flowPath); ++w)
      for (mvkNetTeilstrecke* segment : vorbWay(*flowPath, w))
        if (mvkGasTeilstrecke* gas = vorbGas(segment)) gas->art = -1;
  const bool several = installation->flowPaths.size() > 1;
  // From the end back to the last tee: branch lines, or a single supply line without other paths.
  for (mvkNetFliessweg* flowPath : installation->flowPaths) {
    bool branched = false;
    for (int w = 0; w < vorbWayCount(*flowPath); ++w) {
      const std::vector<mvkNetTeilstrecke*> way = vorbWay(*flowPath, w);
      for (auto it = way.rbegin(); it != way.rend(); ++it) {
        // The tee is noted before the assignment, so the segment that holds the tee is no longer
        // counted as a branch line.
        if (vorbHoldsBranch(**it)) branched = true;
        mvkGasTeilstrecke* gas = vorbGas(*it);
        if (!branched && gas) gas->art = several ? 2 : 1;
      }
    }
  }
  // From the start: distribution lines up to the meter, consumer lines behind it.
  for (mvkNetFliessweg* flowPath : installation->flowPaths) {
    bool metered = false;
    for (int w = 0; w < vorbWayCount(*flowPath); ++w)
      for (mvkNetTeilstrecke* segment : vorbWay(*flowPath, w)) {
        mvkGasTeilstrecke* gas = vorbGas(segment);
        if (!gas || gas->art == 1 || gas->art == 2) continue;
        // A shared segment is met again on each path: a 4 turns into 3 once some path finds it
        // behind a meter, and a 3 is not turned back.
        if (gas->art == -1 || gas->art == 4)
          gas->art = metered ? 3 : 4;
        else if (gas->art != 3)
          gas->art = -1;
        // Set after the assignment, so the meter's own segment still belongs to the distribution
        // side.
        if (vorbHolds(*segment, "mvkGasZaehler")) metered = true;
      }
  }
}

bool GasReglerstreckenMarkieren() {
  mvkNetAnlage* installation = GasAktuelleAnlage();
  if (!installation) return true;
  for (mvkNetFliessweg* flowPath : installation->flowPaths) {
    bool regulated = false;
    for (int w = 0; w < vorbWayCount(*flowPath); ++w) {
      const std::vector<mvkNetTeilstrecke*> way = vorbWay(*flowPath, w);
      for (auto it = way.rbegin(); it != way.rend(); ++it) {
        // The walk starts at the end, so the regulator's own segment and those between it and the
        // start get 0, while segments behind the regulator keep their value.
        if (vorbHolds(**it, "mvkGasDruckregler")) regulated = true;
        if (mvkGasTeilstrecke* gas = vorbGas(*it); gas && regulated) gas->hinterRegler = 0;
      }
    }
  }
  return true;
}

void GasRingLaengenSummen(const mvkNetFliessweg* flowPath, const mvkNetTeilstrecke* after, double& sum0,
                          double& sum1) {
  sum0 = sum1 = 0.0;
  vorbRingWalk(flowPath, after, [&](mvkNetTeilstrecke* segment, int w) {
    (w == 0 ? sum0 : sum1) += segment->getPipeLength();
  });
}

void GasRingLastVerteilen(const mvkNetFliessweg* flowPath, const mvkNetTeilstrecke* after, double& load0,
                          double& load1, bool separate) {
  // Negative loads are raised to 0 in the caller's variables too, as both are passed by reference.
  if (load0 < 0.0) load0 = 0.0;
  if (load1 < 0.0) load1 = 0.0;
  vorbRingWalk(flowPath, after, [&](mvkNetTeilstrecke* segment, int w) {
    if (mvkGasTeilstrecke* gas = vorbGas(segment))
      gas->addAnschlussbelastung(w == 0 ? load0 : load1, separate);
  });
}

void GasLastenVerteilen() {
  mvkNetAnlage* installation = GasAktuelleAnlage();
  if (!installation) return;
  const auto& flowPaths = installation->flowPaths;
  // Loads are added path by path, so the segments on all ways are reset before the first path adds
  // its share; otherwise a second run would count them twice.
  for (auto it = flowPaths.rbegin(); it != flowPaths.rend(); ++it)
    for (int w = 0; w < vorbWayCount(**it); ++w)
      for (mvkNetTeilstrecke* segment : vorbWay(**it, w))
        if (mvkGasTeilstrecke* gas = vorbGas(segment)) gas->resetBelastung();
  for (auto it = flowPaths.rbegin(); it != flowPaths.rend(); ++it) {
    mvkNetFliessweg* flowPath = *it;
    const std::vector<mvkNetTeilstrecke*> way = vorbWay(*flowPath, 0);
    const auto* appliance = dynamic_cast<const mvkGasVerbraucher*>(
        flowPath->findBauteilByClass(mvkGasVerbraucher::classMvkGasVerbraucher));
    const double load = appliance ? appliance->getNennbelastung() : 0.0;
    const bool separate = appliance && appliance->simultaneityGiven != 0;
    if (!flowPath->isRing()) {
      for (mvkNetTeilstrecke* segment : way)
        if (mvkGasTeilstrecke* gas = vorbGas(segment)) gas->addAnschlussbelastung(load, separate);
      continue;
    }
    for (size_t i = 0; i < way.size();) {
      if (!flowPath->containsInAllWays(way[i])) {
        if (mvkGasTeilstrecke* gas = vorbGas(way[i])) gas->addAnschlussbelastung(load, separate);
        ++i;
        continue;
      }
      // The segment ahead of the run marks where it begins on both ways and serves as the starting
      // point for the two ring functions.
      const mvkNetTeilstrecke* before = i > 0 ? way[i - 1] : nullptr;
      double length0 = 0.0, length1 = 0.0;
      GasRingLaengenSummen(flowPath, before, length0, length1);
      // Each way is weighted with the length of the other, so the shorter one carries more:
      // lengths 10 and 30 with a load of 20 give 15 on way 0 and 5 on way 1.
      const double total = length0 + length1;
      // Without lengths to weigh by, each way carries half, so the load is kept.
      double load0 = total > 0.0 ? length1 / total * load : load / 2.0;
      double load1 = total > 0.0 ? length0 / total * load : load / 2.0;
      GasRingLastVerteilen(flowPath, before, load0, load1, separate);
      while (i < way.size() && flowPath->containsInAllWays(way[i])) ++i;
      ++i;
    }
  }
}

void GasGleichzeitigkeitAnwenden() {
  mvkNetAnlage* installation = GasAktuelleAnlage();
  if (!installation) return;
  const int method = GasAktiveEinstellungen().verfahren;
  // Flag A marks segments already done, since paths share them; the flags are cleared before the
  // pass so none is skipped by mistake, and again afterwards so none is left behind.
  GasFliesswegMarkenLoeschen();
  for (mvkNetFliessweg* flowPath : installation->flowPaths)
    for (int w = 0; w < vorbWayCount(*flowPath); ++w)
      for (mvkNetTeilstrecke* segment : vorbWay(*flowPath, w)) {
        mvkGasTeilstrecke* gas = vorbGas(segment);
        if (!gas || gas->getFlagA()) continue;
        // For these two methods the general simultaneity is left out; a factor given at an
        // appliance is still applied below for every method.
        if (method == kGasTrf || method == kGasOevgw)
          gas->setStreckenbelastungOhneGleichzeitigkeit();
        else
          gas->berechneStreckenbelastung();
        gas->setFlagA(1);
      }
  GasFliesswegMarkenLoeschen();
  // Must follow the pass above, as it adds to the segment loads set there.
  for (mvkNetFliessweg* flowPath : installation->flowPaths) {
    const std::vector<mvkNetTeilstrecke*> way = vorbWay(*flowPath, 0);
    const auto* appliance = dynamic_cast<const mvkGasVerbraucher*>(
        flowPath->findBauteilByClass(mvkGasVerbraucher::classMvkGasVerbraucher));
    if (!appliance || !appliance->simultaneityGiven) continue;
    // The factor is a fraction: 0.8 is used as such in the sum and shown as 80 % in the hint.
    const double fg = appliance->simultaneity;
    installation->messages().addHint(
        10, CtrString::translate("Hinweis"),
        CStringFormat(
            CtrString::translate(
                "Die Anschlussbelastung des Strömungswegs Nr. %d wird mit einer Gleichzeitigkeit von "
                "fg = %.0f %% angerechnet."),
            flowPath->getNumber(), fg * 100.0),
        0, 0, flowPath);
    for (auto it = way.rbegin(); it != way.rend(); ++it)
      if (mvkGasTeilstrecke* gas = vorbGas(*it)) gas->addStreckenbelastung(appliance->getNennbelastung(), fg);
  }
}

// Kind 0 marks the inflow and 1 the outflow. Returns false at the first open or unsupported
// connection, with the kinds set so far kept. Visited parts are not remembered, so the network
// must be free of loops; GasNetzOrientieren turns rings away beforehand.
bool GasFlussrichtungSetzen(mvkNetBauteil* component, int connection) {
  // Depth first in connection order, kept on a list of its own: long lines would overflow the stack.
  struct Step {
    mvkNetBauteil* from;
    int connection;
    bool markOutflow;
  };
  std::vector<Step> pending{{component, connection, false}};
  while (!pending.empty()) {
    const Step step = pending.back();
    pending.pop_back();
    mvkNetAnschluss* leading = step.from ? step.from->getAnschluss(step.connection) : nullptr;
    if (leading && step.markOutflow) leading->kind = 1;
    mvkNetBauteil* next = leading ? leading->neighbour : nullptr;
    if (!next) return false;
    // The neighbour must lead back to the component it was reached from, or its inflow side cannot
    // be told.
    const int back = next->findAnschlussIndex(step.from);
    const int count = next->getAnschlussAnzahl();
    if (back < 0 || back >= count) return false;
    switch (count) {
      case 1:
        if (!next->isNetworkStart()) {
          next->getAnschluss(0)->kind = 0;
          break;
        }
        next->getAnschluss(0)->kind = 1;
        pending.push_back({next, 0, false});
        break;
      case 2:
        // After the swap connection 0 is the inflow and 1 the outflow, so the walk can go on at 1
        // whichever way the part was drawn.
        if (back == 1) next->swapAnschluesse(0, 1);
        next->getAnschluss(0)->kind = 0;
        next->getAnschluss(1)->kind = 1;
        pending.push_back({next, 1, false});
        break;
      case 3:
      case 4:
        next->getAnschluss(back)->kind = 0;
        // Steps are taken from the end of the list, so pushing from the highest index down handles
        // the lowest first: with three connections entered at 1, first 2 and then 0 is pushed, and
        // 0 is followed first.
        for (int i = count - 1; i >= 0; --i)
          if (i != back) pending.push_back({next, i, true});
        break;
      default:
        return false;
    }
  }
  return true;
}

void GasNetzOrientieren() {
  mvkNetAnlage* installation = GasAktuelleAnlage();
  if (!installation || GasAnlageHatRing(*installation)) return;
  mvkNetBauteil* start = GasNetzanfang(*installation);
  if (!start || start->getAnschlussAnzahl() < 1) return;
  // The walk does not mark the connection it starts from, so that is done here.
  start->getAnschluss(0)->kind = 1;
  GasFlussrichtungSetzen(start, 0);
  for (mvkNetTeilstrecke* segment : installation->segments)
    if (mvkGasTeilstrecke* gas = vorbGas(segment)) gas->gezeichneteHoehe = DBL_MAX;
}

void GasFormstueckAnteileBerechnen() {
  mvkNetAnlage* installation = GasAktuelleAnlage();
  if (!installation) return;
  // Cleared on all segments before the first tee assigns its share, so no value from an earlier
  // run remains.
  for (mvkNetTeilstrecke* segment : installation->segments)
    if (mvkGasTeilstrecke* gas = vorbGas(segment)) gas->zetaSummeFittings = 0.0;
  for (mvkNetBauteil* component : installation->components) {
    if (auto* tee = gasTypFall<mvkGasAbzweig>(component))
      tee->assignSegmentZetas();
    else if (auto* cross = gasTypFall<mvkGasDoppelabzweig>(component))
      cross->assignSegmentZetas();
  }
}

}  // namespace fuelnet
