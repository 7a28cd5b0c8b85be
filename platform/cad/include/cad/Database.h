#pragma once

#include "cad/Api.h"
#include "cad/ObjectId.h"
#include "cad/ResBuf.h"
#include "cad/Status.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace cad {

class DxfOut;
class DxfIn;

enum class OpenMode { kForRead, kForWrite };

// How an object refers to another: the owner of what it owns, or a mere pointer.
enum class IdRole { kOwner, kHardOwned, kSoftOwned, kPointer };

// The slot of one object in its database: the id points here for the life of the database.
struct CAD_API ObjectSlot {
  Database* db = nullptr;
  Handle handle;
  std::unique_ptr<DbObject> object;
  bool erased = false;
  int readers = 0;
  bool writer = false;
};

// Extended data of one registered application.
struct XDataApp {
  std::string app;
  std::vector<ResItem> items;
};

// A group the stand-in does not model, kept to be written back unchanged.
struct RawGroup {
  int code = 0;
  std::string value;
  bool operator==(const RawGroup&) const = default;
};

// Base of every persistent object of a drawing.
class CAD_API DbObject {
 public:
  DbObject();
  virtual ~DbObject();
  DbObject& operator=(const DbObject&) = delete;

  // The DXF record name ("LINE", "DICTIONARY").
  virtual const char* dxfName() const = 0;

  ObjectId objectId() const { return ObjectId(slot_); }
  Handle handle() const;
  Database* database() const;
  ObjectId ownerId() const { return owner_; }
  void setOwnerId(ObjectId id) { owner_ = id; }

  bool isErased() const;
  // Erases (or un-erases) the object and what it owns; the object must be open for write.
  Status erase(bool erasing = true);
  bool isReadEnabled() const;
  bool isWriteEnabled() const;
  bool isNewObject() const { return slot_ == nullptr; }
  Status upgradeOpen();
  Status downgradeOpen();
  Status close();

  ObjectId extensionDictionary() const { return xdict_; }
  // Creates the extension dictionary when there is none; the object must be in a database and open for write.
  Status createExtensionDictionary();

  // The extended data of one application (1001 item first), of all when app is empty; null when none.
  ResBufPtr xData(std::string_view app = {}) const;
  // Replaces the data of each application in the chain; an application with no items removes its data.
  // Keeps the platform's limits: registered applications, 1000 texts of at most 255 characters, 1004
  // chunks of at most 127 bytes, values of the group's kind. A breach fails with eInvalidInput and
  // changes nothing.
  Status setXData(const ResBuf* chain);
  const std::vector<XDataApp>& xDataApps() const { return xdata_; }

  // What was read and is not modelled, as groups per subclass.
  const std::vector<std::pair<std::string, RawGroup>>& unknownGroups() const { return extras_; }

  // Copy for deep cloning: no slot, same references (remapped by the caller).
  virtual std::unique_ptr<DbObject> cloneObject() const = 0;
  // Every id the object holds, with its role.
  virtual void visitIds(const std::function<void(ObjectId&, IdRole)>& visit);

  // DXF: the fields after the common part; a field not consumed is kept as unknown.
  virtual void dxfOutFields(DxfOut& out) const = 0;
  virtual bool dxfInField(DxfIn& in, int code, std::string_view value);
  // After the last field: what depends on several groups (a point in the plane of a normal read later).
  virtual void dxfInEnd() {}
  // Subclass markers the object writes itself, in order.
  virtual std::vector<const char*> subclassMarkers() const { return {}; }

  // Internal: the slot once in a database.
  void attachSlot(ObjectSlot* slot) { slot_ = slot; }
  void addUnknownGroup(const std::string& subclass, RawGroup g) {
    extras_.emplace_back(subclass, std::move(g));
  }
  std::vector<XDataApp>& xDataStorage() { return xdata_; }
  void setExtensionDictionaryId(ObjectId id) { xdict_ = id; }

 protected:
  DbObject(const DbObject& other);
  // Objects that an erase carries along (owned parts).
  virtual void ownedObjects(std::vector<ObjectId>& out) const;
  Status assertWriteEnabled() const;

 private:
  ObjectSlot* slot_ = nullptr;
  ObjectId owner_;
  ObjectId xdict_;
  std::vector<XDataApp> xdata_;
  std::vector<std::pair<std::string, RawGroup>> extras_;
};

// A record the stand-in does not know (an object of the OBJECTS section or an entity kind it does not
// model): all its groups, written back as read.
class CAD_API RawObject : public DbObject {
 public:
  explicit RawObject(std::string name) : name_(std::move(name)) {}
  const char* dxfName() const override { return name_.c_str(); }
  std::unique_ptr<DbObject> cloneObject() const override { return std::make_unique<RawObject>(*this); }
  void dxfOutFields(DxfOut& out) const override;
  bool dxfInField(DxfIn& in, int code, std::string_view value) override;
  std::vector<RawGroup>& groups() { return groups_; }
  RawObject(const RawObject&) = default;

 private:
  std::string name_;
  std::vector<RawGroup> groups_;
};

class BlockTableRecord;

// The longest line a DXF may have: far beyond any text, handle or binary chunk a drawing holds.
inline constexpr size_t kMaxDxfLine = 1 << 20;

// How far a long DXF read is (0 to 100, rising); false from it stops the read. It is called once per
// kDxfProgressStep bytes read and as often while the objects are built, so its cost stays small.
using DxfReadProgress = std::function<bool(int percent)>;
inline constexpr size_t kDxfProgressStep = 1 << 20;

// A drawing: its objects by handle, the symbol tables, the named-objects dictionary and the file forms.
class CAD_API Database {
 public:
  // With the default drawing: the tables, layer "0", line types "ByBlock", "ByLayer", "Continuous",
  // text style "Standard", application "ACAD", "*Model_Space", "*Paper_Space", the named-objects
  // dictionary with the layouts and the standard objects (ensureStandardObjects). Without it the database is
  // empty and waits for readDxfFile.
  explicit Database(bool buildDefaultDrawing = true);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // The id of a handle; null when no object has it (erased objects keep theirs).
  ObjectId findHandle(Handle h) const;
  Status getObjectId(ObjectId& id, Handle h) const;
  // Adds an object, owned by owner; the id comes back.
  Status addObject(ObjectId& id, std::unique_ptr<DbObject> object, ObjectId owner);
  Handle handseed() const { return Handle(handseed_); }

  ObjectId blockTableId() const { return blockTable_; }
  ObjectId layerTableId() const { return layerTable_; }
  ObjectId linetypeTableId() const { return linetypeTable_; }
  ObjectId textStyleTableId() const { return textStyleTable_; }
  ObjectId regAppTableId() const { return regAppTable_; }
  ObjectId namedObjectsDictionaryId() const { return namedObjects_; }
  ObjectId modelSpaceId() const;
  ObjectId paperSpaceId() const;
  ObjectId layerZero() const;
  ObjectId clayer() const;
  void setClayer(ObjectId layer) { clayer_ = layer; }
  // The line-type scale, the header variable "$LTSCALE" (1.0 when the drawing has none).
  double ltscale() const;
  void setLtscale(double scale);

  // ASCII DXF. Saving writes a temporary file beside the target and renames it.
  Status saveAsDxf(const std::string& path) const;
  std::string dxfText() const;
  // Reads a DXF file into this database, replacing what it held; on failure the database is unchanged.
  // eFileAccessErr: present but unreadable; eDwgNeedsNewerVersion: a newer DXF; eBadDxfFile: damage;
  // eDxfLineTooLong: a line over kMaxDxfLine bytes (the file read no further); eDxfReadCancelled:
  // progress answered false.
  Status readDxfFile(const std::string& path, const DxfReadProgress& progress = {});
  Status readDxfText(std::string_view text);

  // Copies the model space of source (with the blocks, layers, line types, styles and applications it
  // uses) into a new block definition of that name. A name beginning with "*" that is taken gets a free
  // number appended; another taken name gives eDuplicateRecordName.
  Status insert(ObjectId& blockId, const std::string& blockName, Database& source);

  // Internal to the library.
  struct Internal;
  friend struct Internal;
  ObjectSlot* slotFor(Handle h, bool create);
  const std::unordered_map<uint64_t, std::unique_ptr<ObjectSlot>>& slots() const { return slots_; }
  std::vector<RawGroup>& headerGroups() { return header_; }
  const std::vector<RawGroup>& headerGroups() const { return header_; }
  std::vector<RawGroup>& classGroups() { return classes_; }
  const std::vector<RawGroup>& classGroups() const { return classes_; }
  std::vector<ObjectId>& otherTables() { return otherTables_; }
  const std::vector<ObjectId>& otherTables() const { return otherTables_; }
  void setTableIds(ObjectId block, ObjectId layer, ObjectId ltype, ObjectId style, ObjectId appid) {
    blockTable_ = block, layerTable_ = layer, linetypeTable_ = ltype, textStyleTable_ = style,
    regAppTable_ = appid;
  }
  void setNamedObjectsDictionaryId(ObjectId id) { namedObjects_ = id; }
  uint64_t nextHandle() { return handseed_++; }
  void raiseHandseed(uint64_t h) {
    if (h >= handseed_) handseed_ = h + 1;
  }

 private:
  void takeOver(Database& other);
  Status readDxfText(std::string_view text, const DxfReadProgress* progress, int firstPercent);

  std::unordered_map<uint64_t, std::unique_ptr<ObjectSlot>> slots_;
  uint64_t handseed_ = 1;
  ObjectId blockTable_, layerTable_, linetypeTable_, textStyleTable_, regAppTable_, namedObjects_, clayer_;
  std::vector<ObjectId> otherTables_;  // tables kept as read: VPORT, VIEW, UCS, DIMSTYLE
  std::vector<RawGroup> header_;       // header variables beyond those written by the stand-in
  std::vector<RawGroup> classes_;
};

// The database the host works on; null until one is set.
CAD_API Database* workingDatabase();
CAD_API void setWorkingDatabase(Database* db);

CAD_API Status openObject(DbObject*& object, ObjectId id, OpenMode mode, bool openErased = false);

template <class T>
Status openObject(T*& object, ObjectId id, OpenMode mode, bool openErased = false) {
  object = nullptr;
  DbObject* plain = nullptr;
  Status status = openObject(plain, id, mode, openErased);
  if (status != eOk) return status;
  object = dynamic_cast<T*>(plain);
  if (object == nullptr) {
    plain->close();
    return eNotThatKindOfClass;
  }
  return eOk;
}

// An object opened for the life of the pointer.
template <class T>
class ObjectPointer {
 public:
  ObjectPointer(ObjectId id, OpenMode mode, bool openErased = false) {
    status_ = openObject(object_, id, mode, openErased);
  }
  ~ObjectPointer() { close(); }
  ObjectPointer(const ObjectPointer&) = delete;
  ObjectPointer& operator=(const ObjectPointer&) = delete;
  Status openStatus() const { return status_; }
  explicit operator bool() const { return object_ != nullptr; }
  T* operator->() const { return object_; }
  T* get() const { return object_; }
  Status close() {
    Status s = eOk;
    if (object_) s = object_->close();
    object_ = nullptr;
    return s;
  }

 private:
  T* object_ = nullptr;
  Status status_ = eNullObjectId;
};

}  // namespace cad
