// The strand inlet: its temperatures, results, link to a strand outlet, comment and position.
#include "HzStrangeingang.h"

#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "EntityUtil.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzKessel.h"
#include "HzNetModel.h"
#include "HzPumpe.h"
#include "HzRohr.h"
#include "HzStammdaten.h"
#include "HzStrangausgang.h"
#include "HzValveParts.h"
#include "ModulePaths.h"
#include "MvkSubStr.h"
#include "NetCapture.h"
#include "StLList.h"
#include "StoredFloat.h"
#include "os/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace heating {
namespace {

// The comment ends at 108 + 256 * 2 = 620, so the last four bytes of the block stay zero.
constexpr size_t kInletBlockSize = 624;
constexpr size_t kInletCommentOffset = 108;
constexpr size_t kInletCommentUnits = 256;
// The water content follows at offset 80, which leaves the handle 48 bytes.
constexpr size_t kInletHandleOffset = 32;

// Keeps the hook in a local static and returns it by reference, so the setter can exchange it in
// place. It is null until an editor is set, and edit() then returns 2.
HzInletEditor& inletEditor() {
  static HzInletEditor editor = nullptr;
  return editor;
}

std::string inletFormat(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// Hands back the previous editor, so a caller can put it back later.
HzInletEditor setHzInletEditor(HzInletEditor editor) {
  std::swap(editor, inletEditor());
  return editor;
}

Heizungsstrangeingang::Heizungsstrangeingang(const std::string& typeName, const std::string& systemKey,
                                             const std::string& thirdText, const std::string& handle,
                                             std::unique_ptr<RESBUFCLASS> xdata)
    : mvkNetBauteil(typeName, systemKey, thirdText, handle, std::move(xdata), kHzStrangeingang) {
  pieceCount = 0;
}

std::unique_ptr<mvkNetBauteil> Heizungsstrangeingang::create(const std::string& typeName,
                                                             const std::string& systemKey,
                                                             const std::string& thirdText,
                                                             const std::string& handle,
                                                             std::unique_ptr<RESBUFCLASS> xdata) {
  return std::make_unique<Heizungsstrangeingang>(typeName, systemKey, thirdText, handle, std::move(xdata));
}

// Temperatures are held in kelvin; 273.15 stands for 0 °C.
void Heizungsstrangeingang::initValues() {
  heatFlow = massFlow = pressureLoss = pressure = waterContent = 0;
  outletHandle.clear();
  temperatureOption = 0;
  valuesSet = 1;
  supplyTemperature = returnTemperature = 273.15;
  for (HzRohrDimension& record : connectionDims) record.Reset();
  unlinkPending = 0;
  stockListNumber = 0;
  comment.clear();
}

// The length limit counts UTF-16 units, the form in which storeXData writes the comment, so the
// text in memory is no longer than what can be stored.
bool Heizungsstrangeingang::setSourceComment(const std::string& text) {
  comment = os::Utf16ToUtf8(hzTextUnits(text, kCommentMax));
  return true;
}

void Heizungsstrangeingang::handTemperaturesToSystem() const {
  hzHandTemperaturesToSystem(supplyTemperature, returnTemperature);
}

// Reads a block whose layout has grown at its end: the length tells which fields it holds. A block
// under 32 bytes, too short for the four leading doubles, is refused before any field changes.
bool Heizungsstrangeingang::readXData() {
  std::vector<uint8_t> block;
  if (!hzReadStoredBlock(xdata.get(), block) || block.size() < 32) return false;
  const uint8_t* data = block.data();
  std::memcpy(&heatFlow, data, 8);
  std::memcpy(&massFlow, data + 8, 8);
  std::memcpy(&pressureLoss, data + 16, 8);
  std::memcpy(&pressure, data + 24, 8);
  // Fields that a shorter block may lack are cleared first. The two temperatures are not, so with
  // a block under 104 bytes they keep the values they had before the call.
  outletHandle.clear();
  waterContent = 0;
  temperatureOption = 0;
  comment.clear();
  if (block.size() >= 88) {
    // The handle need not end in a zero byte; strnlen keeps the read within its field.
    const char* handle = reinterpret_cast<const char*>(data + kInletHandleOffset);
    outletHandle.assign(handle, strnlen(handle, kOutletHandleMax));
  }
  if (block.size() >= 104) {
    std::memcpy(&waterContent, data + 80, 8);
    std::memcpy(&supplyTemperature, data + 88, 8);
    std::memcpy(&returnTemperature, data + 96, 8);
  }
  if (block.size() >= 112) std::memcpy(&temperatureOption, data + 104, 4);
  if (block.size() >= kInletBlockSize) {
    std::u16string units(kInletCommentUnits, u'\0');
    std::memcpy(units.data(), data + kInletCommentOffset, kInletCommentUnits * 2);
    // Without a terminating zero, find returns npos and the minimum falls back to kCommentMax.
    units.resize(std::min(units.find(u'\0'), kCommentMax));
    comment = os::Utf16ToUtf8(units);
  }
  handTemperaturesToSystem();
  return true;
}

// Writes the full current layout, so a shorter block that was read earlier grows with the next
// store. Offsets must match those in readXData.
bool Heizungsstrangeingang::storeXData() {
  // The zero fill ends a handle or comment that is shorter than its field, which the reading side
  // relies on to find the end.
  std::vector<uint8_t> block(kInletBlockSize, 0);
  uint8_t* data = block.data();
  std::memcpy(data, &heatFlow, 8);
  std::memcpy(data + 8, &massFlow, 8);
  std::memcpy(data + 16, &pressureLoss, 8);
  std::memcpy(data + 24, &pressure, 8);
  std::memcpy(data + kInletHandleOffset, outletHandle.data(),
              std::min(outletHandle.size(), kOutletHandleMax));
  std::memcpy(data + 80, &waterContent, 8);
  std::memcpy(data + 88, &supplyTemperature, 8);
  std::memcpy(data + 96, &returnTemperature, 8);
  std::memcpy(data + 104, &temperatureOption, 4);
  const std::u16string units = hzTextUnits(comment, kCommentMax);
  std::memcpy(data + kInletCommentOffset, units.data(), units.size() * 2);
  return hzWriteStoredBlock(xdata.get(), block);
}

// Values are layered: defaults first, then the stored block, then the master record. The defaults
// must come before readXData because that may leave the temperatures untouched.
bool Heizungsstrangeingang::applyStammdaten(const HzStammdatensatz* record) {
  heatFlow = massFlow = pressureLoss = pressure = waterContent = 0;
  outletHandle.clear();
  temperatureOption = 0;
  supplyTemperature = returnTemperature = 273.15;
  comment.clear();
  const bool stored = readXData();
  const CHeizungConfig* config = getHeizungConfig();
  // Stored values win over master data unless the configuration asks for master data. This governs
  // the water content only; the stock list number is taken in either case.
  const bool takeValues = !stored || (config && config->applyMasterData);
  if (record) {
    for (const HzStammdatenAttribut& attribute : record->attributes) {
      const std::string value = hzLang(attribute.value.c_str());
      if (value.empty()) continue;
      // Only the first four characters count and case is ignored, so a tag with a suffix, such as
      // "#WAI2", is read like "#WAI".
      const std::string tag = attribute.tag.substr(0, 4);
      if (os::EqualNoCaseUtf8(tag, "#STL"))
        stockListNumber = std::atoi(value.c_str());
      else if (takeValues && os::EqualNoCaseUtf8(tag, "#WAI"))
        waterContent = std::atof(value.c_str());
    }
    if (getDisplayName().empty()) setTypeName(record->description);
  }
  return true;
}

// Fills a value set in display units, lets the editor change it and takes it over only on result
// 1. Any other result is passed on, and 2 also stands for a missing editor.
int Heizungsstrangeingang::edit(ui::CWnd* parent) {
  const HzInletEditor editor = inletEditor();
  if (!editor) return 2;
  mvkNetContainer* network = getHzNetContainer();
  HzInletDialogValues values;
  // + 0.0: a temperature a hair below 0 °C shows "0", never "-0".
  values.supplyTemperature = hzRoundTo(supplyTemperature - 273.15, 2) + 0.0;
  values.returnTemperature = hzRoundTo(returnTemperature - 273.15, 2) + 0.0;
  // The mass flow is kept in kg/s and shown in kg/h: 0.1 becomes 360.0.
  values.massFlowText = inletFormat("%8.1f", massFlow * 3600);
  values.heatFlowText = inletFormat("%8.0f", heatFlow);
  // The pressure the calculation left for the strand, while the network has its system.
  values.pressureText = inletFormat("%8.0f", network && network->currentAnlage ? pressure : 0.0);
  values.waterContent = waterContent;
  values.temperatureOption = temperatureOption;
  values.comment = comment;
  values.templateId =
      outletHandle.empty() ? HzInletDialogValues::kUnlinkedTemplate : HzInletDialogValues::kLinkedTemplate;
  int result = editor(*this, values, parent);
  // The editor may link or unlink the outlet while it is open. The calculation state is then
  // reset, and the dialog is opened again with the same values if its template no longer fits the
  // link.
  while (result == 1 && values.linkChanged) {
    if (CHeizungConfig* settings = getHeizungConfig()) settings->calcState = 0;
    values.linkChanged = false;
    const int fitting =
        outletHandle.empty() ? HzInletDialogValues::kUnlinkedTemplate : HzInletDialogValues::kLinkedTemplate;
    // The template still fits, so result 1 stands and the values are stored below.
    if (values.templateId == fitting) break;
    values.templateId = fitting;
    result = editor(*this, values, parent);
  }
  if (result != 1) return result;
  waterContent = values.waterContent;
  temperatureOption = values.temperatureOption;
  supplyTemperature = storedFloat(values.supplyTemperature + 273.15);
  // Dialog values are in °C and go back to kelvin: 30 becomes 303.15.
  returnTemperature = storedFloat(values.returnTemperature + 273.15);
  setSourceComment(values.comment);
  // Comes after all fields are set, since the block is built from them.
  storeXData();
  writeToEntity();
  if (const CHeizungConfig* settings = getHeizungConfig(); settings && settings->calcState > 1)
    updateLabelAttributes();
  handTemperaturesToSystem();
  return result;
}

// Takes the results from the pipe segment the inlet belongs to; without a network or segment they
// come from a newly made record. The balance check comes last because it works on this inlet with
// its new mass flow.
void Heizungsstrangeingang::calculate() {
  HzBerechnungsWerte record;
  mvkNetContainer* network = getHzNetContainer();
  if (mvkNetTeilstrecke* segment = network ? network->findSegmentOf(this) : nullptr)
    record = segment->calcValues;
  heatFlow = record.heatFlow;
  massFlow = record.massFlow;
  pressureLoss = record.dpApparatus;
  hzCheckMassFlowBalance(*this);
}

// Unlike calculate(), this takes the loss from dpSingle and also sets the strand pressure, which
// comes from the record's height.
void Heizungsstrangeingang::applyCalcResult(const HzBerechnungsWerte& record) {
  heatFlow = record.heatFlow;
  massFlow = record.massFlow;
  pressureLoss = record.dpSingle;
  pressure = record.height;
}

// Pressure, temperatures and water content are kept.
void Heizungsstrangeingang::resetCalcValues() {
  heatFlow = massFlow = pressureLoss = 0;
  strandValues.ResetSummen();
  materialResult = 0;
}

// This method and the two below work on the same pair, connectionDims, through the shared
// connection helpers.
HzRohrDimension* Heizungsstrangeingang::getConnectionRecord(const mvkNetBauteil* neighbour) {
  return hzConnectionPairRecord(*this, connectionDims, neighbour);
}

int Heizungsstrangeingang::adoptDimension() {
  return hzAdoptConnectionPair(*this, connectionDims);
}

int Heizungsstrangeingang::getDimensionText(std::string& text) {
  return hzConnectionPairText(connectionDims, text);
}

// Tries the capture's lookup by name first, then compares handles in its second and third lists.
// Without a capture, with an empty handle or with no match the result is null, so callers must
// check it.
mvkNetBauteil* hzCapturedStrandEnd(const std::string& handle) {
  mvkNetErfassung* capture = getHzNetErfassung();
  if (!capture || handle.empty()) return nullptr;
  if (auto* found = dynamic_cast<mvkNetBauteil*>(capture->findByName(handle))) return found;
  for (const auto* list : {&capture->secondList, &capture->thirdList})
    for (mvkNetObject* object : *list)
      if (auto* end = dynamic_cast<mvkNetBauteil*>(object); end && end->getHandle() == handle) return end;
  return nullptr;
}

// Runs the callback on the component behind a handle, preferring the captured object and otherwise
// having one created from the handle. A created one is destroyed on return, so the callback must
// not keep the reference. False means the callback did not run.
bool hzWithStrandEnd(const std::string& handle, uint16_t typeCode,
                     const std::function<void(mvkNetBauteil&)>& use) {
  if (!isValidHandle(handle)) return false;
  mvkNetBauteil* found = hzCapturedStrandEnd(handle);
  std::unique_ptr<mvkNetBauteil> made;
  if (!found) {
    if (HzStammdaten* store = getHzStammdaten()) made = store->createComponent(handle);
    found = made.get();
  }
  // The type check has to precede the callback: unlinkOutlet casts the component to the outlet
  // class without a further check.
  if (!found || found->typeCode != typeCode) return false;
  use(*found);
  return true;
}

// Rebuilds the name from the outlet on each call. An invalid handle, an end of another type or an
// empty name all lead to the placeholder text.
std::string Heizungsstrangeingang::getOutletName() {
  outletName.clear();
  hzWithStrandEnd(outletHandle, kHzStrangausgang,
                  [&](mvkNetBauteil& outlet) { outlet.accessValue(74, &outletName, 0); });
  if (outletName.empty()) outletName = hzLang("<Unbenannt>");
  outletName = os::Utf16ToUtf8(hzTextUnits(outletName, kOutletNameMax));
  return outletName;
}

// Tells the outlet only if unlinkPending is set, then clears the link and the results on this side
// and stores them.
void Heizungsstrangeingang::unlinkOutlet() {
  if (unlinkPending) {
    // Reset before the outlet is called, so that a call coming back here does not notify it again.
    unlinkPending = 0;
    hzWithStrandEnd(outletHandle, kHzStrangausgang,
                    [](mvkNetBauteil& outlet) { static_cast<Heizungsstrangausgang&>(outlet).unlinkInlet(); });
  }
  outletName.clear();
  // Must stay behind the notification, which still needs the handle to find the outlet.
  outletHandle.clear();
  heatFlow = massFlow = pressureLoss = pressure = 0;
  storeXData();
  writeToEntity();
}

// The code fixes the type that value points to: a result record for 72, a string for 74 to 78, a
// double for 79 and 80. Nothing checks this, so caller and case must agree. The setters 75, 78 and
// 80 also store the block at once.
int Heizungsstrangeingang::accessValue(int code, void* value, int) {
  switch (code) {
    case 72:
      strandValues.heatFlow = static_cast<float>(heatFlow);
      strandValues.massFlow = static_cast<float>(massFlow);
      strandValues.dpApparatus = static_cast<float>(pressureLoss);
      *static_cast<HzBerechnungsWerte*>(value) = strandValues;
      return 1;
    case 74:
      *static_cast<std::string*>(value) = getOutletName();
      return 1;
    case 75:
      outletName = os::Utf16ToUtf8(hzTextUnits(*static_cast<const std::string*>(value), kOutletNameMax));
      storeXData();
      return 1;
    case 77:
      *static_cast<std::string*>(value) = outletHandle;
      return 1;
    case 78:
      // Cut to the limit that storeXData applies, so memory and block hold the same handle.
      outletHandle = static_cast<const std::string*>(value)->substr(0, kOutletHandleMax);
      storeXData();
      return 1;
    case 79:
      *static_cast<double*>(value) = pressure;
      return 1;
    case 80:
      pressure = *static_cast<const double*>(value);
      storeXData();
      return 1;
    default:
      // The remaining codes concern the values a source has in common: temperatures, water content
      // and temperature option.
      return hzSourceValue(code, value, supplyTemperature, returnTemperature, waterContent,
                           temperatureOption);
  }
}

// A trailing "+" asks for the value with its unit. For a mass flow of 0.1 kg/s, "MS" formats 360
// with "%.1f", and "MS+" uses "%.1f %s" with the unit kg/h.
bool Heizungsstrangeingang::getLabelValue(const std::string& tag, std::string& text) {
  const auto pair = [&](const char* format, double value, const char* unit) {
    text = tag.back() == '+'
               ? hzFormatValueUnit((std::string(format) + " %s").c_str(), value, getUnitText(unit))
               : hzFormatValue(format, value);
  };
  const std::string base = tag.back() == '+' ? tag.substr(0, tag.size() - 1) : tag;
  // Compares the whole tag, so "NAME+" does not match here and goes to the base class.
  if (tag == "NAME" || tag == "BEZ") {
    text = outletHandle.empty() ? getDisplayName() : hzLang("Verbunden mit") + ": " + getOutletName();
  } else if (base == "MS") {
    pair("%.1f", massFlow * 3600, "kg/h");
  } else if (base == "QNORM") {
    pair("%.0f", heatFlow, "W");
  } else if (base == "VL") {
    pair("%.1f", supplyTemperature - 273.15, "°C");
  } else if (base == "RL") {
    pair("%.1f", returnTemperature - 273.15, "°C");
  } else if (base == "DP") {
    pair("%.0f", pressureLoss, "Pa");
  } else if (base == "WI") {
    pair("%.1f", waterContent, "l");
  } else {
    return mvkNetBauteil::getLabelValue(tag, text);
  }
  return true;
}

void Heizungsstrangeingang::addBillOfMaterials(StLList& list, double factor) {
  // A linked inlet adds no position, nor does one without master data or with stock list number 0.
  if (!outletHandle.empty() || stockListNumber == 0 || !stammdaten) return;
  const std::string manufacturer = hzPositionManufacturer(*this);
  std::string longText;
  const int dn = getDimensionText(longText);
  char sortKey[32];
  // The size is padded to six digits, so keys sort by number: 20 gives "ZZ11000020".
  std::snprintf(sortKey, sizeof sortKey, "ZZ11%06d", dn);
  const CHeizungConfig* settings = getHeizungConfig();
  list.AddPosition(static_cast<float>(factor), hzLang("@Stückliste_Menge@Stck"), manufacturer,
                   settings ? settings->catalogueId : std::string(), stammdaten->number,
                   getDisplayName() + "\n" + getConnectionMaterialText(), longText, static_cast<int16_t>(dn),
                   sortKey, 0);
}

}  // namespace heating
