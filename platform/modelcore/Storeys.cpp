#include "cad/Database.h"
#include "cad/Objects.h"
#include "modelcore/LayerParts.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr int kStoreyDesignation = 1, kStoreyLevel = 40, kStoreyNumber = 70, kStoreyActive = 71,
              kStoreyCreated = 72, kStoreyHeight = 90, kStoreyFloorBuildUp = 91, kStoreySuspendedCeiling = 92,
              kStoreySlab = 93;

std::vector<cad::ResItem> StoreyItems(const mvkGeschossRecord& record) {
  return {cad::ResItem{kStoreyDesignation, record.designation},
          cad::ResItem{kStoreyLevel, record.level},
          cad::ResItem{kStoreyNumber, static_cast<int16_t>(record.number)},
          cad::ResItem{kStoreyActive, static_cast<int16_t>(record.active ? 1 : 0)},
          cad::ResItem{kStoreyCreated, static_cast<int16_t>(record.created)},
          cad::ResItem{kStoreyHeight, static_cast<int32_t>(record.height)},
          cad::ResItem{kStoreyFloorBuildUp, static_cast<int32_t>(record.floorBuildUp)},
          cad::ResItem{kStoreySuspendedCeiling, static_cast<int32_t>(record.suspendedCeiling)},
          cad::ResItem{kStoreySlab, static_cast<int32_t>(record.slab)}};
}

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
      if (item.restype == kStoreyCreated) record->created = *small;
    } else if (const double* real = std::get_if<double>(&item.value)) {
      if (item.restype == kStoreyLevel) record->level = *real;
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
  rec->itemStorage() = StoreyItems(record);
  cad::ObjectId recId;
  return dict->setAt(record.key, std::move(rec), recId) == cad::eOk;
}

bool mvkGeschossManager::appendRec(const std::string& key, const mvkGeschossRecord& record, int number,
                                   cad::Database* db) const {
  mvkGeschossRecord stored = record;
  stored.key = key;
  stored.number = number;
  return add(stored, db);
}

bool mvkGeschossManager::putRecord(const cad::ObjectId& id, const mvkGeschossRecord& record) {
  if (id.isNull() || !getRecord(id)) return false;
  cad::ObjectPointer<cad::Xrecord> rec(id, cad::OpenMode::kForWrite);
  if (!rec) return false;
  rec->itemStorage() = StoreyItems(record);
  return true;
}

void mvkGeschossManager::updateRecordPoints(cad::Database* db) const {
  std::vector<std::pair<cad::ObjectId, std::unique_ptr<mvkGeschossRecord>>> storeys;
  for (const cad::ObjectId& id : getIds(db))
    if (auto record = getRecord(id)) storeys.emplace_back(id, std::move(record));
  std::stable_sort(storeys.begin(), storeys.end(),
                   [](const auto& a, const auto& b) { return a.second->number < b.second->number; });
  double level = 0;
  for (const auto& storey : storeys)
    if (storey.second->height < 0) level += storey.second->height;
  for (auto& [id, record] : storeys) {
    if (record->level != level) {
      record->level = level;
      putRecord(id, *record);
    }
    level += std::abs(record->height);
  }
}
