/*
 * Represents a hydrant as a draw-off point with a minimum flow pressure, a flow and a nominal
 * size. Each of these can be set on the component itself or come from the fixture data of its
 * master record, and the getters choose between the two. addFlowParts reports the flow to the
 * network calculation, while checkDesign supplies pressure and height. calcMode decides how much
 * of this takes part. Pressures are in Pa and flows in cubic metres per second.
 */
#include "Hydrant.h"

#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "FluxContainer.h"
#include "Hausanschluss.h"
#include "ModuleHelpers.h"
#include "ModulePaths.h"
#include "NetContainer.h"
#include "PressureDisplay.h"
#include "XDataFiler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// The type-data block: two floats, the given height, height mode (16 bit), calculation mode and
// lump-sum flag (8 bit each), own nominal size (16 bit) and two filler bytes; older blocks end after
// the lump-sum flag.
constexpr int kHydrantBlock = 20;
constexpr int kHydrantShortBlock = 16;
// Used as own nominal size when the type data ends after 16 bytes.
constexpr int16_t kHydrantShortBlockDn = 50;
}  // namespace

std::unique_ptr<mvkNetBauteil> createHydrant(const std::string& typeName, const std::string& systemKey,
                                             const std::string& thirdName, const std::string& handle,
                                             std::unique_ptr<RESBUFCLASS> entityData) {
  return createComponentOf<Hydrant>(typeName, systemKey, thirdName, handle, std::move(entityData));
}

Hydrant::Hydrant(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
                 const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData)
    : mvkNetBauteil(typeName, systemKey, thirdName, handle, std::move(entityData), kTwHydrant) {
  initType();
}

void Hydrant::initType() {
  // A negative value means not set here, so the getters fall back to the fixture. Zero would count
  // as a given value.
  ownMinFlowPressure = ownFlow = -1;
  givenHeight = 0;
  heightMode = 0;
  calcMode = 1;
  lumpSum = 0;
  ownDn = -1;
  anschluss = AnschlussDaten();
  fixture.reset();
  heightAlongZ = false;
  dimensionFlag = 0;
}

// An own value of 0 or more wins, so an entered 0 is respected and does not fall back to the
// fixture.
float Hydrant::getMinFlowPressure() const {
  return ownMinFlowPressure >= 0 ? ownMinFlowPressure : fixture.getMinFlowPressure();
}

float Hydrant::getFlow() const {
  return ownFlow >= 0 ? ownFlow : fixture.getQKD();
}

// The own size comes first, then the fixture's. If both are negative the result is 0, so callers
// never see the -1 marker.
int Hydrant::getNominalSize() const {
  if (ownDn >= 0) return ownDn;
  return fixture.dn >= 0 ? fixture.dn : 0;
}

int Hydrant::readTypeXData() {
  unsigned char block[kHydrantBlock] = {};
  // The long form is tried first. If it is not found, the 16-byte form is read and the size that
  // it lacks is written into bytes 16 and 17, so the decoding below handles both alike.
  if (!readTypeXDataBlock(*this, block, kHydrantBlock, 0)) {
    if (!readTypeXDataBlock(*this, block, kHydrantShortBlock, 0)) return 0;
    const int16_t dn = kHydrantShortBlockDn;
    std::memcpy(block + 16, &dn, 2);
  }
  // Copied byte by byte at fixed offsets, because a char array has no guaranteed alignment for
  // floats.
  std::memcpy(&ownMinFlowPressure, block, 4);
  std::memcpy(&ownFlow, block + 4, 4);
  std::memcpy(&givenHeight, block + 8, 4);
  std::memcpy(&heightMode, block + 12, 2);
  calcMode = block[14];
  lumpSum = block[15];
  std::memcpy(&ownDn, block + 16, 2);
  return 1;
}

// Own values and fixture are reset before the type data is read, so values from an earlier record
// cannot remain. With a null record the component is left at these defaults.
int Hydrant::applyStammdaten(const BauteilStammdatensatz* record) {
  stammdaten = record;
  fixture.reset();
  heightAlongZ = false;
  ownMinFlowPressure = ownFlow = -1;
  ownDn = -1;
  heightMode = 0;
  calcMode = 1;
  lumpSum = 0;
  givenHeight = 0;
  if (!record) return 0;
  const bool apply = stammdatenApply(readTypeXData());
  forEachStammdatenValue(*record, [&](const std::string& key, const std::string& value) {
    const double number = stammdatenNumber(value);
    if (key == "#PMN") {
      // The factor 100 gives Pa: 1000 becomes 100000. Fixture values are stored without asking
      // apply, because own values take precedence in the getters anyway.
      fixture.minFlowPressure = static_cast<float>(number * 100);
    } else if (key == "#QKD") {
      // Litres per second become cubic metres per second: 0.5 becomes 0.0005.
      fixture.qkd = static_cast<float>(number * 0.001);
    } else if (key == "#BDN") {
      fixture.dn = static_cast<int16_t>(number);
    } else if (key == "#HOE" && getComponentViewMode() == 1) {
      // apply protects just the height number. Mode and direction are set whenever the record has
      // a height and view mode is 1, even over the mode read from the type data.
      if (apply) givenHeight = static_cast<float>(number);
      heightMode = 1;
      heightAlongZ = true;
    }
  });
  if (mvkNetBauteil::getDisplayName().empty()) applyStammdatenDesignation(*this, *record);
  // Runs after the loop, so whatever it sets replaces the values taken from the keys.
  fixture.load(record->number);
  return 1;
}

void Hydrant::addFlowParts(FluxContainer& parts) const {
  // Cleared before the checks, so an excluded hydrant leaves an empty list and not the parts of an
  // earlier call.
  parts.RemoveAll();
  const int method = getC1988Config().method;
  // A flow is added only for calculation mode 1 and a configured method inside the known range.
  if (method == C1988Config::kNone || method < 0 || method > C1988Config::kSvgw || calcMode != 1) return;
  parts.AddContinuousColdFlux(getFlow());
}

int Hydrant::checkDesign() {
  calcRecord->mediumFlags = medium;
  // Mode 0 still demands its pressure although addFlowParts gives it no flow. Modes above 1 demand
  // neither.
  calcRecord->minFlowPressure = calcMode == 0 || calcMode == 1 ? getMinFlowPressure() : 0;
  calcRecord->height = static_cast<float>(heightOfMode(*this, heightMode, givenHeight));
  return 99;
}

// Just connection 0 has a size record. A null asker, or one attached elsewhere, gets a null
// pointer.
AnschlussDaten* Hydrant::getAnschlussData(mvkNetBauteil* asker) {
  return asker && findConnectionOf(*this, asker) == 0 ? &anschluss : nullptr;
}

int16_t Hydrant::getDnText() {
  // Only connection 0 is looked at.
  if (!takeNeighbourSizes(*this, &anschluss, std::min(getConnectionCount(), 1), &formatDnText)) return -4;
  // Reached only when a neighbour supplied its sizes; otherwise the method has returned -4 and
  // dimension keeps its old values.
  dimension.dn = anschluss.filledDn;
  dimension.innerDiameter = anschluss.innerDiameter * 0.001;
  dimension.outerDiameter = anschluss.outerDiameter * 0.001;
  return anschluss.filledDn;
}

int Hydrant::getDimensionText(std::string& text) const {
  text = formatDnText(anschluss.filledDn);
  return anschluss.filledDn;
}

int Hydrant::queryConnection(int request, void* argument, mvkNetBauteil* neighbour) {
  switch (request) {
    case 6:
      // Answers 1 when the height came from the record; if not, the base class decides. Request 9
      // works the same way with the lump-sum flag.
      return heightAlongZ ? 1 : mvkNetBauteil::queryConnection(request, argument, neighbour);
    case 9:
      return lumpSum ? 1 : mvkNetBauteil::queryConnection(request, argument, neighbour);
    case 34:
      // The caller must pass the address of a 16-bit integer here.
      if (argument) *static_cast<int16_t*>(argument) = static_cast<int16_t>(getNominalSize());
      return 1;
    case 36:
      return calcMode == 1 ? 1 : 0;
    case 106:
      // Requests 106 and 107 tell whether flow and pressure are the component's own or come from
      // the fixture, by the same test as the getters.
      return ownFlow >= 0 ? 1 : 0;
    case 107:
      return ownMinFlowPressure >= 0 ? 1 : 0;
    default:
      return mvkNetBauteil::queryConnection(request, argument, neighbour);
  }
}

bool Hydrant::getAttributeValue(const std::string& tag, std::string& value) const {
  char text[96];
  // Litres per second, the base for the three flow attributes below.
  const double litres = getFlow() * 1000.0;
  if (tag == "DN") {
    value = std::to_string(getNominalSize());
  } else if (tag == "PMIN" || tag == "PMIN+") {
    formatPressure(value, getMinFlowPressure(), -1);
    if (tag == "PMIN+") value += " " + getPressureUnitText(-1);
  } else if (tag == "LU") {
    // One unit stands for 0.1 litres per second, so a flow of 0.0005 is 0.5 litres per second and
    // shows as 5.0.
    std::snprintf(text, sizeof text, "%.1f", litres * 10);
    value = text;
  } else if (tag == "QKW") {
    std::snprintf(text, sizeof text, "%.2f", litres);
    value = text;
  } else if (tag == "QKW+") {
    std::snprintf(text, sizeof text, "%.2f %s", litres, getUnitText("l/s"));
    value = text;
  } else {
    return mvkNetBauteil::getAttributeValue(tag, value);
  }
  return true;
}

int Hydrant::readData(mvkDbXDataFiler& filer) {
  if (mvkNetBauteil::readData(filer) != kFilerOk || filer.recordKind() != 2) return filer.status();
  for (float* f : {&ownMinFlowPressure, &ownFlow, &givenHeight}) {
    // The local copy keeps the old value if the read fails, and the status check then skips the
    // items behind it.
    float v = *f;
    if (filer.status() == kFilerOk && filer.readFloat(v) == kFilerOk) *f = v;
  }
  // Shared by the four integer items; each field is assigned only after its own read succeeded, so
  // a leftover number is never taken over.
  int number = 0;
  if (filer.status() == kFilerOk && filer.readInt32(number) == kFilerOk)
    heightMode = static_cast<int16_t>(number);
  if (filer.status() == kFilerOk && filer.readInt32(number) == kFilerOk)
    calcMode = static_cast<uint8_t>(number);
  if (filer.status() == kFilerOk && filer.readInt32(number) == kFilerOk)
    lumpSum = static_cast<uint8_t>(number);
  if (filer.status() == kFilerOk && filer.readInt32(number) == kFilerOk) ownDn = static_cast<int16_t>(number);
  return filer.status();
}

int Hydrant::writeData(mvkDbXDataFiler& filer) {
  mvkNetBauteil::writeData(filer);
  if (filer.recordKind() != 2) return filer.status();
  for (float v : {ownMinFlowPressure, ownFlow, givenHeight}) filer.writeFloat(v);
  // The narrow fields are stored as 32-bit integers and narrowed again in readData. An unset size
  // of -1 survives this. The order must stay the same in both methods.
  for (int v : {static_cast<int>(heightMode), static_cast<int>(calcMode), static_cast<int>(lumpSum),
                static_cast<int>(ownDn)})
    filer.writeInt32(v);
  return filer.status();
}
