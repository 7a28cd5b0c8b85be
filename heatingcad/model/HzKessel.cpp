// The boiler: its temperatures for the system, resistance, water content, comment and mass-flow check.
#include "HzKessel.h"

#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "HzPumpe.h"
#include "HzStammdaten.h"
#include "HzValveParts.h"
#include "ModulePaths.h"
#include "MvkSubStr.h"
#include "StoredFloat.h"
#include "os/CodePage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace heating {
namespace {

// The block holds the numbers up to byte 68, then 256 UTF-16 units of comment: 68 + 2 * 256 = 580,
// and the last 4 bytes stay zero. readXData and storeXData both depend on these offsets, so
// changing them makes stored drawings unreadable.
constexpr size_t kBoilerBlockSize = 584;
constexpr size_t kBoilerCommentOffset = 68;
constexpr size_t kBoilerCommentUnits = 256;

HzBoilerEditor& boilerEditor() {
  static HzBoilerEditor editor = nullptr;
  return editor;
}

}  // namespace

// Cuts a UTF-8 text to a number of UTF-16 units, the measure the stored comment uses. If the cut
// falls inside a surrogate pair, the leading half is dropped too, so the result can be one unit
// shorter than the limit but stays valid UTF-16.
std::u16string hzTextUnits(const std::string& text, size_t most) {
  std::u16string units = os::Utf8ToUtf16(text);
  if (units.size() > most) {
    units.resize(most);
    if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF) units.pop_back();
  }
  return units;
}

// Writes into the current system, in kelvin like the boiler's fields. Without a network or a
// current system nothing happens. If several sources call this, the last call decides.
void hzHandTemperaturesToSystem(double supply, double back) {
  mvkNetContainer* network = getHzNetContainer();
  if (!network || !network->currentAnlage) return;
  network->currentAnlage->supplyTemperature = static_cast<float>(supply);
  network->currentAnlage->returnTemperature = static_cast<float>(back);
}

// Numbered access to a source's values: 66, 67 and 161 write into the caller's variables, 68, 69,
// 70 and 160 read from them. The caller must pass a pointer to the right type, double for the
// temperatures and water content and int32_t for the option, since nothing checks it. Unknown
// codes return 0 and touch nothing.
int hzSourceValue(int code, void* value, double& supply, double& back, double water, int32_t& option) {
  switch (code) {
    case 66:
      supply = *static_cast<const double*>(value);
      return 1;
    case 67:
      back = *static_cast<const double*>(value);
      return 1;
    case 68:
      *static_cast<double*>(value) = supply;
      return 1;
    case 69:
      *static_cast<double*>(value) = back;
      return 1;
    case 70:
      *static_cast<double*>(value) = water;
      return 1;
    case 160:
      *static_cast<int32_t*>(value) = option;
      return 1;
    case 161:
      option = *static_cast<const int32_t*>(value);
      return 1;
    default:
      return 0;
  }
}

// Compares the flow on both sides of a source and files an error when they differ by more than 1
// kg/h. The factor 3600 turns kg/s into kg/h: 0.0100 against 0.0105 kg/s is 1.8 kg/h and is
// reported. With one side open there is nothing to compare.
void hzCheckMassFlowBalance(mvkNetBauteil& source) {
  if (!source.neighbours[0] || !source.neighbours[1]) return;
  const float difference =
      std::fabs(source.neighbours[0]->calcValues->massFlow - source.neighbours[1]->calcValues->massFlow) *
      3600.0f;
  if (difference <= 1.0f) return;
  // Shown from the float's own digits, rounded half away from zero: 1.05f is 1.0499999 as a double.
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.6g", difference);
  const double shown = roundToDecimals(std::atof(digits), 1);
  if (mvkReportUtil* messages = hzCurrentMessages())
    messages->addError(2, hzLang("Fehler Massenstrom"),
                       hzFormatLang("Der ein- und austretende Massenstrom am Bauteil %s Nr. %d weist eine "
                                    "Differenz von %.1f kg/h auf.\nDas deutet auf einen Kurzschluss "
                                    "zwischen Vor- und Rücklauf hin.",
                                    source.getDisplayName().c_str(), source.componentNumber + 1, shown),
                       0, 0, &source, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
}

HzBoilerEditor setHzBoilerEditor(HzBoilerEditor editor) {
  std::swap(editor, boilerEditor());
  return editor;
}

Kessel::Kessel(const std::string& typeName, const std::string& systemKey, const std::string& thirdText,
               const std::string& handle, std::unique_ptr<RESBUFCLASS> xdata)
    : mvkNetBauteil(typeName, systemKey, thirdText, handle, std::move(xdata), kHzKessel) {}

std::unique_ptr<mvkNetBauteil> Kessel::create(const std::string& typeName, const std::string& systemKey,
                                              const std::string& thirdText, const std::string& handle,
                                              std::unique_ptr<RESBUFCLASS> xdata) {
  return std::make_unique<Kessel>(typeName, systemKey, thirdText, handle, std::move(xdata));
}

// The temperatures are kept in kelvin, so 273.15 stands for 0 °C.
void Kessel::initValues() {
  lveValue = 0;
  pressureLossGiven = 0;
  wirValue = 1.0;
  supplyTemperature = returnTemperature = 273.15;
  pressureLoss = zeta = waterContent = 0;
  for (HzRohrDimension& record : connectionDims) record.Reset();
  valuesSet = 1;
  comment.clear();
  temperatureOption = 0;
}

// The comment is cut to the stored limit at once, so what is shown in the session is what a later
// read gives back.
bool Kessel::setSourceComment(const std::string& text) {
  comment = os::Utf16ToUtf8(hzTextUnits(text, kCommentMax));
  return true;
}

void Kessel::handTemperaturesToSystem() const {
  hzHandTemperaturesToSystem(supplyTemperature, returnTemperature);
}

// Accepts several lengths of block and tells them apart by size alone. Below 44 bytes it fails and
// leaves the fields as they are; from 44 to 55 it is the oldest form; from 56 on the fields after
// the first 52 bytes are read only if the block reaches them. A successful read also passes the
// temperatures to the system.
bool Kessel::readXData() {
  std::vector<uint8_t> block;
  if (!hzReadStoredBlock(xdata.get(), block) || block.size() < 44) return false;
  const uint8_t* data = block.data();
  if (block.size() >= 56) {
    std::memcpy(&lveValue, data, 8);
    std::memcpy(&wirValue, data + 8, 8);
    std::memcpy(&supplyTemperature, data + 16, 8);
    std::memcpy(&returnTemperature, data + 24, 8);
    std::memcpy(&pressureLoss, data + 32, 8);
    std::memcpy(&zeta, data + 40, 8);
    std::memcpy(&pressureLossGiven, data + 48, 4);
    // These values are reset first, because a shorter block does not contain them and would
    // otherwise leave those of an earlier read.
    waterContent = 0;
    temperatureOption = 0;
    comment.clear();
    if (block.size() >= 64) std::memcpy(&waterContent, data + 56, 8);
    if (block.size() >= 72) std::memcpy(&temperatureOption, data + 64, 4);
    if (block.size() >= kBoilerBlockSize) {
      std::u16string units(kBoilerCommentUnits, u'\0');
      std::memcpy(units.data(), data + kBoilerCommentOffset, kBoilerCommentUnits * 2);
      // The comment ends at the first zero unit. A field filled to the end has none; find then
      // returns npos and the minimum falls back to kCommentMax.
      units.resize(std::min(units.find(u'\0'), Kessel::kCommentMax));
      comment = os::Utf16ToUtf8(units);
    }
  } else {
    // The oldest form kept no return temperature: 20 K below the supply.
    std::memcpy(&lveValue, data, 8);
    std::memcpy(&wirValue, data + 8, 8);
    std::memcpy(&supplyTemperature, data + 16, 8);
    std::memcpy(&pressureLoss, data + 24, 8);
    std::memcpy(&zeta, data + 32, 8);
    std::memcpy(&pressureLossGiven, data + 40, 4);
    // For example 343.15 K supply gives 323.15 K return. A supply of 20 or less gives 0, so the
    // result does not go negative.
    returnTemperature = supplyTemperature > 20 ? supplyTemperature - 20 : 0;
    waterContent = 0;
    temperatureOption = 0;
    comment.clear();
  }
  handTemperaturesToSystem();
  return true;
}

// Writes the full current form whatever length was read, so an old short block is replaced by a
// 584-byte one on the next save.
bool Kessel::storeXData() {
  std::vector<uint8_t> block(kBoilerBlockSize, 0);
  uint8_t* data = block.data();
  std::memcpy(data, &lveValue, 8);
  std::memcpy(data + 8, &wirValue, 8);
  std::memcpy(data + 16, &supplyTemperature, 8);
  std::memcpy(data + 24, &returnTemperature, 8);
  std::memcpy(data + 32, &pressureLoss, 8);
  std::memcpy(data + 40, &zeta, 8);
  std::memcpy(data + 48, &pressureLossGiven, 4);
  std::memcpy(data + 56, &waterContent, 8);
  std::memcpy(data + 64, &temperatureOption, 4);
  const std::u16string units = hzTextUnits(comment, kCommentMax);
  // The block was created with zeros, so a comment shorter than its field is ended by them.
  // kCommentMax must not exceed the 256 units of the field, or this copy would run past it.
  std::memcpy(data + kBoilerCommentOffset, units.data(), units.size() * 2);
  return hzWriteStoredBlock(xdata.get(), block);
}

// The temperatures go to the system even if writing the block fails; the return value tells only
// about the write.
bool Kessel::storeData() {
  const bool stored = storeXData();
  handTemperaturesToSystem();
  return stored;
}

// Resets the values, reads the stored block and then lets the master record fill in if nothing was
// stored or the configuration prefers master data. The temperatures are not reset here and the
// record has no tag for them, so without a stored block they keep their present values. A stored
// comment survives the master data.
bool Kessel::applyStammdaten(const HzStammdatensatz* record) {
  pressureLossGiven = 0;
  lveValue = 0;
  temperatureOption = 0;
  wirValue = 1.0;
  pressureLoss = zeta = waterContent = 0;
  comment.clear();
  const bool stored = readXData();
  const CHeizungConfig* config = getHeizungConfig();
  if (record && (!stored || (config && config->applyMasterData))) {
    for (const HzStammdatenAttribut& attribute : record->attributes) {
      const std::string value = hzLang(attribute.value.c_str());
      if (value.empty()) continue;
      // Just the first four characters are compared, without regard to case, so "#zta" and "#ZTA1"
      // both count as "#ZTA".
      const std::string tag = attribute.tag.substr(0, 4);
      const double number = std::atof(value.c_str());
      if (os::EqualNoCaseUtf8(tag, "#LVE")) {
        lveValue = number;
      } else if (os::EqualNoCaseUtf8(tag, "#ZTA")) {
        zeta = number;
        // Zeta and a fixed pressure loss exclude each other, and the later attribute in the record
        // decides: "#ZTA" followed by "#DPP" leaves pressureLossGiven at 1.
        pressureLossGiven = 0;
      } else if (os::EqualNoCaseUtf8(tag, "#WIR")) {
        wirValue = number;
      } else if (os::EqualNoCaseUtf8(tag, "#DPP")) {
        pressureLoss = number;
        pressureLossGiven = 1;
      } else if (os::EqualNoCaseUtf8(tag, "#WAI")) {
        waterContent = number;
      }
    }
  }
  if (record && getDisplayName().empty()) setTypeName(record->description);
  return true;
}

// Hands over either the zeta or the fixed pressure loss, as pressureLossGiven says. The balance
// check reads the neighbours' mass flows, so these must be settled before this call.
void Kessel::calculate() {
  if (pressureLossGiven == 0)
    calcValues->zeta = static_cast<float>(zeta);
  else
    calcValues->dpApparatus = static_cast<float>(pressureLoss);
  calcValues->side = supplySide;
  hzCheckMassFlowBalance(*this);
}

// This method, adoptDimension and getDimensionText work on the same connectionDims, so the size
// told to the neighbours and the size in the text come from one place.
HzRohrDimension* Kessel::getConnectionRecord(const mvkNetBauteil* neighbour) {
  return hzConnectionPairRecord(*this, connectionDims, neighbour);
}

int Kessel::adoptDimension() {
  return hzAdoptConnectionPair(*this, connectionDims);
}

int Kessel::getDimensionText(std::string& text) {
  return hzConnectionPairText(connectionDims, text);
}

// A temperature written through codes 66 or 67 changes the field alone; storeData is needed to
// save it and pass it to the system.
int Kessel::accessValue(int code, void* value, int) {
  return hzSourceValue(code, value, supplyTemperature, returnTemperature, waterContent, temperatureOption);
}

// Temperatures are turned from kelvin into °C, so 343.15 gives "70.0". A tag ending in "+" adds
// the unit, and tags not known here go to the base class.
bool Kessel::getLabelValue(const std::string& tag, std::string& text) {
  if (tag == "VL") {
    text = hzFormatValue("%.1f", supplyTemperature - 273.15);
  } else if (tag == "VL+") {
    text = hzFormatValueUnit("%.1f %s", supplyTemperature - 273.15, getUnitText("°C"));
  } else if (tag == "RL") {
    text = hzFormatValue("%.1f", returnTemperature - 273.15);
  } else if (tag == "RL+") {
    text = hzFormatValueUnit("%.1f %s", returnTemperature - 273.15, getUnitText("°C"));
  } else if (tag == "DP") {
    text = hzFormatValue("%.0f", pressureLoss);
  } else if (tag == "DP+") {
    text = hzFormatValueUnit("%.0f %s", pressureLoss, getUnitText("Pa"));
  } else if (tag == "ZETA") {
    text = hzFormatValue("%.2f", zeta);
  } else {
    return mvkNetBauteil::getLabelValue(tag, text);
  }
  return true;
}

// The dialog works in °C on a copy of the values. With a result other than 1, or without an
// editor, the boiler stays unchanged.
int Kessel::edit(ui::CWnd* parent) {
  HzBoilerDialogValues values;
  // Rounding to two decimals removes the floating-point remainder of the subtraction, so the
  // dialog does not show something like 69.99999.
  values.supplyTemperature = roundToDecimals(supplyTemperature - 273.15, 2);
  values.returnTemperature = roundToDecimals(returnTemperature - 273.15, 2);
  values.pressureLoss = pressureLoss;
  values.mode = pressureLossGiven;
  values.zeta = zeta;
  values.waterContent = waterContent;
  values.temperatureOption = temperatureOption;
  values.comment = comment;
  const HzBoilerEditor editor = boilerEditor();
  const int result = editor ? editor(*this, values, parent) : 2;
  if (result != 1) return result;
  supplyTemperature = storedFloat(values.supplyTemperature + 273.15);
  returnTemperature = storedFloat(values.returnTemperature + 273.15);
  setSourceComment(values.comment);
  temperatureOption = values.temperatureOption;
  pressureLoss = values.pressureLoss;
  zeta = values.zeta;
  // The dialog's mode is reduced to 0 or 1, the two states applyStammdaten also sets.
  pressureLossGiven = values.mode != 0 ? 1 : 0;
  waterContent = values.waterContent;
  storeXData();
  const CHeizungConfig* config = getHeizungConfig();
  // Labels are refreshed only when calcState is above 1, and after the new values are in the
  // fields.
  if (config && config->calcState > 1) updateLabelAttributes();
  handTemperaturesToSystem();
  return result;
}

}  // namespace heating
