#include "sketchport/Sketchport.h"

#include "os/Directory.h"

using namespace cad;

RESBUFCLASS::RESBUFCLASS(ResBufPtr chain) : head_(std::move(chain)) {
  last_ = lastOf(head_.get());
}

void RESBUFCLASS::push(ResBufPtr node) {
  ResBuf* raw = node.get();
  if (last_)
    last_->rbnext = std::move(node);
  else
    head_ = std::move(node);
  last_ = raw;
}

bool RESBUFCLASS::Add(int code, int64_t value) {
  Value v;
  switch (valueKindOf(code)) {
    case ValueKind::kInt16:
      if (value < INT16_MIN || value > INT16_MAX) return false;
      v = static_cast<int16_t>(value);
      break;
    case ValueKind::kInt32:
      if (value < INT32_MIN || value > INT32_MAX) return false;
      v = static_cast<int32_t>(value);
      break;
    case ValueKind::kInt64:
      v = value;
      break;
    case ValueKind::kReal:
      v = static_cast<double>(value);
      break;
    default:
      return false;
  }
  push(std::make_unique<ResBuf>(code, std::move(v)));
  return true;
}

bool RESBUFCLASS::Add(int code, double value) {
  if (valueKindOf(code) != ValueKind::kReal) return false;
  push(std::make_unique<ResBuf>(code, value));
  return true;
}

bool RESBUFCLASS::Add(int code, const std::string& value) {
  ValueKind k = valueKindOf(code);
  if (k != ValueKind::kText && k != ValueKind::kHandleText) return false;
  push(std::make_unique<ResBuf>(code, value));
  return true;
}

bool RESBUFCLASS::Add(int code, const Point3d& value) {
  if (valueKindOf(code) != ValueKind::kPoint) return false;
  push(std::make_unique<ResBuf>(code, value));
  return true;
}

bool RESBUFCLASS::Add(int code, ObjectId value) {
  if (valueKindOf(code) != ValueKind::kObjectId) return false;
  push(std::make_unique<ResBuf>(code, value));
  return true;
}

bool RESBUFCLASS::Add(int code, const Bytes& value) {
  if (valueKindOf(code) != ValueKind::kBytes) return false;
  push(std::make_unique<ResBuf>(code, value));
  return true;
}

void RESBUFCLASS::Append(ResBufPtr chain) {
  if (!chain) return;
  if (last_)
    last_->rbnext = std::move(chain);
  else
    head_ = std::move(chain);
  SetLast();
}

void RESBUFCLASS::SetLast() {
  last_ = lastOf(head_.get());
}

ResBufPtr RESBUFCLASS::Detach() {
  last_ = nullptr;
  cursor_ = nullptr;
  for (ResBuf*& mark : marks_) mark = nullptr;
  return std::move(head_);
}

bool RESBUFCLASS::SetFrom(int code, RESBUFCLASS& single) {
  for (ResBuf* item = head_.get(); item; item = item->next())
    if (item->restype == code) {
      item->value = std::move(single.head_->value);
      return true;
    }
  return false;
}

bool RESBUFCLASS::Find(int code) {
  for (ResBuf* item = head_.get(); item; item = item->next())
    if (item->restype == code) {
      cursor_ = item;
      return true;
    }
  return false;
}

bool RESBUFCLASS::FindAgain(int code) {
  for (ResBuf* item = cursor_ ? cursor_->next() : head_.get(); item; item = item->next())
    if (item->restype == code) {
      cursor_ = item;
      return true;
    }
  return false;
}

bool RESBUFCLASS::TestedStep(int code) {
  ResBuf* next = cursor_ ? cursor_->next() : nullptr;
  if (!next || next->restype != code) return false;
  cursor_ = next;
  return true;
}

void RESBUFCLASS::ForgetDetached() {
  auto inChain = [this](const ResBuf* wanted) {
    for (const ResBuf* item = head_.get(); item; item = item->next())
      if (item == wanted) return true;
    return false;
  };
  if (cursor_ && !inChain(cursor_)) cursor_ = nullptr;
  for (ResBuf*& mark : marks_)
    if (mark && !inChain(mark)) mark = nullptr;
}

Status ElementLoeschen(ObjectId id) {
  ObjectPointer<Entity> entity(id, OpenMode::kForWrite);
  if (!entity) return entity.openStatus();
  return entity->erase();
}

int ElementeLoeschen(const std::vector<ObjectId>& ids) {
  int erased = 0;
  for (const ObjectId& id : ids)
    if (ElementLoeschen(id) == eOk) ++erased;
  return erased;
}

void CloseObjects(std::vector<DbObject*>& objects) {
  for (DbObject*& object : objects) {
    if (object && (object->isReadEnabled() || object->isWriteEnabled())) object->close();
    object = nullptr;
  }
}

std::string getBlockname(const BlockReference* ref) {
  if (!ref) return {};
  ObjectPointer<BlockTableRecord> block(ref->blockTableRecord(), OpenMode::kForRead);
  return block ? block->getName() : std::string();
}

std::string handleStringFromObjId(ObjectId id) {
  return id.handle().text();
}

ObjectId appendAcDbEntity(std::unique_ptr<Entity>& entity, const std::string& spaceName) {
  Database* db = workingDatabase();
  if (!db || !entity) return {};
  ObjectPointer<SymbolTable> blocks(db->blockTableId(), OpenMode::kForRead);
  ObjectId spaceId;
  if (!blocks || blocks->getAt(spaceName, spaceId) != eOk) return {};
  blocks.close();
  ObjectPointer<BlockTableRecord> space(spaceId, OpenMode::kForWrite);
  if (!space) return {};
  ObjectId id;
  if (space->appendAcDbEntity(id, std::move(entity)) != eOk) return {};
  return id;
}

ObjectId ObjektEinfuegen(std::unique_ptr<Entity>& entity, int /*mode*/) {
  return appendAcDbEntity(entity, "*Model_Space");
}

Status AttributeEinfuegen(ObjectId refId) {
  ObjectPointer<BlockReference> ref(refId, OpenMode::kForWrite);
  if (!ref) return ref.openStatus();
  ObjectPointer<BlockTableRecord> block(ref->blockTableRecord(), OpenMode::kForRead);
  if (!block) return block.openStatus();
  Matrix3d m = ref->blockTransform();
  for (ObjectId id : block->entityIds()) {
    ObjectPointer<AttributeDefinition> def(id, OpenMode::kForRead);
    if (!def || def->isConstant()) continue;
    auto att = std::make_unique<Attribute>();
    att->setAttributeFromBlock(*def.get(), m);
    att->setLayer(ref->layerId());
    ObjectId attId;
    if (Status s = ref->appendAttribute(attId, std::move(att)); s != eOk) return s;
  }
  return eOk;
}

ObjectId mvkLayerUtil::getLayerId(const std::string& name, int /*flags*/) {
  Database* db = workingDatabase();
  if (!db || name.empty()) return {};
  ObjectPointer<SymbolTable> layers(db->layerTableId(), OpenMode::kForRead);
  ObjectId id;
  if (!layers || layers->getAt(name, id) != eOk) return {};
  return id;
}

std::string mvkLayerUtil::getLayername(ObjectId layer) {
  ObjectPointer<LayerTableRecord> record(layer, OpenMode::kForRead);
  return record ? record->getName() : std::string();
}

ObjectId mvkLayerUtil::addLayer(const std::string& name, const std::string& linetype, int lineWeight,
                                int16_t colorIndex, int off, int frozen) {
  Database* db = workingDatabase();
  if (!db || name.empty()) return {};
  if (ObjectId existing = getLayerId(name, 7); !existing.isNull()) return existing;
  ObjectPointer<SymbolTable> layers(db->layerTableId(), OpenMode::kForWrite);
  if (!layers) return {};
  auto rec = std::make_unique<LayerTableRecord>();
  rec->setName(name);
  rec->setLinetype(linetype.empty() ? "Continuous" : linetype);
  rec->setLineWeight(lineWeight);
  rec->setColorIndex(colorIndex);
  rec->setIsOff(off != 0);
  rec->setIsFrozen(frozen != 0);
  ObjectId id;
  if (layers->add(id, std::move(rec)) != eOk) return {};
  return id;
}

std::vector<ObjectId> mvkLayerUtil::getAllMatchingLayers(const std::string& pattern, Database* db) {
  std::vector<ObjectId> found;
  if (!db || pattern.empty()) return found;
  ObjectPointer<SymbolTable> layers(db->layerTableId(), OpenMode::kForRead);
  if (!layers) return found;
  for (ObjectId id : layers->recordIds()) {
    if (id.isErased()) continue;
    ObjectPointer<LayerTableRecord> rec(id, OpenMode::kForRead);
    if (rec && os::MatchWildcardUtf8(pattern, rec->getName())) found.push_back(id);
  }
  return found;
}

bool mvkLayerUtil::ensureLayerVisibility(int, ObjectId layer, ObjectId, bool) {
  ObjectPointer<LayerTableRecord> rec(layer, OpenMode::kForWrite);
  if (!rec) return false;
  rec->setIsOff(false);
  rec->setIsFrozen(false);
  return true;
}
