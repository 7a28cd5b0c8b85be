/*
 * Turns a drawing database into DXF text and back. Writing walks the database section by section
 * into one buffer and puts groups that an object did not understand back into the subclass they
 * were read from. Reading first cuts the whole text into code and value pairs, then moves one
 * cursor over them to build objects in a fresh database, and last resolves names, links and
 * missing handles, since a record may name another that comes later. A caller's database is
 * replaced only after the whole read succeeded.
 */
#include "DxfIo.h"
#include "cad/ClassDictionary.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "os/CodePage.h"
#include "os/FileSystem.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <unordered_map>

#include <sys/stat.h>

namespace cad {

// ---- numbers

namespace {
std::string_view Trim(std::string_view v) {
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r')) v.remove_suffix(1);
  return v;
}
}  // namespace

bool parseReal(std::string_view v, double& out) {
  v = Trim(v);
  // from_chars accepts a minus sign but no plus sign, so a leading plus is taken off first.
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  if (v.empty()) return false;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  // The whole text must be used up and the value finite: "1.5x", "inf" and "nan" all fail. On
  // failure out may still have been written, as "1.5x" leaves 1.5 in it, so callers go by the
  // result alone.
  return ec == std::errc() && p == v.data() + v.size() && std::isfinite(out);
}

// Decimal digits only: "1.0" fails because the parse stops at the point, and a value beyond 64
// bits fails as out of range.
bool parseInt(std::string_view v, int64_t& out) {
  v = Trim(v);
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  if (v.empty()) return false;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  return ec == std::errc() && p == v.data() + v.size();
}

namespace {

// The shortest form that reads back the same, with ".0" when it would look like an integer; at p,
// which has room for 40 characters. The end of what was written.
char* FormatRealAt(char* p, double v) {
  // parseReal refuses infinities and NaN, so writing one would make the file unreadable; 0 goes
  // out in its place.
  if (!std::isfinite(v)) v = 0;
  // The shortest form of a double takes at most 24 characters, so the limit of 36 is never reached
  // and the two characters added below still fit.
  char* end = std::to_chars(p, p + 36, v).ptr;
  // 5 becomes "5.0", while 0.5 and 1e+30 already show that they are reals and stay as they are.
  if (!std::memchr(p, '.', static_cast<size_t>(end - p)) &&
      !std::memchr(p, 'e', static_cast<size_t>(end - p)))
    *end++ = '.', *end++ = '0';
  return end;
}

// A group code line, right-aligned in three columns as far as it goes; at p, room for 16.
char* PutGroupCode(char* p, int code) {
  // 5 is written as two blanks and "5", 70 as one blank and "70"; three-digit and negative codes
  // get no padding.
  if (code >= 0 && code < 10)
    *p++ = ' ', *p++ = ' ';
  else if (code >= 10 && code < 100)
    *p++ = ' ';
  p = std::to_chars(p, p + 15, code).ptr;
  *p++ = '\n';
  return p;
}

}  // namespace

std::string formatReal(double v) {
  char buf[40];
  return std::string(buf, FormatRealAt(buf, v));
}

// ---- writer

void DxfOut::text(int code, std::string_view value) {
  char tmp[16];
  buf.append(tmp, static_cast<size_t>(PutGroupCode(tmp, code) - tmp));
  // Control characters (line breaks would break the group structure) in the format's caret form: ^J,
  // ^M, ^I ...; a caret itself as "^ ".
  const bool plain = std::none_of(value.begin(), value.end(),
                                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '^'; });
  // Most values need no escaping and are appended in one piece; the loop below is for the others.
  if (plain) {
    buf.append(value);
  } else {
    for (char c : value) {
      if (static_cast<unsigned char>(c) < 0x20) {
        buf.push_back('^');
        // Adding '@' (64) gives the caret letter: a line feed, 10, becomes 74, which is 'J'.
        // decodeCarets takes the 64 off again.
        buf.push_back(static_cast<char>(c + '@'));
      } else if (c == '^') {
        // Without the blank, a text that really holds "^J" would be read back as a line feed. It
        // goes out as "^ J" and returns unchanged.
        buf.append("^ ");
      } else {
        buf.push_back(c);
      }
    }
  }
  buf.push_back('\n');
}

// Numbers hold no line break: code and value go straight into the buffer.
void DxfOut::integer(int code, int64_t value) {
  char line[48];
  // The limit stops one short of the buffer's end to keep a place for the line break.
  char* p = std::to_chars(PutGroupCode(line, code), line + sizeof line - 1, value).ptr;
  *p++ = '\n';
  buf.append(line, static_cast<size_t>(p - line));
}

void DxfOut::real(int code, double value) {
  char line[64];
  char* p = FormatRealAt(PutGroupCode(line, code), value);
  *p++ = '\n';
  buf.append(line, static_cast<size_t>(p - line));
}

// The coordinates of one point lie ten codes apart: a point at code 10 is written as 10, 20 and
// 30. DxfIn::item relies on the same spacing.
void DxfOut::point(int code, const Point3d& p) {
  real(code, p.x);
  real(code + 10, p.y);
  real(code + 20, p.z);
}

void DxfOut::point2(int code, double x, double y) {
  real(code, x);
  real(code + 10, y);
}

// An id that leads nowhere is written as handle 0, which DxfIn::idOf turns back into a null id
// without failing.
void DxfOut::id(int code, ObjectId id) {
  text(code, id.isValid() ? id.handle().text() : std::string("0"));
}

// The type that the item holds picks the form, not its code, so the item must hold the type that
// valueKindOf expects for the code if it is to be read back alike.
void DxfOut::item(const ResItem& item) {
  const int c = item.restype;
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        // An item without a value still needs a value line, or each later line would be taken for
        // the wrong half of its group.
        if constexpr (std::is_same_v<T, std::monostate>) {
          text(c, "");
        } else if constexpr (std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t> ||
                             std::is_same_v<T, int64_t>) {
          integer(c, v);
        } else if constexpr (std::is_same_v<T, double>) {
          real(c, v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          text(c, v);
        } else if constexpr (std::is_same_v<T, Point3d>) {
          point(c, v);
        } else if constexpr (std::is_same_v<T, Bytes>) {
          static const char* kHex = "0123456789ABCDEF";
          std::string hex;
          hex.reserve(v.size() * 2);
          // Two digits a byte, high half first: 0x3F gives "3F". The reader refuses an odd number
          // of digits.
          for (uint8_t b : v) hex.push_back(kHex[b >> 4]), hex.push_back(kHex[b & 15]);
          text(c, hex);
        } else {
          id(c, v);
        }
      },
      item.value);
}

// Starts the bookkeeping for the groups kept from reading: one flag each, so that a group goes out
// once whichever call reaches it first. The object must live until endObject.
void DxfOut::beginObject(const DbObject& object) {
  object_ = &object;
  current_.clear();
  written_.assign(object.unknownGroups().size(), false);
}

// Writes the kept groups of one subclass, in the order they were read, and marks them as done.
// Groups that stood before the first marker are kept under the empty name.
void DxfOut::flushExtras(const std::string& subclass) {
  const auto& extras = object_->unknownGroups();
  for (size_t i = 0; i < extras.size(); ++i)
    if (!written_[i] && extras[i].first == subclass) {
      text(extras[i].second.code, extras[i].second.value);
      written_[i] = true;
    }
}

void DxfOut::subclass(const char* marker) {
  // What was kept from the subclass now ending must go out before the next marker, or a reader
  // would count it to the wrong subclass. At the first marker current_ is still empty, so the
  // groups from ahead of all markers go out here.
  if (!written_.empty()) flushExtras(current_);
  text(100, marker);
  current_ = marker;
}

void DxfOut::endObject() {
  if (!written_.empty()) {
    // No marker follows the last subclass, so its kept groups are written here.
    flushExtras(current_);
    const auto& extras = object_->unknownGroups();
    // What is left belongs to subclasses that the object never opened. The reader keeps an unknown
    // one under a name like "Foo#0" with its 100 group first, so it comes back as a whole, marker
    // included.
    for (size_t i = 0; i < extras.size(); ++i)
      if (!written_[i]) text(extras[i].second.code, extras[i].second.value);
  }
  object_ = nullptr;
}

namespace {

// Null for an id without a slot, a slot without an object, an erased object or one of another
// type, so that callers handle all four with one test.
template <class T>
T* As(ObjectId id) {
  ObjectSlot* s = id.slot();
  return s && s->object && !s->erased ? dynamic_cast<T*>(s->object.get()) : nullptr;
}

// Good for one run, which moves the buffer out at its end. The order of the calls is part of the
// format: the reader relies on several of the orders kept here.
class Writer {
 public:
  explicit Writer(const Database& db) : db_(db) {}

  std::string run() {
    out_.buf.reserve(1 << 20);
    section("HEADER");
    // From version 1021 on the reader takes the bytes as UTF-8 and converts nothing, so texts go
    // out just as they are held.
    out_.text(9, "$ACADVER");
    out_.text(1, "AC1021");
    // Its presence also tells our reader that texts are in the caret form.
    out_.text(9, "$ACADMAINTVER");
    out_.integer(70, 25);
    out_.text(9, "$DWGCODEPAGE");
    out_.text(3, "ANSI_1252");
    out_.text(9, "$HANDSEED");
    out_.text(5, db_.handseed().text());
    // The reader does not keep the four variables written above among these groups, so none of
    // them comes twice.
    for (const RawGroup& g : db_.headerGroups()) out_.text(g.code, g.value);
    endSection();

    section("CLASSES");
    for (const RawGroup& g : db_.classGroups()) out_.text(g.code, g.value);
    endSection();

    section("TABLES");
    // Tables go out in this fixed order, whatever order they were read in; a name without a table
    // is passed over.
    for (const char* name : kTableOrder) {
      if (SymbolTable* t = findTable(name)) table(*t);
    }
    endSection();

    auto* blocks = As<SymbolTable>(db_.blockTableId());
    section("BLOCKS");
    if (blocks)
      for (ObjectId id : blocks->recordIds())
        if (auto* rec = As<BlockTableRecord>(id)) block(*rec);
    endSection();

    section("ENTITIES");
    // Both spaces share this section; the reader tells their entities apart by group 67.
    for (ObjectId space : {db_.modelSpaceId(), db_.paperSpaceId()})
      if (auto* rec = As<BlockTableRecord>(space)) entities(*rec);
    endSection();

    section("OBJECTS");
    // The reader takes the first object of this section for the named objects dictionary if it is
    // a dictionary, so this one must lead.
    if (auto* nod = As<DbObject>(db_.namedObjectsDictionaryId())) object(*nod);
    std::vector<std::pair<uint64_t, DbObject*>> rest;
    for (const auto& [h, slot] : db_.slots()) {
      if (!slot->object || slot->erased) continue;
      DbObject* o = slot->object.get();
      // The named objects dictionary is already out, and whatever has a section of its own was
      // written there.
      if (o->objectId() == db_.namedObjectsDictionaryId() || !inObjectsSection(*o)) continue;
      rest.emplace_back(h, o);
    }
    // Sorting by handle makes the order depend on the drawing alone and not on how the slots are
    // stored.
    std::sort(rest.begin(), rest.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [h, o] : rest) object(*o);
    endSection();
    out_.text(0, "EOF");
    return std::move(out_.buf);
  }

 private:
  // The five tables with ids of their own are tried before the others, so one of them wins over
  // another table of the same name.
  SymbolTable* findTable(const char* name) {
    for (ObjectId id : {db_.blockTableId(), db_.layerTableId(), db_.linetypeTableId(), db_.textStyleTableId(),
                        db_.regAppTableId()})
      if (auto* t = As<SymbolTable>(id); t && t->tableName() == name) return t;
    for (ObjectId id : db_.otherTables())
      if (auto* t = As<SymbolTable>(id); t && t->tableName() == name) return t;
    return nullptr;
  }

  bool inObjectsSection(const DbObject& o) {
    // Each of these was written with its table, its block or the entity it belongs to.
    if (dynamic_cast<const Entity*>(&o) || dynamic_cast<const BlockMarker*>(&o) ||
        dynamic_cast<const SymbolTable*>(&o) || dynamic_cast<const SymbolTableRecord*>(&o))
      return false;
    // An object kept as read does not tell by its type what it is, so its owner decides: under a
    // table it is a table record, under a block record an entity, and both are already written.
    if (dynamic_cast<const RawObject*>(&o)) {
      ObjectSlot* owner = o.ownerId().slot();
      if (owner && owner->object &&
          (dynamic_cast<SymbolTable*>(owner->object.get()) ||
           dynamic_cast<BlockTableRecord*>(owner->object.get())))
        return false;
    }
    return true;
  }

  void section(const char* name) {
    out_.text(0, "SECTION");
    out_.text(2, name);
  }
  void endSection() { out_.text(0, "ENDSEC"); }

  // Repeats the steps of object, because a table's name has to stand between its 0 group and its
  // handle. The records follow the table's own groups and run up to ENDTAB.
  void table(const SymbolTable& t) {
    out_.text(0, "TABLE");
    out_.text(2, t.tableName());
    out_.text(5, t.handle().text());
    common(t, false);
    out_.beginObject(t);
    t.dxfOutFields(out_);
    out_.endObject();
    xdata(t);
    for (ObjectId id : t.recordIds())
      if (auto* rec = As<DbObject>(id)) object(*rec);
    out_.text(0, "ENDTAB");
  }

  void block(const BlockTableRecord& rec) {
    auto* begin = As<DbObject>(rec.beginId());
    BlockMarker fallbackBegin(false), fallbackEnd(true);
    if (begin) object(*begin);
    // The entities of a layout are left out here; run writes those of the model and paper space
    // records under ENTITIES.
    if (!rec.isLayout())
      for (ObjectId id : rec.entityIds()) entity(id);
    if (auto* end = As<DbObject>(rec.endId())) object(*end);
  }

  void entities(const BlockTableRecord& rec) {
    for (ObjectId id : rec.entityIds()) entity(id);
  }

  // Writes an entity and right after it the parts it owns. Parts carry no other sign of where they
  // belong as far as the reader goes: it gives each ATTRIB or VERTEX to the last INSERT or
  // POLYLINE before it.
  void entity(ObjectId id) {
    DbObject* o = As<DbObject>(id);
    if (!o) return;
    object(*o);
    if (auto* ref = dynamic_cast<BlockReference*>(o)) {
      bool any = false;
      for (ObjectId a : ref->attributeIds())
        if (auto* att = As<DbObject>(a)) object(*att), any = true;
      // SEQEND is written only if at least one live attribute went out, whereas the polylines and
      // meshes below get one even when they have no vertices.
      if (any) seqend(ref->sequenceEndId(), *ref);
    } else if (auto* pl = dynamic_cast<PolylineWithVertices*>(o)) {
      for (ObjectId v : pl->vertexIds())
        if (auto* vx = As<DbObject>(v)) object(*vx);
      seqend(pl->sequenceEndId(), *pl);
    } else if (auto* mesh = dynamic_cast<PolyFaceMesh*>(o)) {
      for (ObjectId v : mesh->vertexIds())
        if (auto* vx = As<DbObject>(v)) object(*vx);
      seqend(mesh->sequenceEndId(), *mesh);
    }
  }

  void seqend(ObjectId id, const Entity& parent) {
    if (auto* end = As<DbObject>(id)) {
      object(*end);
      return;
    }
    // A sequence without its end record: write one under a handle of its own is not possible from a
    // const database, so end the sequence with a record without a handle.
    out_.text(0, "SEQEND");
    out_.id(330, parent.objectId());
    out_.text(100, "AcDbEntity");
    out_.text(8, parent.layer());
  }

  void common(const DbObject& o, bool withReactors) {
    if (!o.extensionDictionary().isNull() && o.extensionDictionary().isValid()) {
      out_.text(102, "{ACAD_XDICTIONARY");
      out_.id(360, o.extensionDictionary());
      out_.text(102, "}");
    }
    // The owner is named as a reactor only if it is a dictionary, or if this object is the owner's
    // extension dictionary.
    if (withReactors && o.ownerId().isValid()) {
      ObjectSlot* owner = o.ownerId().slot();
      bool reactor = dynamic_cast<DbDictionary*>(owner->object.get()) ||
                     owner->object->extensionDictionary() == o.objectId();
      if (reactor) {
        out_.text(102, "{ACAD_REACTORS");
        out_.id(330, o.ownerId());
        out_.text(102, "}");
      }
    }
    // The owner comes after the groups in braces and before any subclass marker, which is where
    // readRecord looks for it.
    out_.id(330, o.ownerId());
  }

  void object(const DbObject& o) {
    out_.text(0, o.dxfName());
    // An object kept as read holds every group after its 0 group, with handle, owner and extended
    // data among them. Writing those here as well would double them.
    if (dynamic_cast<const RawObject*>(&o)) {
      o.dxfOutFields(out_);
      return;
    }
    out_.text(5, o.handle().text());
    bool reactors = dynamic_cast<const DbDictionary*>(&o) || dynamic_cast<const Xrecord*>(&o) ||
                    dynamic_cast<const Layout*>(&o);
    // Must come before beginObject and the fields: once a 100 group has been met, the reader
    // counts a 330 group as a field and no longer as the owner.
    common(o, reactors);
    out_.beginObject(o);
    o.dxfOutFields(out_);
    out_.endObject();
    // Extended data goes last. From the first 1001 group on, the reader counts every group of the
    // record to it and refuses a code below 1000.
    xdata(o);
  }

  void xdata(const DbObject& o) {
    for (const XDataApp& app : o.xDataApps()) {
      out_.text(1001, app.app);
      for (const ResItem& item : app.items) out_.item(item);
    }
  }

  const Database& db_;
  DxfOut out_;
};

}  // namespace

std::string Database::dxfText() const {
  return Writer(*this).run();
}

Status Database::saveAsDxf(const std::string& path) const {
  // The whole text is built before the file is touched.
  std::string text = dxfText();
  return os::WriteFileAtomic(path, text) ? eOk : eFileAccessErr;
}

// ---- read context

double DxfIn::real(std::string_view v) {
  double d = 0;
  if (!parseReal(v, d)) failed = true;
  return d;
}

int64_t DxfIn::int64(std::string_view v) {
  int64_t i = 0;
  if (!parseInt(v, i)) failed = true;
  return i;
}

int32_t DxfIn::int32(std::string_view v) {
  int64_t i = int64(v);
  if (i < INT32_MIN || i > INT32_MAX) return failed = true, 0;
  return static_cast<int32_t>(i);
}

int16_t DxfIn::int16(std::string_view v) {
  int64_t i = int64(v);
  // 40000 sets failed and gives 0 instead of wrapping round to -25536.
  if (i < INT16_MIN || i > INT16_MAX) return failed = true, 0;
  return static_cast<int16_t>(i);
}

ObjectId DxfIn::idOf(std::string_view text) {
  Handle h;
  if (!Handle::parse(Trim(text), h)) return failed = true, ObjectId();
  // Handle 0 is a valid way to name nothing, so it gives a null id and no failure.
  if (h.isNull()) return {};
  // The object named may come later in the file, so its slot is made now and filled by attach when
  // its record is read. If that never happens, finish finds the empty slot and refuses the file.
  return ObjectId(db.slotFor(h, true));
}

// Finds a layer by name, and adds one to the table if an entity names a layer that the table
// lacks. The layer table must exist by then, which ensureDefaults sees to before blocks and
// entities are read.
ObjectId DxfIn::layerNamed(std::string_view name) {
  if (auto it = layerCache.find(std::string(name)); it != layerCache.end()) return it->second;
  ObjectId id;
  auto* table = As<SymbolTable>(db.layerTableId());
  if (!table) return failed = true, id;
  if (table->getAt(name, id) != eOk) {
    // A missing name is no reason to create a layer without one.
    if (name.empty()) return failed = true, id;
    auto rec = std::make_unique<LayerTableRecord>();
    rec->setName(name);
    if (db.addObject(id, std::move(rec), db.layerTableId()) != eOk) return failed = true, id;
    table->recordIdStorage().push_back(id);
  }
  // The cache goes by the exact spelling; another spelling asks the table again.
  layerCache[std::string(name)] = id;
  return id;
}

// Appends one group to a list of typed items. False means only that the code has no value kind; a
// value that cannot be read still returns true and sets failed, so callers have to look at both.
bool DxfIn::item(std::vector<ResItem>& items, int code, std::string_view v) {
  // A point arrives in three groups. With a first code of 10, that group adds the point with x and
  // sets the stage to 1, 20 fills y and sets 2, and 30 fills z and sets 0.
  if (pointStage && !items.empty()) {
    ResItem& last = items.back();
    if (auto* p = std::get_if<Point3d>(&last.value)) {
      if (pointStage == 1 && code == last.restype + 10) return p->y = real(v), pointStage = 2, true;
      if (pointStage == 2 && code == last.restype + 20) return p->z = real(v), pointStage = 0, true;
    }
  }
  // Any other group ends the point. One with only two coordinates keeps its z of 0.
  pointStage = 0;
  switch (valueKindOf(code)) {
    case ValueKind::kInt16:
      items.push_back({code, int16(v)});
      return true;
    case ValueKind::kInt32:
      items.push_back({code, int32(v)});
      return true;
    case ValueKind::kInt64:
      items.push_back({code, int64(v)});
      return true;
    case ValueKind::kReal:
      items.push_back({code, real(v)});
      return true;
    case ValueKind::kText:
    case ValueKind::kHandleText:
      items.push_back({code, std::string(v)});
      return true;
    case ValueKind::kPoint:
      items.push_back({code, Point3d(real(v), 0, 0)});
      pointStage = 1;
      return true;
    case ValueKind::kBytes: {
      std::string_view t = Trim(v);
      // The code itself is known, hence true; the odd number of digits is told through failed.
      if (t.size() % 2) return failed = true, true;
      Bytes b;
      b.reserve(t.size() / 2);
      for (size_t i = 0; i < t.size(); i += 2) {
        unsigned byte = 0;
        auto [p, ec] = std::from_chars(t.data() + i, t.data() + i + 2, byte, 16);
        // Both characters must be hex digits: "4G" parses as 4 but stops after one character, and
        // so it fails here.
        if (ec != std::errc() || p != t.data() + i + 2) return failed = true, true;
        b.push_back(static_cast<uint8_t>(byte));
      }
      items.push_back({code, std::move(b)});
      return true;
    }
    case ValueKind::kObjectId:
      items.push_back({code, idOf(v)});
      return true;
    case ValueKind::kNone:
      return false;
  }
  return false;
}

// ---- reader

struct Database::Internal {
  static void takeOver(Database& into, Database& from) { into.takeOver(from); }
  // Enters a slot under a key of the caller's choice and leaves handseed_ alone. The key must be
  // free, since emplace would otherwise drop the new slot and leave raw dangling.
  static ObjectSlot* tempSlot(Database& db, uint64_t key) {
    auto slot = std::make_unique<ObjectSlot>();
    slot->db = &db;
    slot->handle = Handle(key);
    ObjectSlot* raw = slot.get();
    db.slots_.emplace(key, std::move(slot));
    return raw;
  }
  // Gives the slot under oldKey the next free handle: with a seed of 100 it becomes handle 100 and
  // the seed 101. The node moves within the map and the slot stays at its address, so ids that
  // point to it remain good.
  static void rekey(Database& db, uint64_t oldKey) {
    auto node = db.slots_.extract(oldKey);
    uint64_t h = db.handseed_++;
    node.key() = h;
    node.mapped()->handle = Handle(h);
    db.slots_.insert(std::move(node));
  }
  static ObjectId& clayer(Database& db) { return db.clayer_; }
};

namespace {

// The value is a view into the text given, into converted_ or into a string of decoded_. These
// must stay alive and unmoved as long as the groups are in use.
struct Group {
  int code;
  std::string_view value;
};

// From here up, handles stand in for those that records lack, until finish replaces them. attach
// refuses a file's own handle in this range, so the two cannot meet.
constexpr uint64_t kTempHandleBase = 0x7FF0000000000000ull;

// Reads one text into one database. All section methods share the cursor pos_: each starts behind
// the section's name and must leave it on the closing ENDSEC, which parse checks and steps over.
class Reader {
 public:
  // A read that reports progress takes the share from firstPercent to 100 while building objects.
  Reader(Database& db, std::string_view text, const DxfReadProgress* progress = nullptr, int firstPercent = 0)
      : db_(db),
        text_(text),
        progress_(progress),
        percent_(firstPercent),
        parseFrom_(firstPercent),
        in_(db) {}

  Status run() {
    Status s = runSteps();
    // A cancelled read leaves the inner methods as a plain false and so turns up here as a bad
    // file; the flag tells the two apart. The final report of 100 is the last chance to cancel.
    if (cancelled_ || (s == eOk && !report(100))) return eDxfReadCancelled;
    return s;
  }

  // Tells the progress of the read when it has risen; false once the user stopped it.
  bool report(int percent) {
    if (!progress_ || !*progress_ || cancelled_) return !cancelled_;
    // A percentage that has not risen is not passed on, so the callback sees no value twice and
    // none that falls.
    if (percent <= percent_) return true;
    percent_ = percent;
    if (!(*progress_)(percent)) cancelled_ = true;
    return !cancelled_;
  }

 private:
  Status runSteps() {
    // The binary form: a sentinel line ending in "Binary DXF", CR LF, SUB and a zero byte.
    if (text_.substr(0, 40).find("Binary DXF\r\n\x1a") != std::string_view::npos) return eBadDxfFile;
    if (text_.size() >= 6 && text_.substr(0, 4) == "AC10") return eBadDxfFile;  // drawing bytes, not DXF
    // The text is split before its version is known, because the version itself stands in a group.
    if (!tokenize(text_)) return tooLong_ ? eDxfLineTooLong : eBadDxfFile;
    int version = 0;
    bool carets = false;
    if (Status s = checkVersion(version, carets); s != eOk) return s;
    // Below version 1021 bytes above 127 are read as code page 1252. Conversion yields a new text,
    // so the groups, being views, are cut again from converted_. A pure ASCII file skips all this.
    if (version < 1021 && std::any_of(text_.begin(), text_.end(), [](char c) { return c & 0x80; })) {
      bool ok = false;
      converted_ = os::ToUtf8(text_, 1252, &ok);
      if (!ok || !tokenize(converted_)) return eBadDxfFile;
    }
    // Has to follow the last tokenize, which builds the groups anew and would lose the decoded
    // values.
    if (carets) decodeCarets();
    return parse();
  }

  // Cuts the text into groups of two lines each. False for an over-long line, a bad code, a code
  // without a value line, or a text that does not end with the EOF group.
  bool tokenize(std::string_view text) {
    groups_.clear();
    // A UTF-8 byte order mark would otherwise become part of the first group code.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const char* p = text.data();
    const char* const end = p + text.size();
    // Two lines a group: the list is sized from the line count once.
    groups_.reserve(static_cast<size_t>(std::count(p, end, '\n')) / 2 + 1);
    auto lineEnd = [end](const char* from) {
      const auto* found = static_cast<const char*>(std::memchr(from, '\n', static_cast<size_t>(end - from)));
      return found ? found : end;
    };
    while (p < end) {
      const char* e1 = lineEnd(p);
      // A code line must be followed by a line break; the value line may be ended by the end of
      // the text.
      if (e1 == end) return false;
      const std::string_view codeLine(p, static_cast<size_t>(e1 - p));
      const char* valueStart = e1 + 1;
      const char* e2 = lineEnd(valueStart);
      if (static_cast<size_t>(e1 - p) > kMaxDxfLine || static_cast<size_t>(e2 - valueStart) > kMaxDxfLine) {
        tooLong_ = true;
        return false;
      }
      std::string_view value(valueStart, static_cast<size_t>(e2 - valueStart));
      // Only the carriage return of a CR LF ending goes. Blanks stay, as they may belong to a
      // text; whoever needs a bare word trims it.
      if (!value.empty() && value.back() == '\r') value.remove_suffix(1);
      int code;
      if (!groupCode(codeLine, code)) return false;
      groups_.push_back({code, value});
      if (e2 == end) break;
      p = e2 + 1;
      // Whitespace after the last group.
      const char* rest = p;
      while (rest < end && (*rest == ' ' || *rest == '\t' || *rest == '\r' || *rest == '\n')) ++rest;
      if (rest == end) break;
    }
    // A file cut off in transfer mostly shows here, as its last group is not EOF.
    return !groups_.empty() && groups_.back().code == 0 && Trim(groups_.back().value) == "EOF";
  }

  // A group code line: -5 to 1071, or a result-buffer type (5000 to 5029 with a point's y and z codes)
  // that programs store as such in xrecords. Plain digits (the usual form) are read here, anything else
  // as parseInt reads it.
  static bool knownGroupCode(int64_t code) {
    return (code >= -5 && code <= 1071) || (code >= RTNONE && code <= RT3DPOINT + 20);
  }

  static bool groupCode(std::string_view line, int& code) {
    const char* p = line.data();
    const char* const end = p + line.size();
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    const char* digits = p;
    // At most four digits are taken, which keeps the value below 10000 without an overflow check.
    // A fifth digit or a sign leaves something over, and parseInt gets the line.
    int value = 0;
    while (p < end && *p >= '0' && *p <= '9' && p - digits < 4) value = value * 10 + (*p++ - '0');
    const char* rest = p;
    while (rest < end && (*rest == ' ' || *rest == '\t' || *rest == '\r')) ++rest;
    // An empty or blank line has no digits and falls through to parseInt, which refuses it.
    if (p > digits && rest == end && (p == end || *p == ' ' || *p == '\t' || *p == '\r')) {
      code = value;
      return knownGroupCode(value);
    }
    int64_t wide;
    if (!parseInt(line, wide) || !knownGroupCode(wide)) return false;
    code = static_cast<int>(wide);
    return true;
  }

  // The version, and whether texts are in the caret form: every writer that gives the maintenance
  // version uses it; our files of before it gave none and kept carets as they were.
  Status checkVersion(int& version, bool& carets) {
    version = 1009;  // without a version: the oldest form
    // The value of a variable stands in the group after its name, so the last group is not looked
    // at as a name. The search ends at the first ENDSEC.
    for (size_t i = 0; i + 1 < groups_.size(); ++i) {
      if (groups_[i].code == 0 && Trim(groups_[i].value) == "ENDSEC") break;
      if (groups_[i].code == 9 && Trim(groups_[i].value) == "$ACADMAINTVER") carets = true;
      if (groups_[i].code == 9 && Trim(groups_[i].value) == "$ACADVER") {
        std::string_view v = Trim(groups_[i + 1].value);
        int64_t n = 0;
        // "AC1015" gives 1015; anything but "AC" and a number makes the file bad.
        if (v.size() < 3 || v.substr(0, 2) != "AC" || !parseInt(v.substr(2), n)) return eBadDxfFile;
        if (n > 1032) return eDwgNeedsNewerVersion;
        version = static_cast<int>(n);
      }
    }
    return eOk;
  }

  // ^@ to ^_ are the control characters 0 to 31, "^ " a caret; any other caret stays as it is.
  void decodeCarets() {
    for (Group& g : groups_) {
      // Values without a caret keep their view into the text and cost no copy.
      if (g.value.find('^') == std::string_view::npos) continue;
      // decoded_ is a deque because adding to its end never moves the strings already there. In a
      // vector, growth would move short strings and leave earlier groups with dangling views.
      std::string& out = decoded_.emplace_back();
      out.reserve(g.value.size());
      for (size_t i = 0; i < g.value.size(); ++i) {
        const char c = g.value[i];
        // The zero stands for the end of the value, so a caret in last place matches neither pair
        // and stays as it is.
        const char next = i + 1 < g.value.size() ? g.value[i + 1] : '\0';
        if (c == '^' && next == ' ') {
          out += '^';
          ++i;
        } else if (c == '^' && next >= '@' && next <= '_') {
          // 'J' is 74 and '@' is 64, so "^J" gives 10, the line feed.
          out += static_cast<char>(next - '@');
          ++i;
        } else {
          out += c;
        }
      }
      g.value = out;
    }
  }

  // Checks the bounds itself, so it may be asked with the cursor at the end, where it is false.
  bool at(int code, std::string_view value) const {
    return pos_ < groups_.size() && groups_[pos_].code == code && Trim(groups_[pos_].value) == value;
  }

  Status parse() {
    pos_ = 0;
    while (pos_ < groups_.size()) {
      if (at(0, "EOF")) break;
      // Between sections nothing but another SECTION or the EOF is accepted.
      if (!at(0, "SECTION")) return eBadDxfFile;
      ++pos_;
      if (pos_ >= groups_.size() || groups_[pos_].code != 2) return eBadDxfFile;
      std::string_view name = Trim(groups_[pos_].value);
      ++pos_;
      bool ok = true;
      if (name == "HEADER")
        ok = header();
      else if (name == "CLASSES")
        ok = rawSection(db_.classGroups());
      else if (name == "TABLES")
        ok = tables();
      else if (name == "BLOCKS")
        ok = blocks();
      else if (name == "ENTITIES")
        ok = entitiesSection();
      else if (name == "OBJECTS")
        ok = objects();
      else
        ok = rawSection(ignored_);  // THUMBNAILIMAGE, ACDSDATA: not kept
      // Errors come in two ways: false for a broken structure, and in_.failed for a value that
      // could not be read.
      if (!ok || in_.failed) return eBadDxfFile;
      if (!at(0, "ENDSEC")) return eBadDxfFile;
      ++pos_;
    }
    // Links are resolved only after every section is in, as a section may name objects of a later
    // one.
    return finish();
  }

  // Keeps the groups unread. Meeting EOF or another SECTION means that the ENDSEC is missing.
  bool rawSection(std::vector<RawGroup>& into) {
    while (pos_ < groups_.size() && !at(0, "ENDSEC")) {
      if (at(0, "EOF") || at(0, "SECTION")) return false;
      into.push_back({groups_[pos_].code, std::string(groups_[pos_].value)});
      ++pos_;
    }
    return pos_ < groups_.size();
  }

  bool header() {
    // The variable that the current groups belong to: a 9 group names it and one or more value
    // groups follow.
    std::string var;
    while (pos_ < groups_.size() && !at(0, "ENDSEC")) {
      const Group& g = groups_[pos_++];
      if (g.code == 0) return false;
      if (g.code == 9) var = std::string(Trim(g.value));
      // The writer gives these three with its own values, so the ones read are dropped.
      if (var == "$ACADVER" || var == "$ACADMAINTVER" || var == "$DWGCODEPAGE") continue;
      if (var == "$HANDSEED") {
        // The 9 group is only the name. The handle in the group after it is kept for finish, which
        // uses it once all objects are in.
        if (g.code != 9) {
          Handle h;
          if (!Handle::parse(Trim(g.value), h)) return false;
          handseed_ = h.value;
        }
        continue;
      }
      db_.headerGroups().push_back({g.code, std::string(g.value)});
    }
    return pos_ < groups_.size();
  }

  // The groups of one record: from after its 0 group up to the next 0 group.
  std::pair<size_t, size_t> recordRange() {
    size_t begin = pos_;
    while (pos_ < groups_.size() && groups_[pos_].code != 0) ++pos_;
    return {begin, pos_};
  }

  // Registers an object under its handle; false for a handle met twice.
  bool attach(std::unique_ptr<DbObject> object, Handle h, ObjectId& id) {
    ObjectSlot* slot;
    if (h.isNull()) {
      // Counting up from the base without gaps lets finish find every such slot again by number.
      slot = Database::Internal::tempSlot(db_, kTempHandleBase + tempCount_++);
    } else {
      if (h.value >= kTempHandleBase) return false;
      slot = db_.slotFor(h, true);
      // A slot that exists without an object was made by an earlier reference and is filled now.
      // Only one that already has an object means a handle used twice.
      if (slot->object) return false;
    }
    object->attachSlot(slot);
    slot->object = std::move(object);
    id = ObjectId(slot);
    return true;
  }

  // Reads the record's groups into the object. paperSpace reports group 67.
  bool readRecord(std::unique_ptr<DbObject> object, ObjectId& id, ObjectId defaultOwner,
                  bool* paperSpace = nullptr) {
    // Moves the cursor to the next 0 group at once, so the caller finds it behind the record and
    // the loops below work on indices.
    auto [begin, end] = recordRange();
    if (progress_ && begin >= nextReport_) {
      // About a progress step's worth of groups between reports.
      nextReport_ = begin + kDxfProgressStep / 16;
      // Starting from 40 percent, group 500 of 1000 gives 40 + 59 * 500 / 1000 = 69. The formula
      // stays below 100, which run reports itself. False after a cancel ends the read like an
      // error.
      if (!report(parseFrom_ + static_cast<int>((99 - parseFrom_) * begin / groups_.size()))) return false;
    }
    DbObject& o = *object;
    Handle handle;
    bool ownerSeen = false, markerSeen = false;
    ObjectId owner;
    // An object kept as read takes every group, known or not, so that it can be written back as it
    // came; only the handle is also picked out.
    if (auto* raw = dynamic_cast<RawObject*>(&o)) {
      for (size_t i = begin; i < end; ++i) {
        const Group& g = groups_[i];
        // DIMSTYLE records give their handle in group 105. The first handle met counts, and later
        // 5 groups are plain data.
        if ((g.code == 5 || g.code == 105) && handle.isNull() && !Handle::parse(Trim(g.value), handle))
          return false;
        raw->groups().push_back({g.code, std::string(g.value)});
      }
      o.setOwnerId(defaultOwner);
      return attach(std::move(object), handle, id);
    }
    std::vector<const char*> markers = o.subclassMarkers();
    // Each marker the object expects can be matched once. A second one of the same name in the
    // file is then handled as an unknown subclass.
    std::vector<bool> markerUsed(markers.size(), false);
    in_.subclass.clear();
    int unknownMarkers = 0;
    XDataApp* app = nullptr;
    auto& xdata = o.xDataStorage();
    // A point left unfinished by the record before must not take up groups of this one.
    in_.pointStage = 0;
    for (size_t i = begin; i < end; ++i) {
      const Group& g = groups_[i];
      // Extended data has to open with the 1001 group that names its application. Xrecord data is
      // exempt, since it may use high codes itself.
      if (g.code >= 1000 && !app && g.code != 1001 && in_.subclass != "AcDbXrecord") return false;
      if (app || g.code == 1001) {
        if (g.code == 1001) {
          xdata.push_back({std::string(g.value), {}});
          // Adding to the list may move its elements, so the pointer is taken anew after every
          // push.
          app = &xdata.back();
          continue;
        }
        if (g.code < 1000 || !in_.item(app->items, g.code, g.value)) return false;
        continue;
      }
      // Inside xrecord data the codes 5, 100, 102 and 330 are ordinary values. This test must
      // therefore stand before those that read them as handle, marker, brace and owner.
      if (in_.subclass == "AcDbXrecord") {
        if (!o.dxfInField(in_, g.code, g.value))
          o.addUnknownGroup(in_.subclass, {g.code, std::string(g.value)});
        continue;
      }
      // Only the first 5 group is the handle; a later one is offered to the object as a field.
      if (g.code == 5 && handle.isNull()) {
        if (!Handle::parse(Trim(g.value), handle)) return false;
        continue;
      }
      if (g.code == 102) {
        std::string_view v = Trim(g.value);
        if (v == "{ACAD_XDICTIONARY" || v == "{ACAD_REACTORS") {
          bool xdict = v == "{ACAD_XDICTIONARY";
          // Skips to the closing brace and takes only the extension dictionary's handle. Reactors
          // are not kept, as the writer works them out from the owner. Any other 102 group goes on
          // to the object.
          for (++i; i < end && !(groups_[i].code == 102 && Trim(groups_[i].value) == "}"); ++i)
            if (xdict && groups_[i].code == 360) o.setExtensionDictionaryId(in_.idOf(groups_[i].value));
          if (i >= end) return false;
          continue;
        }
      }
      // The first 330 group names the owner, but only ahead of all subclass markers; behind them
      // the code belongs to the object's fields.
      if (g.code == 330 && !ownerSeen && !markerSeen) {
        ownerSeen = true;
        owner = in_.idOf(g.value);
        continue;
      }
      // There is no continue here: the group is reported to the caller and still goes on to the
      // object.
      if (g.code == 67 && paperSpace) *paperSpace = Trim(g.value) == "1";
      if (g.code == 100) {
        markerSeen = true;
        std::string_view v = Trim(g.value);
        bool known = false;
        for (size_t m = 0; m < markers.size(); ++m)
          if (!markerUsed[m] && v == markers[m]) {
            markerUsed[m] = known = true;
            in_.subclass = markers[m];
            break;
          }
        if (!known) {
          // The number keeps unknown subclasses of the same name apart, as "Foo#0" and "Foo#1",
          // and the mark tells them from known ones. The marker is stored as the first group, so
          // that endObject can write the subclass back whole.
          in_.subclass = std::string(v) + "#" + std::to_string(unknownMarkers++);
          o.addUnknownGroup(in_.subclass, {g.code, std::string(g.value)});
        }
        continue;
      }
      // A code may mean something else in an unknown subclass, so its groups are stored without
      // being offered to the object.
      bool unknownSubclass = in_.subclass.find('#') != std::string::npos;
      if (unknownSubclass || !o.dxfInField(in_, g.code, g.value))
        o.addUnknownGroup(in_.subclass, {g.code, std::string(g.value)});
      if (in_.failed) return false;
    }
    if (in_.failed) return false;
    o.dxfInEnd();
    // Where the record stands in the file outranks the owner it names; the 330 group counts only
    // if the caller gave none.
    o.setOwnerId(defaultOwner.isNull() ? owner : defaultOwner);
    return attach(std::move(object), handle, id);
  }

  std::string_view recordName() const { return Trim(groups_[pos_].value); }

  bool tables() {
    // Tables after the blocks or entities would orphan what was read into the default ones.
    if (defaultsDone_) return false;
    ObjectId block, layer, ltype, style, appid;
    while (pos_ < groups_.size() && !at(0, "ENDSEC")) {
      if (!at(0, "TABLE")) return false;
      ++pos_;
      std::string tableName;
      // The name is needed to construct the table, so it is looked up ahead without moving the
      // cursor; readRecord then goes over the same groups.
      for (size_t i = pos_; i < groups_.size() && groups_[i].code != 0; ++i)
        if (groups_[i].code == 2) {
          tableName = std::string(Trim(groups_[i].value));
          break;
        }
      ObjectId tableId;
      if (!readRecord(std::make_unique<SymbolTable>(tableName), tableId, {})) return false;
      // Tables are kept without an owner, whatever the file says.
      As<DbObject>(tableId)->setOwnerId({});
      auto* table = As<SymbolTable>(tableId);
      bool known = true;
      if (tableName == "BLOCK_RECORD")
        block = tableId;
      else if (tableName == "LAYER")
        layer = tableId;
      else if (tableName == "LTYPE")
        ltype = tableId;
      else if (tableName == "STYLE")
        style = tableId;
      else if (tableName == "APPID")
        appid = tableId;
      else
        known = false;
      // The records of such a table are all kept as read, because known also guards the choice of
      // type below.
      if (!known) db_.otherTables().push_back(tableId);
      while (pos_ < groups_.size() && !at(0, "ENDTAB")) {
        // Running into the end of the section or the file means that the ENDTAB is missing.
        if (groups_[pos_].code != 0 || at(0, "ENDSEC") || at(0, "EOF")) return false;
        std::string_view type = recordName();
        ++pos_;
        std::unique_ptr<DbObject> rec;
        if (known && type == "LAYER")
          rec = std::make_unique<LayerTableRecord>();
        else if (known && type == "LTYPE")
          rec = std::make_unique<LinetypeTableRecord>();
        else if (known && type == "STYLE")
          rec = std::make_unique<TextStyleTableRecord>();
        else if (known && type == "APPID")
          rec = std::make_unique<RegAppTableRecord>();
        else if (known && type == "BLOCK_RECORD")
          rec = std::make_unique<BlockTableRecord>();
        else
          rec = std::make_unique<RawObject>(std::string(type));
        ObjectId id;
        if (!readRecord(std::move(rec), id, tableId)) return false;
        // Records are looked up by name, so one without a name makes the file bad.
        if (auto* r = As<SymbolTableRecord>(id); r && r->getName().empty()) return false;
        table->recordIdStorage().push_back(id);
      }
      if (pos_ >= groups_.size()) return false;
      ++pos_;  // ENDTAB
    }
    // An id is null for a table that the file lacks; ensureDefaults creates that one.
    db_.setTableIds(block, layer, ltype, style, appid);
    return pos_ < groups_.size();
  }

  // Entities up to a 0 group that is not an entity (ENDBLK, ENDSEC), appended to the record.
  bool entityRun(ObjectId recordId, bool entitiesSection) {
    ObjectId parent;  // the INSERT or POLYLINE whose sub-entities may follow
    bool rawParent = false;
    while (pos_ < groups_.size()) {
      if (groups_[pos_].code != 0) return false;
      std::string_view type = recordName();
      if (type == "ENDBLK" || type == "ENDSEC" || type == "EOF" || type == "SECTION" || type == "BLOCK")
        break;
      ++pos_;
      bool sub = type == "ATTRIB" || type == "VERTEX" || type == "SEQEND";
      // A part with no INSERT or POLYLINE open before it has nowhere to go.
      if (sub && parent.isNull()) return false;
      // Any other entity closes the open parent, even if no SEQEND came.
      if (!sub) parent = {}, rawParent = false;
      std::unique_ptr<DbObject> obj;
      // The parts of a parent kept as read are kept as read too, even where a type for them
      // exists.
      if (sub && rawParent)
        obj = std::make_unique<RawObject>(std::string(type));
      else if (type == "LINE")
        obj = std::make_unique<Line>();
      else if (type == "CIRCLE")
        obj = std::make_unique<Circle>();
      else if (type == "ARC")
        obj = std::make_unique<Arc>();
      else if (type == "ELLIPSE")
        obj = std::make_unique<Ellipse>();
      else if (type == "POINT")
        obj = std::make_unique<Point>();
      else if (type == "TEXT")
        obj = std::make_unique<Text>();
      else if (type == "SOLID")
        obj = std::make_unique<Solid>();
      else if (type == "TRACE")
        obj = std::make_unique<Trace>();
      else if (type == "3DFACE")
        obj = std::make_unique<Face>();
      else if (type == "MTEXT")
        obj = std::make_unique<MText>();
      else if (type == "SPLINE")
        obj = std::make_unique<Spline>();
      else if (type == "HATCH")
        obj = std::make_unique<Hatch>();
      else if (type == "LWPOLYLINE")
        obj = std::make_unique<Polyline>();
      else if (type == "INSERT")
        obj = std::make_unique<BlockReference>();
      else if (type == "ATTDEF")
        obj = std::make_unique<AttributeDefinition>();
      else if (type == "IMAGE")
        obj = std::make_unique<RasterImage>();
      else if (type == "ATTRIB")
        obj = std::make_unique<Attribute>();
      else if (type == "VERTEX" && As<PolyFaceMesh>(parent)) {
        // The kind of vertex decides the type to create, so its flags are looked up before the
        // record is read.
        int64_t flags = 0;
        for (size_t i = pos_; i < groups_.size() && groups_[i].code != 0; ++i)
          if (groups_[i].code == 70 && !parseInt(groups_[i].value, flags)) return false;
        // 128 alone marks a face record. 192, which is 128 and 64 together, marks a vertex with
        // coordinates.
        if ((flags & (128 | 64)) == 128)
          obj = std::make_unique<FaceRecord>();
        else
          obj = std::make_unique<PolyFaceMeshVertex>();
      } else if (type == "VERTEX") {
        auto* pl = As<PolylineWithVertices>(parent);
        obj = std::make_unique<PolylineVertex>(pl && pl->is3d());
      } else if (type == "SEQEND")
        obj = std::make_unique<SequenceEnd>();
      else if (type == "POLYLINE") {
        // The flags pick the type: 64 is tested first, then 16, then 8. Without a 70 group the
        // flags are 0 and the result is a 2D polyline.
        int64_t flags = 0;
        for (size_t i = pos_; i < groups_.size() && groups_[i].code != 0; ++i)
          if (groups_[i].code == 70 && !parseInt(groups_[i].value, flags)) return false;
        if (flags & 64)
          obj = std::make_unique<PolyFaceMesh>();
        else if (flags & 16)
          obj = std::make_unique<RawObject>("POLYLINE");  // polygon meshes are kept as read
        else if (flags & 8)
          obj = std::make_unique<Polyline3d>();
        else
          obj = std::make_unique<Polyline2d>();
      } else if (auto rxClass = findClassByDxfName(type);
                 rxClass && (obj = rxClass->create()) && dynamic_cast<Entity*>(obj.get())) {
        // An entity class of a library (registered in the class dictionary).
      } else {
        // Also takes the place of an object that a registered class has made but that is no
        // entity.
        obj = std::make_unique<RawObject>(std::string(type));
      }
      // Has to be found out before the object is moved into readRecord.
      bool isRaw = dynamic_cast<RawObject*>(obj.get()) != nullptr;
      bool paper = false;
      ObjectId id;
      if (!readRecord(std::move(obj), id, sub && !isRaw ? parent : recordId, &paper)) return false;
      if (auto* e = As<Entity>(id); e && e->layerId().isNull()) {
        // An entity without a layer is on layer "0".
        id.slot()->writer = true;
        e->setLayer(in_.layerNamed("0"));
        id.slot()->writer = false;
      }
      // A typed part is listed in its parent and not in the block record; the writer reaches it
      // through the parent.
      if (sub && !isRaw) {
        DbObject* p = As<DbObject>(parent);
        if (type == "SEQEND") {
          if (auto* ref = dynamic_cast<BlockReference*>(p))
            ref->setSequenceEnd(id);
          else if (auto* pl = dynamic_cast<PolylineWithVertices*>(p))
            pl->setSequenceEnd(id);
          else if (auto* mesh = dynamic_cast<PolyFaceMesh*>(p))
            mesh->setSequenceEnd(id);
          parent = {};
        } else if (type == "ATTRIB") {
          auto* ref = dynamic_cast<BlockReference*>(p);
          // An attribute can belong only to a block reference; under a polyline the file is bad.
          if (!ref) return false;
          ref->attributeStorage().push_back(id);
        } else if (auto* mesh = dynamic_cast<PolyFaceMesh*>(p)) {
          mesh->vertexStorage().push_back(id);
        } else {
          auto* pl = dynamic_cast<PolylineWithVertices*>(p);
          if (!pl) return false;
          auto* v = As<PolylineVertex>(id);
          v->setIs3d(pl->is3d());
          pl->vertexStorage().push_back(id);
        }
        continue;
      }
      // A top-level entity (or a sub-entity of a record kept as read, which follows it in order).
      ObjectId owner = recordId;
      // ENTITIES mixes both spaces, and a reported group 67 moves the entity to the paper space
      // record. In a block definition it moves nothing.
      if (entitiesSection && paper) owner = paperSpace_;
      if (!isRaw || !sub) As<DbObject>(id)->setOwnerId(owner);
      auto* rec = As<BlockTableRecord>(owner);
      if (!rec) return false;
      rec->entityStorage().push_back(id);
      // Remembers the entity in case parts follow, and whether they too must be kept as read.
      if (type == "INSERT" || type == "POLYLINE") parent = id, rawParent = isRaw;
      if (sub && type == "SEQEND") parent = {};
    }
    // True says only that the run stopped at a group it knows as an end. Which one it was is for
    // the caller to check.
    return pos_ < groups_.size();
  }

  bool ensureSpaces() {
    auto* table = As<SymbolTable>(db_.blockTableId());
    if (!table) return false;
    table->getAt("*Model_Space", modelSpace_);
    table->getAt("*Paper_Space", paperSpace_);
    return true;
  }

  // Makes a record for a BLOCK that has none in the tables. It gets a temporary handle until
  // finish.
  ObjectId addBlockRecord(const std::string& name) {
    auto* table = As<SymbolTable>(db_.blockTableId());
    if (!table) return {};
    auto rec = std::make_unique<BlockTableRecord>();
    rec->setName(name);
    ObjectId id;
    if (!attach(std::move(rec), Handle(), id)) return {};
    As<DbObject>(id)->setOwnerId(db_.blockTableId());
    table->recordIdStorage().push_back(id);
    return id;
  }

  bool blocks() {
    // Reading entities needs the layer table and the two spaces, so the defaults must be in place
    // first.
    if (!ensureDefaults()) return false;
    while (pos_ < groups_.size() && !at(0, "ENDSEC")) {
      if (!at(0, "BLOCK")) return false;
      ++pos_;
      ObjectId beginId;
      // The BLOCK record is read without an owner at first, since the block record it belongs to
      // can only be found by the name read here.
      if (!readRecord(std::make_unique<BlockMarker>(false), beginId, {})) return false;
      auto* begin = As<BlockMarker>(beginId);
      if (begin->name.empty()) return false;
      auto* table = As<SymbolTable>(db_.blockTableId());
      if (!table) return false;
      ObjectId recId;
      if (table->getAt(begin->name, recId) != eOk) recId = addBlockRecord(begin->name);
      auto* rec = As<BlockTableRecord>(recId);
      if (!rec || !rec->beginId().isNull()) return false;  // a block defined twice
      // Origin, flags and path are given in the BLOCK record but kept in the block's table record.
      rec->setOrigin(begin->base);
      rec->setBlockFlags(begin->flags);
      rec->setPathName(begin->path);
      begin->setOwnerId(recId);
      if (!entityRun(recId, false)) return false;
      // entityRun also stops at an ENDSEC or at the next BLOCK, which here means that the block
      // was never closed.
      if (!at(0, "ENDBLK")) return false;
      ++pos_;
      ObjectId endId;
      if (!readRecord(std::make_unique<BlockMarker>(true), endId, recId)) return false;
      // Set last; a non-null begin marker is what tells a second definition of the same name.
      rec->setMarkers(beginId, endId);
    }
    return pos_ < groups_.size();
  }

  bool entitiesSection() {
    if (!ensureDefaults()) return false;
    if (!entityRun(modelSpace_, true)) return false;
    return at(0, "ENDSEC");
  }

  bool objects() {
    bool first = true;
    while (pos_ < groups_.size() && !at(0, "ENDSEC")) {
      if (groups_[pos_].code != 0 || at(0, "EOF") || at(0, "SECTION")) return false;
      std::string_view type = recordName();
      ++pos_;
      std::unique_ptr<DbObject> obj;
      if (type == "DICTIONARY")
        obj = std::make_unique<DbDictionary>();
      else if (type == "XRECORD")
        obj = std::make_unique<Xrecord>();
      else if (type == "LAYOUT")
        obj = std::make_unique<Layout>();
      else if (type == "IMAGEDEF")
        obj = std::make_unique<RasterImageDef>();
      else if (auto rxClass = findClassByDxfName(type))
        obj = rxClass->create();
      else
        obj = std::make_unique<RawObject>(std::string(type));
      bool isDict = type == "DICTIONARY";
      ObjectId id;
      if (!readRecord(std::move(obj), id, {})) return false;
      // Only the very first object of the section can become the named objects dictionary; finish
      // creates an empty one if there is none.
      if (first && isDict) db_.setNamedObjectsDictionaryId(id);
      first = false;
    }
    return pos_ < groups_.size();
  }

  // Tables and records that every drawing has; files of older or leaner writers may lack them.
  bool ensureDefaults() {
    if (defaultsDone_) return true;
    // Runs once, for whichever of blocks, entitiesSection and finish comes first. From then on
    // tables refuses to run.
    defaultsDone_ = true;
    ObjectId ids[5] = {db_.blockTableId(), db_.layerTableId(), db_.linetypeTableId(), db_.textStyleTableId(),
                       db_.regAppTableId()};
    const char* names[5] = {"BLOCK_RECORD", "LAYER", "LTYPE", "STYLE", "APPID"};
    // A damaged file can name as a table what is none: such a table is made anew.
    for (int i = 0; i < 5; ++i)
      if (!As<SymbolTable>(ids[i])) {
        // attach writes the new table's id straight into ids, from where setTableIds takes it.
        if (!attach(std::make_unique<SymbolTable>(names[i]), Handle(), ids[i])) return false;
      }
    db_.setTableIds(ids[0], ids[1], ids[2], ids[3], ids[4]);
    auto addRecord = [&](ObjectId tableId, std::unique_ptr<SymbolTableRecord> rec, const char* name) {
      auto* table = As<SymbolTable>(tableId);
      // A record that the file has is left as read.
      if (table->has(name)) return;
      rec->setName(name);
      ObjectId id;
      if (!attach(std::move(rec), Handle(), id)) return;
      As<DbObject>(id)->setOwnerId(tableId);
      table->recordIdStorage().push_back(id);
    };
    addRecord(ids[1], std::make_unique<LayerTableRecord>(), "0");
    for (const char* lt : {"ByBlock", "ByLayer", "Continuous"})
      addRecord(ids[2], std::make_unique<LinetypeTableRecord>(), lt);
    addRecord(ids[3], std::make_unique<TextStyleTableRecord>(), "Standard");
    addRecord(ids[4], std::make_unique<RegAppTableRecord>(), "ACAD");
    addRecord(ids[0], std::make_unique<BlockTableRecord>(), "*Model_Space");
    addRecord(ids[0], std::make_unique<BlockTableRecord>(), "*Paper_Space");
    return ensureSpaces();
  }

  // Completes and checks what the sections left open. Temporary handles are replaced after the
  // checks, and layouts are linked after that.
  Status finish() {
    if (!ensureDefaults()) return eBadDxfFile;
    // Every block record gets its BLOCK and ENDBLK records.
    for (ObjectId recId : As<SymbolTable>(db_.blockTableId())->recordIds()) {
      auto* rec = As<BlockTableRecord>(recId);
      if (!rec) return eBadDxfFile;
      // No BLOCK was read for this record, as happens with the default spaces just made.
      if (rec->beginId().isNull()) {
        ObjectId b, e;
        if (!attach(std::make_unique<BlockMarker>(false), Handle(), b) ||
            !attach(std::make_unique<BlockMarker>(true), Handle(), e))
          return eBadDxfFile;
        As<DbObject>(b)->setOwnerId(recId);
        As<DbObject>(e)->setOwnerId(recId);
        rec->setMarkers(b, e);
      }
    }
    if (db_.namedObjectsDictionaryId().isNull()) {
      ObjectId nod;
      if (!attach(std::make_unique<DbDictionary>(), Handle(), nod)) return eBadDxfFile;
      db_.setNamedObjectsDictionaryId(nod);
    }
    // Links: every handle named must belong to an object of the file.
    for (const auto& [h, slot] : db_.slots())
      if (!slot->object) return eBadDxfFile;
    // Block references name their block.
    auto* blockTable = As<SymbolTable>(db_.blockTableId());
    for (const auto& [h, slot] : db_.slots()) {
      if (auto* ref = dynamic_cast<BlockReference*>(slot->object.get())) {
        // An INSERT gives its block by name, and the block may be read after it, so the name is
        // resolved only now.
        ObjectId block;
        if (blockTable->getAt(ref->pendingBlockName(), block) != eOk) return eBadDxfFile;
        auto* rec = As<BlockTableRecord>(block);
        // The records of layouts cannot be inserted as blocks.
        if (!rec || rec->isLayout()) return eBadDxfFile;
        slot->writer = true;
        ref->setBlockTableRecord(block);
        slot->writer = false;
        ref->pendingBlockName({});
      }
      // Owners must be objects of the file; an extension dictionary must be a dictionary.
      if (!slot->object->extensionDictionary().isNull() &&
          !As<DbDictionary>(slot->object->extensionDictionary()))
        return eBadDxfFile;
    }
    // Objects read without a handle get free ones.
    if (handseed_ > 0 && handseed_ < kTempHandleBase) db_.raiseHandseed(handseed_ - 1);
    // Rekeying changes the map of slots, so it must stay outside the loops that walk it. The
    // temporary keys run from the base without gaps.
    for (uint64_t i = 0; i < tempCount_; ++i) Database::Internal::rekey(db_, kTempHandleBase + i);
    linkLayouts();
    ensureStandardLayouts(db_);
    // After a read the current layer is layer "0".
    Database::Internal::clayer(db_) = db_.layerZero();
    return eOk;
  }

  // Block records and layouts name each other by handle; a name that leads nowhere stays as read.
  void linkLayouts() {
    auto find = [&](const std::string& text) {
      Handle h;
      // Text that is no handle gives a null id here, where idOf would make the whole read fail.
      return Handle::parse(Trim(text), h) ? db_.findHandle(h) : ObjectId();
    };
    for (const auto& [h, slot] : db_.slots()) {
      if (auto* rec = dynamic_cast<BlockTableRecord*>(slot->object.get());
          rec && !rec->pendingLayout().empty()) {
        // Layouts may be read after block records, so until now the record held only the text of
        // the handle.
        ObjectId layout = find(rec->pendingLayout());
        if (As<Layout>(layout))
          rec->setLayoutId(layout);
        else
          rec->addUnknownGroup(rec->recordMarker(), {340, rec->pendingLayout()});
        rec->clearPendingLayout();
      } else if (auto* layout = dynamic_cast<Layout*>(slot->object.get())) {
        ObjectId record = find(layout->pendingBlockRecord());
        if (As<BlockTableRecord>(record)) layout->setBlockTableRecordId(record);
      }
    }
  }

  Database& db_;
  std::string_view text_;
  // Owns the text that the groups point into after a conversion from the code page.
  std::string converted_;
  std::deque<std::string> decoded_;  // values in the caret form, decoded
  std::vector<Group> groups_;
  std::vector<RawGroup> ignored_;
  bool tooLong_ = false;
  const DxfReadProgress* progress_ = nullptr;
  int percent_ = 0;  // the last reported
  int parseFrom_ = 0;
  bool cancelled_ = false;
  // The group index from which the next report is due; it keeps the callback from being asked at
  // every record.
  size_t nextReport_ = 0;
  size_t pos_ = 0;
  DxfIn in_;
  // The number of temporary handles given out, and the offset of the next one from the base.
  uint64_t tempCount_ = 0;
  // 0 as long as the file gave no seed.
  uint64_t handseed_ = 0;
  // Doubles as the sign that reading has gone past the tables.
  bool defaultsDone_ = false;
  ObjectId modelSpace_, paperSpace_;
};

}  // namespace

namespace {

// Reading the file is the first share of a read that reports progress; building the objects the rest.
constexpr int kFileReadPercent = 40;

}  // namespace

Status Database::readDxfText(std::string_view text) {
  return readDxfText(text, nullptr, 0);
}

Status Database::readDxfText(std::string_view text, const DxfReadProgress* progress, int firstPercent) {
  // Everything is read into a database of its own. If the read fails or is cancelled, it is thrown
  // away and this one stays as it was.
  Database fresh(false);
  Status s = Reader(fresh, text, progress, firstPercent).run();
  if (s != eOk) return s;
  // The groups may point into text, but what the objects keep of the raw values is copied into
  // strings.
  takeOver(fresh);
  return eOk;
}

Status Database::readDxfFile(const std::string& path, const DxfReadProgress& progress) {
  // Turns away directories, pipes and the like before they are opened.
  if (!os::IsRegularFile(path)) return eFileAccessErr;
  std::FILE* file = os::OpenFile(path, "rb");
  if (!file) return eFileAccessErr;
  struct stat info {};
  // 0 if the size cannot be had, in which case the reading share passes without reports.
  const uint64_t total = ::fstat(::fileno(file), &info) == 0 && info.st_size > 0 ? uint64_t(info.st_size) : 0;
  uint64_t done = 0, nextReport = kDxfProgressStep;
  int percent = 0;
  // Read in pieces, each line measured as it comes: an over-long one ends the read at once.
  std::string text;
  std::vector<char> piece(1 << 16);
  // The length of the current line so far, carried over from piece to piece: a line of 70000 bytes
  // from the start of the file counts 65536 in the first piece and 4464 in the second.
  size_t line = 0;
  Status status = eOk;
  while (status == eOk) {
    const size_t n = std::fread(piece.data(), 1, piece.size(), file);
    if (n == 0) {
      if (std::ferror(file)) status = eFileAccessErr;
      break;
    }
    for (const char *p = piece.data(), *end = p + n; p < end;) {
      const auto* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      line += static_cast<size_t>((newline ? newline : end) - p);
      if (line > kMaxDxfLine) {
        // The break leaves only the inner loop; the status then ends the outer one.
        status = eDxfLineTooLong;
        break;
      }
      if (newline) line = 0;
      p = newline ? newline + 1 : end;
    }
    text.append(piece.data(), n);
    done += n;
    if (progress && total && done >= nextReport && status == eOk) {
      nextReport = done + kDxfProgressStep;
      // With half of the file read this gives 20 percent. The minimum holds it at 40 if the file
      // grows while it is being read.
      const int now = static_cast<int>(kFileReadPercent * std::min(done, total) / total);
      if (now > percent) {
        percent = now;
        if (!progress(percent)) status = eDxfReadCancelled;
      }
    }
  }
  // Every way out of the loop passes here, so errors and cancels close the file too.
  std::fclose(file);
  if (status != eOk) return status;
  // Building goes on from the percentage last reported. A file smaller than one progress step
  // reported nothing, so building then covers the range from 0 to 100.
  return progress ? readDxfText(text, &progress, percent) : readDxfText(text);
}

}  // namespace cad
