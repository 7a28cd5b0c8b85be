/*
 * Represents the point where supply pressure enters the drinking water network. Its pressure, loss
 * and height come from defaults, then the entity's type data, then the master data record, or from
 * a stored record through readData. checkDesign turns them into calculation values and gives the
 * network container the start height and the pressure after deductions. Its size is taken from the
 * neighbour at connection 0. The view mode helper, which derives from the configured drawing type,
 * also serves other components.
 */
#include "Hausanschluss.h"

#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "MarvekVars.h"
#include "ModuleHelpers.h"
#include "NetContainer.h"
#include "PressureDisplay.h"
#include "XDataFiler.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
// Both deductions are in Pa, like supplyPressure. Together they take off 85000.
constexpr float kHausanschlussFirstDeduction = 20000;
constexpr float kHausanschlussSecondDeduction = 65000;

// The type-data block: supply pressure, loss coefficient, pressure loss, loss choice, height.
struct HausanschlussBlock {
  float supplyPressure;
  float zeta;
  float pressureLoss;
  int32_t lossAsPressure;
  float height;
};
// The type data is copied into this struct as raw bytes, so the five 4-byte fields must keep their
// order and leave no padding.
static_assert(sizeof(HausanschlussBlock) == 20);

// Floats near 20000 and 65000 lie about 0.002 and 0.004 apart, so this tolerance accepts just the
// exact constants and no neighbouring value.
bool hausanschlussNear(float value, float expected) {
  return std::fabs(static_cast<double>(value) - static_cast<double>(expected)) <= 1e-10;
}
}  // namespace

std::unique_ptr<mvkNetBauteil> createHausanschluss(const std::string& typeName, const std::string& systemKey,
                                                   const std::string& thirdName, const std::string& handle,
                                                   std::unique_ptr<RESBUFCLASS> entityData) {
  return createComponentOf<Hausanschluss>(typeName, systemKey, thirdName, handle, std::move(entityData));
}

Hausanschluss::Hausanschluss(const std::string& typeName, const std::string& systemKey,
                             const std::string& thirdName, const std::string& handle,
                             std::unique_ptr<RESBUFCLASS> entityData)
    : mvkNetBauteil(typeName, systemKey, thirdName, handle, std::move(entityData), kTwHausanschluss) {
  initType();
}

// Serves the constructor and applyStammdaten, so a change of master data also puts the deductions
// and their switch back to the defaults.
void Hausanschluss::initType() {
  supplyPressure = 0;
  zeta = 0;
  pressureLoss = 0;
  lossAsPressure = 0;
  height = 0;
  firstDeduction = kHausanschlussFirstDeduction;
  secondDeduction = kHausanschlussSecondDeduction;
  deductionsOff = 0;
  connectionUnit = 0;
  heightAlongZ = false;
}

// The deductions apply only to a connection unit whose deductions are not switched off: 500000 Pa
// then becomes 500000 - 20000 - 65000 = 415000 Pa. In other cases the entered pressure counts
// unchanged.
float Hausanschluss::getEffectiveSupplyPressure() const {
  if (connectionUnit && !deductionsOff) return supplyPressure - firstDeduction - secondDeduction;
  return supplyPressure;
}

int Hausanschluss::readTypeXData() {
  // Zeroed first, because the accepted 16-byte form fills just the first four fields.
  HausanschlussBlock block{};
  const int found = readTypeXDataBlock(*this, &block, sizeof block, 16);
  if (!found) return 0;
  supplyPressure = block.supplyPressure;
  zeta = block.zeta;
  pressureLoss = block.pressureLoss;
  lossAsPressure = block.lossAsPressure;
  height = block.height;  // 0 from the shorter block
  return 1;
}

// The order matters: defaults first, then the entity's type data, then the record's values where
// stammdatenApply allows them. With a null record the type data is not read and the defaults stay.
int Hausanschluss::applyStammdaten(const BauteilStammdatensatz* record) {
  initType();  // master data fill the same fields from their defaults
  stammdaten = record;
  if (!record) return 0;
  const bool apply = stammdatenApply(readTypeXData());
  forEachStammdatenValue(*record, [&](const std::string& key, const std::string& value) {
    if (key == "#PVS") {
      // The factor turns bar into Pa: 4.5 becomes 450000.
      if (apply) supplyPressure = static_cast<float>(stammdatenNumber(value) * 100000);
    } else if (key == "#ZTA") {
      if (apply) {
        zeta = static_cast<float>(stammdatenNumber(value));
        // The loss is either a coefficient or a fixed pressure. Each of the two keys sets this
        // switch, so if a record has both, the one visited last decides.
        lossAsPressure = 0;
      }
    } else if (key == "#STP") {
      // Taken without asking apply, since the type data block has no field for it and the record
      // is its source here.
      connectionUnit = value == "HAE" ? 1 : 0;
    } else if (key == "#DPP") {
      if (apply) {
        lossAsPressure = 1;
        // The factor 100 gives Pa: 150 becomes 15000.
        pressureLoss = static_cast<float>(stammdatenNumber(value) * 100);
      }
    } else if (key == "#HOE") {
      if (apply) height = static_cast<float>(stammdatenNumber(value));
    }
  });
  if (mvkNetBauteil::getDisplayName().empty()) applyStammdatenDesignation(*this, *record);
  return 1;
}

int Hausanschluss::checkConnections() {
  applyCaptureHeightMode(*this);
  return 0;
}

// Returns -4 when connection 0 has no neighbour data. Otherwise the neighbour's size is copied
// when its filledDn differs from the one held here, and dimension is refreshed either way.
int16_t Hausanschluss::getDnText() {
  const AnschlussDaten* other = getNeighbourAnschlussData(*this, 0);
  if (!other) return -4;
  if (other->filledDn != anschluss.filledDn) {
    anschluss.filledDn = other->dn;
    anschluss.dn = other->dn;
    anschluss.innerDiameter = other->innerDiameter;
    anschluss.dimensionText = formatDnText(anschluss.dn);
  }
  dimension.dn = anschluss.dn;
  // The connection holds millimetres and dimension holds metres: 26 becomes 0.026.
  dimension.innerDiameter = anschluss.innerDiameter * 0.001;
  dimension.outerDiameter = anschluss.outerDiameter * 0.001;
  return anschluss.dn;
}

int Hausanschluss::getDimensionText(std::string& text) const {
  text = anschluss.dn >= 1 ? formatDnText(anschluss.dn) : std::string();
  return anschluss.dn;
}

// The request number fixes the type behind argument: float for 5 and 104, double for 105. A wrong
// pointer type would corrupt the value. Request 104 overwrites the supply pressure, and 105
// returns it without the deductions. A null argument transfers no value but still answers 1.
int Hausanschluss::queryConnection(int request, void* argument, mvkNetBauteil* neighbour) {
  switch (request) {
    case 5:
      if (argument) *static_cast<float*>(argument) = height;
      return 1;
    case 104:
      if (argument) supplyPressure = *static_cast<const float*>(argument);
      return 1;
    case 105:
      if (argument) *static_cast<double*>(argument) = supplyPressure;
      return 1;
    default:
      return mvkNetBauteil::queryConnection(request, argument, neighbour);
  }
}

// Drawing types 0 and 2 give mode 2, others give mode 1. checkDesign reads heights from z in mode
// 2 and from y in mode 1.
int getComponentViewMode() {
  const int type = getC1988Config().drawingType;
  return type == 0 || type == 2 ? 2 : 1;
}

int Hausanschluss::checkDesign() {
  calcRecord->mediumFlags = medium;
  calcRecord->supplyPressure = getEffectiveSupplyPressure();
  // Just the field that matches the chosen kind of loss is written; the other one keeps what the
  // record already held.
  if (lossAsPressure == 0)
    calcRecord->zetaSum = zeta;
  else
    calcRecord->constantLoss = pressureLoss;
  const int viewMode = getComponentViewMode();
  double startHeight = 0;
  // An explicit height wins over the drawn position, except in view mode 2. If neither this nor
  // useHeights applies, the start height stays 0.
  if (heightAlongZ && viewMode != 2) {
    startHeight = height;
  } else if (getC1988Config().useHeights) {
    const mvkBasePoint3d center = getCenter();
    // Drawing units are scaled to millimetres and then to metres: with a unit factor of 1, a
    // coordinate of 2500 gives 2.5.
    startHeight = (viewMode == 1 ? center.y : center.z) / getDrawingUnit(false, kVarsDrawing) / 1000.0;
  }
  // The flow paths through the connection start at its pressure and height (the expansion vessel reads
  // the pressure from there).
  if (mvkNetContainer* network = getNetContainer()) {
    network->setStartHeight(this, startHeight);
    network->setSupplyPressure(this, calcRecord->supplyPressure);
  }
  return 99;
}

bool Hausanschluss::getAttributeValue(const std::string& tag, std::string& value) const {
  char text[64];
  std::string number;
  if (tag == "ZETA") {
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(zeta));
    value = text;
    return true;
  }
  if (tag == "DP" || tag == "DP+") {
    // Shows the loss from the calculation record, not the entered pressureLoss, so it reflects the
    // last calculation.
    formatPressure(number, calcRecord->constantLoss + calcRecord->additionalLoss, -1);
  } else if (tag == "PVERS" || tag == "PVERS+") {
    formatPressure(number, static_cast<double>(getEffectiveSupplyPressure()), 0);
  } else {
    return mvkNetBauteil::getAttributeValue(tag, value);
  }
  // tag cannot be empty here, because it has matched one of the names above. A trailing plus sign
  // adds the unit.
  value = tag.back() == '+' ? number + " " + getPressureUnitText(-1) : number;
  return true;
}

int Hausanschluss::readData(mvkDbXDataFiler& filer) {
  if (mvkNetBauteil::readData(filer) != kFilerOk || filer.recordKind() != 2) return filer.status();
  // An item that is missing leaves its field and those behind it as they were.
  float values[3] = {supplyPressure, zeta, pressureLoss};
  for (float& v : values)
    if (filer.status() == kFilerOk) filer.readFloat(v);
  supplyPressure = values[0];
  zeta = values[1];
  pressureLoss = values[2];
  int loss = lossAsPressure;
  // Read through a local variable, so that a failed read leaves the field untouched.
  if (filer.status() == kFilerOk && filer.readInt32(loss) == kFilerOk) lossAsPressure = loss;
  if (filer.status() == kFilerOk) filer.readFloat(height);
  // The second deduction is stored before the first, as in writeData.
  if (filer.status() == kFilerOk) filer.readFloat(secondDeduction);
  if (filer.status() == kFilerOk) filer.readFloat(firstDeduction);
  int off = deductionsOff;
  if (filer.status() == kFilerOk && filer.readInt32(off) == kFilerOk) deductionsOff = off;
  // Older drawings stored the deductions the other way round.
  if (hausanschlussNear(secondDeduction, kHausanschlussFirstDeduction) &&
      hausanschlussNear(firstDeduction, kHausanschlussSecondDeduction)) {
    // A record with 65000 as first and 20000 as second deduction is put in the current order. The
    // sum of 85000 is the same either way.
    firstDeduction = kHausanschlussFirstDeduction;
    secondDeduction = kHausanschlussSecondDeduction;
  }
  return filer.status();
}

// The order of the items is the storage format and must match readData step by step.
// connectionUnit is not stored; it comes back through applyStammdaten.
int Hausanschluss::writeData(mvkDbXDataFiler& filer) {
  mvkNetBauteil::writeData(filer);
  if (filer.recordKind() != 2) return filer.status();
  filer.writeFloat(supplyPressure);
  filer.writeFloat(zeta);
  filer.writeFloat(pressureLoss);
  filer.writeInt32(lossAsPressure);
  filer.writeFloat(height);
  filer.writeFloat(secondDeduction);
  filer.writeFloat(firstDeduction);
  filer.writeInt32(deductionsOff);
  return filer.status();
}
