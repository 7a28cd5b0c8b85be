#include "cad/Database.h"
#include "cad/Objects.h"
#include "modelcore/LayerParts.h"

namespace {
constexpr int kStoreyDesignation = 1, kStoreyNumber = 70, kStoreyActive = 71, kStoreyHeight = 90,
              kStoreyFloorBuildUp = 91, kStoreySuspendedCeiling = 92, kStoreySlab = 93;

cad::ObjectId StoreysDictionary(const char* dictName, cad::Database* db) {
  if (!db) return {};
  cad::ObjectPointer<cad::DbDictionary> nod(db->namedObjectsDictionaryId(), cad::OpenMode::kForRead);
  cad::ObjectId dictId;
  if (!nod || nod->getAt(dictName, dictId) != cad::eOk) return {};
  return dictId;
}
}  // namespace

int mvkBaseLayerPartManager::getCount(cad::Database* db) const {
  const cad::ObjectId dictId = StoreysDictionary(dictName_, db);
  if (dictId.isNull()) return 0;
  cad::ObjectPointer<cad::DbDictionary> dict(dictId, cad::OpenMode::kForRead);
  return dict ? static_cast<int>(dict->numEntries()) : 0;
}

mvkGeschossManager* mvkGeschossManager::instance() {
  static mvkGeschossManager manager;
  return &manager;
}

cad::ObjectId mvkGeschossManager::getAtNummer(int number, cad::Database* db) const {
  const cad::ObjectId dictId = StoreysDictionary(getDictName(), db);
  if (dictId.isNull()) return {};
  cad::ObjectPointer<cad::DbDictionary> dict(dictId, cad::OpenMode::kForRead);
  if (!dict) return {};
  for (const auto& [key, id] : dict->entries()) {
    cad::ObjectPointer<cad::Xrecord> rec(id, cad::OpenMode::kForRead);
    if (!rec) continue;
    for (const cad::ResItem& item : rec->items())
      if (item.restype == kStoreyNumber)
        if (const int16_t* v = std::get_if<int16_t>(&item.value); v && *v == number) return id;
  }
  return {};
}

std::vector<cad::ObjectId> mvkGeschossManager::getIds(cad::Database* db) const {
  std::vector<cad::ObjectId> ids;
  const cad::ObjectId dictId = StoreysDictionary(getDictName(), db);
  cad::ObjectPointer<cad::DbDictionary> dict(dictId, cad::OpenMode::kForRead);
  if (!dictId.isNull() && dict)
    for (const auto& entry : dict->entries()) ids.push_back(entry.second);
  return ids;
}

std::unique_ptr<mvkGeschossRecord> mvkGeschossManager::getRecord(const cad::ObjectId& id) {
  cad::ObjectPointer<cad::Xrecord> rec(id, cad::OpenMode::kForRead);
  if (id.isNull() || !rec) return nullptr;
  auto record = std::make_unique<mvkGeschossRecord>();
  cad::ObjectPointer<cad::DbDictionary> owner(rec->ownerId(), cad::OpenMode::kForRead);
  if (owner)
    for (const auto& [key, entryId] : owner->entries())
      if (entryId == id) record->key = key;
  for (const cad::ResItem& item : rec->items()) {
    if (const std::string* text = std::get_if<std::string>(&item.value)) {
      if (item.restype == kStoreyDesignation) record->designation = *text;
    } else if (const int16_t* small = std::get_if<int16_t>(&item.value)) {
      if (item.restype == kStoreyNumber) record->number = *small;
      if (item.restype == kStoreyActive) record->active = *small != 0;
    } else if (const int32_t* value = std::get_if<int32_t>(&item.value)) {
      if (item.restype == kStoreyHeight) record->height = *value;
      if (item.restype == kStoreyFloorBuildUp) record->floorBuildUp = *value;
      if (item.restype == kStoreySuspendedCeiling) record->suspendedCeiling = *value;
      if (item.restype == kStoreySlab) record->slab = *value;
    }
  }
  return record;
}

bool mvkGeschossManager::add(const std::string& key, const std::string& designation, int number,
                             cad::Database* db) const {
  mvkGeschossRecord record;
  record.key = key;
  record.designation = designation;
  record.number = number;
  return add(record, db);
}

bool mvkGeschossManager::add(const mvkGeschossRecord& record, cad::Database* db) const {
  if (!db || record.key.empty()) return false;
  cad::ObjectPointer<cad::DbDictionary> nod(db->namedObjectsDictionaryId(), cad::OpenMode::kForWrite);
  if (!nod) return false;
  cad::ObjectId dictId;
  if (nod->getAt(getDictName(), dictId) != cad::eOk &&
      nod->setAt(getDictName(), std::make_unique<cad::DbDictionary>(), dictId) != cad::eOk)
    return false;
  cad::ObjectPointer<cad::DbDictionary> dict(dictId, cad::OpenMode::kForWrite);
  if (!dict) return false;
  auto rec = std::make_unique<cad::Xrecord>();
  rec->itemStorage() = {cad::ResItem{kStoreyDesignation, record.designation},
                        cad::ResItem{kStoreyNumber, static_cast<int16_t>(record.number)},
                        cad::ResItem{kStoreyActive, static_cast<int16_t>(record.active ? 1 : 0)},
                        cad::ResItem{kStoreyHeight, static_cast<int32_t>(record.height)},
                        cad::ResItem{kStoreyFloorBuildUp, static_cast<int32_t>(record.floorBuildUp)},
                        cad::ResItem{kStoreySuspendedCeiling, static_cast<int32_t>(record.suspendedCeiling)},
                        cad::ResItem{kStoreySlab, static_cast<int32_t>(record.slab)}};
  cad::ObjectId recId;
  return dict->setAt(record.key, std::move(rec), recId) == cad::eOk;
}
