/*
 * Stores named settings, either single values or structured records, in two in-memory tables, in a
 * dictionary of the drawing or in a dictionary attached to one object. The typed public operations
 * wrap their value and pass it to get, set or add, which upper-case the name and pick the place by
 * scope; containers go to the record functions in the same way. Dictionaries are opened under a
 * document lock and hold the values as Xrecords. The helpers share db_, so getDatabase() has to
 * run before they open anything.
 */
#include "MarvekVars.h"

#include "cad/DocLock.h"
#include "cad/Objects.h"
#include "sketchport/Sketchport.h"

#include <algorithm>
#include <cstring>
#include <optional>

using namespace cad;

namespace {

constexpr const char* kObjectDictName = "MarvekObjectDict";
// Integers are stored under 90 as well, so this code alone does not tell a record from an integer
// setting.
constexpr int kRecordVersionCode = 90;

// Not owned here, so it has to be reset before the service it points to is destroyed.
MARVEKVARS* g_vars = nullptr;

// Upper case as the platform's text functions make it: ASCII, Latin-1 letters and Cyrillic.
void Upper(std::string& s) {
  // Walks the UTF-8 bytes and picks two-byte letters by their lead byte. Every change keeps the
  // length, which is why it can work in place; other characters pass through.
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 'a' && c <= 'z') {
      s[i] = static_cast<char>(c - 32);
    } else if (c == 0xC3 && i + 1 < s.size()) {
      unsigned char d = static_cast<unsigned char>(s[i + 1]);
      // 0xB7 is the division sign, which has no capital. For example ä, C3 A4, becomes Ä, C3 84,
      // while ß and ÿ lie outside the range and stay.
      if (d >= 0xA0 && d <= 0xBE && d != 0xB7) s[i + 1] = static_cast<char>(d - 32);  // U+00E0..U+00FE
      ++i;
    } else if (c == 0xD0 && i + 1 < s.size()) {
      unsigned char d = static_cast<unsigned char>(s[i + 1]);
      if (d >= 0xB0 && d <= 0xBF) s[i + 1] = static_cast<char>(d - 32);  // U+0430..U+043F
      ++i;
    } else if (c == 0xD1 && i + 1 < s.size()) {
      unsigned char d = static_cast<unsigned char>(s[i + 1]);
      // These letters have their capitals under the other lead byte, so both bytes change: D1 80
      // becomes D0 A0.
      if (d >= 0x80 && d <= 0x8F) {  // U+0440..U+044F
        s[i] = static_cast<char>(0xD0);
        s[i + 1] = static_cast<char>(d + 0x20);
      }
      ++i;
    }
  }
}

// The item code a value of this kind is stored under; readEntry compares it with the first item to
// reject entries of another kind.
int CodeOf(MARVEKVARS::Kind kind) {
  switch (kind) {
    case MARVEKVARS::Kind::kReal:
      return 140;
    case MARVEKVARS::Kind::kInt:
      return 90;
    case MARVEKVARS::Kind::kText:
      break;
  }
  return 300;
}

// Class names for entries kept as plain objects instead of Xrecords; legacyClass resolves them at
// run time.
const char* LegacyName(MARVEKVARS::Kind kind) {
  switch (kind) {
    case MARVEKVARS::Kind::kReal:
      return "AcDbDouble";
    case MARVEKVARS::Kind::kInt:
      return "AcDbInt";
    case MARVEKVARS::Kind::kText:
      break;
  }
  return "AcDbString";
}

// The items of a value: one item, a text a run of 300 items.
ResBufPtr ItemsOf(const MARVEKVARS::Stored& v, int flag) {
  RESBUFCLASS list;
  switch (v.kind) {
    case MARVEKVARS::Kind::kReal:
      list.Add(140, v.real);
      break;
    case MARVEKVARS::Kind::kInt:
      list.Add(90, static_cast<int64_t>(v.integer));
      break;
    case MARVEKVARS::Kind::kText:
      // The flag concerns texts alone; add passes 1, setString hands on its caller's.
      list.Add(300, v.text, flag);
      break;
  }
  return list.Detach();
}

ResBufPtr RecordItems(const MarvekVarsContainer& record) {
  RESBUFCLASS list;
  // The version has to come first: getRecord checks this item and gives the record what follows
  // it.
  list.Add(kRecordVersionCode, static_cast<int64_t>(record.version));
  record.writeToResbuf(list);
  return list.Detach();
}

// Closes what it holds when it goes.
class Opened {
 public:
  Opened() = default;
  explicit Opened(DbObject* o) : object_(o) {}
  ~Opened() { reset(); }
  // A copy would close the same object a second time.
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;
  void reset(DbObject* o = nullptr) {
    if (object_) object_->close();
    object_ = o;
  }
  DbObject* get() const { return object_; }

 private:
  DbObject* object_ = nullptr;
};

// A dictionary entry; an erased entry counts as missing.
Status LookUp(const DbDictionary& dict, const std::string& key, ObjectId& id) {
  Status s = dict.getAt(key, id);
  // Treating both alike lets callers insert a new entry under the name of an erased one.
  return s == eWasErased ? eKeyNotFound : s;
}

// Inserts an object under key; an invalid-input answer is tried once more.
Status Insert(DbDictionary& dict, const std::string& key, std::unique_ptr<DbObject> object) {
  // Cloned before the first try because setAt takes the object away, which would leave nothing to
  // insert the second time.
  std::unique_ptr<DbObject> spare = object->cloneObject();
  ObjectId id;
  Status s = dict.setAt(key, std::move(object), id);
  if (s == eInvalidInput) s = dict.setAt(key, std::move(spare), id);
  return s;
}

// Looks an entry up, closes the dictionary and opens the entry; false when a step fails.
template <class T>
bool OpenEntry(DbDictionary* dict, const std::string& name, OpenMode mode, T*& entry) {
  ObjectId id;
  Status s = LookUp(*dict, name, id);
  // Closed whether or not the entry was found, so callers must not use or close the dictionary
  // after this call.
  dict->close();
  return s == eOk && openObject(entry, id, mode) == eOk;
}

std::unique_ptr<Xrecord> NewXrecord(ResBufPtr items) {
  auto x = std::make_unique<Xrecord>();
  // A null result makes the add functions answer 0.
  if (x->setFromRbChain(items.get()) != eOk) return nullptr;
  return x;
}

}  // namespace

MARVEKVARS* getMarvekVars() {
  return g_vars;
}

void setMarvekVars(MARVEKVARS* vars) {
  g_vars = vars;
}

// Without a database the service follows the working one, looked up again at each getDatabase();
// with one it stays there until setDatabase() changes it.
MARVEKVARS::MARVEKVARS(Database* db, Callback first, Callback second, Callback third)
    : db_(db), followsWorkingDb_(db == nullptr) {
  Callback given[3] = {first, second, third};
  for (int i = 0; i < 3; ++i)
    if (given[i]) callbacks_[i].push_back(given[i]);
  // With a database given, the second callback already runs here, before the constructor returns.
  if (db)
    for (Callback cb : callbacks_[1]) cb(this);
}

MARVEKVARS::~MARVEKVARS() = default;

Database* MARVEKVARS::getDatabase() {
  // Refreshes db_, which the functions below read directly, so they follow a change of the working
  // drawing.
  if (followsWorkingDb_ || !db_) db_ = workingDatabase();
  return db_;
}

void MARVEKVARS::setDatabase(Database* db) {
  db_ = db;
  // Passing null puts the service back to following the working drawing.
  followsWorkingDb_ = db == nullptr;
}

// ---- Drawing dictionaries

Status MARVEKVARS::openVarsDictionary(OpenMode mode, DbDictionary*& dict) {
  // Cleared first because set() still tests the pointer after a failed open.
  dict = nullptr;
  if (!db_) return eNullObjectId;
  DbDictionary* nod = nullptr;
  // Opened for write even when the caller wants to read, since a missing settings dictionary is
  // created here.
  if (Status s = openObject(nod, db_->namedObjectsDictionaryId(), OpenMode::kForWrite); s != eOk) return s;
  Opened closeNod(nod);
  ObjectId id;
  Status s = LookUp(*nod, dictName_, id);
  if (s == eKeyNotFound) {
    s = Insert(*nod, dictName_, std::make_unique<DbDictionary>());
    // Looked up again because Insert does not hand back the new entry's id.
    if (s == eOk) s = LookUp(*nod, dictName_, id);
  }
  if (s != eOk) return s;
  return openObject(dict, id, mode);
}

// Finds the settings dictionary below the object's extension dictionary. A missing extension
// dictionary is created in write mode only, but a missing settings dictionary inside an existing
// one is created in either mode. The result is handed back open, and closing it is up to the
// caller.
Status MARVEKVARS::openObjectDictionary(DbObject* object, OpenMode mode, DbDictionary*& dict) {
  dict = nullptr;
  ObjectId xid = object->extensionDictionary();
  if (xid.isNull() || !xid.isValid()) {
    if (mode != OpenMode::kForWrite) return eKeyNotFound;
    Status s = object->upgradeOpen();
    // An object that was already open for writing serves just as well as one upgraded now.
    if (s != eOk && s != eWasOpenedForWrite) return s;
    if (s = object->createExtensionDictionary(); s != eOk) return s;
    xid = object->extensionDictionary();
    DbDictionary* xdict = nullptr;
    if (s = openObject(xdict, xid, OpenMode::kForWrite); s != eOk) return s;
    xdict->setTreatElementsAsHard(true);
    // Closed here because the shared path below opens it again for reading.
    xdict->close();
  }
  DbDictionary* xdict = nullptr;
  if (Status s = openObject(xdict, xid, OpenMode::kForRead); s != eOk) return s;
  Opened closeXdict(xdict);
  ObjectId id;
  Status s = LookUp(*xdict, kObjectDictName, id);
  if (s == eKeyNotFound) {
    auto sub = std::make_unique<DbDictionary>();
    sub->setTreatElementsAsHard(true);
    // Opened for reading so far; write access is needed only when there is something to insert.
    s = xdict->upgradeOpen();
    if (s == eOk || s == eWasOpenedForWrite) s = Insert(*xdict, kObjectDictName, std::move(sub));
    if (s == eOk) s = LookUp(*xdict, kObjectDictName, id);
  }
  if (s != eOk) return s;
  return openObject(dict, id, mode);
}

// Released in the reverse order of taking: the lock, then the object.
struct MARVEKVARS::ScopeAccess {
  ~ScopeAccess() {
    // Reset by hand, as the member would otherwise be destroyed after this body and so after the
    // object is closed.
    lock.reset();
    if (object) object->close();
  }
  DbObject* object = nullptr;
  std::optional<DocLock> lock;
};

// Opens the settings dictionary of an object, or of the drawing when obj is null. Whatever was
// taken before a failure stays in access and is released with it, so the caller must keep access
// alive as long as it uses the dictionary or an entry.
bool MARVEKVARS::openScope(const ObjectId* obj, OpenMode mode, ScopeAccess& access, DbDictionary*& dict) {
  if (obj) {
    DbObject* object = nullptr;
    if (openObject(object, *obj, OpenMode::kForRead) != eOk) return false;
    access.object = object;
  }
  // Takes db_ as it stands, hence the getDatabase() check in the callers.
  access.lock.emplace(db_);
  if (access.lock->lockStatus() != eOk) return false;
  Status s = access.object ? openObjectDictionary(access.object, mode, dict) : openVarsDictionary(mode, dict);
  return s == eOk;
}

std::shared_ptr<const RxClass> MARVEKVARS::legacyClass(Kind kind) {
  auto& cached = legacy_[static_cast<int>(kind)];
  // A class that is not found is not remembered, so the next call tries again.
  if (!cached) cached = findClass(LegacyName(kind));
  return cached;
}

// Fills the member of out that belongs to the kind, and leaves out alone when it answers false.
// The legacy switch admits entries that are plain objects and not Xrecords.
bool MARVEKVARS::readEntry(DbObject* entry, Kind kind, Stored& out, bool legacy) {
  if (auto* x = dynamic_cast<Xrecord*>(entry)) {
    const std::vector<ResItem>& items = x->items();
    // No conversion between kinds: an integer entry, code 90, read as a real, code 140, fails
    // here.
    if (items.empty() || items.front().restype != CodeOf(kind)) return false;
    switch (kind) {
      case Kind::kReal:
        if (auto* d = std::get_if<double>(&items.front().value)) return out.real = *d, true;
        return false;
      case Kind::kInt:
        if (auto* i = std::get_if<int32_t>(&items.front().value)) return out.integer = *i, true;
        return false;
      case Kind::kText: {
        std::string text;
        // A text may be spread over several items; the pieces are joined up to the first item that
        // is not a text piece.
        for (const ResItem& item : items) {
          const std::string* piece = std::get_if<std::string>(&item.value);
          if (item.restype != 300 || !piece) break;
          text += *piece;
        }
        out.text = std::move(text);
        return true;
      }
    }
    return false;
  }
  if (!legacy) return false;
  auto cls = legacyClass(kind);
  // Holds the object to the requested kind before the casts below choose how its value is read.
  if (!cls || !cls->isInstance(entry)) return false;
  if (auto* d = dynamic_cast<DbDouble*>(entry)) return out.real = d->value(), true;
  if (auto* i = dynamic_cast<DbInt*>(entry)) return out.integer = i->value(), true;
  if (auto* t = dynamic_cast<DbString*>(entry)) return out.text = t->value(), true;
  return false;
}

// An Xrecord has its whole chain replaced without a look at the kind it held, so a set can turn an
// integer entry into a text. A plain object accepts a value of its own kind alone.
bool MARVEKVARS::writeEntry(DbObject* entry, const Stored& value, int flag, bool legacy) {
  if (auto* x = dynamic_cast<Xrecord*>(entry)) {
    ResBufPtr items = ItemsOf(value, flag);
    return x->setFromRbChain(items.get()) == eOk;
  }
  if (!legacy) return false;
  auto cls = legacyClass(value.kind);
  if (!cls || !cls->isInstance(entry)) return false;
  if (auto* d = dynamic_cast<DbDouble*>(entry)) return d->setValue(value.real) == eOk;
  if (auto* i = dynamic_cast<DbInt*>(entry)) return i->setValue(value.integer) == eOk;
  if (auto* t = dynamic_cast<DbString*>(entry)) return t->setValue(value.text) == eOk;
  return false;
}

// ---- Tables

bool MARVEKVARS::getTables(const std::string& name, Stored& out) {
  // The configuration table is searched first whichever table scope was asked for, so it wins when
  // both hold the name. The kind preset in out selects the list.
  for (Tables* t : {&config_, &memory_}) {
    switch (out.kind) {
      case Kind::kReal:
        for (const auto& e : t->doubles)
          if (e.name == name) return out.real = e.value, true;
        break;
      case Kind::kInt:
        for (const auto& e : t->ints)
          if (e.name == name) return out.integer = e.value, true;
        break;
      case Kind::kText:
        for (const auto& e : t->strings)
          if (e.name == name) return out.text = e.value, true;
        break;
    }
  }
  return false;
}

bool MARVEKVARS::setTables(const std::string& name, const Stored& value) {
  // Changes the first match in the same search order as getTables; an unknown name is not created,
  // which is addTable's part.
  for (Tables* t : {&config_, &memory_}) {
    switch (value.kind) {
      case Kind::kReal:
        for (auto& e : t->doubles)
          if (e.name == name) return e.value = value.real, true;
        break;
      case Kind::kInt:
        for (auto& e : t->ints)
          if (e.name == name) return e.value = value.integer, true;
        break;
      case Kind::kText:
        for (auto& e : t->strings)
          if (e.name == name) return e.value = value.text, true;
        break;
    }
  }
  return false;
}

int MARVEKVARS::addTable(Tables& t, const std::string& name, const Stored& def) {
  // Answers 1 for a name already present, keeping its value, and 2 for a new one; the dictionary
  // branches of add use the same numbers and 0 for failure.
  auto addTo = [&](auto& list, const auto& value) {
    for (const auto& e : list)
      if (e.name == name) return 1;
    list.push_back({name, value});
    return 2;
  };
  switch (def.kind) {
    case Kind::kReal:
      return addTo(t.doubles, def.real);
    case Kind::kInt:
      return addTo(t.ints, def.integer);
    case Kind::kText:
      break;
  }
  return addTo(t.strings, def.text);
}

// ---- Get, set, add

bool MARVEKVARS::get(std::string& name, Kind kind, Stored& out, int scope, const ObjectId& obj) {
  Upper(name);
  // Read into a local first, so out keeps its value when the search fails.
  Stored found;
  found.kind = kind;
  bool toTables = scope == kVarsConfig || scope == kVarsMemory;
  if (scope == kVarsDrawing || scope == kVarsDrawingFirst) {
    if (getDatabase()) {
      DocLock lock(db_);
      if (lock.lockStatus() != eOk) {
        // Without the lock, the drawing-first scope turns to the tables and the plain drawing
        // scope finds nothing.
        toTables = scope == kVarsDrawingFirst;
      } else {
        DbDictionary* dict = nullptr;
        if (openVarsDictionary(OpenMode::kForRead, dict) == eOk) {
          ObjectId id;
          Status s = LookUp(*dict, name, id);
          dict->close();
          if (s == eOk) {
            DbObject* entry = nullptr;
            // An entry that exists but cannot be opened or has another kind ends the search, even
            // in the drawing-first scope.
            if (openObject(entry, id, OpenMode::kForRead) != eOk) return false;
            Opened closeEntry(entry);
            if (!readEntry(entry, kind, found, true)) return false;
            out = std::move(found);
            return true;
          }
          // Only a missing entry permits the fallback; another lookup error does not.
          toTables = scope == kVarsDrawingFirst && s == eKeyNotFound;
        }
      }
    }
  }
  // With no drawing at all, the tables answer for every scope.
  if (toTables || !getDatabase()) {
    if (getTables(name, found)) {
      out = std::move(found);
      return true;
    }
  }
  if (scope != kVarsObject || !getDatabase()) return false;
  ScopeAccess access;
  DbDictionary* dict = nullptr;
  if (!openScope(&obj, OpenMode::kForRead, access, dict)) return false;
  DbObject* entry = nullptr;
  if (!OpenEntry(dict, name, OpenMode::kForRead, entry)) return false;
  Opened closeEntry(entry);
  // On an object only Xrecords are accepted; plain value objects are read from the drawing's
  // dictionary alone.
  if (!readEntry(entry, kind, found, false)) return false;
  out = std::move(found);
  return true;
}

// Changes a value that already exists and answers false for an unknown name; creating entries is
// left to add. The dictionaries on the way to the entry may still be created.
bool MARVEKVARS::set(std::string& name, const Stored& value, int scope, int flag, const ObjectId& obj) {
  Upper(name);
  if (scope == kVarsConfigAndDrawing) {
    set(name, value, kVarsDrawing, flag, obj);
    // The answer is that of the table write; the drawing's result does not enter into it.
    return set(name, value, kVarsConfig, flag, obj);
  }
  bool toTables = scope == kVarsConfig || scope == kVarsMemory;
  if (scope == kVarsDrawing || scope == kVarsDrawingFirst) {
    if (getDatabase()) {
      DocLock lock(db_);
      if (lock.lockStatus() == eOk) {
        DbDictionary* dict = nullptr;
        // A failed open ends a plain drawing write, while the drawing-first scope goes on to the
        // tables with dict still null.
        if (openVarsDictionary(OpenMode::kForWrite, dict) != eOk && scope == kVarsDrawing) return false;
        if (dict) {
          ObjectId id;
          Status s = LookUp(*dict, name, id);
          dict->close();
          DbObject* entry = nullptr;
          if (s == eOk && openObject(entry, id, OpenMode::kForWrite) == eOk) {
            Opened closeEntry(entry);
            // Once the entry is open its result is final, and the tables are not tried.
            return writeEntry(entry, value, flag, true);
          }
        }
      }
      // Reached when the lock, the dictionary or the entry could not be had. Any of these sends a
      // drawing-first write to the tables, whereas get falls back on fewer grounds.
      toTables = toTables || scope == kVarsDrawingFirst;
    }
  }
  if ((toTables || !getDatabase()) && setTables(name, value)) return true;
  if (scope != kVarsObject || !getDatabase()) return false;
  ScopeAccess access;
  DbDictionary* dict = nullptr;
  if (!openScope(&obj, OpenMode::kForWrite, access, dict)) return false;
  DbObject* entry = nullptr;
  if (!OpenEntry(dict, name, OpenMode::kForWrite, entry)) return false;
  Opened closeEntry(entry);
  return writeEntry(entry, value, flag, false);
}

// Creates a setting where none exists and answers 2 when created, 1 when it was there, 0 on
// failure. An existing value is kept.
int MARVEKVARS::add(std::string& name, const Stored& def, int scope, const ObjectId& obj) {
  Upper(name);
  switch (scope) {
    case kVarsConfigAndDrawing: {
      Stored value = def;
      // A value already configured goes before the default: with 5 in the configuration and a
      // default of 3, a new drawing entry gets 5.
      if (add(name, def, kVarsConfig, obj) == 1) get(name, def.kind, value, kVarsConfig, obj);
      return add(name, value, kVarsDrawing, obj);
    }
    case kVarsConfig:
      return addTable(config_, name, def);
    case kVarsMemory:
      return addTable(memory_, name, def);
    case kVarsDrawing: {
      if (!getDatabase()) return 0;
      ScopeAccess access;
      DbDictionary* dict = nullptr;
      if (!openScope(nullptr, OpenMode::kForWrite, access, dict)) return 0;
      // Declared after access, so the dictionary is closed before the lock is released.
      Opened closeDict(dict);
      ObjectId id;
      Status s = LookUp(*dict, name, id);
      if (s == eKeyNotFound) {
        auto x = NewXrecord(ItemsOf(def, 1));
        return x && Insert(*dict, name, std::move(x)) == eOk ? 2 : 0;
      }
      if (s != eOk) return 0;
      Stored value = def;
      {
        // The inner block closes the old entry before a new Xrecord is put under the same name.
        DbObject* entry = nullptr;
        if (openObject(entry, id, OpenMode::kForRead) != eOk) return 0;
        Opened closeEntry(entry);
        if (dynamic_cast<Xrecord*>(entry)) return 1;
        // Another kind of object: an older one of this type hands its value on, anything else
        // gives way to the default.
        readEntry(entry, def.kind, value, true);
      }
      auto x = NewXrecord(ItemsOf(value, 1));
      // Answers 1 and not 2 because the name was already there, though its object is new.
      return x && Insert(*dict, name, std::move(x)) == eOk ? 1 : 0;
    }
    case kVarsObject: {
      if (!getDatabase()) return 0;
      ScopeAccess access;
      DbDictionary* dict = nullptr;
      if (!openScope(&obj, OpenMode::kForWrite, access, dict)) return 0;
      Opened closeDict(dict);
      ObjectId id;
      Status s = LookUp(*dict, name, id);
      // Unlike in the drawing scope, an existing entry is left as it is, whatever its type.
      if (s == eOk) return 1;
      if (s != eKeyNotFound) return 0;
      auto x = NewXrecord(ItemsOf(def, 1));
      return x && Insert(*dict, name, std::move(x)) == eOk ? 2 : 0;
    }
    default:
      // The drawing-first scope ends here as well, so it can read and change settings but not add
      // them.
      return 0;
  }
}

// ---- Structured records

bool MARVEKVARS::getRecord(const std::string& name, MarvekVarsContainer* record, int scope,
                           const ObjectId& obj) {
  // Records exist in dictionaries only, so the table scopes are refused. The name is used as
  // given; the container operations upper-case it beforehand.
  if (!record || (scope != kVarsDrawing && scope != kVarsObject) || !getDatabase()) return false;
  ScopeAccess access;
  DbDictionary* dict = nullptr;
  if (!openScope(scope == kVarsObject ? &obj : nullptr, OpenMode::kForRead, access, dict)) return false;
  Xrecord* x = nullptr;
  if (!OpenEntry(dict, name, OpenMode::kForRead, x)) return false;
  Opened closeEntry(x);
  const std::vector<ResItem>& items = x->items();
  if (items.empty() || items.front().restype != kRecordVersionCode) return false;
  const int32_t* version = std::get_if<int32_t>(&items.front().value);
  if (!version) return false;
  // Set before the remaining items are read, so the record knows its version by then.
  record->version = *version;
  ResBufPtr chain = x->rbChain();
  // Detaches everything behind the version item, which is the part writeToResbuf produced.
  RESBUFCLASS rest(std::move(chain->rbnext));
  record->readFromResbuf(rest);
  return true;
}

bool MARVEKVARS::setRecord(const std::string& name, const MarvekVarsContainer* record, int scope,
                           const ObjectId& obj) {
  if (!record) return false;
  if (scope == kVarsConfigAndDrawing) {
    // The drawing is still written in this scope, although the answer is false either way.
    setRecord(name, record, kVarsDrawing, obj);
    return false;  // records have no table form
  }
  if ((scope != kVarsDrawing && scope != kVarsObject) || !getDatabase()) return false;
  ScopeAccess access;
  DbDictionary* dict = nullptr;
  if (!openScope(scope == kVarsObject ? &obj : nullptr, OpenMode::kForWrite, access, dict)) return false;
  Xrecord* x = nullptr;
  if (!OpenEntry(dict, name, OpenMode::kForWrite, x)) return false;
  Opened closeEntry(x);
  ResBufPtr items = RecordItems(*record);
  return x->setFromRbChain(items.get()) == eOk;
}

int MARVEKVARS::addRecord(const std::string& name, const MarvekVarsContainer* record, int scope,
                          const ObjectId& obj) {
  if (!record || (scope != kVarsDrawing && scope != kVarsObject) || !getDatabase()) return 0;
  ScopeAccess access;
  DbDictionary* dict = nullptr;
  if (!openScope(scope == kVarsObject ? &obj : nullptr, OpenMode::kForWrite, access, dict)) return 0;
  Opened closeDict(dict);
  ObjectId id;
  Status s = LookUp(*dict, name, id);
  // An existing entry is not compared or updated; setRecord does that.
  if (s == eOk) return 1;
  if (s != eKeyNotFound) return 0;
  auto x = NewXrecord(RecordItems(*record));
  return x && Insert(*dict, name, std::move(x)) == eOk ? 2 : 0;
}

// ---- Public operations

bool MARVEKVARS::getDouble(std::string name, double* value, int scope, const ObjectId& obj) {
  Stored v;
  v.kind = Kind::kReal;
  // A null pointer is refused before any lookup. The target is written on success alone, so a
  // caller may preset it with a default.
  if (!value || !get(name, Kind::kReal, v, scope, obj)) return false;
  *value = v.real;
  return true;
}

bool MARVEKVARS::getInt(std::string name, int* value, int scope, const ObjectId& obj) {
  Stored v;
  v.kind = Kind::kInt;
  if (!value || !get(name, Kind::kInt, v, scope, obj)) return false;
  *value = v.integer;
  return true;
}

bool MARVEKVARS::getString(std::string name, std::string* value, int scope, const ObjectId& obj) {
  Stored v;
  v.kind = Kind::kText;
  if (!value || !get(name, Kind::kText, v, scope, obj)) return false;
  *value = std::move(v.text);
  return true;
}

bool MARVEKVARS::getStringBuf(std::string name, char* buffer, int capacity, int scope, const ObjectId& obj) {
  std::string text;
  bool found = getString(std::move(name), &text, scope, obj);
  if (buffer && capacity > 0) {
    // One byte is kept for the terminator. "grün" has 5 bytes; with a capacity of 4, n starts at
    // 3, inside the ü, and steps back to 2, so the buffer gets "gr". A missing name gives an empty
    // buffer.
    size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
    // Never leave half a character behind.
    if (n < text.size())
      while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return found;
}

bool MARVEKVARS::getContainer(std::string name, MarvekVarsContainer* record, int scope, const ObjectId& obj) {
  Upper(name);
  return getRecord(name, record, scope, obj);
}

bool MARVEKVARS::setDouble(std::string name, const double* value, int scope, const ObjectId& obj) {
  if (!value) return false;
  Stored v;
  v.kind = Kind::kReal;
  v.real = *value;
  // The 0 is the text flag, which has no effect on a real.
  return set(name, v, scope, 0, obj);
}

bool MARVEKVARS::setInt(std::string name, const int* value, int scope, const ObjectId& obj) {
  if (!value) return false;
  Stored v;
  v.kind = Kind::kInt;
  v.integer = *value;
  return set(name, v, scope, 0, obj);
}

bool MARVEKVARS::setString(std::string name, const std::string* value, int scope, int flag,
                           const ObjectId& obj) {
  if (!value) return false;
  Stored v;
  v.kind = Kind::kText;
  v.text = *value;
  return set(name, v, scope, flag, obj);
}

bool MARVEKVARS::setContainer(std::string name, const MarvekVarsContainer* record, int scope,
                              const ObjectId& obj) {
  Upper(name);
  return setRecord(name, record, scope, obj);
}

int MARVEKVARS::addDouble(std::string name, const double* def, int scope, const ObjectId& obj) {
  if (!def) return 0;
  Stored v;
  v.kind = Kind::kReal;
  v.real = *def;
  return add(name, v, scope, obj);
}

int MARVEKVARS::addInt(std::string name, const int* def, int scope, const ObjectId& obj) {
  if (!def) return 0;
  Stored v;
  v.kind = Kind::kInt;
  v.integer = *def;
  return add(name, v, scope, obj);
}

int MARVEKVARS::addString(std::string name, const std::string* def, int scope, const ObjectId& obj) {
  // A null default adds nothing and gives the same answer as a failure.
  if (!def) return 0;
  Stored v;
  v.kind = Kind::kText;
  v.text = *def;
  return add(name, v, scope, obj);
}

int MARVEKVARS::addContainer(std::string name, const MarvekVarsContainer* record, int scope,
                             const ObjectId& obj) {
  Upper(name);
  return addRecord(name, record, scope, obj);
}

int MARVEKVARS::putInt(std::string name, int value, int scope, const ObjectId& obj) {
  int result = addInt(name, &value, scope, obj);
  // addInt keeps an existing value and answers 1, so the new value still has to be set; 2 and 0
  // are passed on as they are.
  if (result == 1) return setInt(std::move(name), &value, scope, obj) ? 1 : 0;
  return result;
}

double MARVEKVARS::getDoubleValue(const std::string& name, int scope, double def) {
  double v = 0;
  // The default stands in for every failure, including an entry of another kind.
  return getDouble(name, &v, scope) ? v : def;
}

int MARVEKVARS::getIntValue(const std::string& name, int scope, int def) {
  int v = 0;
  return getInt(name, &v, scope) ? v : def;
}

std::string MARVEKVARS::getStringValue(const std::string& name, int scope, const char* def) {
  std::string v;
  if (getString(name, &v, scope)) return v;
  // A std::string must not be built from a null pointer, so a null default becomes an empty text.
  return def ? std::string(def) : std::string();
}
