// The heating pipe: its stored block, series, dimension steps, geometry and values by code.
#include "HzRohr.h"

#include "ArticleDbImport.h"
#include "CadHelpers.h"
#include "DaemmungTabellenEintrag.h"
#include "EntityData.h"
#include "HeatingModuleUi.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "NameRegistry.h"
#include "NetLabelModel.h"
#include "RegUtil.h"
#include "ReportUtil.h"
#include "RohrNetzSystem.h"
#include "XDataBinary.h"
#include "cad/ResBuf.h"
#include "os/CodePage.h"
#include "pipetables/PipeTablesExports.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace heating {
namespace {

constexpr char kRohrApplication[] = "Marvek";

// Copies bytes instead of casting the pointer, since a field in the stored block need not be
// aligned for its type.
template <class T>
T rohrRead(const uint8_t* bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

template <class T>
void rohrWrite(uint8_t* bytes, size_t offset, T value) {
  std::memcpy(bytes + offset, &value, sizeof value);
}

// Counts fields from 0 and returns an empty text for one that is not there. In a#b#c#d, index 2
// gives c and index 3 gives d. In the names built by Rohr::create these are the series' display
// name and its key.
std::string rohrField(const std::string& key, int index) {
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    start = key.find('#', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  const size_t end = key.find('#', start);
  return key.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

DaemmungTabellenEintrag* rohrInsulationEntry(const char* code) {
  for (const auto& entry : getHzInsulationList())
    if (entry && os::EqualNoCaseUtf8(entry->code, code)) return entry.get();
  return nullptr;
}

// The entry linked again to the first insulation table of its table name (kept when none has it).
void rohrLinkInsulation(DaemmungTabellenEintrag& entry) {
  pt::CInsulationTables* tables = getHzInsulationTables();
  for (pt::CInsulationTable* table = InsulationTables_GetFirst(tables); table;
       table = InsulationTables_GetNext(tables, table))
    if (table->name == entry.tableName) {
      entry.table = table;
      return;
    }
}

std::string rohrLanguage(bool print) {
  std::string code;
  if (!(print ? CRegUtil::getPrintLanguage(code, true) : CRegUtil::getLanguage(code, true))) code.clear();
  return code;
}

CMatTableBody* rohrTable(const char* name) {
  CMatTableBody* table = nullptr;
  return matdb::MatGetTable(table, nullptr, name) == MAT_OK ? table : nullptr;
}

// Key 0 stands for no entry and gives an empty text, as do a missing table and a failed read.
std::string rohrString(CMatTableBody* table, uint32_t key, int index, int column) {
  std::string text;
  if (!table || !key || matdb::MatGetString(text, table, key, index, column) != MAT_OK) text.clear();
  return text;
}

// Adds 273.15 to the list value, so 95 becomes 368.15. A failed read is set to -274.15 and
// therefore returns -1, which no real absolute temperature can be.
double rohrListTemperature(uint32_t listKey, int index) {
  double value = 0;
  CMatTableBody* table = rohrTable("RohrListe");
  if (!table || !listKey || matdb::MatGetValueDouble(value, table, listKey, index, 0) != MAT_OK)
    value = -274.15;
  return value + 273.15;
}

HzPipeEditor& rohrEditor() {
  static HzPipeEditor editor = nullptr;
  return editor;
}

}  // namespace

HzPipeEditor setHzPipeEditor(HzPipeEditor editor) {
  std::swap(editor, rohrEditor());
  return editor;
}

// Offers the pipe's values to the registered editor and takes them back only for result 1; without
// an editor the result is 2. dimension is copied into calcValues first, so the editor sees
// matching values there. Accepted input goes into the stored header.
int Rohr::edit(ui::CWnd* parent) {
  adoptDimension();
  const CHeizungConfig* config = getHeizungConfig();
  HzPipeDialogValues values;
  // Counts on from the letter X: 1 gives Y and 2 gives Z. Without a configuration it is X.
  values.axis = std::string(1, static_cast<char>('X' + (config ? config->heightAxis : 0)));
  values.heightMode = heightMode;
  values.lengthMode = lengthMode;
  char text[32];
  std::snprintf(text, sizeof text, "%6.4f", static_cast<double>(roughness));
  values.roughness = text;
  // Once the network has results its lengths and heights are shown only.
  if (mvkNetContainer* network = getHzNetContainer();
      network && !network->anlagen.empty() && network->anlagen[0])
    for (const mvkNetTeilstrecke* segment : network->anlagen[0]->teilstrecken)
      if (segment && segment->containsComponent(this)) {
        values.locked = segment->pipeRecord.lengthOverride > 0 ? 1 : 0;
        break;
      }
  const HzPipeEditor editor = rohrEditor();
  const int result = editor ? editor(*this, values, parent) : 2;
  if (result == 1) {
    manualLength = values.length;
    lengthMode = static_cast<int16_t>(values.lengthMode);
    manualHeight = values.height;
    heightMode = static_cast<int16_t>(values.heightMode);
    // Rewrites the header and keeps a calculated record stored behind it.
    storeHeader();
  }
  return result;
}

// The format text comes from the module's strings and must take exactly one int. With the
// fallback, 50 gives DN 50.
std::string hzDnText(int dn) {
  std::string format = hzUi().moduleString(15227);
  if (format.empty()) format = "DN %d";
  char text[64];
  std::snprintf(text, sizeof text, format.c_str(), dn);
  return text;
}

// Copies a table row into the dimension and turns its texts into handles. An empty text becomes
// handle 0, which the list readers above treat as no entry.
void hzApplySizeEntry(const pt::CPipeSizeEntry& entry, HzRohrDimension& dimension) {
  auto handle = [](const std::string& text) {
    return text.empty() ? 0u : static_cast<uint32_t>(matdb::MatStringToHandle(text.c_str()));
  };
  dimension.name = entry.name;
  dimension.dn = static_cast<int16_t>(entry.dn);
  dimension.dnDisplay = static_cast<uint16_t>(entry.dn);
  dimension.innerDiameter = static_cast<float>(entry.innerDiameter);
  dimension.outerDiameter = static_cast<float>(entry.outerDiameter);
  dimension.sizeKey = handle(entry.coupling);
  dimension.article = handle(entry.article);
  dimension.listKey = dimension.article;  // the pipe list's rows are the articles
  dimension.preText = handle(entry.preText);
}

int hzStoredBlockLength(const RESBUFCLASS* list) {
  return list ? getXDataBinaryLength(list, kRohrApplication) : 0;
}

// bytes gets the stored length even when reading fails, and is empty when nothing is stored.
// Callers must check the return value as well as the size.
bool hzReadStoredBlock(const RESBUFCLASS* list, std::vector<uint8_t>& bytes) {
  const int length = hzStoredBlockLength(list);
  bytes.assign(static_cast<size_t>(std::max(length, 0)), 0);
  return length > 0 &&
         getXDataBinary(list, static_cast<int16_t>(length), bytes.data(), kRohrApplication, 0) == 1;
}

// Replaces the binary block inside this application's section of the extended data and leaves the
// sections of other applications as they are. Without a list or without such a section it returns
// false and changes nothing; it does not create the section.
bool hzWriteStoredBlock(RESBUFCLASS* list, const std::vector<uint8_t>& bytes) {
  if (!list) return false;
  std::vector<cad::ResItem> items = cad::itemsFromChain(list->Get());
  size_t app = 0;
  while (app < items.size() &&
         !(items[app].restype == 1001 && std::holds_alternative<std::string>(items[app].value) &&
           os::EqualNoCaseUtf8(std::get<std::string>(items[app].value), kRohrApplication)))
    ++app;
  if (app >= items.size()) return false;
  // Code 1001 opens the section of an application, so the next one ends ours.
  size_t end = app + 1;
  while (end < items.size() && items[end].restype != 1001) ++end;
  // Finds the first run of binary chunks, code 1004. If the section has none, first and last both
  // equal end: nothing is erased and the new chunks are added at the end of the section.
  size_t first = app + 1;
  while (first < end && items[first].restype != 1004) ++first;
  size_t last = first;
  while (last < end && items[last].restype == 1004) ++last;
  std::vector<cad::ResItem> chunks;
  // One binary chunk of extended data holds at most 127 bytes, so 300 bytes are split into 127,
  // 127 and 46.
  for (size_t pos = 0; pos < bytes.size(); pos += 127)
    chunks.push_back(
        {1004, cad::Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                          bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), pos + 127)))});
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(first),
              items.begin() + static_cast<std::ptrdiff_t>(last));
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(first), chunks.begin(), chunks.end());
  list->Clear();
  list->Append(cad::chainFromItems(items));
  return true;
}

Rohr::Rohr(const std::string& typeName, const std::string& systemKey, const std::string& thirdText,
           const std::string& handle, std::unique_ptr<RESBUFCLASS> xdata)
    : mvkNetBauteil(typeName, systemKey, thirdText, handle, std::move(xdata), kHzRohr) {}

Rohr::~Rohr() = default;

// Normally systemKey is a number in the pipe system registry and passes unchanged. A text that
// atoi reads as 0, other than "0" itself, is looked up as a series name and replaced by the number
// of its registry entry. If no series is found, the text stays.
std::unique_ptr<mvkNetBauteil> Rohr::create(const std::string& typeName, const std::string& systemKey,
                                            const std::string& thirdText, const std::string& handle,
                                            std::unique_ptr<RESBUFCLASS> xdata) {
  std::string key = systemKey;
  if (!key.empty() && key != "0" && std::atoi(key.c_str()) == 0) {
    // An older drawing names the series itself.
    bool rigid = false;
    // The first item of the list, code 0, names the entity type; a LINE is a rigid pipe, which
    // selects the series tables to search.
    if (xdata && xdata->Get() && xdata->Get()->restype == 0)
      rigid = os::EqualNoCaseUtf8(xdata->Get()->asText(), "LINE");
    if (const pt::CPipeSeries* found =
            PipeTables_FindSeriesByName(getHzSeriesTables(), rigid ? 1 : 0, key.c_str())) {
      char full[512];
      std::snprintf(full, sizeof full, "%s#%s#%s#%s", found->materialKey.c_str(), "Heizung",
                    found->GetDisplayName().c_str(), found->seriesKey.c_str());
      const int number = getHzPipeSystemRegistry().findOrAdd(full);
      // The reassignment is reported only when a network container exists to hold the message; the
      // key is replaced either way.
      if (getHzNetContainer())
        if (mvkReportUtil* messages = getHzNetContainer()->getReportList())
          messages->addHint(1, hzLang("Hinweis Material"),
                            hzFormatLang("Rohrmaterial %s neu zugewiesen auf %s", key.c_str(), full));
      key = std::to_string(number);
    }
  }
  return std::make_unique<Rohr>(typeName, key, thirdText, handle, std::move(xdata));
}

void Rohr::getVertices(std::vector<mvkBasePoint3d>& points) const {
  points.clear();
  getEntityVertices(handle, points);
}

// For a flexible pipe this is the middle of its longest straight piece, not of the whole run:
// points at 0, 2 and 10 on one axis give 6. Among equally long pieces the first wins. A single
// point is returned itself, and no points give the origin.
mvkBasePoint3d Rohr::getCenter() const {
  if (!isFlexible) return mvkNetBauteil::getCenter();
  std::vector<mvkBasePoint3d> points;
  getVertices(points);
  if (points.empty()) return {0, 0, 0};
  double longest = -1;
  mvkBasePoint3d center = points.front();
  for (size_t i = 1; i < points.size(); ++i) {
    const mvkBasePoint3d& a = points[i - 1];
    const mvkBasePoint3d& b = points[i];
    const double length = a.distanceTo(b);
    if (length > longest) {
      longest = length;
      center = {a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2, a.z + (b.z - a.z) / 2};
    }
  }
  return center;
}

// An own name comes first, then the series name in the current language, then the series name as
// it stands. The text table is found from the part of the table name before its first point:
// X.Rohr with language de leads to X.Texte.de.
std::string Rohr::getDisplayName() const {
  std::string name = mvkNetBauteil::getDisplayName();
  if (!name.empty() || !series) return name;
  const std::string& seriesName = series->GetDisplayName();
  if (seriesName.empty()) return {};
  std::string tableName;
  if (series->articleSetTable) matdb::MatGetTableName(tableName, series->articleSetTable);
  const std::string language = rohrLanguage(usePrintLanguage != 0);
  const std::string textTable = tableName.substr(0, tableName.find('.')) + ".Texte." + language;
  std::string text;
  if (CMatTableBody* texts = tableName.empty() ? nullptr : rohrTable(textTable.c_str()))
    text = rohrString(texts, static_cast<uint32_t>(matdb::MatStringToHandle(seriesName.c_str())), 0, 0);
  return text.empty() ? seriesName : text;
}

std::string Rohr::getDescription() const {
  if (series && !series->materialKey.empty()) return series->materialKey;
  return systemKey;
}

void Rohr::initValues() {
  manualLength = manualHeight = 0;
  std::memset(spare, 0, sizeof spare);
  insulationKind = heightMode = lengthMode = 0;
  std::memset(insulationCode, 0, sizeof insulationCode);
  const cad::ResBuf* head = xdata ? xdata->Get() : nullptr;
  // An entity that is not a LINE makes the pipe flexible. Without extended data, or without an
  // entity type in front, it counts as rigid.
  isFlexible = head && head->restype == 0 && !os::EqualNoCaseUtf8(head->asText(), "LINE") ? 1 : 0;
  dimension.Reset();
}

// Writes 26 bytes: two floats, 4 spare bytes, three 16-bit values and 8 bytes of insulation code
// from offset 18. The last byte is forced to 0, which leaves 7 usable characters. decodeHeader
// reads the same offsets.
void Rohr::encodeHeader(uint8_t* bytes) const {
  rohrWrite(bytes, 0, manualLength);
  rohrWrite(bytes, 4, manualHeight);
  std::memcpy(bytes + 8, spare, 4);
  rohrWrite(bytes, 12, insulationKind);
  rohrWrite(bytes, 14, heightMode);
  rohrWrite(bytes, 16, lengthMode);
  std::memcpy(bytes + 18, insulationCode, 8);
  bytes[25] = 0;
}

void Rohr::decodeHeader(const uint8_t* bytes, int size) {
  manualLength = rohrRead<float>(bytes, 0);
  manualHeight = rohrRead<float>(bytes, 4);
  std::memcpy(spare, bytes + 8, 4);
  insulationKind = rohrRead<int16_t>(bytes, 12);
  heightMode = rohrRead<int16_t>(bytes, 14);
  lengthMode = rohrRead<int16_t>(bytes, 16);
  // The older, shorter header has no insulation code; the field then keeps its value and readXData
  // derives it from insulationKind.
  if (size >= kHzPipeHeaderSize) {
    std::memcpy(insulationCode, bytes + 18, 8);
    insulationCode[7] = 0;
  }
}

// The block's length tells its layout. The current full block and the bare header carry their
// insulation code; any other length is read as the older layout, whose code is derived from
// insulationKind. False means that no usable header was read.
bool Rohr::readXData() {
  usePrintLanguage = 0;
  std::vector<uint8_t> block;
  const bool read = hzReadStoredBlock(xdata.get(), block);
  // The 26-byte header alone (edited, not calculated) is read whole: its insulation code would be lost
  // on the next capture otherwise.
  if (block.size() == static_cast<size_t>(kHzPipeBlockSize) ||
      block.size() == static_cast<size_t>(kHzPipeHeaderSize)) {
    if (read) decodeHeader(block.data(), kHzPipeHeaderSize);
    return read;
  }
  if (read && block.size() >= static_cast<size_t>(kHzPipeLegacyHeaderSize))
    decodeHeader(block.data(), kHzPipeLegacyHeaderSize);
  const char* derived = insulationKind == -3   ? "AN50"
                        : insulationKind == -2 ? "KS50"
                        : insulationKind == -1 ? "Z100"
                        : insulationKind != 0  ? "frei"
                                               : nullptr;
  if (derived) {
    const std::string text = hzLang(derived);
    std::memset(insulationCode, 0, sizeof insulationCode);
    // The field was cleared just before and at most 7 bytes are copied, so a longer translated
    // text is cut and still ends with 0.
    std::strncpy(insulationCode, text.c_str(), 7);
  }
  return read && block.size() >= static_cast<size_t>(kHzPipeLegacyHeaderSize);
}

bool Rohr::readHeader() {
  std::vector<uint8_t> block;
  if (!hzReadStoredBlock(xdata.get(), block) || block.size() < static_cast<size_t>(kHzPipeHeaderSize))
    return false;
  decodeHeader(block.data(), kHzPipeHeaderSize);
  return true;
}

// Reads the existing block first, so that the record behind the header survives. A block too short
// for a header is replaced by a fresh one that holds the header alone.
bool Rohr::storeHeader() {
  std::vector<uint8_t> block;
  hzReadStoredBlock(xdata.get(), block);
  if (block.size() < static_cast<size_t>(kHzPipeHeaderSize)) block.assign(kHzPipeHeaderSize, 0);
  encodeHeader(block.data());
  return hzWriteStoredBlock(xdata.get(), block);
}

// The record starts behind the header, and both its start and its number of 4-byte values depend
// on the layout: 11 in the current block, 10 or 8 in older ones. Values that an older layout lacks
// keep their defaults from the reset above the read. A bare 26-byte header is shorter than 8 * 4 =
// 32 bytes and therefore returns false.
bool Rohr::getPipeRecord(HzPipeRecord& record) {
  record = HzPipeRecord{};
  std::vector<uint8_t> block;
  if (!hzReadStoredBlock(xdata.get(), block)) return false;
  size_t start = kHzPipeLegacyHeaderSize, count = 8;
  if (block.size() == static_cast<size_t>(kHzPipeBlockSize))
    start = kHzPipeHeaderSize, count = 11;
  else if (block.size() == static_cast<size_t>(kHzPipeLegacyHeaderSize + 40))
    count = 10;
  if (block.size() < start + count * 4) return false;
  std::memcpy(&record, block.data() + start, count * 4);
  return true;
}

// Writes the current layout whatever was stored before. The header is built from the fields of
// this object, not from the old bytes, so the stored block must have been read into them
// beforehand or its manual values and insulation code are lost.
bool Rohr::setPipeRecord(const HzPipeRecord& record) {
  std::vector<uint8_t> block(kHzPipeBlockSize, 0);
  encodeHeader(block.data());
  std::memcpy(block.data() + kHzPipeHeaderSize, &record, sizeof record);
  return hzWriteStoredBlock(xdata.get(), block);
}

// Tries the registry entry of systemKey first, then the configured default for flexible or rigid
// pipes, and returns null if neither leads to a series. It also links the insulation entries of
// this pipe's code to their table again.
const pt::CPipeSeries* Rohr::resolveSeries() {
  dimension.sizeKey = 0;
  pt::CPipeTables* tables = getHzSeriesTables();
  const pt::CPipeSeries* found = nullptr;
  const int rigid = isFlexible ? 0 : 1;
  if (!systemKey.empty()) {
    const std::string name = getHzPipeSystemRegistry().getAt(std::atoi(systemKey.c_str()));
    if (!name.empty()) found = PipeTables_FindSeriesByName(tables, rigid, rohrField(name, 3).c_str());
  }
  if (!found) {
    const CHeizungConfig* config = getHeizungConfig();
    const std::string key = config ? (isFlexible ? config->defaultFlexPipe : config->defaultRigidPipe) : "";
    std::string lookup = rohrField(key, 3);
    if (!lookup.empty()) {
      // The default is searched by series key and display name together: a#b#c#d gives d#c. An
      // empty third field leaves the key alone.
      if (const std::string third = rohrField(key, 2); !third.empty()) lookup += "#" + third;
      found = PipeTables_FindSeriesByName(tables, rigid, lookup.c_str());
    }
  }
  if (insulationCode[0])
    for (const auto& entry : getHzInsulationList())
      if (entry && os::EqualNoCaseUtf8(entry->code, insulationCode)) rohrLinkInsulation(*entry);
  return found;
}

// Takes its data from the series tables and ignores the master record. The stored block is read
// first, because resolveSeries uses the insulation code from it. Without a series the identifying
// fields are emptied and the result is false.
bool Rohr::applyStammdaten(const HzStammdatensatz*) {
  readXData();
  series = resolveSeries();
  if (!series) {
    roughness = 0;
    setTypeName("");
    systemKey.clear();
    seriesId = 0;
    return false;
  }
  const uint16_t index = PipeTables_GetSeriesIndex(getHzSeriesTables(), series->seriesKey.c_str());
  // 0xFFFF is the answer for a series that is not in the tables; it is stored as 0.
  seriesId = index == 0xFFFF ? 0 : index;
  roughness = series->roughness;
  if (CMatTableBody* parent =
          series->articleSetTable ? matdb::MatGetParentTable(series->articleSetTable) : nullptr)
    if (CMatTableBody* grandparent = matdb::MatGetParentTable(parent))
      pipeSystem = addArtikelSet(grandparent, "Heizung");
  adoptDimension();
  return true;
}

void Rohr::calculate() {
  calcValues->length = getLength(lengthMode);
  calcValues->height = getHeight(heightMode);
  calcValues->roughness = roughness;
  calcValues->side = supplySide;
}

// Copies the size the tables delivered into dimension, even when the result code is negative.
// Through filledDn the caller learns which dn that was, with 0 or less meaning that dimension kept
// its old content.
int Rohr::lookupSize(int requestedDn, int direction, int* filledDn) {
  pt::CPipeSizeEntry entry;
  const int result = PipeTables_LookupSize(getHzSeriesTables(), isFlexible ? 0 : 1, seriesId, &entry,
                                           requestedDn, direction);
  if (entry.dn > 0) hzApplySizeEntry(entry, dimension);
  if (filledDn) *filledDn = entry.dn;
  return result;
}

// When the lookup reports a negative result but still delivers a size, the fixed dn moves to that
// size, so that both agree from here on.
int Rohr::setStartDimension() {
  int filled = 0;
  const int result = lookupSize(fixedDn, 1, &filled);
  if (result < 0 && filled > 0) fixedDn = static_cast<int16_t>(filled);
  return result;
}

// A pipe with a fixed dn refuses with -5. Otherwise the search starts one above the current dn and
// goes upwards: from 50 it asks for 51 and takes what the tables offer there. decreaseDimension
// mirrors this from 49 downwards.
int Rohr::increaseDimension() {
  return fixedDn != 0 ? -5 : lookupSize(dimension.dn + 1, 1);
}

int Rohr::decreaseDimension() {
  return fixedDn != 0 ? -5 : lookupSize(dimension.dn - 1, -1);
}

// Must run after each change of dimension, since the lookups change dimension alone and leave
// calcValues behind. The area is that of a circle: an inner diameter of 50 gives about 1963.5 in
// the square of its unit.
int Rohr::adoptDimension() {
  calcValues->dn = dimension.dn;
  calcValues->dn2 = static_cast<int16_t>(dimension.dnDisplay);
  calcValues->innerDiameter = dimension.innerDiameter;
  calcValues->area = static_cast<float>(M_PI) * dimension.innerDiameter * dimension.innerDiameter / 4.0f;
  calcValues->value6 = 0;
  if (insulationCode[0])
    if (DaemmungTabellenEintrag* entry = rohrInsulationEntry(insulationCode)) rohrLinkInsulation(*entry);
  return dimension.dn;
}

std::string Rohr::getSeriesShortName() const {
  return series ? series->shortName : std::string();
}

int Rohr::getDimensionText(std::string& text) {
  text = getSeriesShortName();
  if (!text.empty() && !dimension.name.empty()) text += " ";
  text += dimension.name;
  return dimension.dn;
}

int Rohr::getDnText(std::string& text) {
  text = !dimension.name.empty() ? dimension.name : hzDnText(dimension.dn);
  return dimension.dn;
}

// False has one meaning: the insulation entry exists but is not linked to a table. No code or an
// unknown code returns true with an empty name.
bool Rohr::getInsulationName(std::string& name) const {
  name.clear();
  if (!insulationCode[0]) return true;
  const DaemmungTabellenEintrag* entry = rohrInsulationEntry(insulationCode);
  if (!entry) return true;
  if (!entry->table) return false;
  name = entry->table->name;
  return true;
}

// Taken from column index 13 of the pipe list row, the minimum from 12, both in kelvin. A missing
// row shows as -1.
double Rohr::getMaxTemperature() const {
  return rohrListTemperature(dimension.listKey, 13);
}

double Rohr::getMinTemperature() const {
  return rohrListTemperature(dimension.listKey, 12);
}

// A rigid pipe is measured straight between its first two connections and is 0 with fewer; a
// flexible one is measured along its vertices. The result is in metres: 5000 drawn at a unit of 1
// gives 5, and 5 drawn at a unit of 0.001 gives 5 too. A unit of 0 or less gives 0.
float Rohr::getDrawnLength() const {
  double length = 0;
  if (!isFlexible) {
    if (connections.size() < 2) return 0;
    length = connections[0]->point.distanceTo(connections[1]->point);
  } else {
    std::vector<mvkBasePoint3d> points;
    getVertices(points);
    length = polylineLength(points);
  }
  const double unit = getDrawingUnit();
  return unit > 0 ? static_cast<float>(length * 0.001 / unit) : 0.0f;
}

// Mode 0 follows the configuration, 1 always measures and 2 takes the manual value. The length
// factor applies in mode 0 only, so modes 0 and 1 can differ for the same pipe.
float Rohr::getLength(int mode) const {
  const CHeizungConfig* config = getHeizungConfig();
  switch (mode) {
    case 0:
      if (config && config->lengthsFromDrawing)
        return getDrawnLength() * static_cast<float>(config->lengthFactor);
      return manualLength;
    case 1:
      return getDrawnLength();
    case 2:
      return manualLength;
    default:
      return 0;
  }
}

// The modes are as in getLength, with two differences: the height factor also applies in mode 1,
// and mode 0 gives 0 instead of the manual value when heights are not taken from the drawing.
float Rohr::getHeight(int mode) const {
  const CHeizungConfig* config = getHeizungConfig();
  auto fromDrawing = [&] {
    const mvkBasePoint3d a = getFirstConnectionPoint();
    const mvkBasePoint3d b = getSecondConnectionPoint();
    const bool yAxis = config && config->heightAxis == 1;
    // The difference is taken without sign, so the result does not tell whether the pipe rises or
    // falls from its first connection.
    const double d = std::fabs(yAxis ? a.y - b.y : a.z - b.z);
    const double unit = getDrawingUnit();
    const double factor = config ? config->heightFactor : 1.0;
    return unit > 0 ? static_cast<float>(d * 0.001 * factor / unit) : 0.0f;
  };
  switch (mode) {
    case 0:
      return config && config->heightsFromDrawing ? fromDrawing() : 0.0f;
    case 1:
      return fromDrawing();
    case 2:
      return manualHeight;
    default:
      return 0;
  }
}

// Leaves length untouched whenever it returns false, so a caller's default survives. A text
// without a number reads as 0 and is refused like an empty one.
bool Rohr::getCouplingLength(const pt::CPipeSeries* series, const CRohrNetzSystem* system, float& length) {
  CMatTableBody* systemTable = system ? system->GetSystemTable() : nullptr;
  if (!series || !systemTable) return false;
  CMatTableBody* pipes = nullptr;
  if (matdb::MatGetTable(pipes, systemTable, "Rohr") != MAT_OK || !pipes) return false;
  const std::string text =
      rohrString(pipes, static_cast<uint32_t>(matdb::MatStringToHandle(series->seriesKey.c_str())), 0, 0);
  const double value = std::atof(text.c_str());
  if (!(value > 0)) return false;
  length = static_cast<float>(value);
  return true;
}

// The type behind value depends on the code and is not checked, so the caller must pass the
// matching pointer. Codes 49, 52 and 55 answer through the return value itself; most others return
// 1 for handled and write through value if it is not null.
int Rohr::accessValue(int code, void* value, int) {
  switch (code) {
    case 36: {
      if (!value) return 1;
      const std::string shortName = getSeriesShortName();
      *static_cast<std::string*>(value) =
          !shortName.empty() ? hzFormatLang("%s DN%d", shortName.c_str(), static_cast<int>(calcValues->dn))
                             : hzDnText(calcValues->dn);
      return 1;
    }
    case 49:
      return isFlexible;
    case 52:
      return lengthMode;
    case 53:
      // Here value is input. The mode changes in memory only, unlike code 59, which also stores
      // the header and writes to the entity.
      if (value) lengthMode = *static_cast<const int16_t*>(value);
      return 1;
    case 55:
      return series ? PipeTables_GetSleeveValue(series) : 0;
    case 57:
      if (value) *static_cast<int32_t*>(value) = series ? series->value : 0;
      return 1;
    case 59:
      // Cleared first, so a null value removes the insulation and a shorter code leaves no rest of
      // the old one.
      std::memset(insulationCode, 0, sizeof insulationCode);
      if (value) std::strncpy(insulationCode, static_cast<const std::string*>(value)->c_str(), 7);
      storeHeader();
      writeToEntity();
      return 1;
    case 60:
      // Reads the stored header again before answering. This also replaces the manual length,
      // height and modes in memory with the stored ones.
      readHeader();
      if (value) *static_cast<std::string*>(value) = insulationCode;
      return 1;
    case 61:
      if (value) *static_cast<int32_t*>(value) = insulationKind;
      return 1;
    case 62: {
      if (!insulationCode[0]) return 0;
      const DaemmungTabellenEintrag* entry = rohrInsulationEntry(insulationCode);
      // An unknown code still counts as handled, but value is not written, so the caller should
      // preset it.
      if (!entry) return 1;
      if (!entry->table) return 0;
      if (value) *static_cast<int32_t*>(value) = entry->table->value;
      return 1;
    }
    case 130: {
      // The size key is the default answer. A material result replaces it only if the pipe
      // system's table can resolve it.
      int32_t answer = static_cast<int32_t>(dimension.sizeKey);
      uint32_t raw = 0;
      CMatTableBody* systemTable = pipeSystem ? pipeSystem->GetSystemTable() : nullptr;
      if (materialResult && systemTable &&
          matdb::MatGetValue(raw, systemTable, static_cast<uint32_t>(materialResult), 0, 0) == MAT_OK)
        answer = static_cast<int32_t>(raw);
      if (value) *static_cast<int32_t*>(value) = answer;
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace heating
