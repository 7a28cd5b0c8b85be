/*
 * Represents a mixing valve that joins cold and warm water, with a mixed temperature in kelvin and
 * one loss coefficient per side. Type data and master data fill these values. checkConnections
 * counts the cold and warm neighbours, and checkDesign picks the coefficient from these counts, so
 * it needs them up to date. Sizes are kept for up to three connections and taken from the
 * neighbours.
 */
#include "Mischer.h"

#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "CadHelpers.h"
#include "ComponentPattern.h"
#include "ModulePaths.h"
#include "MvkSubStr.h"
#include "XDataFiler.h"

#include <cstdio>

namespace {
// In kelvin; this is 35 °C.
constexpr float kMischerDefaultTemperatur = 308.15f;
constexpr double kMischerKelvin = 273.15;

// Raw layout of the type data: the warm coefficient comes before the cold one.
struct MischerBlock {
  float mischTemperatur;
  float zetaWarm;
  float zetaKalt;
};
static_assert(sizeof(MischerBlock) == 12);

std::string mischerDn(int dn) {
  char text[32];
  std::snprintf(text, sizeof text, "DN%d", dn);
  return text;
}
}  // namespace

std::unique_ptr<mvkNetBauteil> createMischer(const std::string& typeName, const std::string& systemKey,
                                             const std::string& thirdName, const std::string& handle,
                                             std::unique_ptr<RESBUFCLASS> entityData) {
  return createComponentOf<Mischer>(typeName, systemKey, thirdName, handle, std::move(entityData));
}

Mischer::Mischer(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
                 const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData)
    : mvkNetBauteil(typeName, systemKey, thirdName, handle, std::move(entityData), kTwMischer) {}

void Mischer::initType() {
  mischTemperatur = roundHalfUpF(kMischerDefaultTemperatur, 1);
  zetaWarm = 0;
  zetaKalt = 0;
  for (AnschlussDaten& record : anschluss) record = AnschlussDaten();
  dimensionFlag = 1;
}

int Mischer::readTypeXData() {
  MischerBlock block{};
  // Without a block the fields stay as the caller set them, which is why applyStammdaten writes
  // its defaults first.
  if (readTypeXDataBlock(*this, &block, sizeof block) == 0) return 0;
  mischTemperatur = block.mischTemperatur;
  zetaWarm = block.zetaWarm;
  zetaKalt = block.zetaKalt;
  return 1;
}

int Mischer::applyStammdaten(const BauteilStammdatensatz* record) {
  mischTemperatur = kMischerDefaultTemperatur;
  zetaKalt = 0;
  zetaWarm = 0;
  stammdaten = record;
  if (!record) return 0;
  const bool apply = stammdatenApply(readTypeXData());
  forEachStammdatenValue(*record, [&](const std::string& key, const std::string& value) {
    if (!apply) return;
    if (key == "#TMP")
      mischTemperatur = static_cast<float>(stammdatenNumber(value) + kMischerKelvin);
    else if (key == "#ZTK")
      zetaKalt = static_cast<float>(stammdatenNumber(value));
    else if (key == "#ZTW")
      zetaWarm = static_cast<float>(stammdatenNumber(value));
  });
  if (mvkNetBauteil::getDisplayName().empty()) applyStammdatenDesignation(*this, *record);
  return 1;
}

// Counts afresh on each call. Connections without a neighbour are skipped, and a neighbour with
// another medium adds to neither count.
int Mischer::checkConnections() {
  anzahlKalt = 0;
  anzahlWarm = 0;
  for (int i = 0; i < getConnectionCount(); ++i) {
    mvkNetBauteil* neighbour = nullptr;
    if (!getAnschlussObject(i, neighbour) || !neighbour) continue;
    if (neighbour->medium == kTwKalt) ++anzahlKalt;
    if (neighbour->medium == kTwWarm) ++anzahlWarm;
  }
  return 0;
}

AnschlussDaten* Mischer::getAnschlussData(mvkNetBauteil* asker) {
  const int connection = findConnectionOf(*this, asker);
  // The index must be checked on both sides: the array holds three records, and an asker that is
  // not found must not select one.
  return connection >= 0 && connection < 3 ? &anschluss[connection] : nullptr;
}

// Returns -4 when no neighbour supplies sizes. Diameters come from the largest connection, but a
// nominal size is given only if the attached connections agree. With 20, 15 and 20 the size is 0
// and the diameters are those of the first 20.
int16_t Mischer::getDnText() {
  const int count = std::min(getConnectionCount(), 3);
  bool attached[3] = {false, false, false};
  if (!takeNeighbourSizes(*this, anschluss, count, mischerDn, attached)) return -4;
  int largest = 0;
  // Strictly greater, so the first of several equal sizes is kept.
  for (int i = 1; i < count; ++i)
    if (anschluss[i].filledDn > anschluss[largest].filledDn) largest = i;
  bool common = true;
  for (int i = 0; i < count; ++i)
    if (attached[i] && anschluss[i].filledDn != anschluss[largest].filledDn) common = false;
  dimension.dn = common ? anschluss[0].dn : 0;
  dimension.innerDiameter = anschluss[largest].innerDiameter * 0.001;
  dimension.outerDiameter = anschluss[largest].outerDiameter * 0.001;
  return static_cast<int16_t>(dimension.dn);
}

// Two connections give a text such as DN20/DN15, three give DN20/15/20. With other counts text
// stays unchanged and just the first size is returned.
int Mischer::getDimensionText(std::string& text) const {
  char buffer[64];
  switch (getConnectionCount()) {
    case 1:
      std::snprintf(buffer, sizeof buffer, "DN%d", anschluss[0].filledDn);
      break;
    case 2:
      std::snprintf(buffer, sizeof buffer, "DN%d/DN%d", anschluss[0].filledDn, anschluss[1].filledDn);
      break;
    case 3:
      std::snprintf(buffer, sizeof buffer, "DN%d/%d/%d", anschluss[0].filledDn, anschluss[1].filledDn,
                    anschluss[2].filledDn);
      break;
    default:
      return anschluss[0].filledDn;
  }
  text = buffer;
  return anschluss[0].filledDn;
}

int Mischer::checkDesign() {
  calcRecord->mediumFlags = medium;
  // With both sides attached the mean counts: 2.0 and 3.0 give 2.5. With one side its own value is
  // used, and with neither the sum in the record is left alone.
  if (anzahlKalt > 0 && anzahlWarm > 0)
    calcRecord->zetaSum = 0.5f * (zetaKalt + zetaWarm);
  else if (anzahlKalt > 0)
    calcRecord->zetaSum = zetaKalt;
  else if (anzahlWarm > 0)
    calcRecord->zetaSum = zetaWarm;
  return 99;
}

bool Mischer::getAttributeValue(const std::string& tag, std::string& value) const {
  char text[64];
  if (tag == "TEMP" || tag == "TEMP+") {
    // A temperature stored as float is slightly off after the subtraction, so it is rounded to two
    // places before it is shown without decimals: 311.15 gives 38.
    const double celsius = roundToDecimals(mischTemperatur - kMischerKelvin, 2);
    if (tag == "TEMP")
      std::snprintf(text, sizeof text, "%.0f", celsius);
    else
      std::snprintf(text, sizeof text, "%.0f %s", celsius, getUnitText("°C"));
  } else if (tag == "ZETAK" || tag == "ZETAW") {
    std::snprintf(text, sizeof text, "%.2f", roundToDecimals(tag == "ZETAK" ? zetaKalt : zetaWarm, 2));
  } else {
    return mvkNetBauteil::getAttributeValue(tag, value);
  }
  value = text;
  return true;
}

int Mischer::readData(mvkDbXDataFiler& filer) {
  if (mvkNetBauteil::readData(filer) != kFilerOk || filer.recordKind() != 2) return filer.status();
  // Same order as in writeData. The first failed read stops the rest, and the later fields keep
  // their values.
  for (float* field : {&mischTemperatur, &zetaWarm, &zetaKalt})
    if (filer.status() == kFilerOk) filer.readFloat(*field);
  return filer.status();
}

// Items are written only for record kind 2, the kind for which readData expects them.
int Mischer::writeData(mvkDbXDataFiler& filer) {
  mvkNetBauteil::writeData(filer);
  if (filer.recordKind() != 2) return filer.status();
  filer.writeFloat(mischTemperatur);
  filer.writeFloat(zetaWarm);
  filer.writeFloat(zetaKalt);
  return filer.status();
}
