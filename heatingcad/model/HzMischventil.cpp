// The mixing valve: kv and authority, its values handed to its branch part, its dialog's values.
#include "HzMischventil.h"

#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "EntityUtil.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "HzRohr.h"
#include "HzStammdaten.h"
#include "HzValveParts.h"
#include "ModulePaths.h"
#include "NetCapture.h"
#include "StLList.h"
#include "StoredFloat.h"
#include "os/CodePage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace heating {
namespace {

HzMixingValveEditor& mixingValveEditor() {
  static HzMixingValveEditor editor = nullptr;
  return editor;
}

// The valve keeps its temperatures in kelvin while dialog values and printed texts use degrees
// Celsius, so this offset applies wherever a value crosses over: 333.15 in the member is 60 in the
// dialog.
constexpr double kZeroCelsius = 273.15;

// The first handle of the held data; empty when none.
std::string mixingFirstHandle(const RESBUFCLASS* list) {
  for (const cad::ResBuf* item = list ? list->Get() : nullptr; item; item = item->next())
    if (item->restype == 1005) return item->asText();
  return {};
}

}  // namespace

// Finds the primary flow that carries the secondary side's heat, as flow times heat capacity times
// spread is equal on both sides. With 1000 on the secondary at 50/40 °C and a primary of 70/40 °C
// this gives about 1000 * 10 / 30 = 333, apart from the slightly different heat capacities. Equal
// primary temperatures leave the flow at 0 instead of dividing by a zero spread.
void hzMixingPrimaryFlow(HzMischventilWerte& v) {
  const double secondaryHeat = hzHeatCapacityAt((v.secondaryReturn + v.secondarySupply) / 2 + kZeroCelsius) *
                               v.secondaryFlow * std::fabs(v.secondarySupply - v.secondaryReturn);
  v.primaryFlow = 0;
  if (v.primarySupply != v.primaryReturn) {
    const double cp = hzHeatCapacityAt((v.primaryReturn + v.primarySupply) / 2 + kZeroCelsius);
    const double spread = std::fabs(v.primarySupply - v.primaryReturn);
    if (cp > 0) v.primaryFlow = secondaryHeat / (cp * spread);
  }
  v.primaryFlow = hzRoundTo(v.primaryFlow, 0);
  v.secondaryFlow = hzRoundTo(v.secondaryFlow, 0);
}

// The primary side decides the direction; with equal primary temperatures nothing is checked and 0
// returns. For a 70/50 primary, a secondary of 45/44 gives 1392, because 45 - 2 is below 44, and
// 75/50 gives 1391, because the secondary supply exceeds the primary one. A spread of exactly 2
// passes.
int hzMixingImplausible(const HzMischventilWerte& v) {
  if (v.primaryReturn < v.primarySupply) {  // heating
    if (v.secondarySupply - 2 < v.secondaryReturn) return 1392;
    if (v.primarySupply < v.secondarySupply) return 1391;
  } else if (v.primaryReturn > v.primarySupply) {  // cooling
    if (v.secondaryReturn - 2 < v.secondarySupply || v.primarySupply > v.secondarySupply) return 1391;
  }
  return 0;
}

// The bounds are inclusive and keep away from 1, because calculateKv divides by 1 - authority. At
// 0.99 the valve loss is already 99 times dpVariable.
bool hzMixingAuthorityAccepted(double authority) {
  return authority >= 0.01 && authority <= 0.99;
}

// Returns the editor set before, so a caller can put it back later; with null set, edit gives 2.
HzMixingValveEditor setHzMixingValveEditor(HzMixingValveEditor editor) {
  std::swap(editor, mixingValveEditor());
  return editor;
}

Mischventil::Mischventil(const std::string& typeName, const std::string& systemKey,
                         const std::string& thirdText, const std::string& handle,
                         std::unique_ptr<RESBUFCLASS> xdata)
    : mvkNetBauteil(typeName, systemKey, thirdText, handle, std::move(xdata), kHzMischventil) {}

std::unique_ptr<mvkNetBauteil> Mischventil::create(const std::string& typeName, const std::string& systemKey,
                                                   const std::string& thirdText, const std::string& handle,
                                                   std::unique_ptr<RESBUFCLASS> xdata) {
  return std::make_unique<Mischventil>(typeName, systemKey, thirdText, handle, std::move(xdata));
}

// False also without a master record. The reported loss, the text of code 64, the bill of
// materials and the dialog all hang on this test.
bool Mischventil::isMainValve() const {
  return stammdaten && stammdaten->variantFlag == 0 &&
         stammdaten->description.find("Mischventil") != std::string::npos;
}

void Mischventil::initValues() {
  secondarySupply = secondaryReturn = kv = 0;
  kvGiven = 0;
  std::fill(std::begin(spare), std::end(spare), 0);
  valuesSet = 1;
  for (HzRohrDimension& record : connectionDims) record.Reset();
  supplySide = -1;
  temperatureOption = 0;
  primaryMassFlow = secondaryMassFlow = dpVariable = dpFurther = dpValve = 0;
  primarySupply = primaryReturn = heatFlow = 0;
  authority = 0.3;
}

bool Mischventil::applyStammdaten(const HzStammdatensatz* record) {
  secondarySupply = secondaryReturn = kv = 0;
  authority = 0;
  kvGiven = 0;
  readXData();
  if (record && getDisplayName().empty()) typeName = record->description;
  resetCalcValues();
  return true;
}

// The defaults are set before the block is tested, so a missing block or one of another size
// leaves 0 in the temperatures, kv and kvGiven and 0.3 in the authority, not values from an
// earlier read.
bool Mischventil::readXData() {
  secondarySupply = secondaryReturn = kv = 0;
  authority = 0.3;
  kvGiven = 0;
  std::vector<uint8_t> block;
  if (!hzReadStoredBlock(xdata.get(), block) || block.size() != kBlockSize) return false;
  std::memcpy(&secondarySupply, block.data(), 8);
  std::memcpy(&secondaryReturn, block.data() + 8, 8);
  std::memcpy(&authority, block.data() + 16, 8);
  std::memcpy(&kv, block.data() + 24, 8);
  std::memcpy(&kvGiven, block.data() + 32, 4);
  std::memcpy(spare, block.data() + 36, 4);
  return true;
}

// Uses the same offsets as readXData, so the two must change together. Spare is written back as it
// was read, which lets its bytes survive a round trip. The result lands in xdata; edit calls
// writeToEntity afterwards.
bool Mischventil::storeBlock() {
  std::vector<uint8_t> block(kBlockSize, 0);
  std::memcpy(block.data(), &secondarySupply, 8);
  std::memcpy(block.data() + 8, &secondaryReturn, 8);
  std::memcpy(block.data() + 16, &authority, 8);
  std::memcpy(block.data() + 24, &kv, 8);
  std::memcpy(block.data() + 32, &kvGiven, 4);
  std::memcpy(block.data() + 36, spare, 4);
  return hzWriteStoredBlock(xdata.get(), block);
}

// Rereads the block, so a temperature, authority, kv or kvGiven changed in memory without
// storeBlock is replaced here.
void Mischventil::resetCalcValues() {
  readXData();
  materialResult = 0;
}

// Only copies results into calcValues in single precision; calculateKv has to run first for
// dpValve to be current.
void Mischventil::calculate() {
  calcValues->massFlow = static_cast<float>(primaryMassFlow);
  calcValues->heatFlow = static_cast<float>(heatFlow);
  calcValues->dpValve = isMainValve() ? static_cast<float>(dpValve) : 0.0f;
}

HzRohrDimension* Mischventil::getConnectionRecord(const mvkNetBauteil* neighbour) {
  return hzConnectionRecordOf(*this, connectionDims, neighbour);
}

const HzRohrDimension& Mischventil::largerDimension() const {
  return connectionDims[0].dn > connectionDims[1].dn ? connectionDims[0] : connectionDims[1];
}

// Gives -4 and leaves calcValues untouched when no dimensions can be adopted; otherwise the larger
// of the two ends stands for the valve.
int Mischventil::adoptDimension() {
  if (!hzAdoptConnectionDimensions(*this, connectionDims)) return -4;
  const HzRohrDimension& larger = largerDimension();
  calcValues->dn = larger.dn;
  calcValues->dn2 = static_cast<int16_t>(larger.dnDisplay);
  calcValues->innerDiameter = calcValues->area = 0;
  return calcValues->dn;
}

int Mischventil::getDimensionText(std::string& text) {
  const HzRohrDimension& larger = largerDimension();
  text = hzDnText(larger.dn);
  return larger.dn;
}

// Works in one of two directions: with kvGiven 0 the authority sets the valve loss and kv follows
// from it, otherwise the given kv sets the loss and the authority follows. The secondary mass flow
// and dpVariable have to be set before the call.
void Mischventil::calculateKv() {
  const double density =
      static_cast<float>(hzDensityAt((secondarySupply + secondaryReturn) / 2));  // single precision
  const double flow = secondaryMassFlow * 3600.0;
  if (kvGiven == 0) {
    // Solves authority = dpValve / (dpVariable + dpValve) for the valve loss: 0.3 and 7000 Pa give
    // 0.3 * 7000 / 0.7 = 3000 Pa.
    dpValve = authority * dpVariable / (1 - authority);
    kv = 0;
    // The factor 0.00001 turns Pa into bar, the unit kv refers to. 3000 Pa are 0.03 bar with root
    // 0.173, so 1800 kg/h at density 1000 gives 1.8 / 0.173, about 10.4 m3/h. Without loss or
    // density kv stays 0.
    if (dpValve > 0 && density > 0) kv = flow / (density * std::sqrt(static_cast<float>(dpValve * 0.00001)));
    kv = hzRoundTo(kv, 2);
  } else {
    dpValve = storedFloat(hzValveLoss(secondaryMassFlow, density, kv));
    const double total = dpVariable + dpValve;
    authority = total != 0 ? hzRoundTo(dpValve / total, 2) : 0.0;
  }
  if (!xdata) return;
  mvkNetBauteil* linked = findLinkedComponent(*xdata);
  if (!linked || linked == this) return;
  // Values and codes pair up by index, so both arrays must keep the same order. In a linked
  // Mischventil the codes 86, 88, 90 and 92 also write the stored block, while 82, 84 and 94
  // change only the member.
  double values[] = {primaryReturn, primarySupply, secondarySupply, secondaryReturn, dpValve, authority, kv};
  const int codes[] = {82, 84, 86, 88, 94, 90, 92};
  for (size_t i = 0; i < std::size(codes); ++i) linked->accessValue(codes[i], &values[i], 0);
}

// The code decides what value points to: a std::string for 64, an int32_t for 160 and 161, a
// double for the other codes handled here. 1 means answered, 0 that the code is unknown or does
// not apply to this part.
int Mischventil::accessValue(int code, void* value, int) {
  double* number = static_cast<double*>(value);
  // For values that live in the stored block: member and block change together, so a later
  // readXData returns the new value.
  auto stored = [this](double& field, double given) {
    field = given;
    storeBlock();
    return 1;
  };
  switch (code) {
    case 64: {
      if (!isMainValve()) return 0;
      std::string text = getDisplayName();
      char line[160];
      std::snprintf(line, sizeof line, " %.0f/%.0f %s\n", secondarySupply - kZeroCelsius,
                    secondaryReturn - kZeroCelsius, getUnitText("°C"));
      text += line;
      std::snprintf(line, sizeof line, " %s: %5.0f %s\n", hzLang("Druckverlust").c_str(), dpValve,
                    getUnitText("Pa"));
      text += line;
      std::snprintf(line, sizeof line, " %s: %.1f %s", hzLang("kv-Soll").c_str(), kv, getUnitText("m3/h"));
      text += line;
      *static_cast<std::string*>(value) = text;
      return 1;
    }
    case 81:
      *number = primaryReturn;
      return 1;
    case 82:
      primaryReturn = *number;
      return 1;
    case 83:
      *number = primarySupply;
      return 1;
    case 84:
      primarySupply = *number;
      return 1;
    case 85:
      *number = secondarySupply;
      return 1;
    case 86:
      return stored(secondarySupply, *number);
    case 87:
      *number = secondaryReturn;
      return 1;
    case 88:
      return stored(secondaryReturn, *number);
    case 89:
      *number = authority;
      return 1;
    case 90:
      return stored(authority, *number);
    case 91:
      *number = kv;
      return 1;
    case 92:
      return stored(kv, *number);
    case 93:
    case 140:
      *number = isMainValve() ? dpValve : 0.0;
      return 1;
    case 94:
      dpValve = *number;
      return 1;
    case 95:
      *number = primaryMassFlow;
      return 1;
    case 96:
      primaryMassFlow = *number;
      return 1;
    case 97:
      *number = dpVariable;
      return 1;
    case 98:
      dpVariable = *number;
      return 1;
    case 99:
      *number = secondaryMassFlow;
      return 1;
    case 100:
      secondaryMassFlow = *number;
      return 1;
    case 101:
      *number = dpFurther;
      return 1;
    case 102:
      dpFurther = *number;
      return 1;
    // hzControllerOwnLoss reads this sum as the set value, and code 101 alone as the valve's own
    // loss.
    case 105:
      *number = dpValve + dpFurther;
      return 1;
    case 160:
      *static_cast<int32_t*>(value) = temperatureOption;
      return 1;
    case 161:
      temperatureOption = *static_cast<int32_t*>(value);
      return 1;
    default:
      return 0;
  }
}

// A trailing + asks for the unit: KV gives the bare number, KV+ appends m3/h. Tags not known here
// go to the base class unchanged, with the + still on.
bool Mischventil::getLabelValue(const std::string& tag, std::string& text) {
  const bool withUnit = !tag.empty() && tag.back() == '+';
  const std::string base = withUnit ? tag.substr(0, tag.size() - 1) : tag;
  auto value = [&](const char* format, double x, const char* unit) {
    text = withUnit ? hzFormatValueUnit((std::string(format) + " %s").c_str(), x, unit)
                    : hzFormatValue(format, x);
    return true;
  };
  if (base == "VL") return value("%.1f", secondarySupply - kZeroCelsius, "°C");
  if (base == "RL") return value("%.1f", secondaryReturn - kZeroCelsius, "°C");
  if (base == "DP") return value("%.0f", dpValve, "Pa");
  if (base == "KV") return value("%.2f", kv, "m3/h");
  return mvkNetBauteil::getLabelValue(tag, text);
}

void Mischventil::addBillOfMaterials(StLList& list, double factor) {
  if (!stammdaten || !isMainValve()) return;
  std::string dimensionText;
  const int dn = getDimensionText(dimensionText);
  std::string manufacturer;
  if (!os::EqualNoCaseUtf8(stammdaten->groupName, "heizung")) {
    manufacturer = getDescription();
    CMatTableBody* info = nullptr;
    if (manufacturer.empty() && !manufacturerId.empty() &&
        (matdb::MatGetTable(info, nullptr, (manufacturerId + "\\ArtikelInfo1").c_str()) != MAT_OK || !info ||
         matdb::MatGetHerstellerName(manufacturer, info) != MAT_OK))
      manufacturer.clear();
  }
  std::string text = getDisplayName();
  text += hzFormatLang("\nSekundär-Temperaturen %.0f/%.0f °C", secondarySupply - kZeroCelsius,
                       secondaryReturn - kZeroCelsius);
  text += hzFormatLang("\nDruckverlust %.0f Pa", dpValve);
  text += hzFormatLang("\ngeforderter kv-Wert %.1f m3/h\n", kv);
  text += "\n" + getConnectionMaterialText();
  char sortKey[32];
  // Zero-padded to five digits so that sorting as text follows the component number: 42 becomes
  // ZZ1000042.
  std::snprintf(sortKey, sizeof sortKey, "ZZ10%05d", componentNumber);
  const CHeizungConfig* settings = getHeizungConfig();
  // A pieceCount below 1 counts as one piece, so factor 2 with pieceCount 0 still lists 2.
  list.AddPosition(static_cast<float>(factor * std::max<int>(1, pieceCount)),
                   hzLang("@Stückliste_Menge@Stck"), manufacturer,
                   settings ? settings->catalogueId : std::string(), stammdaten->number, text, dimensionText,
                   static_cast<int16_t>(dn), sortKey, 0);
}

HzMischventilWerte Mischventil::dialogValues() const {
  HzMischventilWerte v;
  v.primaryFlow = hzRoundTo(primaryMassFlow * 3600.0, 0);
  v.secondaryFlow = hzRoundTo(secondaryMassFlow * 3600.0, 0);
  v.primaryReturn = hzRoundTo(primaryReturn - kZeroCelsius, 2);
  v.primarySupply = hzRoundTo(primarySupply - kZeroCelsius, 2);
  v.secondarySupply = hzRoundTo(secondarySupply - kZeroCelsius, 1);
  v.secondaryReturn = hzRoundTo(secondaryReturn - kZeroCelsius, 1);
  if (v.secondarySupply == 0) v.secondarySupply = v.primarySupply;
  if (v.secondaryReturn == 0) v.secondaryReturn = v.primaryReturn;
  v.authority = authority;
  v.kv = kv;
  v.valveLoss = static_cast<int>(std::lround(dpValve));
  v.variableDp = static_cast<int>(std::lround(dpVariable));
  v.mode = kvGiven;
  return v;
}

// The editor receives a copy of the values, and only result 1 takes them over into the valve; a
// part that is not the main valve gives 2.
int Mischventil::edit(ui::CWnd* parent) {
  if (!isMainValve()) return 2;
  HzMischventilWerte values = dialogValues();
  const HzMixingValveEditor editor = mixingValveEditor();
  const int result = editor ? editor(*this, values, parent) : 2;
  if (result != 1) return result;
  kvGiven = values.mode;
  secondarySupply = storedFloat(values.secondarySupply + kZeroCelsius);
  secondaryReturn = storedFloat(values.secondaryReturn + kZeroCelsius);
  authority = values.authority;
  kv = values.kv;
  storeBlock();
  writeToEntity();
  const std::string handle = mixingFirstHandle(xdata.get());
  mvkNetErfassung* capture = getHzNetErfassung();
  auto* linked =
      capture && isValidHandle(handle) ? dynamic_cast<Mischventil*>(capture->findByName(handle)) : nullptr;
  if (linked && linked != this && linked->typeCode == kHzMischventil) {
    double passed[] = {secondarySupply, secondaryReturn, authority, kv};
    const int codes[] = {86, 88, 90, 92};
    for (size_t i = 0; i < std::size(codes); ++i) linked->accessValue(codes[i], &passed[i], 0);
    int32_t option = temperatureOption;
    linked->accessValue(161, &option, 0);
    // Copying the whole block also brings kvGiven and spare into the partner's stored data, as no
    // access code passes them on. It has to precede the partner's writeToEntity.
    std::vector<uint8_t> block;
    hzReadStoredBlock(xdata.get(), block);
    hzWriteStoredBlock(linked->getXData(), block);
    linked->writeToEntity();
  }
  // A calculation state above 1 falls back to 1, since results reached with the old values no
  // longer fit; a lower state is not raised.
  if (CHeizungConfig* config = getHeizungConfig(); config && config->calcState > 1) config->calcState = 1;
  return result;
}

}  // namespace heating
