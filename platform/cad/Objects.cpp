#include "cad/Objects.h"

#include "DxfIo.h"
#include "cad/Entities.h"
#include "os/FileSystem.h"

#include <algorithm>

namespace cad {

// ---- symbol table records

Status SymbolTableRecord::setName(std::string_view name) {
  if (name.empty()) return eInvalidInput;
  name_ = std::string(name);
  return eOk;
}

std::vector<const char*> SymbolTableRecord::subclassMarkers() const {
  return {"AcDbSymbolTableRecord", recordMarker()};
}

void SymbolTableRecord::dxfOutFields(DxfOut& out) const {
  out.subclass("AcDbSymbolTableRecord");
  out.subclass(recordMarker());
  out.text(2, name_);
  out.integer(70, flags_);
  dxfOutRecord(out);
}

bool SymbolTableRecord::dxfInField(DxfIn& in, int code, std::string_view value) {
  if (code == 2) return name_ = std::string(value), true;
  if (code == 70) return flags_ = in.int16(value), true;
  return false;
}

void LayerTableRecord::dxfOutRecord(DxfOut& out) const {
  out.integer(62, off_ ? -color_ : color_);
  out.text(6, linetype_);
  if (!plot_) out.integer(290, 0);
  out.integer(370, lineWeight_);
}

bool LayerTableRecord::dxfInField(DxfIn& in, int code, std::string_view value) {
  switch (code) {
    case 62: {
      int16_t c = in.int16(value);
      off_ = c < 0;
      color_ = static_cast<int16_t>(c < 0 ? -c : c);
      return true;
    }
    case 6:
      return linetype_ = std::string(value), true;
    case 290:
      return plot_ = in.int16(value) != 0, true;
    case 370:
      return lineWeight_ = in.int16(value), true;
    default:
      return SymbolTableRecord::dxfInField(in, code, value);
  }
}

void LinetypeTableRecord::dxfOutRecord(DxfOut& out) const {
  out.text(3, comments_);
  out.integer(72, 65);
  out.integer(73, dashCount_);
  out.real(40, patternLength_);
}

bool LinetypeTableRecord::dxfInField(DxfIn& in, int code, std::string_view value) {
  switch (code) {
    case 3:
      return comments_ = std::string(value), true;
    case 72:
      return true;
    case 73:
      return dashCount_ = in.int16(value), true;
    case 40:
      return patternLength_ = in.real(value), true;
    default:
      return SymbolTableRecord::dxfInField(in, code, value);
  }
}

void TextStyleTableRecord::dxfOutRecord(DxfOut& out) const {
  out.real(40, size_);
  out.real(41, xScale_);
  out.real(50, oblique_);
  out.integer(71, generation_);
  out.real(42, priorSize_);
  out.text(3, file_);
  out.text(4, bigFont_);
}

bool TextStyleTableRecord::dxfInField(DxfIn& in, int code, std::string_view value) {
  switch (code) {
    case 40:
      return size_ = in.real(value), true;
    case 41:
      return xScale_ = in.real(value), true;
    case 50:
      return oblique_ = in.real(value), true;
    case 71:
      return generation_ = in.int16(value), true;
    case 42:
      return priorSize_ = in.real(value), true;
    case 3:
      return file_ = std::string(value), true;
    case 4:
      return bigFont_ = std::string(value), true;
    default:
      return SymbolTableRecord::dxfInField(in, code, value);
  }
}

// ---- symbol tables

Status SymbolTable::getAt(std::string_view name, ObjectId& id, bool getErased) const {
  id = {};
  bool erasedFound = false;
  for (ObjectId rid : records_) {
    ObjectSlot* s = rid.slot();
    auto* rec = s && s->object ? dynamic_cast<SymbolTableRecord*>(s->object.get()) : nullptr;
    if (!rec || !os::EqualNoCase(rec->getName(), name)) continue;
    if (s->erased && !getErased) {
      erasedFound = true;
      continue;
    }
    id = rid;
    return eOk;
  }
  return erasedFound ? eWasErased : eKeyNotFound;
}

bool SymbolTable::has(std::string_view name) const {
  ObjectId id;
  return getAt(name, id) == eOk;
}

Status SymbolTable::add(ObjectId& id, std::unique_ptr<DbObject> record) {
  id = {};
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  auto* rec = dynamic_cast<SymbolTableRecord*>(record.get());
  if (!rec || rec->getName().empty()) return eInvalidInput;
  if (!database()) return eNotInDatabase;
  if (has(rec->getName())) return eDuplicateRecordName;
  if (Status s = database()->addObject(id, std::move(record), objectId()); s != eOk) return s;
  records_.push_back(id);
  return eOk;
}

void SymbolTable::visitIds(const std::function<void(ObjectId&, IdRole)>& visit) {
  DbObject::visitIds(visit);
  for (ObjectId& id : records_) visit(id, IdRole::kHardOwned);
}

void SymbolTable::ownedObjects(std::vector<ObjectId>& out) const {
  DbObject::ownedObjects(out);
  out.insert(out.end(), records_.begin(), records_.end());
}

void SymbolTable::dxfOutFields(DxfOut& out) const {
  out.subclass("AcDbSymbolTable");
  int n = 0;
  for (ObjectId id : records_)
    if (!id.isErased()) ++n;
  out.integer(70, n);
}

bool SymbolTable::dxfInField(DxfIn&, int code, std::string_view value) {
  if (code == 2) return tableName_ = std::string(value), true;
  return code == 70;  // the count follows from the records
}

// ---- blocks

std::vector<const char*> BlockMarker::subclassMarkers() const {
  return {"AcDbEntity", end_ ? "AcDbBlockEnd" : "AcDbBlockBegin"};
}

void BlockMarker::dxfOutFields(DxfOut& out) const {
  // Read without opening: the record may be open for write while the drawing is saved.
  ObjectSlot* ownerSlot = ownerId().slot();
  auto* rec =
      ownerSlot && ownerSlot->object ? dynamic_cast<BlockTableRecord*>(ownerSlot->object.get()) : nullptr;
  out.subclass("AcDbEntity");
  if (rec && os::EqualNoCase(rec->getName(), "*Paper_Space")) out.integer(67, 1);
  out.text(8, layer);
  if (end_) {
    out.subclass("AcDbBlockEnd");
    return;
  }
  out.subclass("AcDbBlockBegin");
  std::string n = rec ? rec->getName() : name;
  out.text(2, n);
  out.integer(70, rec ? rec->blockFlags() : flags);
  out.point(10, rec ? rec->origin() : base);
  out.text(3, n);
  out.text(1, rec ? rec->pathName() : path);
}

bool BlockMarker::dxfInField(DxfIn& in, int code, std::string_view value) {
  switch (code) {
    case 8:
      return layer = std::string(value), true;
    case 67:
      return true;
    case 2:
      return name = std::string(value), true;
    case 3:
      return true;
    case 1:
      return path = std::string(value), true;
    case 70:
      return flags = in.int16(value), true;
    case 10:
      return base.x = in.real(value), true;
    case 20:
      return base.y = in.real(value), true;
    case 30:
      return base.z = in.real(value), true;
    default:
      return false;
  }
}

Status BlockTableRecord::appendAcDbEntity(ObjectId& id, std::unique_ptr<Entity> entity) {
  id = {};
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  if (!entity || !entity->isNewObject()) return eInvalidInput;
  Database* db = database();
  if (!db) return eNotInDatabase;
  if (entity->layerId().isNull() || entity->layerId().database() != db) {
    ObjectId layer = db->clayer();
    if (!entity->layerId().isNull()) {
      // A layer of another database: the one of that name here.
      ObjectSlot* other = entity->layerId().slot();
      ObjectSlot* table = db->layerTableId().slot();
      auto* rec = other && other->object ? dynamic_cast<LayerTableRecord*>(other->object.get()) : nullptr;
      auto* layers = table && table->object ? dynamic_cast<SymbolTable*>(table->object.get()) : nullptr;
      ObjectId here;
      if (rec && layers && layers->getAt(rec->getName(), here) == eOk) layer = here;
    }
    entity->setLayer(layer);
  }
  if (Status s = db->addObject(id, std::move(entity), objectId()); s != eOk) return s;
  entities_.push_back(id);
  return eOk;
}

std::vector<ObjectId> BlockTableRecord::entityIds(bool includeErased) const {
  if (includeErased) return entities_;
  std::vector<ObjectId> ids;
  ids.reserve(entities_.size());
  for (ObjectId id : entities_)
    if (!id.isErased()) ids.push_back(id);
  return ids;
}

bool BlockTableRecord::isLayout() const {
  return os::EqualNoCase(getName(), "*Model_Space") || os::EqualNoCase(getName(), "*Paper_Space");
}

bool BlockTableRecord::hasAttributeDefinitions() const {
  for (ObjectId id : entities_) {
    ObjectSlot* s = id.slot();
    if (s && s->object && !s->erased && dynamic_cast<AttributeDefinition*>(s->object.get())) return true;
  }
  return false;
}

void BlockTableRecord::visitIds(const std::function<void(ObjectId&, IdRole)>& visit) {
  DbObject::visitIds(visit);
  for (ObjectId& id : entities_) visit(id, IdRole::kHardOwned);
  if (!begin_.isNull()) visit(begin_, IdRole::kHardOwned);
  if (!end_.isNull()) visit(end_, IdRole::kHardOwned);
}

void BlockTableRecord::ownedObjects(std::vector<ObjectId>& out) const {
  DbObject::ownedObjects(out);
  out.insert(out.end(), entities_.begin(), entities_.end());
  if (!begin_.isNull()) out.push_back(begin_);
  if (!end_.isNull()) out.push_back(end_);
}

void BlockTableRecord::dxfOutRecord(DxfOut&) const {}

bool BlockTableRecord::dxfInField(DxfIn& in, int code, std::string_view value) {
  return SymbolTableRecord::dxfInField(in, code, value);
}

// ---- dictionaries

namespace {
auto FindKey(const std::vector<std::pair<std::string, ObjectId>>& entries, std::string_view key) {
  return std::find_if(entries.begin(), entries.end(),
                      [&](const auto& e) { return os::EqualNoCase(e.first, key); });
}
}  // namespace

Status DbDictionary::getAt(std::string_view key, ObjectId& id) const {
  id = {};
  auto it = FindKey(entries_, key);
  if (it == entries_.end()) return eKeyNotFound;
  if (it->second.isErased()) return eWasErased;
  id = it->second;
  return eOk;
}

bool DbDictionary::has(std::string_view key) const {
  ObjectId id;
  return getAt(key, id) == eOk;
}

Status DbDictionary::setAt(std::string_view key, std::unique_ptr<DbObject> object, ObjectId& id) {
  id = {};
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  if (key.empty() || !object) return eInvalidInput;
  if (!database()) return eNotInDatabase;
  if (Status s = database()->addObject(id, std::move(object), objectId()); s != eOk) return s;
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const auto& e) { return os::EqualNoCase(e.first, key); });
  if (it != entries_.end()) {
    if (DbObject * old; openObject(old, it->second, OpenMode::kForWrite) == eOk) {
      old->erase();
      old->close();
    }
    it->second = id;
  } else {
    entries_.emplace_back(std::string(key), id);
  }
  return eOk;
}

Status DbDictionary::remove(std::string_view key) {
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const auto& e) { return os::EqualNoCase(e.first, key); });
  if (it == entries_.end()) return eKeyNotFound;
  if (ObjectSlot* s = it->second.slot(); s && s->object && s->object->ownerId() == objectId())
    s->object->setOwnerId({});
  entries_.erase(it);
  return eOk;
}

void DbDictionary::visitIds(const std::function<void(ObjectId&, IdRole)>& visit) {
  DbObject::visitIds(visit);
  for (auto& e : entries_) visit(e.second, hard_ ? IdRole::kHardOwned : IdRole::kSoftOwned);
}

void DbDictionary::ownedObjects(std::vector<ObjectId>& out) const {
  DbObject::ownedObjects(out);
  for (const auto& e : entries_) {
    ObjectSlot* s = e.second.slot();
    if (s && s->object && s->object->ownerId() == objectId()) out.push_back(e.second);
  }
}

void DbDictionary::dxfOutFields(DxfOut& out) const {
  out.subclass("AcDbDictionary");
  if (hard_) out.integer(280, 1);
  out.integer(281, cloning_);
  for (const auto& [key, id] : entries_) {
    if (id.isErased() || !id.slot() || !id.slot()->object) continue;
    out.text(3, key);
    out.id(hard_ ? 360 : 350, id);
  }
}

bool DbDictionary::dxfInField(DxfIn& in, int code, std::string_view value) {
  switch (code) {
    case 280:
      return hard_ = in.int16(value) != 0, true;
    case 281:
      return cloning_ = in.int16(value), true;
    case 3:
      return pendingKey_ = std::string(value), true;
    case 350:
    case 360:
      if (code == 360) hard_ = true;
      entries_.emplace_back(pendingKey_, in.idOf(value));
      pendingKey_.clear();
      return true;
    default:
      return false;
  }
}

// ---- xrecords

Status Xrecord::setFromRbChain(const ResBuf* chain) {
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  std::vector<ResItem> items;
  for (; chain; chain = chain->next()) {
    if (!valueFitsCode(chain->restype, chain->value) || chain->restype < 1 || chain->restype == 5 ||
        chain->restype == 100 || chain->restype == 105)
      return eInvalidInput;
    items.push_back({chain->restype, chain->value});
  }
  items_ = std::move(items);
  return eOk;
}

void Xrecord::visitIds(const std::function<void(ObjectId&, IdRole)>& visit) {
  DbObject::visitIds(visit);
  for (ResItem& item : items_)
    if (auto* id = std::get_if<ObjectId>(&item.value)) {
      IdRole role = IdRole::kPointer;
      if (item.restype >= 340 && item.restype < 350)
        role = IdRole::kPointer;
      else if (item.restype >= 350 && item.restype < 360)
        role = IdRole::kSoftOwned;
      else if (item.restype >= 360 && item.restype < 370)
        role = IdRole::kHardOwned;
      visit(*id, role);
    }
}

void Xrecord::dxfOutFields(DxfOut& out) const {
  out.subclass("AcDbXrecord");
  out.integer(280, cloning_);
  for (const ResItem& item : items_) out.item(item);
}

bool Xrecord::dxfInField(DxfIn& in, int code, std::string_view value) {
  if (!inItems_ && code == 280) {
    inItems_ = true;
    cloning_ = in.int16(value);
    return true;
  }
  inItems_ = true;
  if (!in.item(items_, code, value)) in.failed = true;
  return true;
}

}  // namespace cad
