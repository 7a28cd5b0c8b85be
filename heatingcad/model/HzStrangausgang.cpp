// The strand outlet: its stored block, kinds, link to a strand inlet, loads, labels and position.
#include "HzStrangausgang.h"

#include "EntityUtil.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzConnectionSearch.h"
#include "HzNetModel.h"
#include "HzPumpe.h"
#include "HzRohr.h"
#include "HzStammdaten.h"
#include "HzStrangeingang.h"
#include "HzValveParts.h"
#include "ModulePaths.h"
#include "MvkSubStr.h"
#include "NetCapture.h"
#include "PtrChain.h"
#include "RegUtil.h"
#include "StLList.h"
#include "StoredFloat.h"
#include "modelcore/ConnectedObject.h"
#include "os/CodePage.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace heating {
namespace {

// Byte positions inside the stored block, shared by readXData and storeXData. The description
// occupies bytes 97 to 176 and the next number starts at 184. Moving any of them makes blocks
// already stored in drawings unreadable.
constexpr size_t kOutletLinkOffset = 44;
constexpr size_t kOutletShortOffset = 77;
constexpr size_t kOutletDescriptionOffset = 97;
constexpr size_t kOutletDescriptionField = 80;

// Holds the one installed dialog callback. It is returned by reference so that setHzOutletEditor
// can swap it in place; it stays null until then, and edit gives up with 2.
HzOutletEditor& outletEditor() {
  static HzOutletEditor editor = nullptr;
  return editor;
}

// The code page of the user-interface language (1252 when it names none known).
int outletCodePage() {
  std::string language;
  CRegUtil::getLanguage(language, true);
  const int codePage = CRegUtil::getLanguageCodepage(language);
  return os::IsKnownCodePage(codePage) ? codePage : 1252;
}

// A text in that code page within a field of that many bytes (never half a character).
std::string outletNarrow(const std::string& text, size_t most) {
  // Converts one character at a time, so the limit applies to whole converted characters: a
  // two-byte character with one byte left is dropped. A character the code page lacks becomes "?".
  const int codePage = outletCodePage();
  std::string bytes;
  for (char32_t c : os::Utf8ToUtf32(text)) {
    std::string one;
    os::AppendUtf8(one, c);
    bool ok = true;
    std::string narrow = os::FromUtf8(one, codePage, &ok);
    if (!ok || narrow.empty()) narrow = "?";
    // Cutting stops at the first character that does not fit, so the result is always a prefix of
    // the text, even if a shorter character follows.
    if (bytes.size() + narrow.size() > most) break;
    bytes += narrow;
  }
  return bytes;
}

// A fixed field's text up to its terminator, within the field.
std::string outletField(const uint8_t* field, size_t size, bool narrowText) {
  // strnlen keeps the read inside the field, because a description of the full 80 bytes is stored
  // without a terminator.
  const char* text = reinterpret_cast<const char*>(field);
  const std::string_view bytes(text, strnlen(text, size));
  return narrowText ? os::ToUtf8(bytes, outletCodePage()) : std::string(bytes);
}

// Sends the text to the code page and back, so the field in memory already shows the cut and the
// "?" replacements that a later read of the block would give.
std::string outletWide(const std::string& text, size_t most) {
  return os::ToUtf8(outletNarrow(text, most), outletCodePage());
}

// Takes the leading number and ignores what follows; text that starts with no number gives 0.
double outletRecordNumber(const std::string& text) {
  return std::atof(text.c_str());
}

// The kind a master-data keyword names; 0 for any other.
int32_t outletKindOfKeyword(const std::string& keyword) {
  static const std::pair<const char*, int32_t> kinds[] = {
      {"Manifold", 6}, {"Manifold_FHKModule", 3}, {"HeatExchanger", 2}, {"BKModule", 5}, {"WaterHeater", 1}};
  // The whole keyword must match, in any letter case; a keyword with extra text gives 0.
  for (const auto& [word, kind] : kinds)
    if (os::EqualNoCaseUtf8(keyword, word)) return kind;
  return 0;
}

// The kind a master-data description names (translated or not); 0 for any other.
int32_t outletKindOfDescription(const std::string& description) {
  // The order matters, since the first hit wins. "Fußbodenheizungs-Verteiler" also contains
  // "Fußbodenheizung", so the entry for 6 must stay ahead of the one for 3.
  static const std::pair<std::vector<const char*>, int32_t> kinds[] = {
      {{"Fußbodenheizungs-Verteiler"}, 6},
      {{"Fußbodenheizung", "Fußbodenheizkreisverteiler"}, 3},
      {{"Wärmetauscher", "Wärmeverbraucher"}, 2},
      {{"BKMODUL"}, 5},
      {{"Warmwasserbereiter"}, 1}};
  // Unlike the keyword test this looks for a part of the text and respects letter case.
  for (const auto& [words, kind] : kinds)
    for (const char* word : words)
      if (description.find(hzLang(word)) != std::string::npos || description.find(word) != std::string::npos)
        return kind;
  return 0;
}

}  // namespace

// After the swap the parameter holds the previous editor, so a caller can keep it and put it back
// later.
HzOutletEditor setHzOutletEditor(HzOutletEditor editor) {
  std::swap(editor, outletEditor());
  return editor;
}

Heizungsstrangausgang::Heizungsstrangausgang(const std::string& typeName, const std::string& systemKey,
                                             const std::string& thirdText, const std::string& handle,
                                             std::unique_ptr<RESBUFCLASS> xdata)
    : mvkNetBauteil(typeName, systemKey, thirdText, handle, std::move(xdata), kHzStrangausgang) {}

std::unique_ptr<mvkNetBauteil> Heizungsstrangausgang::create(const std::string& typeName,
                                                             const std::string& systemKey,
                                                             const std::string& thirdText,
                                                             const std::string& handle,
                                                             std::unique_ptr<RESBUFCLASS> xdata) {
  return std::make_unique<Heizungsstrangausgang>(typeName, systemKey, thirdText, handle, std::move(xdata));
}

// Resets just the fields that live in the stored block. The kind, the link pointer and the
// connection dimensions are left alone, so readXData can use it without losing them.
void Heizungsstrangausgang::clearBlock() {
  heatOutput = massFlow = zeta = pressureLoss = heightValue = 0;
  inputFlags = 0;
  linkHandle.clear();
  shortName.clear();
  description.clear();
  width = length = waterContent = 0;
  circuitCount = radiatorCount = connectionCount = 0;
}

// The flags are set after clearBlock, which zeroes them: a new outlet counts as having its heat
// output and its pressure loss given.
void Heizungsstrangausgang::initValues() {
  clearBlock();
  inputFlags = kLossGiven | kHeatOutputGiven;
  valuesSet = 0;
  for (HzRohrDimension& record : connectionDims) record.Reset();
  outletKind = kUndetermined;
  pipeLength = pipeInnerDiameter = pipeRoughness = moduleFactor = 0;
  linked = 0;
  linkedInlet = nullptr;
  unlinkPartner = zeroFlowRequest = inBillOfMaterials = 0;
  outletKeyword.clear();
}

// Fields are cleared first, so after a failed read they are zero or empty rather than left from an
// earlier read.
bool Heizungsstrangausgang::readXData() {
  clearBlock();
  std::vector<uint8_t> stored;
  // 44 bytes are the least that can be used: five 8-byte numbers and the 4-byte flags.
  if (!hzReadStoredBlock(xdata.get(), stored) || stored.size() < 44) return false;
  // Three lengths are accepted, and a length in between falls back to the next lower one: 100
  // stored bytes are read as 80.
  const size_t used = stored.size() >= kBlockSize ? kBlockSize : stored.size() >= 80 ? 80 : 44;
  // The copy is zero-filled to full size, so the reads below stay in range for a short block and
  // its absent fields come out as zero or empty.
  std::vector<uint8_t> block(kBlockSize, 0);
  std::memcpy(block.data(), stored.data(), used);
  const uint8_t* data = block.data();
  std::memcpy(&heatOutput, data, 8);
  std::memcpy(&massFlow, data + 8, 8);
  std::memcpy(&zeta, data + 16, 8);
  std::memcpy(&pressureLoss, data + 24, 8);
  std::memcpy(&heightValue, data + 32, 8);
  std::memcpy(&inputFlags, data + 40, 4);
  // The handle is taken byte for byte; just the two readable texts go through the code page.
  linkHandle = outletField(data + kOutletLinkOffset, kLinkHandleMax + 1, false);
  shortName = outletField(data + kOutletShortOffset, kShortNameMax + 1, true);
  description = outletField(data + kOutletDescriptionOffset, kOutletDescriptionField, true);
  std::memcpy(&width, data + 184, 8);
  std::memcpy(&length, data + 192, 8);
  std::memcpy(&waterContent, data + 200, 8);
  std::memcpy(&circuitCount, data + 208, 4);
  std::memcpy(&radiatorCount, data + 212, 4);
  std::memcpy(&connectionCount, data + 216, 4);
  // Written as a negated comparison so that a NaN is set to 0 too, as is a tiny value such as
  // 0.009.
  if (!(waterContent >= 0.01)) waterContent = 0;
  // A block that marks neither quantity as given gets one here, because calculate chooses its
  // direction by these flags. A heat output of 5000 with no mass flow counts as heat given; every
  // other case, both zero included, counts as mass flow given.
  if (!(inputFlags & (kMassFlowGiven | kHeatOutputGiven)))
    inputFlags |= massFlow == 0 && heatOutput != 0 ? kHeatOutputGiven : kMassFlowGiven;
  return true;
}

// The mirror of readXData: each offset and size must agree with it. The block is written at full
// length, and its zero fill supplies the terminators and the gaps between fields.
bool Heizungsstrangausgang::storeXData() {
  std::vector<uint8_t> block(kBlockSize, 0);
  uint8_t* data = block.data();
  std::memcpy(data, &heatOutput, 8);
  std::memcpy(data + 8, &massFlow, 8);
  std::memcpy(data + 16, &zeta, 8);
  std::memcpy(data + 24, &pressureLoss, 8);
  std::memcpy(data + 32, &heightValue, 8);
  std::memcpy(data + 40, &inputFlags, 4);
  // Copies at most kLinkHandleMax bytes, which leaves the last byte of the field as its
  // terminator.
  std::memcpy(data + kOutletLinkOffset, linkHandle.data(), std::min(linkHandle.size(), kLinkHandleMax));
  const std::string shortBytes = outletNarrow(shortName, kShortNameMax);
  std::memcpy(data + kOutletShortOffset, shortBytes.data(), shortBytes.size());
  const std::string descriptionBytes = outletNarrow(description, kOutletDescriptionField);
  std::memcpy(data + kOutletDescriptionOffset, descriptionBytes.data(), descriptionBytes.size());
  std::memcpy(data + 184, &width, 8);
  std::memcpy(data + 192, &length, 8);
  std::memcpy(data + 200, &waterContent, 8);
  std::memcpy(data + 208, &circuitCount, 4);
  std::memcpy(data + 212, &radiatorCount, 4);
  std::memcpy(data + 216, &connectionCount, 4);
  return hzWriteStoredBlock(xdata.get(), block);
}

// The block goes first, then the entity. writeToEntity runs even when the block could not be
// stored, but the result is true just when both succeed.
bool Heizungsstrangausgang::storeData() {
  const bool stored = storeXData();
  return writeToEntity() && stored;
}

void Heizungsstrangausgang::setDescriptionText(const std::string& text) {
  description = outletWide(text, kOutletDescriptionField);
}

// Fills the fields from the connected database object instead of the stored block. If the object
// cannot be opened, they keep their values and the kind stays as the caller set it.
void Heizungsstrangausgang::applyNetworkObject() {
  cad::ObjectPointer<mvkDbConnectedObject> object(handleToObjectId(handle), cad::OpenMode::kForRead);
  if (!object) return;
  // A supply colder than the return, such as 16 against 19, means cooling, and the 500 codes are
  // read in place of the 200 ones. The temperatures in calcValues must therefore be set before
  // this runs.
  const bool cooling = calcValues->supplyTemperature < calcValues->returnTemperature;
  object->getValue(cooling ? 500 : 200, heatOutput);
  object->getValue(cooling ? 502 : 202, pressureLoss);
  object->getValue(cooling ? 501 : 201, massFlow);
  object->getValue(204, waterContent);
  std::string first, second;
  if (std::string(object->dxfName()) == "MVKDBPIPEAREA") {
    object->getValue(110, first);
    object->getValue(111, second);
    object->getValue(3, circuitsText);
    object->getValue(100, width);
    object->getValue(101, length);
    object->getValue(206, pipeInnerDiameter);
    object->getValue(207, pipeRoughness);
    object->getValue(205, pipeLength);
    outletKind = kPipeArea;
    setTypeName(hzLang("@Strangausgangs-Typ@Flächenheizung"));
  } else {
    object->getValue(1, first);
    object->getValue(2, second);
    object->getValue(203, zeta);
    object->getValue(400, radiatorCount);
    object->getValue(401, circuitCount);
    // The manifold's connections are not read but added up: 8 circuits and 2 radiators give 10.
    connectionCount = circuitCount + radiatorCount;
    circuitsText = hzFormatLang("@FHKVerteiler im Rohrnetz@%d Heizkreis(e)", circuitCount);
    if (radiatorCount > 0)
      circuitsText += hzFormatLang("@FHKVerteiler im Rohrnetz@+ %d Heizkörper", radiatorCount);
    outletKind = kPanelManifold;
    setTypeName(hzLang("@Strangausgangs-Typ@Flächenheizungs-Verteiler"));
  }
  object.close();
  shortName = outletWide(first, kShortNameMax);
  description = outletWide(first + " " + second, kDescriptionMax);
  // Marks the object's mass flow as the leading quantity, so calculate starts from it where the
  // flags decide.
  inputFlags = kLossGiven | kMassFlowGiven;
}

// Settles the kind and values in a fixed order: stored block, concrete core test, master data,
// kind, then link. A found inlet overrides whatever kind came before.
bool Heizungsstrangausgang::applyStammdaten(const HzStammdatensatz* record) {
  outletKind = kUndetermined;
  outletKeyword.clear();
  // An outlet captured by type takes everything from its object; its block and the master data are
  // not touched.
  if (capturedByType) {
    applyNetworkObject();
    return true;
  }
  clearBlock();
  const bool stored = readXData();
  const CHeizungConfig* settings = getHeizungConfig();
  // Must run before applyRecord, which treats #QPU and #HOE differently for a concrete core.
  recognizeConcreteCore();
  // Master data fills the values when there is no stored block. With one, the stored values win
  // unless the settings ask for master data.
  applyRecord(record, !stored || (settings && settings->applyMasterData));
  // A keyword takes precedence over the description: if one is present but unknown, the
  // description is not tried. With neither keyword nor record the outlet is a linkage.
  if (outletKind == kUndetermined) {
    if (!outletKeyword.empty())
      outletKind = outletKindOfKeyword(outletKeyword);
    else
      outletKind = record ? outletKindOfDescription(record->description) : kLinkage;
  }
  // An inlet already set is kept. A valid handle whose inlet is not found also stays, so a later
  // resetCalcValues can still resolve it; an invalid one is erased and the storeData below makes
  // that permanent.
  if (isValidHandle(linkHandle)) {
    if (!linkedInlet) {
      mvkNetBauteil* found = hzCapturedStrandEnd(linkHandle);
      if (found && found->typeCode == kHzStrangeingang) {
        outletKind = kLinkage;
        linkedInlet = static_cast<Heizungsstrangeingang*>(found);
        linked = 1;
      }
    }
  } else {
    linkHandle.clear();
    linked = 0;
  }
  if (record && getDisplayName().empty()) setTypeName(record->description);
  // Writes the merged result back, so on the next run a readable block exists and its values take
  // precedence.
  storeData();
  return true;
}

// The keyword and the bill of materials mark are taken in every case; the physical values only
// with takeValues.
void Heizungsstrangausgang::applyRecord(const HzStammdatensatz* record, bool takeValues) {
  if (!record) return;
  for (const HzStammdatenAttribut& attribute : record->attributes) {
    // An empty attribute leaves the field as it is instead of setting it to 0.
    if (attribute.value.empty()) continue;
    const std::string value = hzLang(attribute.value.c_str());
    // Just the first four characters count, so "#QPU" followed by any suffix is still "#QPU".
    const std::string tag = attribute.tag.substr(0, 4);
    const auto is = [&](const char* name) { return os::EqualNoCaseUtf8(tag, name); };
    if (is("#STP")) {
      outletKeyword = value;
    } else if (is("#STL")) {
      inBillOfMaterials = std::atoi(value.c_str());
    } else if (!takeValues) {
      continue;
    } else if (is("#QPU")) {
      (outletKind == kConcreteCore ? heightValue : heatOutput) = std::fabs(outletRecordNumber(value));
    } else if (is("#MPU")) {
      massFlow = std::fabs(outletRecordNumber(value));
    } else if (is("#ZTA")) {
      zeta = outletRecordNumber(value);
    } else if (is("#DPP")) {
      pressureLoss = outletRecordNumber(value);
      // The flag makes calculate use the pressure loss, so in a record with both #ZTA and #DPP the
      // loss wins over zeta.
      inputFlags |= kLossGiven;
    } else if (is("#WAI")) {
      waterContent = outletRecordNumber(value);
    } else if (is("#HOE") && outletKind != kConcreteCore) {
      // A concrete core keeps its specific output in heightValue, filled from #QPU above, so a
      // height must not overwrite it.
      heightValue = outletRecordNumber(value);
    }
  }
}

// The dialog works on a copy, and the outlet's fields change only on result 1. Without an editor
// the result is 2; any other result of the editor is passed on.
int Heizungsstrangausgang::edit(ui::CWnd* parent) {
  using Values = HzOutletDialogValues;
  const HzOutletEditor editor = outletEditor();
  if (!editor) return 2;
  if (outletKind == kPanelManifold || outletKind == kPipeArea || outletKind == kConcreteCore)
    return editPanel(editor, parent);
  Values values;
  values.linkKnown = !getHzNetErfassung() && !linkHandle.empty();
  if (isLinkActive()) {
    // Values handed over by a linked inlet are shown unrounded; an outlet's own are rounded,
    // 123.456 to 123.46.
    values.massFlow = std::fabs(static_cast<float>(massFlow));
    values.heatOutput = storedFloat(heatOutput);
  } else {
    values.massFlow = roundToDecimals(std::fabs(massFlow), 2);
    values.heatOutput = roundToDecimals(heatOutput, 0);
  }
  values.supplyTemperature = calcValues->supplyTemperature;
  values.returnTemperature = calcValues->returnTemperature;
  values.pressureLoss = roundToDecimals(pressureLoss, 0);
  values.zeta = zeta;
  values.waterContent = roundToDecimals(waterContent, 1);
  values.lossKind = (inputFlags & kLossGiven) ? 1 : 0;
  // Here 1 stands for mass flow and 0 for heat output. editPanel numbers the choices differently,
  // so the two must not be mixed.
  values.givenQuantity = (inputFlags & kMassFlowGiven) ? 1 : 0;
  values.specificOutput = specificOutput(values.heatOutput);
  values.description = description;
  switch (outletKind) {
    case kUndetermined:
    case kWaterHeater:
    case kHeatExchanger:
    case kManifold:
      values.templateId = Values::kGeneralTemplate;
      break;
    case kLinkage:
      values.templateId = linkHandle.empty() ? Values::kPlainTemplate : Values::kLinkedTemplate;
      break;
    default:
      values.templateId = Values::kPlainTemplate;
      break;
  }
  int result = editor(*this, values, parent);
  if (result != 1) return result;
  // A request to switch reopens the dialog with the other of the plain and linked templates,
  // carrying the edited values along. The general template has no counterpart and ends the loop.
  while (values.switchTemplate && values.templateId != Values::kGeneralTemplate) {
    values.switchTemplate = false;
    // Drops the calculation state, so storeEdited skips the label update after a switch. This
    // stays in force even if the reopened dialog is cancelled.
    if (CHeizungConfig* settings = getHeizungConfig()) settings->calcState = 0;
    values.templateId =
        values.templateId == Values::kLinkedTemplate ? Values::kPlainTemplate : Values::kLinkedTemplate;
    result = editor(*this, values, parent);
  }
  // Tested again because the dialog reopened in the loop may have been cancelled.
  if (result != 1) return result;
  heatOutput = values.heatOutput;
  massFlow = std::fabs(values.massFlow);
  pressureLoss = values.pressureLoss;
  zeta = values.zeta;
  waterContent = values.waterContent;
  inputFlags =
      (values.lossKind ? kLossGiven : 0u) | (values.givenQuantity == 1 ? kMassFlowGiven : kHeatOutputGiven);
  setDescriptionText(values.description);
  linkedInlet = values.linkedInlet;
  linked = values.linkKnown ? 1 : 0;
  storeEdited();
  return 1;
}

// Panels show heightValue as the specific output, and their choice has three values: 2 for mass
// flow, 1 for heat output, 0 for specific output.
int Heizungsstrangausgang::editPanel(HzOutletEditor editor, ui::CWnd* parent) {
  HzOutletDialogValues values;
  values.templateId = HzOutletDialogValues::kPanelTemplate;
  values.description = description;
  values.massFlow = roundToDecimals(std::fabs(massFlow), 1);
  values.supplyTemperature = calcValues->supplyTemperature;
  values.returnTemperature = calcValues->returnTemperature;
  values.pressureLoss = roundToDecimals(pressureLoss, 0);
  values.waterContent = roundToDecimals(waterContent, 1);
  values.specificOutput = roundToDecimals(heightValue, 0);
  values.heatOutput = roundToDecimals(heatOutput, 0);
  values.givenQuantity = 2;
  // Mass flow wins over the other flags. Specific output is stored together with the heat flag, so
  // heat alone has to exclude it.
  if (inputFlags & kMassFlowGiven)
    values.givenQuantity = 2;
  else if ((inputFlags & kHeatOutputGiven) && !(inputFlags & kSpecificGiven))
    values.givenQuantity = 1;
  else if (inputFlags & kSpecificGiven)
    values.givenQuantity = 0;
  const int result = editor(*this, values, parent);
  if (result != 1) return result;
  massFlow = std::fabs(values.massFlow);
  pressureLoss = values.pressureLoss;
  waterContent = values.waterContent;
  heightValue = values.specificOutput;
  heatOutput = values.heatOutput;
  // Panels can change the return temperature. It goes straight into calcValues and is not part of
  // the stored block.
  calcValues->returnTemperature = static_cast<float>(values.returnTemperature);
  setDescriptionText(values.description);
  // Specific output also sets the heat flag, because readXData and calculate look just for heat or
  // mass flow. The loss flag is dropped, which is harmless here: calculate uses the pressure loss
  // of these kinds without it.
  inputFlags = values.givenQuantity == 2   ? kMassFlowGiven
               : values.givenQuantity == 1 ? kHeatOutputGiven
                                           : kHeatOutputGiven | kSpecificGiven;
  storeEdited();
  return result;
}

void Heizungsstrangausgang::storeEdited() {
  // A network object's values stay on its entity.
  if (!capturedByType) storeData();
  // Labels are refreshed only from calculation state 2 upwards.
  if (const CHeizungConfig* settings = getHeizungConfig(); settings && settings->calcState > 1)
    updateLabelAttributes();
}

// Prepares a calculation run: rereads the block, resolves the link anew and loads the starting
// flows. Outlets captured by type keep the values from their object.
void Heizungsstrangausgang::resetCalcValues() {
  materialResult = 0;
  if (!capturedByType) readXData();
  linked = 0;
  linkedInlet = nullptr;
  if (isValidHandle(linkHandle)) {
    mvkNetBauteil* found = hzCapturedStrandEnd(linkHandle);
    if (found && found->typeCode == kHzStrangeingang) {
      // An inlet inside the outlet's own sub-network is no link.
      PtrChain group;
      // Gathers what is connected to this outlet. If the inlet is among it, the link would feed
      // the network from itself, so it is ignored while the handle stays.
      collectConnected(this, group);
      if (!group.Contains(found)) {
        linkedInlet = static_cast<Heizungsstrangeingang*>(found);
        linked = 1;
      }
    }
  }
  if (segment) {
    if (!isLinkActive()) {
      calcValues->heatFlow = static_cast<float>(heatOutput);
      // The field is in kg/h and the record in kg/s: 360 becomes 0.1. A zero flow request, set
      // through accessValue code 161, overrides this once and is then used up.
      calcValues->massFlow = zeroFlowRequest >= 1 ? 0.0f : static_cast<float>(massFlow / 3600.0);
      zeroFlowRequest = 0;
    } else {
      // The inlet must calculate first, since its results are fetched right after. They go into
      // the fields, from which calculate fills the record.
      linkedInlet->calculate();
      HzBerechnungsWerte handed;
      linkedInlet->accessValue(72, &handed, 0);
      heatOutput = handed.heatFlow;
      // The field holds kg/h at all times.
      massFlow = std::fabs(static_cast<double>(handed.massFlow)) * 3600.0;
      pressureLoss = handed.dpApparatus;
    }
  }
  calcValues->massFlow = std::fabs(calcValues->massFlow);
}

void Heizungsstrangausgang::calculate() {
  HzBerechnungsWerte& record = *calcValues;
  // A linked outlet passes on what resetCalcValues fetched from the inlet; nothing is derived or
  // stored.
  if (isLinkActive()) {
    record.heatFlow = static_cast<float>(heatOutput);
    record.massFlow = static_cast<float>(std::fabs(massFlow) / 3600.0);
    record.dpApparatus = static_cast<float>(pressureLoss);
  } else {
    heatOutput = std::fabs(heatOutput);
    bool store = false;
    int mode = 0;
    // Heat and mass flow are derived only while the record has no mass flow; one loaded by
    // resetCalcValues is kept.
    if (record.massFlow == 0) {
      const CHeizungConfig* settings = getHeizungConfig();
      mode = settings ? settings->temperatureChoice : 0;
      const double t1 = record.supplyTemperature;
      const double t2 = record.returnTemperature;
      const double cp = hzHeatCapacityAt((t1 + t2) / 2);
      const double spread = std::fabs(t1 - t2);
      const auto massFromHeat = [&] {
        // Without a temperature spread the division is impossible, so both mass flows keep their
        // values.
        if (spread == 0 || cp <= 0) return;
        // With 8380 W, a heat capacity of 4190 and a spread of 20 this gives 0.1 kg/s, and the
        // field becomes 360 kg/h.
        record.massFlow = static_cast<float>(heatOutput / (cp * spread));
        massFlow = record.massFlow * 3600.0;
      };
      const auto heatFromMass = [&] {
        // The reverse way: 360 kg/h at the same capacity and spread gives 8380 W again.
        record.heatFlow = static_cast<float>(cp * massFlow / 3600.0 * spread);
        heatOutput = record.heatFlow;
      };
      const bool heatGiven = (inputFlags & kHeatOutputGiven) != 0;
      const bool massGiven = (inputFlags & kMassFlowGiven) != 0;
      // Both modes follow the flags, heat first if both are set. Mode 0 derives the other quantity
      // only if it is missing, while mode 3 derives it every time.
      if (mode == 0 || mode == 3) {
        const bool always = mode == 3;
        if (heatGiven) {
          record.heatFlow = static_cast<float>(heatOutput);
          if (always || (massFlow == 0 && spread != 0)) {
            massFromHeat();
            store = true;
          } else {
            record.massFlow = static_cast<float>(std::fabs(massFlow) / 3600.0);
          }
        } else if (massGiven) {
          record.massFlow = static_cast<float>(massFlow / 3600.0);
          if (always || heatOutput == 0) {
            heatFromMass();
            store = true;
          } else {
            record.heatFlow = static_cast<float>(heatOutput);
          }
        }
        store = store || always;
      } else if (mode == 1) {
        // Mode 1 starts from the heat output whatever the flags say; mode 2 below does the same
        // with the mass flow.
        record.heatFlow = static_cast<float>(heatOutput);
        massFromHeat();
        store = true;
      } else if (mode == 2) {
        record.massFlow = static_cast<float>(massFlow / 3600.0);
        heatFromMass();
        store = true;
      } else {
        store = true;
      }
    }
    if (outletKind == kPipeArea || outletKind == kConcreteCore) {
      if (!capturedByType) calculatePanel(store || mode > 0);
      // The loss of a panel is passed on as a pressure, so zeta must be 0 or it would count twice.
      record.zeta = 0;
      record.dpApparatus = static_cast<float>(pressureLoss);
    } else {
      // A network object's values stay on its entity.
      if (store && !capturedByType) storeData();
      // Exactly one way of stating the loss reaches the record, and the other is zeroed so that
      // the two cannot add up.
      if (outletKind == kPanelManifold || (inputFlags & kLossGiven)) {
        record.zeta = 0;
        record.dpApparatus = static_cast<float>(pressureLoss);
      } else {
        record.zeta = static_cast<float>(zeta);
        record.dpApparatus = 0;
      }
    }
  }
  record.massFlow = std::fabs(record.massFlow);
  // For panels heightValue is a specific output, so it must not reach the record as a height.
  if (outletKind != kPipeArea && outletKind != kConcreteCore && !(inputFlags & kSpecificGiven))
    record.height = static_cast<float>(heightValue);
}

// Hands out one of the two connection records. adoptDimension works on the same pair, and
// getDimensionText reads its nominal sizes.
HzRohrDimension* Heizungsstrangausgang::getConnectionRecord(const mvkNetBauteil* neighbour) {
  return hzConnectionPairRecord(*this, connectionDims, neighbour);
}

int Heizungsstrangausgang::adoptDimension() {
  return hzAdoptConnectionPair(*this, connectionDims);
}

int Heizungsstrangausgang::getDimensionText(std::string& text) {
  const int first = connectionDims[0].dn;
  const int second = connectionDims[1].dn;
  text = first > 0 ? hzDnText(first) : std::string();
  // The second size is added only if it differs, so 20 and 25 give both texts with a slash and 20
  // and 20 give one. The return value is the first size alone.
  if (first != second && second > 0) text += "/" + hzDnText(second);
  return first;
}

void Heizungsstrangausgang::addBillOfMaterials(StLList& list, double factor) {
  // An outlet with a link handle stands for a connection to an inlet, not a part, and gets no
  // position.
  if (!linkHandle.empty()) return;
  // These kinds are listed whatever #STL said, and the mark stays set afterwards.
  if (outletKind == kHeatExchanger || outletKind == kWaterHeater || outletKind == kUndetermined)
    inBillOfMaterials = 1;
  if (inBillOfMaterials == 0 || !stammdaten) return;
  std::string longText;
  const int dn = getDimensionText(longText);
  char sortKey[32];
  // Six padded digits make text order follow size: 25 gives "ZZ11000025", ahead of "ZZ11000100".
  std::snprintf(sortKey, sizeof sortKey, "ZZ11%06d", dn);
  std::string shortText = getDisplayName() + "\n" + getConnectionMaterialText();
  if (outletKind == kConcreteCore) {
    if (!description.empty()) shortText += description + "\n";
    shortText += hzFormatLang("Breite x Länge: %.2f x %.2f m", width, length) + "\n";
  }
  const CHeizungConfig* settings = getHeizungConfig();
  list.AddPosition(static_cast<float>(factor), hzLang("@Stückliste_Menge@Stck"),
                   hzPositionManufacturer(*this), settings ? settings->catalogueId : std::string(),
                   stammdaten->number, shortText, longText, static_cast<int16_t>(dn), sortKey, 0);
}

// The code decides what value points to, and the casts are unchecked, so the caller must pass
// exactly that type. Code 56 does not use the pointer; unknown codes return 0.
int Heizungsstrangausgang::accessValue(int code, void* value, int) {
  switch (code) {
    case 56:
      return massFlow != 0 || linkedInlet ? 1 : 0;
    case 70:
      *static_cast<double*>(value) = waterContent;
      return 1;
    case 74:
      *static_cast<std::string*>(value) = description;
      return 1;
    case 75:
      description = outletWide(*static_cast<const std::string*>(value), kDescriptionMax);
      // Codes 75 and 78 store the block at once but do not write the entity as storeData does.
      storeXData();
      return 1;
    case 76:
      *static_cast<mvkNetBauteil**>(value) = linkedInlet;
      return 1;
    case 77:
      *static_cast<std::string*>(value) = linkHandle;
      return 1;
    case 78:
      // Changes just the handle; the inlet pointer keeps its old target until resetCalcValues
      // looks it up again.
      linkHandle = static_cast<const std::string*>(value)->substr(0, kLinkHandleMax);
      storeXData();
      return 1;
    case 161:
      zeroFlowRequest = *static_cast<const int32_t*>(value);
      return 1;
    default:
      return 0;
  }
}

bool Heizungsstrangausgang::getLabelValue(const std::string& tag, std::string& text) {
  // A trailing "+" asks for the unit: "MS" gives 360.0 and "MS+" the same number with its unit.
  // Name and manifold tags are compared in full, so with a "+" they go to the base class.
  const bool withUnit = !tag.empty() && tag.back() == '+';
  const std::string base = withUnit ? tag.substr(0, tag.size() - 1) : tag;
  const auto number = [&](const char* format, double value, const char* unit) {
    text = withUnit ? hzFormatValueUnit((std::string(format) + " %s").c_str(), value, getUnitText(unit))
                    : hzFormatValue(format, value);
  };
  // The shown loss adds the single resistances to the apparatus loss, so it can exceed the
  // pressureLoss field.
  const double loss = static_cast<double>(calcValues->dpSingle) + calcValues->dpApparatus;
  const bool manifold = outletKind == kPanelManifold || outletKind == kManifold;
  if (tag == "NAME" || tag == "BEZ") {
    text = !description.empty()                            ? description
           : !linkHandle.empty() && outletKind == kLinkage ? hzLang("<Unbenannt>")
                                                           : getDisplayName();
  } else if (base == "MS") {
    number("%.1f", massFlow, "kg/h");
  } else if (base == "QNORM") {
    number("%.0f", heatOutput, "W");
  } else if (base == "DP") {
    number("%.0f", loss, "Pa");
  } else if (base == "DP_mbar") {
    // Turns Pa into mbar: 2500 shows as 25.
    number("%.0f", loss * 0.01, "mbar");
  } else if (base == "WI") {
    number("%.1f", waterContent, "l");
  } else if (manifold && tag == "VE_NR") {
    text = shortName;
  } else if (manifold && tag == "VE_NAME") {
    text = description;
  } else if (manifold && tag == "N") {
    text = std::to_string(connectionCount);
  } else {
    return mvkNetBauteil::getLabelValue(tag, text);
  }
  return true;
}

std::string Heizungsstrangausgang::getBlockName() const {
  if (outletKind == kPanelManifold || outletKind == kManifold) return "Heizung_FBH-Verteiler";
  // The link symbol needs both the linkage kind and a handle; a linkage without one is drawn as a
  // plain outlet.
  return outletKind == kLinkage && !linkHandle.empty() ? "Heizung_Link" : "Heizung_Ausgang";
}

void Heizungsstrangausgang::unlinkInlet() {
  if (unlinkPartner) {
    // Cleared before the inlet is called, so that a call back into this method cannot start the
    // exchange again. Without the flag just this side is undone.
    unlinkPartner = 0;
    hzWithStrandEnd(linkHandle, kHzStrangeingang,
                    [](mvkNetBauteil& inlet) { static_cast<Heizungsstrangeingang&>(inlet).unlinkOutlet(); });
  }
  // The handle is erased only now because the partner was looked up with it above. Description,
  // kind and input flags survive the unlinking.
  heatOutput = massFlow = zeta = pressureLoss = heightValue = 0;
  linkHandle.clear();
  linked = 0;
  linkedInlet = nullptr;
  storeData();
}

}  // namespace heating
