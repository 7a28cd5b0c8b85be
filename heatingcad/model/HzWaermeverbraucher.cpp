// The heat consumer's data: defaults, master data, the stored record in its forms, the connection-set
// record and the per-object pump values.
#include "HzWaermeverbraucher.h"

#include "ArticleDbImport.h"
#include "EntityUtil.h"
#include "HeizungConfig.h"
#include "HzRohr.h"
#include "HzStammdaten.h"
#include "MarvekVars.h"
#include "MatArtikelSet.h"
#include "MvkStrUtil.h"
#include "VentilDatenbank.h"
#include "XDataFiler.h"
#include "cad/ResBuf.h"
#include "os/CodePage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace heating {
namespace {

// The consumer's text fields: UTF-16 in the record, cut at a character boundary.
void wvPutWide(std::vector<uint8_t>& out, size_t at, size_t units, const std::string& text) {
  // The buffer starts zeroed, so the units behind a short text are stored as zeros and not as
  // leftovers.
  std::vector<char16_t> field(units, u'\0');
  setVentilText(field.data(), units, text);
  std::memcpy(out.data() + at, field.data(), units * sizeof(char16_t));
}

std::string wvGetWide(const std::vector<uint8_t>& in, size_t at, size_t units) {
  // Copied into a buffer of its own because the byte vector gives no alignment for char16_t at an
  // arbitrary offset.
  std::vector<char16_t> field(units, u'\0');
  std::memcpy(field.data(), in.data() + at, units * sizeof(char16_t));
  return ventilText(field.data(), units);
}

// An 8-bit text of an older form (code page 1252), read within its field.
std::string wvGetNarrow(const std::vector<uint8_t>& in, size_t at, size_t size) {
  const char* begin = reinterpret_cast<const char*>(in.data() + at);
  // std::find returns the field's end when there is no zero byte, so a completely filled field is
  // read at full size.
  const size_t length = std::find(begin, begin + size, '\0') - begin;
  return os::ToUtf8(std::string_view(begin, length), 1252);
}

// Copies byte by byte because record offsets are not aligned: the double at 1610 is not on a
// multiple of 8. The caller must have checked that the record reaches at + sizeof(T).
template <typename T>
T wvGet(const std::vector<uint8_t>& in, size_t at) {
  T value{};
  std::memcpy(&value, in.data() + at, sizeof value);
  return value;
}

// T comes from the argument, so the member's own type decides how many bytes are written. Widening
// a member would overwrite the field behind it.
template <typename T>
void wvPut(std::vector<uint8_t>& out, size_t at, T value) {
  std::memcpy(out.data() + at, &value, sizeof value);
}

// The 492-byte stored form of a fitting, field by field (the link is not stored).
void wvPutFitting(std::vector<uint8_t>& out, size_t at, const VentilDaten& fitting) {
  // The offsets come from the struct itself, which ties the stored form to the member order and
  // array sizes of VentilDaten. Moving or resizing a member would make existing records
  // unreadable.
  uint8_t* to = out.data() + at;
  std::memcpy(to + offsetof(VentilDaten, manufacturer), fitting.manufacturer, sizeof fitting.manufacturer);
  std::memcpy(to + offsetof(VentilDaten, type), fitting.type, sizeof fitting.type);
  std::memcpy(to + offsetof(VentilDaten, articleNumber), fitting.articleNumber, sizeof fitting.articleNumber);
  std::memcpy(to + offsetof(VentilDaten, version), fitting.version, sizeof fitting.version);
  std::memcpy(to + offsetof(VentilDaten, nominalSize), &fitting.nominalSize, sizeof fitting.nominalSize);
  std::memcpy(to + offsetof(VentilDaten, reserved), &fitting.reserved, sizeof fitting.reserved);
}

void wvGetFitting(const std::vector<uint8_t>& in, size_t at, VentilDaten& fitting) {
  fitting.Clear();
  const uint8_t* from = in.data() + at;
  std::memcpy(fitting.manufacturer, from + offsetof(VentilDaten, manufacturer), sizeof fitting.manufacturer);
  std::memcpy(fitting.type, from + offsetof(VentilDaten, type), sizeof fitting.type);
  std::memcpy(fitting.articleNumber, from + offsetof(VentilDaten, articleNumber),
              sizeof fitting.articleNumber);
  std::memcpy(fitting.version, from + offsetof(VentilDaten, version), sizeof fitting.version);
  std::memcpy(&fitting.nominalSize, from + offsetof(VentilDaten, nominalSize), sizeof fitting.nominalSize);
  std::memcpy(&fitting.reserved, from + offsetof(VentilDaten, reserved), sizeof fitting.reserved);
}

// The 248-byte fitting of the 746-byte form.
void wvGetFitting248(const std::vector<uint8_t>& in, size_t at, VentilDaten& fitting) {
  fitting.Clear();
  // The four texts take 11 + 81 + 21 + 129 = 242 bytes; a 16-bit size and a 32-bit value complete
  // the 248.
  setVentilText(fitting.manufacturer, wvGetNarrow(in, at, 11));
  setVentilText(fitting.type, wvGetNarrow(in, at + 11, 81));
  setVentilText(fitting.articleNumber, wvGetNarrow(in, at + 92, 21));
  setVentilText(fitting.version, wvGetNarrow(in, at + 113, 129));
  fitting.nominalSize = wvGet<int16_t>(in, at + 242);
  fitting.reserved = wvGet<int32_t>(in, at + 244);
}

// The 100-byte fitting of the 450- and 663-byte forms: manufacturer, type and version only.
void wvGetFitting100(const std::vector<uint8_t>& in, size_t at, VentilDaten& fitting) {
  fitting.Clear();
  // Reads 10 of the 11 bytes before the type. Article number and nominal size are not in this
  // form, so decodeRecord sets the size from fixedDn and looks named fittings up again.
  setVentilText(fitting.manufacturer, wvGetNarrow(in, at, 10));
  setVentilText(fitting.type, wvGetNarrow(in, at + 11, 25));
  setVentilText(fitting.version, wvGetNarrow(in, at + 58, 35));
}

// The letters of a connection code and the number of their connection sets.
struct WvSetNumber {
  const char* letters;
  int number;
};
// The order of the letters counts: IL is 0 but LI is 2. MN and NM are valve radiators without a
// row here, so their key ends without a number.
constexpr WvSetNumber kWvSetNumbers[] = {{"HG", 4},  {"HB", 10}, {"HA", 13}, {"AB", 12}, {"AG", 6},
                                         {"AH", 3},  {"BG", 5},  {"GB", 11}, {"FC", 9},  {"CF", 7},
                                         {"FE", 16}, {"EF", 16}, {"CD", 14}, {"DC", 14}, {"IL", 0},
                                         {"LI", 2},  {"IJ", 17}, {"JI", 17}, {"LK", 19}, {"KL", 19}};

// Where a form keeps the room block: each text's offset and size (UTF-16 units in the wide form,
// bytes in the older ones), the numbers' offsets; water content 0 when the form has none.
struct WvRoomLayout {
  bool wide;
  size_t number, numberSize, name, nameSize, temperature, output, designation, designationSize;
  size_t modelText, modelTextSize, modelName, modelNameSize, dimensions, massFlow, water;
  size_t code, codeSize, spare, spareSize;
};
// Sizes count UTF-16 units, so 16 units at 0 end at byte 32, where the name starts. The spare text
// ends at 594 + 32 = 626, the offset of the valve in the full record.
constexpr WvRoomLayout kWvRoomWide{true, 0,   16, 32,  64,  160, 164, 168, 64,  296,
                                   64,   424, 64, 552, 568, 576, 584, 5,   594, 16};
// Sizes count bytes here: the spare text at 219 with 7 bytes ends the block at 226.
constexpr WvRoomLayout kWvRoom226{false, 0,   10, 10,  41,  51,  55,  59, 41,  100,
                                  41,    141, 41, 182, 198, 206, 214, 5,  219, 7};
// The 0 after the mass flow offset 123 says that this form has no water content. The block ends at
// 136 + 7 = 143.
constexpr WvRoomLayout kWvRoom143{false, 0,  7,  7,   21,  28, 32,  36, 25,  61,
                                  21,    82, 21, 103, 123, 0,  131, 5,  136, 7};

std::string wvStockListKey() {
  const CHeizungConfig* settings = getHeizungConfig();
  return settings ? settings->stockList : std::string();
}

}  // namespace

Waermeverbraucher::Waermeverbraucher(const std::string& typeName, const std::string& systemKey,
                                     const std::string& thirdText, const std::string& handle,
                                     std::unique_ptr<RESBUFCLASS> xdata)
    : mvkNetBauteil(typeName, systemKey, thirdText, handle, std::move(xdata), kHzWaermeverbraucher) {}

Waermeverbraucher::~Waermeverbraucher() = default;

std::unique_ptr<mvkNetBauteil> Waermeverbraucher::create(const std::string& typeName,
                                                         const std::string& systemKey,
                                                         const std::string& thirdText,
                                                         const std::string& handle,
                                                         std::unique_ptr<RESBUFCLASS> xdata) {
  return std::make_unique<Waermeverbraucher>(typeName, systemKey, thirdText, handle, std::move(xdata));
}

// Sets what resetOwnData leaves alone. These members therefore survive the reset at the start of
// applyStammdaten, unless the stored data read after it replaces them.
void Waermeverbraucher::initValues() {
  resetOwnData();
  fittingFlags = 7;
  kvTotal = 0;
  ratio = 0;
  connectionSetIndex = -1;
  zeroFlowRequest = 0;
  articleGroupTag.clear();
  articleCount = 1;
}

void Waermeverbraucher::resetOwnData() {
  roomNumber.clear();
  roomName.clear();
  designation.clear();
  modelText.clear();
  modelName.clear();
  connectionCode.clear();
  spareText.clear();
  roomTemperature = heatOutput = height = depth = length = sections = 0;
  massFlow = waterContent = 0;
  valve.Clear();
  returnFitting.Clear();
  kvValve = kvReturnFitting = kvRequired = 0;
  dpValve = dpReturnFitting = dpValveAtSetting = dpReturnFittingAtSetting = 0;
  // -1 stands for no setting, since 0 is a usable index into a presetting table.
  valveSetting = returnFittingSetting = -1;
  dpTarget = 0;
  dimension.Reset();
  inputFlags = 0;
  // This default holds until a stored record with a zeta or a #ZTA attribute replaces it.
  zeta = 2.5;
  pumpCurve = -1;
  apparatusDp = 0;
  pumpData.clear();
}

// Values are layered: defaults first, then the stored record, then master data. Master data
// applies when readXData returned false, which includes records of the older forms other than 746,
// or when the configuration asks for it.
bool Waermeverbraucher::applyStammdaten(const HzStammdatensatz* record) {
  resetOwnData();
  const bool stored = readXData();
  const CHeizungConfig* settings = getHeizungConfig();
  if (record && (!stored || (settings && settings->applyMasterData))) {
    for (const HzStammdatenAttribut& attribute : record->attributes) {
      const std::string value = hzLang(attribute.value.c_str());
      // An empty attribute leaves the stored or default value in place instead of clearing it.
      if (value.empty()) continue;
      // Only the first four bytes count, without regard to case, so a tag such as #zta_1 is read
      // as #ZTA.
      const std::string tag = os::ToUpperUtf8(attribute.tag.substr(0, 4));
      if (tag == "#ZTA") {
        zeta = std::atof(value.c_str());
      } else if (tag == "#DPP") {
        apparatusDp = std::atof(value.c_str());
        // The flag goes with the value, so a loss from master data is also marked as the one to
        // use.
        inputFlags |= kUsesApparatusDp;
      } else if (tag == "#VNH") {
        setVentilText(valve.manufacturer, value);
      } else if (tag == "#VNT") {
        setVentilText(valve.type, value);
      } else if (tag == "#VNA") {
        setVentilText(valve.version, value);
      } else if (tag == "#RLH") {
        setVentilText(returnFitting.manufacturer, value);
      } else if (tag == "#RLT") {
        setVentilText(returnFitting.type, value);
      } else if (tag == "#RLA") {
        setVentilText(returnFitting.version, value);
      } else if (tag == "#WAI") {
        waterContent = std::atof(value.c_str());
      }
    }
  }
  if (record && getDisplayName().empty()) typeName = record->description;
  resetCalcValues();
  return true;
}

// Writes the newest form, whatever form was read, so storing an older record converts it. The room
// block takes 626 bytes, two fittings 492 each, two doubles 16 and two flag words 8, together
// 1634; kRecordSize must cover that.
std::vector<uint8_t> Waermeverbraucher::buildRecord() const {
  std::vector<uint8_t> out(kRecordSize, 0);
  const WvRoomLayout& room = kWvRoomWide;
  wvPutWide(out, room.number, room.numberSize, roomNumber);
  wvPutWide(out, room.name, room.nameSize, roomName);
  wvPut(out, room.temperature, roomTemperature);
  wvPut(out, room.output, heatOutput);
  wvPutWide(out, room.designation, room.designationSize, designation);
  wvPutWide(out, room.modelText, room.modelTextSize, modelText);
  wvPutWide(out, room.modelName, room.modelNameSize, modelName);
  wvPut(out, room.dimensions, height);
  wvPut(out, room.dimensions + 4, depth);
  wvPut(out, room.dimensions + 8, length);
  wvPut(out, room.dimensions + 12, sections);
  wvPut(out, room.massFlow, massFlow);
  wvPut(out, room.water, waterContent);
  wvPutWide(out, room.code, room.codeSize, connectionCode);
  wvPutWide(out, room.spare, room.spareSize, spareText);
  wvPutFitting(out, 626, valve);
  wvPutFitting(out, 1118, returnFitting);
  wvPut(out, 1610, zeta);
  wvPut(out, 1618, apparatusDp);
  wvPut(out, 1626, inputFlags);
  wvPut(out, 1630, fittingFlags);
  return out;
}

// Returns the form that was read, or 0 when the block is too short for any; in that case no member
// has changed.
int Waermeverbraucher::decodeRecord(const std::vector<uint8_t>& in) {
  const size_t size = in.size();
  // A known length is its form; another length is read by the first form it holds (an older form's
  // length that a longer form's at-least test would take first stays its own).
  int form = 0;
  for (int known : {1634, 626, 746, 450, 226, 663, 415, 143})
    if (size == static_cast<size_t>(known)) form = known;
  // 700 bytes match no known length and hold neither 1634 nor 746, so they are read as form 450.
  // 300 bytes fall through to 143. Forms 626 and 226 are accepted only at their exact length.
  if (form == 0)
    for (int atLeast : {1634, 746, 450, 663, 415, 143})
      if (size >= static_cast<size_t>(atLeast)) {
        form = atLeast;
        break;
      }
  if (form == 0) return 0;

  // Forms 663 and 415 begin with the same room block as 143, and forms 746 and 450 with that of
  // 226.
  const WvRoomLayout& room = form == 1634 || form == 626                 ? kWvRoomWide
                             : form == 746 || form == 450 || form == 226 ? kWvRoom226
                                                                         : kWvRoom143;
  auto text = [&](size_t at, size_t units) {
    return room.wide ? wvGetWide(in, at, units) : wvGetNarrow(in, at, units);
  };
  roomNumber = text(room.number, room.numberSize);
  roomName = text(room.name, room.nameSize);
  roomTemperature = wvGet<int32_t>(in, room.temperature);
  heatOutput = wvGet<int32_t>(in, room.output);
  designation = text(room.designation, room.designationSize);
  modelText = text(room.modelText, room.modelTextSize);
  modelName = text(room.modelName, room.modelNameSize);
  height = wvGet<int32_t>(in, room.dimensions);
  depth = wvGet<int32_t>(in, room.dimensions + 4);
  length = wvGet<int32_t>(in, room.dimensions + 8);
  sections = wvGet<int32_t>(in, room.dimensions + 12);
  massFlow = wvGet<double>(in, room.massFlow);
  // Offset 0 can mean "not stored" because the room number occupies it in each layout.
  waterContent = room.water ? wvGet<double>(in, room.water) : 0.0;
  connectionCode = text(room.code, room.codeSize);
  spareText = text(room.spare, room.spareSize);
  if (form == 1634) {
    wvGetFitting(in, 626, valve);
    wvGetFitting(in, 1118, returnFitting);
    zeta = wvGet<double>(in, 1610);
    apparatusDp = wvGet<double>(in, 1618);
    inputFlags = wvGet<uint32_t>(in, 1626);
    fittingFlags = wvGet<uint32_t>(in, 1630);
    return form;
  }
  valve.Clear();
  returnFitting.Clear();
  // Returns before zeta, apparatus loss and flags are touched, so they keep their earlier values;
  // after resetOwnData zeta is still 2.5.
  if (form == 626) return form;  // the room block alone: no fitting data
  size_t tail = 0;               // where zeta, apparatus loss and the flags begin
  switch (form) {
    case 746:
      wvGetFitting248(in, 226, valve);
      wvGetFitting248(in, 474, returnFitting);
      tail = 722;
      break;
    case 450:
      wvGetFitting100(in, 226, valve);
      wvGetFitting100(in, 326, returnFitting);
      tail = 426;
      break;
    case 663:
      wvGetFitting100(in, 143, valve);
      wvGetFitting100(in, 243, returnFitting);
      tail = 343;
      break;
    case 415:
      tail = 391;
      break;
    default:  // 226 and 143: the room block only
      break;
  }
  // The tail takes 24 bytes: two doubles and two flag words. It ends forms 746, 450 and 415
  // exactly, as in 722 + 24 = 746; in form 663 it ends at 367 and the rest is not read.
  if (tail) {
    zeta = wvGet<double>(in, tail);
    apparatusDp = wvGet<double>(in, tail + 8);
    inputFlags = wvGet<uint32_t>(in, tail + 16);
    fittingFlags = wvGet<uint32_t>(in, tail + 20);
  } else {
    // Unlike form 626, forms 226 and 143 set these to 0. For 226 the flags are raised to 7 further
    // down, while 143 keeps 0.
    zeta = apparatusDp = 0;
    inputFlags = fittingFlags = 0;
  }
  if (form == 450 || form == 226 || form == 663 || form == 415) {
    // These forms store no nominal size, so fixedDn is set before the look-up gets the fitting.
    valve.nominalSize = returnFitting.nominalSize = fixedDn;
    VentilDatenbank* database = getHzVentilDatenbank();
    // Only a named fitting is looked up again: the look-up would choose one for an empty record.
    const bool valveFound =
        database && fittingNamed(valve) && database->FindVentil(valve, kVentilThermostat) == kVentilGefunden;
    const bool returnFound = database && fittingNamed(returnFitting) &&
                             database->FindVentil(returnFitting, kVentilRuecklauf) == kVentilGefunden;
    (void)valveFound;
    // Form 415 brings flags but no fitting data, so the mark for a fixed return fitting goes
    // unless one was found.
    if (form == 415 && !returnFound) fittingFlags &= ~kReturnFittingFixed;
    // 7 is the value initValues gives a new consumer.
    if ((form == 450 || form == 226) && fittingFlags == 0) fittingFlags = 7;
  }
  return form;
}

// Decodes the stored block and then repairs and completes the members from the other stores. The
// order matters: decoding replaces fittingFlags, and loadPumpData afterwards sets the pump flag
// from the pump data really present.
bool Waermeverbraucher::readXData() {
  std::vector<uint8_t> block;
  int form = 0;
  if (hzReadStoredBlock(xdata.get(), block)) form = decodeRecord(block);
  // Comes before the choice below, because an infinite flow would otherwise count as a given mass
  // flow.
  if (std::isinf(massFlow)) massFlow = 0;
  // At least one of the two quantities must be marked as the input. Mass flow 0 with output 1200
  // marks the output; a non-zero mass flow, or both at 0, marks the mass flow.
  if ((inputFlags & (kMassFlowGiven | kHeatOutputGiven)) == 0) {
    if (massFlow != 0 || heatOutput == 0)
      inputFlags |= kMassFlowGiven;
    else
      inputFlags |= kHeatOutputGiven;
  }
  systemKey = designation;
  // readConnectionSetRecord returns without touching the index when there is no record, so an old
  // index has to be dropped here.
  connectionSetIndex = -1;
  readConnectionSetRecord();
  const std::string stockKey = wvStockListKey();
  if (xdata && articles && !stockKey.empty())
    readArticleRecord(xdata.get(), articles->get(), stockKey.c_str(), 1);
  loadPumpData();
  getRedrawPump();
  // True only for the two forms with complete fitting data. For the others applyStammdaten treats
  // the consumer as not stored and lets master data fill in.
  return form == 1634 || form == 746;
}

// Updates the record in xdata only; the resets below call writeToEntity afterwards.
void Waermeverbraucher::storeRecord() {
  hzWriteStoredBlock(xdata.get(), buildRecord());
}

// Also clears kvTotal, kvRequired, dpTarget and ratio, which both fittings share, while the return
// fitting's own values stay. With store false only memory changes, so the stored record still
// names the old valve.
void Waermeverbraucher::resetThermostaticValve(bool store) {
  valve.Clear();
  kvTotal = kvValve = kvRequired = 0;
  dpValve = dpValveAtSetting = 0;
  dpTarget = ratio = 0;
  valveSetting = -1;
  if (store) {
    storeRecord();
    writeToEntity();
  }
}

// Mirrors resetThermostaticValve for the return side; the shared results are cleared here too, as
// they no longer fit once one fitting is gone.
void Waermeverbraucher::resetReturnFitting(bool store) {
  returnFitting.Clear();
  kvTotal = kvReturnFitting = kvRequired = 0;
  dpReturnFitting = dpReturnFittingAtSetting = 0;
  dpTarget = ratio = 0;
  returnFittingSetting = -1;
  if (store) {
    storeRecord();
    writeToEntity();
  }
}

// Needs both the flag and a pump in the list, so a flag left over from a record is not enough.
bool Waermeverbraucher::hasDecentralPump() const {
  return (fittingFlags & kHasPump) != 0 && pumpData.getFirstPump() != nullptr;
}

bool Waermeverbraucher::hasRtPump() const {
  const mvkPumpe* pump = pumpData.getFirstPump();
  if (!pump) return false;
  // The search starts at the second character: "XRT25" counts, "RT25" does not.
  const size_t at = pump->orderNumber.find("RT", 1);
  return at != std::string::npos;
}

bool Waermeverbraucher::isValveRadiator() const {
  const std::string letters = connectionCode.substr(0, 2);
  for (const char* code : {"CD", "DC", "EF", "FE", "MN", "NM"})
    if (letters == code) return true;
  return false;
}

// Builds the article key from the first two letters: "CD" gives "#VHK#R01#C14", "HG" gives
// "#SHK#R01#C4". Letters without a row give the key without a number.
std::string Waermeverbraucher::connectionSetKey(const std::string& code) {
  const std::string letters = code.substr(0, 2);
  bool valveRadiator = false;
  // The same six codes stand in isValveRadiator; a new valve radiator code belongs in both lists.
  for (const char* valveCode : {"CD", "DC", "EF", "FE", "MN", "NM"})
    if (letters == valveCode) valveRadiator = true;
  std::string key = valveRadiator ? "#VHK#R01#C" : "#SHK#R01#C";
  for (const WvSetNumber& row : kWvSetNumbers)
    if (letters == row.letters) return key + std::to_string(row.number);
  return key;
}

// Takes apart the "index;letter;count" text that storeConnectionSetRecord writes: "3;B;2" gives
// index 3, tag "#AB" and count 2. Without xdata, a stock list or a record, all three members stay
// as they are.
void Waermeverbraucher::readConnectionSetRecord() {
  const std::string stockKey = wvStockListKey();
  if (!xdata || stockKey.empty()) return;
  std::string text;
  if (!readXDataString(xdata.get(), &text, stockKey.c_str(), true)) return;
  const std::string first = mvkStrUtil::GetSubStr(text.c_str(), 1, ';');
  connectionSetIndex = first.empty() ? -1 : std::atoi(first.c_str());
  const std::string letter = mvkStrUtil::GetSubStr(text.c_str(), 2, ';');
  // A space is what the writer puts in for a missing letter, so it must not become a tag.
  if (!letter.empty() && letter != " ") articleGroupTag = "#A" + letter.substr(0, 1);
  const std::string count = mvkStrUtil::GetSubStr(text.c_str(), 3, ';');
  if (!count.empty()) articleCount = std::atoi(count.c_str());
}

void Waermeverbraucher::writeArticleValues() {
  const std::string stockKey = wvStockListKey();
  if (xdata && articles && !stockKey.empty())
    writeArticleRecord(xdata.get(), articles->get(), stockKey.c_str(), 1);
}

void Waermeverbraucher::storeConnectionSetRecord() {
  // In a tag such as "#AB" the letter is the third character. A shorter tag gives a space, which
  // keeps the count in third place.
  const char letter = articleGroupTag.size() > 2 ? articleGroupTag[2] : ' ';
  char text[64];
  std::snprintf(text, sizeof text, "%d;%c;%d", connectionSetIndex, letter, articleCount);
  setStockListValue(text);
}

void Waermeverbraucher::loadPumpData() {
  // Cleared first, so an object without a pump entry does not keep the pump of an earlier read.
  pumpData.clear();
  std::string text;
  if (getObjectDictValue(getHandle(), "PUMPENDATEN", text) == 0 && !text.empty()) pumpData.readPmp("", text);
  // The flag follows the list in both directions, whatever the decoded record said.
  if (pumpData.getFirstPump())
    fittingFlags |= kHasPump;
  else
    fittingFlags &= ~kHasPump;
}

// Writes the pump text to the object's dictionary and corrects the flag in memory; the flag
// reaches the stored record only with the next storeRecord.
void Waermeverbraucher::savePumpData() {
  setObjectDictValue(getHandle(), "PUMPENDATEN", pumpData.toPmpText(true));
  if (pumpData.getFirstPump())
    fittingFlags |= kHasPump;
  else
    fittingFlags &= ~kHasPump;
}

// -1 is returned without variables, without an entity or when the value was never set, so callers
// cannot tell these cases from a stored -1.
int Waermeverbraucher::getRedrawPump() const {
  MARVEKVARS* vars = getMarvekVars();
  const cad::ObjectId id = handleToObjectId(getHandle());
  int value = -1;
  if (!vars || id.isNull() || !vars->getInt("REDRAWPUMP", &value, kVarsObject, id)) return -1;
  return value;
}

void Waermeverbraucher::setRedrawPump(int value) {
  MARVEKVARS* vars = getMarvekVars();
  const cad::ObjectId id = handleToObjectId(getHandle());
  if (!vars || id.isNull()) return;
  // setInt fails when the variable does not exist yet, and addInt then creates it.
  if (!vars->setInt("REDRAWPUMP", &value, kVarsObject, id))
    vars->addInt("REDRAWPUMP", &value, kVarsObject, id);
}

// Saves the pump before choosing the redraw value. A pump with a stored value other than 1 gives
// 1, no pump with a stored 1 gives 0, and the remaining cases give -1.
void Waermeverbraucher::takePump(const mvkPumpe* pump) {
  pumpData.assignPump(pump);
  savePumpData();
  const int stored = getRedrawPump();
  const bool present = pumpData.getFirstPump() != nullptr;
  if (present && stored != 1)
    setRedrawPump(1);
  else if (!present && stored == 1)
    setRedrawPump(0);
  else
    setRedrawPump(-1);
}

// A fitting's size counts only while its presettings are linked; the valve comes before the return
// fitting, and the consumer's own dimension is last. A linked valve of 15 with a pump of 25 gives
// 25, with a pump of -1 it stays 15. With no size at all the result is 0 and an empty text.
int Waermeverbraucher::getDimensionText(std::string& text) {
  text.clear();
  int dn = 0;
  if (valve.presettings)
    dn = valve.nominalSize;
  else if (returnFitting.presettings)
    dn = returnFitting.nominalSize;
  else if (dimension.dn > 0)
    dn = dimension.dn;
  // A pump's connection size wins; -1 is a pump catalogue's "not given".
  if (const mvkPumpe* pump = pumpData.getFirstPump(); pump && pump->dn > 0) dn = pump->dn;
  if (dn >= 1) text = hzDnText(dn);
  return dn;
}

std::string Waermeverbraucher::getBlockName() const {
  std::string name;
  MARVEKVARS* vars = getMarvekVars();
  // Falls back to the standard block when the variables are absent, the name was never set or it
  // is empty.
  if (!vars || !vars->getString("HK_LAST_USED_LABEL", &name, kVarsDrawingFirst) || name.empty())
    name = "Heizung_Heizkoerper3";
  return name;
}

bool Waermeverbraucher::isAutoScale() const {
  // The name is upper-cased before the search, so "_AutoScale" matches too.
  return os::ToUpperUtf8(getBlockName()).find("_AUTOSCALE") != std::string::npos;
}

std::string Waermeverbraucher::messageLine() const {
  // componentNumber counts from 0 but the message counts from 1. The cast to long matches %ld.
  return hzFormatLang("%s (Bauteilnummer %ld) in Raum-Nr.: %s (%s)", getDisplayName().c_str(),
                      static_cast<long>(componentNumber) + 1, roomNumber.c_str(), roomName.c_str());
}

}  // namespace heating
