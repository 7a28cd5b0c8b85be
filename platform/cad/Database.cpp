#include "cad/Database.h"

#include "DxfIo.h"
#include "cad/Entities.h"
#include "cad/Objects.h"

#include "os/FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace cad {

namespace {
// An object read without opening it: for the database's own look-ups, which must work while a caller
// holds the object open.
template <class T>
T* Peek(ObjectId id) {
  ObjectSlot* s = id.slot();
  return s && s->object && !s->erased ? dynamic_cast<T*>(s->object.get()) : nullptr;
}
}  // namespace

// ---- Handle and ObjectId

std::string Handle::text() const {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(value));
  return buf;
}

bool Handle::parse(std::string_view text, Handle& out) {
  if (text.empty() || text.size() > 16) return false;
  uint64_t v = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else
      return false;
    v = v * 16 + static_cast<uint64_t>(d);
  }
  out = Handle(v);
  return true;
}

const ObjectId ObjectId::kNull;

bool ObjectId::isValid() const {
  return slot_ && slot_->object && !slot_->erased;
}
bool ObjectId::isErased() const {
  return slot_ && slot_->erased;
}
Handle ObjectId::handle() const {
  return slot_ ? slot_->handle : Handle();
}
Database* ObjectId::database() const {
  return slot_ ? slot_->db : nullptr;
}

// ---- DbObject

DbObject::DbObject() = default;
DbObject::~DbObject() = default;
DbObject::DbObject(const DbObject& o)
    : owner_(o.owner_), xdict_(o.xdict_), xdata_(o.xdata_), extras_(o.extras_) {}

Handle DbObject::handle() const {
  return slot_ ? slot_->handle : Handle();
}
Database* DbObject::database() const {
  return slot_ ? slot_->db : nullptr;
}
bool DbObject::isErased() const {
  return slot_ && slot_->erased;
}
bool DbObject::isReadEnabled() const {
  return !slot_ || slot_->readers > 0 || slot_->writer;
}
bool DbObject::isWriteEnabled() const {
  return !slot_ || slot_->writer;
}

Status DbObject::assertWriteEnabled() const {
  return isWriteEnabled() ? eOk : eNotOpenForWrite;
}

Status DbObject::upgradeOpen() {
  if (!slot_ || slot_->writer) return eOk;
  if (slot_->readers != 1) return eWasOpenedForRead;
  slot_->readers = 0;
  slot_->writer = true;
  return eOk;
}

Status DbObject::downgradeOpen() {
  if (!slot_ || !slot_->writer) return eOk;
  slot_->writer = false;
  slot_->readers = 1;
  return eOk;
}

Status DbObject::close() {
  if (!slot_) return eOk;
  if (slot_->writer)
    slot_->writer = false;
  else if (slot_->readers > 0)
    --slot_->readers;
  return eOk;
}

void DbObject::ownedObjects(std::vector<ObjectId>& out) const {
  if (!xdict_.isNull()) out.push_back(xdict_);
}

void DbObject::visitIds(const std::function<void(ObjectId&, IdRole)>& visit) {
  if (!xdict_.isNull()) visit(xdict_, IdRole::kHardOwned);
}

Status DbObject::erase(bool erasing) {
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  if (!slot_) return eNotInDatabase;
  if (slot_->erased == erasing) return erasing ? eWasErased : eOk;
  // The object and what it owns go together.
  std::vector<ObjectId> pending{objectId()};
  while (!pending.empty()) {
    ObjectId id = pending.back();
    pending.pop_back();
    ObjectSlot* s = id.slot();
    if (!s || !s->object || s->erased == erasing) continue;
    s->erased = erasing;
    s->object->ownedObjects(pending);
  }
  return eOk;
}

Status DbObject::createExtensionDictionary() {
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  if (!slot_) return eNotInDatabase;
  if (!xdict_.isNull() && xdict_.isValid()) return eOk;
  auto dict = std::make_unique<DbDictionary>();
  dict->setTreatElementsAsHard(true);
  ObjectId id;
  if (Status s = slot_->db->addObject(id, std::move(dict), objectId()); s != eOk) return s;
  xdict_ = id;
  return eOk;
}

ResBufPtr DbObject::xData(std::string_view app) const {
  std::vector<ResItem> items;
  for (const XDataApp& a : xdata_) {
    if (!app.empty() && !os::EqualNoCase(a.app, app)) continue;
    items.push_back({1001, a.app});
    items.insert(items.end(), a.items.begin(), a.items.end());
  }
  return chainFromItems(items);
}

namespace {

size_t Utf8Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

bool XDataItemAllowed(const ResItem& item) {
  int c = item.restype;
  if (c < 1000 || c > 1071 || c == 1001) return false;
  if (c == 1005)
    return std::holds_alternative<std::string>(item.value) || std::holds_alternative<ObjectId>(item.value);
  if (!valueFitsCode(c, item.value)) return false;
  if (c == 1004) return std::get<Bytes>(item.value).size() <= 127;
  if (c == 1000) return Utf8Length(std::get<std::string>(item.value)) <= 255;
  if (c == 1002) {
    const auto& t = std::get<std::string>(item.value);
    return t == "{" || t == "}";
  }
  return true;
}

}  // namespace

Status DbObject::setXData(const ResBuf* chain) {
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  if (!chain) return eInvalidInput;
  // Validate the whole chain before anything changes.
  std::vector<XDataApp> incoming;
  // A new object is checked against the drawing it is made for.
  Database* db = database() ? database() : workingDatabase();
  ObjectId regapps;
  if (db) regapps = db->regAppTableId();
  for (const ResBuf* rb = chain; rb; rb = rb->next()) {
    if (rb->restype == 1001) {
      const std::string* name = std::get_if<std::string>(&rb->value);
      if (!name || name->empty()) return eInvalidInput;
      if (db) {
        auto* table = Peek<SymbolTable>(regapps);
        if (!table || !table->has(*name)) return eInvalidInput;
      }
      incoming.push_back({*name, {}});
      continue;
    }
    if (incoming.empty()) return eInvalidInput;
    ResItem item{rb->restype, rb->value};
    if (!XDataItemAllowed(item)) return eInvalidInput;
    incoming.back().items.push_back(std::move(item));
  }
  for (XDataApp& in : incoming) {
    auto it = std::find_if(xdata_.begin(), xdata_.end(),
                           [&](const XDataApp& a) { return os::EqualNoCase(a.app, in.app); });
    if (in.items.empty()) {
      if (it != xdata_.end()) xdata_.erase(it);
    } else if (it != xdata_.end()) {
      it->items = std::move(in.items);
    } else {
      xdata_.push_back(std::move(in));
    }
  }
  return eOk;
}

bool DbObject::dxfInField(DxfIn&, int, std::string_view) {
  return false;
}

// ---- RawObject

void RawObject::dxfOutFields(DxfOut& out) const {
  for (const RawGroup& g : groups_) out.text(g.code, g.value);
}

bool RawObject::dxfInField(DxfIn&, int code, std::string_view value) {
  groups_.push_back({code, std::string(value)});
  return true;
}

// ---- open and close

Status openObject(DbObject*& object, ObjectId id, OpenMode mode, bool openErased) {
  object = nullptr;
  ObjectSlot* s = id.slot();
  if (!s) return eNullObjectId;
  if (!s->object) return eKeyNotFound;
  if (s->erased && !openErased) return eWasErased;
  if (s->writer) return eWasOpenedForWrite;
  if (mode == OpenMode::kForWrite) {
    if (s->readers > 0) return eWasOpenedForRead;
    s->writer = true;
  } else {
    ++s->readers;
  }
  object = s->object.get();
  return eOk;
}

// ---- Database

namespace {
Database* g_working = nullptr;

template <class Record>
ObjectId AddRecord(ObjectId tableId, const std::string& name, std::unique_ptr<Record> rec = nullptr) {
  if (!rec) rec = std::make_unique<Record>();
  rec->setName(name);
  ObjectPointer<SymbolTable> table(tableId, OpenMode::kForWrite);
  ObjectId id;
  if (table) table->add(id, std::move(rec));
  return id;
}

ObjectId AddRawRecord(Database& db, ObjectId tableId, const char* dxfName, std::vector<RawGroup> groups,
                      bool dimstyle) {
  auto rec = std::make_unique<RawObject>(dxfName);
  ObjectPointer<SymbolTable> table(tableId, OpenMode::kForWrite);
  ObjectId id;
  RawObject* raw = rec.get();
  if (db.addObject(id, std::move(rec), tableId) != eOk) return {};
  std::vector<RawGroup> all{{dimstyle ? 105 : 5, id.handle().text()}, {330, tableId.handle().text()}};
  all.insert(all.end(), groups.begin(), groups.end());
  raw->groups() = std::move(all);
  table->recordIdStorage().push_back(id);
  return id;
}

// An object of the OBJECTS section kept as groups: handle and owner (also its reactor) first.
ObjectId AddRawObject(Database& db, ObjectId owner, const char* dxfName, std::vector<RawGroup> groups) {
  auto obj = std::make_unique<RawObject>(dxfName);
  RawObject* raw = obj.get();
  ObjectId id;
  if (db.addObject(id, std::move(obj), owner) != eOk) return {};
  const std::string ownerText = owner.handle().text();
  std::vector<RawGroup> all{
      {5, id.handle().text()}, {102, "{ACAD_REACTORS"}, {330, ownerText}, {102, "}"}, {330, ownerText}};
  all.insert(all.end(), groups.begin(), groups.end());
  raw->groups() = std::move(all);
  return id;
}

}  // namespace

Database* workingDatabase() {
  return g_working;
}
void setWorkingDatabase(Database* db) {
  g_working = db;
}

Database::Database(bool buildDefaultDrawing) {
  if (!buildDefaultDrawing) return;
  auto table = [&](const char* name) {
    ObjectId id;
    addObject(id, std::make_unique<SymbolTable>(name), {});
    return id;
  };
  ObjectId vport = table("VPORT");
  ObjectId ltype = table("LTYPE");
  ObjectId layer = table("LAYER");
  ObjectId style = table("STYLE");
  ObjectId view = table("VIEW");
  ObjectId ucs = table("UCS");
  ObjectId appid = table("APPID");
  ObjectId dimstyle = table("DIMSTYLE");
  ObjectId block = table("BLOCK_RECORD");
  setTableIds(block, layer, ltype, style, appid);
  otherTables_ = {vport, view, ucs, dimstyle};

  AddRawRecord(*this, vport, "VPORT",
               {{100, "AcDbSymbolTableRecord"},
                {100, "AcDbViewportTableRecord"},
                {2, "*Active"},
                {70, "0"},
                {10, "0.0"},
                {20, "0.0"},
                {11, "1.0"},
                {21, "1.0"},
                {12, "0.0"},
                {22, "0.0"},
                {40, "1000.0"},
                {41, "1.5"}},
               false);
  AddRawRecord(*this, dimstyle, "DIMSTYLE",
               {{100, "AcDbSymbolTableRecord"}, {100, "AcDbDimStyleTableRecord"}, {2, "Standard"}, {70, "0"}},
               true);
  for (const char* name : {"ByBlock", "ByLayer"}) AddRecord<LinetypeTableRecord>(ltype, name);
  auto cont = std::make_unique<LinetypeTableRecord>();
  cont->setComments("Solid line");
  AddRecord(ltype, "Continuous", std::move(cont));
  clayer_ = AddRecord<LayerTableRecord>(layer, "0");
  AddRecord<TextStyleTableRecord>(style, "Standard");
  AddRecord<RegAppTableRecord>(appid, "ACAD");

  ObjectId nod;
  auto root = std::make_unique<DbDictionary>();
  addObject(nod, std::move(root), {});
  namedObjects_ = nod;
  {
    ObjectPointer<DbDictionary> d(nod, OpenMode::kForWrite);
    ObjectId group;
    d->setAt("ACAD_GROUP", std::make_unique<DbDictionary>(), group);
  }
  for (const char* space : {"*Model_Space", "*Paper_Space"}) {
    ObjectId rec = AddRecord<BlockTableRecord>(block, space);
    ObjectId b, e;
    addObject(b, std::make_unique<BlockMarker>(false), rec);
    addObject(e, std::make_unique<BlockMarker>(true), rec);
    ObjectPointer<BlockTableRecord> r(rec, OpenMode::kForWrite);
    r->setMarkers(b, e);
  }
  ensureStandardLayouts(*this);
  ensureStandardObjects(*this);
}

void ensureStandardLayouts(Database& db) {
  auto* nod = Peek<DbDictionary>(db.namedObjectsDictionaryId());
  if (!nod) return;
  ObjectId dictId;
  nod->getAt("ACAD_LAYOUT", dictId);
  if (dictId.isNull()) {
    if (nod->has("ACAD_LAYOUT")) return;  // an entry of another kind: left alone
    auto dict = std::make_unique<DbDictionary>();
    if (db.addObject(dictId, std::move(dict), nod->objectId()) != eOk) return;
    nod->entryStorage().emplace_back("ACAD_LAYOUT", dictId);
  }
  auto* dict = Peek<DbDictionary>(dictId);
  if (!dict) return;
  const struct {
    ObjectId space;
    const char* name;
    int16_t tab;
  } spaces[] = {{db.modelSpaceId(), "Model", 0}, {db.paperSpaceId(), "Layout1", 1}};
  for (const auto& s : spaces) {
    auto* rec = Peek<BlockTableRecord>(s.space);
    if (!rec) continue;
    auto* linked = Peek<Layout>(rec->layoutId());
    if (linked && linked->blockTableRecordId() == s.space) continue;
    ObjectId found;
    for (const auto& [key, id] : dict->entries())
      if (auto* layout = Peek<Layout>(id); layout && layout->blockTableRecordId() == s.space) found = id;
    if (found.isNull()) {
      std::string name = s.name;
      for (int n = 2; dict->has(name); ++n) name = "Layout" + std::to_string(n);
      auto layout = Layout::newLayout(name, s.tab, s.space == db.modelSpaceId());
      layout->setBlockTableRecordId(s.space);
      if (db.addObject(found, std::move(layout), dictId) != eOk) continue;
      dict->entryStorage().emplace_back(name, found);
    }
    rec->setLayoutId(found);
  }
}

void ensureStandardObjects(Database& db) {
  if (auto* layers = Peek<SymbolTable>(db.layerTableId()); layers && !layers->has("Defpoints")) {
    auto rec = std::make_unique<LayerTableRecord>();
    rec->setIsPlottable(false);  // the layer of definition points never plots
    AddRecord(db.layerTableId(), "Defpoints", std::move(rec));
  }
  auto* nod = Peek<DbDictionary>(db.namedObjectsDictionaryId());
  if (!nod) return;
  // The dictionary under key, made when the key is missing; null when the key holds something else.
  auto dictionary = [&](const char* key) -> DbDictionary* {
    ObjectId id;
    nod->getAt(key, id);
    if (id.isNull()) {
      if (nod->has(key) || db.addObject(id, std::make_unique<DbDictionary>(), nod->objectId()) != eOk)
        return nullptr;
      nod->entryStorage().emplace_back(key, id);
    }
    return Peek<DbDictionary>(id);
  };
  auto entry = [&](DbDictionary* dict, const char* name, const char* dxfName, std::vector<RawGroup> groups) {
    if (!dict || dict->has(name)) return;
    ObjectId id = AddRawObject(db, dict->objectId(), dxfName, std::move(groups));
    if (!id.isNull()) dict->entryStorage().emplace_back(name, id);
  };
  for (const char* key :
       {"ACAD_COLOR", "ACAD_PLOTSETTINGS", "ACAD_SCALELIST", "ACAD_TABLESTYLE", "ACAD_VISUALSTYLE"})
    dictionary(key);
  DbDictionary* materials = dictionary("ACAD_MATERIAL");
  for (const char* name : {"ByBlock", "ByLayer", "Global"})
    entry(materials, name, "MATERIAL", {{100, "AcDbMaterial"}, {1, name}});
  entry(dictionary("ACAD_MLINESTYLE"), "Standard", "MLINESTYLE",
        {{100, "AcDbMlineStyle"},
         {2, "Standard"},
         {70, "0"},
         {3, ""},
         {62, "256"},
         {51, "90.0"},
         {52, "90.0"},
         {71, "2"},
         {49, "0.5"},
         {62, "256"},
         {6, "BYLAYER"},
         {49, "-0.5"},
         {62, "256"},
         {6, "BYLAYER"}});
  ObjectId textStyle;
  if (auto* styles = Peek<SymbolTable>(db.textStyleTableId())) styles->getAt("Standard", textStyle);
  if (!textStyle.isNull())
    entry(dictionary("ACAD_MLEADERSTYLE"), "Standard", "MLEADERSTYLE",
          {{100, "AcDbMLeaderStyle"},
           {179, "2"},
           {170, "2"},
           {171, "1"},
           {172, "0"},
           {90, "2"},
           {40, "0.0"},
           {41, "0.0"},
           {173, "1"},
           {91, "-1056964608"},
           {92, "-2"},
           {290, "1"},
           {42, "2.0"},
           {291, "1"},
           {43, "8.0"},
           {3, "Standard"},
           {44, "4.0"},
           {300, ""},
           {342, textStyle.handle().text()},
           {174, "1"},
           {175, "1"},
           {176, "0"},
           {178, "1"},
           {93, "-1056964608"},
           {45, "4.0"},
           {292, "0"},
           {297, "0"},
           {46, "4.0"},
           {94, "-1056964608"},
           {47, "1.0"},
           {49, "1.0"},
           {140, "1.0"},
           {294, "1"},
           {141, "0.0"},
           {177, "0"},
           {142, "1.0"},
           {295, "0"},
           {296, "0"},
           {143, "3.75"},
           {271, "0"},
           {272, "9"},
           {273, "9"}});
  // Plot style names: a dictionary with a default, "Normal", pointing to a placeholder.
  if (!nod->has("ACAD_PLOTSTYLENAME")) {
    ObjectId dict = AddRawObject(db, nod->objectId(), "ACDBDICTIONARYWDFLT", {});
    ObjectId normal = AddRawObject(db, dict, "ACDBPLACEHOLDER", {});
    if (dict.isNull() || normal.isNull()) return;
    auto& groups = static_cast<RawObject*>(dict.slot()->object.get())->groups();
    const std::string h = normal.handle().text();
    groups.insert(groups.end(), {{100, "AcDbDictionary"},
                                 {281, "1"},
                                 {3, "Normal"},
                                 {350, h},
                                 {100, "AcDbDictionaryWithDefault"},
                                 {340, h}});
    nod->entryStorage().emplace_back("ACAD_PLOTSTYLENAME", dict);
  }
}

Database::~Database() {
  if (g_working == this) g_working = nullptr;
}

void Database::takeOver(Database& other) {
  slots_ = std::move(other.slots_);
  for (auto& [h, slot] : slots_) slot->db = this;
  handseed_ = other.handseed_;
  blockTable_ = other.blockTable_, layerTable_ = other.layerTable_, linetypeTable_ = other.linetypeTable_;
  textStyleTable_ = other.textStyleTable_, regAppTable_ = other.regAppTable_,
  namedObjects_ = other.namedObjects_;
  clayer_ = other.clayer_;
  otherTables_ = std::move(other.otherTables_);
  header_ = std::move(other.header_);
  classes_ = std::move(other.classes_);
  other.slots_.clear();
}

ObjectSlot* Database::slotFor(Handle h, bool create) {
  auto it = slots_.find(h.value);
  if (it != slots_.end()) return it->second.get();
  if (!create) return nullptr;
  auto slot = std::make_unique<ObjectSlot>();
  slot->db = this;
  slot->handle = h;
  ObjectSlot* raw = slot.get();
  slots_.emplace(h.value, std::move(slot));
  raiseHandseed(h.value);
  return raw;
}

ObjectId Database::findHandle(Handle h) const {
  auto it = slots_.find(h.value);
  if (it == slots_.end() || !it->second->object) return {};
  return ObjectId(it->second.get());
}

Status Database::getObjectId(ObjectId& id, Handle h) const {
  id = findHandle(h);
  return id.isNull() ? eKeyNotFound : eOk;
}

Status Database::addObject(ObjectId& id, std::unique_ptr<DbObject> object, ObjectId owner) {
  id = {};
  if (!object) return eInvalidInput;
  if (!object->isNewObject()) return eInvalidInput;
  ObjectSlot* slot = slotFor(Handle(handseed_), true);
  object->attachSlot(slot);
  object->setOwnerId(owner);
  slot->object = std::move(object);
  id = ObjectId(slot);
  return eOk;
}

ObjectId Database::modelSpaceId() const {
  ObjectId id;
  if (auto* t = Peek<SymbolTable>(blockTable_)) t->getAt("*Model_Space", id);
  return id;
}

ObjectId Database::paperSpaceId() const {
  ObjectId id;
  if (auto* t = Peek<SymbolTable>(blockTable_)) t->getAt("*Paper_Space", id);
  return id;
}

ObjectId Database::layerZero() const {
  ObjectId id;
  if (auto* t = Peek<SymbolTable>(layerTable_)) t->getAt("0", id);
  return id;
}

ObjectId Database::clayer() const {
  return clayer_.isValid() ? clayer_ : layerZero();
}

}  // namespace cad

double cad::Database::ltscale() const {
  for (size_t i = 0; i + 1 < header_.size(); ++i)
    if (header_[i].code == 9 && header_[i].value == "$LTSCALE" && header_[i + 1].code == 40)
      return std::strtod(header_[i + 1].value.c_str(), nullptr);
  return 1.0;
}

void cad::Database::setLtscale(double scale) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", scale);
  for (size_t i = 0; i + 1 < header_.size(); ++i)
    if (header_[i].code == 9 && header_[i].value == "$LTSCALE" && header_[i + 1].code == 40) {
      header_[i + 1].value = text;
      return;
    }
  header_.push_back({9, "$LTSCALE"});
  header_.push_back({40, text});
}
