/*
 * Implements the pipe element of a drinking-water network: it takes a pipe's settings from its
 * drawing entity, binds it to a series of the pipe tables, steps its size, and works out length,
 * friction, heat loss, insulation and bill-of-materials entries. createRohr turns a textual series
 * key into a registry index, initType and readTypeXData fill the fields, and assignPipeTable
 * resolves the index to pipeTable, on which the size, text and article methods rely. Sizes are
 * kept in dimension in metres, while the tables hold millimetres. Friction, heat loss and the
 * parts list read storedLength, so getLength must have run before them. Circulation results live
 * in zirkRecord, and those steps are skipped for a pipe without one.
 */
#include "Rohr.h"

#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "ArticleTexts.h"
#include "BasePoint.h"
#include "BomPositions.h"
#include "CadHelpers.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "EntityData.h"
#include "InsulationThickness.h"
#include "MarvekVars.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "PipeHeatTransfer.h"
#include "PipeSystemRegistry.h"
#include "PipeTableObjects.h"
#include "RegUtil.h"
#include "ReportUtil.h"
#include "RohrNetzSystem.h"
#include "StLList.h"
#include "WaterProperties.h"
#include "XDataBinary.h"
#include "XDataFiler.h"
#include "ZirkDaten.h"
#include "ZirkRechenzustand.h"
#include "cad/ResBuf.h"
#include "pipetables/InsulationTables.h"
#include "pipetables/PipeTables.h"
#include "pipetables/PipeTablesExports.h"
#include "sketchport/Sketchport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {
// Marks "no surrounding temperature entered". getTemperatureK recognises it by its size: -51 +
// 273.15 = 222.15 K lies below its limit of 223 K, so the configured temperature is used instead.
constexpr float kRohrUnsetAmbient = -51.0f;
// With this kind findInsulationTable takes the first table, and only for some media, and
// getInsulationValue reads a thickness code of 0 as the full table thickness.
constexpr const char* kRohrDefaultInsulation = "DEFAULTINSULATION";

// The type-data block: entered length, reserved, length mode, surrounding temperature, insulation code
// and short name; older blocks end after the code.
#pragma pack(push, 1)
struct RohrTypeBlock {
  float enteredLength;
  int32_t reserved;
  uint16_t lengthMode;
  float ambientTemperature;
  int16_t insulationCode;
  char shortName[8];
};
#pragma pack(pop)
// Packed, the fields take 4 + 4 + 2 + 4 + 2 + 8 = 24 bytes, with the temperature at offset 10 and
// the short name at 16. readTypeXData copies raw bytes over this struct, so a changed or padded
// field would shift the values behind it.
static_assert(sizeof(RohrTypeBlock) == 24);

// Judges by the first item with group code 0, the entity type. LINE means a rigid pipe; another
// type, null data or data without a type answers false and makes the pipe flexible.
bool rohrIsLineEntity(const RESBUFCLASS* data) {
  const cad::ResBuf* head = data ? data->Get() : nullptr;
  for (const cad::ResBuf* item = head; item; item = item->next())
    if (item->restype == 0) {
      std::string type = item->asText();
      // The cast to unsigned char is needed because std::toupper is undefined for negative char
      // values, as umlauts can be.
      for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return type == "LINE";
    }
  return false;
}

// "12" reads as a number, so do "0" and "-3"; "CU_EN1057" does not.
bool rohrReadsAsNumber(const std::string& key) {
  // A leading number is enough: strtol only has to move end past the start, so "16X" counts as a
  // number too.
  char* end = nullptr;
  std::strtol(key.c_str(), &end, 10);
  return end != key.c_str();
}

// The fourth '#'-field of a series text: the table key.
std::string rohrTableKeyOf(const std::string& seriesText) {
  // Skips three separators and returns the text up to the next one: "CU#DIN1988#Kupfer#CU_EN1057"
  // gives "CU_EN1057". With fewer than three '#' the result is empty, which rohrFindSeries answers
  // with null. Without a fourth '#' the length is huge and substr cuts it to the rest of the text.
  size_t start = 0;
  for (int field = 0; field < 3; ++field) {
    start = seriesText.find('#', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  return seriesText.substr(start, seriesText.find('#', start) - start);
}

// The size's roughness too: a row of its own roughness gives it to its size only.
void rohrApplyEntry(RohrDimension& dimension, const pt::CPipeSizeEntry& entry) {
  // Converts from the table's millimetres to metres: an outer diameter of 22 becomes 0.022.
  dimension.dn = entry.dn;
  dimension.innerDiameter = entry.innerDiameter * 0.001;
  dimension.outerDiameter = entry.outerDiameter * 0.001;
  dimension.roughness = entry.roughness * 0.001;
}

// A series without any roughness is calculated smooth; the captured network says so once per series.
void rohrHintNoRoughness(const pt::CPipeSeries& series) {
  if (pt::PipeTableHasRoughness(series)) return;
  // The hint needs a network with a report list; without either it is dropped silently.
  mvkNetContainer* network = getNetContainer();
  mvkReportUtil* messages = network ? network->getReportList() : nullptr;
  if (!messages) return;
  messages->addHint(10, langText("Hinweis Material"),
                    formatLangText("Die Rohrtabelle %s gibt keine Rauhigkeit an: die Rohre werden mit 0 mm "
                                   "(hydraulisch glatt) berechnet.",
                                   series.GetDisplayName().c_str()),
                    0, 0, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
}

bool rohrHasInliner(const Rohr& pipe) {
  return pipe.dimension.isInliner();
}

// The first row of the series for which visit answers true; null without one. The walk is the
// series' own, in one pass (the sizing asks per pipe and pass).
template <typename Visit>
const pt::CPipeDimension* rohrFindRow(const pt::CPipeSeries* table, Visit&& visit) {
  if (!table) return nullptr;
  // The cast serves the walk alone; rows are handed out as const. GetNextDimension returns a row
  // and advances pos, so the loop ends at the first null.
  auto& walked = const_cast<pt::CPipeSeries&>(*table);
  pt::POSITION pos = walked.GetFirstDimensionPos();
  while (const pt::CPipeDimension* row = walked.GetNextDimension(pos))
    if (visit(*row)) return row;
  return nullptr;
}

// The row of a size; null without series or row.
const pt::CPipeDimension* rohrRowOf(const pt::CPipeSeries* table, int dn) {
  // Wants exactly this dn, unlike getDnText, which also accepts the next larger enabled row.
  return rohrFindRow(table, [dn](const pt::CPipeDimension& row) { return row.dn == dn; });
}

// The article-database handle of the connection type couplings of the size join; 0 without one.
uint32_t rohrCouplingHandle(const pt::CPipeSeries* table, int dn) {
  const pt::CPipeDimension* row = rohrRowOf(table, dn);
  return row && !row->coupling.empty() ? matdb::MatStringToHandle(row->coupling.c_str()) : 0;
}

// Copies bytes instead of casting the pointer, because the record has fields at odd offsets such
// as 27 and 39, where a direct read would be misaligned. T must be trivially copyable.
template <typename T>
T rohrReadAt(const unsigned char* bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

}  // namespace

// Key and flexibility must both match, so a rigid and a flexible series may share a key without
// being confused. The result points into the pipe tables and is not the caller's to delete. An
// empty key or missing tables give null.
pt::CPipeSeries* rohrFindSeries(const std::string& key, bool rigid) {
  pt::CPipeTables* tables = getPipeSeriesTable();
  if (!tables || key.empty()) return nullptr;
  pt::POSITION pos = tables->GetFirstSeriesPos();
  while (pt::CPipeSeries* series = tables->GetNextSeries(pos))
    if (series->seriesKey == key && series->flexible == !rigid) return series;
  return nullptr;
}

// systemKey is input and output: a series key that is found is replaced by its registry index as
// text, because initType reads the key as a number. Empty and numeric keys pass unchanged. If the
// allocation fails, the returned pointer is empty.
std::unique_ptr<mvkNetBauteil> createRohr(const std::string& typeName, std::string& systemKey,
                                          const std::string& thirdName, const std::string& handle,
                                          std::unique_ptr<RESBUFCLASS> entityData) {
  // Has to be determined before entityData is moved into the pipe at the end.
  const bool rigid = rohrIsLineEntity(entityData.get());
  if (!systemKey.empty() && systemKey != "0" && !rohrReadsAsNumber(systemKey)) {
    if (pt::CPipeSeries* series = rohrFindSeries(systemKey, rigid)) {
      // The order of the fields matters: findPipeTableRecord later takes the series key back out
      // of the fourth field by rohrTableKeyOf.
      const std::string text =
          series->materialKey + "#DIN1988#" + series->displayName + "#" + series->seriesKey;
      const int index = getPipeSystemRegistry().findOrAdd(text);
      if (mvkNetContainer* network = getNetContainer())
        if (mvkReportUtil* messages = network->getReportList())
          messages->addHint(
              10, langText("Hinweis Material"),
              formatLangText("Rohrmaterial %s neu zugewiesen auf %s", systemKey.c_str(), text.c_str()), 0, 0,
              nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
      systemKey = std::to_string(index);
    }
  }
  return std::unique_ptr<mvkNetBauteil>(
      new (std::nothrow) Rohr(typeName, systemKey, thirdName, handle, std::move(entityData)));
}

Rohr::Rohr(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
           const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData)
    : mvkNetBauteil(typeName, systemKey, thirdName, handle, std::move(entityData), kTwRohr) {}

// Sets the defaults that stay in force where the drawing carries no type data. A key of "7" gives
// seriesIndex 7, while an empty or negative one leaves it at -1.
void Rohr::initType() {
  enteredLength = 0;
  lengthMode = 0;
  insulationCode = 0;
  insulationShortName.clear();
  flexible = rohrIsLineEntity(getEntityData()) ? 0 : 1;
  ambientTemperature = kRohrUnsetAmbient;
  insulationKind = kRohrDefaultInsulation;
  lineTypeIndex = -1;
  seriesIndex = -1;
  if (!systemKey.empty()) {
    const long number = std::strtol(systemKey.c_str(), nullptr, 10);
    if (number >= 0) seriesIndex = static_cast<int32_t>(number);
  }
}

// Ignores the master record, since the settings come from the entity itself. It answers 1 even if
// the entity has no type block; the fields then keep their values.
int Rohr::applyStammdaten(const BauteilStammdatensatz*) {
  readTypeXData();
  return 1;
}

int Rohr::readTypeXData() {
  // The block may carry the old result record behind it; blocks of 57 bytes and those shorter than 24
  // hold the older 16-byte form.
  const int length = getXDataBinaryLength(getEntityData(), kTypeXDataApp);
  // Even the older form needs 16 bytes; with less, the fields stay as they are.
  if (length < 16) return 0;
  std::vector<unsigned char> bytes(static_cast<size_t>(length), 0);
  if (!getXDataBinary(getEntityData(), static_cast<int16_t>(length), bytes.data(), kTypeXDataApp, 0))
    return 0;
  // Zeroed first, so that the 16-byte form leaves the short name empty and resolveInsulation
  // returns without changing what was just read.
  RohrTypeBlock block{};
  // A length of 57 is 16 bytes of settings plus the 41-byte result record, so its bytes from 16 on
  // are results and must not be taken for the short name. The newer form with results has 24 + 41
  // = 65 bytes.
  std::memcpy(&block, bytes.data(), length >= 24 && length != 57 ? sizeof block : 16);
  enteredLength = block.enteredLength;
  lengthMode = block.lengthMode;
  ambientTemperature = block.ambientTemperature;
  insulationCode = block.insulationCode;
  // At most seven characters are taken, so the eight-byte field needs no terminator. readData cuts
  // to the same length.
  insulationShortName.assign(block.shortName, strnlen(block.shortName, 7));
  resolveInsulation();
  return 1;
}

// Replaces kind, surrounding temperature and thickness code by those of the named definition in
// the numbered variables. The search starts at 0 and ends at the first number that cannot be read,
// so a gap hides the definitions behind it. "W1^Text^TAB1^0^30^15" gives the short name W1 the
// kind TAB1, 30 mm and 15 °C. Without a match the fields keep their values and the answer is
// false.
bool Rohr::resolveInsulation() {
  MARVEKVARS* vars = getMarvekVars();
  if (insulationShortName.empty() || !vars) return false;
  for (int number = 0;; ++number) {
    char name[40];
    std::snprintf(name, sizeof name, "Daemmungen_DIN1988_%d", number);
    std::string value;
    if (!vars->getString(name, &value, kVarsDrawingFirst)) return false;
    std::vector<std::string> fields;
    for (size_t start = 0;;) {
      const size_t end = value.find('^', start);
      fields.push_back(value.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    // A definition with fewer than six fields is not one.
    if (fields.size() < 6 || fields[0] != insulationShortName) continue;
    insulationKind = fields[2];
    ambientTemperature = std::strtof(fields[5].c_str(), nullptr);
    const long mode = std::strtol(fields[3].c_str(), nullptr, 10);
    // Codes from 0 upwards are millimetres, -1 selects the table's thickness50 and -2 its
    // thickness100; getInsulationValue evaluates them. Modes other than 0 and 1 end up as -2.
    insulationCode = mode == 0   ? static_cast<int16_t>(std::strtol(fields[4].c_str(), nullptr, 10))
                     : mode == 1 ? int16_t{-1}
                                 : int16_t{-2};
    return true;
  }
}

// Tries the registry entry first, then the configured default for rigid or flexible pipes. A
// registered series of the wrong flexibility is not accepted either and leads to the default. The
// result is null if neither is in the tables.
pt::CPipeSeries* Rohr::findPipeTableRecord() const {
  const bool rigid = flexible == 0;
  if (pt::CPipeSeries* series =
          rohrFindSeries(rohrTableKeyOf(getPipeSystemRegistry().getAt(seriesIndex)), rigid))
    return series;
  const C1988Config& config = getC1988Config();
  return rohrFindSeries(rohrTableKeyOf(rigid ? config.defaultRigidPipe : config.defaultFlexPipe), rigid);
}

// Binds the pipe to its series and derives what depends on it. Without a series the type name,
// index and roughness are reset, so that no values of an earlier series remain there. If the
// series names no article set table, pipeSystem keeps its value.
bool Rohr::assignPipeTable() {
  pipeTable = findPipeTableRecord();
  if (!pipeTable) {
    dimension.roughness = 0;
    typeName.clear();
    seriesIndex = -1;
    tableIndex = 0;
    return false;
  }
  const pt::CPipeTables* tables = getPipeSeriesTable();
  const int index = tables ? tables->GetSeriesIndex(pipeTable->seriesKey) : -1;
  // The field is unsigned, so "not found", -1, is raised to 0 rather than wrapping to 65535.
  tableIndex = static_cast<uint16_t>(std::max(index, 0));
  // The series' roughness is only the starting value: getDnText below overwrites it with the row's
  // own if a row fits, which is why it must run afterwards.
  dimension.roughness = pipeTable->roughness * 0.001;
  rohrHintNoRoughness(*pipeTable);
  // The series' article tables give the pipe its pipe system.
  if (pipeTable->articleSetTable) pipeSystem = CRohrNetzSystem::Get(pipeTable->articleSetTable, "DIN1988");
  getDnText();
  return true;
}

// Loads on demand. After a failed load pipeTable is still null, so the next call with load set
// tries again.
const pt::CPipeSeries* Rohr::getPipeTable(bool load) {
  if (!pipeTable && load) assignPipeTable();
  return pipeTable;
}

std::string Rohr::getZetaTableName() const {
  return pipeTable ? pipeTable->setName : std::string();
}

// Changes the pipe in spite of its name: the size moves to the first enabled row, in table order,
// whose dn is at least the current one, and diameters and roughness follow. With rows 15, 20
// (disabled) and 25, a dn of 18 becomes 25. If no row fits, the dimension stays as it is.
int16_t Rohr::getDnText() {
  const int dn = dimension.dn;
  if (const pt::CPipeDimension* row = rohrFindRow(pipeTable, [dn](const pt::CPipeDimension& candidate) {
        return candidate.dn >= dn && (pt::PipeRowFlags(candidate) & pt::kDimensionEnabled);
      })) {
    dimension.dn = row->dn;
    dimension.innerDiameter = row->innerDiameter() * 0.001;
    dimension.outerDiameter = row->outerDiameter * 0.001;
    dimension.roughness = pt::PipeRowRoughness(*pipeTable, *row) * 0.001;
  }
  return static_cast<int16_t>(dimension.dn);
}

// Refills the member sizeEntry and returns its address: the result belongs to the pipe and is
// overwritten by the next call. Diameters go out in millimetres, and the size text stays unset if
// no row has exactly this dn.
AnschlussDaten* Rohr::getAnschlussData(mvkNetBauteil*) {
  AnschlussDaten& entry = sizeEntry;
  entry = AnschlussDaten();
  entry.dn = static_cast<int16_t>(dimension.dn);
  entry.filledDn = entry.dn;
  entry.innerDiameter = static_cast<float>(dimension.innerDiameter * 1000);
  entry.outerDiameter = static_cast<float>(dimension.outerDiameter * 1000);
  if (const pt::CPipeDimension* row = rohrRowOf(pipeTable, dimension.dn)) entry.dimensionText = row->name;
  return &entry;
}

// Finds the size from which sizing begins. A free pipe searches upwards from 0 and so gets the
// first size on offer, a fixed one searches from its own dn. If the lookup succeeds for a fixed
// pipe, its dimension is left untouched.
int16_t Rohr::setStartDimension() {
  const C1988Config& config = getC1988Config();
  // Only a fixed inliner is forced into the configured range: with limits of 10 and 12, a dn of 15
  // becomes 12.
  if (rohrHasInliner(*this) && dimension.fixed)
    dimension.dn = std::max(std::min(dimension.dn, config.inlinerMaxDn), config.inlinerMinDn);
  pt::CPipeSizeEntry entry;
  const int result = pt::PipeTableLookupSize(pipeTable, dimension.fixed ? dimension.dn : 0, 1, entry);
  if (result < 0 && entry.dn == 0) {
    // No size was delivered at all, so the pipe cannot be held at one.
    dimension.fixed = false;
  } else if (result < 0) {
    // A negative result that still delivered a size pins the pipe to it; from then on
    // increaseDimension and decreaseDimension answer -5.
    dimension.fixed = true;
    rohrApplyEntry(dimension, entry);
  } else if (!dimension.fixed) {
    rohrApplyEntry(dimension, entry);
  }
  return static_cast<int16_t>(result);
}

// Searches upwards from dn + 1, so a pipe of 20 starts at 21 and gets the next larger size. -5
// says that the size may not change, because it is fixed or an inliner has reached its upper
// limit. Only a positive result alters the dimension, so after a failed step the old size still
// holds.
int16_t Rohr::increaseDimension() {
  if (dimension.fixed || (rohrHasInliner(*this) && dimension.dn >= getC1988Config().inlinerMaxDn)) return -5;
  pt::CPipeSizeEntry entry;
  const int result = pt::PipeTableLookupSize(pipeTable, dimension.dn + 1, 1, entry);
  if (result > 0) rohrApplyEntry(dimension, entry);
  return static_cast<int16_t>(result);
}

// The counterpart of increaseDimension: it searches downwards from dn - 1, with the inliner's
// lower limit as the stop.
int16_t Rohr::decreaseDimension() {
  if (dimension.fixed || (rohrHasInliner(*this) && dimension.dn <= getC1988Config().inlinerMinDn)) return -5;
  pt::CPipeSizeEntry entry;
  const int result = pt::PipeTableLookupSize(pipeTable, dimension.dn - 1, -1, entry);
  if (result > 0) rohrApplyEntry(dimension, entry);
  return static_cast<int16_t>(result);
}

int Rohr::getDimensionText(std::string& text) const {
  const pt::CPipeDimension* row = rohrRowOf(pipeTable, dimension.dn);
  const std::string sizeText = row ? row->name : std::string();
  const std::string description = getPipeTableText();
  // The space is set only between two non-empty parts, so a missing one leaves no stray blank.
  text = description.empty() || sizeText.empty() ? description + sizeText : description + " " + sizeText;
  return dimension.dn;
}

int Rohr::getAdditionalText(std::string& text) const {
  const pt::CPipeDimension* row = rohrRowOf(pipeTable, dimension.dn);
  text = row ? row->name : std::string();
  // Without a row, or with an unnamed one, the plain DN text stands in for the size.
  if (text.empty()) text = formatDnText(dimension.dn);
  return dimension.dn;
}

std::string Rohr::getDisplayName() const {
  std::string text = mvkNetBauteil::getDisplayName();
  if (text.empty() && pipeTable) text = pipeTable->GetDisplayName();
  return text;
}

// Prefers the material of the bound series, since systemKey may hold just a registry index after
// createRohr.
std::string Rohr::getSystemKey() const {
  if (pipeTable && !pipeTable->materialKey.empty()) return pipeTable->materialKey;
  return systemKey;
}

std::string Rohr::getPipeTableText() const {
  return pipeTable ? pipeTable->GetDisplayName() : std::string();
}

// Answers numbered requests through an untyped argument, so the caller must pass a pointer of
// exactly the type the request uses: int16_t for 22, int32_t for 24, float for 33, std::string for
// 37. Some requests change the pipe. A null argument skips the transfer, and unknown requests give
// 0.
int Rohr::queryConnection(int request, void* argument, mvkNetBauteil*) {
  switch (request) {
    case 11:
      return flexible;
    case 14:
      // Touches only the bit of value 4: a mode of 2 becomes 6, and request 15 turns it back into
      // 2.
      lengthMode = static_cast<uint16_t>(lengthMode | 4);
      return 1;
    case 15:
      lengthMode = static_cast<uint16_t>(lengthMode & ~4);
      return 1;
    case 20:
      if (argument) {
        const std::string description = getPipeTableText();
        *static_cast<std::string*>(argument) =
            description.empty()
                ? formatDnText(dimension.dn)
                : formatLangText("%s DN%d", description.c_str(), static_cast<int>(dimension.dn));
      }
      return 1;
    case 21:
      // The connection type of the size, as the article database's handle.
      if (argument)
        *static_cast<int32_t*>(argument) = static_cast<int32_t>(rohrCouplingHandle(pipeTable, dimension.dn));
      return 1;
    case 23: {
      // The inner pipe an inliner branch joins: the flexible series' size from below the limit upwards.
      pt::CPipeSizeEntry entry;
      PipeTables_LookupSize(getPipeSeriesTable(), 0, tableIndex, &entry,
                            getC1988Config().inlinerBranchLimit - 1, 1);
      // The handle is 0 if the lookup brought no coupling.
      if (argument)
        *static_cast<int32_t*>(argument) = static_cast<int32_t>(
            entry.coupling.empty() ? 0 : matdb::MatStringToHandle(entry.coupling.c_str()));
      return 1;
    }
    case 22:
      if (argument) *static_cast<int16_t*>(argument) = static_cast<int16_t>(dimension.dn);
      return 1;
    case 24: {
      // The answer goes into the argument too, for callers that read it there.
      const int32_t value = PipeTables_GetSleeveValue(pipeTable);
      if (argument) *static_cast<int32_t*>(argument) = value;
      return value;
    }
    case 25:
      return lengthMode;
    case 26:
      if (argument) lengthMode = *static_cast<const uint16_t*>(argument);
      return 1;
    case 32: {
      // The table depends on insulation kind and medium; without one the argument is left
      // untouched and the answer is 0.
      const pt::CInsulationTable* table = findInsulationTable();
      if (!table) return 0;
      if (argument) *static_cast<int32_t*>(argument) = table->value;
      return 1;
    }
    case 33:
      if (!findInsulationTable()) return 0;
      // Also refreshes the stored insulationLambda, which heat loss and getInsulationPercent use.
      if (argument) *static_cast<float*>(argument) = static_cast<float>(getTableValue(true));
      return 1;
    case 37:
      if (argument) insulationKind = *static_cast<const std::string*>(argument);
      // The kind no longer comes from a named definition; with the old name kept,
      // resolveInsulation could overwrite it again.
      insulationShortName.clear();
      return 1;
    case 38:
      if (argument) insulationCode = *static_cast<const int16_t*>(argument);
      return 1;
    case 39:
      if (argument) ambientTemperature = *static_cast<const float*>(argument);
      return 1;
    case 80:
      if (!zirkRecord) return 0;
      // A null argument counts as "no inliner".
      zirkRecord->inliner = argument && *static_cast<const int32_t*>(argument) != 0 ? 1 : 0;
      // Follows the inliner flag, so findPipeTableRecord then searches the flexible series. A
      // pipeTable already bound stays until assignPipeTable runs again.
      flexible = zirkRecord->inliner;
      return zirkRecord->inliner ? 1 : 0;
    case 82:
      return dimension.isInliner() ? 1 : 0;
    default:
      return 0;
  }
}

// Refreshes storedLength as well. Mode 2 takes the length entered by the user, other modes measure
// the drawing.
float Rohr::getLength() {
  storedLength = lengthMode == 2 ? enteredLength : measureLength();
  return storedLength;
}

// A positive length switches to the entered value; zero or less returns to measuring, while the
// old entry stays in enteredLength unused.
float Rohr::setLength(float length) {
  if (length > 0) {
    enteredLength = length;
    lengthMode = 2;
  } else {
    lengthMode = 0;
  }
  return getLength();
}

// A flexible pipe is measured along its vertices. A rigid one, and one marked as inliner in
// zirkRecord, counts as the straight distance between its two connections, and as 0 if one of them
// is missing. With a length factor and drawing unit of 1, 2500 drawn units give 2.5 m.
float Rohr::measureLength() const {
  double drawn = 0;
  if (flexible && !(zirkRecord && zirkRecord->inliner)) {
    std::vector<mvkBasePoint3d> points;
    getEntityVertices(getHandle(), points);
    drawn = polylineLength(points);
  } else {
    mvkNetAnschluss* first = nullptr;
    mvkNetAnschluss* second = nullptr;
    if (getAnschluss(0, first) && getAnschluss(1, second) && first && second)
      drawn = first->point.distanceTo(second->point);
  }
  return static_cast<float>(drawn * 0.001 * getC1988Config().lengthFactor / getDrawingUnit(false, 0));
}

double Rohr::getTemperatureK() const {
  const C1988Config& config = getC1988Config();
  double kelvin = ambientTemperature + 273.15;
  // 223 K is about -50 °C, so an unset value of -51 lands here while an entered 20 °C stays 293.15
  // K. The configured offset is added below in both cases.
  if (kelvin < 223.0) kelvin = 273.15 + config.zirkGlobalTamb;
  return kelvin + config.zirkDeltaT;
}

// Must read the fields in the order in which writeData stores them, after those of the base class.
// Kind 2 holds length and insulation, kind 9 the line type and series.
int Rohr::readData(mvkDbXDataFiler& filer) {
  if (mvkNetBauteil::readData(filer) != kFilerOk) return filer.status();
  if (filer.recordKind() == 2) {
    filer.readFloat(enteredLength);
    filer.readFloat(ambientTemperature);
    // The 16-bit fields are stored as 32-bit integers. The detour over value keeps the old setting
    // if the read fails.
    int value = lengthMode;
    if (filer.readInt32(value) == kFilerOk) lengthMode = static_cast<uint16_t>(value);
    value = insulationCode;
    if (filer.readInt32(value) == kFilerOk) insulationCode = static_cast<int16_t>(value);
    std::string text;
    if (filer.readString(text) == kFilerOk) insulationShortName = text.substr(0, 7);
    filer.readString(insulationKind);
  } else if (filer.recordKind() == 9) {
    filer.readInt32(lineTypeIndex);
    // Records before version 2 end after the line type; seriesIndex then keeps its value.
    if (getReadVersion() >= 2) filer.readInt32(seriesIndex);
  }
  return filer.status();
}

// Writes the layout readData expects, with the series index included in kind 9. Reordering fields
// here would make stored drawings unreadable unless the reading side tells the layouts apart.
int Rohr::writeData(mvkDbXDataFiler& filer) {
  mvkNetBauteil::writeData(filer);
  if (filer.recordKind() == 2) {
    filer.writeFloat(enteredLength);
    filer.writeFloat(ambientTemperature);
    filer.writeInt32(lengthMode);
    filer.writeInt32(insulationCode);
    filer.writeString(insulationShortName);
    filer.writeString(insulationKind);
  } else if (filer.recordKind() == 9) {
    filer.writeInt32(lineTypeIndex);
    filer.writeInt32(seriesIndex);
  }
  return filer.status();
}

// Unpacks the 41-byte record into floats. The output order is not the byte order: the 16-bit value
// at offset 16 comes seventh, behind the floats at 18 and 22. The last field starts at 39 and ends
// the record at 41, so the caller must supply that many bytes. At most twelve values are written,
// and a larger count leaves the rest untouched.
void decodeResultRecord(const unsigned char* record, float* values, int count) {
  const float decoded[12] = {rohrReadAt<float>(record, 0),
                             rohrReadAt<float>(record, 4),
                             rohrReadAt<float>(record, 8),
                             rohrReadAt<float>(record, 12),
                             rohrReadAt<float>(record, 18),
                             rohrReadAt<float>(record, 22),
                             static_cast<float>(rohrReadAt<int16_t>(record, 16)),
                             static_cast<float>(record[26]),
                             static_cast<float>(rohrReadAt<int32_t>(record, 27)),
                             static_cast<float>(rohrReadAt<int32_t>(record, 31)),
                             static_cast<float>(rohrReadAt<int32_t>(record, 35)),
                             static_cast<float>(rohrReadAt<int16_t>(record, 39))};
  for (int i = 0; i < count && i < 12; ++i) values[i] = decoded[i];
}

// Fetches the results stored behind the type settings. A block without them still answers true and
// yields zeros; false, with values untouched, means no block, a failed read or a null target.
bool Rohr::readResultXData(float* values, int count) {
  const int length = getXDataBinaryLength(getEntityData(), kTypeXDataApp);
  if (length <= 0 || !values) return false;
  std::vector<unsigned char> block(static_cast<size_t>(length), 0);
  if (!getXDataBinary(getEntityData(), static_cast<int16_t>(length), block.data(), kTypeXDataApp, 0))
    return false;
  const size_t start = length == 57 ? 16 : 24;
  // Zeroed so that a record cut short reads as 0 in its missing part.
  unsigned char record[41] = {};
  if (block.size() > start)
    std::memcpy(record, block.data() + start, std::min<size_t>(41, block.size() - start));
  // Values a damaged block cannot have hold.
  auto clearIf = [&record](size_t offset, auto implausible) {
    const float value = rohrReadAt<float>(record, offset);
    // The test for finite values is needed on its own, because comparisons with NaN are false and
    // would let it pass.
    if (!std::isfinite(value) || implausible(value)) std::memset(record + offset, 0, sizeof value);
  };
  clearIf(0, [](float v) { return std::fabs(v) > 10000; });
  clearIf(8, [](float v) { return std::fabs(v) > 1000000; });
  clearIf(12, [](float v) { return std::fabs(v) > 100; });
  // From 65 bytes on, 24 + 41, this value must lie between 0 and 1; in shorter blocks it may be
  // negative as well. So -0.5 is cleared in the first case and kept in the second.
  if (length >= 65)
    clearIf(22, [](float v) { return v < 0 || v > 1; });
  else
    clearIf(22, [](float v) { return std::fabs(v) > 1; });
  decodeResultRecord(record, values, count);
  return true;
}

// A named kind is looked up directly, whatever the medium. The default kind gives the first table,
// but only to the media listed below; null means that there is no table to insulate by.
const pt::CInsulationTable* Rohr::findInsulationTable() const {
  const pt::CInsulationTables* tables = getInsulationTable();
  if (!tables || insulationKind.empty()) return nullptr;
  if (insulationKind != kRohrDefaultInsulation) return tables->FindTable(insulationKind);
  // Cold water is not insulated by default.
  if (medium != 2 && medium != 3 && medium != 8 && medium != 34) return nullptr;
  pt::POSITION pos = tables->GetFirstTablePos();
  return tables->GetNextTable(pos);
}

// Without recompute it returns the last stored thickness, in metres. A code of 30 gives 0.03; -1
// and -2 read the row for the outer diameter in millimetres. With no table or row the thickness is
// 0.
double Rohr::getInsulationValue(bool recompute) {
  if (!recompute) return insulationThickness;
  int code = insulationCode;
  // In the default kind 0 means that nothing was chosen, so the full table thickness applies. For
  // a named kind 0 remains 0 mm.
  if (insulationKind == kRohrDefaultInsulation && code == 0) code = -2;
  double millimetres = 0;
  if (code >= 0) {
    millimetres = code;
  } else if (code == -1 || code == -2) {
    const pt::CInsulationTable* table = findInsulationTable();
    if (const pt::CInsulationRow* row = table ? table->FindRow(dimension.outerDiameter * 1000) : nullptr)
      millimetres = code == -1 ? row->thickness50 : row->thickness100;
  }
  insulationThickness = millimetres * 0.001;
  return insulationThickness;
}

// Without a table the stored conductivity becomes 0, which getInsulationPercent has to check
// before dividing by it.
double Rohr::getTableValue(bool recompute) {
  if (recompute) {
    const pt::CInsulationTable* table = findInsulationTable();
    insulationLambda = table ? table->lambda : 0;
  }
  return insulationLambda;
}

// Compares the insulation with the required thickness, scaled to a conductivity of 0.035. With 20
// mm required, 20 mm at 0.05 count as 20 / 20 * 0.035 / 0.05 = 70 percent. It works on stored
// values, so getInsulationValue and getTableValue must have been recomputed first.
int Rohr::getInsulationPercent() {
  const int required = minInsulationThickness(dimension.innerDiameter, 100);
  if (required <= 0 || !(insulationLambda > 0)) return 0;
  return static_cast<int>(
      std::lround(insulationThickness * 1000 / required * (0.035 / insulationLambda) * 100));
}

// Returns 1 with a table and 0 with the fallback text. The long form adds diameter and thickness,
// and recomputes the stored thickness on the way.
int Rohr::buildInsulationText(std::string& text, bool shortForm) {
  text.clear();
  const pt::CInsulationTable* table = findInsulationTable();
  if (table) {
    text = table->description.empty() ? table->name : table->description;
    if (!shortForm) {
      text += "\n" + formatLangText("@IsoText@D(innen)=%.fmm", dimension.outerDiameter * 1000) + ", ";
      if (insulationCode == -2) text += langText("@IsoText@Dämmung 100%") + ", ";
      if (insulationCode == -1) text += langText("@IsoText@Dämmung 50%") + ", ";
      text += formatLangText("@IsoText@Dicke=%dmm",
                             static_cast<int>(std::lround(getInsulationValue(true) * 1000)));
    }
  }
  if (text.empty()) text = langText("@IsoText@Unbekannte Dämmungszuweisung");
  return table ? 1 : 0;
}

namespace {
// The water temperature a pipe of the medium carries (K).
double rohrWaterTemperature(uint16_t medium) {
  const C1988Config& config = getC1988Config();
  // Here the medium is read as bits, and the hot-water bit is tested first, so 3 and 34 count as
  // hot. Circulation runs at the hot temperature less half its allowed drop: 333.15 K and a drop
  // of 5 K give 330.65 K.
  if (medium & 2) return config.tempHotWater;
  if (medium & 8) return config.tempHotWater - config.dtZirk / 2;
  return config.tempColdWater;
}

// The friction loss of a flow (m³/s) over the length at the mean water temperature.
double rohrFrictionLoss(const RohrDimension& dimension, double flow, double temperature, double length) {
  const double area = dimension.getFlowArea();
  // A size without a flow area counts as standing water instead of dividing by zero. 0.0005 m³/s
  // through 0.0005 m² make 1 m/s.
  const double velocity = area > 0 ? flow / area : 0;
  const double density = waterDensity(temperature);
  return pressureGradient(velocity, waterViscosity(temperature), density, dimension) * length;
}
}  // namespace

int Rohr::checkDesign() {
  if (!calcRecord) calcRecord = std::make_unique<BerechnungsWerte>();
  calcRecord->mediumFlags = medium;
  // Called for its effect on storedLength, which the friction and heat-loss steps below read.
  getLength();
  const double temperature = rohrWaterTemperature(medium);
  const double area = dimension.getFlowArea();
  calcRecord->velocity = static_cast<float>(area > 0 ? calcRecord->peakFlow / area : 0);
  calcRecord->frictionLoss =
      static_cast<float>(rohrFrictionLoss(dimension, calcRecord->peakFlow, temperature, storedLength));
  calcZirkHeatLoss();
  determinePressureLoss();
  return 99;
}

// Clears the earlier results first, then calculates in phase 0 only. The disinfection state is
// added only if the calculation covers it.
void Rohr::determinePressureLoss() {
  if (!zirkRecord) return;
  zirkRecord->Reset();
  getLength();
  const ZirkRechenzustand& state = getZirkRechenzustand();
  if (state.simulationPhase != 0) return;
  auto loss = [this](ZirkWerte& values) {
    // The mass flow becomes a volume flow by the density at the mean of inlet and outlet
    // temperature; without mass flow the loss is taken for a flow of 0.
    const double mean = (values.tEin + values.tAus) / 2;
    const double flow = values.massenstrom > 0 ? values.massenstrom / waterDensity(mean) : 0;
    values.dpRohr = rohrFrictionLoss(dimension, flow, mean, storedLength);
  };
  loss(zirkRecord->betrieb);
  if (state.desinfektionBerechnet) loss(zirkRecord->desinfektion);
}

// Works in two ways. Phase 0 treats both operating states with the loss at inlet temperature;
// other phases treat one state and balance enthalpy flows. It relies on storedLength, and the
// insulation values are refreshed in phase 0 only, so later phases use what that pass left.
void Rohr::calcZirkHeatLoss() {
  if (!zirkRecord) return;
  const ZirkRechenzustand& state = getZirkRechenzustand();
  const bool inliner = zirkRecord->inliner != 0 || dimension.isInliner();
  if (state.simulationPhase == 0) {
    getInsulationValue(true);
    getTableValue(true);
  }
  const double ambient = getTemperatureK();
  const double insulated = dimension.outerDiameter + 2 * insulationThickness;
  const double heatTransfer = pipeHeatTransfer(dimension.innerDiameter, dimension.outerDiameter, insulated,
                                               additionalHeatTransfer, insulationLambda);
  const double length = storedLength;
  if (state.simulationPhase == 0) {
    for (ZirkWerte* values : {&zirkRecord->betrieb, &zirkRecord->desinfektion}) {
      const double mass = values->massenstrom;
      const double cp = waterHeatCapacity((values->tEin + values->tAus) / 2);
      if (inliner && !state.treiberDurchlauf) {
        // Here the outlet temperature is taken as given and the heat follows from it, so tAus must
        // not be overwritten further down.
        values->waermestrom = mass * cp * (values->tEin - values->tAus);
        continue;
      }
      // The loss is length times transfer per metre and kelvin: 10 m * 0.2 * (333.15 - 293.15) =
      // 80. With a flow of 0.01 and a heat capacity of 4180, the water cools by 80 / 41.8, about
      // 1.9 K.
      values->waermestrom = length * heatTransfer * (values->tEin - ambient);
      // Without flow or heat capacity the division below is impossible; the heat flow stands and
      // tAus keeps its value.
      if (!(mass > 0) || !(cp > 0)) continue;
      values->tAus = values->tEin - values->waermestrom / (mass * cp);
      // The water never cools past the surroundings (nor warms past them).
      if ((values->waermestrom >= 0 && values->tAus < ambient) ||
          (values->waermestrom < 0 && values->tAus > ambient)) {
        // Limits the heat to what brings the water exactly to the surrounding temperature, so the
        // next line yields tAus equal to ambient.
        values->waermestrom = mass * cp * (values->tEin - ambient);
        values->tAus = values->tEin - values->waermestrom / (mass * cp);
      }
    }
    return;
  }
  // Phase 1 is normal operation; the remaining phases calculate disinfection. The references below
  // make the results land directly in zirkRecord.
  const bool normal = state.simulationPhase == 1;
  ZirkWerte& values = normal ? zirkRecord->betrieb : zirkRecord->desinfektion;
  double& enthalpyIn =
      normal ? zirkRecord->enthalpiestromEinBetrieb : zirkRecord->enthalpiestromEinDesinfektion;
  double& enthalpyOut =
      normal ? zirkRecord->enthalpiestromAusBetrieb : zirkRecord->enthalpiestromAusDesinfektion;
  const double mass = values.massenstrom;
  // An ordinary pipe gets its outlet temperature from length and heat transfer. For an inliner
  // with its circulation setting on, tAus is an input and only the enthalpy flow is formed, with
  // the heat capacity at the inlet.
  if (!inliner || getC1988Config().inlinerZirkulation == 0) {
    values.tAus = pipeOutletTemperature(length, ambient, values.tEin, mass, heatTransfer);
    enthalpyOut = waterHeatCapacity(values.tAus) * mass * values.tAus;
  } else {
    enthalpyOut = waterHeatCapacity(values.tEin) * mass * values.tAus;
  }
  // The inlet enthalpy flow is only read here, so it must be set before this method is called.
  values.waermestrom = enthalpyIn - enthalpyOut;
}

// For a flexible pipe this is the middle of its longest segment, which lies on the pipe even where
// the middle between its ends would not. Among equally long segments the first wins.
mvkBasePoint3d Rohr::getCenter() const {
  if (!flexible) return mvkNetBauteil::getCenter();
  std::vector<mvkBasePoint3d> points;
  getEntityVertices(getHandle(), points);
  if (points.empty()) return {};
  size_t longest = 0;
  // Starts below zero so that even a segment of length 0 is accepted.
  double longestLength = -1;
  for (size_t i = 0; i + 1 < points.size(); ++i)
    if (const double length = points[i].distanceTo(points[i + 1]); length > longestLength) {
      longest = i;
      longestLength = length;
    }
  // Must come before the access to the point after longest, which a single vertex does not have.
  if (points.size() == 1) return points[0];
  const mvkBasePoint3d& a = points[longest];
  const mvkBasePoint3d& b = points[longest + 1];
  return {a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2, a.z + (b.z - a.z) / 2};
}

namespace {
// The translated line-type word of a medium for pipes listed singly.
std::string rohrLineTypeWord(uint16_t medium) {
  // Compares whole values, unlike the bit tests of rohrWaterTemperature, so a combination not
  // listed counts as undetermined.
  switch (medium) {
    case 3:
    case 35:
      return langText("TWM");
    case 1:
    case 32:
    case 33:
      return langText("TW");
    case 2:
    case 34:
      return langText("TWW");
    case 8:
      return langText("TWZ");
    default:
      return langText("Leitungstyp unbestimmt");
  }
}

CMatTableBody* rohrTable(CMatTableBody* parent, const std::string& name) {
  CMatTableBody* table = nullptr;
  // Every answer other than MAT_OK becomes null, so callers need to test only the pointer.
  return matdb::MatGetTable(table, parent, name.c_str()) == MAT_OK ? table : nullptr;
}

// A table in the data language when it has that variant, else the table itself.
CMatTableBody* rohrLanguageTable(const std::string& name) {
  std::string language;
  if (CRegUtil::getPrintLanguage(language, true) && !language.empty())
    if (CMatTableBody* variant = rohrTable(nullptr, name + "." + language)) return variant;
  return rohrTable(nullptr, name);
}
}  // namespace

// Lists the pipe by its stored length, so getLength must have run; without a length nothing is
// added and the answer is false. Texts come from the article, else from the first member of a
// material set, else from the series' name and size. getDnText may move the pipe to a larger
// enabled size first.
bool Rohr::addBillOfMaterials(StLList& pipes, StLList& accessories, double) {
  if (!(storedLength > 0)) return false;
  const int dn = getDnText();
  const pt::CPipeDimension* row = rohrRowOf(pipeTable, dn);
  const double length = bom::multiplied(*this, storedLength);
  const MATHANDLE article = row && !row->article.empty() ? matdb::MatStringToHandle(row->article.c_str()) : 0;
  bom::RecordTexts texts;
  bom::ArticleLine line;
  if (article) {
    std::string id;
    // The record must be selected before currentRecordTexts reads from it.
    if (matdb::MatGetHerstellerID(id, article) == MAT_OK) matdb::MatSelectRecord(id.c_str());
    texts = bom::currentRecordTexts();
    line = bom::articleLine(texts, article);
    // Keeps the article's own number, even if a set further down replaces number by that of its
    // first member.
    articleName = line.number;
  }
  // Pipes delivered in bars are joined by a coupling per bar.
  if (article && pipeTable && (pipeTable->flags & pt::kSeriesCouplings) && pipeSystem) {
    CMatTableBody* system = pipeSystem->GetSystemTable();
    // Bar length in metres that applies unless the article supplies its own.
    double bar = 5.0;
    getPipeArticleValue(line.number, system, bar);
    MATHANDLE coupling = 0;
    // Both ends have the same size, since the coupling joins two bars of one pipe.
    MATHANDLE sizes[2] = {rohrCouplingHandle(pipeTable, dn), rohrCouplingHandle(pipeTable, dn)};
    MATHANDLE found[2] = {};
    // A pipe shorter than one bar needs no coupling. Otherwise the quantity stays fractional: 12 m
    // in bars of 5 m count as 2.4.
    if (bar <= length && sizes[0] &&
        pipeSystem->FindArticleForConnections(coupling, rohrTable(system, "Kupplungen"), sizes, found, false,
                                              false) &&
        coupling) {
      const bom::ArticleLine part = bom::articleLine(texts, coupling);
      accessories.AddPosition(static_cast<float>(length / bar), part.unit, texts.manufacturer, texts.id,
                              part.number, part.shortText, "", 0, "ZZ" + part.sortKey, 0);
    }
  }
  std::string number = line.number;
  std::string text;
  std::string key;
  double factor = 1;
  // The set table is consulted only for an article that has no short text of its own.
  CMatTableBody* sets = article && line.shortText.empty() ? rohrTable(nullptr, "Rohrmaterialsets") : nullptr;
  if (article && !line.shortText.empty()) {
    text = line.shortText;
    key = line.sortKey;
  } else if (sets) {
    // A set: its first member is the pipe, the others are listed as accessories.
    uint32_t member = 0;
    for (int i = 0; matdb::MatGetValue(member, sets, article, i, 0) == MAT_OK; ++i) {
      float memberFactor = 1;
      if (!member) continue;
      // A member without a readable factor counts once per metre of pipe.
      if (matdb::MatGetValueFloat(memberFactor, sets, article, i, 1) != MAT_OK) memberFactor = 1;
      const bom::ArticleLine part = bom::articleLine(texts, member);
      // Text and key are still empty only until the pipe itself has been found; its factor then
      // scales the pipe's length in the final position.
      if (text.empty() && key.empty()) {
        factor = memberFactor;
        number = part.number;
        text = part.shortText;
        key = part.sortKey;
        continue;
      }
      accessories.AddPosition(static_cast<float>(memberFactor * length), part.unit, texts.manufacturer,
                              texts.id, part.number, part.shortText, "", 0, "ZZ" + part.sortKey, 0);
    }
  } else {
    text = getDisplayName() + "\n" + formatDnText(dn);
    if (!line.shortText.empty()) text = line.shortText;
    char user[200];
    // Padding the size to four digits keeps sizes of one series in numeric order when keys are
    // compared as text: 25 becomes 0025 and sorts before 0100.
    std::snprintf(user, sizeof user, "USER%s%04d", getDisplayName().c_str(), dn);
    key = user;
  }
  std::string preText;
  const MATHANDLE preTextHandle = row && !row->preText.empty() && row->preText != "RVT-NONE"
                                      ? matdb::MatStringToHandle(row->preText.c_str())
                                      : 0;
  if (CMatTableBody* preTexts = preTextHandle ? rohrLanguageTable("Rohrvortexte") : nullptr) {
    if (matdb::MatGetString(preText, preTexts, preTextHandle, 0, 0) != MAT_OK) preText.clear();
    // Each replacement shortens the text by one character, so the loop ends.
    for (size_t at; (at = preText.find("\r\n")) != std::string::npos;) preText.replace(at, 2, "\n");
  }
  // Adding the line type keeps pipes of the same article but different media apart in the list.
  if (getC1988Config().pipeListSingle) key += "#" + rohrLineTypeWord(medium);
  // A number with '#' is no article of a catalogue.
  if (number.find('#') != std::string::npos) number.clear();
  std::string unit = langText("@Stückliste_Länge@m");
  // The user's own articles may bring their own unit; an empty one leaves metres in place.
  if (texts.id == "USER" && article) {
    std::string own;
    getArticleStringTableText(own, texts.info1, article);
    if (!own.empty()) unit = own;
  }
  const std::string tableKey = pipeTable ? pipeTable->seriesKey : std::string();
  const std::string& manufacturer = getC1988Config().catalogueName;
  // The leading text is a position of its own with quantity 1. The "!" in front of the pipe's key
  // sorts before letters and digits.
  if (!preText.empty())
    pipes.AddPosition(1.0f, "_VT", tableKey, manufacturer, number, preText, "", 0, "!" + key, 0);
  pipes.AddPosition(static_cast<float>(factor * length), unit, tableKey, manufacturer, number, text,
                    formatDnText(dn), static_cast<int16_t>(dn), key, 0);
  return true;
}
