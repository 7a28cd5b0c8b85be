/*
 * Models a water draw-off point of a pipe network: its flows, heights, flush volumes, connection
 * sizes, labels, storage and connection material. Values entered at the point are held beside
 * those of its master data record; a negative own value means "not given" and the getters then
 * fall back to the record. applyStammdaten resets and fills both sets and has to run before the
 * flow getters mean anything. checkConnections counts the cold and warm pipes, and addFlowParts,
 * the label tags and the pipe content rely on these counts. The material methods look at the boxes
 * at the connections and fill the article sets from the pipe system found there.
 */
#include "Verbraucher.h"
#include "ArticleDbImport.h"
#include "BomPositions.h"
#include "MatArtikelSet.h"
#include "SpuelplattenArtikel.h"
#include "StLList.h"

#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "Dose.h"
#include "Fliessweg.h"
#include "FluxContainer.h"
#include "Hausanschluss.h"
#include "MarvekVars.h"
#include "ModuleHelpers.h"
#include "ModulePaths.h"
#include "ModuleStrings.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "NetModelHooks.h"
#include "Nutzungseinheit.h"
#include "PartialFlux.h"
#include "PressureDisplay.h"
#include "ReportUtil.h"
#include "Strangausgang.h"
#include "Teilstrecke.h"
#include "XDataFiler.h"
#include "os/MessageBox.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <typeinfo>
#include <vector>

namespace {
// The type-data block: six floats, the height mode (16 bit), the peak-flow mode (8 bit) and the own
// nominal size (16 bit), packed, little-endian.
constexpr int kVerbraucherBlock = 29;

// The sign is the switch: -1 stands for "not given", while 0 is a real entry. An own flow of 0
// therefore hides a fixture flow of 0.00007, and an own -1 lets it through.
float verbraucherEffective(float own, float fixture) {
  return own >= 0 ? own : fixture;
}

// Id of the loadable format for two sizes; getDimensionText has a built-in format in case the
// string is absent or empty.
constexpr unsigned kVerbraucherTwoSizes = 15230;

// The own values block without the nominal size (older drawings).
constexpr int kVerbraucherShortBlock = 27;

// "%.2f" of a flow in l/s, rounded to two decimals.
std::string verbraucherFlowText(double cubicMetres) {
  // The value is rounded before printing, so 0.00015 m³/s becomes 15 hundredths of a litre and
  // prints as 0.15. Flows are held in m³/s throughout and turned into l/s only for display.
  char text[48];
  std::snprintf(text, sizeof text, "%.2f", std::round(cubicMetres * 1000 * 100) / 100);
  return text;
}
// The flush volumes of a flush plate (cold) or a flushing point (cold and warm); empty for other kinds.
std::string verbraucherFlushText(const Verbraucher& point, bool withUnit) {
  const std::string word = langText("Spülmenge");
  const std::string unit = withUnit ? std::string(" ") + getUnitText("l") : std::string();
  char text[256];
  if (point.kind == Verbraucher::kFlushPlate) {
    std::snprintf(text, sizeof text, "%s %.1f%s", word.c_str(), point.getColdFlushVolume(), unit.c_str());
    return text;
  }
  if (point.kind == Verbraucher::kFlushingPoint) {
    std::snprintf(text, sizeof text, "%s %s: %.1f%s, %s: %.1f%s", word.c_str(), langText("Kalt").c_str(),
                  point.getColdFlushVolume(), unit.c_str(), langText("Warm").c_str(),
                  point.getWarmFlushVolume(), unit.c_str());
    return text;
  }
  return {};
}
// The object attached at the connection; null without one.
mvkNetBauteil* verbraucherAttached(const mvkNetBauteil& component, int connection) {
  mvkNetBauteil* object = nullptr;
  return component.getAnschlussObject(connection, object) ? object : nullptr;
}
}  // namespace

// Overlays the values from the file that belongs to the current calculation method. Without a
// manager, a file for the method or an entry under the key, the fields keep what they had; the
// same holds for each single attribute the entry lacks.
void FixtureData::load(const std::string& recordKey) {
  const BauteilStammdatenManager* manager = getBauteilStammdatenManager();
  const std::string file = getMethodVolFile(getC1988Config().method);
  if (!manager || file.empty()) return;
  BauteilStammdatensatz* entry = manager->findFixture(file, recordKey);
  if (!entry) return;
  // The factor brings the stored number to the internal unit: a flow of 0.15 l/s is multiplied by
  // 0.001 and kept as 0.00015 m³/s.
  struct Key {
    const char* key;
    float FixtureData::*field;
    double factor;
  } keys[] = {{"#PMN", &FixtureData::minFlowPressure, 100},
              {"#QKD", &FixtureData::qkd, 0.001},
              {"#QWD", &FixtureData::qwd, 0.001},
              {"#QKW", &FixtureData::qkw, 0.001},
              {"#QWW", &FixtureData::qww, 0.001}};
  for (const Key& k : keys)
    if (const StammdatenAttribut* a = entry->findAttribute(k.key))
      this->*k.field =
          static_cast<float>(stammdatenNumber(translateStammdatenValue(a->getValue())) * k.factor);
  if (const StammdatenAttribut* a = entry->findAttribute("#BDN"))
    dn = static_cast<int16_t>(stammdatenNumber(translateStammdatenValue(a->getValue())));
}

double getDrawingHeightOf(const mvkNetBauteil& component) {
  const mvkBasePoint3d center = component.getCenter();
  const double units = getComponentViewMode() == 1 ? center.y : center.z;
  return std::round(units / getDrawingUnit(false, kVarsDrawing) / 1000.0 * 100) / 100;
}

// The geodetic height the calculation takes: given, or from the drawing above the network start.
double heightOfMode(mvkNetBauteil& component, int16_t heightMode, float givenHeight) {
  return endComponentHeight(component, heightMode, givenHeight);
}

// Translates the stored height mode into the dialog's numbering and chooses the number shown
// first. The numbering differs: stored 1 (given height) is dialog 2, stored 2 (drawn height) is
// dialog 1. heightModeOfDialog does the reverse, so both must change together.
EndHeightDialogStart startEndHeightDialog(const mvkNetBauteil& component, int16_t heightMode,
                                          float givenHeight) {
  EndHeightDialogStart start;
  const int axis = getComponentViewMode();
  const bool own = component.heightAlongZ;
  // The given height is added to the drawn one when the view looks along axis 2 or the component
  // carries its height along z itself; otherwise the coordinate alone counts.
  const double drawn = getDrawingHeightOf(component) + (axis == 2 || own ? givenHeight : 0.0f);
  if (heightMode == 1) {
    start.mode = 2;
    start.value = givenHeight;
  } else if (heightMode == 2) {
    start.mode = 1;
    start.value = static_cast<float>(drawn);
  } else {
    // With neither mode set, start.mode keeps its default and the drawn height is offered only if
    // the configuration works with heights; otherwise the dialog starts at 0.
    start.value = getC1988Config().useHeights ? static_cast<float>(drawn) : 0.0f;
  }
  if (own) {
    mvkLoadString(start.caption, 25236);
  } else {
    mvkLoadString(start.caption, 25235);
    // The axis index is turned into its letter: 1 gives 'Y', 2 gives 'Z'.
    start.caption += static_cast<char>('X' + axis);
  }
  if (!getNetContainer()) mvkLoadString(start.captureHint, 25247);
  return start;
}

// Inverse of the mapping in startEndHeightDialog: 1 and 2 change places, anything else becomes 0.
int16_t heightModeOfDialog(int dialogMode) {
  return dialogMode == 2 ? 1 : dialogMode == 1 ? 2 : 0;
}

// Picks the smallest step that holds the volume: 3.2 gives 4, exactly 5 stays 5, and 0 gives 3.
// Everything above 7 ends at 9, which is also the largest result.
double roundUpToFlushStep(double volume) {
  for (double step : {3.0, 4.0, 5.0, 6.0, 7.0})
    if (volume <= step) return step;
  return 9.0;
}

std::unique_ptr<mvkNetBauteil> createVerbraucher(const std::string& typeName, const std::string& systemKey,
                                                 const std::string& thirdName, const std::string& handle,
                                                 std::unique_ptr<RESBUFCLASS> entityData) {
  return createComponentOf<Verbraucher>(typeName, systemKey, thirdName, handle, std::move(entityData));
}

Verbraucher::Verbraucher(const std::string& typeName, const std::string& systemKey,
                         const std::string& thirdName, const std::string& handle,
                         std::unique_ptr<RESBUFCLASS> entityData)
    : mvkNetBauteil(typeName, systemKey, thirdName, handle, std::move(entityData), kTwVerbraucher) {
  initType();
}

// Puts the point into the state before any master data is applied. The -1 in the usage fields and
// in usageUnitNumber means "not determined yet", which differs from a usage of 0.
void Verbraucher::initType() {
  flushValve = 0;
  kind = kOrdinary;
  flushQuantity = 0;
  coldFlushVolume = warmFlushVolume = 0;
  resolvedUsage = presetUsage = -1;
  own = OwnValues();
  for (AnschlussDaten& a : anschluss) a = AnschlussDaten();
  coldPipes = warmPipes = 0;
  standardSet.clear();
  usageUnitNumber = -1;
  fixtureKind.clear();
  // Depends on the number of connections, so the connections must exist before this runs.
  dimensionFlag = connections.size() > 1 ? 1 : 0;
  heightAlongZ = false;
}

float Verbraucher::getQKW() const {
  return verbraucherEffective(own.qkw, fixture.getQKW());
}
float Verbraucher::getQWW() const {
  return verbraucherEffective(own.qww, fixture.getQWW());
}
float Verbraucher::getQKD() const {
  return verbraucherEffective(own.qkd, fixture.getQKD());
}
float Verbraucher::getQWD() const {
  return verbraucherEffective(own.qwd, fixture.getQWD());
}
float Verbraucher::getMinFlowPressure() const {
  return verbraucherEffective(own.minFlowPressure, fixture.getMinFlowPressure());
}

// The own size wins when it is 0 or more, then the fixture's. The -1 for "not given" does not get
// out: callers receive 0 if neither is known.
int Verbraucher::getNominalSize() const {
  if (own.dn >= 0) return own.dn;
  return fixture.dn >= 0 ? fixture.dn : 0;
}

// Tells whether the point counts in the peak flow: 0 no, 1 yes. In automatic mode it hands out
// resolvedUsage, which is -1 until something has decided it, so callers must compare with 0 or 1
// and not treat the result as a boolean.
int32_t Verbraucher::getUsageCount() const {
  switch (own.peakFlowMode) {
    case 0:
      return 0;
    case 1:
      return 1;
    default:
      return resolvedUsage;
  }
}

std::string Verbraucher::getPeakFlowModeText() const {
  static const char* const texts[] = {"@Spitzendurchfluss@nicht berücksichtigt",
                                      "@Spitzendurchfluss@berücksichtigt", "@Spitzendurchfluss@automatisch"};
  // The mode is a byte taken from stored data, so values above 2 can occur; they give an empty
  // text instead of an index past the table.
  return own.peakFlowMode <= 2 ? langText(texts[own.peakFlowMode]) : std::string();
}

void Verbraucher::setColdFlushVolume(float volume) {
  coldFlushVolume = coldFlushVolume <= 0 ? -volume : volume;
}
void Verbraucher::setWarmFlushVolume(float volume) {
  warmFlushVolume = warmFlushVolume <= 0 ? -volume : volume;
}
// Strips the origin sign before use. Flush plates get their volume rounded up to a step, so a
// stored -4.5 is returned as 5; for other kinds it is returned as 4.5.
float Verbraucher::getColdFlushVolume() const {
  const double v = std::fabs(coldFlushVolume);
  return static_cast<float>(kind == kFlushPlate ? roundUpToFlushStep(v) : v);
}
float Verbraucher::getWarmFlushVolume() const {
  const double v = std::fabs(warmFlushVolume);
  return static_cast<float>(kind == kFlushPlate ? roundUpToFlushStep(v) : v);
}

// Unpacks the block into the own values and returns 0, leaving them untouched, if no block can be
// read. applyStammdaten therefore sets its defaults before calling this.
int Verbraucher::readTypeXData() {
  unsigned char block[kVerbraucherBlock] = {};
  if (!readTypeXDataBlock(*this, block, kVerbraucherBlock, kVerbraucherShortBlock)) return 0;
  float* floats[] = {&own.minFlowPressure, &own.qkw, &own.qww, &own.qkd, &own.qwd, &own.givenHeight};
  // The values are copied bytewise because the block is packed: the nominal size starts at the odd
  // offset 27. The order of the pointers above is the order of the floats in the block.
  for (size_t i = 0; i < 6; ++i) std::memcpy(floats[i], block + 4 * i, 4);
  std::memcpy(&own.heightMode, block + 24, 2);
  own.peakFlowMode = block[26];
  std::memcpy(&own.dn, block + 27, 2);
  // The shorter block has no nominal size (read as 0); a stored one above DN 200 is no fixture size.
  if (own.dn > 200) own.dn = 0;
  return 1;
}

// Takes over a master data record. The order matters: first everything is reset to "not given",
// then the point's own block overrides the defaults, then the record fills the fixture values, and
// last the file of the calculation method overrides those. With a null record the reset still
// happens and 0 is returned.
int Verbraucher::applyStammdaten(const BauteilStammdatensatz* record) {
  stammdaten = record;
  fixture.reset();
  own.dn = -1;
  own.minFlowPressure = own.qkw = own.qww = own.qkd = own.qwd = -1;
  heightAlongZ = false;
  own.heightMode = 0;
  flushValve = 0;
  kind = kOrdinary;
  flushQuantity = coldFlushVolume = warmFlushVolume = 0;
  // Automatic is the default until the own block supplies another mode.
  own.peakFlowMode = 2;
  if (!record) return 0;
  // Must follow the resets above, which would otherwise wipe the values just read. The result also
  // decides below whether a height from the record may replace the given one.
  const bool apply = stammdatenApply(readTypeXData());
  forEachStammdatenValue(*record, [&](const std::string& key, const std::string& value) {
    const double number = stammdatenNumber(value);
    if (key == "#PMN")
      fixture.minFlowPressure = static_cast<float>(number * 100);
    else if (key == "#QKW")
      fixture.qkw = static_cast<float>(number * 0.001);
    else if (key == "#QWW")
      fixture.qww = static_cast<float>(number * 0.001);
    else if (key == "#QKD")
      fixture.qkd = static_cast<float>(number * 0.001);
    else if (key == "#QWD")
      fixture.qwd = static_cast<float>(number * 0.001);
    else if (key == "#BDN")
      fixture.dn = static_cast<int16_t>(number);
    else if (key == "#ASK")
      kind = static_cast<int16_t>(number);
    else if (key == "#STP")
      fixtureKind = value;
    else if (key == "#DSP")
      flushValve = static_cast<int>(number) > 0 ? 1 : 0;
    else if (key == "#SPM")
      flushQuantity = static_cast<float>(number);
    else if (key == "#BER")
      presetUsage = static_cast<int32_t>(number);
    else if (key == "#HOE") {
      // A height in the record matters only in view mode 1. It then switches the point to the
      // given height and to height along z, even if the number itself is not taken over.
      if (getComponentViewMode() == 1) {
        if (apply) own.givenHeight = static_cast<float>(number);
        own.heightMode = 1;
        heightAlongZ = true;
      }
    } else if (key == "#STD")
      standardSet = value;
  });
  // Has to wait until the loop has delivered the kind. A flushing point stays out of the peak flow
  // whatever mode its own block carried.
  if (kind == kFlushingPoint) own.peakFlowMode = 0;
  if (mvkNetBauteil::getDisplayName().empty()) applyStammdatenDesignation(*this, *record);
  // Runs last so that values of the method's file replace those just read from the record.
  fixture.load(record->number);
  return 1;
}

// Recounts the pipes per medium. The warm bit is tested first, so a neighbour with both bits
// counts once, as warm; one with neither bit is not counted. Open connections are skipped.
int Verbraucher::checkConnections() {
  usageUnitNumber = -1;
  coldPipes = warmPipes = 0;
  for (int i = 0; i < getConnectionCount(); ++i) {
    const mvkNetBauteil* attached = verbraucherAttached(*this, i);
    if (!attached) continue;
    if (attached->medium & 2)
      ++warmPipes;
    else if (attached->medium & 1)
      ++coldPipes;
  }
  return 0;
}

// Fills parts with this point's share of the flow for one medium; code 1 is cold, anything else
// warm. The list is emptied first, so it ends up empty when the method is unknown or the point has
// no suitable flow.
void Verbraucher::addFlowParts(FluxContainer& parts, uint16_t mediumCode) {
  checkConnections();
  parts.RemoveAll();
  if (kind == kFlushingPoint) own.peakFlowMode = 0;
  double w = getQWW(), k = getQKW(), wd = getQWD(), kd = getQKD();
  // Moves a flow to the other medium if that one has none of its own. At a point with just a warm
  // pipe, cold 0.00007 and warm 0 become warm 0.00007 and cold 0. If both are set, neither
  // changes, so no flow is added twice.
  auto move = [](double& to, double& from) {
    if (from > 0 && to == 0) {
      to = from;
      from = 0;
    }
  };
  if (warmPipes > 0 && coldPipes == 0) {
    move(w, k);
    move(wd, kd);
  } else if (coldPipes > 0 && warmPipes == 0) {
    move(k, w);
    move(kd, wd);
  }
  const int32_t usage = getUsageCount();
  // A point left out of the peak flow loses its continuous flow here, which lets its ordinary
  // draw-off flow be added below as not counted. Clearing it later would suppress both.
  if (usage == 0) kd = wd = 0;
  const uint32_t consumerKind = usage == 1 ? PartialFlux::kCounted : PartialFlux::kNotCounted;
  const bool cold = mediumCode == 1;
  const double flow = cold ? k : w;
  const double continuous = cold ? kd : wd;
  const int method = getC1988Config().method;
  if (method == C1988Config::kVewin) {
    const uint32_t medium = cold ? PartialFlux::kCold : PartialFlux::kWarm;
    // A continuous flow takes the place of the draw-off flow: at most one of the two parts is
    // added. A continuous flow is added only with usage 1, so a point still at -1 with such a flow
    // adds nothing.
    if (continuous <= 0 && flow > 0)
      parts.AddFluxNl(1, flow, medium, PartialFlux::kDrawOff, consumerKind, 0, flushValve);
    if (continuous > 0 && usage == 1)
      parts.AddFluxNl(1, continuous, medium, PartialFlux::kContinuous, PartialFlux::kCounted, 0, flushValve);
    return;
  }
  if (method != C1988Config::kDin1988_3 && method != C1988Config::kDin1988_300 &&
      method != C1988Config::kSvgw)
    return;
  int buildingType = 1;
  double factor = 1;
  // The building type of the section goes before that of the configuration; a local type below 1
  // means none is set. Without an owning section, type 1 and factor 1 apply.
  if (owningSegment) {
    buildingType = owningSegment->localBuildingType >= 1 ? owningSegment->localBuildingType
                                                         : getC1988Config().buildingType;
    // Type 7 uses a percentage: at 40 the factor is 0.4, so a draw-off flow of 0.00015 is passed
    // with 0.00006 as its second value.
    if (buildingType == 7) factor = owningSegment->buildingPercentage / 100.0;
  }
  auto add = [&](double value, uint32_t flag, uint32_t kindFlag, double second) {
    if (cold)
      parts.AddColdFlux(buildingType, value, flag, kindFlag, second);
    else
      parts.AddWarmFlux(buildingType, value, flag, kindFlag, second);
  };
  if (continuous <= 0 && flow > 0) add(flow, PartialFlux::kDrawOff, consumerKind, flow * factor);
  if (continuous > 0 && usage == 1) add(continuous, PartialFlux::kContinuous, PartialFlux::kCounted, 0);
}

// True only if the point is counted and none of its four flows is positive. Points that are not
// counted or still undecided may be without flows.
bool Verbraucher::lacksFlowData() const {
  return getUsageCount() == 1 && getQKW() <= 0 && getQWW() <= 0 && getQKD() <= 0 && getQWD() <= 0;
}

// Tells whether checkDesign touches nothing but this object. Points lacking flow data write a hint
// to the shared report list. The exact type is compared because a derived class may bring its own
// check.
bool Verbraucher::designCheckStaysLocal() const {
  return typeid(*this) == typeid(Verbraucher) && !lacksFlowData();
}

// Copies medium, minimum pressure and height into the calculation record, then reports a counted
// point without flows.
int Verbraucher::checkDesign() {
  calcRecord->mediumFlags = medium;
  calcRecord->minFlowPressure = getMinFlowPressure();
  calcRecord->height = static_cast<float>(heightOfMode(*this, own.heightMode, own.givenHeight));
  // Before the test below, so that a flushing point counts as usage 0 and gets no hint about
  // lacking flows.
  if (kind == kFlushingPoint) own.peakFlowMode = 0;
  if (lacksFlowData()) {
    mvkNetContainer* network = getNetContainer();
    if (network && network->currentAnlage)
      network->currentAnlage->getReportList()->addHint(
          1, langText("Hinweis Volumenstrom"),
          formatLangText("Keine Volumenstrom-Daten an Zapfstelle Nr. %d.", getNumber() + 1), 0, 0, this,
          HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  }
  return 99;
}

// Returns the record of the connection at which the asker hangs, or null if it is not attached
// here or its index lies beyond the records. The pointer leads into this object, so changes
// through it take effect here.
AnschlussDaten* Verbraucher::getAnschlussData(mvkNetBauteil* asker) {
  const int index = findConnectionOf(*this, asker);
  return index >= 0 && index < static_cast<int>(anschluss.size()) ? &anschluss[static_cast<size_t>(index)]
                                                                  : nullptr;
}

// Takes the sizes from the neighbours and returns the common nominal size, or 0 if the connections
// differ: 15 and 15 give 15, while 15 and 20 give 0. If a neighbour has no record the result is
// -4; this is settled before the first write, so the own records then stay unchanged.
int16_t Verbraucher::getDnText() {
  const size_t count = std::min(static_cast<size_t>(getConnectionCount()), anschluss.size());
  std::array<const AnschlussDaten*, 4> records{};
  for (size_t i = 0; i < count; ++i) {
    mvkNetBauteil* attached = verbraucherAttached(*this, static_cast<int>(i));
    if (!attached) continue;
    if (attached->getType() == kTwDose) {
      // Through a connection box: the box's last pipe other than this point.
      for (int j = 0; j < attached->getConnectionCount(); ++j) {
        mvkNetBauteil* pipe = verbraucherAttached(*attached, j);
        if (pipe && pipe != this && pipe->getType() == kTwRohr) records[i] = pipe->getAnschlussData(attached);
      }
    } else {
      records[i] = attached->getAnschlussData(this);
    }
    if (!records[i]) return -4;
  }
  int16_t largest = 0;
  for (size_t i = 0; i < count; ++i) {
    if (!records[i]) continue;
    AnschlussDaten& a = anschluss[i];
    // Copied only on a change of the filled-in size, so that an unchanged connection keeps its
    // other values and text.
    if (records[i]->filledDn != a.filledDn) {
      a.filledDn = a.dn = records[i]->filledDn;
      a.innerDiameter = records[i]->innerDiameter;
      a.dimensionText = formatDnText(a.dn);
    }
    largest = std::max(largest, a.dn);
  }
  bool allLargest = true;
  const AnschlussDaten* first = nullptr;
  for (size_t i = 0; i < count; ++i) {
    if (!records[i]) continue;
    if (anschluss[i].dn != largest) allLargest = false;
    if (!first && anschluss[i].dn == largest) first = &anschluss[i];
  }
  dimension.dn = allLargest ? anschluss[0].dn : 0;
  // The diameters come from the first connection with the largest size, even if the common size is
  // 0. The factor 0.001 turns millimetres into metres.
  if (first) {
    dimension.innerDiameter = first->innerDiameter * 0.001;
    dimension.outerDiameter = first->outerDiameter * 0.001;
  }
  return dimension.dn;
}

// Builds the size text for one to four connections; for other counts the text is left as passed
// in. The return value is the size of the first connection in each case.
int Verbraucher::getDimensionText(std::string& text) const {
  char buffer[64];
  switch (connections.size()) {
    case 1:
      text = formatDnText(anschluss[0].dn);
      break;
    case 2: {
      std::string format;
      // The loaded string is used directly as the printf format for two integers, so it must
      // contain exactly two %d.
      if (!mvkLoadString(format, kVerbraucherTwoSizes) || format.empty()) format = "DN%d/DN%d";
      std::snprintf(buffer, sizeof buffer, format.c_str(), anschluss[0].dn, anschluss[1].dn);
      text = buffer;
      break;
    }
    case 3:
      std::snprintf(buffer, sizeof buffer, "%d/%d/%d", anschluss[0].dn, anschluss[1].dn, anschluss[2].dn);
      text = buffer;
      break;
    case 4:
      std::snprintf(buffer, sizeof buffer, "%d/%d/%d/%d", anschluss[0].dn, anschluss[1].dn, anschluss[2].dn,
                    anschluss[3].dn);
      text = buffer;
      break;
    default:
      break;
  }
  return anschluss[0].dn;
}

// Answers numbered requests about the point and leaves the others to the base. Requests 5 and 34
// write through the argument, as float and int16_t respectively, so callers must pass that very
// type; null is accepted and just confirms the request.
int Verbraucher::queryConnection(int request, void* argument, mvkNetBauteil* neighbour) {
  switch (request) {
    case 5:
      if (argument) *static_cast<float*>(argument) = own.givenHeight;
      return 1;
    case 6:
      return heightAlongZ ? 1 : mvkNetBauteil::queryConnection(request, argument, neighbour);
    case 34:
      if (argument) *static_cast<int16_t*>(argument) = static_cast<int16_t>(getNominalSize());
      return 1;
    case 36:
      return getUsageCount() == 1 ? 1 : 0;
    case 106:
      // Asks for own entries, not effective values: an own flow of 0 answers yes, a flow known
      // only from the fixture answers no.
      return own.qww >= 0 || own.qwd >= 0 || own.qkw >= 0 || own.qkd >= 0 ? 1 : 0;
    case 107:
      return own.minFlowPressure >= 0 ? 1 : 0;
    default:
      return mvkNetBauteil::queryConnection(request, argument, neighbour);
  }
}

// Gives the text for a label tag; a trailing plus in the tag asks for the unit as well. A known
// tag returns true even if its text is empty, as happens for a medium without a pipe. The pipe
// counts must be current, so checkConnections has to have run.
bool Verbraucher::getAttributeValue(const std::string& tag, std::string& value) const {
  const std::string flowUnit = getUnitText("l/s");
  const bool plus = !tag.empty() && tag.back() == '+';
  if (tag == "DN") {
    value = std::to_string(getNominalSize());
  } else if (tag == "PMIN" || tag == "PMIN+") {
    formatPressure(value, getMinFlowPressure(), 0);
    if (plus) value += " " + getPressureUnitText(-1);
  } else if (tag == "QK+" || tag == "QW+") {
    const bool cold = tag == "QK+";
    const double flow = cold ? getQKW() + getQKD() : getQWW() + getQWD();
    const bool continuous = (cold ? getQKD() : getQWD()) > 0;
    char text[96];
    std::snprintf(text, sizeof text, "%.2f%s %s", flow * 1000, flowUnit.c_str(), continuous ? "(D)" : "");
    value = (cold ? coldPipes : warmPipes) > 0 ? text : "";
  } else if (tag == "WERT") {
    // The scheme's craftsman label: the point's flow, one value when cold and hot agree.
    std::vector<double> flows;
    if (coldPipes > 0) flows.push_back(getQKW() + getQKD());
    // The tolerance of 1e-9 m³/s absorbs rounding noise. Cold and warm of 0.07 l/s each print as
    // one 0.07; cold 0.15 and warm 0.07 print as "0.15 / 0.07".
    if (warmPipes > 0 && (flows.empty() || std::fabs(flows[0] - getQWW() - getQWD()) > 1e-9))
      flows.push_back(getQWW() + getQWD());
    value.clear();
    for (double flow : flows) value += (value.empty() ? "" : " / ") + verbraucherFlowText(flow);
    if (!value.empty()) value += " " + flowUnit;
  } else if (tag == "QKW" || tag == "QKD" || tag == "QWW" || tag == "QWD" || tag == "QKW+" || tag == "QKD+" ||
             tag == "QWW+" || tag == "QWD+") {
    // The letters of the tag choose the value: the second is the medium (K cold, otherwise warm),
    // the third the kind of flow (D continuous).
    const bool cold = tag[1] == 'K';
    const bool continuous = tag[2] == 'D';
    const double flow = cold ? (continuous ? getQKD() : getQKW()) : (continuous ? getQWD() : getQWW());
    value =
        (cold ? coldPipes : warmPipes) > 0 ? verbraucherFlowText(flow) + (plus ? " " + flowUnit : "") : "";
  } else if (tag == "LU") {
    // A continuous flow replaces the draw-off flow of its medium. One loading unit stands for 0.1
    // l/s: cold and warm of 0.1 l/s each make 0.2 l/s and print as 2.
    const double coldFlow = getQKD() > 0 ? getQKD() : getQKW();
    const double warmFlow = getQWD() > 0 ? getQWD() : getQWW();
    char text[96];
    std::snprintf(text, sizeof text, "%s: %.0f", langText("@Loading Unit@LU").c_str(),
                  (coldFlow + warmFlow) * 1000 * 10);
    value = text;
  } else if (tag == "NE") {
    value = getUsageUnitLabel();
  } else if (tag == "SPM" || tag == "SPM+") {
    value = verbraucherFlushText(*this, plus);
  } else if (tag == "TEW" || tag == "TEK") {
    const bool cold = tag == "TEK";
    const double flow = (cold ? coldPipes : warmPipes) > 0 ? (cold ? getQKW() : getQWW()) : 0.0;
    char text[64];
    const char* side = cold ? "k" : "w";
    // Points with a flush valve follow a different conversion from flow to units and are labelled
    // SE instead of TE.
    if (flushValve)
      std::snprintf(text, sizeof text, "SE(%s) = %.2f", side, vewinUnitsFourthPower(flow));
    else
      std::snprintf(text, sizeof text, "TE(%s) = %.2f", side, vewinUnitsSquare(flow));
    value = text;
  } else if (tag == "CVK+" || tag == "CVW+") {
    value.clear();
    // Tests the own entries, so continuous flows that come solely from the fixture leave the text
    // empty; both media must have one.
    if (own.qkd > 0 && own.qwd > 0) {
      const bool cold = tag == "CVK+";
      const double flow = (cold ? coldPipes : warmPipes) > 0 ? (cold ? getQKD() : getQWD()) : 0.0;
      value = std::string(cold ? "CV(k) = " : "CV(w) = ") + verbraucherFlowText(flow) + " " + flowUnit;
    }
  } else {
    return mvkNetBauteil::getAttributeValue(tag, value);
  }
  return true;
}

// Names the usage unit of the point's section. A unit without a name is described by the place of
// its first point whose riser has a name, as riser, storey and room without the empty parts;
// failing that, a placeholder text is returned. The label stays empty unless the configuration
// asks for it and the method supports usage units.
std::string Verbraucher::getUsageUnitLabel() const {
  const C1988Config& config = getC1988Config();
  if (!owningSegment || !config.considerNe || !config.neLabel || config.method != C1988Config::kDin1988_300)
    return {};
  const int32_t index = owningSegment->usageUnitIndex;
  const Nutzungseinheit* unit = index >= 0 ? config.usageUnits.getAt(static_cast<size_t>(index)) : nullptr;
  if (!unit) return {};
  if (!unit->name.empty()) return unit->name;
  for (const mvkNetBauteil* point : unit->bauteile) {
    const mvkNetTeilstrecke* segment = point ? point->owningSegment : nullptr;
    if (!segment) continue;
    std::string riser, storey, room;
    getAmbientLocationNames(segment->location.riser(), segment->location.storey(), segment->location.room(),
                            riser, storey, room);
    if (riser.empty()) continue;
    std::string text;
    for (const std::string* part : {&riser, &storey, &room})
      if (!part->empty()) text += (text.empty() ? "" : ", ") + *part;
    return text;
  }
  return langText("<Unbenannt>");
}

// Finds the first flow path ending at this point for the wanted medium. A path is cold if its
// medium flags are exactly 1; with other flags it counts as warm. Returns null if none fits.
mvkNetFliessweg* Verbraucher::findFlowPathTo(bool cold) const {
  mvkNetFliesswegIterator paths(getNetContainer(), 0);
  for (mvkNetFliessweg* path : paths.getItems())
    if (path && path->endBauteil == this && (path->calcRecord.mediumFlags == 1) == cold) return path;
  return nullptr;
}

namespace {
// Content of the last pipe section before a flushing point, in litres. It is 0 for other kinds,
// and also when the medium does not have exactly one pipe, as the supplying pipe would then be
// ambiguous.
double verbraucherPipeContent(const Verbraucher& point, bool cold) {
  if (point.kind != Verbraucher::kFlushingPoint || (cold ? point.coldPipes : point.warmPipes) != 1) return 0;
  const mvkNetFliessweg* path = point.findFlowPathTo(cold);
  if (!path) return 0;
  const auto& segments = path->getTeilstrecken();
  // Searches backwards from the point and skips sections without length. A flow area of 0.0002 m²
  // over 5 m gives 0.001 m³, times 1000 is 1 litre.
  for (auto s = segments.rbegin(); s != segments.rend(); ++s) {
    const double length = (*s)->getLength();
    if (length > 0) return (*s)->dimension.getFlowArea() * length * 1000;
  }
  return 0;
}
}  // namespace

double Verbraucher::getColdPipeContent() const {
  return verbraucherPipeContent(*this, true);
}

double Verbraucher::getWarmPipeContent() const {
  return verbraucherPipeContent(*this, false);
}

// Each method family has its own category of fixtures; an unknown method gives an empty name.
std::string Verbraucher::getStammdatenCategory() const {
  switch (getC1988Config().method) {
    case C1988Config::kDin1988_3:
    case C1988Config::kDin1988_300:
      return "Trinkwasser_Verbraucher";
    case C1988Config::kVewin:
      return "Trinkwasser_Verbraucher_Vewin";
    case C1988Config::kSvgw:
      return "Trinkwasser_Verbraucher_SVGW";
    default:
      return {};
  }
}

// Reads the fields in exactly the order writeData puts them out, after those of the base. Each
// read depends on the status, so a record that ends early leaves the remaining fields at their
// present values. Records of a kind other than 2 carry none of these fields.
int Verbraucher::readData(mvkDbXDataFiler& filer) {
  if (mvkNetBauteil::readData(filer) != kFilerOk || filer.recordKind() != 2) return filer.status();
  float* floats[] = {&own.minFlowPressure, &own.qkw, &own.qww, &own.qkd, &own.qwd, &own.givenHeight};
  for (float* f : floats) {
    float v = *f;
    if (filer.status() == kFilerOk && filer.readFloat(v) == kFilerOk) *f = v;
  }
  int number = 0;
  if (filer.status() == kFilerOk && filer.readInt32(number) == kFilerOk)
    own.heightMode = static_cast<int16_t>(number);
  if (filer.status() == kFilerOk && filer.readInt32(number) == kFilerOk)
    own.peakFlowMode = static_cast<uint8_t>(number);
  if (filer.status() == kFilerOk && filer.readInt32(number) == kFilerOk)
    own.dn = static_cast<int16_t>(number);
  // Computed flush volumes and an unset flush quantity are not taken from the record.
  for (float* f : {&coldFlushVolume, &flushQuantity, &warmFlushVolume}) {
    float v = 0;
    if (filer.status() == kFilerOk && filer.readFloat(v) == kFilerOk && v > 0) *f = v;
  }
  return filer.status();
}

// The field order is the storage format: a new field may only go at the end, together with
// readData, or older drawings are misread. Computed flush volumes go out with their minus sign and
// are skipped on reading.
int Verbraucher::writeData(mvkDbXDataFiler& filer) {
  mvkNetBauteil::writeData(filer);
  if (filer.recordKind() != 2) return filer.status();
  for (float v : {own.minFlowPressure, own.qkw, own.qww, own.qkd, own.qwd, own.givenHeight})
    filer.writeFloat(v);
  filer.writeInt32(own.heightMode);
  filer.writeInt32(own.peakFlowMode);
  filer.writeInt32(own.dn);
  for (float v : {coldFlushVolume, flushQuantity, warmFlushVolume}) filer.writeFloat(v);
  return filer.status();
}

// Counts the pipes at the boxes on connections 0 (A) and 1 (B) and returns whether there is a box
// at all. Besides the four results it changes the point itself: pipe system, installation kind and
// connection layout are taken over from what is found.
bool Verbraucher::analyseConnectionBoxes(int& pipesAtA, int& pipesAtB, int& mediumA, int& mediumB) {
  pipesAtA = pipesAtB = mediumA = mediumB = 0;
  bool found = false;
  for (int box = 0; box < 2; ++box) {
    mvkNetBauteil* dose = verbraucherAttached(*this, box);
    if (!dose || dose->getType() != kTwDose) continue;
    found = true;
    int& pipes = box == 0 ? pipesAtA : pipesAtB;
    int& boxMedium = box == 0 ? mediumA : mediumB;
    for (int j = 0; j < dose->getConnectionCount(); ++j) {
      mvkNetBauteil* pipe = verbraucherAttached(*dose, j);
      if (!pipe || pipe->getType() != kTwRohr) continue;
      if (pipe->pipeSystem) pipeSystem = pipe->pipeSystem;
      if (const auto* typed = dynamic_cast<const Dose*>(dose)) installationKind = typed->kindIndex;
      // A pipe without either medium bit keeps the medium found so far; otherwise the last pipe
      // decides. Cold is tested first here.
      boxMedium = (pipe->medium & 1) ? 1 : (pipe->medium & 2) ? 2 : boxMedium;
      ++pipes;
    }
  }
  // One box with one or two pipes of one medium, or two boxes: the media at A and B decide.
  int layout = -1;
  // With one box the layout is 0 or 1 for one or two cold pipes and 2 or 3 for one or two warm
  // ones. With two boxes, one pipe each is 4 and two each is 5. Three pipes give 6 or 7, mirrored
  // by medium: cold at A with two pipes there is 6, warm at A with two pipes there is 7.
  if (pipesAtB == 0 && (mediumA == 1 || mediumA == 2) && (pipesAtA == 1 || pipesAtA == 2))
    layout = (mediumA == 1 ? 0 : 2) + pipesAtA - 1;
  else if (pipesAtA == 1 && pipesAtB == 1 && mediumA)
    layout = 4;
  else if (pipesAtA == 2 && pipesAtB == 2 && mediumA)
    layout = 5;
  else if (mediumA == 1 && pipesAtA + pipesAtB == 3 && pipesAtB > 0)
    layout = pipesAtA == 2 ? 6 : 7;
  else if (mediumA == 2 && pipesAtA + pipesAtB == 3 && pipesAtB > 0)
    layout = pipesAtA == 1 ? 6 : 7;
  // An arrangement that matches none of the cases leaves the earlier layout in place.
  if (layout >= 0) connectionLayout = layout;
  return found;
}

// Bill of materials: the accessories of the master data; a hygiene flushing point adds its connection
// material, every other point the base's positions.
namespace {
// The flush plate of manufacturer "QUIL" (kind 1) under its description; kind 2 lists nothing here.
// Without that manufacturer's record the texts of another record would be read: nothing is listed.
void verbraucherFlushPlatePositions(int16_t kind, StLList& components, double quantity) {
  if (matdb::MatSelectRecord("QUIL") < 0) return;
  matdb::ArtikelSet set;
  SpuelplattenArtikel plate;
  if (kind == Verbraucher::kFlushPlate && plate.load(SpuelplattenArtikel::defaultPath()))
    matdb::MatSet_AddArticle(set.get(), 1.0f, matdb::MatStringToHandle(plate.number.c_str()), 0);
  matdb::MatSet_ExpandSets(set.get());
  bom::addPreTextPositions(components, set.get(), plate.text, bom::currentRecordTexts(), langText("Quillon"),
                           "QUIL", quantity);
  // The manufacturer's record was made current above, and the texts are read from the current
  // record. The switch back must therefore come after the positions are added, and must not be
  // left out, or later lookups would go to the wrong record.
  selectCatalogueRecord();
}
}  // namespace

// Adds the flush plate, then the accessories, then either the connection material of a flushing
// point or the positions of the base. The base receives the plain factor, not the quantity already
// multiplied for this point.
bool Verbraucher::addBillOfMaterials(StLList& components, StLList& articles, double factor) {
  const double quantity = bom::multiplied(*this, factor);
  if (kind == kFlushPlate || kind == kFlushingPoint)
    verbraucherFlushPlatePositions(kind, components, quantity);
  if (stammdaten) {
    std::string source, sourceKey;
    bom::accessorySource(*this, source, sourceKey);
    for (const bom::Accessory& accessory : bom::accessoriesOf(stammdaten))
      components.AddPosition(static_cast<float>(accessory.quantity * quantity), accessory.unit, source,
                             sourceKey, accessory.number, accessory.text, "", 0, "", 0);
  }
  if (kind == kFlushingPoint) {
    getArticleInfo2(components, articles, quantity);
    return true;
  }
  return mvkNetBauteil::addBillOfMaterials(components, articles, factor);
}

// ---- Material determination ----

#include "ArticleDbImport.h"
#include "Config1988.h"
#include "MatArtikelSet.h"
#include "MaterialDetermination.h"
#include "RohrNetzSystem.h"

// The connection set of the pipe system for the way the point hangs at its wall outlets, the
// transitions from the outlet pipes to the set and the sleeves.
void Verbraucher::determineMaterial(int32_t*) {
  // Works in a fixed order: clear old results, read stored articles, analyse the outlets, load the
  // set, report what is lacking, then add transitions and sleeves. Later steps use the pipe system
  // and sizes found by earlier ones.
  CMatArtikelSet* set = getArticleSet();
  matdb::MatSet_RemoveAll(getConnectionArticleSet());
  connectionLayout = 0;
  installationKind = 0;
  const C1988Config& config = getC1988Config();
  const bool stored = readStoredArticles(*this, set);
  const WallOutletAnalysis outlets = analyseWallOutlets(*this);
  if (outlets.system) pipeSystem = outlets.system;
  connectionLayout = outlets.installationKind;
  installationKind = outlets.outletKind;
  std::vector<int32_t> sizes = outlets.sizes;
  // Moves the real sizes to the front in their order, so 0, 15, 0, 20 becomes 15, 20, 0, 0. The
  // code below takes the first two entries as the sizes to join, so the list needs at least two.
  std::stable_partition(sizes.begin(), sizes.end(), [](int32_t size) { return size != 0; });
  const std::vector<std::string> standard = lookupStammdatenValues(stammdaten, "#STD");
  const std::string setName = standard.empty() ? std::string() : langText(standard.front().c_str());
  // Everything below dereferences the pipe system, so an unusable one ends the work here.
  if (!checkMaterialPipeSystem(pipeSystem)) return;
  uint32_t types[4] = {0, 0, 0, 0};
  // Stored articles are kept: loading a set would replace the user's choice. The types then stay 0
  // for the search for transitions.
  if (outlets.atOutlet && !stored) {
    WallOutletAnalysis packed = outlets;
    packed.sizes = sizes;
    loadApparatusSet(*this, packed, setName, types);
  }
  if (config.catalogueId != "USER") {
    std::string hint;
    if (!outlets.atOutlet)
      hint = formatLangText(
          "%s Nr. %d: Bauteil ist nicht mit Anschlussdose angebunden (über Anbindebefehl).\n Es "
          "kann kein Material ermittelt werden.",
          getDisplayName().c_str(), getNumber() + 1);
    else if (!stored && set->setKey == 0)  // a stored record is the user's choice, not a failed search
      hint = formatLangText("%s Nr. %d: Keine Anschluß-Materialien für diese Einbauart gefunden.",
                            getDisplayName().c_str(), getNumber() + 1);
    mvkNetContainer* network = getNetContainer();
    if (!hint.empty() && network && network->currentAnlage)
      network->currentAnlage->getReportList()->addHint(23, langText("Hinweis Materialermittlung"), hint, 0, 0,
                                                       this, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  }
  // Only the last transition tells whether the hint is due.
  CMatArtikelSet* connectionSet = getConnectionArticleSet();
  MATHANDLE last[2] = {static_cast<MATHANDLE>(sizes[0]), types[0]};
  bool joined = pipeSystem->FindReducers(connectionSet, last[0], last[1], 0, false);
  // A zero means there is no second pipe; the result for the first then stands.
  if (sizes[1] != 0) {
    last[0] = static_cast<MATHANDLE>(sizes[1]);
    last[1] = types[1];
    joined = pipeSystem->FindReducers(connectionSet, last[0], last[1], 0, false);
  }
  if (!joined) reportMissingReductions(this, last[0], last[1]);
  // Sleeves are added only if the outlets ask for them, a sleeve table exists and the chosen set
  // does not already contain an article with a sleeve, which would otherwise be counted twice.
  if (!outlets.sleeveRequest || (!getSleeveTable(true) && !getSleeveTable(false)) ||
      pipeSystem->HasArticleWithSleeve(*set))
    return;
  selectCatalogueRecord();
  hasPipeWithConnection(sizes);
  addWallOutletSleeves(*this, sizes, outlets.media[0] == kTwKalt);
}

#include "ReportUtil.h"

// Lets the user edit the connection material. Returns 2 if a message explains why this is
// impossible, and 1 once the dialog was shown, whether or not it was confirmed.
int Verbraucher::chooseManifoldSet(ui::CWnd*) {
  CMatArtikelSet* set = getArticleSet();
  readStoredArticles(*this, set);
  int pipesA = 0, pipesB = 0, mediumA = 0, mediumB = 0;
  // Beyond the counts, this call refreshes pipe system, installation kind and layout, which the
  // checks and the dialog below depend on.
  const bool atBox = analyseConnectionBoxes(pipesA, pipesB, mediumA, mediumB);
  auto refuse = [](const std::string& text) {
    mvkMessageBox(text, 0x40);
    return 2;
  };
  if (!atBox)
    return refuse(langText(pipeSystem ? "Verbraucher hat keine Anschlussdose!"
                                      : "Die Einbauart wurde an diesem Bauteil nicht zugewiesen!"));
  if (!pipeSystem)
    return refuse(langText(
        "Anschlußdaten können erst dann bearbeitet werden,\nwenn vorher einmal Material ermittelt wurde "
        "(s. Konfiguration)\nund auch Hersteller-Material gewählt wurde."));
  WallOutletAnalysis outlets = analyseWallOutlets(*this);
  std::stable_partition(outlets.sizes.begin(), outlets.sizes.end(), [](int32_t size) { return size != 0; });
  if (outlets.sizes[0] == 0) return refuse(langText("Dose hat kein Anschluss an ein Rohr gefunden!"));
  const std::vector<std::string> standard = lookupStammdatenValues(stammdaten, "#STD");
  std::string setName = standard.empty() ? std::string() : langText(standard.front().c_str());
  // The point's own kind and layout replace those of the outlet analysis, so the set is searched
  // for the arrangement the dialog will show.
  outlets.outletKind = installationKind;
  outlets.installationKind = connectionLayout;
  float total = 0;
  for (MATLISTPOS pos = matdb::MatSet_GetHeadPosition(set); pos;)
    total += matdb::MatSet_GetNext(set, pos)->quantity;
  // An empty set, or one whose quantities add up to nothing, is filled with a proposal first;
  // stored articles with a quantity are edited as they are.
  if (!(total > 0)) {
    uint32_t types[4] = {0, 0, 0, 0};
    loadApparatusSet(*this, outlets, setName, types);
    if (set->setKey == 0) {
      const char* text = mvkLoadStringBuffer(25261);
      return refuse(text ? text : "");
    }
  }
  int kind = installationKind;
  if (pipeSystem->editComponentMaterials(set, nullptr, setName, kind, connectionLayout, 0, false, false) ==
      1) {
    C1988Config& config = getC1988Config();
    // The edited material makes results beyond sizing stale, so the level is lowered to kSized; a
    // lower level is not raised.
    if (config.calcLevel > C1988Config::kSized) config.calcLevel = C1988Config::kSized;
    // The record goes into the entity data first, since the next call writes that data to the
    // drawing.
    writeArticleRecord(entityData.get(), set, config.stockList.c_str(), 0);
    writeXDataToEntity();
    if (kind != installationKind) {
      installationKind = kind;
      // The boxes are told too, because analyseConnectionBoxes takes the installation kind from
      // them and would bring back the old one on the next call. Neighbours that are not boxes are
      // skipped by the cast.
      for (int box = 0; box < 2; ++box)
        if (auto* dose = dynamic_cast<Dose*>(getNeighbour(box))) dose->applyInstallationKind(kind);
    }
  }
  return 1;
}
