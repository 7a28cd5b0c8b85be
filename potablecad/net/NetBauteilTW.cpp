/*
 * Implements the common behaviour of the network's components: reading them from drawing entities,
 * storing them there, linking them to neighbours and deriving their medium. The constructor takes
 * defaults from the entity data and then builds the connection points. Links are kept twice, as
 * objects in the connection records and as pointers in the neighbour slots, and the methods differ
 * in which of the two they consult. Records pass through readData and writeData, which must keep
 * the same field order for each record kind. Many methods are plain defaults that answer nothing
 * or only reset values.
 */
#include "NetBauteil.h"

#include "ArticleDbImport.h"
#include "ComponentEditors.h"
#include "EntityUtil.h"
#include "Fliessweg.h"
#include "MarvekVars.h"
#include "MatArtikelSet.h"
#include "NetCapture.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "NetLabelModel.h"
#include "NetModelHooks.h"
#include "ReportUtil.h"
#include "RohrNetzSystem.h"
#include "Teilstrecke.h"
#include "XDataFiler.h"
#include "ZirkDaten.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "sketchport/Sketchport.h"

#include <cmath>
#include <cstdio>

namespace {

// The application whose block carries a component's type texts, nominal size and label handle.
constexpr const char* kNetBauteilApp = "MARVEK";
constexpr const char* kNetBauteilResultApp = "MARVEK_1988";
constexpr const char* kNetBauteilPointTags = "P[1-9],X*,K*,W*,Z*,M*,P*";
// Records from this version on carry the type name and the texts of kind 9. For older ones
// readData leaves those members as they were.
constexpr int kNetBauteilRecordVersion = 3;

// The first item of a group code in the entity data; null when none.
const cad::ResBuf* netBauteilFirstItem(const RESBUFCLASS* data, int code) {
  for (const cad::ResBuf* item = data ? data->Get() : nullptr; item; item = item->next())
    if (item->restype == code) return item;
  return nullptr;
}

// The first text item behind the module's application item, within its block; false when none or
// empty.
bool netBauteilFirstText(const RESBUFCLASS* data, std::string& text) {
  const cad::ResBuf* item = data ? data->Get() : nullptr;
  while (item && !(item->restype == 1001 && std::holds_alternative<std::string>(item->value) &&
                   item->asText() == kNetBauteilApp))
    item = item->next();
  if (!item) return false;
  // The next 1001 item starts the data of another application, so the search ends there and does
  // not pick up a foreign text.
  for (item = item->next(); item && item->restype != 1001; item = item->next())
    if (item->restype == 1000 && std::holds_alternative<std::string>(item->value)) {
      text = item->asText();
      return !text.empty();
    }
  return false;
}

// Splits at each ';' and keeps empty fields, so positions still match connections. "A;B;" gives
// "A", "B" and an empty third field, and an empty text gives one empty field.
std::vector<std::string> netBauteilFields(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(';', start);
    fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return fields;
}

// Tells whether a neighbour's medium may decide this component's own: it must be set, known and
// without the ring flag.
bool netBauteilCounts(uint16_t medium) {
  return medium != 0 && medium != kTwUnbekannt && (medium & kTwRing) == 0;
}

}  // namespace

AnschlussDaten::AnschlussDaten() : dimensionText(langText("@LayerPart-Bezeichnung@Unbenannt")) {}

mvkNetBauteil::mvkNetBauteil(const std::string& typeNameText, const std::string& systemKeyText,
                             const std::string& articleNameText, const std::string& handleText,
                             std::unique_ptr<RESBUFCLASS> data, uint16_t type)
    : calcRecord(std::make_unique<BerechnungsWerte>()),
      typeCode(type),
      neighbours(kTwMinNeighbourSlots, nullptr),
      entityData(std::move(data)),
      typeName(typeNameText),
      systemKey(systemKeyText),
      articleName(articleNameText),
      articles_(std::make_unique<matdb::ArtikelSet>()),
      connectionArticles_(std::make_unique<matdb::ArtikelSet>()) {
  // From here the order matters: the size is cleared before the entity defaults may set it, and
  // the handle must be set before the connection points are collected by it.
  handle = handleText;
  dimension.clear();
  location.Reset();
  readEntityDefaults();
  if (entityData) normalizeTypeXData(entityData.get(), kNetBauteilApp, kNetBauteilResultApp);
  readConnectionPoints();
  perConnectionDesignations = false;
  mark = 0;
  // The medium comes from the layer name, group code 8. Without a layer item it is left for
  // deriveMedium to find from the neighbours.
  if (const cad::ResBuf* layer = netBauteilFirstItem(entityData.get(), 8);
      layer && std::holds_alternative<std::string>(layer->value))
    medium = lookupLayerMedium(layer->asText());
  recordValue = -1;
  workValue = 3.4028235e38f;
  inflowConnection = -1;
  flagA = false;
  spareValue = 0;
  writeVersion = 0;
  readVersion = 0;
  dimensionFlag = 0;
}

// Releases the records this component owns. The neighbours are plain pointers to other components
// and are not deleted.
mvkNetBauteil::~mvkNetBauteil() {
  entityData.reset();
  calcRecord.reset();
  zirkRecord.reset();
  deleteAnschluesse();
}

void mvkNetBauteil::readEntityDefaults() {
  // For a pipe the first 16-bit item is the nominal size. A positive value counts as fixed, while
  // zero or a negative one leaves the size cleared.
  if (isRohr())
    if (const cad::ResBuf* size = netBauteilFirstItem(entityData.get(), 1070);
        size && std::holds_alternative<int16_t>(size->value) && std::get<int16_t>(size->value) > 0) {
      dimension.fixed = true;
      dimension.dn = std::get<int16_t>(size->value);
    }
  // The name member holds the handle of the label block, not a readable name;
  // updateBlockAttributes uses it to reach the block. An invalid handle is ignored.
  if (const cad::ResBuf* label = netBauteilFirstItem(entityData.get(), 1005);
      label && std::holds_alternative<std::string>(label->value) && isValidHandle(label->asText()))
    name = label->asText();
}

// Rebuilds the connection records from the drawing, which drops the objects linked in the old
// ones. The neighbour slots only grow here and keep their content, so there are at least as many
// slots as connections afterwards.
int mvkNetBauteil::readConnectionPoints() {
  connections.clear();
  if (!handle.empty()) mvkNetErfassung::collectConnectionPoints(handle, kNetBauteilPointTags, connections);
  connections.shrink_to_fit();
  if (neighbours.size() < connections.size()) neighbours.resize(connections.size(), nullptr);
  return getConnectionCount();
}

std::string mvkNetBauteil::getDisplayName() const {
  return langText(getTypeName().c_str());
}

// A pipe also reloads its master data and drawing records, since its working data start from them.
void mvkNetBauteil::resetCalcValues() {
  calcRecord->Reset();
  if (isRohr()) reloadPipeRecords();
}

CMatArtikelSet* mvkNetBauteil::getArticleSet() const {
  return articles_->get();
}

CMatArtikelSet* mvkNetBauteil::getConnectionArticleSet() const {
  return connectionArticles_->get();
}

// Reads the given record kinds one after the other. A kind without a record name is skipped, and a
// missing record sets status 1 without stopping the loop. The result belongs to the last kind that
// has a name: if 8 is missing but 9 reads well, the answer is that of 9.
int mvkNetBauteil::readFromEntity(cad::Database* database, const std::vector<int>& kinds) {
  cad::ObjectPointer<cad::Entity> entity(handleToObjectId(handle), cad::OpenMode::kForRead);
  if (!entity) return entity.openStatus();
  int status = 0;
  for (int kind : kinds) {
    const std::string recordName = getRecordName(kind);
    if (recordName.empty()) continue;
    cad::ResBufPtr chain = entity->xData(recordName);
    if (!chain) {
      status = 1;
      continue;
    }
    // The list takes over the chain and is declared before the filer, so it outlives the filer
    // that reads from it.
    RESBUFCLASS list(std::move(chain));
    mvkDbXDataFiler filer(database, kind, nullptr);
    filer.setResbuf(&list);
    status = readData(filer);
  }
  return status;
}

// The caller's kinds are ignored: the same four records are written whatever is asked for.
int mvkNetBauteil::writeToEntity(cad::Database* database, const std::vector<int>&) {
  return mvkNetObject::writeToEntity(database, {2, 8, 9, 3});
}

void mvkNetBauteil::highlight() {
  highlightEntity(handle);
}

void mvkNetBauteil::unhighlight() {
  unhighlightEntity(handle);
}

mvkBasePoint3d mvkNetBauteil::getConnectionPoint0() const {
  return connections.empty() ? mvkNetObject::getConnectionPoint0() : connections[0]->point;
}

// Falls back in steps: a component with one connection answers that point for both ends, and one
// without connections answers the base class's point.
mvkBasePoint3d mvkNetBauteil::getConnectionPoint1() const {
  if (connections.size() > 1) return connections[1]->point;
  return getConnectionPoint0();
}

// Each record begins with version, number and value, followed by the fields of its kind. The reads
// must follow the order in writeData exactly, because the fields are told apart by position alone.
int mvkNetBauteil::readData(mvkDbXDataFiler& filer) {
  int version = 0;
  filer.readInt32(version);
  readVersion = version;
  int ignoredNumber = 0;  // the number is the capture's, not the record's
  filer.readInt32(ignoredNumber);
  filer.readInt32(recordValue);
  const bool current = version >= kNetBauteilRecordVersion;
  switch (filer.recordKind()) {
    case 2:
      filer.readHandle(name);
      if (current) filer.readString(typeName);
      break;
    case 8:
      filer.readInt32(dimension.dn);
      filer.readBool(dimension.fixed);
      filer.readString(connectionDesignations);
      break;
    case 9:
      if (current) {
        filer.readString(systemKey);
        filer.readString(materialText2);
        filer.readString(articleName);
      }
      break;
    case 3: {
      filer.readInt32(location.ints[0]);
      filer.readInt32(location.ints[1]);
      // The third and fourth values are stored in swapped order. writeData uses the same index
      // list, and changing just one of them would exchange the two values on reading.
      for (int index : {0, 1, 3, 2}) filer.readFloat(location.values[index]);
      for (int index : {2, 3, 4, 5}) filer.readInt32(location.ints[index]);
      // The member is a number but the record holds a bool, so it goes through a local variable
      // and is taken over only when the read succeeded.
      bool flag = location.flag != 0;
      if (filer.readBool(flag) == kFilerOk) location.flag = flag ? 1 : 0;
      filer.readInt32(location.lastValue);
      break;
    }
    default:
      break;
  }
  return filer.status();
}

int mvkNetBauteil::writeData(mvkDbXDataFiler& filer) {
  writeVersion = kNetBauteilRecordVersion;
  filer.writeInt32(writeVersion);
  // Fills the place of the number that readData skips. It has to be written all the same, or the
  // following fields would shift.
  filer.writeInt32(spareValue);
  filer.writeInt32(recordValue);
  switch (filer.recordKind()) {
    case 2:
      filer.writeHandle(name);
      filer.writeString(typeName);
      break;
    case 8:
      filer.writeInt32(dimension.dn);
      filer.writeBool(dimension.fixed);
      filer.writeString(connectionDesignations);
      break;
    case 9:
      filer.writeString(systemKey);
      filer.writeString(materialText2);
      filer.writeString(articleName);
      break;
    case 3:
      filer.writeInt32(location.ints[0]);
      filer.writeInt32(location.ints[1]);
      for (int index : {0, 1, 3, 2}) filer.writeFloat(location.values[index]);
      for (int index : {2, 3, 4, 5}) filer.writeInt32(location.ints[index]);
      filer.writeBool(location.flag != 0);
      filer.writeInt32(location.lastValue);
      break;
    default:
      break;
  }
  return filer.status();
}

// The mean of all connection points, unlike getCenterPoint, which looks only at the first two.
// Without connections it returns a default point.
mvkBasePoint3d mvkNetBauteil::getCenter() const {
  mvkBasePoint3d center;
  if (connections.empty()) return center;
  for (const auto& connection : connections) {
    center.x += connection->point.x;
    center.y += connection->point.y;
    center.z += connection->point.z;
  }
  const double count = static_cast<double>(connections.size());
  return {center.x / count, center.y / count, center.z / count};
}

int mvkNetBauteil::applyStammdaten(const BauteilStammdatensatz*) {
  return 1;
}

int mvkNetBauteil::edit(ui::CWnd* parent) {
  return runComponentEditor(*this, parent);
}

int mvkNetBauteil::getAdditionalText(std::string& text) const {
  text.clear();
  return 0;
}

bool mvkNetBauteil::readResultXData(float*, int) {
  return false;
}

bool mvkNetBauteil::isNetworkStart() const {
  return typeCode == kTwStrangeingang || typeCode == kTwHausanschluss;
}

bool mvkNetBauteil::isNetworkEnd() const {
  return typeCode == kTwVerbraucher || typeCode == kTwStrangausgang || typeCode == kTwHydrant ||
         typeCode == kTwAbschluss;
}

// Takes the type text and the manufacturer from an article. A zero handle and the two riser types,
// kTwStrangeingang and kTwStrangausgang, keep their present texts, as does a lookup that finds
// nothing.
void mvkNetBauteil::applyArticleTexts(uint32_t articleHandle) {
  if (articleHandle == 0 || typeCode == kTwStrangeingang || typeCode == kTwStrangausgang) return;
  std::string text;
  if (matdb::MatGetKurzText(text, articleHandle) == 0) {
    typeName = text;
  } else if (const uint32_t standing = pipeSystem ? pipeSystem->findSystemArticle(articleHandle) : 0;
             standing && matdb::MatGetKurzText(text, standing) == 0) {
    // A set of the pipe system has no text of its own: its first article's stands for it.
    typeName = text;
  }
  // Making the record that owns the handle current, then its manufacturer's name.
  if (!matdb::MatHandleToString(articleHandle)) return;
  CMatTableBody* strings = nullptr;
  std::string manufacturer;
  if (matdb::MatGetTable(strings, nullptr, "StringTable") == 0 && strings &&
      matdb::MatGetHerstellerName(manufacturer, strings) == 0 && !manufacturer.empty())
    systemKey = manufacturer;
}

// Asks each neighbouring pipe, with request 21, for the size handle at this component. The results
// are stored by slot number: a single pipe in slot 2 turns an empty list into 0, 0, size.
// addConnectionArticles relies on these positions.
bool mvkNetBauteil::hasPipeWithConnection(std::vector<int32_t>& sizeHandles) {
  bool found = false;
  for (size_t i = 0; i < neighbours.size(); ++i) {
    mvkNetBauteil* neighbour = neighbours[i];
    if (!neighbour || !neighbour->isRohr()) continue;
    int32_t size = 0;
    if (neighbour->queryConnection(21, &size, this) == 0) continue;
    if (sizeHandles.size() <= i) sizeHandles.resize(i + 1, 0);
    sizeHandles[i] = size;
    found = true;
  }
  return found;
}

// The component's own designations come first, then the first "#STD" entry of the master data. If
// both are empty the list is empty, so callers must check its length before indexing.
std::vector<std::string> mvkNetBauteil::getDesignationFields() const {
  std::string text = connectionDesignations;
  if (text.empty()) {
    const std::vector<std::string> standard = lookupStammdatenValues(stammdaten, "#STD");
    if (!standard.empty()) text = langText(standard[0].c_str());
  }
  if (text.empty()) return {};
  std::vector<std::string> fields = netBauteilFields(text);
  // setDesignationFields ends each field with ';', so a split leaves one empty field too many.
  // Only that one goes: "A;;" still gives "A" and an empty second field.
  if (fields.size() > 1 && fields.back().empty()) fields.pop_back();  // behind the last ";"
  return fields;
}

void mvkNetBauteil::setDesignationFields(const std::vector<std::string>& fields) {
  connectionDesignations.clear();
  for (const std::string& field : fields) connectionDesignations += field + ";";
}

// Returns 2 when the type has no sets to choose from or the dialog is not confirmed, and 1 when a
// choice was stored or there are no connections.
int mvkNetBauteil::chooseManifoldSet(ui::CWnd* parent) {
  const bool plain = typeCode == kTwRohr || typeCode == kTwDose || typeCode == kTwTstueck ||
                     typeCode == kTwVenturiDuese || typeCode == kTwStrangeingang ||
                     typeCode == kTwStrangausgang ||
                     (typeCode == kTwFormstueck && !perConnectionDesignations);
  if (plain) {
    showNoSetsNotice(parent);
    return 2;
  }
  // The manufacturer's record of the component becomes the current one.
  matdb::MatStringToHandle(("ID\\" + systemKey).c_str());
  const int count = getConnectionCount();
  if (count < 1) return 1;
  const std::vector<std::string> current = getDesignationFields();
  auto sizeText = [this](int index) {
    const mvkNetBauteil* neighbour = getNeighbour(index);
    return neighbour ? std::to_string(neighbour->dimension.dn) : std::string();
  };
  // Only a component with several connections and separate designations gets one row for each;
  // otherwise a single row stands for all of them.
  const bool perConnection = count > 1 && perConnectionDesignations;
  std::vector<ConnectionDesignation> rows(perConnection ? static_cast<size_t>(count) : 1);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    ConnectionDesignation& row = rows[static_cast<size_t>(i)];
    if (perConnection) row.name = formatLangText("%d. Anschluß", i + 1);
    if (static_cast<size_t>(i) < current.size()) row.key = current[static_cast<size_t>(i)];
    row.size = sizeText(i);
  }
  if (chooseConnectionDesignations(getTypeName(), rows, perConnection, parent) != 1) return 2;
  std::vector<std::string> chosen;
  for (const ConnectionDesignation& row : rows) chosen.push_back(row.key);
  // The single choice is repeated for each connection, so the stored text always has a field for
  // each: three connections and key "X" give "X;X;X;".
  if (!perConnection) chosen.assign(static_cast<size_t>(count), rows.front().key);
  setDesignationFields(chosen);
  return 1;
}

// Answers request 20 only, the connection designation towards a neighbour, and returns 1 when the
// buffer was filled. The argument is untyped and must point to a std::string here, whereas
// hasPipeWithConnection passes an int32_t for request 21.
int mvkNetBauteil::queryConnection(int request, void* argument, mvkNetBauteil* neighbour) {
  if (request != 20 || !neighbour || !argument) return 0;
  std::string& buffer = *static_cast<std::string*>(argument);
  const int count = getConnectionCount();
  std::string text;
  const bool hasText = netBauteilFirstText(entityData.get(), text);
  if (count == 1 || !perConnectionDesignations) {
    // Text from the entity data takes precedence over the master data. If it contains a ':' the
    // request goes unanswered, without falling back to the "#ANS" entries.
    if (hasText) {
      if (text.find(':') != std::string::npos) return 0;
      buffer = text;
      return 1;
    }
    const std::vector<std::string> entries = lookupStammdatenValues(stammdaten, "#ANS");
    if (entries.empty()) return 0;
    buffer = langText(entries[0].c_str());
    return 1;
  }
  int k = count;
  for (int i = 0; i < count && i < getNeighbourCount(); ++i)
    if (neighbours[static_cast<size_t>(i)] == neighbour) {
      k = i;
      break;
    }
  if (hasText) {
    const std::vector<std::string> fields = netBauteilFields(text);
    if (static_cast<size_t>(k) < fields.size()) {
      buffer = fields[static_cast<size_t>(k)];
      return 1;
    }
  }
  // The master data's entries count from 1: connection 0 gets none.
  const std::vector<std::string> entries = lookupStammdatenValues(stammdaten, "#ANS");
  if (k < 1 || static_cast<size_t>(k) > entries.size()) return 0;
  buffer = langText(entries[static_cast<size_t>(k) - 1].c_str());
  return 1;
}

void mvkNetBauteil::determinePressureLoss() {
  if (zirkRecord) zirkRecord->Reset();
}

// Keeps the inlet temperatures and sets the outlets equal to them, so no heat is lost across the
// component. determinePressureLoss, by contrast, resets the whole record.
void mvkNetBauteil::calcZirkHeatLoss() {
  if (!zirkRecord) return;
  // The working values go back to their starting values: the temperatures and the heat flows.
  for (ZirkWerte* values : {&zirkRecord->betrieb, &zirkRecord->desinfektion}) {
    values->tAus = values->tEin;
    values->waermestrom = 0;
  }
}

// Writes the new label handle to the drawing at once, so that it is there when the component is
// next read.
void mvkNetBauteil::setName(const std::string& text) {
  name = text;
  writeToEntity(cad::workingDatabase(), {2, 8, 9, 3});
}

bool mvkNetBauteil::updateBlockAttributes() {
  std::vector<::Attribute> attributes;
  getBlockAttributes(name, attributes);
  std::vector<::Attribute> kept;
  // Walking backwards and inserting at the front keeps the original order. Tags that
  // getAttributeValue does not know are left out of the list handed back to the block.
  for (auto it = attributes.rbegin(); it != attributes.rend(); ++it) {
    ::Attribute attribute = *it;
    if (getAttributeValue(attribute.tag, attribute.value)) kept.insert(kept.begin(), attribute);
  }
  setBlockAttributes(name, kept);
  return true;
}

// Returns true when the tag is handled, which does not mean that the value changed: "FL" on a
// component other than a consumer leaves the text as it stands.
bool mvkNetBauteil::getAttributeValue(const std::string& tag, std::string& value) const {
  char text[32];
  if (tag == "NAME") {
    value = getDisplayName();
    return true;
  }
  if (tag == "NUM") {
    // Numbers count from 0 internally and from 1 on the label, so component 0 shows "1".
    std::snprintf(text, sizeof text, "%d", getNumber() + 1);
    value = text;
    return true;
  }
  if (tag != "FL") return false;
  mvkNetContainer* network = getNetContainer();
  if (!network) return false;
  if (typeCode != kTwVerbraucher) return true;
  const mvkNetFliessweg* cold = nullptr;
  const mvkNetFliessweg* further = nullptr;
  mvkNetFliesswegIterator paths(network, 0);
  // Looks for the paths that end at this consumer: the first purely cold one and the first of the
  // rest. The cold one is printed first whatever the order found, so warm path 3 followed by cold
  // path 7 gives "7,3".
  for (mvkNetFliessweg* path = paths.first(); path && !(cold && further); path = paths.next()) {
    if (path->endBauteil != this) continue;
    if (!cold && path->calcRecord.mediumFlags == kTwKalt)
      cold = path;
    else if (!further)
      further = path;
  }
  if (cold && further)
    std::snprintf(text, sizeof text, "%d,%d", cold->number, further->number);
  else if (cold || further)
    std::snprintf(text, sizeof text, "%d", (cold ? cold : further)->number);
  else
    return true;
  value = text;
  return true;
}

// The record stays owned by the component. The pointer becomes invalid when the connections are
// read again or removed.
bool mvkNetBauteil::getAnschluss(int index, mvkNetAnschluss*& record) const {
  record = nullptr;
  if (index < 0 || index >= getConnectionCount()) return false;
  record = connections[static_cast<size_t>(index)].get();
  return true;
}

bool mvkNetBauteil::getAnschlussObject(int index, mvkNetBauteil*& object) const {
  object = nullptr;
  mvkNetAnschluss* record = nullptr;
  if (!getAnschluss(index, record) || !record->object) return false;
  // Every component of this module is one of its components.
  object = static_cast<mvkNetBauteil*>(record->object);
  return true;
}

bool mvkNetBauteil::setAnschlussObject(int index, mvkNetBauteil* object) {
  mvkNetAnschluss* record = nullptr;
  if (!getAnschluss(index, record)) return false;
  record->object = object;
  return true;
}

// Returns the first linked object that is not the given one, which leads onward through a
// component with two ends. A null argument gives the first linked object.
bool mvkNetBauteil::getOtherAnschlussObject(const mvkNetBauteil* other, mvkNetBauteil*& object) const {
  object = nullptr;
  for (const auto& connection : connections)
    if (connection->object && connection->object != other) {
      object = static_cast<mvkNetBauteil*>(connection->object);
      return true;
    }
  return false;
}

int mvkNetBauteil::countConnectedAnschluesse(int* connectionCount) const {
  if (connectionCount) *connectionCount = getConnectionCount();
  int connected = 0;
  for (const auto& connection : connections)
    if (connection->object) ++connected;
  return connected;
}

// Checks the neighbour slots, not the objects in the connection records. A component without
// connections counts as occupied.
bool mvkNetBauteil::allConnectionsOccupied() const {
  for (int i = 0; i < getConnectionCount(); ++i)
    if (!getNeighbour(i)) return false;
  return true;
}

// Compares the filled neighbour slots with what the type needs; 0 means the number fits. Types
// with a fixed number give a negative result for too many: three neighbours where two belong give
// -1.
int16_t mvkNetBauteil::countMissingConnections() const {
  int n = 0;
  for (const mvkNetBauteil* neighbour : neighbours)
    if (neighbour) ++n;
  int result = 0;
  switch (typeCode) {
    case 40:
    case 42:
    case 43:
    case 44:
    case 45:
    case 46:
    case 54:
    case 56:
    case 57:
    case 58:
    case 62:
    case 63:
    case 64:
    case 65:
      result = 2 - n;
      break;
    case 41:
    case 50:
    case 51:
    case 53:
    case 60:
      result = 1 - n;
      break;
    case 47:
    case 59:
      result = 3 - n;
      break;
    case 66:
      result = 4 - n;
      break;
    case 48:
      // Types with a range report an excess as a positive number: for type 48, one neighbour gives
      // 1, two to sixteen give 0 and eighteen give 2. The sign therefore does not tell a shortage
      // from an excess here.
      result = n < 2 ? 2 - n : n <= 16 ? 0 : n - 16;
      break;
    case 49:
      result = n == 0 ? 2 : n <= 4 ? 0 : n - 4;
      break;
    case 52:
    case 55:
      result = n < 2 ? 2 - n : n <= 3 ? 0 : n - 3;
      break;
    default:
      result = 0;
      break;
  }
  return static_cast<int16_t>(result);
}

// The remaining connections move up while the neighbour slots stay as they are, so an index taken
// before this call may no longer fit both.
void mvkNetBauteil::removeUnconnectedAnschluesse() {
  std::erase_if(connections,
                [](const std::unique_ptr<mvkNetAnschluss>& connection) { return !connection->object; });
}

void mvkNetBauteil::deleteAnschluesse() {
  connections.clear();
}

// Finds the segment leaving a branching component besides the two given ones. Neighbours without a
// segment are passed over, and the first match in slot order is returned.
mvkNetTeilstrecke* mvkNetBauteil::getBranchSegment(const mvkNetTeilstrecke* a,
                                                   const mvkNetTeilstrecke* b) const {
  for (mvkNetBauteil* neighbour : neighbours)
    if (neighbour && neighbour->owningSegment && neighbour->owningSegment != a &&
        neighbour->owningSegment != b)
      return neighbour->owningSegment;
  return nullptr;
}

mvkNetBauteil* mvkNetBauteil::getNeighbour(int index) const {
  if (index < 0 || index >= getNeighbourCount()) return nullptr;
  return neighbours[static_cast<size_t>(index)];
}

// Sets one direction only; the neighbour's own slot must be set separately. The limit is the
// number of slots, which can exceed the number of connections.
bool mvkNetBauteil::setNeighbour(int index, mvkNetBauteil* neighbour) {
  if (index < 0 || index >= getNeighbourCount()) return false;
  neighbours[static_cast<size_t>(index)] = neighbour;
  return true;
}

mvkBasePoint3d mvkNetBauteil::getCenterPoint() const {
  if (connections.empty()) return mvkNetObject::getConnectionPoint0();
  if (connections.size() == 1) return connections[0]->point;
  const mvkBasePoint3d& a = connections[0]->point;
  const mvkBasePoint3d& b = connections[1]->point;
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

void mvkNetBauteil::addToExtents(mvkBaseExtents& extents) const {
  for (const auto& connection : connections) extents.addPoint(connection->point);
}

// The given size is the fallback: it stands if setStartDimension answers a negative value or the
// status. It also stops being a fixed size.
void mvkNetBauteil::setDimension(int16_t size) {
  dimension.dn = size;
  dimension.fixed = false;
  const int16_t answer = setStartDimension();
  // Non-pipes answer the status 5100, which is no size.
  if (answer >= 0 && answer != kTwOk) dimension.dn = answer;
}

// Derives an undetermined medium from the neighbours; one already known is left alone, and the
// steps at the end are skipped too. The first neighbour whose medium counts sets it, and each
// later one is compared with that.
void mvkNetBauteil::deriveMedium() {
  if (medium != 0 && medium != kTwUnbekannt) return;
  uint16_t remembered = 0;
  for (int i = 0; i < getNeighbourCount(); ++i) {
    const mvkNetBauteil* neighbour = getNeighbour(i);
    if (!neighbour || !netBauteilCounts(neighbour->medium)) continue;
    const uint16_t other = neighbour->medium;
    // For kTwDose, circulation is only a provisional choice: with circulation in slot 0 and cold
    // water in slot 1 the result is cold.
    if (remembered == 0 || (typeCode == kTwDose && remembered == kTwZirkulation)) {
      remembered = medium = other;
      continue;
    }
    // The same medium again is no conflict, and neither is circulation joining another medium.
    if (other == remembered || other == kTwZirkulation) continue;
    // Two different media meet here. A consumer or mixer with cold and warm water becomes mixed
    // water, a water heater counts as cold, and both then need a designation for each connection.
    // Types not listed report an error and keep the medium found first.
    switch (typeCode) {
      case kTwVerbraucher:
      case kTwMischer:
        perConnectionDesignations = true;
        medium = kTwMisch;
        break;
      case kTwWassererwaermer:
        perConnectionDesignations = true;
        medium = kTwKalt;
        break;
      case kTwDose:
        perConnectionDesignations = true;
        break;
      default: {
        mvkNetContainer* network = getNetContainer();
        if (!network) break;
        const std::string text =
            formatLangText("Fehlerhafte Leitungsanbindung zwischen Bauteilen %s und %s",
                           getDisplayName().c_str(), neighbour->getDisplayName().c_str());
        mvkNetAnschluss* record = nullptr;
        // There can be more neighbour slots than connections, so slot i may have no point.
        // HUGE_VAL is then passed for all three coordinates.
        const bool located = getAnschluss(i, record);
        network->getReportList()->addError(
            1, langText("Fehler Erfassung"), text, 0, 0, this, located ? record->point.x : HUGE_VAL,
            located ? record->point.y : HUGE_VAL, located ? record->point.z : HUGE_VAL, true);
        break;
      }
    }
  }
  if (typeCode == kTwVerbraucher && getConnectionCount() > 1) perConnectionDesignations = true;
  // With fewer than three connections, one neighbour that is not a pipe is enough to return to a
  // common designation, even if the loop above had asked for separate ones.
  if (typeCode == kTwDose && getConnectionCount() < 3)
    for (const mvkNetBauteil* neighbour : neighbours)
      if (neighbour && !neighbour->isRohr()) {
        perConnectionDesignations = false;
        break;
      }
}

// Adds the reducers for each connection, matching designation, connection and size by position.
// The result is true once there were designations to work on; reducers not found are reported and
// do not change it.
bool mvkNetBauteil::addConnectionArticles(const std::vector<int32_t>& sizes) {
  if (connectionDesignations.empty()) return false;
  std::vector<std::string> names;
  for (const std::string& field : netBauteilFields(connectionDesignations)) {
    // Stops at the first empty field and does not skip it, which keeps name i with connection i.
    // "A;;B;" yields only "A".
    if (field.empty()) break;
    names.push_back(field);
  }
  if (names.empty()) return false;
  for (size_t i = 0; i < names.size() && i < connections.size() && i < sizes.size(); ++i) {
    const uint32_t type = matdb::MatStringToHandle(names[i].c_str());
    const uint32_t size = static_cast<uint32_t>(sizes[i]);
    // A size of 0 marks a slot where hasPipeWithConnection found no pipe. It is reported as
    // missing, like an unknown designation or an absent pipe system.
    if (!pipeSystem || type == 0 || size == 0 ||
        !pipeSystem->FindReducers(getConnectionArticleSet(), type, size, 0, false))
      reportMissingReductions(this, type, size);
  }
  return true;
}

// Loads the master data first and the drawing's records second, so that what is stored in the
// drawing prevails.
void mvkNetBauteil::reloadPipeRecords() {
  if (!isRohr()) return;
  AnschlussDaten* data = getAnschlussData(nullptr);
  // Kept as a copy, not a pointer, because the steps below may overwrite the connection data. The
  // pointer is asked for again before the values are put back.
  const AnschlussDaten kept = data ? *data : AnschlussDaten();
  applyStammdaten(nullptr);
  readFromEntity(cad::workingDatabase(), {2, 8, 9});
  applyToEntity();
  if (AnschlussDaten* again = getAnschlussData(nullptr)) *again = kept;
}

// Returns the open status if the entity cannot be opened for writing, and 0 if the list has no
// application item and thus nothing to write.
int mvkNetBauteil::writeXDataToEntity() {
  cad::ObjectPointer<cad::Entity> entity(handleToObjectId(handle), cad::OpenMode::kForWrite);
  if (!entity) return entity.openStatus();
  // The extended data begin with the first application item of the list.
  const cad::ResBuf* first = netBauteilFirstItem(entityData.get(), 1001);
  return first ? entity->setXData(first) : 0;
}

bool mvkNetBauteil::getEntityColor(int16_t& color) const {
  // The leading :: selects the free function; without it the name would refer to this method.
  return ::getEntityColor(handle, color);
}

// The labels measure in the module's drawing unit (the drawing scope).
double getDrawingUnit(bool reread) {
  return getDrawingUnit(reread, kVarsDrawing);
}

double getDrawingUnit(bool reload, int scope) {
  // One factor is shared by all scopes. Without reload the scope has no effect, and the call
  // returns what the last successful read found, or 1.0 before the first.
  static double factor = 1.0;
  if (reload) {
    // Reading into a local value keeps the former factor when the variable is missing.
    double value = factor;
    if (MARVEKVARS* vars = getMarvekVars(); vars && vars->getDouble("ZEICHNUNGSEINHEIT", &value, scope))
      factor = value;
  }
  return factor;
}
