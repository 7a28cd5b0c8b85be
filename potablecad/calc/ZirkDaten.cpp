/*
 * Keeps circulation figures for two cases, normal operation and thermal disinfection, and adds
 * them up for elements connected in series. The global ZirkModus decides which case a reset or an
 * addition touches, so it has to be set beforehand and stay the same until the sum is complete.
 */
#include "ZirkDaten.h"

#include "Config1988.h"

#include <cmath>

int ZirkModus = ZirkModusBeide;

namespace {

constexpr double kZirkDatenKvEpsilon = 1e-10;

void zirkDatenResetVerluste(ZirkWerte& w) {
  w.dpArmaturen = 0;
  w.dpEinzelwiderstaende = 0;
  w.dpRohr = 0;
  w.dpVentil = 0;
  w.dpGesamt = 0;
  w.kv = 0;
}

void zirkDatenAddSerie(ZirkWerte& w, const ZirkWerte& o) {
  w.dpArmaturen += o.dpArmaturen;
  w.dpEinzelwiderstaende += o.dpEinzelwiderstaende;
  w.dpRohr += o.dpRohr;
  w.dpVentil += o.dpVentil;
  w.dpGesamt += o.dpGesamt;
  w.kv = zirkKvInSerie(w.kv, o.kv);
}

}  // namespace

bool zirkModusBetriebAktiv() {
  return ZirkModus == ZirkModusBeide || ZirkModus == ZirkModusBetrieb;
}

bool zirkModusDesinfektionAktiv() {
  return ZirkModus == ZirkModusBeide || ZirkModus == ZirkModusDesinfektion;
}

// Resistances in series combine as 1/kv² = 1/kv1² + 1/kv2², so 3 and 4 give 12 / 5 = 2.4. A value
// at or below the epsilon counts as no resistance, and the other one is returned unchanged.
double zirkKvInSerie(double kv, double other) {
  if (kv > kZirkDatenKvEpsilon && other > kZirkDatenKvEpsilon)
    return kv * other / std::sqrt(kv * kv + other * other);
  if (other > kZirkDatenKvEpsilon) return other;
  return kv;
}

void ZirkDaten::Init() {
  *this = ZirkDaten();
  const C1988Config& config = getC1988Config();
  betrieb.tEin = betrieb.tAus = config.tempHotWater;
  desinfektion.tEin = desinfektion.tAus = config.tempHotWaterTh;
}

// Temperatures and enthalpy flows keep their values here; Init is what puts them back.
void ZirkDaten::Reset() {
  oeffnungsdruck = 0;
  if (zirkModusBetriebAktiv()) zirkDatenResetVerluste(betrieb);
  if (zirkModusDesinfektionAktiv()) zirkDatenResetVerluste(desinfektion);
}

void ZirkDaten::Add(const ZirkDaten& other) {
  oeffnungsdruck += other.oeffnungsdruck;
  addPressureLosses(other);
}

void ZirkDaten::addPressureLosses(const ZirkDaten& other) {
  if (zirkModusBetriebAktiv()) zirkDatenAddSerie(betrieb, other.betrieb);
  if (zirkModusDesinfektionAktiv()) zirkDatenAddSerie(desinfektion, other.desinfektion);
}

// ZirkModusBeide reads the disinfection value, as does every mode except ZirkModusBetrieb.
// SetEnthalpiestromAus writes by the same choice.
double ZirkDaten::GetEnthalpiestromEin() const {
  return ZirkModus == ZirkModusBetrieb ? enthalpiestromEinBetrieb : enthalpiestromEinDesinfektion;
}

double ZirkDaten::GetEnthalpiestromAus() const {
  return ZirkModus == ZirkModusBetrieb ? enthalpiestromAusBetrieb : enthalpiestromAusDesinfektion;
}

void ZirkDaten::SetEnthalpiestromAus(double v) {
  (ZirkModus == ZirkModusBetrieb ? enthalpiestromAusBetrieb : enthalpiestromAusDesinfektion) = v;
}

void ZirkFliesswegDaten::Init() {
  *this = ZirkFliesswegDaten();
}

void ZirkFliesswegDaten::Reset() {
  oeffnungsdruck = 0;
  if (zirkModusBetriebAktiv()) betrieb = ZirkFliesswegWerte();
  if (zirkModusDesinfektionAktiv()) desinfektion = ZirkFliesswegWerte();
}
