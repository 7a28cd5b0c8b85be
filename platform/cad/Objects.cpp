/*
 * Symbol table records, blocks, layouts, dictionaries and xrecords, with their in-memory edits and
 * their DXF form. On reading, dxfInField gets one group at a time and returns false for a group it
 * does not take; record types pass unknown codes on to SymbolTableRecord. Containers first hand a
 * new object to the database and only then store its id, so their lists hold ids rather than
 * objects. visitIds reports those ids with the kind of reference they are, and ownedObjects lists
 * the children; both start with the base class.
 */
#include "cad/Objects.h"

#include "DxfIo.h"
#include "cad/Entities.h"
#include "os/CodePage.h"
#include "os/FileSystem.h"

#include <algorithm>

namespace cad {

// ---- symbol table records

Status SymbolTableRecord::setName(std::string_view name) {
  // Duplicate names are looked for in SymbolTable::add, not here.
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
  // The derived type's own groups come last, so they fall under its marker, written above.
  dxfOutRecord(out);
}

bool SymbolTableRecord::dxfInField(DxfIn& in, int code, std::string_view value) {
  // The comma operator stores the value and then yields true, which tells the caller that the
  // group was taken.
  if (code == 2) return name_ = std::string(value), true;
  if (code == 70) return flags_ = in.int16(value), true;
  return false;
}

void LayerTableRecord::dxfOutRecord(DxfOut& out) const {
  // The sign carries the off state: colour 7 is written as 7 while the layer is on and as -7 while
  // it is off. dxfInField splits the two again.
  out.integer(62, off_ ? -color_ : color_);
  out.text(6, linetype_);
  if (!plot_) out.integer(290, 0);
  out.integer(370, lineWeight_);
}

// Null and already listed watchers are ignored, so a single removeWatcher undoes any number of
// addWatcher calls. The pointers serve as identities only and are not dereferenced.
void LayerTableRecord::addWatcher(const void* watcher) {
  if (watcher && !hasWatcher(watcher)) watchers_.push_back(watcher);
}

void LayerTableRecord::removeWatcher(const void* watcher) {
  watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), watcher), watchers_.end());
}

bool LayerTableRecord::hasWatcher(const void* watcher) const {
  return std::find(watchers_.begin(), watchers_.end(), watcher) != watchers_.end();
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
    // Accepted but not stored, because dxfOutRecord writes a constant for this group.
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
    if (!rec || !os::EqualNoCaseUtf8(rec->getName(), name)) continue;
    if (s->erased && !getErased) {
      erasedFound = true;
      continue;
    }
    id = rid;
    return eOk;
  }
  return erasedFound ? eWasErased : eKeyNotFound;
}

// Erased records do not count, so add can use their names again.
bool SymbolTable::has(std::string_view name) const {
  ObjectId id;
  return getAt(name, id) == eOk;
}

// All checks run before the record is moved into the database, as rec points into the object that
// the unique_ptr holds. The id joins records_ only after addObject succeeds, so a failure leaves
// the list as it was. A record refused by an early check is destroyed on return, because the table
// took it by value.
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
  // The visitor gets a reference into records_ and can replace an id in place.
  for (ObjectId& id : records_) visit(id, IdRole::kHardOwned);
}

void SymbolTable::ownedObjects(std::vector<ObjectId>& out) const {
  DbObject::ownedObjects(out);
  out.insert(out.end(), records_.begin(), records_.end());
}

void SymbolTable::dxfOutFields(DxfOut& out) const {
  out.subclass("AcDbSymbolTable");
  int n = 0;
  // Erased records keep their place in records_ but are not counted: three records, one of them
  // erased, give 2.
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
  // Stays null if the owner is absent or is not a block record; the groups below then fall back on
  // the values dxfInField stored in the marker.
  auto* rec =
      ownerSlot && ownerSlot->object ? dynamic_cast<BlockTableRecord*>(ownerSlot->object.get()) : nullptr;
  out.subclass("AcDbEntity");
  // The whole name must match, ignoring case, so a block named "*Paper_Space0" does not get this
  // group.
  if (rec && os::EqualNoCase(rec->getName(), "*Paper_Space")) out.integer(67, 1);
  out.text(8, layer);
  if (end_) {
    out.subclass("AcDbBlockEnd");
    return;
  }
  out.subclass("AcDbBlockBegin");
  // The record takes precedence over the marker's own fields, so changes to its name, origin or
  // path reach the file without touching the marker.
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
      // Not stored: dxfOutFields derives this group from the owner's name.
      return true;
    case 2:
      return name = std::string(value), true;
    case 3:
      // A repeat of the name in group 2, and written that way by dxfOutFields.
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

// Adds a new entity to this block and makes sure it ends up on a layer of this database. An entity
// that is null or not new is refused. As in SymbolTable::add, the id is listed only once the
// database has accepted the object.
Status BlockTableRecord::appendAcDbEntity(ObjectId& id, std::unique_ptr<Entity> entity) {
  id = {};
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  if (!entity || !entity->isNewObject()) return eInvalidInput;
  Database* db = database();
  if (!db) return eNotInDatabase;
  if (entity->layerId().isNull() || entity->layerId().database() != db) {
    // The current layer is the fallback, for an entity without a layer and for a foreign layer
    // with no live namesake here. An entity on "Walls" from another drawing lands on this
    // drawing's "Walls" if there is one, otherwise on the current layer.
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
    // Must come before addObject, since the move below leaves the entity pointer empty.
    entity->setLayer(layer);
  }
  if (Status s = db->addObject(id, std::move(entity), objectId()); s != eOk) return s;
  entities_.push_back(id);
  return eOk;
}

// Returns a copy, so the caller can append to the block while walking the result.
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
  // Looks at the objects in their slots without opening them; erased definitions do not count.
  for (ObjectId id : entities_) {
    ObjectSlot* s = id.slot();
    if (s && s->object && !s->erased && dynamic_cast<AttributeDefinition*>(s->object.get())) return true;
  }
  return false;
}

void BlockTableRecord::visitIds(const std::function<void(ObjectId&, IdRole)>& visit) {
  DbObject::visitIds(visit);
  // The layout is only pointed to, not owned, which is why ownedObjects leaves it out. The
  // hard-owned ids here and the list built there have to stay in step.
  if (!layout_.isNull()) visit(layout_, IdRole::kPointer);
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

void BlockTableRecord::dxfOutRecord(DxfOut& out) const {
  if (layout_.isValid()) out.id(340, layout_);
}

bool BlockTableRecord::dxfInField(DxfIn& in, int code, std::string_view value) {
  // Only the first valid handle is taken, and it is kept as text; layout_ is not set here. A
  // further 340 goes to the base class, which declines it.
  if (code == 340 && pendingLayout_.empty()) {
    Handle h;
    if (!Handle::parse(value, h) || h.isNull()) return false;  // kept as read
    pendingLayout_ = std::string(value);
    return true;
  }
  return SymbolTableRecord::dxfInField(in, code, value);
}

// ---- layouts

std::unique_ptr<Layout> Layout::newLayout(std::string name, int16_t tabOrder, bool model) {
  // Both group lists are filled in file order, because dxfOutFields replays them as they stand.
  // The two values of group 70 differ by the model flag alone: 688 + 1024 = 1712.
  auto layout = std::make_unique<Layout>();
  layout->name_ = std::move(name);
  layout->tabOrder_ = tabOrder;
  // No plotter, millimetres, the layout plotted at 1:1; the model tab carries the model flag (1024).
  layout->plotSettings_ = {{1, ""},
                           {2, "none_device"},
                           {4, ""},
                           {6, ""},
                           {40, "0.0"},
                           {41, "0.0"},
                           {42, "0.0"},
                           {43, "0.0"},
                           {44, "0.0"},
                           {45, "0.0"},
                           {46, "0.0"},
                           {47, "0.0"},
                           {48, "0.0"},
                           {49, "0.0"},
                           {140, "0.0"},
                           {141, "0.0"},
                           {142, "1.0"},
                           {143, "1.0"},
                           {70, model ? "1712" : "688"},
                           {72, "1"},
                           {73, "0"},
                           {74, "5"},
                           {7, ""},
                           {75, "16"},
                           {147, "1.0"},
                           {148, "0.0"},
                           {149, "0.0"}};
  // The empty values of groups 1, 71 and 330 are placeholders: they mark where the name, the tab
  // order and the block record go on output.
  layout->layout_ = {{1, ""},        {70, "1"},     {71, ""},      {10, "0.0"},    {20, "0.0"},
                     {11, "420.0"},  {21, "297.0"}, {12, "0.0"},   {22, "0.0"},    {32, "0.0"},
                     {14, "1e+20"},  {24, "1e+20"}, {34, "1e+20"}, {15, "-1e+20"}, {25, "-1e+20"},
                     {35, "-1e+20"}, {146, "0.0"},  {13, "0.0"},   {23, "0.0"},    {33, "0.0"},
                     {16, "1.0"},    {26, "0.0"},   {36, "0.0"},   {17, "0.0"},    {27, "1.0"},
                     {37, "0.0"},    {76, "0"},     {330, ""}};
  return layout;
}

void Layout::visitIds(const std::function<void(ObjectId&, IdRole)>& visit) {
  DbObject::visitIds(visit);
  if (!blockRecord_.isNull()) visit(blockRecord_, IdRole::kPointer);
}

// Replays the stored groups in their order, which also preserves groups this class does not
// interpret. Name, tab order and block record are put in from the members at the places their
// groups hold.
void Layout::dxfOutFields(DxfOut& out) const {
  out.subclass("AcDbPlotSettings");
  for (const RawGroup& g : plotSettings_) out.text(g.code, g.value);
  out.subclass("AcDbLayout");
  // Only the first 330 stands for the block record; later ones are written as they were read. The
  // flag is also set when nothing was written for an empty placeholder.
  bool recordWritten = false;
  for (const RawGroup& g : layout_) {
    if (g.code == 1) {
      out.text(1, name_);
    } else if (g.code == 71) {
      out.integer(71, tabOrder_);
    } else if (g.code == 330 && !recordWritten) {
      // A block record that was never found is written back as it was read.
      if (blockRecord_.isValid())
        out.id(330, blockRecord_);
      else if (!g.value.empty())
        out.text(330, g.value);
      recordWritten = true;
    } else {
      out.text(g.code, g.value);
    }
  }
  // Covers a stored list that held no 330 at all.
  if (!recordWritten && blockRecord_.isValid()) out.id(330, blockRecord_);
}

bool Layout::dxfInField(DxfIn& in, int code, std::string_view value) {
  // The subclass has to be tested before the code, since both sections use the same numbers: group
  // 1 is kept raw here, but is the layout's name under AcDbLayout.
  if (in.subclass == "AcDbPlotSettings") {
    plotSettings_.push_back({code, std::string(value)});
    return true;
  }
  if (in.subclass != "AcDbLayout") return false;
  if (code == 1) {
    name_ = std::string(value);
  } else if (code == 71) {
    tabOrder_ = in.int16(value);
  } else if (code == 330 && pendingBlockRecord_.empty()) {
    // The first handle is held as text, apart from blockRecord_, which this method does not set.
    pendingBlockRecord_ = std::string(value);
  }
  // The group is stored even when a member took its value, to keep its place for output. Name and
  // tab order are blanked so that the members are their only source, while a 330 keeps its text in
  // case the block record is not found.
  layout_.push_back({code, code == 1 || code == 71 ? std::string() : std::string(value)});
  return true;
}

// ---- dictionaries

namespace {
// Yields a const iterator, enough for lookups; setAt searches for itself because it writes through
// the iterator.
auto FindKey(const std::vector<std::pair<std::string, ObjectId>>& entries, std::string_view key) {
  return std::find_if(entries.begin(), entries.end(),
                      [&](const auto& e) { return os::EqualNoCase(e.first, key); });
}
}  // namespace

// The first match decides, so an erased object gives eWasErased without a further search. This
// differs from SymbolTable::getAt, as setAt repoints an existing entry instead of adding a second
// one.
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
  // The new object goes in before the old one is touched, so a failure here leaves the existing
  // entry intact.
  if (Status s = database()->addObject(id, std::move(object), objectId()); s != eOk) return s;
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const auto& e) { return os::EqualNoCase(e.first, key); });
  // Replacing keeps the position and the spelling of the existing key: setting "NOTES" over
  // "Notes" leaves "Notes". The entry is repointed whether or not the old object could be opened
  // and erased.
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

// Detaches the object without erasing it. Its owner is cleared only if that owner is this
// dictionary; an object owned elsewhere keeps its owner.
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
  // The role is that of the dictionary as a whole, not of the single entry.
  for (auto& e : entries_) visit(e.second, hard_ ? IdRole::kHardOwned : IdRole::kSoftOwned);
}

void DbDictionary::ownedObjects(std::vector<ObjectId>& out) const {
  DbObject::ownedObjects(out);
  for (const auto& e : entries_) {
    ObjectSlot* s = e.second.slot();
    // An entry may refer to an object that belongs to another owner; listing it here would claim
    // it as a child.
    if (s && s->object && s->object->ownerId() == objectId()) out.push_back(e.second);
  }
}

void DbDictionary::dxfOutFields(DxfOut& out) const {
  out.subclass("AcDbDictionary");
  if (hard_) out.integer(280, 1);
  out.integer(281, cloning_);
  for (const auto& [key, id] : entries_) {
    // Skips key and id together, as a reader pairs each id with the key before it.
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
    // The key arrives ahead of its id and waits in pendingKey_ until a 350 or 360 completes the
    // entry.
    case 3:
      return pendingKey_ = std::string(value), true;
    case 350:
    case 360:
      // One 360 makes the whole dictionary hard-owning, even if no group 280 said so.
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
    // The value's type has to suit its group code. In DXF, 5 and 105 carry an object's own handle
    // and 100 a subclass marker, so they cannot serve as data here.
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
      // The group code decides the role: 355 is soft-owned and 365 hard-owned, while codes outside
      // both ranges, such as 330, remain plain pointers.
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
  // Has to precede the items, because dxfInField takes a 280 for the cloning value only when it is
  // the first group.
  out.integer(280, cloning_);
  for (const ResItem& item : items_) out.item(item);
}

bool Xrecord::dxfInField(DxfIn& in, int code, std::string_view value) {
  // With 280, 70, 280 in the file, the first 280 is the cloning value and the second an ordinary
  // item. If 70 comes first, each later 280 is an item too.
  if (!inItems_ && code == 280) {
    inItems_ = true;
    cloning_ = in.int16(value);
    return true;
  }
  inItems_ = true;
  // A group that cannot be turned into an item fails the read through the flag; the return value
  // stays true, so the group still counts as taken.
  if (!in.item(items_, code, value)) in.failed = true;
  return true;
}

}  // namespace cad
