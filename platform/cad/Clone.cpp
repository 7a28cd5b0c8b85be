#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"

#include <map>

namespace cad {

namespace {

template <class T>
T* SlotObject(ObjectId id) {
  ObjectSlot* s = id.slot();
  return s && s->object ? dynamic_cast<T*>(s->object.get()) : nullptr;
}

std::string FreeName(SymbolTable& table, const std::string& base) {
  for (int n = 1;; ++n) {
    std::string name = base + std::to_string(n);
    if (!table.has(name)) {
      ObjectId erased;
      if (table.getAt(name, erased, true) != eOk) return name;
    }
  }
}

// Copies objects of one database into another: owned parts go along, symbol records are matched by
// name (and copied when missing), blocks that references use come along.
class Cloner {
 public:
  Cloner(Database& dest, Database& source) : dest_(dest), source_(source) {}

  ObjectId cloneOwned(ObjectId src, ObjectId newOwner) {
    ObjectSlot* s = src.slot();
    if (!s || !s->object || s->erased || s->db != &source_) return {};
    if (auto it = map_.find(s); it != map_.end()) return it->second;
    ObjectId id;
    if (dest_.addObject(id, s->object->cloneObject(), newOwner) != eOk) return {};
    map_[s] = id;
    fixUp(id);
    return id;
  }

  ObjectId newBlock(const std::string& name, const BlockTableRecord* from) {
    auto* table = SlotObject<SymbolTable>(dest_.blockTableId());
    auto rec = std::make_unique<BlockTableRecord>();
    rec->setName(name);
    if (from) {
      rec->setOrigin(from->origin());
      rec->setBlockFlags(from->blockFlags());
      rec->setPathName(from->pathName());
    }
    ObjectId id;
    if (!table || dest_.addObject(id, std::move(rec), dest_.blockTableId()) != eOk) return {};
    table->recordIdStorage().push_back(id);
    ObjectId b, e;
    dest_.addObject(b, std::make_unique<BlockMarker>(false), id);
    dest_.addObject(e, std::make_unique<BlockMarker>(true), id);
    SlotObject<BlockTableRecord>(id)->setMarkers(b, e);
    return id;
  }

  void cloneEntities(const BlockTableRecord& from, ObjectId into) {
    for (ObjectId src : from.entityIds()) {
      ObjectId id = cloneOwned(src, into);
      if (!id.isNull()) SlotObject<BlockTableRecord>(into)->entityStorage().push_back(id);
    }
  }

 private:
  void fixUp(ObjectId id) {
    DbObject* o = id.slot()->object.get();
    o->visitIds([&](ObjectId& ref, IdRole role) { ref = remap(ref, role, id); });
    for (const XDataApp& app : o->xDataApps())
      ensureRecord(dest_.regAppTableId(), app.app, [] { return std::make_unique<RegAppTableRecord>(); });
    if (auto* e = dynamic_cast<Entity*>(o)) {
      const std::string& lt = e->linetype();
      if (!IsSpecialLinetype(lt)) ensureByName(source_.linetypeTableId(), dest_.linetypeTableId(), lt);
    }
    if (auto* t = dynamic_cast<Text*>(o))
      ensureByName(source_.textStyleTableId(), dest_.textStyleTableId(), t->textStyle());
  }

  static bool IsSpecialLinetype(const std::string& lt) {
    return lt.empty() || lt == "ByLayer" || lt == "ByBlock" || lt == "BYLAYER" || lt == "BYBLOCK";
  }

  template <class Make>
  void ensureRecord(ObjectId tableId, const std::string& name, Make make) {
    auto* table = SlotObject<SymbolTable>(tableId);
    if (!table || table->has(name)) return;
    auto rec = make();
    rec->setName(name);
    ObjectId id;
    if (dest_.addObject(id, std::move(rec), tableId) == eOk) table->recordIdStorage().push_back(id);
  }

  // The record of that name in the destination, copied from the source table when missing.
  ObjectId ensureByName(ObjectId srcTableId, ObjectId destTableId, const std::string& name) {
    auto* dest = SlotObject<SymbolTable>(destTableId);
    auto* src = SlotObject<SymbolTable>(srcTableId);
    if (!dest || name.empty()) return {};
    ObjectId id;
    if (dest->getAt(name, id) == eOk) return id;
    ObjectId srcId;
    if (!src || src->getAt(name, srcId) != eOk) return {};
    return copyRecord(srcId, destTableId);
  }

  ObjectId copyRecord(ObjectId srcId, ObjectId destTableId) {
    ObjectSlot* s = srcId.slot();
    if (auto it = map_.find(s); it != map_.end()) return it->second;
    ObjectId id;
    if (dest_.addObject(id, s->object->cloneObject(), destTableId) != eOk) return {};
    SlotObject<SymbolTable>(destTableId)->recordIdStorage().push_back(id);
    map_[s] = id;
    fixUp(id);
    if (auto* layer = SlotObject<LayerTableRecord>(id))
      if (!IsSpecialLinetype(layer->linetype()))
        ensureByName(source_.linetypeTableId(), dest_.linetypeTableId(), layer->linetype());
    return id;
  }

  ObjectId remap(ObjectId ref, IdRole role, ObjectId newOwner) {
    ObjectSlot* s = ref.slot();
    if (!s || !s->object) return {};
    if (s->db != &source_) return ref;
    if (auto it = map_.find(s); it != map_.end()) return it->second;
    if (role == IdRole::kHardOwned || role == IdRole::kSoftOwned) {
      if (s->object->ownerId() != ObjectId() && role == IdRole::kSoftOwned &&
          !(s->object->ownerId().slot() && map_.count(s->object->ownerId().slot())))
        return {};
      return cloneOwned(ref, newOwner);
    }
    DbObject* o = s->object.get();
    if (auto* block = dynamic_cast<BlockTableRecord*>(o)) return blockFor(*block, s);
    if (auto* rec = dynamic_cast<SymbolTableRecord*>(o)) {
      ObjectId destTable;
      if (o->ownerId() == source_.layerTableId())
        destTable = dest_.layerTableId();
      else if (o->ownerId() == source_.linetypeTableId())
        destTable = dest_.linetypeTableId();
      else if (o->ownerId() == source_.textStyleTableId())
        destTable = dest_.textStyleTableId();
      else if (o->ownerId() == source_.regAppTableId())
        destTable = dest_.regAppTableId();
      if (destTable.isNull()) return {};
      ObjectId id = ensureByName(o->ownerId(), destTable, rec->getName());
      map_[s] = id;
      return id;
    }
    return {};
  }

  ObjectId blockFor(const BlockTableRecord& block, ObjectSlot* s) {
    auto* table = SlotObject<SymbolTable>(dest_.blockTableId());
    if (!table) return {};
    ObjectId id;
    if (!block.isAnonymous() && table->getAt(block.getName(), id) == eOk && id != target_)
      return map_[s] = id;
    // Anonymous blocks, and a block named like the one being made, get a free name.
    std::string name = block.isAnonymous()             ? FreeName(*table, "*U")
                       : id == target_ && !id.isNull() ? FreeName(*table, block.getName())
                                                       : block.getName();
    id = newBlock(name, &block);
    map_[s] = id;
    cloneEntities(block, id);
    return id;
  }

  Database& dest_;
  Database& source_;
  std::map<ObjectSlot*, ObjectId> map_;

 public:
  ObjectId target_;  // the block being filled
};

}  // namespace

Status Database::insert(ObjectId& blockId, const std::string& blockName, Database& source) {
  blockId = {};
  if (&source == this || blockName.empty()) return eInvalidInput;
  auto* table = SlotObject<SymbolTable>(blockTable_);
  auto* srcSpace = SlotObject<BlockTableRecord>(source.modelSpaceId());
  if (!table || !srcSpace) return eInvalidInput;
  std::string name = blockName;
  if (table->has(name)) {
    if (name[0] != '*') return eDuplicateRecordName;
    name = FreeName(*table, name);
  }
  Cloner cloner(*this, source);
  ObjectId id = cloner.newBlock(name, nullptr);
  if (id.isNull()) return eInvalidInput;
  cloner.target_ = id;
  cloner.cloneEntities(*srcSpace, id);
  blockId = id;
  return eOk;
}

}  // namespace cad
