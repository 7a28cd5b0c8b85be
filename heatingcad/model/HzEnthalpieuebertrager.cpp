// The heat exchanger: its two-sided data, size, labels and dialog.
#include "HzEnthalpieuebertrager.h"

#include "HeizungConfig.h"
#include "HzRohr.h"
#include "HzStammdaten.h"
#include "ModulePaths.h"
#include "MvkSubStr.h"
#include "XDataBinary.h"
#include "os/CodePage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace heating {
namespace {

// Null until an editor is installed, in which case edit() returns 2.
HzExchangerEditor& exchangerEditor() {
  static HzExchangerEditor editor = nullptr;
  return editor;
}

}  // namespace

// Hands back the former editor through the swapped parameter.
HzExchangerEditor setHzExchangerEditor(HzExchangerEditor editor) {
  std::swap(editor, exchangerEditor());
  return editor;
}

Enthalpieuebertrager::Enthalpieuebertrager(const std::string& typeName, const std::string& systemKey,
                                           const std::string& thirdText, const std::string& handle,
                                           std::unique_ptr<RESBUFCLASS> xdata)
    : mvkNetBauteil(typeName, systemKey, thirdText, handle, std::move(xdata), kHzEnthalpieuebertrager) {}

std::unique_ptr<mvkNetBauteil> Enthalpieuebertrager::create(const std::string& typeName,
                                                            const std::string& systemKey,
                                                            const std::string& thirdText,
                                                            const std::string& handle,
                                                            std::unique_ptr<RESBUFCLASS> xdata) {
  return std::make_unique<Enthalpieuebertrager>(typeName, systemKey, thirdText, handle, std::move(xdata));
}

// Also clears the size and the second-strand mark, which are kept outside the stored data.
void Enthalpieuebertrager::initValues() {
  data = HzExchangerData{};
  dimension.Reset();
  valuesSet = 1;
  hasSecondStrand = 0;
}

// Starts from defaults, so a failed read leaves zeroed data and not that of an earlier read. The
// bytes go to a local buffer first and reach data only after a successful read.
bool Enthalpieuebertrager::readXData() {
  initValues();
  uint8_t bytes[sizeof(HzExchangerData)] = {};
  if (!xdata || getXDataBinary(xdata.get(), sizeof bytes, bytes, "Marvek", 1) != 1) return false;
  std::memcpy(&data, bytes, sizeof bytes);
  return true;
}

// The structure is stored byte for byte, so its layout is the storage format: reordering, resizing
// or inserting a member changes how existing drawings are read.
bool Enthalpieuebertrager::storeXData() {
  std::vector<uint8_t> block(sizeof(HzExchangerData));
  std::memcpy(block.data(), &data, block.size());
  return hzWriteStoredBlock(xdata.get(), block);
}

// Stored data goes before master data unless the configuration asks for the master values. An
// exchanger without stored data takes them in any case.
bool Enthalpieuebertrager::applyStammdaten(const HzStammdatensatz* record) {
  const bool stored = readXData();
  const CHeizungConfig* config = getHeizungConfig();
  const bool takeMaster = !stored || (config && config->applyMasterData);
  if (!record) return true;
  for (const HzStammdatenAttribut& attribute : record->attributes) {
    const std::string value = hzLang(attribute.value.c_str());
    if (value.empty()) continue;
    const std::string tag = attribute.tag.substr(0, 4);
    // Text that does not start with a number counts as 0.
    const float number = static_cast<float>(std::atof(value.c_str()));
    // Stands before the takeMaster test because the mark is not part of the stored block; it has
    // to come from the master record each time.
    if (os::EqualNoCaseUtf8(tag, "#STR")) hasSecondStrand = std::atoi(value.c_str()) > 0 ? 1 : 0;
    if (!takeMaster) continue;
    // The stored data and master files have the two zeta tags crosswise.
    if (os::EqualNoCaseUtf8(tag, "#ZT1") || os::EqualNoCaseUtf8(tag, "#ZT2")) {
      (os::EqualNoCaseUtf8(tag, "#ZT1") ? data.zeta2 : data.zeta1) = number;
      // The loss mode follows the tag seen last: a record with #ZT1 and then #DP1 ends with mode
      // 1.
      data.lossMode = 0;
    } else if (os::EqualNoCaseUtf8(tag, "#DP1") || os::EqualNoCaseUtf8(tag, "#DP2")) {
      (os::EqualNoCaseUtf8(tag, "#DP1") ? data.dp1 : data.dp2) = number;
      data.lossMode = 1;
    } else if (os::EqualNoCaseUtf8(tag, "#WA1")) {
      data.wa1 = number;
    } else if (os::EqualNoCaseUtf8(tag, "#WA2")) {
      data.wa2 = number;
    }
  }
  // A name already given to the component is kept.
  if (getDisplayName().empty()) setTypeName(record->description);
  return true;
}

// All four connections must supply a record, otherwise the result is -4 and nothing has changed.
// The size itself comes from the first two, the larger one winning: 25 and 32 give 32.
int Enthalpieuebertrager::adoptDimension() {
  const HzRohrDimension* records[4] = {};
  for (size_t i = 0; i < 4; ++i) {
    records[i] = neighbours[i] ? neighbours[i]->getConnectionRecord(this) : nullptr;
    if (!records[i]) return -4;
  }
  const HzRohrDimension& larger = records[0]->dn > records[1]->dn ? *records[0] : *records[1];
  if (larger.dn != dimension.dn) {
    dimension.dn = static_cast<int16_t>(larger.dnDisplay);
    dimension.dnDisplay = larger.dnDisplay;
    dimension.innerDiameter = larger.innerDiameter;
    dimension.name = hzDnText(dimension.dn);
  }
  calcValues->dn = dimension.dn;
  calcValues->dn2 = static_cast<int16_t>(dimension.dnDisplay);
  // Cleared because they belong to the size before.
  calcValues->innerDiameter = calcValues->area = 0;
  return calcValues->dn;
}

int Enthalpieuebertrager::getDimensionText(std::string& text) {
  text = hzDnText(dimension.dn);
  return dimension.dn;
}

// The exchanger has no position of its own here; it contributes just its article set, and nothing
// without a master record.
void Enthalpieuebertrager::addBillOfMaterials(StLList& list, double factor) {
  if (stammdaten) addArticleSetPositions(list, factor);
}

bool Enthalpieuebertrager::getLabelValue(const std::string& tag, std::string& text) {
  char line[128];
  if (tag == "DP" || tag == "DP+") {
    // The label shows the whole loss, apparatus and single resistances together, in whole Pa.
    const double loss = roundToDecimals(calcValues->dpApparatus + calcValues->dpSingle, 0);
    // The unit is passed in both cases; printf ignores arguments beyond those the format uses, so
    // the plain tag simply drops it.
    std::snprintf(line, sizeof line, tag == "DP" ? "%.0f" : "%.0f %s", loss, getUnitText("Pa"));
  } else if (tag == "KV") {
    std::snprintf(line, sizeof line, "%.2f / %.2f", roundToDecimals(data.kv1, 2),
                  roundToDecimals(data.kv2, 2));
  } else if (tag == "KV+") {
    const std::string unit = getUnitText("m3/h");
    std::snprintf(line, sizeof line, "%.2f %s/ %.2f %s", static_cast<double>(data.kv1), unit.c_str(),
                  static_cast<double>(data.kv2), unit.c_str());
  } else if (tag == "DN") {
    // Both sides share the one adopted size, so DN 25 reads "25/ 25".
    std::snprintf(line, sizeof line, "%d/ %d", calcValues->dn, calcValues->dn);
  } else {
    return mvkNetBauteil::getLabelValue(tag, text);
  }
  text = line;
  return true;
}

int Enthalpieuebertrager::edit(ui::CWnd* parent) {
  HzExchangerData values = data;
  for (float& t : values.temperatures) t = static_cast<float>(t - 273.15);
  const HzExchangerEditor editor = exchangerEditor();
  const int result = editor ? editor(*this, values, parent) : 2;
  if (result != 1) return result;
  for (int i = 0; i < 4; ++i) data.temperatures[i] = static_cast<float>(values.temperatures[i] + 273.15);
  // Lists the fields taken back from the dialog besides temperatures and loss mode. Changes to
  // other members of the copy are lost, so a new input field needs an entry here.
  const std::pair<float*, float> entered[] = {{&data.wa1, values.wa1},     {&data.wa2, values.wa2},
                                              {&data.kv1, values.kv1},     {&data.kv2, values.kv2},
                                              {&data.zeta1, values.zeta1}, {&data.zeta2, values.zeta2},
                                              {&data.dp1, values.dp1},     {&data.dp2, values.dp2}};
  // The sign is dropped, so an entered -3.5 is kept as 3.5.
  for (const auto& [field, value] : entered) *field = std::fabs(value);
  data.lossMode = values.lossMode;
  // The block must be in xdata before the entity is written, or the old data would go out.
  storeXData();
  writeToEntity();
  if (CHeizungConfig* config = getHeizungConfig()) {
    // Marks the project as changed and its calculation as outdated; a state already below 1 is not
    // raised.
    config->saved = 0;
    config->calcState = std::min(config->calcState, 1);
  }
  return result;
}

}  // namespace heating
