/*
 * Models the outlet end of a riser, which either carries its own flows and minimum pressure or is
 * linked by handle to a Strangeingang elsewhere in the network. checkConnections resolves the
 * stored handle into linkedInlet and linkValid, and the later methods rely on that pair. With a
 * valid link, flow parts, size and pressure come from the inlet and its segment; without one, the
 * outlet uses its own fields and its neighbour. Flows are kept in m³/s and pressures in Pa, while
 * the master data and the displayed flows use smaller units.
 */
#include "Strangausgang.h"

#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "EntityUtil.h"
#include "FluxContainer.h"
#include "Hausanschluss.h"
#include "ModuleHelpers.h"
#include "ModulePaths.h"
#include "NetAnlage.h"
#include "NetCapture.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "PartialFlux.h"
#include "PressureDisplay.h"
#include "ReportUtil.h"
#include "Strangeingang.h"
#include "Teilstrecke.h"
#include "XDataBinary.h"
#include "XDataFiler.h"
#include "cad/Database.h"
#include "os/MessageBox.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
constexpr size_t kStrangausgangHandleLength = 32;

// The type-data block, byte for byte as the fields lie.
#pragma pack(push, 1)
struct StrangausgangBlock {
  float minFlowPressure;
  float coldFlow;
  float warmFlow;
  float coldContinuousFlow;
  float warmContinuousFlow;
  float givenHeight;
  int16_t heightMode;
  char handle[33];
  uint8_t continuousFlows;
  float largestSingleFlow;
};
#pragma pack(pop)
// Six floats, the 2-byte mode, 33 handle bytes, one flag byte and a last float make 64 bytes,
// which holds only with packing of 1.
static_assert(sizeof(StrangausgangBlock) == 64);
// The older block ends before largestSingleFlow, hence 4 bytes less. The result block is the 64
// type bytes plus 41 result bytes, 105 in total.
constexpr int kStrangausgangOldBlock = 60;
constexpr int kStrangausgangResultBlock = 105;
constexpr int kStrangausgangResultBytes = 41;

mvkReportUtil* strangausgangReportList(mvkNetContainer& network) {
  return network.currentAnlage ? network.currentAnlage->getReportList() : network.getReportList();
}
}  // namespace

std::unique_ptr<mvkNetBauteil> createStrangausgang(const std::string& typeName, const std::string& systemKey,
                                                   const std::string& thirdName, const std::string& handle,
                                                   std::unique_ptr<RESBUFCLASS> entityData) {
  return createComponentOf<Strangausgang>(typeName, systemKey, thirdName, handle, std::move(entityData));
}

float endComponentHeight(mvkNetBauteil& component, int heightMode, float givenHeight) {
  // Mode 1 returns the given height unchanged. Mode 0 yields 0 unless the configuration uses
  // heights; otherwise the component's height is rounded to two decimals, so 2.4567 becomes 2.46.
  if (heightMode == 1) return givenHeight;
  if (heightMode == 0 && !getC1988Config().useHeights) return 0;
  return static_cast<float>(std::round(static_cast<double>(getComponentHeight(&component)) * 100.0) / 100.0);
}

void takeEndComponentSize(AnschlussDaten& own, const AnschlussDaten& other) {
  // Equal filledDn values mean the size was already taken over, so dn, inner diameter and text are
  // left as they are.
  if (other.filledDn == own.filledDn) return;
  own.filledDn = other.dn;
  own.dn = other.dn;
  own.innerDiameter = other.innerDiameter;
  own.dimensionText = formatDnText(own.dn);
}

Strangausgang::Strangausgang(const std::string& typeName, const std::string& systemKey,
                             const std::string& thirdName, const std::string& handle,
                             std::unique_ptr<RESBUFCLASS> entityData)
    : mvkNetBauteil(typeName, systemKey, thirdName, handle, std::move(entityData), kTwStrangausgang) {
  initType();
}

void Strangausgang::initType() {
  minFlowPressure = 0;
  coldFlow = warmFlow = coldContinuousFlow = warmContinuousFlow = 0;
  givenHeight = 0;
  heightMode = 0;
  inletHandle.clear();
  continuousFlows = 1;
  largestSingleFlow = 0;
  anschluss = AnschlussDaten();
  linkValid = 0;
  linkedInlet = nullptr;
  carriedA = carriedB = 0;
  // -1 stands for no linked segment; adoptLinkedInlet sets the same value when there is no link.
  linkedSegmentSize = -1;
  heightAlongZ = false;
}

// Cuts the text to 32 characters and at the first NUL, so the handle fits the 33-byte block field
// together with its terminator.
void Strangausgang::setInletHandle(const std::string& text) {
  inletHandle = text.substr(0, std::min(text.size(), kStrangausgangHandleLength));
  const size_t nul = inletHandle.find('\0');
  if (nul != std::string::npos) inletHandle.resize(nul);
}

int Strangausgang::readTypeXData() {
  StrangausgangBlock block{};
  int found = readTypeXDataBlock(*this, &block, sizeof block);
  if (!found) {
    // Drawings may still hold the 60-byte block. It has no largest single flow, so that value is
    // set to 0 after the second attempt.
    found = readTypeXDataBlock(*this, &block, kStrangausgangOldBlock);
    block.largestSingleFlow = 0;
  }
  if (!found) return 0;
  // The last byte is forced to NUL because the stored bytes need not be terminated and
  // setInletHandle takes the array as a C string.
  block.handle[sizeof block.handle - 1] = '\0';
  minFlowPressure = block.minFlowPressure;
  coldFlow = block.coldFlow;
  warmFlow = block.warmFlow;
  coldContinuousFlow = block.coldContinuousFlow;
  warmContinuousFlow = block.warmContinuousFlow;
  givenHeight = block.givenHeight;
  heightMode = block.heightMode;
  setInletHandle(block.handle);
  continuousFlows = block.continuousFlows;
  largestSingleFlow = block.largestSingleFlow;
  return 1;
}

int Strangausgang::applyStammdaten(const BauteilStammdatensatz* record) {
  // Everything is reset before the stored block is read, so a component without a block starts
  // from these defaults.
  stammdaten = record;
  minFlowPressure = 0;
  coldFlow = warmFlow = coldContinuousFlow = warmContinuousFlow = 0;
  givenHeight = 0;
  largestSingleFlow = 0;
  heightMode = 0;
  inletHandle.clear();
  carriedA = carriedB = 0;
  linkedSegmentSize = -1;
  heightAlongZ = false;
  continuousFlows = 1;
  if (!record) return 0;
  // The read has two effects: it loads the stored values into the fields, and its result decides
  // through stammdatenApply whether record values may overwrite them.
  const bool apply = stammdatenApply(readTypeXData());
  forEachStammdatenValue(*record, [&](const std::string& key, const std::string& value) {
    const std::string tag = key.substr(0, 4);
    const double number = stammdatenNumber(value);
    if (tag == "#PMN") {
      // Turns mbar into Pa: a record value of 1000 is stored as 100000.
      if (apply) minFlowPressure = static_cast<float>(number * 100);
    } else if (tag == "#QKW") {
      // Turns l/s into m³/s, as do the other three flow keys: 0.07 becomes 0.00007.
      if (apply) coldFlow = static_cast<float>(number * 0.001);
    } else if (tag == "#QWW") {
      if (apply) warmFlow = static_cast<float>(number * 0.001);
    } else if (tag == "#QKD") {
      if (apply) coldContinuousFlow = static_cast<float>(number * 0.001);
    } else if (tag == "#QWD") {
      if (apply) warmContinuousFlow = static_cast<float>(number * 0.001);
    } else if (tag == "#BER") {
      if (apply) continuousFlows = std::atoi(value.c_str()) != 0 ? 1 : 0;
    } else if (tag == "#HOE") {
      // The return leaves only the lambda, so the remaining keys are still processed. In view mode
      // 1 the height mode is switched even when apply is false, but the height itself is then
      // kept.
      if (getComponentViewMode() != 1) return;
      if (apply) givenHeight = static_cast<float>(number);
      heightMode = 1;
      heightAlongZ = true;
    }
  });
  // When both continuous and draw-off flows are given, the flag is cleared. addFlowParts then
  // leaves the continuous parts out and marks the draw-off parts as not counted.
  if (coldContinuousFlow + warmContinuousFlow > 0 && coldFlow + warmFlow > 0) continuousFlows = 0;
  // The handle came from the stored block; a malformed one is dropped here so that
  // checkConnections does not search for it.
  if (!inletHandle.empty() && !isValidHandle(inletHandle)) {
    linkValid = 0;
    inletHandle.clear();
  }
  if (mvkNetBauteil::getDisplayName().empty()) applyStammdatenDesignation(*this, *record);
  return 1;
}

// Prefers the direct pointer and falls back to a search in the network. The result can be null,
// and callers test for that.
mvkNetTeilstrecke* Strangausgang::findSegment() const {
  if (owningSegment) return owningSegment;
  mvkNetContainer* network = getNetContainer();
  return network ? network->findTeilstreckeOf(this) : nullptr;
}

int Strangausgang::checkDesign() {
  calcRecord->mediumFlags = medium;
  calcRecord->minFlowPressure = minFlowPressure;
  mvkNetContainer* network = getNetContainer();
  // The hint needs an outlet with no link and no positive flow at all, and a current Anlage to
  // report to. Component numbers count from 0 inside and from 1 in messages.
  if (!linkedInlet && continuousFlows && coldFlow <= 0 && warmFlow <= 0 && coldContinuousFlow <= 0 &&
      warmContinuousFlow <= 0 && network && network->currentAnlage) {
    network->currentAnlage->getReportList()->addHint(
        1, langText("Hinweis Volumenstrom"),
        formatLangText("Keine Volumenstrom-Daten am Strangausgang Nr. %d.", getNumber() + 1), 0, 0, this,
        HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  }
  calcRecord->height = endComponentHeight(*this, heightMode, givenHeight);
  return 99;
}

// Rebuilds the link from the stored handle. linkValid and linkedInlet are cleared first and set
// together, so a link that no longer holds cannot survive from an earlier run.
int Strangausgang::checkConnections() {
  readFromEntity(cad::workingDatabase(), {2, 8, 9});
  linkValid = 0;
  linkedInlet = nullptr;
  mvkNetErfassung* capture = getNetErfassung();
  Strangeingang* named = nullptr;
  if (!inletHandle.empty() && isValidHandle(inletHandle) && capture) {
    named = dynamic_cast<Strangeingang*>(capture->findByHandle(inletHandle));
    mvkNetContainer* network = getNetContainer();
    mvkNetTeilstrecke* inletSegment = named ? (named->owningSegment ? named->owningSegment
                                               : network            ? network->findTeilstreckeOf(named)
                                                                    : nullptr)
                                            : nullptr;
    // A link counts only if the handle leads to a Strangeingang that lies in a segment and carries
    // the same medium. Otherwise the outlet is treated as unconnected.
    if (named && inletSegment && named->medium == medium) {
      linkedInlet = named;
      linkValid = 1;
    }
  }
  mvkNetContainer* network = getNetContainer();
  mvkNetTeilstrecke* segment = network ? findSegment() : nullptr;
  if (segment) {
    if (linkValid) {
      segment->linkedSegment =
          linkedInlet->owningSegment ? linkedInlet->owningSegment : network->findTeilstreckeOf(linkedInlet);
      // The inlet is calculated before it is queried, because the answer to request 1 supplies the
      // minimum flow pressure that replaces the outlet's own.
      linkedInlet->checkDesign();
      BerechnungsWerte values;
      linkedInlet->queryConnection(1, &values, this);
      minFlowPressure = values.minFlowPressure;
    } else {
      // Clears the segment's pointer as well, so that it does not keep leading to a segment from a
      // former link.
      segment->linkedSegment = nullptr;
    }
  }
  applyCaptureHeightMode(*this);
  // An empty handle or "0" means no link was ever wanted and is no error. The message is given
  // only for a calculation level above 0.
  if (!linkValid && segment && getC1988Config().calcLevel > 0 && !inletHandle.empty() && inletHandle != "0") {
    char first[96];
    std::snprintf(first, sizeof first, langText("Bauteil-Nr. %d, Teilstrecke-Nr. %d").c_str(),
                  getNumber() + 1, segment->number + 1);
    // Tells two causes apart: the component still exists in the capture but no longer qualifies as
    // inlet, or it is gone altogether.
    const bool known = capture && capture->findByHandle(inletHandle) != nullptr;
    std::string text =
        std::string(first) + "\n " + langText("Strangausgang ist nicht angebunden.") + "\n " +
        (known ? langText("Ein ehemals angebundener Strangeingang wird nach Änderung der Geometrie "
                          "anders verwendet.")
               : langText("Ein ehemals angebundener Strangeingang gehört nicht mehr zum erfaßten "
                          "Netz.")) +
        "\n " + langText("Abhilfe: Volumenstrom am Strangausgang eintragen.") + "\n " +
        langText("Abhilfe: Strangausgang neu verbinden.");
    // network cannot be null here, since segment is only looked up when there is a network.
    strangausgangReportList(*network)->addError(2, langText("Fehler Netzverknüpfung"), text, 0, 0, this,
                                                HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  }
  return 0;
}

// Rebuilds parts from scratch. A valid link copies the parts of the inlet's segment and ignores
// the outlet's own flows; if that segment is not found, the own flows are used after all.
void Strangausgang::addFlowParts(FluxContainer& parts) {
  parts.RemoveAll();
  if (linkedInlet && linkValid) {
    mvkNetContainer* network = getNetContainer();
    mvkNetTeilstrecke* inletSegment = linkedInlet->owningSegment
                                          ? linkedInlet->owningSegment
                                          : (network ? network->findTeilstreckeOf(linkedInlet) : nullptr);
    if (inletSegment) {
      parts.Copy(inletSegment->getFlowParts());
      return;
    }
  }
  // Draw-off flows are added in either case; the flag only decides whether they are counted.
  const uint32_t kind = continuousFlows ? PartialFlux::kCounted : PartialFlux::kNotCounted;
  const C1988Config& config = getC1988Config();
  // With method kNone the list stays empty, unless a linked segment has already supplied its parts
  // above.
  if (config.method == C1988Config::kNone) return;
  if (config.method == C1988Config::kVewin) {
    auto add = [&](float flow, uint32_t water, uint32_t flags, uint32_t consumer) {
      if (flow > 0) parts.AddFluxNl(1, flow, water, flags, consumer, 0.0, false);
    };
    add(coldFlow, PartialFlux::kCold, PartialFlux::kDrawOff, kind);
    add(warmFlow, PartialFlux::kWarm, PartialFlux::kDrawOff, kind);
    // Continuous flows take part only while the flag is set, and they are then marked as counted.
    if (continuousFlows) {
      add(coldContinuousFlow, PartialFlux::kCold, PartialFlux::kContinuous, PartialFlux::kCounted);
      add(warmContinuousFlow, PartialFlux::kWarm, PartialFlux::kContinuous, PartialFlux::kCounted);
    }
    return;
  }
  // The segment's own building type, else the configured one; without a segment type 1.
  int buildingType = 1;
  double percentage = 100;
  if (const mvkNetTeilstrecke* segment = findSegment()) {
    buildingType = segment->localBuildingType >= 1 ? segment->localBuildingType : config.buildingType;
    percentage = segment->buildingPercentage;
  }
  // Building type 7 passes a second flow, the segment's percentage of the first: 0.0002 m³/s at 50
  // percent gives 0.0001. Other types pass 0.
  auto second = [&](float flow) { return buildingType == 7 ? flow * percentage / 100 : 0.0; };
  if (coldFlow > 0) parts.AddColdFlux(buildingType, coldFlow, PartialFlux::kDrawOff, kind, second(coldFlow));
  if (warmFlow > 0) parts.AddWarmFlux(buildingType, warmFlow, PartialFlux::kDrawOff, kind, second(warmFlow));
  // This return also skips the largest single flow below, so that value has an effect only while
  // continuousFlows is set.
  if (!continuousFlows) return;
  if (coldContinuousFlow > 0)
    parts.AddColdFlux(buildingType, coldContinuousFlow, PartialFlux::kContinuous, PartialFlux::kCounted, 0.0);
  if (warmContinuousFlow > 0)
    parts.AddWarmFlux(buildingType, warmContinuousFlow, PartialFlux::kContinuous, PartialFlux::kCounted, 0.0);
  if (largestSingleFlow <= 0) return;
  for (int i = 0; i < parts.GetCount(); ++i) {
    PartialFlux* part = parts.GetAt(i);
    // The largest single flow concerns draw-off parts; continuous parts keep what they were
    // created with.
    if (!(part->flags & PartialFlux::kContinuous)) part->largestFlow = largestSingleFlow;
  }
}

// Takes pressure and pipe size from the linked inlet and stores them with the entity. It depends
// on checkConnections having set the link before.
void Strangausgang::adoptLinkedInlet() {
  if (findSegment() && linkedInlet && linkValid) {
    // Recalculates the inlet first, so that supplyPressure is read after its calculation and not
    // before.
    linkedInlet->checkDesign();
    mvkNetContainer* network = getNetContainer();
    mvkNetTeilstrecke* inletSegment = linkedInlet->owningSegment
                                          ? linkedInlet->owningSegment
                                          : (network ? network->findTeilstreckeOf(linkedInlet) : nullptr);
    if (inletSegment) {
      minFlowPressure = linkedInlet->supplyPressure;
      linkedSegmentSize = inletSegment->dimension.dn;
    }
  } else {
    // Values that mark an unlinked outlet. They are written out below too, replacing the size of
    // an earlier link in the drawing.
    linkedSegmentSize = -1;
    carriedA = 0;
    carriedB = 1;
  }
  writeToEntity(cad::workingDatabase(), {2, 8, 9});
}

// Takes the size from the linked inlet if there is one, else from the neighbour at connection 0.
// Returns -4 if neither supplies connection data.
int16_t Strangausgang::getDnText() {
  const AnschlussDaten* other = nullptr;
  if (linkValid && linkedInlet) {
    other = linkedInlet->getAnschlussData(this);
  } else {
    other = getNeighbourAnschlussData(*this, 0);
  }
  if (!other) return -4;
  takeEndComponentSize(anschluss, *other);
  dimension.dn = anschluss.dn;
  // Connection diameters are in mm, dimension in m: 20 becomes 0.02.
  dimension.innerDiameter = anschluss.innerDiameter * 0.001;
  dimension.outerDiameter = anschluss.outerDiameter * 0.001;
  return anschluss.dn;
}

int Strangausgang::getDimensionText(std::string& text) const {
  text = formatDnText(anschluss.dn);
  return anschluss.dn;
}

bool Strangausgang::readResultXData(float* values, int count) {
  unsigned char* out = reinterpret_cast<unsigned char*>(values);
  // Limits the copy to the caller's array and to 41 bytes: count 3 gives 12 bytes, count 11 would
  // be 44 and is cut to 41.
  const size_t outBytes =
      std::min<size_t>(kStrangausgangResultBytes, count > 0 ? static_cast<size_t>(count) * 4 : 0);
  // Clearing comes before the checks, so the caller sees zeros when there is no result. A null
  // array is allowed and merely asks whether a result exists.
  if (out) std::memset(out, 0, outBytes);
  unsigned char block[kStrangausgangResultBlock] = {};
  // Only a block of exactly 105 bytes carries results; a plain type block of 64 or 60 bytes
  // returns false.
  if (getXDataBinaryLength(getEntityData(), kTypeXDataApp) != kStrangausgangResultBlock) return false;
  if (!readXDataBinary(getEntityData(), kStrangausgangResultBlock, block, kTypeXDataApp, 1)) return false;
  // Skips the 64 bytes of type data in front of the results.
  if (out) std::memcpy(out, block + 64, outBytes);
  return true;
}

// The type behind argument depends on the request: 4 expects a Strangeingang pointer to fill, 5
// and 17 a float. Null is accepted for these three.
int Strangausgang::queryConnection(int request, void* argument, mvkNetBauteil* neighbour) {
  switch (request) {
    case 4:
      if (argument) *static_cast<Strangeingang**>(argument) = linkedInlet;
      return 1;
    case 5:
      if (argument) *static_cast<float*>(argument) = givenHeight;
      return 1;
    case 6:
      // Once the master data supplied a height, the request is answered with 1 here; otherwise the
      // base class decides.
      if (heightAlongZ) return 1;
      return mvkNetBauteil::queryConnection(request, argument, neighbour);
    case 17:
      if (argument) *static_cast<float*>(argument) = largestSingleFlow;
      return 1;
    case 36:
      // The flag itself is the answer, so 0 is a valid reply and no failure.
      return continuousFlows;
    default:
      return mvkNetBauteil::queryConnection(request, argument, neighbour);
  }
}

bool Strangausgang::getAttributeValue(const std::string& tag, std::string& value) const {
  char text[64];
  if (tag == "PMIN" || tag == "PMIN+") {
    std::string number;
    // Shows the calculated pressure from calcRecord, not the field, so the text is current only
    // after checkDesign.
    formatPressure(number, static_cast<double>(calcRecord->minFlowPressure), 0);
    value = tag == "PMIN+" ? number + " " + getPressureUnitText(-1) : number;
    return true;
  }
  if (tag == "LU") {
    const double sum = static_cast<double>(coldFlow) + warmFlow + coldContinuousFlow + warmContinuousFlow;
    // The sum goes to l/s and then times 10: flows of 0.0003 m³/s together are 0.3 l/s and show as
    // "3".
    std::snprintf(text, sizeof text, "%.0f", sum * 1000.0 * 10.0);
    value = text;
    return true;
  }
  // A trailing plus asks for the unit as well: for 0.00007 m³/s, QKW gives "0.07" and QKW+ adds
  // the l/s text.
  const bool withUnit = !tag.empty() && tag.back() == '+';
  const std::string base = withUnit ? tag.substr(0, tag.size() - 1) : tag;
  const float* flow = nullptr;
  if (base == "QKW") flow = &coldFlow;
  if (base == "QWW") flow = &warmFlow;
  if (base == "QKD") flow = &coldContinuousFlow;
  if (base == "QWD") flow = &warmContinuousFlow;
  if (flow) {
    const double litres = static_cast<double>(*flow) * 1000.0;
    if (withUnit)
      std::snprintf(text, sizeof text, "%.2f %s", litres, getUnitText("l/s"));
    else
      std::snprintf(text, sizeof text, "%.2f", litres);
    value = text;
    return true;
  }
  if (tag == "BEZ" && linkedInlet) {
    value = langText("Verknüpft mit:") + " " + linkedInlet->designation;
    return true;
  }
  return mvkNetBauteil::getAttributeValue(tag, value);
}

int Strangausgang::readData(mvkDbXDataFiler& filer) {
  // Only record kind 2 holds the fields of this class; for other kinds the base class has already
  // done the work.
  if (mvkNetBauteil::readData(filer) != kFilerOk || filer.recordKind() != 2) return filer.status();
  for (float* field : {&minFlowPressure, &coldFlow, &warmFlow, &coldContinuousFlow, &warmContinuousFlow,
                       &givenHeight, &largestSingleFlow})
    if (filer.status() == kFilerOk) filer.readFloat(*field);
  // Goes through an int because heightMode and continuousFlows are narrower than the 32 bits the
  // filer reads.
  int number = heightMode;
  if (filer.status() == kFilerOk && filer.readInt32(number) == kFilerOk)
    heightMode = static_cast<int16_t>(number);
  number = continuousFlows;
  if (filer.status() == kFilerOk && filer.readInt32(number) == kFilerOk)
    continuousFlows = static_cast<uint8_t>(number);
  std::string text;
  if (filer.status() == kFilerOk && filer.readString(text) == kFilerOk) setInletHandle(text);
  for (int32_t* field : {&carriedA, &carriedB, &linkedSegmentSize}) {
    number = *field;
    if (filer.status() == kFilerOk && filer.readInt32(number) == kFilerOk) *field = number;
  }
  return filer.status();
}

int Strangausgang::writeData(mvkDbXDataFiler& filer) {
  // The base part comes first in every record, as readData expects it.
  mvkNetBauteil::writeData(filer);
  if (filer.recordKind() != 2) return filer.status();
  // Seven floats, two integers, the handle and three integers. New fields belong at the end, or
  // records already stored would be read out of step.
  for (float field : {minFlowPressure, coldFlow, warmFlow, coldContinuousFlow, warmContinuousFlow,
                      givenHeight, largestSingleFlow})
    filer.writeFloat(field);
  filer.writeInt32(heightMode);
  filer.writeInt32(continuousFlows);
  filer.writeString(inletHandle);
  filer.writeInt32(carriedA);
  filer.writeInt32(carriedB);
  filer.writeInt32(linkedSegmentSize);
  return filer.status();
}
