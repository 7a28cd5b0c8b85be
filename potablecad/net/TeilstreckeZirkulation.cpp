/*
 * Calculates temperatures, heat losses, pressure losses and enthalpy flows of a segment in a
 * circulation system, for normal operation and for disinfection. createZirkDaten has to come
 * first, because the calculations return at once without a circulation record. Each value set is
 * handed from component to component in flow direction, one outlet temperature being the next
 * inlet. calcZirkTemperatures then starts the pressure loss, which needs the mean temperatures
 * found before; calcZirkEnthalpy walks the same way but derives the heat loss from the enthalpy
 * difference.
 */
#include "Teilstrecke.h"

#include "Config1988.h"
#include "HydraulicFormulas.h"
#include "NetAnlage.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "ReportUtil.h"
#include "WaterProperties.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>

namespace {

// One value set of a record with its enthalpy flows.
struct TeilstreckeZirkSatz {
  // Pointers to members let one loop body serve either operating case of a segment's or a
  // component's record.
  ZirkWerte ZirkDaten::*werte;
  double ZirkDaten::*enthalpieEin;
  double ZirkDaten::*enthalpieAus;
};

// The order matters: teilstreckeZirkAktiveSaetze cuts off the first or the last entry by position.
constexpr TeilstreckeZirkSatz kTeilstreckeZirkSaetze[] = {
    {&ZirkDaten::betrieb, &ZirkDaten::enthalpiestromEinBetrieb, &ZirkDaten::enthalpiestromAusBetrieb},
    {&ZirkDaten::desinfektion, &ZirkDaten::enthalpiestromEinDesinfektion,
     &ZirkDaten::enthalpiestromAusDesinfektion},
};

// The sets the circulation mode works on: both in mode 0.
std::span<const TeilstreckeZirkSatz> teilstreckeZirkAktiveSaetze() {
  const std::span<const TeilstreckeZirkSatz> all(kTeilstreckeZirkSaetze);
  // The second mode is not asked for when the first is off, so the span holds at least one set and
  // callers may use front().
  if (!zirkModusBetriebAktiv()) return all.subspan(1);
  if (!zirkModusDesinfektionAktiv()) return all.first(1);
  return all;
}

double teilstreckeZirkFinite(double value) {
  // Infinity or NaN becomes 0, so that one failed friction value does not spread through the sums.
  return std::isfinite(value) ? value : 0.0;
}

// The medium of a component as its calculation record gives it, else its own.
uint16_t teilstreckeZirkMedium(const mvkNetBauteil& component) {
  // Flags of 0 count as not given and fall back on the component's own medium.
  if (component.calcRecord && component.calcRecord->mediumFlags != 0)
    return component.calcRecord->mediumFlags;
  return component.medium;
}

void teilstreckeZirkApparatusHint(const mvkNetTeilstrecke& segment) {
  mvkNetContainer* network = getNetContainer();
  if (!network || !network->currentAnlage) return;
  // The segment number counts from 0 and is shown from 1: number 4 appears as Nr. 5. A longer text
  // would be cut at the buffer's end.
  char text[400];
  std::snprintf(
      text, sizeof text,
      "Teilstrecke Nr. %d:\n Innerhalb von Zirkulationskreisen werden konstante Apparate-Druckverluste "
      "nicht im Zirkulationspumpendruck berücksichtigt.\n Abhilfe: Verwendung eines allgemeinen "
      "Widerstandsbauteils oder Armatur",
      segment.number + 1);
  network->currentAnlage->getReportList()->addHint(1, langText("Hinweis Berechnung"), text, 0,
                                                   segment.number + 1, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL,
                                                   true);
}

// The component's heat loss in one set at the segment's mass flow from the running temperature, which
// becomes its outlet temperature; its heat loss is added to the sum.
void teilstreckeZirkComponentHeat(mvkNetBauteil& component, ZirkWerte ZirkDaten::*set, double massFlow,
                                  double& temperature, double& heatLoss) {
  // The component must have a circulation record. Mass flow and inlet temperature are written
  // before calcZirkHeatLoss and the results read after it, so the order of these lines is fixed.
  ZirkWerte& values = (*component.zirkRecord).*set;
  values.massenstrom = massFlow;
  values.tEin = temperature;
  component.calcZirkHeatLoss();
  temperature = values.tAus;
  heatLoss += values.waermestrom;
}

// The outlet temperature of a set from its heat loss; a set without mass flow keeps it.
void teilstreckeZirkOutlet(ZirkWerte& values) {
  const double cp = waterHeatCapacity((values.tEin + values.tAus) / 2);
  // The negated comparison also catches a NaN heat capacity. The mean above uses the outlet
  // temperature the set held before this call.
  if (values.massenstrom == 0 || !(cp > 0)) return;
  // With inlet 60, a heat loss of 418, mass flow 0.1 and cp 4180 the water cools by 418 / 418 = 1,
  // so the outlet is 59.
  const double outlet = values.tEin - values.waermestrom / (values.massenstrom * cp);
  if (std::isfinite(outlet)) values.tAus = outlet;
}

// The total is left out, since calcZirkPressureLoss forms it from the four parts at its end.
void teilstreckeZirkAddLosses(ZirkWerte& sum, const ZirkWerte& part) {
  sum.dpArmaturen += part.dpArmaturen;
  sum.dpEinzelwiderstaende += part.dpEinzelwiderstaende;
  sum.dpRohr += part.dpRohr;
  sum.dpVentil += part.dpVentil;
}

}  // namespace

void mvkNetTeilstrecke::createZirkDaten() {
  // An existing record ends the call, so the common medium is not determined again either.
  if (zirkRecord) return;
  bool first = true;
  uint16_t common = 0;
  for (mvkNetBauteil* component : bauteile) {
    component->checkDesign();
    const uint16_t medium = teilstreckeZirkMedium(*component);
    if (first)
      common = medium;
    else if (medium != common)
      common = 0;  // mixed
    first = false;
  }
  // An empty segment keeps its flags; one with differing media gets 0.
  if (!first) calcRecord.mediumFlags = common;
  // The hot-water supply of a circulation flow path is circulated too.
  if (!forceZirkRecord && !zirkPassed && !hasFlag(kTwZirkulation)) return;
  zirkRecord = std::make_unique<ZirkDaten>();
  zirkRecord->Init();
  // Components get a record of their own because the later walks store inlet, outlet and losses
  // per component. One that already has a record keeps it.
  for (mvkNetBauteil* component : bauteile)
    if (!component->zirkRecord) {
      component->zirkRecord = std::make_unique<ZirkDaten>();
      component->zirkRecord->Init();
    }
}

void mvkNetTeilstrecke::calcZirkTemperatures() {
  calcZirkTemperatures(true);
}

void mvkNetTeilstrecke::calcZirkTemperatures(bool withLosses) {
  if (!zirkRecord) return;
  if (calcRecord.constantLoss > 0) teilstreckeZirkApparatusHint(*this);
  ZirkDaten& record = *zirkRecord;
  // The component losses are added to these two values during the walk, so a repeated calculation
  // has to start from zero.
  record.betrieb.waermestrom = 0;
  record.desinfektion.waermestrom = 0;
  // At the water heater the configured temperatures are the inlet; other segments start from the
  // inlet temperatures already in their record.
  if (hasFlag(kTwWarm) && parent && findBauteil(kTwWassererwaermer)) {
    const C1988Config& config = getC1988Config();
    record.betrieb.tEin = config.tempHotWater;
    record.desinfektion.tEin = config.tempHotWaterTh;
  }
  const mvkNetBauteil* pipe = firstPipe();
  double temperature1 = record.betrieb.tEin;
  double temperature2 = record.desinfektion.tEin;
  // The components up to the first empty place, a circulation segment's against their order: the
  // cursor's walk without its list (the balancing and sizing recalculate segments one by one).
  const size_t count =
      static_cast<size_t>(std::find(bauteile.begin(), bauteile.end(), nullptr) - bauteile.begin());
  const bool reversed = hasFlag(kTwZirkulation);
  for (size_t k = 0; k < count; ++k) {
    mvkNetBauteil* component = bauteile[reversed ? count - 1 - k : k];
    if (!component->zirkRecord) continue;
    // Further pipes take over the first pipe's dimension, other components only when theirs is not
    // fixed. This must precede the heat loss call.
    if (pipe && component != pipe && (component->isRohr() || !component->dimension.fixed))
      component->dimension = pipe->dimension;
    // The two operating cases run side by side with a running temperature each, so one walk serves
    // both.
    teilstreckeZirkComponentHeat(*component, &ZirkDaten::betrieb, record.betrieb.massenstrom, temperature1,
                                 record.betrieb.waermestrom);
    teilstreckeZirkComponentHeat(*component, &ZirkDaten::desinfektion, record.desinfektion.massenstrom,
                                 temperature2, record.desinfektion.waermestrom);
  }
  // The outlet follows from the summed heat loss of the whole segment and not from the last
  // component's outlet.
  teilstreckeZirkOutlet(record.betrieb);
  teilstreckeZirkOutlet(record.desinfektion);
  // The densities and viscosities of the pressure loss depend on the inlet and outlet temperatures
  // just set.
  if (withLosses) calcZirkPressureLoss();
}

void mvkNetTeilstrecke::calcZirkPressureLoss() {
  if (!zirkRecord) return;
  ZirkDaten& record = *zirkRecord;
  // The losses below are added to what this leaves in the record, while its temperatures and mass
  // flows are read again afterwards and have to outlast it.
  record.Reset();
  zirkZetaSum = 0;
  const int surcharge = getC1988Config().surcharge;
  float localZeta = 0;
  // Without a surcharge the bends and the additional zeta count as resistances of the segment
  // itself, on top of those of its components.
  if (surcharge <= 0) {
    localZeta = getBendZeta() + additionalZeta;
    zirkZetaSum = localZeta;
  }
  const double length = getLength();
  const std::span<const TeilstreckeZirkSatz> sets = teilstreckeZirkAktiveSaetze();
  const bool bothSets = sets.size() > 1;
  // The stored friction stays invalid unless one set is active and the length is positive, so
  // values of an earlier run cannot pass for current ones.
  zirkFriction.valid = false;
  // One operating case: its water's density is taken once for friction and single resistances.
  double knownMean = 0, knownDensity = 0;
  // With one active set the segment calculates its pipe friction itself; with both, it sums what
  // the components found.
  if (!bothSets) {
    ZirkWerte& values = record.*(sets.front().werte);
    const double mean = (values.tEin + values.tAus) / 2;
    const double density = waterDensity(mean);
    knownMean = mean;
    knownDensity = density;
    const double viscosity = waterViscosity(mean);
    const double area = dimension.getFlowArea();
    // Mass flow 0.1, density 1000 and area 0.0001 give a velocity of 1. An area of 0 gives
    // velocity 0 instead of a division by zero.
    const double velocity = area > 0 ? values.massenstrom / density / area : 0.0;
    values.dpRohr = 0.0;
    if (length > 0) {
      const double gradient = pressureGradient(velocity, viscosity, density, dimension);
      zirkFriction = {velocity, viscosity, density, dimension.getHydraulicDiameter(), dimension.roughness,
                      gradient, true};
      values.dpRohr = teilstreckeZirkFinite(gradient * length);
    }
  }
  for (mvkNetBauteil* component : bauteile) {
    if (component->zirkRecord) {
      // The mass flow is handed on for the one active set before determinePressureLoss. With both
      // sets the components keep the flows calcZirkTemperatures wrote.
      if (!bothSets)
        ((*component->zirkRecord).*(sets.front().werte)).massenstrom =
            (record.*(sets.front().werte)).massenstrom;
      component->zirkRecord->inliner = record.inliner;
    }
    component->determinePressureLoss();
    if (component->calcRecord) zirkZetaSum += component->calcRecord->zetaSum;
    if (!component->zirkRecord) continue;
    ZirkDaten& own = *component->zirkRecord;
    record.oeffnungsdruck += own.oeffnungsdruck;
    // Each component has its losses per set already, so they are only added up here.
    if (bothSets) {
      teilstreckeZirkAddLosses(record.betrieb, own.betrieb);
      teilstreckeZirkAddLosses(record.desinfektion, own.desinfektion);
      continue;
    }
    ZirkWerte& values = record.*(sets.front().werte);
    ZirkWerte& part = own.*(sets.front().werte);
    // The pipes share the segment's friction; a Venturi nozzle keeps its ring's, which the segment
    // carries as in the standard method.
    if (component->isRohr())
      part.dpRohr = length > 0 ? values.dpRohr * component->getPipeLength() / length : 0.0;
    else
      values.dpRohr += part.dpRohr;
    values.dpEinzelwiderstaende += part.dpEinzelwiderstaende;
    values.dpArmaturen += part.dpArmaturen;
    values.dpVentil += part.dpVentil;
  }
  // The loop has added the component zetas, but with a surcharge the single resistances do not
  // come from zeta values, so the sum is cleared after it.
  if (surcharge > 0) zirkZetaSum = 0;
  for (const TeilstreckeZirkSatz& set : sets) {
    ZirkWerte& values = record.*(set.werte);
    if (surcharge > 0) {
      // The percentage replaces the single resistances summed so far: a surcharge of 30 on a
      // friction of 2000 gives 600.
      values.dpEinzelwiderstaende = surcharge / 100.0 * values.dpRohr;
    } else if (localZeta != 0) {
      const double mean = (values.tEin + values.tAus) / 2;
      // The density is reused only when the mean is the same bit for bit; a mean that differs in
      // the last digit is looked up anew, so the result does not depend on the shortcut.
      const double density =
          !bothSets && std::bit_cast<std::uint64_t>(mean) == std::bit_cast<std::uint64_t>(knownMean)
              ? knownDensity
              : waterDensity(mean);
      values.dpEinzelwiderstaende += pressureLossFromZeta(localZeta, density, values.massenstrom, dimension);
    }
    // The total comes last, after surcharge or local zeta has settled the single resistances.
    values.dpGesamt = values.dpRohr + values.dpEinzelwiderstaende + values.dpArmaturen + values.dpVentil;
  }
}

void mvkNetTeilstrecke::calcZirkEnthalpy() {
  if (!zirkRecord) return;
  ZirkDaten& record = *zirkRecord;
  const bool reversed = hasFlag(kTwZirkulation);
  for (const TeilstreckeZirkSatz& set : teilstreckeZirkAktiveSaetze()) {
    ZirkWerte& values = record.*(set.werte);
    double temperature = values.tEin;
    const double massFlow = values.massenstrom;
    WaterHeatCapacityAt capacity(temperature);
    // With a capacity of 4180 at either end, mass flow 0.1, inlet 60 and outlet 59, the flows are
    // 25080 and 24662 and the heat loss below is 418.
    record.*(set.enthalpieEin) = capacity(temperature) * massFlow * temperature;
    // In flow direction (a circulation segment's components against their order), without a cursor
    // list: the simulation passes every segment several times per step.
    const size_t count = bauteile.size();
    for (size_t k = 0; k < count; ++k) {
      mvkNetBauteil* component = bauteile[reversed ? count - 1 - k : k];
      // The walk ends at the first empty place; a component without a record is passed with the
      // temperature unchanged.
      if (!component) break;
      if (!component->zirkRecord) continue;
      ZirkDaten& own = *component->zirkRecord;
      ZirkWerte& part = own.*(set.werte);
      part.tEin = temperature;
      part.massenstrom = massFlow;
      own.*(set.enthalpieEin) = capacity(temperature) * massFlow * temperature;
      component->calcZirkHeatLoss();
      temperature = part.tAus;
    }
    values.tAus = temperature;
    record.*(set.enthalpieAus) = temperature * massFlow * capacity(temperature);
    // The difference replaces any heat loss summed by calcZirkTemperatures, and includes the
    // change of heat capacity between inlet and outlet.
    values.waermestrom = record.*(set.enthalpieEin) - record.*(set.enthalpieAus);
  }
}

int mvkNetTeilstrecke::getMinZirkDn() const {
  if (zirkRecord && zirkRecord->inliner) return 10;
  // The configured minimum counts only from 10 upwards: 8 gives 10, 15 stays 15. An inliner
  // segment ignores the setting.
  return std::max(getC1988Config().zirkDnMin, 10);
}

double mvkNetTeilstrecke::getMaxZirkVelocity() const {
  const C1988Config& config = getC1988Config();
  // The segment's own limit goes before the inliner's, and that before the general one.
  double velocity = config.vZirk;
  if (maxZirkVelocity > 0)
    velocity = maxZirkVelocity;
  else if (zirkRecord && zirkRecord->inliner)
    velocity = config.vZirkInliner;
  // Two decimals remain, so 0.496 becomes 0.5.
  return std::round(velocity * 100) / 100;
}

bool mvkNetTeilstrecke::isZirkBranch() const {
  return zirkRecord && !ringPartner;
}

void calculateZirkSegment(mvkNetTeilstrecke& segment) {
  // This overload includes the pressure losses, so one call brings the whole circulation record up
  // to date.
  segment.calcZirkTemperatures();
}
