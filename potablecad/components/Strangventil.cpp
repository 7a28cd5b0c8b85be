/*
 * Chooses a regulating valve for a circulation riser from the preselected lists, derives its kv
 * and pressure loss, and puts it into the bill of materials and the article set. The kind in data
 * selects the list: 1 for thermostatic valves, 0 for those with a fixed setting, and -1 is settled
 * by selectValves. One lookup serves both kinds; selectValves lets it write into the component,
 * while the queries go through lookupCurrent, which repeats it on copies. During design,
 * checkDesign turns the kv into losses for normal operation and disinfection, stored in the
 * circulation record.
 */
#include "Strangventil.h"
#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "BomPositions.h"
#include "MatArtikelSet.h"
#include "StLList.h"

#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "HydraulicFormulas.h"
#include "ModulePaths.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "ReportUtil.h"
#include "WaterProperties.h"
#include "XDataFiler.h"
#include "ZirkDaten.h"
#include "mvkArmatur.h"
#include "mvkArmaturenContainer.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
// Divides the thermostatic valves into small and normal ones by their reference kv; the limit
// itself still counts as small.
constexpr double kStrangventilSmallKv = 0.05;

// Null without a network or a current Anlage, so callers test the list before adding to it.
mvkReportUtil* strangventilMessages() {
  mvkNetContainer* network = getNetContainer();
  return network && network->currentAnlage ? network->currentAnlage->getReportList() : nullptr;
}

const mvkArmaturenContainer& strangventilPreselection(bool thermostatic) {
  return thermostatic ? getTstrvVorwahl() : getStrvVorwahl();
}

bool strangventilHasAny(const mvkArmaturenContainer& preselection) {
  return mvkArmaturenContainer::getArmaturAt(&preselection, 0) != nullptr;
}

// Null for a null valve and for an owner of another type. Callers then fall back to empty names or
// to "Unbekannt".
const mvkArmaturenAusf* strangventilVersionOwner(const mvkArmatur* valve) {
  return valve ? dynamic_cast<const mvkArmaturenAusf*>(valve->owner) : nullptr;
}

// The kv a thermostatic valve passes at the water temperature on the curve of the set temperature; -1
// when there is none.
double strangventilKvOnCurve(const mvkArmaturTSTRV& valve, double setTemperature, double waterTemperature) {
  return valve.getKvOnCurve(setTemperature, waterTemperature);
}

// The versions, then their valves, are found first and visited after, each walk fetching a few objects
// ahead, one link of the chain per step: the objects lie scattered, and one walk doing everything
// waits on each read in turn.
template <typename Visit>
void strangventilForEachVersion(const mvkArmaturenContainer& preselection, int dn, double kv, double t,
                                Visit&& visit) {
  // Plain pointers into the preselection, which owns the objects and must not change during the
  // walk.
  std::vector<const mvkArmaturenAusf*> versions;
  // The nesting also fixes the order of the visits. It matters for the result, since of two
  // equally good valves the one visited first is kept.
  for (const auto& manufacturer : preselection.hersteller)
    for (const auto& model : manufacturer->modelle)
      for (const auto& version : model->ausfuehrungen) versions.push_back(version.get());
  std::vector<mvkArmatur*> valves;
  valves.reserve(versions.size());
  constexpr std::size_t ahead = 8;
  for (std::size_t i = 0; i < versions.size(); ++i) {
    // The version eight places ahead is fetched now and followed four rounds later by the next
    // line, when it should have arrived. At i = 10 these are versions 18 and 14.
    if (i + ahead < versions.size()) __builtin_prefetch(versions[i + ahead]);
    if (i + ahead / 2 < versions.size()) versions[i + ahead / 2]->prefetchArmaturen();
    // Versions without a valve for the size drop out here, so visit is not called with null.
    if (mvkArmatur* valve = versions[i]->findAusfuehrung(dn, false)) valves.push_back(valve);
  }
  for (std::size_t i = 0; i < valves.size(); ++i) {
    // The four steps use distances of 8, 4, 2 and 1: at i = 10 valve 18 gets step 0, 14 step 1, 12
    // step 2 and 11 step 3. Each valve thus passes through the steps in order before its visit.
    for (int step = 0; step < 4; ++step)
      if (const std::size_t j = i + (ahead >> step); j < valves.size())
        valves[j]->prefetchForChoice(step, kv, t);
    visit(valves[i]);
  }
}
}  // namespace

// If the memory for the component cannot be had, the result is an empty pointer, which the caller
// has to test for.
std::unique_ptr<mvkNetBauteil> createStrangventil(const std::string& typeName, const std::string& systemKey,
                                                  const std::string& thirdName, const std::string& handle,
                                                  std::unique_ptr<RESBUFCLASS> entityData) {
  return std::unique_ptr<mvkNetBauteil>(
      new (std::nothrow) Strangventil(typeName, systemKey, thirdName, handle, std::move(entityData)));
}

Strangventil::Strangventil(const std::string& typeName, const std::string& systemKey,
                           const std::string& thirdName, const std::string& handle,
                           std::unique_ptr<RESBUFCLASS> entityData)
    : mvkNetBauteil(typeName, systemKey, thirdName, handle, std::move(entityData), kTwStrangventil) {
  // The base part is already built at this point, which initType needs because it copies
  // dimension.dn into the valve size.
  initType();
}

void Strangventil::initType() {
  data = StrangventilWahl();
  valveSize.clear();
  valveSize.dn = dimension.dn;
  dimensionFlag = 0;
}

// Only tells whether type data of a known length exist; the bytes read are discarded.
// applyStammdaten uses the answer to decide whether the record may set the kind.
int Strangventil::readTypeXData() {
  const RESBUFCLASS* entity = getEntityData();
  if (!entity) return 0;
  // Must hold the longest of the lengths tried below.
  std::vector<unsigned char> block(259);
  for (int length : {259, 116, 106})
    if (readXDataBinary(entity, length, block.data(), kTypeXDataApp, 1)) return 1;
  return 0;
}

// Drops the whole choice including the kind, and releases a fixed size so that the valve follows
// the pipe again. The records are written only on request; applyStammdaten leaves them alone.
void Strangventil::resetValve(bool write) {
  data = StrangventilWahl();
  valveSize.fixed = false;
  valveSize.dn = dimension.dn;
  if (write) writeComponentRecords(*this);
}

// The former choice is dropped even when the record is null. The type data are looked up after
// that, and the record's values come last.
int Strangventil::applyStammdaten(const BauteilStammdatensatz* record) {
  stammdaten = record;
  resetValve(false);
  const bool apply = stammdatenApply(readTypeXData());
  if (!record) return 1;
  forEachStammdatenValue(*record, [&](const std::string& key, const std::string& value) {
    // Only the first four characters decide, so longer keys with the same beginning are accepted
    // too.
    const std::string k = key.substr(0, 4);
    if (k == "#DMW")
      dimensionFlag = std::atoi(value.c_str()) != 0 ? 1 : 0;
    else if (k == "#TST" && apply)
      data.kind = std::atoi(value.c_str()) > 0 ? 1 : 0;
  });
  if (mvkNetBauteil::getDisplayName().empty()) applyStammdatenDesignation(*this, *record);
  return 1;
}

// Kind, kv values, temperatures and size stay; only the chosen valve is forgotten.
void Strangventil::clearValve() {
  data.valveChosen = false;
  data.manufacturer.clear();
  data.series.clear();
  data.valve.clear();
}

// The -1 marks the user's values as not given, since the lookup accepts them only above 0. The
// next lookup therefore works with the kv set here.
void Strangventil::setSetting(double kv) {
  data.requiredKv = kv;
  data.userKv = -1;
  data.userSetTemperature = -1;
}

// A fixed size is marked with a leading star. A size of 0 or less gives an empty text, but is
// still returned as the number.
int Strangventil::getDimensionText(std::string& text) const {
  text.clear();
  if (valveSize.dn <= 0) return valveSize.dn;
  text = (valveSize.fixed ? "*" : "") + formatDnText(valveSize.dn);
  return valveSize.dn;
}

// The message appears only if all three names are empty. The star and the two blanks are equally
// long, so fixed and free sizes line up in a list.
std::string Strangventil::getValveText() const {
  if (data.manufacturer.empty() && data.series.empty() && data.valve.empty())
    return langText("kein passendes Ventil gefunden");
  std::string text = valveSize.fixed ? "* " : "  ";
  if (!data.manufacturer.empty()) text += data.manufacturer + ", ";
  if (!data.series.empty()) text += data.series + ", ";
  if (!data.valve.empty()) text += data.valve + " " + formatDnText(valveSize.dn);
  return text;
}

// Only request 47 is answered; the others return 0 without reaching the base class.
int Strangventil::queryConnection(int request, void* argument, mvkNetBauteil*) {
  if (request != 47) return 0;
  if (argument) *static_cast<std::string*>(argument) = getValveText();
  return 1;
}

bool Strangventil::replacesBest(bool haveBest, double bestKv, double candidateKv, double requiredKv) {
  if (!haveBest) return true;
  return candidateKv >= requiredKv && std::fabs(candidateKv - requiredKv) < std::fabs(bestKv - requiredKv);
}

// Works in two stages: one walk through the preselection collects the candidates, then passes over
// that list compare them. The small or normal group is tried first, and the full list only if that
// gives nothing. Null means that no valve of the list fits.
mvkArmatur* Strangventil::chooseThermostaticValve(const mvkArmaturenContainer& preselection, int dn,
                                                  double requiredKv, double waterTemperature,
                                                  bool smallValve) {
  // Each candidate's set temperature and kv are found once; the passes only compare them.
  struct Candidate {
    mvkArmaturTSTRV* valve;
    double referenceKv;
    double kv;
  };
  std::vector<Candidate> candidates;
  // The start values lie outside both groups: without candidates neither minimum <= 0.05 nor
  // maximum > 0.05 holds, so the group passes are skipped and the last pass returns null.
  double minimum = 1000;
  double maximum = 0;
  strangventilForEachVersion(preselection, dn, requiredKv, waterTemperature, [&](mvkArmatur* version) {
    auto* valve = dynamic_cast<mvkArmaturTSTRV*>(version);
    if (!valve) return;
    const mvkArmaturTSTRV::SollwertWahl& wahl = valve->chooseSollwert(requiredKv, waterTemperature);
    // Valves without a usable set temperature do not become candidates and do not influence
    // minimum and maximum.
    if (!wahl.found) return;
    const double reference = wahl.kvAtFirstSollwert;
    candidates.push_back({valve, reference, wahl.kvOnCurve});
    minimum = std::min(minimum, reference);
    maximum = std::max(maximum, reference);
  });
  // The filter looks at the reference kv, the comparison at the kv on the curve. Keeping the two
  // apart lets one pass serve all three selections.
  auto pass = [&](auto&& considered) -> mvkArmatur* {
    mvkArmatur* best = nullptr;
    double bestKv = -1000;
    for (const Candidate& candidate : candidates) {
      if (!considered(candidate)) continue;
      if (replacesBest(best != nullptr, bestKv, candidate.kv, requiredKv)) {
        best = candidate.valve;
        bestKv = candidate.kv;
      }
    }
    return best;
  };
  mvkArmatur* best = nullptr;
  // minimum and maximum tell beforehand whether the wanted group has members. With reference
  // values 0.04 and 0.12 a small valve is sought among the first only, a normal one among the
  // second only.
  if (smallValve && minimum <= kStrangventilSmallKv)
    best = pass([](const Candidate& c) { return c.referenceKv <= kStrangventilSmallKv; });
  else if (!smallValve && maximum > kStrangventilSmallKv)
    best = pass([](const Candidate& c) { return c.referenceKv > kStrangventilSmallKv; });
  // A valve from the other group is preferred to none.
  if (!best) best = pass([](const Candidate&) { return true; });
  return best;
}

// Each valve is represented by the setting nearest to the required kv, and these settings compete
// by the rule of replacesBest. The temperature passed on is 0, as it plays no part for this kind.
mvkArmatur* Strangventil::chooseRegulatingValve(const mvkArmaturenContainer& preselection, int dn,
                                                double requiredKv) {
  mvkArmatur* best = nullptr;
  double bestKv = -1000;
  strangventilForEachVersion(preselection, dn, requiredKv, 0, [&](mvkArmatur* version) {
    const auto* valve = dynamic_cast<const mvkArmaturDross*>(version);
    double kv = 0;
    // Valves of another type or without a setting are passed over.
    if (!valve || !valve->findNearestEinstellung(requiredKv, kv)) return;
    if (replacesBest(best != nullptr, bestKv, kv, requiredKv)) {
      best = version;
      bestKv = kv;
    }
  });
  return best;
}

namespace {
// The lookup of both kinds: the user's valve by its names, else the automatic choice; the setting of
// the valve found; the names and size taken from it.
mvkArmatur* strangventilLookup(const Strangventil& component, bool quiet, bool thermostatic,
                               StrangventilWahl& values, RohrDimension& size, int dn) {
  // A fixed size is the user's and stays; a free one starts from the pipe size at each lookup, not
  // from the valve found last time.
  if (!size.fixed) size.dn = dn;
  // Cleared first, so that no setting of a former valve remains when nothing is found.
  values.settingKv = 0;
  const mvkArmaturenContainer& preselection = strangventilPreselection(thermostatic);
  mvkReportUtil* messages = quiet ? nullptr : strangventilMessages();
  auto* object = const_cast<Strangventil*>(&component);
  const int number = component.getNumber() + 1;
  auto error = [&](const std::string& text) {
    if (messages) messages->addError(2, langText("Fehler Ventilauslegung"), text, 0, 0, object);
  };
  // A quiet lookup (the balancing asks for kv values many times) formats no message text.
  auto sizeError = [&] {
    if (!messages) return;
    error(formatLangText("Es wurde kein Ventil (Bauteil Nr.%d) in der geforderten Nennweite DN %d gefunden!",
                         number, size.dn));
  };
  auto kvError = [&] {
    if (!messages) return;
    if (thermostatic)
      error(formatLangText(
          "Es wurde kein passendes Ventil (Bauteil Nr.%d) für den geforderten kv-Wert %.4f (%.1f "
          "°C) gefunden!",
          number, values.requiredKv, values.waterTemperature));
    else
      error(
          formatLangText("Es wurde kein passendes Ventil (Bauteil Nr.%d) für den geforderten kv-Wert %.4f "
                         "gefunden!",
                         number, values.requiredKv));
  };
  mvkArmatur* found = nullptr;
  bool userValve = false;
  // Stored names have precedence over the automatic choice. If the list no longer holds them, the
  // error is reported but userValve stays false, and the automatic choice below still looks for a
  // replacement.
  if (values.isValveSelectionComplete()) {
    const mvkArmaturenAusf* version =
        preselection.findArmatur(values.manufacturer, values.series, values.valve);
    if (!version) {
      if (messages)
        error(formatLangText(
            "Das Ventil (Bauteil Nr.%d): \n%s\n%s\n%s\n wurde nicht gefunden, es wurde "
            "möglicherweise\naus der Regulierventilliste entfernt. Ventil bitte neu auswählen!",
            number, values.manufacturer.c_str(), values.series.c_str(), values.valve.c_str()));
    } else {
      // Set before the size is searched: if the user's valve does not exist in that size, the
      // lookup ends without a valve instead of silently taking another one.
      userValve = true;
      found = version->findAusfuehrung(size.dn, size.fixed);
      // With a fixed size the size is named as the cause, otherwise the kv.
      if (!found) size.fixed ? sizeError() : kvError();
    }
  }
  if (!userValve) {
    found = thermostatic ? Strangventil::chooseThermostaticValve(preselection, size.dn, values.requiredKv,
                                                                 values.waterTemperature, values.smallValve)
                         : Strangventil::chooseRegulatingValve(preselection, size.dn, values.requiredKv);
    if (!found) {
      size.fixed ? sizeError() : kvError();
    } else if (size.fixed && found->dn != size.dn && messages) {
      messages->addHint(
          1, langText("Hinweis Ventilauslegung"),
          formatLangText("Es wurde kein passendes Ventil (Bauteil Nr.%d) in der Nennweite DN %d gefunden!",
                         number, size.dn),
          0, 0, object);
    }
  }
  if (found) {
    if (auto* tstrv = dynamic_cast<mvkArmaturTSTRV*>(found)) {
      // Without a temperature from the user, the valve's own choice for the required kv is stored.
      // If it finds none, the former setTemperature remains.
      if (values.userSetTemperature <= 0) {
        double setTemperature = 0;
        if (tstrv->findSollwert(values.requiredKv, values.waterTemperature, setTemperature, false))
          values.setTemperature = setTemperature;
      } else {
        // Limits the user's temperature to the range of the valve: with 50 to 60, a wish of 65
        // becomes 60. The limited value replaces the wish in values.
        values.userSetTemperature =
            std::clamp(values.userSetTemperature, tstrv->getMinSollwert(), tstrv->getMaxSollwert());
      }
    } else if (auto* dross = dynamic_cast<mvkArmaturDross*>(found)) {
      // The user's kv belongs to the user's valve; a valve chosen automatically is set to the
      // required kv.
      const double target = userValve && values.userKv > 0 ? values.userKv : values.requiredKv;
      double kv = 0;
      if (dross->findNearestEinstellung(target, kv)) values.settingKv = kv;
    }
  }
  // Names and size are always written back from the result. With no valve found the names become
  // empty, which getValveText shows as a message, while the size keeps its value.
  const mvkArmaturenAusf* owner = strangventilVersionOwner(found);
  values.manufacturer = owner ? owner->getHerstellerName() : std::string();
  values.series = owner ? owner->getModellName() : std::string();
  values.valve = owner ? owner->name : std::string();
  if (found) size.dn = found->dn;
  return found;
}
}  // namespace

// The method is const but writes its result through values and size. Passing the component's own
// fields, as selectValves does, stores the choice; passing copies only inquires.
mvkArmatur* Strangventil::findValve(bool quiet, StrangventilWahl& values, RohrDimension& size, int dn) const {
  return strangventilLookup(*this, quiet, true, values, size, dn);
}

mvkArmatur* Strangventil::findRegulatingValve(bool quiet, StrangventilWahl& values, RohrDimension& size,
                                              int dn) const {
  return strangventilLookup(*this, quiet, false, values, size, dn);
}

// Repeats the full search at each call, on copies, so data and valveSize do not change. A kind
// other than 0 or 1 gives null. With quiet false, the messages of the lookup are added each time.
mvkArmatur* Strangventil::lookupCurrent(bool quiet) const {
  if (data.kind != 0 && data.kind != 1) return nullptr;
  StrangventilWahl values = data;
  RohrDimension size = valveSize;
  return data.kind == 1 ? findValve(quiet, values, size, dimension.dn)
                        : findRegulatingValve(quiet, values, size, dimension.dn);
}

// Names the valve that the lookup finds now, which need not be the one stored in data.valve.
std::string Strangventil::getCatalogueValveName() const {
  const mvkArmaturenAusf* owner = strangventilVersionOwner(lookupCurrent(true));
  return owner ? owner->name : std::string();
}

// Searches by the stored names and not by a new lookup. Manufacturer, series and version must all
// match; otherwise the key is empty, and the callers use their own substitute.
std::string Strangventil::getManufacturerMmdKey() const {
  if (data.kind != 0 && data.kind != 1) return {};
  const mvkArmaturenContainer& preselection = strangventilPreselection(data.kind == 1);
  for (const auto& manufacturer : preselection.hersteller) {
    if (manufacturer->name != data.manufacturer) continue;
    for (const auto& model : manufacturer->modelle)
      if (model->name == data.series && model->findAusf(data.valve)) return manufacturer->mmd;
  }
  return {};
}

// 0 stands for no valve, -1 for a valve that is of neither type.
double Strangventil::getKvValue() const {
  const mvkArmatur* found = lookupCurrent(true);
  if (!found) return 0;
  if (const auto* dross = dynamic_cast<const mvkArmaturDross*>(found)) return dross->getFirstKv();
  if (const auto* tstrv = dynamic_cast<const mvkArmaturTSTRV*>(found)) return tstrv->getKvAtFirstSollwert();
  return -1;
}

// The result is a kv and not a pressure: the last one of a regulating valve or the greatest one of
// a thermostatic valve. 0 and -1 have the same meaning as in getKvValue.
double Strangventil::getPressureLoss() {
  // Has to be refreshed before the lookup, since a thermostatic valve is chosen by it. The record
  // holds kelvin: 333.15 becomes 60.
  data.waterTemperature = zirkRecord ? zirkRecord->GetTMittelBetrieb() - 273.15 : 0;
  const mvkArmatur* found = lookupCurrent(true);
  if (!found) return 0;
  if (const auto* dross = dynamic_cast<const mvkArmaturDross*>(found)) return dross->getLastKv();
  if (const auto* tstrv = dynamic_cast<const mvkArmaturTSTRV*>(found)) return tstrv->getKvMax();
  return -1;
}

void Strangventil::getValveNames(std::string& manufacturer, std::string& series, std::string& valve) const {
  manufacturer = data.manufacturer;
  series = data.series;
  valve = data.valve;
}

// Also returns a kv, read from the curve of the effective set temperature at the water temperature
// in °C. For other kinds, or without a valve, it is 0.
double Strangventil::getThermostaticLoss(double temperature) const {
  if (!isThermostatic()) return 0;
  const auto* tstrv = dynamic_cast<const mvkArmaturTSTRV*>(lookupCurrent(true));
  if (!tstrv) return 0;
  const double kv = strangventilKvOnCurve(*tstrv, data.effectiveSetTemperature(), temperature);
  // The curve answers -1 when it has no value; callers get 0 instead.
  return kv > 0 ? kv : 0;
}

// Makes the choice and stores it in the component. It runs only in the mode ZirkModusBeide and
// without simulation; otherwise it fails without a message. The user's set temperature is dropped,
// so the lookup determines a new one, whereas the user's kv is kept.
int Strangventil::selectValves() {
  if (ZirkModus != ZirkModusBeide || getC1988Config().zirkSimulation) return kTwFailed;
  data.waterTemperature = zirkRecord ? zirkRecord->GetTMittelBetrieb() - 273.15 : 0;
  data.settingKv = 0;
  data.userSetTemperature = -1;
  mvkReportUtil* messages = strangventilMessages();
  auto error = [&](const std::string& text) {
    if (messages) messages->addError(1, langText("Fehler Ventilauslegung"), text, 0, 0, this);
  };
  // An undecided kind is settled here and stored: thermostatic as soon as that preselection holds
  // a valve, else regulating. Later runs then find a decided kind.
  if (data.kind == -1) data.kind = strangventilHasAny(getTstrvVorwahl()) ? 1 : 0;
  if (data.kind == 1) {
    if (!strangventilHasAny(getTstrvVorwahl())) {
      error(langText("Es wurden keine thermostatischen Strangregulierventile ausgewählt!\n"));
      return kTwFailed;
    }
    // Writes directly into data and valveSize. The returned valve is not examined, so kTwOk only
    // says that the search has run; a valve not found shows in the messages and in the empty
    // names.
    findValve(false, data, valveSize, dimension.dn);
  } else if (data.kind == 0) {
    if (!strangventilHasAny(getStrvVorwahl())) {
      error(langText("Es wurden keine Strangregulierventile ausgewählt!\n"));
      return kTwFailed;
    }
    findRegulatingValve(false, data, valveSize, dimension.dn);
  } else {
    error(formatLangText("Es wurde kein passender Ventiltyp (Bauteil Nr.%d) eingestellt.\nBitte prüfen!",
                         getNumber() + 1));
    return kTwFailed;
  }
  return kTwOk;
}

int Strangventil::checkDesign() {
  calcRecord->mediumFlags = medium;
  // The two general losses are set to 0 because the loss of the valve is kept in the circulation
  // record instead.
  calcRecord->constantLoss = 0;
  calcRecord->additionalLoss = 0;
  determinePressureLoss();
  return 99;
}

// Fills kv and valve loss for both operating states. Without a circulation record there is nothing
// to fill.
void Strangventil::determinePressureLoss() {
  if (!zirkRecord) return;
  zirkRecord->Reset();
  ZirkWerte& normal = zirkRecord->betrieb;
  ZirkWerte& disinfection = zirkRecord->desinfektion;
  // The temperatures are in kelvin: 333.15 in and 328.15 out give a mean of 330.65, which is 57.5
  // °C after the subtraction for the valve curve. The density further down is given the mean
  // unconverted.
  const double normalMean = (normal.tEin + normal.tAus) / 2;
  const double disinfectionMean = (disinfection.tEin + disinfection.tAus) / 2;
  if (data.kind == 0) {
    // The setting of this kind does not depend on the temperature, so one kv serves both states.
    normal.kv = disinfection.kv = data.effectiveKv();
  } else if (data.kind == 1) {
    normal.kv = getThermostaticLoss(normalMean - 273.15);
    disinfection.kv = getThermostaticLoss(disinfectionMean - 273.15);
  }
  // Computed for every kind, after the kv is known. The states differ in density and mass flow
  // even where their kv is the same.
  normal.dpVentil = pressureLossFromKv(normal.kv, waterDensity(normalMean), normal.massenstrom);
  disinfection.dpVentil =
      pressureLossFromKv(disinfection.kv, waterDensity(disinfectionMean), disinfection.massenstrom);
}

// A regulating valve's kv (a thermostatic one's changes with the temperature).
bool Strangventil::zirkLossTerm(ZirkLossTerm& term) const {
  // The exact type is required, so a class derived from this one gets false even though it
  // inherits the method. False means that the valve supplies no constant term.
  if (typeid(*this) != typeid(Strangventil) || data.kind != 0) return false;
  term.kv = data.effectiveKv();
  term.valve = true;
  return true;
}

bool Strangventil::getAttributeValue(const std::string& tag, std::string& value) const {
  char text[128];
  const bool plus = !tag.empty() && tag.back() == '+';
  if (tag == "HER" || tag == "TYP" || tag == "AUSF" || tag == "ES") {
    // Not quiet: reading one of these attributes can add messages to the report.
    const mvkArmatur* found = lookupCurrent(false);
    const mvkArmaturenAusf* owner = strangventilVersionOwner(found);
    if (tag == "HER") {
      value = owner ? owner->getHerstellerName() : "Unbekannt";
    } else if (tag == "TYP") {
      value = owner ? owner->getModellName() : "Unbekannt";
    } else if (tag == "AUSF") {
      value = owner ? owner->name : "Unbekannt";
    } else if (data.kind == 0) {
      // The setting is shown by the name the valve gives to settingKv, or as "-" without a valve.
      // The other kinds show the set temperature.
      const auto* dross = dynamic_cast<const mvkArmaturDross*>(found);
      value = dross ? dross->getEinstellungName(data.settingKv) : "-";
    } else {
      std::snprintf(text, sizeof text, "%.1f %s", data.setTemperature, getUnitText("°C"));
      value = text;
    }
    return true;
  }
  if (tag == "DN") {
    value = std::to_string(valveSize.dn);
    return true;
  }
  if (tag == "KV" || tag == "KV+" || tag == "TEMP" || tag == "TEMP+") {
    // Without a circulation record the label keeps the attribute, empty.
    value.clear();
    if (!zirkRecord) return true;
    // Of the four tags left here, only the two kv tags begin with K. The unit is passed in both
    // cases; without a plus the format has no place for it, and snprintf ignores surplus
    // arguments.
    if (tag[0] == 'K')
      std::snprintf(text, sizeof text, plus ? "%.3f %s" : "%.3f", zirkRecord->betrieb.kv,
                    getUnitText("m3/h"));
    else
      std::snprintf(text, sizeof text, plus ? "%.1f %s" : "%.1f", zirkRecord->GetTMittelBetrieb() - 273.15,
                    getUnitText("°C"));
    value = text;
    return true;
  }
  return mvkNetBauteil::getAttributeValue(tag, value);
}

// Two record kinds belong to this class: 2 holds the choice, 8 the size. Within each, the order
// must match writeData. After a failed read the remaining fields keep their values.
int Strangventil::readData(mvkDbXDataFiler& filer) {
  if (mvkNetBauteil::readData(filer) != kFilerOk) return filer.status();
  if (filer.recordKind() == 2) {
    int kind = 0;
    // An unreadable kind becomes 0, a regulating valve, and not the undecided -1.
    if (filer.status() != kFilerOk || filer.readInt32(kind) != kFilerOk) kind = 0;
    data.kind = kind;
    for (std::string* text : {&data.manufacturer, &data.series, &data.valve})
      if (filer.status() == kFilerOk) filer.readString(*text);
    for (double* field : {&data.requiredKv, &data.settingKv, &data.userKv, &data.setTemperature,
                          &data.userSetTemperature, &data.waterTemperature})
      if (filer.status() == kFilerOk) filer.readDouble(*field);
    if (filer.status() == kFilerOk) filer.readBool(data.valveChosen);
  } else if (filer.recordKind() == 8) {
    if (filer.status() == kFilerOk) filer.readInt32(valveSize.dn);
    if (filer.status() == kFilerOk) filer.readBool(valveSize.fixed);
  }
  return filer.status();
}

// valveSize goes into its own record of kind 8, apart from the choice in kind 2. Any other record
// kind gets only what the base class writes.
int Strangventil::writeData(mvkDbXDataFiler& filer) {
  mvkNetBauteil::writeData(filer);
  if (filer.recordKind() == 2) {
    filer.writeInt32(data.kind);
    for (const std::string* text : {&data.manufacturer, &data.series, &data.valve}) filer.writeString(*text);
    for (double field : {data.requiredKv, data.settingKv, data.userKv, data.setTemperature,
                         data.userSetTemperature, data.waterTemperature})
      filer.writeDouble(field);
    filer.writeBool(data.valveChosen);
  } else if (filer.recordKind() == 8) {
    filer.writeInt32(valveSize.dn);
    filer.writeBool(valveSize.fixed);
  }
  return filer.status();
}

// Bill of materials: the articles of both sets under the valve manufacturer's record; without own
// articles the accessories of the master data and the valve's position.
bool Strangventil::addBillOfMaterials(StLList& components, StLList& articles, double factor) {
  // Without master data nothing is listed, and false tells the caller so.
  if (!stammdaten) return false;
  const double quantity = bom::multiplied(*this, factor);
  std::string dimensionText;
  const int nominalSize = getDimensionText(dimensionText);
  char key[32];
  // The size is padded to three digits: 25 gives "ZZ07025".
  std::snprintf(key, sizeof key, "ZZ07%03d", nominalSize);
  CMatArtikelSet* own = getArticleSet();
  CMatArtikelSet* material = getConnectionArticleSet();
  if (!own->IsEmpty() || !material->IsEmpty()) {
    std::string manufacturerKey = getManufacturerMmdKey();
    // The stored names may have no match in the preselection; then the component's own record key
    // is used and, if that is empty too, the configured catalogue.
    if (manufacturerKey.empty()) manufacturerKey = materialText2;
    const std::string manufacturer = data.manufacturer.empty() ? systemKey : data.manufacturer;
    // Must come before the sets are expanded, because the expansion works in the record selected
    // at that moment.
    matdb::MatSelectRecord(manufacturerKey.empty() ? getC1988Config().catalogueId.c_str()
                                                   : manufacturerKey.c_str());
    matdb::MatSet_ExpandSets(own);
    matdb::MatSet_ExpandSets(material);
    bom::addArticlePositions(components, own, quantity, manufacturer, manufacturerKey, "", nominalSize);
    bom::addArticlePositions(articles, material, quantity, systemKey, materialText2);
    // Own articles already stand for the valve. With connection articles only, the accessories and
    // the valve's position still have to follow.
    if (!own->IsEmpty()) return true;
  }
  std::string source, sourceKey;
  bom::accessorySource(*this, source, sourceKey);
  for (const bom::Accessory& accessory : bom::accessoriesOf(stammdaten))
    components.AddPosition(static_cast<float>(accessory.quantity), accessory.unit, source, sourceKey,
                           accessory.number, accessory.text, dimensionText, static_cast<int16_t>(nominalSize),
                           key, 0);
  // If no key is known, the position carries the plain name of the manufacturer.
  std::string valveManufacturer = getManufacturerMmdKey();
  if (valveManufacturer.empty()) valveManufacturer = data.manufacturer;
  components.AddPosition(static_cast<float>(quantity), langText("@Stückliste_Menge@Stck"), valveManufacturer,
                         "", getCatalogueValveName(), data.series + ", " + data.valve, dimensionText,
                         static_cast<int16_t>(nominalSize), key, 0);
  // The connection material was listed above; the article positions of the base would list it twice.
  return true;
}

// ---- Material determination ----

#include "ArticleDbImport.h"
#include "MatArtikelSet.h"
#include "MaterialDetermination.h"
#include "RohrNetzSystem.h"
#include "mvkArmatur.h"

namespace {

// Connection c of the article in the "Anschluesse" table of the current record; 0 when it has none.
MATHANDLE strangventilConnection(CMatTableBody* connections, MATHANDLE article, int c) {
  // A missing table and a failed read both give 0, so callers can treat 0 as an unknown connection
  // type.
  uint32_t value = 0;
  if (!connections || matdb::MatGetValue(value, connections, article, c, 0) != MAT_OK) return 0;
  return value;
}

}  // namespace

// The catalogue valve's article: from the pipe system when the valve's manufacturer makes the pipe
// system, else resolved in the valve's own record with the connections found there.
void Strangventil::determineMaterial(int32_t*) {
  std::vector<int32_t> sizes;
  // When the preparation fails, the method ends before any record is selected or any article
  // added.
  if (!beginMaterialDetermination(*this, sizes, true, true)) return;
  // Asked only for a stored choice; an empty key leads to the pipe system's table below.
  const std::string key = hasValveNames() ? getManufacturerMmdKey() : std::string();
  const mvkArmatur* valve = lookupCurrent(true);
  const std::string number = valve ? valve->artikelNummer : std::string();
  CMatArtikelSet* set = getArticleSet();
  bool added = false;
  // In this branch added stays false, so the article texts are reset at the end even if an article
  // was added.
  if (key.empty()) {
    matdb::MatSelectRecordOfTable(pipeSystem->GetSystemTable());
    const MATHANDLE article = number.empty() ? 0 : matdb::MatStringToHandle(number.c_str());
    if (article) matdb::MatSet_AddArticle(set, 1.0f, article, 0);
  } else {
    matdb::MatSelectRecord(key.c_str());
    CMatTableBody* sleeves = getSleeveTable(false);
    std::string systemId;
    matdb::MatGetTableHerstellerID(systemId, pipeSystem->GetSystemTable());
    MATHANDLE types[2] = {0, 0};
    // The valve's manufacturer also makes the pipe system, so the system itself can name the
    // connection types of the article. If it does not know the article, nothing is added.
    if (key == systemId) {
      const MATHANDLE article = matdb::MatStringToHandle(number.c_str());
      if (article && pipeSystem->GetArticleConnections(article, types)) {
        applyArticleTexts(article);
        matdb::MatSet_AddArticle(set, 1.0f, article, 0);
        // Each transition leads from the valve's connection type to the pipe size on the same
        // side; index 0 and 1 have to stay paired.
        addTransition(types[0], static_cast<MATHANDLE>(sizes[0]));
        addTransition(types[1], static_cast<MATHANDLE>(sizes[1]));
        for (int i = 0; i < 2; ++i) {
          mvkNetBauteil* pipe = getNeighbour(i);
          int32_t asks = 0;
          // A sleeve is added only on a side where a pipe lies and answers request 24 with exactly
          // 1. asks is set to 0 for each side, so an answer from the first cannot carry over.
          if (pipe && pipe->isRohr() && pipe->queryConnection(24, &asks, this) && asks == 1)
            addSleeve(sleeves, sizes[static_cast<size_t>(i)]);
        }
        added = true;
      }
    } else if (const MATHANDLE article = matdb::MatStringToHandle(number.c_str())) {
      matdb::MatSelectRecord(key.c_str());
      // Expanded in a set of its own first, so that only the resulting articles reach the
      // component's set.
      matdb::ArtikelSet expanded;
      matdb::MatSet_AddArticle(expanded.get(), 1.0f, article, 0);
      matdb::MatSet_ExpandSets(expanded.get());
      CMatTableBody* connections = nullptr;
      matdb::MatGetTable(connections, nullptr, "Anschluesse");
      // The valve's article itself is asked first; the expanded articles serve only as a
      // substitute.
      types[0] = strangventilConnection(connections, article, 0);
      types[1] = strangventilConnection(connections, article, 1);
      // MatSet_GetNext moves pos on, which is why the loop header has no step of its own.
      for (MATLISTPOS pos = matdb::MatSet_GetHeadPosition(expanded.get()); pos;) {
        const CArtikelSetItem* item = matdb::MatSet_GetNext(expanded.get(), pos);
        matdb::MatSet_AddArticle(set, item->quantity, item->article, item->flags);
        applyArticleTexts(item->article);
        // The first article with at least one known type decides both; the later ones are still
        // added, but no longer asked.
        if (types[0] || types[1]) continue;
        types[0] = strangventilConnection(connections, item->article, 0);
        types[1] = strangventilConnection(connections, item->article, 1);
      }
      // A type known on one side counts for both: 5 and 0 become 5 and 5. If neither is known,
      // both stay 0.
      if (!types[0]) types[0] = types[1];
      if (!types[1]) types[1] = types[0];
      addTransition(types[0], static_cast<MATHANDLE>(sizes[0]));
      addTransition(types[1], static_cast<MATHANDLE>(sizes[1]));
      added = matdb::MatSet_GetHeadPosition(set) != nullptr;
    }
  }
  // No article was taken over, so texts of a formerly determined valve must not remain.
  if (!added) resetArticleTexts();
  // The branches above select different records; afterwards the catalogue's record is the current
  // one again.
  selectCatalogueRecord();
}
