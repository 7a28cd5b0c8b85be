#include "NetObject.h"

#include "EntityUtil.h"
#include "cad/Entities.h"
#include "cad/Objects.h"

#include <cstdio>

using namespace cad;

namespace {

std::string& mediumKey() {
  static std::string key = "TW";
  return key;
}

std::unique_ptr<mvkNetObject> createNetObject() {
  return std::make_unique<mvkNetObject>();
}

constexpr int kAllKinds[] = {1, 2, 3, 4, 5, 7, 8, 9};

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
  std::snprintf(name, sizeof name, format, getNetMediumKey().c_str());
  return name;
}

void mvkNetObject::getAllRecordNames(std::vector<std::string>& list) {
  for (int kind : kAllKinds) list.push_back(getRecordName(kind));
}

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
  ObjectPointer<Entity> entity(handleToObjectId(handle), OpenMode::kForRead);
  if (!entity) return entity.openStatus();
  mvkDbXDataFiler filer(database, 0, nullptr);
  RESBUFCLASS list;
  int status = 0;
  for (int kind : kinds) {
    std::string name = getRecordName(kind);
    if (name.empty()) continue;  // an empty name would fetch every application's data
    ResBufPtr chain = entity->xData(name);
    if (!chain) continue;
    list.Append(std::move(chain));
    filer.setRecordKind(kind);
    filer.setResbuf(&list);
    status = readData(filer);
    list.Clear();
  }
  return status;
}

int mvkNetObject::writeToEntity(Database* database, const std::vector<int>& kinds) {
  ObjectPointer<Entity> entity(handleToObjectId(handle), OpenMode::kForWrite);
  if (!entity) return entity.openStatus();
  mvkDbXDataFiler filer(database, 0, nullptr);
  RESBUFCLASS list;
  int status = 0;
  for (int kind : kinds) {
    std::string name = getRecordName(kind);
    if (name.empty()) {
      status = eInvalidInput;
      continue;
    }
    list.Add(1001, name);
    filer.setRecordKind(kind);
    filer.setResbuf(&list);
    writeObjectData(filer);
    // A record of the application item alone removes the record.
    status = entity->setXData(list.Get());
    list.Clear();
  }
  return status;
}

int mvkNetObject::removeRecords(Database* database, const std::vector<int>& kinds, bool) {
  {
    ObjectPointer<Entity> entity(handleToObjectId(handle), OpenMode::kForWrite);
    if (!entity) return entity.openStatus();
    for (int kind : kinds) {
      std::string name = getRecordName(kind);
      if (name.empty()) continue;
      RESBUFCLASS list;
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
    if (other->handle == handle) return kNetObjectSameOrNone;
    ObjectPointer<Entity> target(handleToObjectId(handle), OpenMode::kForWrite);
    if (!target) return target.openStatus();
    for (int kind : kinds) {
      std::string name = getRecordName(kind);
      if (name.empty()) continue;
      if (ResBufPtr chain = source->xData(name)) target->setXData(chain.get());
    }
  }
  readFromEntity(database, kinds);
  return 0;
}

mvkBasePoint3d mvkNetObject::getConnectionPoint0() const {
  return {1.7e308, 1.7e308, 1.7e308};
}

mvkBasePoint3d mvkNetObject::getConnectionPoint1() const {
  return {1.7e308, 1.7e308, 1.7e308};
}

int mvkNetObject::readData(mvkDbXDataFiler&) {
  return 0;
}

int mvkNetObject::writeObjectData(mvkDbXDataFiler&) {
  return 0;
}
