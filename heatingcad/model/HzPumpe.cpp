// The pump: head, body resistance, delivered pressure, volume flow, its position and its dialog.
#include "HzPumpe.h"

#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzRohr.h"
#include "HzStammdaten.h"
#include "ModulePaths.h"
#include "MvkSubStr.h"
#include "PipeMedium.h"
#include "StLList.h"
#include "os/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace heating {
namespace {

// Four values of 8 bytes and the 4 bytes of modeFlags: 4 * 8 + 4 = 36. readXData and storeXData
// must keep the same offsets.
constexpr size_t kPumpBlockSize = 36;

HzPumpEditor& pumpEditor() {
  static HzPumpEditor editor = nullptr;
  return editor;
}

// The format must contain a %s exactly when a unit is passed, because the unit decides which
// arguments follow. Longer results are cut at 95 characters.
std::string pumpFormat(const char* format, double value, const char* unit) {
  char text[96];
  if (unit)
    std::snprintf(text, sizeof text, format, value, unit);
  else
    std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// Returns the editor that was set before, so a caller can put it back later.
HzPumpEditor setHzPumpEditor(HzPumpEditor editor) {
  std::swap(editor, pumpEditor());
  return editor;
}

// Small flows get more decimals: 2.37 is shown as 2.4 and 0.4567 as 0.457. The choice is made
// before rounding, so 0.9996 appears as 1.000.
std::string hzFlowText(double volumeFlow, const char* unit) {
  if (unit) return pumpFormat(volumeFlow >= 1.0 ? "%.1f %s" : "%.3f %s", volumeFlow, unit);
  return pumpFormat(volumeFlow >= 1.0 ? "%.1f" : "%.3f", volumeFlow, nullptr);
}

// Takes over the dimensions of the two neighbours. Both records are fetched before anything is
// changed, so -4 for a missing neighbour or record leaves the component as it was. Otherwise the
// result is the common dn, or 0 when the sides differ: 50 and 50 give 50, 50 and 40 give 0.
int hzAdoptConnectionPair(mvkNetBauteil& component, std::array<HzRohrDimension, 2>& records) {
  const HzRohrDimension* theirs[2] = {};
  for (size_t i = 0; i < 2; ++i) {
    if (!component.neighbours[i]) return -4;
    theirs[i] = component.neighbours[i]->getConnectionRecord(&component);
    if (!theirs[i]) return -4;
  }
  for (size_t i = 0; i < 2; ++i) {
    // A side whose dn already agrees keeps its record whole, including its name and inner
    // diameter.
    if (theirs[i]->dn == records[i].dn) continue;
    records[i].dn = static_cast<int16_t>(theirs[i]->dnDisplay);
    records[i].dnDisplay = theirs[i]->dnDisplay;
    records[i].innerDiameter = theirs[i]->innerDiameter;
    records[i].name = hzDnText(records[i].dn);
  }
  HzBerechnungsWerte& values = *component.calcValues;
  if (records[0].dn == records[1].dn) {
    values.dn = records[0].dn;
    values.dn2 = static_cast<int16_t>(records[0].dnDisplay);
  } else {
    values.dn = values.dn2 = 0;
  }
  values.innerDiameter = values.area = 0;
  return values.dn;
}

// Returns the side that faces the given neighbour as a pointer into records, so what a caller
// writes there changes the component itself. A stranger or null gets null.
HzRohrDimension* hzConnectionPairRecord(const mvkNetBauteil& component,
                                        std::array<HzRohrDimension, 2>& records,
                                        const mvkNetBauteil* neighbour) {
  if (!neighbour) return nullptr;
  for (size_t i = 0; i < 2; ++i)
    if (component.neighbours[i] == neighbour) return &records[i];
  return nullptr;
}

// Stays empty without master data and for the group heizung. Otherwise the name comes from the
// manufacturer's info table, and any failure on the way there falls back to the description.
std::string hzPositionManufacturer(const mvkNetBauteil& component) {
  if (!component.stammdaten || os::EqualNoCaseUtf8(component.stammdaten->groupName, "heizung")) return {};
  std::string name;
  CMatTableBody* info = nullptr;
  if (!component.manufacturerId.empty() &&
      matdb::MatGetTable(info, nullptr, (component.manufacturerId + "\\ArtikelInfo1").c_str()) == MAT_OK &&
      info && matdb::MatGetHerstellerName(name, info) == MAT_OK)
    return name;
  return component.getDescription();
}

// Equal sides are written once, different ones as a pair such as 50/40. The return value is the dn
// of the first side, even if the text names both.
int hzConnectionPairText(const std::array<HzRohrDimension, 2>& records, std::string& text) {
  text.clear();
  if (records[0].dn == records[1].dn) {
    if (records[0].dn > 0) text = hzDnText(records[0].dn);
  } else {
    if (records[0].dn > 0) text = std::to_string(records[0].dn);
    if (records[1].dn > 0) text += "/" + std::to_string(records[1].dn);
  }
  return records[0].dn;
}

Pumpe::Pumpe(const std::string& typeName, const std::string& systemKey, const std::string& thirdText,
             const std::string& handle, std::unique_ptr<RESBUFCLASS> xdata)
    : mvkNetBauteil(typeName, systemKey, thirdText, handle, std::move(xdata), kHzPumpe) {}

std::unique_ptr<mvkNetBauteil> Pumpe::create(const std::string& typeName, const std::string& systemKey,
                                             const std::string& thirdText, const std::string& handle,
                                             std::unique_ptr<RESBUFCLASS> xdata) {
  return std::make_unique<Pumpe>(typeName, systemKey, thirdText, handle, std::move(xdata));
}

void Pumpe::initValues() {
  head = volumeFlow = pressureLoss = zeta = 0;
  modeFlags = 0;
  valuesSet = 1;
  for (HzRohrDimension& record : connectionDims) record.Reset();
}

// Accepts a block longer than 36 bytes and ignores the rest. A shorter or unreadable one returns
// false before any field is touched, so applyStammdaten clears the fields beforehand.
bool Pumpe::readXData() {
  std::vector<uint8_t> block;
  if (!hzReadStoredBlock(xdata.get(), block) || block.size() < kPumpBlockSize) return false;
  std::memcpy(&head, block.data(), 8);
  std::memcpy(&volumeFlow, block.data() + 8, 8);
  std::memcpy(&pressureLoss, block.data() + 16, 8);
  std::memcpy(&zeta, block.data() + 24, 8);
  std::memcpy(&modeFlags, block.data() + 32, 4);
  return true;
}

bool Pumpe::storeXData() {
  std::vector<uint8_t> block(kPumpBlockSize);
  std::memcpy(block.data(), &head, 8);
  std::memcpy(block.data() + 8, &volumeFlow, 8);
  std::memcpy(block.data() + 16, &pressureLoss, 8);
  std::memcpy(block.data() + 24, &zeta, 8);
  std::memcpy(block.data() + 32, &modeFlags, 4);
  return hzWriteStoredBlock(xdata.get(), block);
}

// Stored values take precedence; master data is used when nothing was stored or when the
// configuration asks for it. In the second case it overlays the stored values: attributes that are
// empty or absent leave the stored value and its flag standing.
bool Pumpe::applyStammdaten(const HzStammdatensatz* record) {
  head = volumeFlow = pressureLoss = zeta = 0;
  modeFlags = 0;
  const bool stored = readXData();
  const CHeizungConfig* config = getHeizungConfig();
  if (record && (!stored || (config && config->applyMasterData))) {
    for (const HzStammdatenAttribut& attribute : record->attributes) {
      const std::string value = hzLang(attribute.value.c_str());
      if (value.empty()) continue;
      // Four characters decide, so a tag with something appended after #ZTA still matches.
      const std::string tag = attribute.tag.substr(0, 4);
      if (os::EqualNoCaseUtf8(tag, "#ZTA")) {
        zeta = std::atof(value.c_str());
      } else if (os::EqualNoCaseUtf8(tag, "#DPP")) {
        pressureLoss = std::atof(value.c_str());
        modeFlags |= kPressureLossGiven;
      } else if (os::EqualNoCaseUtf8(tag, "#FHP")) {
        head = std::atof(value.c_str());
        modeFlags |= kHeadFixed;
      }
    }
  }
  if (record && getDisplayName().empty()) setTypeName(record->description);
  return true;
}

// Returns 0 without a medium; calculate and applyCalcResult test for that before they divide.
double Pumpe::density() const {
  const CPipeMedium* medium = getHzPipeMedium();
  return medium ? medium->GetDensity(calcValues->temperature) : 0.0;
}

// Passes on either the given pressure loss or zeta and leaves the other value in calcValues alone.
// The factor 3600 turns a flow per second into one per hour: 1 kg/s at 1000 kg/m³ gives 3.6 m³/h.
// The delivered pressure is density times 9.81 times head, so 3 m at that density give 29430 Pa.
void Pumpe::calculate() {
  if (pressureLossGiven())
    calcValues->dpApparatus = static_cast<float>(pressureLoss);
  else
    calcValues->zeta = static_cast<float>(zeta);
  const double rho = density();
  volumeFlow = rho > 0 ? calcValues->massFlow * 3600.0 / rho : 0.0;
  calcValues->value21 = static_cast<float>(rho * 9.81 * head);
  calcValues->side = supplySide;
}

// A fixed head survives the result. The density is taken at the temperature in the pump's own
// calcValues, not from the record, so those must be up to date.
void Pumpe::applyCalcResult(const HzBerechnungsWerte& record) {
  if (!headFixed()) head = record.height;
  const double rho = density();
  volumeFlow = rho > 0 ? record.massFlow * 3600.0 / rho : 0.0;
}

// A head given by the user is input and stays; a calculated one is cleared together with the
// pressure derived from it.
void Pumpe::resetCalcValues() {
  if (!headFixed()) {
    head = 0;
    calcValues->value21 = 0;
  }
  materialResult = 0;
}

HzRohrDimension* Pumpe::getConnectionRecord(const mvkNetBauteil* neighbour) {
  return hzConnectionPairRecord(*this, connectionDims, neighbour);
}

// The return value says whether the code is known, so a null value can be passed just to ask. Code
// 107 expects room for an int32_t, code 108 for a double.
int Pumpe::accessValue(int code, void* value, int) {
  if (code == 107) {
    if (value) *static_cast<int32_t*>(value) = headFixed() ? 1 : 0;
    return 1;
  }
  if (code == 108) {
    if (value) *static_cast<double*>(value) = head;
    return 1;
  }
  return 0;
}

bool Pumpe::getLabelValue(const std::string& tag, std::string& text) {
  if (tag == "FH") {
    text = pumpFormat("%.2f", head, nullptr);
  } else if (tag == "FH+") {
    text = pumpFormat("%.2f %s", head, getUnitText("m"));
  } else if (tag == "DF") {
    text = hzFlowText(volumeFlow);
  } else if (tag == "DF+") {
    text = hzFlowText(volumeFlow, getUnitText("m3/h"));
  } else {
    return mvkNetBauteil::getLabelValue(tag, text);
  }
  return true;
}

// Without master data nothing is listed, not even the article set. Head and flow appear in the
// text only when they are above 0.
void Pumpe::addBillOfMaterials(StLList& list, double factor) {
  if (!stammdaten) return;
  const std::string manufacturer = hzPositionManufacturer(*this);
  std::string shortText = getDisplayName();
  if (head > 0) shortText += "\n" + hzFormatLang("Förderhöhe %.2f m", head);
  if (volumeFlow > 0)
    shortText +=
        "\n" + hzFormatLang(volumeFlow >= 1.0 ? "Durchfluss %.1f m³/h" : "Durchfluss %.3f m³/h", volumeFlow);
  shortText += "\n" + getConnectionMaterialText();
  std::string longText;
  const int dn = getDimensionText(longText);
  char sortKey[32];
  // The number is padded with zeros so that sorting as text follows the numbers up to 99999:
  // component 42 gives ZZ0400042.
  std::snprintf(sortKey, sizeof sortKey, "ZZ04%05d", componentNumber);
  const CHeizungConfig* settings = getHeizungConfig();
  // pieceCount is 0 for a component that orderByLevel did not count, yet it exists once, hence the
  // minimum of 1. With a count of 3 and a factor of 2 the quantity is 6.
  list.AddPosition(static_cast<float>(factor * std::max<int>(1, pieceCount)),
                   hzLang("@Stückliste_Menge@Stck"), manufacturer,
                   settings ? settings->catalogueId : std::string(), stammdaten->number, shortText, longText,
                   static_cast<int16_t>(dn), sortKey, 0);
  addArticleSetPositions(list, factor);
}

// Works on a copy of the values, and any result but 1 leaves the pump unchanged; without an editor
// the answer is 2. The flags are rebuilt from the dialog, so a mode switched off there really
// disappears.
int Pumpe::edit(ui::CWnd* parent) {
  HzPumpDialogValues values;
  values.pressureLoss = static_cast<float>(pressureLoss);
  values.zeta = static_cast<float>(zeta);
  values.mode = pressureLossGiven() ? 1 : 0;
  values.calculatedHead = !headFixed();
  values.headText = pumpFormat("%.2f", head, nullptr);
  values.flowText = hzFlowText(volumeFlow);
  const HzPumpEditor editor = pumpEditor();
  const int result = editor ? editor(*this, values, parent) : 2;
  if (result != 1) return result;
  pressureLoss = values.pressureLoss;
  zeta = values.zeta;
  modeFlags = values.mode != 0 ? uint32_t{kPressureLossGiven} : 0u;
  if (!values.calculatedHead) {
    modeFlags |= kHeadFixed;
    std::string number = values.headText;
    // atof reads a point as the decimal sign in the default C locale, while the user may type a
    // comma.
    std::replace(number.begin(), number.end(), ',', '.');
    const double entered = std::atof(number.c_str());
    // The dialog showed the head with two decimals. A head of 3.456 appears as 3.46, and
    // confirming it unchanged must not cut the stored value down to 3.46.
    if (roundToDecimals(entered, 2) != roundToDecimals(head, 2)) head = entered;
  }
  storeXData();
  return result;
}

}  // namespace heating
