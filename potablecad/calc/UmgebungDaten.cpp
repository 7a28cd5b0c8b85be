/*
 * Keeps the riser, storey, room and line type lists of one medium in a single shared state and
 * hands them out by position. loadAmbientData empties the lists, registers the name lookup, then
 * fills them from the configuration record, the numbered drawing variables and the drawing's
 * storeys, and finally resolves the pipe series and insulation of the line types. The medium key
 * is part of the variable names, so it has to be set before loading. Pointers and references
 * handed out lead into the shared state, and pointers to entries end with the next load or clear.
 */
#include "UmgebungDaten.h"

#include "CalcRecords.h"
#include "Config1988.h"
#include "LineTypeFilters.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "NetModelHooks.h"
#include "PipeTableObjects.h"
#include "PotableVars.h"
#include "ReportUtil.h"
#include "cad/Database.h"
#include "modelcore/LayerParts.h"
#include "os/MessageBox.h"
#include "pipetables/PipeTablesExports.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

// The entries are held by pointer, so an entry's address stays the same while its list grows.
struct UmgebungListen {
  std::string mediumKey;
  UmgebungOrtListe risers, storeys, rooms, withoutLocation;
  std::vector<std::unique_ptr<UmgebungMaterialEintrag>> lineTypes;
};

UmgebungListen& UmgebungState() {
  static UmgebungListen state;
  return state;
}

// The fields of a stored text split at the separator (a text without one is one field).
std::vector<std::string> UmgebungFields(const std::string& text, char separator) {
  // Empty fields are kept so that positions stay fixed: "a::b" split at ':' gives "a", "" and "b",
  // and an empty text gives one empty field.
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return fields;
}

// A field beyond the end reads as empty, so shorter stored texts can be parsed without a length
// check.
std::string UmgebungField(const std::vector<std::string>& fields, size_t index) {
  return index < fields.size() ? fields[index] : std::string();
}

// A decimal integer; anything else gives 0.
int UmgebungNumber(const std::string& text) {
  // Parsing stops at the first character that is no digit, so "12mm" gives 12, while a text
  // without leading digits leaves end at begin and gives 0.
  const char* begin = text.c_str();
  char* end = nullptr;
  const long value = std::strtol(begin, &end, 10);
  if (end == begin || value < INT32_MIN || value > INT32_MAX) return 0;
  return static_cast<int>(value);
}

// The format must take the medium key first and the number second: with key "X" and n = 3,
// "RAEUME_%s_%d" becomes "RAEUME_X_3".
std::string UmgebungKey(const char* format, int n) {
  char key[256];
  std::snprintf(key, sizeof(key), format, UmgebungState().mediumKey.c_str(), n);
  return key;
}

// Reads the numbered keys from 0 until the first missing one; empty values are skipped.
template <typename Visit>
void UmgebungReadKeys(const char* format, Visit visit) {
  MARVEKVARS& vars = getPotableVars();
  for (int n = 0; n < INT32_MAX; ++n) {
    std::string value;
    // A gap ends the reading: with keys 0, 1 and 3 stored, key 3 is never asked for. An empty
    // value at key 1 would not end it.
    if (!vars.getString(UmgebungKey(format, n), &value, kVarsDrawingFirst)) break;
    if (!value.empty()) visit(value);
  }
}

void UmgebungReadLocations(const char* format, UmgebungOrtListe& list) {
  UmgebungReadKeys(format, [&](const std::string& value) {
    auto entry = std::make_unique<UmgebungOrtEintrag>();
    // Rejected texts leave no gap in the list, so an entry's position can be lower than its key
    // number suggests.
    if (entry->parse(value)) list.push_back(std::move(entry));
  });
}

void UmgebungAppendNames(const std::vector<std::string>& names, UmgebungOrtListe& list) {
  for (const std::string& name : names) list.push_back(std::make_unique<UmgebungOrtEintrag>(name));
}

bool UmgebungHasName(const UmgebungOrtListe& list, const std::string& name) {
  for (const auto& entry : list)
    if (entry->name == name) return true;
  return false;
}

// Positions count from 1, and 0 or less stands for no location. The sign is tested before the
// cast, which would turn a negative number into a huge index.
const UmgebungOrtEintrag* UmgebungAt(const UmgebungOrtListe& list, int position) {
  if (position < 1 || static_cast<size_t>(position) > list.size()) return nullptr;
  return list[static_cast<size_t>(position) - 1].get();
}

std::string UmgebungNameAt(const UmgebungOrtListe& list, int position) {
  const UmgebungOrtEintrag* entry = UmgebungAt(list, position);
  return entry ? entry->name : std::string();
}

// Rigid (kind 1) or flexible (kind 0) series of a key: replaced by the default when missing; report is
// set by a replacement whose default was found and cleared by one whose default was not.
void UmgebungResolveSeries(std::string& key, int kind, const std::string& defaultKey,
                           pt::CPipeSeries*& series, std::string (&texts)[3], bool& report) {
  // An empty key means no series was chosen; series, texts and report then stay as they were.
  if (key.empty()) return;
  pt::CPipeTables* tables = getPipeSeriesTable();
  auto find = [&](const std::string& k) {
    // The series is looked up by the fourth '#' field of the key, so "a#b#c#d" searches for "d".
    return PipeTables_FindSeries(tables, UmgebungField(UmgebungFields(k, '#'), 3).c_str(), kind);
  };
  series = find(key);
  if (!series) {
    report = true;
    // The entry's own key is overwritten, so it names the default from here on, even if the
    // default is not found either.
    key = defaultKey;
    series = find(key);
    if (!series) {
      report = false;
      return;
    }
  }
  texts[0] = series->seriesKey;
  texts[1] = series->materialKey;
  PipeTables_GetSeriesDisplayName(tables, texts[0].c_str(), &texts[2]);
}

void UmgebungLocationLookup(int riser, int storey, int room, std::string& riserName, std::string& storeyName,
                            std::string& roomName) {
  const UmgebungListen& state = UmgebungState();
  riserName = UmgebungNameAt(state.risers, riser);
  storeyName = UmgebungNameAt(state.storeys, storey);
  roomName = UmgebungNameAt(state.rooms, room);
}

// The index counts from 0, unlike the location positions. A negative one throws, one past the end
// gives null.
const UmgebungMaterialEintrag* UmgebungLineType(int index) {
  if (index < 0) throw std::out_of_range("line type index");
  const auto& lineTypes = UmgebungState().lineTypes;
  return static_cast<size_t>(index) < lineTypes.size() ? lineTypes[static_cast<size_t>(index)].get()
                                                       : nullptr;
}

}  // namespace

UmgebungOrtEintrag::UmgebungOrtEintrag() : assignment(getLangText("@Umgebungsdialog@<ohne Zuweisung>")) {}

UmgebungOrtEintrag::UmgebungOrtEintrag(const std::string& newName) : UmgebungOrtEintrag() {
  name = newName;
}

bool UmgebungOrtEintrag::parse(const std::string& text) {
  const std::vector<std::string> fields = UmgebungFields(text, ':');
  name = UmgebungField(fields, 0);
  // A missing second field replaces the constructor's text by an empty one; the filter of a line
  // type behaves differently and keeps its default.
  assignment = UmgebungField(fields, 1);
  return isValid();
}

UmgebungMaterialEintrag::UmgebungMaterialEintrag() : filter(getLangText("@Leitungstyp@alle")) {}

bool UmgebungMaterialEintrag::parse(const std::string& text) {
  const std::vector<std::string> fields = UmgebungFields(text, ':');
  name = UmgebungField(fields, 0);
  // A non-empty field 1 proves that the index exists, so fields[1] can be read directly.
  if (!UmgebungField(fields, 1).empty()) filter = fields[1];
  rigidKey = UmgebungField(fields, 2);
  flexibleKey = UmgebungField(fields, 3);
  insulationKey = UmgebungField(fields, 4);
  insulation1 = UmgebungNumber(UmgebungField(fields, 5));
  insulation2 = UmgebungNumber(UmgebungField(fields, 6));
  return isValid();
}

// Lists already loaded do not change; the new key takes effect with the next load.
void setAmbientMediumKey(const std::string& key) {
  UmgebungState().mediumKey = key;
}

const std::string& getAmbientMediumKey() {
  return UmgebungState().mediumKey;
}

// Returns false when a missing series was replaced by a default that exists, which makes
// loadAmbientData inform the user.
bool resolveLineTypeMaterials(UmgebungMaterialEintrag& entry) {
  bool report = false;
  const C1988Config& config = getC1988Config();
  UmgebungResolveSeries(entry.rigidKey, 1, config.defaultRigidPipe, entry.rigid, entry.rigidTexts, report);
  UmgebungResolveSeries(entry.flexibleKey, 0, config.defaultFlexPipe, entry.flexible, entry.flexibleTexts,
                        report);
  if (!entry.insulationKey.empty()) {
    pt::CInsulationTables* tables = getInsulationTable();
    const std::vector<std::string> fields = UmgebungFields(entry.insulationKey, '#');
    const std::string name = UmgebungField(fields, 0), description = UmgebungField(fields, 2);
    for (pt::CInsulationTable* table = InsulationTables_GetFirst(tables); table;
         table = InsulationTables_GetNext(tables, table)) {
      // Fields 0 and 2 of the key must both match: "a#x#b" needs name "a" and description "b".
      // Without a match there is no default and no report.
      if (table->name != name || table->description != description) continue;
      entry.insulationTable = table;
      entry.insulationTexts[0] = table->name;
      InsulationTables_GetDisplayName(tables, table->name.c_str(), &entry.insulationTexts[1]);
      break;
    }
  }
  return !report;
}

// The medium key is kept, so a reload reads the same variables.
void clearAmbientLists() {
  UmgebungListen& state = UmgebungState();
  state.risers.clear();
  state.storeys.clear();
  state.rooms.clear();
  state.withoutLocation.clear();
  state.lineTypes.clear();
}

void releaseAmbientData() {
  clearAmbientLists();
  clearLineTypeFilters();
  setAmbientLocationLookup(nullptr);
}

bool loadAmbientData() {
  clearAmbientLists();
  // The lookup stays registered even if the load finds nothing, and then yields empty names until
  // releaseAmbientData removes it.
  setAmbientLocationLookup(&UmgebungLocationLookup);
  UmgebungListen& state = UmgebungState();
  // The record keeps its names: they are copied, so the next save writes them again.
  const C1988Config& config = getC1988Config();
  // The record's names come first and so take the lowest positions: with two risers here, the
  // first one read from the drawing variables gets position 3.
  UmgebungAppendNames(config.strangNames, state.risers);
  UmgebungAppendNames(config.geschossNames, state.storeys);
  UmgebungAppendNames(config.raumNames, state.rooms);

  UmgebungReadLocations("STRAENGE_%s_%d", state.risers);
  UmgebungReadLocations("GESCHOSSE_%s_%d", state.storeys);
  cad::Database* db = cad::workingDatabase();
  mvkGeschossManager* storeys = mvkGeschossManager::instance();
  const int count = storeys->getCount(db);
  for (int i = 0; i < count; ++i) {
    const std::string name = mvkBaseLayerPartManager::getBezeichnung(storeys->getAtNummer(i, db));
    // Checked against the record and the variables read before, so a storey known there keeps its
    // position and assignment and is not listed twice.
    if (!name.empty() && !UmgebungHasName(state.storeys, name))
      state.storeys.push_back(std::make_unique<UmgebungOrtEintrag>(name));
  }
  UmgebungReadLocations("RAEUME_%s_%d", state.rooms);
  UmgebungReadLocations("OHNEORT_%s_%d", state.withoutLocation);

  bool replaced = false;
  UmgebungReadKeys("LEITUNGSTYPEN_%s_%d", [&](const std::string& value) {
    auto entry = std::make_unique<UmgebungMaterialEintrag>();
    if (!entry->parse(value)) return;
    // Collected over the whole list, so the user gets one message however many line types were
    // changed. The entry is kept in either case.
    if (!resolveLineTypeMaterials(*entry)) replaced = true;
    state.lineTypes.push_back(std::move(entry));
  });

  // Entries without location do not count here. A replacement always leaves a line type in the
  // list, so this return cannot swallow the message below.
  if (state.risers.empty() && state.storeys.empty() && state.rooms.empty() && state.lineTypes.empty())
    return false;
  if (replaced)
    mvkMessageBox(getLangText("Es wurden ein oder mehrere Rohrmaterialien zu Leitungstypen nicht gefunden.\n"
                              "Diese Einträge wurden auf die Standard-Werte in der Tabelle gesetzt."),
                  os::MB_OK | os::MB_ICONINFORMATION);
  return true;
}

void getAmbientLocationNames(const ZusatzRecord& location, std::string& room, std::string& storey,
                             std::string& riser) {
  // The lookup takes riser, storey, room, while this function's outputs run room, storey, riser.
  UmgebungLocationLookup(location.riser(), location.storey(), location.room(), riser, storey, room);
}

// Counts from 0, so index 0 is the riser that the location lookup knows as position 1.
const UmgebungOrtEintrag* getRiserEntry(int index) {
  const UmgebungOrtListe& risers = UmgebungState().risers;
  if (index < 0 || static_cast<size_t>(index) >= risers.size()) throw std::out_of_range("riser index");
  return risers[static_cast<size_t>(index)].get();
}

int getRiserCount() {
  return static_cast<int>(UmgebungState().risers.size());
}

const UmgebungOrtListe& getAmbientRisers() {
  return UmgebungState().risers;
}

const UmgebungOrtListe& getAmbientStoreys() {
  return UmgebungState().storeys;
}

const UmgebungOrtListe& getAmbientRooms() {
  return UmgebungState().rooms;
}

const UmgebungOrtListe& getAmbientWithoutLocation() {
  return UmgebungState().withoutLocation;
}

const std::vector<std::unique_ptr<UmgebungMaterialEintrag>>& getAmbientLineTypes() {
  return UmgebungState().lineTypes;
}

pt::CPipeSeries* getLineTypePipeSeries(int index, bool flexible) {
  const UmgebungMaterialEintrag* entry = UmgebungLineType(index);
  if (!entry) return nullptr;
  return flexible ? entry->flexible : entry->rigid;
}

// The two numbers are written only if the line type exists; on null for an index past the end they
// keep the caller's values.
pt::CInsulationTable* getLineTypeInsulation(int index, int& number1, int& number2) {
  const UmgebungMaterialEintrag* entry = UmgebungLineType(index);
  if (!entry) return nullptr;
  number1 = entry->insulation1;
  number2 = entry->insulation2;
  return entry->insulationTable;
}
