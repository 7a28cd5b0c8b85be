// The gas flow path: loss totals and queries along the selected way.
#include "mvkGasFliessweg.h"

#include "GasEigenschaften.h"
#include "GasNetContainer.h"
#include "mvkGasNetContainer.h"
#include "mvkGasTeilstrecke.h"

#include "LogList.h"
#include "XDataFiler.h"

#include <cmath>

namespace fuelnet {

namespace {

// Gives null for a missing segment as well as for one that is not a gas segment, so callers need a
// single check.
mvkGasTeilstrecke* asGasSegment(mvkNetTeilstrecke* segment) {
  return segment ? segment->asGasStrecke() : nullptr;
}

bool holdsClass(const mvkNetTeilstrecke& segment, const char* className) {
  for (const mvkNetBauteil* component : segment.components)
    if (isGasKlasse(component, className)) return true;
  return false;
}

// Returns the first regulator with a built-in flow monitor; regulators without one are passed
// over.
mvkNetBauteil* regulatorWithMonitor(const mvkNetTeilstrecke& segment) {
  for (mvkNetBauteil* component : segment.components)
    if (isGasKlasse(component, "mvkGasDruckregler") && component->hasGasstroemungswaechter())
      return component;
  return nullptr;
}

double recordLosses(const GasCalcRecord& record) {
  return record.reibung + record.apparat1 + record.apparat2 + record.einzel;
}

}  // namespace

const mvkRuntimeClass mvkGasFliessweg::classMvkGasFliessweg = {"mvkGasFliessweg", sizeof(mvkGasFliessweg),
                                                               &mvkGasFliessweg::CreateObject};

std::unique_ptr<mvkNetObject> mvkGasFliessweg::CreateObject() {
  return std::make_unique<mvkGasFliessweg>();
}

// The height override follows the base class data and exists only in records of kind 4, in the
// same place where writeObjectData puts it. A failed read or a value that is not finite leaves the
// present override in place.
int mvkGasFliessweg::readData(mvkDbXDataFiler& filer) {
  const int status = mvkNetFliessweg::readData(filer);
  if (filer.recordKind() != 4) return status;
  double value = hoeheOverride;
  if (filer.readDouble(value) == kFilerOk && std::isfinite(value)) hoeheOverride = value;
  return filer.status();
}

int mvkGasFliessweg::writeObjectData(mvkDbXDataFiler& filer) {
  const int status = mvkNetFliessweg::writeObjectData(filer);
  if (filer.recordKind() != 4) return status;
  filer.writeDouble(hoeheOverride);
  return filer.status();
}

// Zero stands for "no override", so a height of exactly 0 cannot be forced this way.
bool mvkGasFliessweg::hasHoeheOverride() const {
  return std::fabs(hoeheOverride) > 1e-10;
}

// Prepares the extra height of the segments and then calculates the selected way. The totals cover
// only the segments behind the regulator.
int mvkGasFliessweg::checkDesign() {
  const mvkGasNetContainer* container = getActiveGasContainer();
  // An extra height from an earlier run, or from another flow path that shares the segment, must
  // not enter this calculation.
  for (mvkNetTeilstrecke* way : selectedWay())
    if (mvkGasTeilstrecke* segment = asGasSegment(way)) segment->zusatzHoehe = 0.0;
  // The height behind the regulator is only needed for an override (asking a height has no effect).
  if (hasHoeheOverride() && !selectedWay().empty())
    if (mvkGasTeilstrecke* last = asGasSegment(selectedWay().back())) {
      double behind = 0.0;
      for (mvkNetTeilstrecke* way : selectedWay())
        if (mvkGasTeilstrecke* segment = asGasSegment(way); segment && segment->hinterRegler)
          behind += segment->getHoehendifferenz(container);
      // The last segment takes up the difference between the override and the drawn height: with
      // an override of 5 m and 3.2 m drawn behind the regulator it gets 1.8 m.
      last->zusatzHoehe = hoeheOverride - behind;
    }
  return sumLosses(false);
}

// Works in two passes: first the segments of the selected way are calculated in flow order, then
// their losses are added up. With all set, the segments ahead of the regulator count too; they are
// calculated in either case.
int mvkGasFliessweg::sumLosses(bool all) {
  const mvkGasNetContainer* container = getActiveGasContainer();
  // Within a search a segment computed for an earlier flow path holds the same results (same sizes,
  // loads and inlet pressure) unless its extra height differs; from the first segment computed anew
  // on, every following one takes its inlet pressure anew.
  const uint32_t search = container ? container->segmentReuse : 0;
  // A search number of 0 means that no search is running, and then nothing is reused.
  bool compute = search == 0;
  for (mvkNetTeilstrecke* segment : selectedWay()) {
    mvkGasTeilstrecke* gas = asGasSegment(segment);
    // Once compute is true it stays true, so a single changed segment forces all that follow it to
    // be calculated.
    if (!compute && gas && gas->reuseSearch == search && gas->reuseZusatzHoehe == gas->zusatzHoehe) continue;
    compute = true;
    // A calculator set in the container takes the place of the segment's own checkDesign.
    if (container && container->streckenRechner)
      container->streckenRechner->berechne(*segment);
    else
      segment->checkDesign();
    // The stamp records the search and the extra height the results belong to; the next flow path
    // through this segment compares both.
    if (gas && search != 0) {
      gas->reuseSearch = search;
      gas->reuseZusatzHoehe = gas->zusatzHoehe;
    }
  }
  // The totals are members and are added to below, so a repeated call would otherwise count on
  // from the last result.
  druckverlust = druckaenderung = hoehendruck = kinDruckaenderung = apparateverlust = armaturenverlust = 0.0;
  rohrreibungsverlust = einzelwiderstandsverlust = gsVerlust = zaehlerverlust = aequivalenteLaenge = 0.0;
  festverlust = dimensionierterVerlust = zetaSumme = 0.0;
  // Without a container the static pressure counts and the dynamic pressure does not.
  const bool staticOn = container ? container->getEinstellungen().schwereDruck != 0 : true;
  const bool dynamicOn = container ? container->getEinstellungen().kinDruck != 0 : false;

  for (mvkNetTeilstrecke* way : selectedWay()) {
    mvkGasTeilstrecke* s = asGasSegment(way);
    if (!s || (!all && !s->hinterRegler)) continue;
    aequivalenteLaenge += s->getZetaOderAequivalenteLaenge(1);
    zetaSumme += s->getZetaOderAequivalenteLaenge(0);
    druckverlust += s->rohrreibung + s->apparat + s->armatur + s->einzel + s->uebergangsverlust;
    apparateverlust += s->apparat;
    armaturenverlust += s->armatur;
    rohrreibungsverlust += s->rohrreibung;
    einzelwiderstandsverlust += s->einzel + s->uebergangsverlust;
    if (staticOn) hoehendruck += s->hoehendruck;
    if (dynamicOn) kinDruckaenderung += s->kinAenderung;
    // The share of the loss that depends on the pipe size. Apparatus and transition losses are
    // left out. It goes to festverlust for a fixed size, to dimensionierterVerlust for a segment
    // already finished in this search, and to neither while the size is still open.
    const double sizedPart = s->rohrreibung + s->einzel + s->armatur;
    if (s->hasFesteNennweite())
      festverlust += sizedPart;
    else if (s->fertigInSuche(search))
      dimensionierterVerlust += sizedPart;
    // Monitor and meter losses are kept as separate figures and are not added to druckverlust
    // here.
    gsVerlust += s->gsVerlust;
    zaehlerverlust += s->zaehlerVerlust;
  }
  // The change of pressure joins the signed height part with the losses: a static part of -12 Pa,
  // losses of 77 Pa and no dynamic part give 65 Pa.
  druckaenderung = hoehendruck + druckverlust + kinDruckaenderung;

  CLogList& log = getLogList();
  log.WriteLine("GS", "\n\n\n/////////Strömungsweg - Totaldruckverluste in Pa/////////");
  log.WriteLine("GS",
                "\ndpStat: %.0f\ndpTot: %.0f\ndpRohr: %.0f\ndpEinz: %.0f\ndpApp: %.0f\ndpArm %.0f\ndpH: %.0f",
                druckaenderung, druckverlust, rohrreibungsverlust, einzelwiderstandsverlust, apparateverlust,
                armaturenverlust, hoehendruck);
  setFlagB();
  return 99;
}

// This and the following getters convert the Pa totals of the last sumLosses run. Selecting
// another way does not update them.
double mvkGasFliessweg::getDruckverlust(int unit) const {
  return GasDruckInEinheit(druckverlust, unit);
}
double mvkGasFliessweg::getDruckaenderung(int unit) const {
  return GasDruckInEinheit(druckaenderung, unit);
}
double mvkGasFliessweg::getHoehendruck(int unit) const {
  return GasDruckInEinheit(hoehendruck, unit);
}
double mvkGasFliessweg::getApparateverlust(int unit) const {
  return GasDruckInEinheit(apparateverlust, unit);
}
double mvkGasFliessweg::getArmaturenverlust(int unit) const {
  return GasDruckInEinheit(armaturenverlust, unit);
}
double mvkGasFliessweg::getRohrreibungsverlust(int unit) const {
  return GasDruckInEinheit(rohrreibungsverlust, unit);
}
double mvkGasFliessweg::getEinzelwiderstandsverlust(int unit) const {
  return GasDruckInEinheit(einzelwiderstandsverlust, unit);
}
double mvkGasFliessweg::getGSVerlust(int unit) const {
  return GasDruckInEinheit(gsVerlust, unit);
}
double mvkGasFliessweg::getZaehlerverlust(int unit) const {
  return GasDruckInEinheit(zaehlerverlust, unit);
}
double mvkGasFliessweg::getFestverlust(int unit) const {
  return GasDruckInEinheit(festverlust, unit);
}
double mvkGasFliessweg::getDimensionierterVerlust(int unit) const {
  return GasDruckInEinheit(dimensionierterVerlust, unit);
}

// Searches from the start of the selected way and returns the first appliance, or null if the way
// has none.
mvkNetBauteil* mvkGasFliessweg::getVerbraucher() const {
  for (const mvkNetTeilstrecke* segment : selectedWay())
    for (mvkNetBauteil* component : segment->components)
      if (isGasKlasse(component, "mvkGasVerbraucher")) return component;
  return nullptr;
}

double mvkGasFliessweg::getVerbraucherBelastung(int unit) const {
  const mvkNetBauteil* appliance = getVerbraucher();
  return GasBelastungInEinheit(unit, appliance ? appliance->getNennbelastung() : 0.0);
}

std::string mvkGasFliessweg::getVerbraucherText() const {
  static std::string text;
  const mvkNetBauteil* appliance = getVerbraucher();
  text = appliance ? appliance->getDisplayName() : std::string();
  return text;
}

// Adds up pipe lengths from the end of the way towards its start. With stopAtRegulator it ends at
// the first regulator met, even in the middle of a segment; without a regulator the whole way
// counts. Seen from the end, pipes of 3 m and 2 m, a regulator and a pipe of 4 m give 5 m with the
// stop and 9 m without.
double mvkGasFliessweg::pipeLengthBack(bool stopAtRegulator, bool freeOnly) const {
  const mvkGasNetContainer* container = freeOnly ? getActiveGasContainer() : nullptr;
  const uint32_t search = container ? container->segmentReuse : 0;
  double sum = 0.0;
  const auto& way = selectedWay();
  for (auto segment = way.rbegin(); segment != way.rend(); ++segment) {
    mvkGasTeilstrecke* gas = (*segment)->asGasStrecke();
    // With freeOnly, segments of fixed size and those finished in the running search add nothing,
    // but they are still walked through so that a regulator in them ends the sum.
    const bool counts = !freeOnly || (gas && !gas->hasFesteNennweite() && !gas->fertigInSuche(search));
    const auto& parts = (*segment)->components;
    for (auto component = parts.rbegin(); component != parts.rend(); ++component) {
      if (stopAtRegulator && isGasKlasse(*component, "mvkGasDruckregler")) return sum;
      if (counts && (*component)->isPipe()) sum += (*component)->getLength();
    }
  }
  return sum;
}

double mvkGasFliessweg::getLaengeAbDruckregler() const {
  return pipeLengthBack(true, false);
}

double mvkGasFliessweg::getRohrlaenge() const {
  return pipeLengthBack(false, false);
}

double mvkGasFliessweg::getFreieLaengeAbDruckregler() const {
  return pipeLengthBack(true, true);
}

// An override replaces the whole sum. getHoeheAbDruckregler returns the same override, so the two
// differ only for drawn heights.
double mvkGasFliessweg::getHoehe() const {
  if (hasHoeheOverride()) return hoeheOverride;
  double sum = 0.0;
  for (mvkNetTeilstrecke* way : selectedWay())
    if (mvkGasTeilstrecke* segment = asGasSegment(way)) sum += segment->getHoehendifferenz();
  return sum;
}

double mvkGasFliessweg::getHoeheAbDruckregler() const {
  if (hasHoeheOverride()) return hoeheOverride;
  double sum = 0.0;
  for (mvkNetTeilstrecke* way : selectedWay())
    if (mvkGasTeilstrecke* segment = asGasSegment(way); segment && segment->hinterRegler)
      sum += segment->getHoehendifferenz();
  return sum;
}

// The operating pressure of the last segment; 0 for an empty way or when that segment is not a gas
// segment.
double mvkGasFliessweg::getEndDruck(int unit) const {
  const mvkGasTeilstrecke* last = selectedWay().empty() ? nullptr : asGasSegment(selectedWay().back());
  return last ? last->getBetriebsdruck(unit) : 0.0;
}

// Finds the nearest monitor ahead of the last segment, going backwards. Within one segment a
// separate monitor comes before one built into a regulator, wherever they sit. The result may thus
// be a regulator, and callers have to tell the two apart.
mvkNetBauteil* mvkGasFliessweg::getVorgeschalteterGS() const {
  const auto& way = selectedWay();
  // Starts at the last segment but one: with four segments the indexes are 2, 1 and 0. A way with
  // one segment or none is not entered.
  for (size_t i = way.size(); i-- > 1;) {
    const mvkNetTeilstrecke& segment = *way[i - 1];
    for (mvkNetBauteil* component : segment.components)
      if (isGasKlasse(component, "mvkGasGS")) return component;
    if (mvkNetBauteil* regulator = regulatorWithMonitor(segment)) return regulator;
  }
  return nullptr;
}

// Counts at most one separate monitor and one regulator monitor per segment.
int mvkGasFliessweg::getGSAnzahl() const {
  int count = 0;
  for (const mvkNetTeilstrecke* segment : selectedWay()) {
    if (holdsClass(*segment, "mvkGasGS")) ++count;
    if (regulatorWithMonitor(*segment)) ++count;
  }
  return count;
}

// Answers only when the very last component of the way is a monitor with a calculation record; in
// every other case the loss is 0.
double mvkGasFliessweg::getEndGSVerlust(int unit) const {
  if (selectedWay().empty() || selectedWay().back()->components.empty()) return 0.0;
  const mvkNetBauteil* last = selectedWay().back()->components.back();
  GasCalcRecord record;
  if (!isGasKlasse(last, "mvkGasGS") || !last->getCalcRecord(&record)) return 0.0;
  return GasDruckInEinheit(recordLosses(record), unit);
}

}  // namespace fuelnet
