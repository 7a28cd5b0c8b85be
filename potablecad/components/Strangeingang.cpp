/*
 * Models a supply inlet of a riser: it holds a supply pressure, flows and a height, and exchanges
 * them with the network calculation. The flag pressureFromCalculation sets the direction: when
 * set, applyCalcResult raises the pressure to the largest demand it is given; when clear, the
 * pressure is an input. checkConnections has to run before the results arrive, because it empties
 * the collected values, and checkDesign then hands pressure and height to the network and fetches
 * the flows. Other components reach the same fields through numbered requests in queryConnection,
 * and readData and writeData store them in one fixed order.
 */
#include "Strangeingang.h"

#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "FluxContainer.h"
#include "Hausanschluss.h"
#include "HydraulicFormulas.h"
#include "MarvekVars.h"
#include "ModuleHelpers.h"
#include "ModulePaths.h"
#include "NetCapture.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "PressureDisplay.h"
#include "ReportUtil.h"
#include "Strangausgang.h"
#include "Teilstrecke.h"
#include "XDataFiler.h"
#include "os/MessageBox.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
// Must stay one below the size of the designation array in the block, which needs the last byte
// for its terminator.
constexpr size_t kStrangeingangDesignationLength = 50;

// The type-data block: five floats, the flag, the designation and, in the longer form, the height.
#pragma pack(push, 1)
struct StrangeingangBlock {
  // The layout is that of stored data, so neither order nor width of the fields may change.
  float supplyPressure;
  float coldFlow;
  float hotFlow;
  float coldContinuousFlow;
  float hotContinuousFlow;
  uint8_t pressureFromCalculation;
  char designation[51];
  float height;
};
#pragma pack(pop)
// Packed without padding: 5 * 4 + 1 + 51 + 4 = 76 bytes. The size itself is the length asked for
// when reading, so padding would make the long form unreadable.
static_assert(sizeof(StrangeingangBlock) == 76);
// The short form ends right after the flag: 5 * 4 + 1 = 21 bytes, without designation and height.
constexpr int kStrangeingangShortBlock = 21;
}  // namespace

std::string strangeingangCut(const std::string& text) {
  return text.size() > kStrangeingangDesignationLength ? text.substr(0, kStrangeingangDesignationLength)
                                                       : text;
}

// Scales by 1000 to litres and rounds to two decimals: 0.00123456 gives 1.23456, then 123.456,
// rounded 123, returned as 1.23. The widening to double comes first so that the scaling adds no
// float error.
double strangeingangLitres(float flow) {
  return std::round(static_cast<double>(flow) * 1000.0 * 100.0) / 100.0;
}

std::unique_ptr<mvkNetBauteil> createStrangeingang(const std::string& typeName, const std::string& systemKey,
                                                   const std::string& thirdName, const std::string& handle,
                                                   std::unique_ptr<RESBUFCLASS> entityData) {
  return createComponentOf<Strangeingang>(typeName, systemKey, thirdName, handle, std::move(entityData));
}

// The pointers belong to the capture and are only valid as long as its components are. Without a
// capture the list is empty, so callers can loop over it without a test.
std::vector<Strangeingang*> getCapturedStrangeingaenge() {
  std::vector<Strangeingang*> inlets;
  mvkNetErfassung* capture = getNetErfassung();
  if (!capture) return inlets;
  for (size_t i = 0; i < capture->getCount(); ++i)
    if (auto* inlet = dynamic_cast<Strangeingang*>(capture->getAt(i))) inlets.push_back(inlet);
  return inlets;
}

Strangeingang::Strangeingang(const std::string& typeName, const std::string& systemKey,
                             const std::string& thirdName, const std::string& handle,
                             std::unique_ptr<RESBUFCLASS> entityData)
    : mvkNetBauteil(typeName, systemKey, thirdName, handle, std::move(entityData), kTwStrangeingang) {
  // The constructor starts with a given pressure (0), whereas initType switches to a calculated
  // one (1). Stored data read afterwards overwrites either.
  pressureFromCalculation = 0;
  ownValues.Reset();
}

void Strangeingang::initType() {
  supplyPressure = 0;
  coldFlow = hotFlow = coldContinuousFlow = hotContinuousFlow = 0;
  peakFlow = 0;
  heightAboveFloor = 0;
  pressureFromCalculation = 1;
  designation.clear();
  anschluss = AnschlussDaten();
  ownValues.Reset();
  heightAlongZ = false;
}

// Tries the long form first and falls back to the short one. Returns 0 when neither can be read,
// and then leaves the fields as they were; applyStammdaten zeroes them beforehand for that reason.
int Strangeingang::readTypeXData() {
  StrangeingangBlock block{};
  if (readTypeXDataBlock(*this, &block, sizeof block)) {
    // A designation that fills all 51 bytes carries no terminator, and the assignment to the
    // string below would read on into the height.
    block.designation[sizeof block.designation - 1] = '\0';
    supplyPressure = block.supplyPressure;
    coldFlow = block.coldFlow;
    hotFlow = block.hotFlow;
    coldContinuousFlow = block.coldContinuousFlow;
    hotContinuousFlow = block.hotContinuousFlow;
    pressureFromCalculation = block.pressureFromCalculation;
    designation = block.designation;
    heightAboveFloor = block.height;
    return 1;
  }
  // Only the first 21 bytes count here, so the designation is not taken over and the height is set
  // to 0.
  if (!readTypeXDataBlock(*this, &block, kStrangeingangShortBlock)) return 0;
  supplyPressure = block.supplyPressure;
  coldFlow = block.coldFlow;
  hotFlow = block.hotFlow;
  coldContinuousFlow = block.coldContinuousFlow;
  hotContinuousFlow = block.hotContinuousFlow;
  pressureFromCalculation = block.pressureFromCalculation;
  heightAboveFloor = 0;
  return 1;
}

// Resets first, so that nothing of a former type survives, then reads the type data, then lets the
// record add its values. A null record ends after the reset with 0. The pressure flag is not part
// of the reset.
int Strangeingang::applyStammdaten(const BauteilStammdatensatz* record) {
  supplyPressure = 0;
  coldFlow = hotFlow = coldContinuousFlow = hotContinuousFlow = 0;
  peakFlow = 0;
  heightAboveFloor = 0;
  designation.clear();
  heightAlongZ = false;
  stammdaten = record;
  if (!record) return 0;
  // The type data must be read before the loop: the result decides whether the record's pressure
  // may replace the one just read.
  const bool apply = stammdatenApply(readTypeXData());
  forEachStammdatenValue(*record, [&](const std::string& key, const std::string& value) {
    if (key == "#PVS") {
      if (!apply) return;
      pressureFromCalculation = 0;
      // A pressure from the record is a given one, hence the flag is cleared with it. The value is
      // scaled by 100000, so "4.5" is stored as 450000.
      supplyPressure = static_cast<float>(stammdatenNumber(value) * 100000);
    } else if (key == "#HOE") {
      // Unlike the pressure, the height does not depend on apply, only on view mode 1.
      if (getComponentViewMode() == 1) heightAboveFloor = static_cast<float>(stammdatenNumber(value));
    }
  });
  if (mvkNetBauteil::getDisplayName().empty()) applyStammdatenDesignation(*this, *record);
  return 1;
}

// Prepares a new calculation: collected results and flows are emptied, while a given supply
// pressure is kept. In height modes 1 and 3 the height of this inlet is then passed to all
// captured inlets, so they end up with one common value.
int Strangeingang::checkConnections() {
  if (pressureFromCalculation) supplyPressure = 0;
  peakFlow = 0;
  coldFlow = hotFlow = coldContinuousFlow = hotContinuousFlow = 0;
  ownValues.Reset();
  const int mode = getCaptureHeightMode();
  applyCaptureHeightMode(*this);
  if (mode != 1 && mode != 3) return 0;
  float height = heightAboveFloor;
  for (Strangeingang* inlet : getCapturedStrangeingaenge()) inlet->queryConnection(7, &height, nullptr);
  return 0;
}

// Returns how many other inlets received the height; this one is left out and not counted.
int Strangeingang::shareHeightWithOtherInlets() {
  int count = 0;
  float height = heightAboveFloor;
  for (Strangeingang* inlet : getCapturedStrangeingaenge()) {
    if (inlet == this) continue;
    inlet->queryConnection(7, &height, nullptr);
    ++count;
  }
  return count;
}

// Each call brings the values of one path end, and the largest demand wins. With 50000 from
// height, 30000 losses, 100000 minimum flow pressure and no gain, 180000 is required; a later end
// with 170000 changes nothing. The comparison needs the reset in checkConnections, else an old
// maximum would stay.
void Strangeingang::applyCalcResult(const BerechnungsWerte& end) {
  if (pressureFromCalculation) {
    const float required = pressureFromHeight(end) + end.constantLoss + end.additionalLoss + end.singleLoss +
                           end.frictionLoss + end.minFlowPressure - end.pressureGain;
    if (required > ownValues.minFlowPressure) {
      ownValues.minFlowPressure = required;
      ownValues.height = end.height;
    }
    supplyPressure = ownValues.minFlowPressure;
  } else {
    ownValues.minFlowPressure = supplyPressure;
    // With a given pressure the demand plays no part, and only the greatest height of the ends is
    // collected.
    ownValues.height = std::max(ownValues.height, end.height);
  }
}

int Strangeingang::checkDesign() {
  calcRecord->mediumFlags = medium;
  const mvkBasePoint3d center = getCenter();
  const int axis = getComponentViewMode();
  double height = heightAboveFloor;
  // The stored height counts only if it runs along z and the view mode is not 2. Otherwise the
  // height comes from the drawing, or is 0 when heights are switched off: y = 3000 in view mode 1
  // with a drawing unit of 1 gives 3.0.
  if (!heightAlongZ || axis == 2) {
    height = 0;
    if (getC1988Config().useHeights)
      height = (axis == 1 ? center.y : center.z) / getDrawingUnit(false, kVarsDrawing) / 1000.0;
  }
  mvkNetContainer* network = getNetContainer();
  calcRecord->supplyPressure = supplyPressure;
  if (network) {
    network->setStartHeight(this, height);
    network->setSupplyPressure(this, supplyPressure);
  }
  // Request 1 copies this value back into supplyPressure, so a given pressure has to stand here
  // too or it would be lost.
  if (!pressureFromCalculation) ownValues.minFlowPressure = supplyPressure;
  if (owningSegment) {
    const FluxContainer& parts = owningSegment->getFlowParts();
    // Without an owning segment the four flows keep the values they had.
    coldFlow = static_cast<float>(parts.SumColdFlow(8));
    hotFlow = static_cast<float>(parts.SumWarmFlow(8));
    coldContinuousFlow = static_cast<float>(parts.SumColdFlow(4));
    hotContinuousFlow = static_cast<float>(parts.SumWarmFlow(4));
  }
  peakFlow = static_cast<float>(calcRecord->peakFlow);
  return 99;
}

// Besides returning the text it stores it in designation, replacing one already there; request 3
// therefore calls it only for an empty one. An empty location text keeps the old designation, and
// nullopt means that network, capture or segment is missing.
std::optional<std::string> Strangeingang::getDefaultDesignation() {
  mvkNetContainer* network = getNetContainer();
  if (!network || !getNetErfassung()) return std::nullopt;
  mvkNetTeilstrecke* segment = owningSegment ? owningSegment : network->findTeilstreckeOf(this);
  if (!segment) return std::nullopt;
  std::string text;
  if (segment->getLocationText(false, text) && !text.empty()) designation = strangeingangCut(text);
  return designation;
}

// Returns a number, not a text: the size is taken over from the neighbour at connection 0, and -4
// says that there is none.
int16_t Strangeingang::getDnText() {
  const AnschlussDaten* other = getNeighbourAnschlussData(*this, 0);
  if (!other) return -4;
  takeEndComponentSize(anschluss, *other);
  dimension.dn = anschluss.dn;
  // The two records hold the diameter in different units: 13 in anschluss becomes 0.013 in
  // dimension.
  dimension.innerDiameter = anschluss.innerDiameter * 0.001;
  return anschluss.dn;
}

int Strangeingang::getDimensionText(std::string& text) const {
  text = formatDnText(anschluss.dn);
  return anschluss.dn;
}

// The request number fixes the type behind argument, and the cast is unchecked, so caller and case
// must agree on it. The requests that transfer a value accept null, skip the transfer and still
// return 1.
int Strangeingang::queryConnection(int request, void* argument, mvkNetBauteil* neighbour) {
  switch (request) {
    case 1:
      // Happens even without an argument: the request also makes the collected demand the supply
      // pressure.
      supplyPressure = ownValues.minFlowPressure;
      if (argument) *static_cast<BerechnungsWerte*>(argument) = ownValues;
      return 1;
    case 3:
      if (designation.empty()) getDefaultDesignation();
      if (argument)
        *static_cast<std::wstring*>(argument) = std::wstring(designation.begin(), designation.end());
      return 1;
    case 5:
      if (argument) *static_cast<float*>(argument) = heightAboveFloor;
      return 1;
    case 7:
      if (argument) heightAboveFloor = *static_cast<const float*>(argument);
      return 1;
    // The result is the flag itself, so 0 here means a given pressure and not an unanswered
    // request.
    case 35:
      return pressureFromCalculation;
    case 104:
      if (argument) {
        supplyPressure = static_cast<float>(*static_cast<const double*>(argument));
        // Both fields are set together; otherwise a following request 1 would bring back the
        // former pressure.
        ownValues.minFlowPressure = supplyPressure;
      }
      return 1;
    case 105:
      if (argument) *static_cast<double*>(argument) = supplyPressure;
      return 1;
    default:
      return mvkNetBauteil::queryConnection(request, argument, neighbour);
  }
}

bool Strangeingang::getAttributeValue(const std::string& tag, std::string& value) const {
  char text[64];
  // A trailing plus asks for the unit: "QKW" gives "1.23" and "QKW+" the same number followed by
  // the unit text.
  const bool withUnit = !tag.empty() && tag.back() == '+';
  const std::string base = withUnit ? tag.substr(0, tag.size() - 1) : tag;
  if (base == "PVERS") {
    std::string number;
    formatPressure(number, static_cast<double>(supplyPressure), 0);
    value = withUnit ? number + " " + getPressureUnitText(-1) : number;
    return true;
  }
  const float* flow = nullptr;
  if (base == "QKW") flow = &coldFlow;
  if (base == "QWW") flow = &hotFlow;
  if (base == "QKD") flow = &coldContinuousFlow;
  if (base == "QWD") flow = &hotContinuousFlow;
  if (base == "QS") flow = &peakFlow;
  if (flow) {
    if (withUnit)
      std::snprintf(text, sizeof text, "%.2f %s", strangeingangLitres(*flow), getUnitText("l/s"));
    else
      std::snprintf(text, sizeof text, "%.2f", strangeingangLitres(*flow));
    value = text;
    return true;
  }
  // Compares the full tag, so "BEZ+" is passed on to the base class.
  if (tag == "BEZ") {
    value = designation.empty() ? std::string() : langText("Bezeichnung:") + " " + designation;
    return true;
  }
  return mvkNetBauteil::getAttributeValue(tag, value);
}

// The order is that of writeData and must change together with it. Reading stops at the first
// failure, and the floats not reached keep their values. Record kinds other than 2 hold nothing of
// this class.
int Strangeingang::readData(mvkDbXDataFiler& filer) {
  if (mvkNetBauteil::readData(filer) != kFilerOk || filer.recordKind() != 2) return filer.status();
  for (float* field :
       {&supplyPressure, &coldFlow, &hotFlow, &coldContinuousFlow, &hotContinuousFlow, &heightAboveFloor})
    if (filer.status() == kFilerOk) filer.readFloat(*field);
  int flag = 0;
  // A missing or unreadable flag counts as 0, a given pressure.
  if (filer.status() == kFilerOk && filer.readInt32(flag) != kFilerOk) flag = 0;
  pressureFromCalculation = static_cast<uint8_t>(flag);
  std::string text;
  if (filer.status() == kFilerOk && filer.readString(text) != kFilerOk) text.clear();
  designation = strangeingangCut(text);
  if (filer.status() == kFilerOk) filer.readFloat(peakFlow);
  return filer.status();
}

// The peak flow comes last, after the designation, and not with the other floats; readData relies
// on this position.
int Strangeingang::writeData(mvkDbXDataFiler& filer) {
  mvkNetBauteil::writeData(filer);
  if (filer.recordKind() != 2) return filer.status();
  for (float field :
       {supplyPressure, coldFlow, hotFlow, coldContinuousFlow, hotContinuousFlow, heightAboveFloor})
    filer.writeFloat(field);
  filer.writeInt32(pressureFromCalculation);
  filer.writeString(designation);
  filer.writeFloat(peakFlow);
  return filer.status();
}
