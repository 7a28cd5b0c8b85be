#pragma once

#include "cad/Database.h"

namespace cad {

// An entry of a symbol table.
class CAD_API SymbolTableRecord : public DbObject {
 public:
  const std::string& getName() const { return name_; }
  Status setName(std::string_view name);
  int16_t flags() const { return flags_; }
  void setFlags(int16_t flags) { flags_ = flags; }
  bool dxfInField(DxfIn& in, int code, std::string_view value) override;
  std::vector<const char*> subclassMarkers() const override;
  virtual const char* recordMarker() const = 0;  // "AcDbLayerTableRecord"
  void dxfOutFields(DxfOut& out) const override;

 protected:
  SymbolTableRecord() = default;
  SymbolTableRecord(const SymbolTableRecord&) = default;
  virtual void dxfOutRecord(DxfOut& out) const = 0;

 private:
  std::string name_;
  int16_t flags_ = 0;
};

// A symbol table: records by name, names compared without regard to case.
class CAD_API SymbolTable : public DbObject {
 public:
  explicit SymbolTable(std::string tableName) : tableName_(std::move(tableName)) {}
  const char* dxfName() const override { return "TABLE"; }
  const std::string& tableName() const { return tableName_; }
  // eKeyNotFound when no record has the name, eWasErased when only an erased one has it.
  Status getAt(std::string_view name, ObjectId& id, bool getErased = false) const;
  bool has(std::string_view name) const;
  // Adds a record (the table open for write); eDuplicateRecordName for a name present, eInvalidInput for
  // an empty name.
  Status add(ObjectId& id, std::unique_ptr<DbObject> record);
  const std::vector<ObjectId>& recordIds() const { return records_; }
  std::vector<ObjectId>& recordIdStorage() { return records_; }

  std::unique_ptr<DbObject> cloneObject() const override { return std::make_unique<SymbolTable>(*this); }
  void visitIds(const std::function<void(ObjectId&, IdRole)>& visit) override;
  void dxfOutFields(DxfOut& out) const override;
  bool dxfInField(DxfIn& in, int code, std::string_view value) override;
  std::vector<const char*> subclassMarkers() const override { return {"AcDbSymbolTable"}; }
  SymbolTable(const SymbolTable&) = default;

 protected:
  void ownedObjects(std::vector<ObjectId>& out) const override;

 private:
  std::string tableName_;
  std::vector<ObjectId> records_;
};

class CAD_API LayerTableRecord : public SymbolTableRecord {
 public:
  const char* dxfName() const override { return "LAYER"; }
  const char* recordMarker() const override { return "AcDbLayerTableRecord"; }
  int16_t colorIndex() const { return color_; }
  void setColorIndex(int16_t c) { color_ = c; }
  bool isOff() const { return off_; }
  void setIsOff(bool off) { off_ = off; }
  bool isFrozen() const { return flags() & 1; }
  void setIsFrozen(bool f) { setFlags(f ? (flags() | 1) : (flags() & ~1)); }
  bool isLocked() const { return flags() & 4; }
  void setIsLocked(bool f) { setFlags(f ? (flags() | 4) : (flags() & ~4)); }
  const std::string& linetype() const { return linetype_; }
  void setLinetype(std::string name) { linetype_ = std::move(name); }
  int lineWeight() const { return lineWeight_; }
  void setLineWeight(int w) { lineWeight_ = w; }
  bool isPlottable() const { return plot_; }
  void setIsPlottable(bool p) { plot_ = p; }
  // Watchers a module keeps on the layer while the drawing is open; never written to a file.
  void addWatcher(const void* watcher);
  void removeWatcher(const void* watcher);
  bool hasWatcher(const void* watcher) const;
  std::unique_ptr<DbObject> cloneObject() const override { return std::make_unique<LayerTableRecord>(*this); }
  bool dxfInField(DxfIn& in, int code, std::string_view value) override;
  LayerTableRecord() = default;
  LayerTableRecord(const LayerTableRecord&) = default;

 protected:
  void dxfOutRecord(DxfOut& out) const override;

 private:
  int16_t color_ = 7;
  bool off_ = false;
  std::string linetype_ = "Continuous";
  int lineWeight_ = -3;  // the default weight
  std::vector<const void*> watchers_;
  bool plot_ = true;
};

class CAD_API LinetypeTableRecord : public SymbolTableRecord {
 public:
  const char* dxfName() const override { return "LTYPE"; }
  const char* recordMarker() const override { return "AcDbLinetypeTableRecord"; }
  const std::string& comments() const { return comments_; }
  void setComments(std::string c) { comments_ = std::move(c); }
  std::unique_ptr<DbObject> cloneObject() const override {
    return std::make_unique<LinetypeTableRecord>(*this);
  }
  bool dxfInField(DxfIn& in, int code, std::string_view value) override;
  LinetypeTableRecord() = default;
  LinetypeTableRecord(const LinetypeTableRecord&) = default;

 protected:
  void dxfOutRecord(DxfOut& out) const override;

 private:
  std::string comments_;
  int16_t dashCount_ = 0;
  double patternLength_ = 0;
};

class CAD_API TextStyleTableRecord : public SymbolTableRecord {
 public:
  const char* dxfName() const override { return "STYLE"; }
  const char* recordMarker() const override { return "AcDbTextStyleTableRecord"; }
  double textSize() const { return size_; }
  void setTextSize(double s) { size_ = s; }
  double xScale() const { return xScale_; }
  void setXScale(double s) { xScale_ = s; }
  const std::string& fileName() const { return file_; }
  void setFileName(std::string f) { file_ = std::move(f); }
  std::unique_ptr<DbObject> cloneObject() const override {
    return std::make_unique<TextStyleTableRecord>(*this);
  }
  bool dxfInField(DxfIn& in, int code, std::string_view value) override;
  TextStyleTableRecord() = default;
  TextStyleTableRecord(const TextStyleTableRecord&) = default;

 protected:
  void dxfOutRecord(DxfOut& out) const override;

 private:
  double size_ = 0, xScale_ = 1, oblique_ = 0, priorSize_ = 2.5;
  int16_t generation_ = 0;
  std::string file_ = "txt", bigFont_;
};

class CAD_API RegAppTableRecord : public SymbolTableRecord {
 public:
  const char* dxfName() const override { return "APPID"; }
  const char* recordMarker() const override { return "AcDbRegAppTableRecord"; }
  std::unique_ptr<DbObject> cloneObject() const override {
    return std::make_unique<RegAppTableRecord>(*this);
  }
  RegAppTableRecord() = default;
  RegAppTableRecord(const RegAppTableRecord&) = default;

 protected:
  void dxfOutRecord(DxfOut&) const override {}
};

class Entity;

// The BLOCK and ENDBLK records that frame a block's entities in DXF.
class CAD_API BlockMarker : public DbObject {
 public:
  explicit BlockMarker(bool end) : end_(end) {}
  const char* dxfName() const override { return end_ ? "ENDBLK" : "BLOCK"; }
  std::unique_ptr<DbObject> cloneObject() const override { return std::make_unique<BlockMarker>(*this); }
  void dxfOutFields(DxfOut& out) const override;
  bool dxfInField(DxfIn& in, int code, std::string_view value) override;
  std::vector<const char*> subclassMarkers() const override;
  BlockMarker(const BlockMarker&) = default;
  std::string layer = "0";
  // While reading: what the BLOCK record says of its block.
  std::string name, path;
  int16_t flags = 0;
  Point3d base;

 private:
  bool end_;
};

// A block definition: its entities in order, the base point and the BLOCK/ENDBLK records.
class CAD_API BlockTableRecord : public SymbolTableRecord {
 public:
  BlockTableRecord() = default;
  const char* dxfName() const override { return "BLOCK_RECORD"; }
  const char* recordMarker() const override { return "AcDbBlockTableRecord"; }
  // Appends an entity (the record open for write); it gets layer "0" when it has none.
  Status appendAcDbEntity(ObjectId& id, std::unique_ptr<Entity> entity);
  // The entities, without the erased ones unless asked.
  std::vector<ObjectId> entityIds(bool includeErased = false) const;
  std::vector<ObjectId>& entityStorage() { return entities_; }
  const Point3d& origin() const { return origin_; }
  void setOrigin(const Point3d& p) { origin_ = p; }
  const std::string& pathName() const { return path_; }
  void setPathName(std::string p) { path_ = std::move(p); }
  int16_t blockFlags() const { return blockFlags_; }
  void setBlockFlags(int16_t f) { blockFlags_ = f; }
  bool isAnonymous() const { return !getName().empty() && getName()[0] == '*'; }
  bool isLayout() const;
  bool hasAttributeDefinitions() const;
  ObjectId beginId() const { return begin_; }
  ObjectId endId() const { return end_; }
  void setMarkers(ObjectId begin, ObjectId end) { begin_ = begin, end_ = end; }
  // The layout of a model or paper space (group 340); null for other blocks.
  ObjectId layoutId() const { return layout_; }
  void setLayoutId(ObjectId id) { layout_ = id; }
  // While reading: the handle text of group 340, resolved once every object is read.
  const std::string& pendingLayout() const { return pendingLayout_; }
  void clearPendingLayout() { pendingLayout_.clear(); }

  std::unique_ptr<DbObject> cloneObject() const override { return std::make_unique<BlockTableRecord>(*this); }
  void visitIds(const std::function<void(ObjectId&, IdRole)>& visit) override;
  bool dxfInField(DxfIn& in, int code, std::string_view value) override;
  BlockTableRecord(const BlockTableRecord&) = default;

 protected:
  void dxfOutRecord(DxfOut& out) const override;
  void ownedObjects(std::vector<ObjectId>& out) const override;

 private:
  std::vector<ObjectId> entities_;
  Point3d origin_;
  std::string path_;
  int16_t blockFlags_ = 0;
  ObjectId begin_, end_;
  ObjectId layout_;
  std::string pendingLayout_;
};

// A layout: the named tab of the model or a paper space, with its plot settings. It lives in the
// layout dictionary ("ACAD_LAYOUT") and points to its space's block record, which points back.
class CAD_API Layout : public DbObject {
 public:
  // Empty, to be read; newLayout gives one with the settings of a new drawing.
  Layout() = default;
  static std::unique_ptr<Layout> newLayout(std::string name, int16_t tabOrder, bool model);
  const char* dxfName() const override { return "LAYOUT"; }
  const std::string& name() const { return name_; }
  int16_t tabOrder() const { return tabOrder_; }
  ObjectId blockTableRecordId() const { return blockRecord_; }
  void setBlockTableRecordId(ObjectId id) { blockRecord_ = id; }
  // While reading: the handle text of the block record, resolved once every object is read.
  const std::string& pendingBlockRecord() const { return pendingBlockRecord_; }

  std::unique_ptr<DbObject> cloneObject() const override { return std::make_unique<Layout>(*this); }
  void visitIds(const std::function<void(ObjectId&, IdRole)>& visit) override;
  void dxfOutFields(DxfOut& out) const override;
  bool dxfInField(DxfIn& in, int code, std::string_view value) override;
  std::vector<const char*> subclassMarkers() const override { return {"AcDbPlotSettings", "AcDbLayout"}; }
  Layout(const Layout&) = default;

 private:
  std::string name_;
  int16_t tabOrder_ = 0;
  ObjectId blockRecord_;
  std::string pendingBlockRecord_;
  // The groups of both subclasses in their order; those of name (1), tab order (71) and block record
  // (330) of AcDbLayout are written from the fields.
  std::vector<RawGroup> plotSettings_, layout_;
};

// Gives the model and the paper space their layouts ("Model", "Layout1") in the layout dictionary,
// which is made when missing; spaces that have one keep it.
CAD_API void ensureStandardLayouts(Database& db);

// Gives the drawing what other readers expect of every file and otherwise make themselves: the layer
// "Defpoints" (not plotted) and the named-objects dictionary's style, material, plot and scale
// dictionaries with their standard entries. What exists is left alone.
CAD_API void ensureStandardObjects(Database& db);

// A dictionary: named entries, owned hard or soft by it. Keys compare without regard to case.
class CAD_API DbDictionary : public DbObject {
 public:
  DbDictionary() = default;
  const char* dxfName() const override { return "DICTIONARY"; }
  Status getAt(std::string_view key, ObjectId& id) const;
  bool has(std::string_view key) const;
  // Adds the object to the database owned by this dictionary (open for write) under key, replacing an
  // entry of that key (the replaced object is erased).
  Status setAt(std::string_view key, std::unique_ptr<DbObject> object, ObjectId& id);
  // Removes the entry; the object stays (its owner is cleared).
  Status remove(std::string_view key);
  size_t numEntries() const { return entries_.size(); }
  const std::vector<std::pair<std::string, ObjectId>>& entries() const { return entries_; }
  std::vector<std::pair<std::string, ObjectId>>& entryStorage() { return entries_; }
  bool isTreatElementsAsHard() const { return hard_; }
  void setTreatElementsAsHard(bool hard) { hard_ = hard; }

  std::unique_ptr<DbObject> cloneObject() const override { return std::make_unique<DbDictionary>(*this); }
  void visitIds(const std::function<void(ObjectId&, IdRole)>& visit) override;
  void dxfOutFields(DxfOut& out) const override;
  bool dxfInField(DxfIn& in, int code, std::string_view value) override;
  std::vector<const char*> subclassMarkers() const override { return {"AcDbDictionary"}; }
  DbDictionary(const DbDictionary&) = default;

 protected:
  void ownedObjects(std::vector<ObjectId>& out) const override;

 private:
  std::vector<std::pair<std::string, ObjectId>> entries_;
  bool hard_ = false;
  int16_t cloning_ = 1;
  std::string pendingKey_;
};

// A record of arbitrary typed items with DXF group codes.
class CAD_API Xrecord : public DbObject {
 public:
  Xrecord() = default;
  const char* dxfName() const override { return "XRECORD"; }
  ResBufPtr rbChain() const { return chainFromItems(items_); }
  // eInvalidInput when an item's value does not fit its group code; nothing changes then.
  Status setFromRbChain(const ResBuf* chain);
  const std::vector<ResItem>& items() const { return items_; }
  std::vector<ResItem>& itemStorage() { return items_; }

  std::unique_ptr<DbObject> cloneObject() const override { return std::make_unique<Xrecord>(*this); }
  void visitIds(const std::function<void(ObjectId&, IdRole)>& visit) override;
  void dxfOutFields(DxfOut& out) const override;
  bool dxfInField(DxfIn& in, int code, std::string_view value) override;
  std::vector<const char*> subclassMarkers() const override { return {"AcDbXrecord"}; }
  Xrecord(const Xrecord&) = default;

 private:
  std::vector<ResItem> items_;
  int16_t cloning_ = 1;
  bool inItems_ = false;
};

}  // namespace cad
