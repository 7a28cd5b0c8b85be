/*
 * Models a check valve in the pipe network and works out its pressure loss for the design flow and
 * for circulation. The loss comes either from the valve series in armaturListe or from the single
 * values zeta, kvWert and dpOeffnung, with modus helping to decide which. Stored data or
 * applyStammdaten fill these fields; checkDesign then writes the design loss into calcRecord and
 * ends with determinePressureLoss, which fills zirkRecord along the same chain of cases. Series
 * entries are picked through chooseArmatur, which needs calcRecord to exist.
 */
#include "Rueckflussverhinderer.h"
#include "BomPositions.h"
#include "MatArtikelSet.h"
#include "StLList.h"

#include "ArmaturBauteil.h"
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "ModuleHelpers.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "PressureDisplay.h"
#include "XDataFiler.h"
#include "ZirkDaten.h"

#include <cstdio>

namespace {
// Stored form of the type data: five 4-byte fields, 20 bytes in total. Reordering or widening a
// field would misread blocks that drawings already hold.
struct RueckflussverhindererBlock {
  float dpOeffnung;
  float kvWert;
  float zeta;
  int32_t nennweite;
  int32_t modus;
};
static_assert(sizeof(RueckflussverhindererBlock) == 20);

constexpr float kRueckflussOpening = 6000;        // Pa
constexpr double kRueckflussHintLoss = 20000;     // Pa
// 200 mbar times 100 is 20000 Pa, the same bound as kRueckflussHintLoss. The choice of a series
// entry works in mbar, the hint check in Pa.
constexpr double kRueckflussSizingLimit = 200.0;  // mbar
}  // namespace

std::unique_ptr<mvkNetBauteil> createRueckflussverhinderer(const std::string& typeName,
                                                           const std::string& systemKey,
                                                           const std::string& thirdName,
                                                           const std::string& handle,
                                                           std::unique_ptr<RESBUFCLASS> entityData) {
  return createComponentOf<Rueckflussverhinderer>(typeName, systemKey, thirdName, handle,
                                                  std::move(entityData));
}

Rueckflussverhinderer::Rueckflussverhinderer(const std::string& typeName, const std::string& systemKey,
                                             const std::string& thirdName, const std::string& handle,
                                             std::unique_ptr<RESBUFCLASS> entityData)
    : mvkNetBauteil(typeName, systemKey, thirdName, handle, std::move(entityData), kTwRueckflussverhinderer) {
  initType();
}

void Rueckflussverhinderer::initType() {
  // The start values select modus 1, which makes the calculation look for a zeta in the series
  // entries before it tries their kvs values.
  dpOeffnung = kRueckflussOpening;
  kvWert = 0;
  zeta = 0;
  nennweite = 0;
  modus = 1;
  anschluss[0] = AnschlussDaten();
  anschluss[1] = AnschlussDaten();
  armaturListe.RemoveAll();
  dimensionFlag = 0;
}

int Rueckflussverhinderer::readTypeXData() {
  RueckflussverhindererBlock block{};
  // Fields are assigned after the whole block was read, so a failed read returns 0 and leaves the
  // present values untouched.
  if (!readTypeXDataBlock(*this, &block, sizeof block)) return 0;
  dpOeffnung = block.dpOeffnung;
  kvWert = block.kvWert;
  zeta = block.zeta;
  nennweite = block.nennweite;
  modus = block.modus;
  return 1;
}

int Rueckflussverhinderer::applyStammdaten(const BauteilStammdatensatz* record) {
  // The defaults are set before beginArmaturStammdaten so that values of an earlier record do not
  // linger when it returns 0.
  dpOeffnung = kRueckflussOpening;
  nennweite = 0;
  kvWert = 0;
  zeta = 0;
  modus = 1;
  bool apply = false;
  if (!beginArmaturStammdaten(*this, armaturListe, record, apply)) return 0;
  forEachStammdatenValue(*record, [&](const std::string& key, const std::string& value) {
    if (key == "#ZTA") {
      // Zeta is taken from the record only when apply is set. Other keys go to applyArmaturKey
      // whatever apply says.
      if (apply) zeta = static_cast<float>(stammdatenNumber(value));
    } else {
      applyArmaturKey(*this, armaturListe, key, value);
    }
  });
  completeArmaturStammdaten(*this, armaturListe, *record);
  // With no series entries there is nothing to choose from; modus 2 makes the calculation use zeta
  // and dpOeffnung directly.
  if (armaturListe.entries.empty()) modus = 2;
  return 1;
}

// Returns null without calcRecord, so callers must test the result. The flow is multiplied by 3600
// to turn m³/s into m³/h: 0.001 becomes 3.6.
CArmatur* Rueckflussverhinderer::chooseArmatur(int chosenDn) const {
  if (!calcRecord) return nullptr;
  return chooseArmaturEntry(armaturListe, chosenDn, kRueckflussSizingLimit, armaturFlow(*this) * 3600,
                            dimension.dn);
}

AnschlussDaten* Rueckflussverhinderer::getAnschlussData(mvkNetBauteil* asker) {
  return armaturAnschlussOf(*this, anschluss, asker);
}

int16_t Rueckflussverhinderer::getDnText() {
  return static_cast<int16_t>(takeArmaturDimensions(*this, anschluss));
}

int Rueckflussverhinderer::getDimensionText(std::string& text) const {
  text.clear();
  // Only a valve without series entries fills text here. With entries, text stays empty and just
  // the nominal size is returned, or 0 if no entry fits.
  if (armaturListe.entries.empty()) return armaturConnectionText(anschluss, text);
  const CArmatur* entry = chooseArmatur(nennweite);
  return entry ? entry->dn : 0;
}

std::string Rueckflussverhinderer::getDisplayName() const {
  std::string size;
  getDimensionText(size);
  const std::string name = mvkNetBauteil::getDisplayName();
  return size.empty() ? name : name + " " + size;
}

void Rueckflussverhinderer::addNoDataHint(mvkReportUtil* list) {
  addArmaturNamedHint(
      list, *this,
      "Rückflussverhinderer/Ventil Nr. %ld (%s) hat weder Zeta noch kvs-Werte. Auslegung nicht möglich.");
}

void Rueckflussverhinderer::addCapacityHint(mvkReportUtil* list, double loss) {
  addArmaturLossHint(
      list, *this,
      "Rückflussverhinderer/Ventil Nr. %ld (%s) sollte aufgrund des Druckverlusts von %s %s in einen "
      "Rueckflussverhinderer mit größerer Leistung umdefiniert werden.",
      loss);
}

// Chooses one source for the loss, in fixed order: series zeta, series kvs, single zeta, single
// kv. A series with zeta values is used that way only while modus is 1; otherwise it falls through
// to the next test.
int Rueckflussverhinderer::checkDesign() {
  if (!calcRecord) return 99;
  const double flow = resetArmaturCalcRecord(*this);  // m³/h
  BerechnungsWerte& record = *calcRecord;
  if (armaturListe.HasZeta() && modus == 1) {
    // The zeta case looks up the entry by the pipe size dimension.dn, whereas the kvs case below
    // uses the valve's own nennweite. A missing entry gives zero loss.
    const CArmatur* entry = chooseArmatur(dimension.dn);
    record.zetaSum = entry ? static_cast<float>(entry->zeta) : 0.0f;
    record.constantLoss = entry ? static_cast<float>(entry->openingPressure * 100) : 0.0f;
  } else if (armaturHasCatalogue(armaturListe)) {
    if (const CArmatur* entry = chooseArmatur(nennweite)) {
      // Opening pressure times 100 gives Pa. An entry with 60 contributes 6000 Pa, so the hint
      // limit of 20000 is passed once the flow part exceeds 14000 Pa.
      const double loss = armaturKvLoss(flow, entry->kvs) + entry->openingPressure * 100;
      record.additionalLoss = static_cast<float>(loss);
      // The hint is limited to a fixed nominal size or the last entry of the series, and it is
      // skipped at zero flow.
      if ((nennweite > 0 || entry == armaturListe.GetLast()) && loss > kRueckflussHintLoss && flow != 0)
        addCapacityHint(armaturInstallationReportList(), loss);
    }
  } else if (modus == 2) {
    record.zetaSum = zeta;
    record.constantLoss = dpOeffnung;
  } else if (modus == 0) {
    record.constantLoss = static_cast<float>(armaturKvLoss(flow, kvWert) + dpOeffnung);
  } else {
    addNoDataHint(armaturInstallationReportList());
  }
  // Runs after each of the cases above, since the circulation values are derived separately from
  // the design values.
  determinePressureLoss();
  return 99;
}

// Fills the circulation record with the same order of cases as checkDesign; a change to one chain
// needs the same change in the other. Without zirkRecord nothing happens.
void Rueckflussverhinderer::determinePressureLoss() {
  if (!zirkRecord) return;
  ZirkDaten& zirk = *zirkRecord;
  // Reset comes first, so an early return below leaves cleared circulation values rather than
  // those of a previous run.
  zirk.Reset();
  mvkReportUtil* list = armaturCirculationReportList();
  if (armaturListe.HasZeta() && modus == 1) {
    const CArmatur* entry = chooseArmatur(dimension.dn);
    if (!entry) return;
    // calcRecord may be absent in this method, hence the test before zetaSum is written.
    if (calcRecord) calcRecord->zetaSum = static_cast<float>(entry->zeta);
    setArmaturZirkZeta(*this, static_cast<float>(entry->zeta), entry->openingPressure * 100);
    zirk.oeffnungsdruck = entry->openingPressure * 100;
  } else if (armaturHasCatalogue(armaturListe)) {
    const CArmatur* entry = chooseArmatur(nennweite);
    // No entry is also the result when calcRecord is missing, because chooseArmatur then returns
    // null.
    if (!entry) return;
    setArmaturZirkKv(*this, entry->kvs, entry->openingPressure * 100);
    zirk.oeffnungsdruck = entry->openingPressure * 100;
    // Compares the valve loss found for circulation operation, not the design loss, with the 20000
    // Pa limit.
    if ((nennweite > 0 || entry == armaturListe.GetLast()) && zirk.betrieb.dpVentil > kRueckflussHintLoss)
      addCapacityHint(list, zirk.betrieb.dpVentil);
  } else if (modus == 2) {
    if (calcRecord) calcRecord->zetaSum = zeta;
    setArmaturZirkZeta(*this, zeta, dpOeffnung);
    zirk.oeffnungsdruck = dpOeffnung;
  } else if (modus == 0) {
    setArmaturZirkKv(*this, kvWert, dpOeffnung);
    zirk.oeffnungsdruck = dpOeffnung;
  } else {
    addNoDataHint(list);
  }
}

// The loss coefficient or kv entered by hand, without opening pressure; series data bring one.
bool Rueckflussverhinderer::zirkLossTerm(ZirkLossTerm& term) const {
  // The exact type is compared, so a derived class gets false here. A nonzero dpOeffnung also
  // rules the term out, which includes the default of 6000 Pa.
  return typeid(*this) == typeid(Rueckflussverhinderer) && dpOeffnung == 0 &&
         armaturZirkLossTerm(armaturListe, modus, zeta, kvWert, dimension, term);
}

bool Rueckflussverhinderer::getAttributeValue(const std::string& tag, std::string& value) const {
  // Zeta is tried first, then the shared loss attributes, then the base class; the first one that
  // knows the tag wins.
  if (zetaAttribute(tag, zeta, value)) return true;
  return armaturLossAttribute(*this, tag, value) || mvkNetBauteil::getAttributeValue(tag, value);
}

int Rueckflussverhinderer::readData(mvkDbXDataFiler& filer) {
  if (mvkNetBauteil::readData(filer) != kFilerOk || filer.recordKind() != 2) return filer.status();
  // Three floats, then two integers, in the same order as writeData. Changing one side alone would
  // shift the values read back.
  return readArmaturItems(filer, {&dpOeffnung, &kvWert, &zeta}, {&nennweite, &modus});
}

int Rueckflussverhinderer::writeData(mvkDbXDataFiler& filer) {
  mvkNetBauteil::writeData(filer);
  return filer.recordKind() == 2 ? writeArmaturItems(filer, {dpOeffnung, kvWert, zeta}, {nennweite, modus})
                                 : filer.status();
}

// Bill of materials: the positions of the valve series.
bool Rueckflussverhinderer::addBillOfMaterials(StLList& components, StLList& articles, double factor) {
  return bom::addValveSeriesPositions(*this, armaturListe, components, articles, factor);
}

// ---- Material determination ----

#include "MaterialDetermination.h"

void Rueckflussverhinderer::determineMaterial(int32_t*) {
  std::vector<int32_t> sizes;
  // Fills sizes for the call below; when it returns false, no material is added.
  if (!beginMaterialDetermination(*this, sizes, true, true)) return;
  addCatalogueValveMaterial(*this, armaturListe, chooseArmatur(nennweite), sizes, true);
}
