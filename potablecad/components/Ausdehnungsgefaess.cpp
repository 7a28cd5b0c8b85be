/*
 * Sizes an expansion vessel against the storage volume of a water heater and ties it into the pipe
 * network. checkDesign drives the work: findStorageAndPressure walks the flow path for storage
 * volume and pressure, sizing copies the members into a GefaessBemessung, and run either computes
 * the nominal volume or checks the chosen one. The result returns to the member nominalVolume and
 * is then stored with the entity or explained in a hint. The members pressure and storageVolume
 * are shared with the display and attribute texts, so those show the values of the last
 * calculation or read.
 */
#include "Ausdehnungsgefaess.h"
#include "BomPositions.h"
#include "MatArtikelSet.h"
#include "StLList.h"

#include "AnschlussPaar.h"
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "Fliessweg.h"
#include "ModuleHelpers.h"
#include "ModulePaths.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "ReportUtil.h"
#include "Teilstrecke.h"
#include "WaterProperties.h"
#include "XDataFiler.h"
#include "cad/Database.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace {
// Used on both sides of the comparison in run, so that tiny calculation differences do not fail a
// vessel: 199.996 becomes 200.00 and still covers 200.
double gefaessRound2(double value) {
  return std::round(value * 100.0) / 100.0;
}

// The translated text serves as the format string, so a translation must keep exactly one
// floating-point placeholder. Longer results are cut at 511 characters.
std::string gefaessFormat(const char* format, double value) {
  char text[512];
  std::snprintf(text, sizeof text, langText(format).c_str(), value);
  return text;
}
}  // namespace

// Relative growth of the water between the two configured temperatures. With densities of 1000
// cold and 983 hot the result is about 0.0173, so 200 l grow by roughly 3.5 l.
double getExpansionCoefficient() {
  const C1988Config& config = getC1988Config();
  const double hot = waterDensity(config.tempHotWater);
  // Keeps the division below defined; run treats 0 as no expansion when it checks a chosen volume.
  if (hot <= 0) return 0;
  return waterDensity(config.tempColdWater) / hot - 1;
}

// With automatic set, nominalVolume is a result, otherwise an input that is checked. Every return
// fills text, either with the result or with the reason for false.
bool GefaessBemessung::run(std::string& text) {
  // The negated comparison also turns away NaN, which a test for <= 0 would let pass.
  if (!(storageVolume > 0)) {
    text = langText(
        "Für die Bemessung des Gefäßes ist die Angabe eines Speichervolumens am Trinkwassererwärmer "
        "erforderlich.");
    return false;
  }
  const double p0 = prePressure();
  const double pe = endPressure();
  // A pressure of -1 bar or an end pressure of -1 bar would divide by zero: no sizing factor then.
  double f = 0;
  // Usable share of the nominal volume; the + 1 turns gauge pressure into absolute pressure. With
  // pressure 4, p0 3.8 and pe 8 this is 4.8/5 + 4.2/9 - 1 = 0.427.
  if (pressure + 1 != 0 && pe + 1 != 0) f = (p0 + 1) / (pressure + 1) + (pe - p0) / (pe + 1) - 1;
  if (automatic) {
    // Cleared first, because checkDesign copies the value back even after a failure and would
    // otherwise keep an outdated volume.
    nominalVolume = 0;
    // An f of 0 from the guard above lands in the failure text too. So does an end pressure that
    // is too low: p0 and pe both 3.8 at pressure 4 give 0.96 + 0 - 1 = -0.04.
    if (f > 0) {
      nominalVolume = expansion * storageVolume / f;
      text = langText("Ergebnis: Mindest-Nennvolumen des Ausdehnungsgefäßes.");
      return true;
    }
    text = langText(
        "Der Enddruck muss größer als der Vordruck sein. Hier sollte ein Sicherheitsventil mit höherem "
        "Ansprechdruck gewählt werden.");
    return false;
  }
  // Protects the division below; equal hot and cold temperatures give an expansion of 0.
  if (!(expansion > 0)) {
    text = langText("Die angegeben Temperaturen führen zu keinem Ausdehnungsvolumen.");
    return false;
  }
  // The automatic formula solved for the storage volume: f 0.427, 12 l nominal volume and
  // expansion 0.0173 cover about 296 l.
  const double covered = f * nominalVolume / expansion;
  if (gefaessRound2(covered) < gefaessRound2(storageVolume)) {
    text = gefaessFormat("Es ist ein größeres Nennvolumen erforderlich. Abdeckbares Speichervolumen %.0f l.",
                         covered);
    return false;
  }
  text =
      gefaessFormat("Das ausgewählte Nennvolumen ist hinreichend für Speichervolumen bis %.0f l.", covered);
  return true;
}

std::unique_ptr<mvkNetBauteil> createAusdehnungsgefaess(const std::string& typeName,
                                                        const std::string& systemKey,
                                                        const std::string& thirdName,
                                                        const std::string& handle,
                                                        std::unique_ptr<RESBUFCLASS> entityData) {
  // The nothrow form yields an empty pointer when the object cannot be allocated, so the caller
  // has to test the result.
  return std::unique_ptr<mvkNetBauteil>(
      new (std::nothrow) Ausdehnungsgefaess(typeName, systemKey, thirdName, handle, std::move(entityData)));
}

Ausdehnungsgefaess::Ausdehnungsgefaess(const std::string& typeName, const std::string& systemKey,
                                       const std::string& thirdName, const std::string& handle,
                                       std::unique_ptr<RESBUFCLASS> entityData)
    : mvkNetBauteil(typeName, systemKey, thirdName, handle, std::move(entityData), kTwAusdehnungsgefaess) {
  initType();
}

void Ausdehnungsgefaess::initType() {
  anschluss[0] = AnschlussDaten();
  anschluss[1] = AnschlussDaten();
  responsePressure = 10;
  nominalVolume = 0;
  storageVolume = 0;
  pressure = 0;
  // Starts in the mode in which run computes the volume, which fits the nominal volume of 0 set
  // above.
  automatic = 1;
  zeta = 0;
  dimensionFlag = 0;
}

// run works on this copy, so a computed nominal volume reaches the vessel only if the caller
// copies it back. The expansion is fetched anew on each call and follows changed temperatures in
// the configuration.
GefaessBemessung Ausdehnungsgefaess::sizing() const {
  GefaessBemessung values;
  values.responsePressure = responsePressure;
  values.nominalVolume = nominalVolume;
  values.storageVolume = storageVolume;
  values.pressure = pressure;
  values.automatic = automatic;
  values.expansion = getExpansionCoefficient();
  return values;
}

std::string Ausdehnungsgefaess::getDisplayName() const {
  std::string dimensionText;
  getDimensionText(dimensionText);
  std::string name = mvkNetBauteil::getDisplayName() + " " + dimensionText;
  char text[256];
  if (nominalVolume > 0) {
    std::snprintf(text, sizeof text, langText("Nennvolumen: %.0f %s").c_str(), nominalVolume,
                  getUnitText("l"));
    name += std::string("\r\n") + text;
  }
  // The pre-pressure is shown as 0.2 bar below the pressure at the vessel: 4.0 gives 3.8. The line
  // is left out unless the result is positive.
  const double prePressure = pressure - 0.2;
  if (prePressure > 0) {
    std::snprintf(text, sizeof text, langText("Vordruck: %.1f %s").c_str(), prePressure, getUnitText("bar"));
    name += std::string("\r\n") + text;
  }
  return name;
}

// A null record still resets the values and clears stammdaten, then returns 0; otherwise the
// result is 1.
int Ausdehnungsgefaess::applyStammdaten(const BauteilStammdatensatz* record) {
  zeta = 0;
  responsePressure = 10;
  automatic = 1;
  nominalVolume = 0;
  storageVolume = 0;
  pressure = 0;
  stammdaten = record;
  if (!record) return 0;
  // Master values apply to a vessel without stored records, or when they may overwrite them.
  bool stored = false;
  // Has to follow the resets above, which would otherwise wipe what is read. The list names the
  // same records that writeComponentRecords writes.
  if (cad::Database* database = cad::workingDatabase()) stored = readFromEntity(database, {2, 8, 9}) == 0;
  const bool apply = !stored || stammdatenApply(1);
  if (apply) materialText2.clear();
  forEachStammdatenValue(*record, [&](const std::string& key, const std::string& value) {
    // Only the first four characters count, so longer keys with the same start match too, and the
    // last matching entry wins. Only "#ZTA" depends on apply.
    const std::string k = key.substr(0, 4);
    if (k == "#HER")
      systemKey = value;
    else if (k == "#MMD")
      materialText2 = value;
    else if (k == "#ZTA" && apply)
      zeta = stammdatenNumber(value);
  });
  if (mvkNetBauteil::getDisplayName().empty()) applyStammdatenDesignation(*this, *record);
  // The record keeps no manufacturer of its own: the "#HER" entry is the only source.
  if (materialText2.empty()) materialText2 = record->materialDbId;
  // Last fallback, so materialText2 is not empty once a record has been applied.
  if (materialText2.empty()) materialText2 = "USER";
  return 1;
}

AnschlussDaten* Ausdehnungsgefaess::getAnschlussData(mvkNetBauteil* asker) {
  return findAnschlussRecord(*this, anschluss, 2, asker);
}

int16_t Ausdehnungsgefaess::getDnText() {
  AnschlussPaarRegel rule;
  rule.text = [](int dn) { return formatLangText("DN%d", dn); };
  return takePairSizes(*this, anschluss, rule);
}

// The text covers both connections, but the returned size is that of the first one only.
int Ausdehnungsgefaess::getDimensionText(std::string& text) const {
  text = formatSizePair(anschluss[0].dn, anschluss[1].dn, "/");
  return anschluss[0].dn;
}

// Follows the path from the supply to the vessel to get the pressure, then onwards to a water
// heater to get the volume. Without a network or path it returns false and leaves both members as
// they were; checkDesign then calculates with those.
bool Ausdehnungsgefaess::findStorageAndPressure() {
  mvkNetContainer* network = getNetContainer();
  mvkNetFliessweg* path = network ? network->findFliesswegWithBauteil(this) : nullptr;
  if (!path) return false;
  storageVolume = 0;
  pressure = 0;
  double running = path->supplyPressure;
  bool reached = false;
  for (mvkNetTeilstrecke* segment : path->getTeilstrecken()) {
    if (!segment) continue;
    for (mvkNetBauteil* component : segment->getBauteile()) {
      if (!component) continue;
      if (component == this) {
        reached = true;
      } else if (!reached) {
        // Only reducers and pumps ahead of the vessel change the running pressure.
        if (component->getType() == kTwDruckminderer)
          running -=
              static_cast<double>(component->calcRecord->constantLoss) + component->calcRecord->singleLoss;
        else if (component->getType() == kTwPumpe)
          running += component->calcRecord->pressureGain;
      } else if (component->getType() == kTwWassererwaermer) {
        storageVolume = component->getStorageVolume();
        // Leaves only the inner loop. The test after it ends the walk if the volume is positive;
        // after a heater with volume 0 the search goes on in the next segment.
        break;
      }
    }
    if (storageVolume > 0) break;
  }
  const float gravity = 9.81f;
  // Converts Pa to bar and subtracts the static head. 450000 Pa at a height of 5 m and density
  // 1000 give 4.5 - 0.49 = 4.01 bar.
  pressure = running * 1e-5 - waterDensity(getC1988Config().tempColdWater) * getComponentHeight(this) *
                                  static_cast<double>(gravity) * 1e-5;
  return true;
}

int Ausdehnungsgefaess::checkDesign() {
  calcRecord->mediumFlags = medium;
  calcRecord->zetaSum = static_cast<float>(zeta);
  // Below level 2 only the medium and zeta are passed on; volume and pressure stay untouched.
  if (getC1988Config().calcLevel < 2) return 99;
  findStorageAndPressure();
  GefaessBemessung values = sizing();
  std::string text;
  const bool passed = values.run(text);
  nominalVolume = values.nominalVolume;
  if (passed) {
    // Only a passed design is written to the entity; after a failure the stored records keep their
    // earlier values.
    writeComponentRecords(*this);
    return 99;
  }
  mvkNetContainer* network = getNetContainer();
  mvkReportUtil* messages =
      network && network->currentAnlage ? network->currentAnlage->getReportList() : nullptr;
  // Without a current system the reason for the failure is dropped. The hint shows the component
  // number counted from 1.
  if (messages)
    messages->addHint(
        5, langText("Hinweis Armaturenauslegung"),
        formatLangText("Bauteil Nr. %d (%s)", getNumber() + 1, mvkNetBauteil::getDisplayName().c_str()) +
            "\n " + text,
        0, 0, this, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  return 99;
}

bool Ausdehnungsgefaess::getAttributeValue(const std::string& tag, std::string& value) const {
  char text[128];
  if (tag == "ZETA") {
    std::snprintf(text, sizeof text, "%.2f", zeta);
  } else if (tag == "NVOL+") {
    std::snprintf(text, sizeof text, "%.0f %s", nominalVolume, getUnitText("l"));
  } else if (tag == "P0+") {
    std::snprintf(text, sizeof text, "%.1f %s", pressure - 0.2, getUnitText("bar"));
  } else {
    return mvkNetBauteil::getAttributeValue(tag, value);
  }
  value = text;
  return true;
}

// The order of the fields must match writeData. Reading stops at the first failure, and the
// members after it keep their values.
int Ausdehnungsgefaess::readData(mvkDbXDataFiler& filer) {
  if (mvkNetBauteil::readData(filer) != kFilerOk || filer.recordKind() != 2) return filer.status();
  if (filer.status() == kFilerOk) filer.readDouble(responsePressure);
  if (filer.status() == kFilerOk) filer.readDouble(pressure);
  if (filer.status() == kFilerOk) filer.readDouble(storageVolume);
  int mode = automatic;
  if (filer.status() == kFilerOk && filer.readInt32(mode) == kFilerOk) automatic = mode;
  if (filer.status() == kFilerOk) filer.readDouble(nominalVolume);
  if (filer.status() == kFilerOk) filer.readDouble(zeta);
  return filer.status();
}

int Ausdehnungsgefaess::writeData(mvkDbXDataFiler& filer) {
  mvkNetBauteil::writeData(filer);
  if (filer.recordKind() != 2) return filer.status();
  filer.writeDouble(responsePressure);
  filer.writeDouble(pressure);
  filer.writeDouble(storageVolume);
  filer.writeInt32(automatic);
  filer.writeDouble(nominalVolume);
  filer.writeDouble(zeta);
  return filer.status();
}

// Bill of materials: with a pipe system the articles of both sets, else the positions of the base.
bool Ausdehnungsgefaess::addBillOfMaterials(StLList& components, StLList& articles, double factor) {
  if (!pipeSystem) return false;
  if (getArticleSet()->IsEmpty() && getConnectionArticleSet()->IsEmpty()) {
    // The key stays set on the vessel after this call.
    systemKey = "1988";
    return mvkNetBauteil::addBillOfMaterials(components, articles, factor);
  }
  bom::addCatalogueSetPositions(*this, components, components, bom::multiplied(*this, factor), false);
  return true;
}

// ---- Material determination ----

#include "MaterialDetermination.h"

// Transitions only: the vessel has no article of its own and no sleeves.
void Ausdehnungsgefaess::determineMaterial(int32_t*) {
  std::vector<int32_t> sizes;
  if (beginMaterialDetermination(*this, sizes, false, true)) selectCatalogueRecord();
}
