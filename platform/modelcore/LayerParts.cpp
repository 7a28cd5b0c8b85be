#include "modelcore/LayerParts.h"

#include "cad/Database.h"
#include "cad/Objects.h"

#include <algorithm>
#include <map>

namespace {
constexpr int kLayerPartDesignation = 1, kLayerPartAbbreviation = 2, kLayerPartDescription = 3,
              kLayerPartLineType = 6, kLayerPartColor = 62, kLayerPartWeight = 370;

// The dictionary name of the named-objects dictionary, made when missing and create is set; null
// when there is none.
cad::ObjectId LayerPartDictionary(const char* dictName, cad::Database* db, bool create) {
  if (!db) return {};
  cad::ObjectPointer<cad::DbDictionary> nod(db->namedObjectsDictionaryId(),
                                            create ? cad::OpenMode::kForWrite : cad::OpenMode::kForRead);
  cad::ObjectId dictId;
  if (!nod || nod->getAt(dictName, dictId) == cad::eOk) return dictId;
  if (!create || nod->setAt(dictName, std::make_unique<cad::DbDictionary>(), dictId) != cad::eOk) return {};
  return dictId;
}

// The record of key in the dictionary name of the named-objects dictionary, read; null when missing.
std::unique_ptr<cad::Xrecord> LayerPartRead(const char* dictName, const std::string& key, cad::Database* db) {
  if (!db || key.empty()) return nullptr;
  const cad::ObjectId dictId = LayerPartDictionary(dictName, db, false);
  cad::ObjectId recId;
  if (dictId.isNull()) return nullptr;
  cad::ObjectPointer<cad::DbDictionary> dict(dictId, cad::OpenMode::kForRead);
  if (!dict || dict->getAt(key, recId) != cad::eOk) return nullptr;
  cad::ObjectPointer<cad::Xrecord> rec(recId, cad::OpenMode::kForRead);
  if (!rec) return nullptr;
  auto copy = std::make_unique<cad::Xrecord>();
  copy->itemStorage() = rec->items();
  return copy;
}

bool LayerPartWrite(const char* dictName, const std::string& key, std::vector<cad::ResItem> items,
                    cad::Database* db) {
  if (!db || key.empty()) return false;
  const cad::ObjectId dictId = LayerPartDictionary(dictName, db, true);
  if (dictId.isNull()) return false;
  cad::ObjectPointer<cad::DbDictionary> dict(dictId, cad::OpenMode::kForWrite);
  if (!dict) return false;
  auto rec = std::make_unique<cad::Xrecord>();
  rec->itemStorage() = std::move(items);
  cad::ObjectId recId;
  return dict->setAt(key, std::move(rec), recId) == cad::eOk;
}

template <class T>
T LayerPartValue(const cad::Xrecord& rec, int code, T fallback) {
  for (const cad::ResItem& item : rec.items())
    if (item.restype == code)
      if (const T* v = std::get_if<T>(&item.value)) return *v;
  return fallback;
}
}  // namespace

cad::ObjectId mvkBaseLayerPartManager::getDict(cad::Database* db, bool forWrite) const {
  return LayerPartDictionary(dictName_, db, forWrite);
}

cad::ObjectId mvkBaseLayerPartManager::getAtDictkuerzel(const std::string& key, cad::Database* db) const {
  if (!db || key.empty()) return {};
  const cad::ObjectId dictId = getDict(db, false);
  cad::ObjectId recId;
  if (dictId.isNull()) return {};
  cad::ObjectPointer<cad::DbDictionary> dict(dictId, cad::OpenMode::kForRead);
  if (!dict || dict->getAt(key, recId) != cad::eOk) return {};
  return recId;
}

namespace {
std::string LayerPartText(const cad::ObjectId& id, int code) {
  if (id.isNull() || !id.isValid() || id.isErased()) return {};
  cad::ObjectPointer<cad::Xrecord> rec(id, cad::OpenMode::kForRead);
  return rec ? LayerPartValue<std::string>(*rec.get(), code, "") : std::string();
}
}  // namespace

std::unique_ptr<mvkMediumRecord> mvkMediumRecord::openForRead(const cad::ObjectId& id) {
  if (id.isNull() || !id.isValid() || id.isErased()) return nullptr;
  cad::ObjectPointer<cad::Xrecord> rec(id, cad::OpenMode::kForRead);
  if (!rec) return nullptr;
  auto record = std::make_unique<mvkMediumRecord>();
  record->name_ = LayerPartValue<std::string>(*rec.get(), kLayerPartAbbreviation, "");
  if (record->name_.empty())
    record->name_ = LayerPartValue<std::string>(*rec.get(), kLayerPartDesignation, "");
  return record;
}

// The active part of each kind: the record of the kind's dictionary name in "MVK_AKTIV", its key in 1.
std::string mvkBaseLayerPartManager::getActDictkuerzel(cad::Database* db) const {
  std::unique_ptr<cad::Xrecord> rec = LayerPartRead("MVK_AKTIV", dictName_, db);
  return rec ? LayerPartValue<std::string>(*rec, kLayerPartDesignation, "") : std::string();
}

bool mvkBaseLayerPartManager::setActDictkuerzel(const std::string& key, cad::Database* db) const {
  return LayerPartWrite("MVK_AKTIV", dictName_, {{kLayerPartDesignation, key}}, db);
}

std::string mvkBaseLayerPartManager::getLayerkuerzel(const cad::ObjectId& id) {
  return LayerPartText(id, kLayerPartAbbreviation);
}

std::string mvkBaseLayerPartManager::getBezeichnung(const cad::ObjectId& id) {
  return LayerPartText(id, kLayerPartDesignation);
}

mvkBaseLayerPartManager* mvkKomponentenManager::instance() {
  static mvkBaseLayerPartManager manager("MVK_KOMPONENTEN");
  return &manager;
}

mvkBaseLayerPartManager* mvkMedienManager::instance() {
  static mvkBaseLayerPartManager manager("MVK_MEDIEN");
  return &manager;
}

std::unique_ptr<mvkKomponenteRecord> mvkKomponentenManager::getAtDictkuerzel(const std::string& key,
                                                                             cad::Database* db) {
  std::unique_ptr<cad::Xrecord> rec = LayerPartRead("MVK_KOMPONENTEN", key, db);
  if (!rec) return nullptr;
  auto out = std::make_unique<mvkKomponenteRecord>();
  out->designation = LayerPartValue<std::string>(*rec, kLayerPartDesignation, "");
  out->abbreviation = LayerPartValue<std::string>(*rec, kLayerPartAbbreviation, "");
  out->colorIndex = LayerPartValue<int16_t>(*rec, kLayerPartColor, 256);
  out->lineWeight = LayerPartValue<int16_t>(*rec, kLayerPartWeight, -3);
  return out;
}

bool mvkKomponentenManager::add(const std::string& key, const mvkKomponenteRecord& r, cad::Database* db) {
  return LayerPartWrite("MVK_KOMPONENTEN", key,
                        {{kLayerPartDesignation, r.designation},
                         {kLayerPartAbbreviation, r.abbreviation},
                         {kLayerPartColor, r.colorIndex},
                         {kLayerPartWeight, r.lineWeight}},
                        db);
}

std::unique_ptr<mvkMedienRecord> mvkMedienManager::getAtDictkuerzel(const std::string& key,
                                                                    cad::Database* db) {
  std::unique_ptr<cad::Xrecord> rec = LayerPartRead("MVK_MEDIEN", key, db);
  if (!rec) return nullptr;
  auto out = std::make_unique<mvkMedienRecord>();
  out->designation = LayerPartValue<std::string>(*rec, kLayerPartDesignation, "");
  out->layerAbbreviation = LayerPartValue<std::string>(*rec, kLayerPartAbbreviation, "");
  out->colorIndex = LayerPartValue<int16_t>(*rec, kLayerPartColor, 7);
  out->lineWeight = LayerPartValue<int16_t>(*rec, kLayerPartWeight, -1);
  out->lineType = LayerPartValue<std::string>(*rec, kLayerPartLineType, "Continuous");
  return out;
}

bool mvkMedienManager::add(const std::string& key, const mvkMedienRecord& r, cad::Database* db) {
  return LayerPartWrite("MVK_MEDIEN", key,
                        {{kLayerPartDesignation, r.designation},
                         {kLayerPartAbbreviation, r.getLayerKuerzel()},
                         {kLayerPartLineType, r.lineType},
                         {kLayerPartColor, r.colorIndex},
                         {kLayerPartWeight, r.lineWeight}},
                        db);
}

mvkGewerkeManager* mvkGewerkeManager::instance() {
  static mvkGewerkeManager manager;
  return &manager;
}

std::unique_ptr<mvkGewerkRecord> mvkGewerkeManager::getAtDictkuerzel(const std::string& key,
                                                                     cad::Database* db) const {
  std::unique_ptr<cad::Xrecord> rec = LayerPartRead("MVK_GEWERKE", key, db);
  if (!rec) return nullptr;
  auto out = std::make_unique<mvkGewerkRecord>();
  out->designation = LayerPartValue<std::string>(*rec, kLayerPartDesignation, "");
  out->abbreviation = LayerPartValue<std::string>(*rec, kLayerPartAbbreviation, "");
  out->description = LayerPartValue<std::string>(*rec, kLayerPartDescription, "");
  return out;
}

bool mvkGewerkeManager::add(const std::string& key, const mvkGewerkRecord& r, cad::Database* db) const {
  return LayerPartWrite("MVK_GEWERKE", key,
                        {{kLayerPartDesignation, r.designation},
                         {kLayerPartAbbreviation, r.abbreviation},
                         {kLayerPartDescription, r.description}},
                        db);
}

CMediumGroups* CMediumGroups::GetInstance() {
  static CMediumGroups groups;
  return &groups;
}

const mvkMediumGroup* CMediumGroups::GetGroup(const std::string& group) const {
  for (const mvkMediumGroup& g : groups_)
    if (g.key == group) return &g;
  return nullptr;
}

bool CMediumGroups::FindGroup(const std::string& group, const std::string& attribute,
                              const std::string&) const {
  const mvkMediumGroup* g = GetGroup(group);
  if (!g) return false;
  if (attribute.empty()) return true;
  for (const mvkMediumAttribute& a : g->attributes)
    if (a.key == attribute) return true;
  return false;
}

const mvkMediumGroup* CMediumGroups::FindGroup(const std::string& medium) const {
  for (const mvkMediumGroup& g : groups_)
    for (const mvkMediumAttribute& a : g.attributes)
      if (!medium.empty() && a.key == medium) return &g;
  return nullptr;
}

std::string CMediumGroups::GetTrade(const std::string& group) const {
  const mvkMediumGroup* g = GetGroup(group);
  return g ? g->trade : std::string();
}

bool CMediumGroups::AddGroup(const std::string& group, const std::string& displayName,
                             const std::string& trade) {
  if (group.empty() || GetGroup(group)) return false;
  groups_.push_back({group, displayName, trade, {}});
  return true;
}

bool CMediumGroups::AddAttribute(const std::string& group, const std::string& attribute,
                                 const std::string& displayName, const std::string& lineTypeKeys) {
  if (attribute.empty() || !GetGroup(group) || FindGroup(group, attribute, {})) return false;
  for (mvkMediumGroup& g : groups_)
    if (g.key == group) g.attributes.push_back({attribute, displayName, lineTypeKeys});
  return true;
}

bool CMediumGroups::RemoveGroup(const std::string& group) {
  return std::erase_if(groups_, [&](const mvkMediumGroup& g) { return g.key == group; }) > 0;
}

int CMediumGroups::GetMediums(const std::string& group, const std::string& attribute,
                              std::vector<std::string>& mediums) const {
  mediums.clear();
  if (!FindGroup(group, attribute, {}) || attribute.empty()) return 0;
  // The attribute's line-type keys are the keys of its media (the drinking-water cold line: "TWK",
  // "TWKE", ...), as the drawn layers name them; an attribute without any stands for its own key.
  for (const mvkMediumAttribute& a : GetGroup(group)->attributes) {
    if (a.key != attribute) continue;
    std::size_t start = 0;
    while (start <= a.lineTypeKeys.size()) {
      const std::size_t end = std::min(a.lineTypeKeys.find(';', start), a.lineTypeKeys.size());
      if (end > start) mediums.push_back(a.lineTypeKeys.substr(start, end - start));
      start = end + 1;
    }
  }
  if (mediums.empty()) mediums.push_back(attribute);
  return 1;
}
