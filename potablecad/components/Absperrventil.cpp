/*
 * Calculates the pressure loss of a shut-off valve and reports valves that are too small or lack
 * data. The loss comes from one of four sources, tried in the same order for installation and
 * circulation: zeta values of the valve series, its kvs catalogue, a zeta entered on the
 * component, or an entered kvs. applyStammdaten loads the series and settles modus, getDnText
 * takes the pipe sizes, and chooseArmatur combines both with the flow. checkDesign fills
 * calcRecord and then calls determinePressureLoss, which does the same for zirkRecord if there is
 * one.
 */
#include "Absperrventil.h"
#include "BomPositions.h"
#include "MatArtikelSet.h"
#include "StLList.h"

#include "ArmaturBauteil.h"
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "ModuleHelpers.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "PressureDisplay.h"
#include "RohrDimension.h"
#include "XDataFiler.h"
#include "ZirkDaten.h"

#include <cstdio>

namespace {
// Four fields of four bytes each match the stored 16 bytes without packing; the order is part of
// the format.
struct AbsperrventilBlock {
  float kvs;
  float zeta;
  int32_t nennweite;
  int32_t modus;
};
static_assert(sizeof(AbsperrventilBlock) == 16);

// Equals the sizing limit below, since 100 mbar are 10000 Pa. An entry chosen to stay within the
// limit thus agrees with the threshold for the hint.
constexpr double kAbsperrventilHintLoss = 10000;     // Pa
constexpr double kAbsperrventilSizingLimit = 100.0;  // mbar
}  // namespace

std::unique_ptr<mvkNetBauteil> createAbsperrventil(const std::string& typeName, const std::string& systemKey,
                                                   const std::string& thirdName, const std::string& handle,
                                                   std::unique_ptr<RESBUFCLASS> entityData) {
  return createComponentOf<Absperrventil>(typeName, systemKey, thirdName, handle, std::move(entityData));
}

Absperrventil::Absperrventil(const std::string& typeName, const std::string& systemKey,
                             const std::string& thirdName, const std::string& handle,
                             std::unique_ptr<RESBUFCLASS> entityData)
    : mvkNetBauteil(typeName, systemKey, thirdName, handle, std::move(entityData), kTwAbsperrventil) {
  initType();
}

void Absperrventil::initType() {
  kvs = 0;
  zeta = 0;
  nennweite = 0;
  modus = 1;
  anschluss[0] = AnschlussDaten();
  anschluss[1] = AnschlussDaten();
  armaturListe.RemoveAll();
}

// Leaves the fields untouched on failure, so the defaults set by the caller stay in force.
int Absperrventil::readTypeXData() {
  AbsperrventilBlock block{};
  if (!readTypeXDataBlock(*this, &block, sizeof block)) return 0;
  kvs = block.kvs;
  zeta = block.zeta;
  nennweite = block.nennweite;
  modus = block.modus;
  return 1;
}

// Defaults are set before beginArmaturStammdaten because that call reads the entity's stored
// values over them. With a null record the defaults and an empty series remain.
int Absperrventil::applyStammdaten(const BauteilStammdatensatz* record) {
  kvs = 0;
  zeta = 0;
  nennweite = 0;
  modus = 1;
  bool apply = false;
  if (!beginArmaturStammdaten(*this, armaturListe, record, apply)) return 0;
  forEachStammdatenValue(*record, [&](const std::string& key, const std::string& value) {
    if (key == "#ZTA") {
      // A stored zeta wins unless apply says the record's values are to be taken.
      if (apply) zeta = static_cast<float>(stammdatenNumber(value));
    } else if (key == "#DMW") {
      dimensionFlag = stammdatenNumber(value) != 0 ? 1 : 0;
    } else if (key != "#ZPD" && key != "#POD") {
      // #ZPD and #POD are held back here, although applyArmaturKey would accept them, so this
      // valve's record supplies neither pressure data nor opening pressure to the series.
      applyArmaturKey(*this, armaturListe, key, value);
    }
  });
  // Has to follow the loop, as it fills in what the keys left empty.
  completeArmaturStammdaten(*this, armaturListe, *record);
  // Without entries there is nothing to choose from, so the loss is taken from the component's own
  // zeta.
  if (armaturListe.entries.empty()) modus = 2;
  return 1;
}

// Yields null without a calcRecord, even if the flow would come from zirkRecord. The factor 3600
// turns flow per second into flow per hour: 0.0005 m³/s become 1.8 m³/h.
CArmatur* Absperrventil::chooseArmatur(int chosenDn) const {
  if (!calcRecord) return nullptr;
  return chooseArmaturEntry(armaturListe, chosenDn, kAbsperrventilSizingLimit, armaturFlow(*this) * 3600,
                            armaturReferenceDn(anschluss));
}

AnschlussDaten* Absperrventil::getAnschlussData(mvkNetBauteil* asker) {
  return armaturAnschlussOf(*this, anschluss, asker);
}

// A result of -4 means that a neighbour is missing, and it is passed on unchanged.
int16_t Absperrventil::getDnText() {
  return static_cast<int16_t>(takeArmaturDimensions(*this, anschluss));
}

// With a series, the text names the chosen valve's size, which may differ from the pipe's. While
// nennweite is 0 the choice depends on the flow, so the text can change after a calculation.
int Absperrventil::getDimensionText(std::string& text) const {
  text.clear();
  if (armaturListe.entries.empty()) return armaturConnectionText(anschluss, text);
  const CArmatur* entry = chooseArmatur(nennweite);
  if (!entry) return 0;
  text = formatDnText(entry->dn);
  return entry->dn;
}

std::string Absperrventil::getDisplayName() const {
  std::string size;
  getDimensionText(size);
  const std::string name = mvkNetBauteil::getDisplayName();
  return size.empty() ? name : name + " " + size;
}

void Absperrventil::addNoDataHint(mvkReportUtil* list) {
  addArmaturNamedHint(list, *this,
                      "Absperrventil Nr. %ld (%s) hat weder Zeta noch kvs-Werte. Auslegung nicht möglich.");
}

void Absperrventil::addCapacityHint(mvkReportUtil* list, double loss) {
  addArmaturLossHint(
      list, *this,
      "Absperrventil Nr. %ld (%s) sollte aufgrund des Druckverlusts von %s %s in ein Absperrventil "
      "mit größerer Leistung umdefiniert werden.",
      loss);
}

int Absperrventil::checkDesign() {
  if (!calcRecord) return 99;
  // Clears the loss fields first, because each branch below fills one of them and an old value
  // from another branch would otherwise be counted too.
  const double flow = resetArmaturCalcRecord(*this);  // m³/h
  BerechnungsWerte& record = *calcRecord;
  if (armaturListe.HasZeta() && modus == 1) {
    // Zeta entries are looked up by the pipe's dn, catalogue entries further down by nennweite.
    const CArmatur* entry = chooseArmatur(dimension.dn);
    record.zetaSum = entry ? static_cast<float>(entry->zeta) : 0.0f;
  } else if (armaturHasCatalogue(armaturListe)) {
    if (const CArmatur* entry = chooseArmatur(nennweite)) {
      const double loss = armaturKvLoss(flow, entry->kvs);
      record.additionalLoss = static_cast<float>(loss);
      // Hints when the size was fixed by the user's nennweite or no larger entry is left. At 3
      // m³/h a kvs of 10 gives 9000 Pa and no hint, while a kvs of 9 gives about 11111 Pa and one.
      if ((nennweite > 0 || entry == armaturListe.GetLast()) && loss > kAbsperrventilHintLoss)
        addCapacityHint(armaturInstallationReportList(), loss);
    }
  } else if (modus == 2) {
    record.zetaSum = zeta;
  } else if (modus == 0) {
    record.constantLoss = static_cast<float>(armaturKvLoss(flow, kvs));
  } else {
    addNoDataHint(armaturInstallationReportList());
  }
  determinePressureLoss();
  return 99;
}

// Repeats the case order of checkDesign; a change to one must be made in the other, or
// installation and circulation would use different loss sources.
void Absperrventil::determinePressureLoss() {
  if (!zirkRecord) return;
  ZirkDaten& zirk = *zirkRecord;
  zirk.Reset();
  mvkReportUtil* list = armaturCirculationReportList();
  if (armaturListe.HasZeta() && modus == 1) {
    const CArmatur* entry = chooseArmatur(dimension.dn);
    // With no entry or no flow area the coefficient becomes 0, so no loss is derived from an
    // undefined velocity.
    const float entryZeta = entry && dimension.getFlowArea() > 0 ? static_cast<float>(entry->zeta) : 0.0f;
    if (calcRecord) calcRecord->zetaSum = entryZeta;
    setArmaturZirkZeta(*this, entryZeta, entry ? entry->openingPressure * 100 : 0.0);
  } else if (armaturHasCatalogue(armaturListe)) {
    const CArmatur* entry = chooseArmatur(nennweite);
    // Leaves the circulation values as Reset set them.
    if (!entry) return;
    setArmaturZirkKv(*this, entry->kvs, entry->openingPressure * 100);
    // Read after setArmaturZirkKv, which computes it. The disinfection state decides about the
    // hint, and its loss includes the share of the opening pressure.
    const double loss = zirk.desinfektion.dpVentil;
    if ((nennweite > 0 || entry == armaturListe.GetLast()) && loss > kAbsperrventilHintLoss)
      addCapacityHint(list, loss);
  } else if (modus == 2) {
    if (calcRecord) calcRecord->zetaSum = zeta;
    setArmaturZirkZeta(*this, zeta, 0);
  } else if (modus == 0) {
    setArmaturZirkKv(*this, kvs, 0);
  } else {
    addNoDataHint(list);
  }
}

// The loss coefficient or kvs entered by hand; valve data bring an opening pressure or hints.
bool Absperrventil::zirkLossTerm(ZirkLossTerm& term) const {
  // The typeid test limits this to the exact class; an object of a derived class gets false here.
  return typeid(*this) == typeid(Absperrventil) &&
         armaturZirkLossTerm(armaturListe, modus, zeta, kvs, dimension, term);
}

bool Absperrventil::getAttributeValue(const std::string& tag, std::string& value) const {
  // The first source that knows the tag answers, and the base class is asked last.
  if (zetaAttribute(tag, zeta, value)) return true;
  return armaturLossAttribute(*this, tag, value) || mvkNetBauteil::getAttributeValue(tag, value);
}

int Absperrventil::readData(mvkDbXDataFiler& filer) {
  if (mvkNetBauteil::readData(filer) != kFilerOk || filer.recordKind() != 2) return filer.status();
  // Must list the fields in the order used by writeData: kvs, zeta, nennweite, modus.
  return readArmaturItems(filer, {&kvs, &zeta}, {&nennweite, &modus});
}

int Absperrventil::writeData(mvkDbXDataFiler& filer) {
  mvkNetBauteil::writeData(filer);
  return filer.recordKind() == 2 ? writeArmaturItems(filer, {kvs, zeta}, {nennweite, modus}) : filer.status();
}

// Bill of materials: the positions of the valve series.
bool Absperrventil::addBillOfMaterials(StLList& components, StLList& articles, double factor) {
  return bom::addValveSeriesPositions(*this, armaturListe, components, articles, factor);
}

// ---- Material determination ----

#include "MaterialDetermination.h"

void Absperrventil::determineMaterial(int32_t*) {
  std::vector<int32_t> sizes;
  if (!beginMaterialDetermination(*this, sizes, true, true)) return;
  // Chooses by nennweite, as the catalogue branch of checkDesign does, so material and pressure
  // loss refer to the same valve.
  addCatalogueValveMaterial(*this, armaturListe, chooseArmatur(nennweite), sizes, true);
}
