#include "cad/Database.h"
#include "cad/Objects.h"
#include "modelcore/LayerParts.h"

namespace {
constexpr int kStoreyDesignation = 1, kStoreyNumber = 70;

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

bool mvkGeschossManager::add(const std::string& key, const std::string& designation, int number,
                             cad::Database* db) const {
  if (!db || key.empty()) return false;
  cad::ObjectPointer<cad::DbDictionary> nod(db->namedObjectsDictionaryId(), cad::OpenMode::kForWrite);
  if (!nod) return false;
  cad::ObjectId dictId;
  if (nod->getAt(getDictName(), dictId) != cad::eOk &&
      nod->setAt(getDictName(), std::make_unique<cad::DbDictionary>(), dictId) != cad::eOk)
    return false;
  cad::ObjectPointer<cad::DbDictionary> dict(dictId, cad::OpenMode::kForWrite);
  if (!dict) return false;
  auto rec = std::make_unique<cad::Xrecord>();
  rec->itemStorage() = {cad::ResItem{kStoreyDesignation, designation},
                        cad::ResItem{kStoreyNumber, static_cast<int16_t>(number)}};
  cad::ObjectId recId;
  return dict->setAt(key, std::move(rec), recId) == cad::eOk;
}
