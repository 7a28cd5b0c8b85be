// The differential-pressure controller and its sensor.
#include "HzDifferenzdruckregler.h"

#include "EntityUtil.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "HzRohr.h"
#include "HzStammdaten.h"
#include "HzValveParts.h"
#include "NetCapture.h"
#include "ReportUtil.h"
#include "StLList.h"
#include "VentilDatenbank.h"
#include "os/CodePage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace heating {
namespace {

// The function-local static gives the hook a single home, null until
// setHzPressureControllerEditor() fills it; edit() checks for null and then returns 2.
HzPressureControllerEditor& pressureControllerEditor() {
  static HzPressureControllerEditor editor = nullptr;
  return editor;
}

// Describes the valve part of the 260-byte stored block to hzGetNarrowVentil; the values after it
// are read by readXData() itself, from byte 244 on.
constexpr HzNarrowVentilLayout kRegler260{0, 11, 11, 81, 92, 21, 113, 129, 242};

// The copy goes through memcpy because the offset in the byte buffer need not be aligned for a
// float. There is no bounds check: the caller must know the block size first, as readXData() does
// by switching on it.
float reglerFloat(const std::vector<uint8_t>& block, size_t at) {
  float value = 0;
  std::memcpy(&value, block.data() + at, sizeof value);
  return value;
}

// floor(x·10ⁿ + 0.5)/10ⁿ in single precision, as the dialog shows its values.
float reglerShown(double x, int n) {
  // With x = 12.34 and n = 1 this gives floor(123.4 + 0.5) / 10 = 12.3. Halves go upwards, so 2.5
  // becomes 3 but -2.5 becomes -2.
  const float scale = n == 0 ? 1.0f : std::pow(10.0f, static_cast<float>(n));
  return std::floor(static_cast<float>(x) * scale + 0.5f) / scale;
}

}  // namespace

// The swap leaves the previous editor in the by-value parameter, so the caller gets it back and
// can restore it later.
HzPressureControllerEditor setHzPressureControllerEditor(HzPressureControllerEditor editor) {
  std::swap(editor, pressureControllerEditor());
  return editor;
}

Differenzdruckregler::Differenzdruckregler(const std::string& typeName, const std::string& systemKey,
                                           const std::string& thirdText, const std::string& handle,
                                           std::unique_ptr<RESBUFCLASS> xdata)
    : mvkNetBauteil(typeName, systemKey, thirdText, handle, std::move(xdata), kHzDifferenzdruckregler) {}

std::unique_ptr<mvkNetBauteil> Differenzdruckregler::create(const std::string& typeName,
                                                            const std::string& systemKey,
                                                            const std::string& thirdText,
                                                            const std::string& handle,
                                                            std::unique_ptr<RESBUFCLASS> xdata) {
  return std::make_unique<Differenzdruckregler>(typeName, systemKey, thirdText, handle, std::move(xdata));
}

// Decides by the master data whether this component regulates at all. Without a master record,
// with another variant flag or without the exact, case-sensitive word in the description, it has
// no valve loss, no setting and no bill position.
bool Differenzdruckregler::isController() const {
  return stammdaten && stammdaten->variantFlag == 0 &&
         stammdaten->description.find("Differenzdruckregler") != std::string::npos;
}

// Adds the text to the current message list with this component attached; when no list is active
// the text is dropped.
void Differenzdruckregler::reportError(const std::string& text) {
  if (mvkReportUtil* messages = hzCurrentMessages())
    messages->addError(2, hzLang("Fehler Abgleich"), text, 0, 0, this, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
}

std::string Differenzdruckregler::presettingName() const {
  return hzPresettingName(valve, settingIndex);
}

// Finds the valve in the database and, during the balancing phase, picks its setting from
// designDp. Every path returns kHzOk, so callers learn of trouble through the reported messages
// and through settingIndex staying -1, not through the result.
int Differenzdruckregler::balance() {
  settingIndex = -1;
  int dn = fixedDn;
  // A fixed size wins. Otherwise the larger display size of the pipes among the first two
  // neighbours counts, so pipes of 20 and 25 give 25; if neither is a pipe, the component's own
  // dn2 is used.
  if (dn == 0) {
    for (int i = 0; i < 2; ++i)
      if (neighbours[i] && neighbours[i]->typeCode == kHzRohr)
        dn = std::max<int>(dn, neighbours[i]->calcValues->dn2);
    if (dn < 1) dn = calcValues->dn2;
  }
  // Without a manufacturer there is nothing to look up. Leaving here keeps a kvs and a setpoint
  // that were entered by hand.
  if (valve.manufacturer[0] == 0) return kHzOk;
  // The valve itself is handed to the search, so its size has to be in place before FindVentil
  // runs.
  valve.nominalSize = dn;
  VentilDatenbank* data = getHzVentilDatenbank();
  if (!data || data->FindVentil(valve, kVentilStrangAuto) != kVentilGefunden) {
    // The first component (number 0) is not named: the numbering's own source.
    if (componentNumber > 0)
      reportError(
          hzFormatLang("Differenzdruckregler (Bauteil %ld): Hersteller oder Typ des "
                       "Differenzdruckreglers wurde nicht erkannt!\nBitte neu zuweisen.",
                       static_cast<long>(componentNumber) + 1));
    return kHzOk;
  }
  // From here on the database decides: a found valve without presettings sets kvs to 0.
  kvs = valve.presettings ? valve.presettings->kvs : 0.0f;
  const CHeizungConfig* config = getHeizungConfig();
  // Outside the balancing phase the stored setpoint stays as it is and settingIndex remains -1.
  if (!config || !config->balancingPhase) return kHzOk;
  // Cleared before the selection, so that a search without result leaves 0, which checkSetpoint()
  // takes as not yet set.
  setpoint = 0;
  std::string name;
  // Starts below zero so that a search that reports no value can be told apart; a positive result
  // alone becomes the setpoint.
  double used = -1;
  settingIndex = static_cast<int16_t>(VentilDaten::GetNaechsteVoreinstellung(valve, &designDp, name, &used));
  if (used > 0) setpoint = static_cast<float>(used);
  if (settingIndex == -1)
    reportError(
        hzFormatLang("\nFehler: Der gewählte Ventiltyp \"%s\" \ndes Herstellers \"%s\" hat keine "
                     "Einstellwerte!\n",
                     ventilText(valve.type).c_str(), ventilText(valve.manufacturer).c_str()));
  // The setting found is kept even when it is too low: with designDp 12000 and a chosen 10000 the
  // setpoint becomes 10000 and the message is added.
  if (used > 0 && used < designDp)
    reportError(hzFormatLang("\n%s %s %ld\n %s\n", getDisplayName().c_str(), hzLang("Bauteilnummer").c_str(),
                             static_cast<long>(componentNumber) + 1,
                             hzLang("Es konnte keine geeignete Einstellung für den Differenzdruck gefunden "
                                    "werden !")
                                 .c_str()));
  return kHzOk;
}

// Makes sure that setpoint plus offset covers the demand in Pa. An unset setpoint is derived from
// it: demand 8000 with offset 1000 gives 7000, and the check passes. A setpoint of 5000 without
// offset falls short of 8000, so the setting is chosen anew, and a message follows if that does
// not help.
void Differenzdruckregler::checkSetpoint(double demand) {
  requiredDp = demand;
  if (setpoint == 0) setpoint = static_cast<float>(demand) - setpointOffset;
  // Captures by reference because it is evaluated twice, the second time with the setpoint
  // balance() may have changed. The 1 Pa margin absorbs rounding between float and double.
  auto short_ = [&] { return setpointOffset + setpoint + 1.0 < demand; };
  if (!short_()) return;
  // Must precede balance(), which selects the setting from designDp.
  designDp = demand;
  if (isController()) balance();
  if (short_())
    reportError(
        hzFormatLang("Differenzdruckregler (Bauteil %ld): Unzureichender Sollwert ! Mindestens %.0f Pa "
                     "sind nötig.",
                     static_cast<long>(componentNumber) + 1, demand));
}

void Differenzdruckregler::initValues() {
  valve.Clear();
  setpoint = setpointOffset = kvs = kvRequired = 0;
  requiredDp = designDp = controllerDp = ratio = 0;
  dimension.Reset();
  valuesSet = 1;
  supplySide = -1;
}

// Forgets the product but keeps the design pressure, which becomes the new setpoint rounded to
// whole Pa, so 7999.6 turns into 8000. With store false the change stays in memory.
void Differenzdruckregler::resetValve(bool store) {
  valve.Clear();
  controllerDp = ratio = 0;
  kvRequired = kvs = 0;
  setpoint = static_cast<float>(hzRoundTo(designDp, 0));
  setpointOffset = 0;
  settingIndex = -1;
  fixedDn = 0;
  if (!store) return;
  // The fields go into xdata first, so that the entity is written with the new block and not the
  // previous one.
  storeBlock();
  writeToEntity();
}

// Stored values are read first, and resetCalcValues() then runs balance(), which looks the stored
// valve up again. Absent or unreadable stored data is no failure: the fields are then 0 and the
// result is still true.
bool Differenzdruckregler::applyStammdaten(const HzStammdatensatz* record) {
  setpoint = setpointOffset = kvs = 0;
  readXData();
  if (record && getDisplayName().empty()) typeName = record->description;
  resetCalcValues();
  return true;
}

// The size of the block is its only format mark: four sizes are understood, and any other is
// refused. Fields are cleared before reading, so a refused block leaves an empty valve and zeros,
// not values from an earlier read.
bool Differenzdruckregler::readXData() {
  setpoint = setpointOffset = kvs = 0;
  valve.Clear();
  std::vector<uint8_t> block;
  if (!hzReadStoredBlock(xdata.get(), block)) return false;
  switch (block.size()) {
    // The full form, as storeBlock() writes it; the three offsets have to agree with the ones
    // there.
    case kBlockSize:
      hzGetVentil(valve, block.data());
      setpoint = reglerFloat(block, 492);
      setpointOffset = reglerFloat(block, 496);
      kvs = reglerFloat(block, 500);
      break;
    // The narrow form packs the same data tighter: the reserved field at 244, then three floats,
    // the last at 256 ending exactly at byte 260.
    case 260:
      hzGetNarrowVentil(valve, block.data(), kRegler260);
      std::memcpy(&valve.reserved, block.data() + 244, sizeof valve.reserved);
      setpoint = reglerFloat(block, 248);
      setpointOffset = reglerFloat(block, 252);
      kvs = reglerFloat(block, 256);
      break;
    // Holds the three floats without a valve, so it returns at once and skips the size handling
    // below, which concerns the valve.
    case 12:
      setpoint = reglerFloat(block, 0);
      setpointOffset = reglerFloat(block, 4);
      kvs = reglerFloat(block, 8);
      return true;
    // Holds the setpoint as a double in its first eight bytes; the other eight are ignored. The
    // braces are required, as the jump to default may not cross the initialisation of value.
    case 16: {
      double value = 0;
      std::memcpy(&value, block.data(), sizeof value);
      setpoint = static_cast<float>(value);
      return true;
    }
    default:
      return false;
  }
  // The size stored with the valve gives way to fixedDn, so fixedDn is refreshed first. If it is
  // 0, nominalSize is 0 too until balance() or adoptDimension() works it out from the neighbours.
  refreshFixedDn();
  valve.nominalSize = fixedDn;
  return true;
}

// Writes the full form whatever size was read, so a shorter block is replaced by a full one on the
// next store. The buffer starts zeroed, which gives unused bytes a defined value. This reaches
// xdata; writing the entity is a separate step for the caller.
bool Differenzdruckregler::storeBlock() {
  std::vector<uint8_t> block(kBlockSize, 0);
  hzPutVentil(valve, block.data());
  std::memcpy(block.data() + 492, &setpoint, 4);
  std::memcpy(block.data() + 496, &setpointOffset, 4);
  std::memcpy(block.data() + 500, &kvs, 4);
  storeFixedDn();
  return hzWriteStoredBlock(xdata.get(), block);
}

// Clears the results of the last calculation but keeps designDp, since balance() right after needs
// it to choose a setting.
void Differenzdruckregler::resetCalcValues() {
  materialResult = 0;
  requiredDp = 0;
  kvRequired = 0;
  balance();
}

// The required kv is taken over for a sensor too, but the valve selection runs for a controller
// alone.
void Differenzdruckregler::applyCalcResult(const HzBerechnungsWerte& record) {
  kvRequired = record.kv;
  if (isController()) balance();
}

void Differenzdruckregler::applyRequiredKv(const HzBerechnungsWerte& record) {
  mvkNetBauteil::applyRequiredKv(record);
  applyCalcResult(record);
}

// Works out the pressure loss from the volume flow V in m3/h as (V / kv)² bar, stored in Pa. With
// 0.5 kg/s, density 1000 and kv 3.6, V is 1.8, the ratio 0.5 and the loss 25000 Pa.
void Differenzdruckregler::calculate() {
  if (!isController()) {
    calcValues->dpValve = 0;
    return;
  }
  const double density = hzDensityAt(calcValues->temperature);
  // The kv demanded by the calculation goes before the kvs of the product. If neither is positive,
  // kv is 0 and the loss stays 0 instead of dividing by zero.
  const float kv = kvRequired > 0 ? kvRequired : kvs > 0 ? kvs : 0.0f;
  controllerDp = 0;
  if (kv > 0 && density > 0) {
    const float ratio_ = static_cast<float>(calcValues->massFlow * 3600.0 / density) / kv;
    controllerDp = static_cast<double>(ratio_ * ratio_) * 100000.0;
  }
  calcValues->dpValve = static_cast<float>(controllerDp);
}

// Reverses the formula in calculate(), taking the setpoint as the pressure loss: 1.8 m3/h at 25000
// Pa is 1.8 / sqrt(0.25) = 3.6. The result follows from flow and setpoint, not from the stored
// kvs.
double Differenzdruckregler::actualKv() const {
  const double density = hzDensityAt(calcValues->temperature);
  // A fresh controller has no setpoint yet: no kv rather than an infinite one.
  if (setpoint <= 0 || density <= 0) return 0;
  return hzRoundTo(calcValues->massFlow * 3600.0 / (density * std::sqrt(setpoint * 1e-5)), 2);
}

// Returns the adopted size, or -4 if a connection record is lacking on either side; in that case
// nothing has been changed yet.
int Differenzdruckregler::adoptDimension() {
  if (fixedDn == 0) {
    const HzRohrDimension* first = neighbours[0] ? neighbours[0]->getConnectionRecord(this) : nullptr;
    const HzRohrDimension* second = neighbours[1] ? neighbours[1]->getConnectionRecord(this) : nullptr;
    if (!first || !second) return -4;
    const HzRohrDimension& larger = first->dn > second->dn ? *first : *second;
    // An unchanged size leaves the dimension as it is, with its details.
    if (larger.dn != dimension.dn) hzTakeNeighbourDimension(larger, dimension);
  } else {
    hzTakeFixedDimension(*this, fixedDn, dimension);
  }
  calcValues->dn = dimension.dn;
  calcValues->dn2 = static_cast<int16_t>(dimension.dnDisplay);
  valve.nominalSize = calcValues->dn;
  // Both belong to the former size, so they are cleared and cannot outlive a change of dn.
  calcValues->innerDiameter = calcValues->area = 0;
  // Comes last because balance() falls back on calcValues->dn2, which was set just above.
  if (isController()) balance();
  return calcValues->dn;
}

int Differenzdruckregler::getDimensionText(std::string& text) {
  text = hzDnText(dimension.dn);
  return dimension.dn;
}

// Generic access by number. The code fixes what value must point to: a string for 35 and 64, a
// float for 103, 104 and 125 to 128, a double for the rest; a pointer to another type would
// corrupt memory. The result is 1 if the code was served and 0 if it is unknown or, for the two
// texts, if this is no controller.
int Differenzdruckregler::accessValue(int code, void* value, int) {
  auto asDouble = [value] { return static_cast<double*>(value); };
  auto asFloat = [value] { return static_cast<float*>(value); };
  switch (code) {
    case 35:
      if (!isController()) return 0;
      *static_cast<std::string*>(value) = presettingName();
      return 1;
    case 64: {
      if (!isController()) return 0;
      std::string text;
      const std::string maker = ventilText(valve.manufacturer), type = ventilText(valve.type),
                        version = ventilText(valve.version);
      if (maker.empty() && type.empty() && version.empty()) {
        text = hzLang("Differenzdruckregler");
      } else {
        if (!maker.empty()) text += maker + ", ";
        if (!type.empty()) text += type + ", ";
        if (!version.empty()) text += version + " " + hzDnText(valve.nominalSize);
      }
      // Actual kv and setting mean something only for a product with presettings, so otherwise
      // just setpoint and required kv are shown.
      if (!valve.presettings)
        text += hzFormatLang("\n%.0f Pa, kv-Soll: %.1f m3/h", static_cast<double>(setpoint),
                             static_cast<double>(kvRequired));
      else
        text += hzFormatLang("\n%.0f Pa, kv-Soll: %.1f m3/h, kv-Ist: %.1f m3/h, VE: %s",
                             static_cast<double>(setpoint), static_cast<double>(kvRequired), actualKv(),
                             presettingName().c_str());
      *static_cast<std::string*>(value) = text;
      return 1;
    }
    case 101:
      *asDouble() = requiredDp;
      return 1;
    case 102:
      checkSetpoint(*asDouble());
      return 1;
    case 103:
      *asFloat() = setpoint;
      return 1;
    case 104:
      // Can raise the setpoint but not lower it: with 8000 set, 6000 changes nothing and 10000 is
      // taken. The block is refreshed in xdata; the entity is not written here.
      setpoint = std::max(setpoint, *asFloat());
      storeBlock();
      return 1;
    case 105:
    case 140:
      *asDouble() = isController() ? controllerDp : 0.0;
      return 1;
    case 106:
    case 141:
      // Overwrites the pressure until the next calculate(); calcValues->dpValve is not adjusted
      // with it.
      controllerDp = *asDouble();
      return 1;
    case 125:
      *asFloat() = setpointOffset;
      return 1;
    case 126:
      *asFloat() = kvs;
      return 1;
    case 127:
      *asFloat() = kvRequired;
      return 1;
    case 128:
      kvRequired = *asFloat();
      return 1;
    case 145:
      *asDouble() = ratio;
      return 1;
    case 146:
      ratio = *asDouble();
      return 1;
    case 150:
      // Reading has a side effect: an unset design pressure is filled from requiredDp and then
      // persists. dialogValues() relies on this.
      if (designDp == 0) designDp = requiredDp;
      *asDouble() = designDp;
      return 1;
    case 151:
      designDp = *asDouble();
      return 1;
    default:
      return 0;
  }
}

// A trailing plus asks for the unit, so "DPR+" is served as DPR with Pa. The plain text tags have
// no unit form: "HER+" matches none of them and goes on to the base class.
bool Differenzdruckregler::getLabelValue(const std::string& tag, std::string& text) {
  const bool withUnit = !tag.empty() && tag.back() == '+';
  const std::string base = withUnit ? tag.substr(0, tag.size() - 1) : tag;
  // Returns true so that each numeric tag below fits in a single return statement.
  auto value = [&](const char* format, const char* unitFormat, double x, const char* unit) {
    text = withUnit ? hzFormatValueUnit(unitFormat, x, unit) : hzFormatValue(format, x);
    return true;
  };
  // The comma operator assigns the text first and then yields true as the result.
  if (!withUnit && tag == "HER") return text = ventilText(valve.manufacturer), true;
  if (!withUnit && tag == "TYP") return text = ventilText(valve.type), true;
  if (!withUnit && tag == "AUSF") return text = ventilText(valve.version), true;
  if (!withUnit && tag == "ES") return text = presettingName(), true;
  if (!withUnit && tag == "DN") return text = std::to_string(valve.nominalSize), true;
  if (base == "DPR") return value("%.0f", "%.0f %s", hzRoundTo(controllerDp, 0), "Pa");
  if (base == "DPS") return value("%.0f", "%.0f %s", hzRoundTo(setpoint, 0), "Pa");
  if (base == "DPD") return value("%.0f", "%.0f %s", hzRoundTo(designDp, 0), "Pa");
  if (base == "KV" || base == "KVSOLL") return value("%.2f", "%.2f %s", hzRoundTo(kvRequired, 2), "m3/h");
  if (base == "KVIST") return value("%.2f", "%.2f %s", actualKv(), "m3/h");
  // Mass flow is kept in kg/s, so 0.25 is shown as 900.0 kg/h.
  if (base == "MS") return value("%.1f", "%.1f %s", hzRoundTo(calcValues->massFlow * 3600.0, 1), "kg/h");
  if (base == "DP") return value("%.0f", "%.0f %s", calcValues->dpValve, "Pa");
  return mvkNetBauteil::getLabelValue(tag, text);
}

void Differenzdruckregler::determineMaterial() {
  if (isController()) mvkNetBauteil::determineMaterial();
}

void Differenzdruckregler::addBillOfMaterials(StLList& list, double factor) {
  if (!stammdaten || !isController()) return;
  // A piece count of 0 or 1 counts as one piece: factor 2 gives 2, while a count of 3 gives 6.
  const double quantity = factor * (pieceCount > 1 ? pieceCount : 1);
  std::string dimensionText;
  const int dn = getDimensionText(dimensionText);
  const bool withMaker = valve.manufacturer[0] != 0;
  std::string text;
  // A chosen product is listed under its maker and article number; without one, the master record
  // supplies the name and number, and the required values are added for ordering.
  if (withMaker) {
    text = ventilText(valve.manufacturer) + ", " + ventilText(valve.type) + ", " + ventilText(valve.version) +
           ", " + dimensionText;
  } else {
    text = getDisplayName();
    if (setpoint > 0)
      text += hzFormatLang("\nSollwert %.0f Pa\nkv-erforderlich %.1f m3/h", static_cast<double>(setpoint),
                           static_cast<double>(kvRequired));
  }
  text += "\n" + getConnectionMaterialText();
  const std::string unit = hzLang("@Stückliste_Menge@Stck");
  if (withMaker) {
    const std::string article = ventilText(valve.articleNumber);
    list.AddPosition(static_cast<float>(quantity), unit, ventilText(valve.manufacturer), "", article, text,
                     dimensionText, static_cast<int16_t>(dn), article, 0);
  } else {
    // The sort key is the literal text the stored bills carry.
    const bool ownGroup = os::EqualNoCaseUtf8(stammdaten->groupName, "heizung");
    list.AddPosition(static_cast<float>(quantity), unit, ownGroup ? std::string() : getDescription(), "",
                     stammdaten->number, text, dimensionText, static_cast<int16_t>(dn), "ZZ09%05", 0);
  }
  // Gets the plain factor, not the quantity with the piece count worked in.
  addArticleSetPositions(list, factor);
}

// Collects the values in the rounding the dialog shows; kvs alone passes unrounded. It cannot be
// const, because code 150 may fill in designDp.
HzReglerWerte Differenzdruckregler::dialogValues() {
  HzReglerWerte values;
  values.setpoint = reglerShown(setpoint, 0);
  values.offset = reglerShown(setpointOffset, 0);
  values.kvs = kvs;
  values.kvRequired = reglerShown(kvRequired, 1);
  double design = designDp;
  accessValue(150, &design, 0);
  values.designDp = hzRoundTo(design, 0);
  return values;
}

// Follows the handle stored in xdata to the controller it names. The result is -1 without a valid
// handle, 0 if the handle leads to no controller and 1 with values filled; in the first two cases
// values is left at its defaults.
int Differenzdruckregler::linkedControllerValues(HzReglerWerte& values) {
  values = HzReglerWerte();
  std::string handle;
  // Group code 1005 marks a database handle in extended data; the first one found counts.
  for (const cad::ResBuf* item = xdata ? xdata->Get() : nullptr; item; item = item->next())
    if (item->restype == 1005) {
      handle = item->asText();
      break;
    }
  if (!isValidHandle(handle)) return -1;
  mvkNetErfassung* capture = getHzNetErfassung();
  auto* captured = capture ? dynamic_cast<Differenzdruckregler*>(capture->findByName(handle)) : nullptr;
  // Owns a component built just for this query. The raw pointer captured may point into it, so it
  // has to live until the values are copied.
  std::unique_ptr<mvkNetBauteil> forTheMoment;
  // Built from the drawing only if the capture knows nothing under this handle; a captured
  // component of another type is not built again and ends in 0.
  if (!captured && !(capture && capture->findByName(handle))) {
    HzStammdaten* store = getHzStammdaten();
    forTheMoment = store ? store->createComponent(handle) : nullptr;
    if (forTheMoment) {
      forTheMoment->initValues();
      forTheMoment->readXData();
    }
    captured = dynamic_cast<Differenzdruckregler*>(forTheMoment.get());
  }
  if (!captured || captured->typeCode != kHzDifferenzdruckregler) return 0;
  values = captured->dialogValues();
  return 1;
}

int Differenzdruckregler::edit(ui::CWnd* parent) {
  // Brings size, product data and setting up to date before they are shown.
  balance();
  HzReglerWerte values = dialogValues();
  if (valve.presettings) {
    values.productText =
        hzFormatLang("%s %s %s DN%d", ventilText(valve.manufacturer).c_str(), ventilText(valve.type).c_str(),
                     ventilText(valve.version).c_str(), valve.nominalSize);
    values.presettingText = presettingName();
  }
  const HzPressureControllerEditor editor = pressureControllerEditor();
  const int result = editor ? editor(*this, values, parent) : 2;
  // Any result but 1 counts as not accepted, and nothing is stored.
  if (result != 1) return result;
  // The rounded figures come back, so a setpoint of 7999.6 shown as 8000 is stored as 8000 even if
  // the user leaves it alone.
  setpoint = values.setpoint;
  setpointOffset = values.offset;
  kvs = values.kvs;
  if (values.fixedSize) valve.nominalSize = fixedDn;
  storeBlock();
  writeToEntity();
  // Marks calculated results as outdated by capping the state at 1: 3 becomes 1, and 0 stays 0.
  if (CHeizungConfig* config = getHeizungConfig()) config->calcState = std::min(config->calcState, 1);
  return result;
}

}  // namespace heating
