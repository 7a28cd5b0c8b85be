/*
 * Keeps a network object's data as extended data on its drawing entity, one record per kind, each
 * under an application name built from the medium key. Reading and writing share one walk that
 * opens the entity, prepares a filer for each kind and passes it to readData or writeObjectData,
 * which do nothing in this base class. Removing and copying work on the raw records and then read
 * the object again. The medium key is shared by the whole module, so changing it changes the names
 * under which all later calls look.
 */
#include "NetObject.h"

#include "EntityUtil.h"
#include "cad/Entities.h"
#include "cad/Objects.h"

#include <cstdio>
#include <optional>

using namespace cad;

namespace {

// A static inside the function is built on first use, so the key is ready even for code that runs
// during the start-up of other files.
std::string& mediumKey() {
  static std::string key = "TW";
  return key;
}

std::unique_ptr<mvkNetObject> createNetObject() {
  return std::make_unique<mvkNetObject>();
}

// Must agree with the switch in getRecordName: a kind listed here without a case there would add
// an empty name to the list.
constexpr int kAllKinds[] = {1, 2, 3, 4, 5, 7, 8, 9};

// What a walk over records does with a kind that has no record (0, 6, 10): reading skips it, since an
// empty application name would fetch every application's data; writing answers what the platform
// answers for extended data without an application name.
enum class NetNamelessKind { kSkipped, kInvalidInput };

// Walks the records of kinds on the entity of handle, opened in mode: step gets the entity, the
// record name, the filer set to the kind and an empty list, and answers the walk's status or nothing
// to keep it. 0 when no step answered; the open status when the entity cannot be opened.
template <class Step>
int walkNetRecords(const std::string& handle, OpenMode mode, Database* database,
                   const std::vector<int>& kinds, NetNamelessKind nameless, Step step) {
  // The entity stays open for the whole walk and is closed when this pointer goes out of scope.
  ObjectPointer<Entity> entity(handleToObjectId(handle), mode);
  if (!entity) return entity.openStatus();
  mvkDbXDataFiler filer(database, 0, nullptr);
  RESBUFCLASS list;
  int status = 0;
  for (int kind : kinds) {
    const std::string name = mvkNetObject::getRecordName(kind);
    if (name.empty()) {
      if (nameless == NetNamelessKind::kInvalidInput) status = eInvalidInput;
      continue;
    }
    filer.setRecordKind(kind);
    // A later answer replaces an earlier one, so the walk returns the status of the last kind that
    // gave one.
    if (std::optional<int> answer = step(*entity.get(), name, filer, list)) status = *answer;
    // One list serves all kinds, so it must be emptied before the next one; otherwise a record
    // would also carry the items of its predecessor.
    list.Clear();
  }
  return status;
}

}  // namespace

void setNetMediumKey(const std::string& key) {
  mediumKey() = key;
}

const std::string& getNetMediumKey() {
  return mediumKey();
}

const mvkRuntimeClass mvkNetObject::classMvkNetObject = {"mvkNetObject", sizeof(mvkNetObject),
                                                         &createNetObject};

const mvkRuntimeClass& mvkNetObject::GetRuntimeClass() const {
  return classMvkNetObject;
}

std::string mvkNetObject::getRecordName(int kind) {
  const char* format = nullptr;
  switch (kind) {
    case 1:
      format = "MVK_%s_GEO";
      break;
    case 2:
      format = "MVK_%s_BT";
      break;
    case 3:
      format = "MVK_%s_TS";
      break;
    case 4:
      format = "MVK_%s_FW";
      break;
    case 5:
      format = "MVK_%s_AN";
      break;
    case 7:
      format = "MVK_%s_SD";
      break;
    case 8:
      format = "MVK_%s_ANS";
      break;
    case 9:
      format = "MVK_%s_MAT";
      break;
    default:
      return {};
  }
  char name[64];
  // With the key "TW", kind 1 gives "MVK_TW_GEO" and kind 9 "MVK_TW_MAT". A name that does not fit
  // is cut at 63 characters.
  std::snprintf(name, sizeof name, format, getNetMediumKey().c_str());
  return name;
}

void mvkNetObject::getAllRecordNames(std::vector<std::string>& list) {
  for (int kind : kAllKinds) list.push_back(getRecordName(kind));
}

// Can be called repeatedly: names already in the table are skipped. Without a working drawing, or
// when the table cannot be opened, nothing is registered and the caller is not told.
void mvkNetObject::registerRegApps() {
  std::vector<std::string> names;
  getAllRecordNames(names);
  Database* db = workingDatabase();
  if (!db) return;
  ObjectPointer<SymbolTable> table(db->regAppTableId(), OpenMode::kForWrite);
  if (!table) return;
  for (const std::string& name : names) {
    if (table->has(name)) continue;
    auto record = std::make_unique<RegAppTableRecord>();
    if (record->setName(name) != eOk) continue;
    ObjectId id;
    table->add(id, std::move(record));
  }
}

int mvkNetObject::readFromEntity(Database* database, const std::vector<int>& kinds) {
  return walkNetRecords(handle, OpenMode::kForRead, database, kinds, NetNamelessKind::kSkipped,
                        [&](Entity& entity, const std::string& name, mvkDbXDataFiler& filer,
                            RESBUFCLASS& list) -> std::optional<int> {
                          ResBufPtr chain = entity.xData(name);
                          // An entity without this record is no error; the walk keeps its status
                          // and readData is not called for the kind.
                          if (!chain) return std::nullopt;
                          list.Append(std::move(chain));
                          filer.setResbuf(&list);
                          return readData(filer);
                        });
}

int mvkNetObject::writeToEntity(Database* database, const std::vector<int>& kinds) {
  return walkNetRecords(handle, OpenMode::kForWrite, database, kinds, NetNamelessKind::kInvalidInput,
                        [&](Entity& entity, const std::string& name, mvkDbXDataFiler& filer,
                            RESBUFCLASS& list) -> std::optional<int> {
                          // The application name has to be the first item, as group 1001 opens a
                          // record in extended data. The data items follow from writeObjectData,
                          // whose own result is not used: the status is that of setXData.
                          list.Add(1001, name);
                          filer.setResbuf(&list);
                          writeObjectData(filer);
                          // A record of the application item alone removes the record.
                          return entity.setXData(list.Get());
                        });
}

int mvkNetObject::removeRecords(Database* database, const std::vector<int>& kinds, bool) {
  {
    // The inner block closes the entity before readFromEntity opens it again for reading.
    ObjectPointer<Entity> entity(handleToObjectId(handle), OpenMode::kForWrite);
    if (!entity) return entity.openStatus();
    for (int kind : kinds) {
      std::string name = getRecordName(kind);
      if (name.empty()) continue;
      RESBUFCLASS list;
      // A list holding only the application name makes setXData delete that record.
      list.Add(1001, name);
      entity->setXData(list.Get());
    }
  }
  readFromEntity(database, kinds);
  return 0;
}

int mvkNetObject::copyRecordsFrom(Database* database, const std::vector<int>& kinds,
                                  const mvkNetObject* other) {
  if (!other) return kNetObjectSameOrNone;
  {
    ObjectPointer<Entity> source(handleToObjectId(other->handle), OpenMode::kForRead);
    if (!source) return source.openStatus();
    // Tested after the source was opened, so a source that cannot be opened reports its open
    // status first. Stopping here also avoids opening one entity for reading and writing at once.
    if (other->handle == handle) return kNetObjectSameOrNone;
    ObjectPointer<Entity> target(handleToObjectId(handle), OpenMode::kForWrite);
    if (!target) return target.openStatus();
    for (int kind : kinds) {
      std::string name = getRecordName(kind);
      if (name.empty()) continue;
      // Only records present in the source are copied; a kind it lacks leaves the target's record
      // as it was.
      if (ResBufPtr chain = source->xData(name)) target->setXData(chain.get());
    }
  }
  // Runs after both entities are closed, and its status is dropped: once the entities could be
  // opened, the answer is 0.
  readFromEntity(database, kinds);
  return 0;
}

mvkBasePoint3d mvkNetObject::getConnectionPoint0() const {
  return mvkDefaultPoint;
}

mvkBasePoint3d mvkNetObject::getConnectionPoint1() const {
  return mvkDefaultPoint;
}

int mvkNetObject::readData(mvkDbXDataFiler&) {
  return 0;
}

int mvkNetObject::writeObjectData(mvkDbXDataFiler&) {
  return 0;
}
