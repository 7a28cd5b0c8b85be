#pragma once
// Layer parts kept in the drawing: components ("MVK_KOMPONENTEN") and media ("MVK_MEDIEN"), each a
// dictionary of the named-objects dictionary with one record per dictionary key; and the medium groups
// (which media an attribute of a group stands for).

#include "cad/ObjectId.h"
#include "modelcore/Api.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cad {
class Database;
}

// What the managers of every kind of layer part share: parts found by their dictionary key in a drawing,
// answered as the part's object id, and the texts of a part by its id.
class MODELCORE_API mvkBaseLayerPartManager {
 public:
  explicit mvkBaseLayerPartManager(const char* dictName) : dictName_(dictName) {}
  virtual ~mvkBaseLayerPartManager() = default;
  const char* getDictName() const { return dictName_; }

  // The drawing's dictionary of this kind of part (in the named-objects dictionary), made when missing
  // for writing; a null id when there is none.
  cad::ObjectId getDict(cad::Database* db, bool forWrite) const;
  // The id of the part of that key in the drawing's dictionary of this kind; a null id when the drawing
  // has none.
  cad::ObjectId getAtDictkuerzel(const std::string& key, cad::Database* db) const;
  // The layer abbreviation and the designation of a part; empty for a null id or one that is no part.
  static std::string getLayerkuerzel(const cad::ObjectId& id);
  static std::string getBezeichnung(const cad::ObjectId& id);
  // The number of parts of this kind in the drawing (Storeys.cpp).
  int getCount(cad::Database* db) const;
  // The drawing's active part of this kind (its dictionary key); empty when none is set.
  std::string getActDictkuerzel(cad::Database* db) const;
  // Makes the key the active part of this kind; false without drawing.
  bool setActDictkuerzel(const std::string& key, cad::Database* db) const;

 private:
  const char* dictName_;
};

class MODELCORE_API mvkKomponenteRecord {
 public:
  std::string designation;   // Bezeichnung
  std::string abbreviation;  // Kürzel, the layer part
  int16_t colorIndex = 256;
  int16_t lineWeight = -3;  // the platform's "default"
};

class MODELCORE_API mvkKomponentenManager {
 public:
  // The manager of the component parts ("MVK_KOMPONENTEN").
  static mvkBaseLayerPartManager* instance();
  // The record of the key; null when the drawing has none.
  static std::unique_ptr<mvkKomponenteRecord> getAtDictkuerzel(const std::string& key, cad::Database* db);
  // Adds (or replaces) the record of the key; false without drawing or key.
  static bool add(const std::string& key, const mvkKomponenteRecord& record, cad::Database* db);
};

class MODELCORE_API mvkMedienRecord {
 public:
  virtual ~mvkMedienRecord() = default;
  std::string designation;
  std::string layerAbbreviation;
  int16_t colorIndex = 7;
  int16_t lineWeight = -1;  // by layer
  std::string lineType = "Continuous";
  virtual std::string getLayerKuerzel() const { return layerAbbreviation; }
};

// A medium part opened by the id the medium manager answers for its key. Its name is the part's layer
// abbreviation (what layer names are composed of), else its designation.
class MODELCORE_API mvkMediumRecord {
 public:
  // Null for a null id or one that is no layer part.
  static std::unique_ptr<mvkMediumRecord> openForRead(const cad::ObjectId& id);
  const std::string& getName() const { return name_; }

 private:
  std::string name_;
};

class MODELCORE_API mvkMedienManager {
 public:
  // The manager of the medium parts ("MVK_MEDIEN").
  static mvkBaseLayerPartManager* instance();
  static std::unique_ptr<mvkMedienRecord> getAtDictkuerzel(const std::string& key, cad::Database* db);
  static bool add(const std::string& key, const mvkMedienRecord& record, cad::Database* db);
};

// Trades (Gewerke) in the named-objects dictionary's "MVK_GEWERKE", one record per trade key.
class MODELCORE_API mvkGewerkRecord {
 public:
  std::string designation;   // Bezeichnung
  std::string abbreviation;  // Kürzel, the layer part
  std::string description;   // Beschreibung, e.g. "Planung Heizung 2D"
  const std::string& getBezeichnung() const { return designation; }
};

// A trade manager is a layer-part manager: through a mvkBaseLayerPartManager pointer its parts are
// found as ids.
class MODELCORE_API mvkGewerkeManager : public mvkBaseLayerPartManager {
 public:
  mvkGewerkeManager() : mvkBaseLayerPartManager("MVK_GEWERKE") {}
  static mvkGewerkeManager* instance();
  // The trade layers are made for when a caller names one: the key it names.
  std::string preferGewerk(const std::string& key) const { return key; }
  // The trade of the key; null when the drawing has none.
  std::unique_ptr<mvkGewerkRecord> getAtDictkuerzel(const std::string& key, cad::Database* db) const;
  bool add(const std::string& key, const mvkGewerkRecord& record, cad::Database* db) const;
};

// The medium groups the modules register: a group (key, display name, trade letter) with its line
// attributes (key, display name, line-type keys separated by ';'). An attribute stands for the media of
// its line-type keys (its own key when it has none).
struct mvkMediumAttribute {
  std::string key;
  std::string displayName;
  std::string lineTypeKeys;
};
struct mvkMediumGroup {
  std::string key;
  std::string displayName;
  std::string trade;
  std::vector<mvkMediumAttribute> attributes;
};

class MODELCORE_API CMediumGroups {
 public:
  static CMediumGroups* GetInstance();
  // With an empty attribute: whether the group exists; else whether it has the attribute. The third
  // text is not used.
  bool FindGroup(const std::string& group, const std::string& attribute, const std::string& further) const;
  // The group one of whose attributes is the medium key; null when no group has it.
  const mvkMediumGroup* FindGroup(const std::string& medium) const;
  // False (nothing changed) when the group exists or the key is empty.
  bool AddGroup(const std::string& group, const std::string& displayName, const std::string& trade);
  // False when the group is missing or has the attribute already.
  bool AddAttribute(const std::string& group, const std::string& attribute, const std::string& displayName,
                    const std::string& lineTypeKeys);
  bool RemoveGroup(const std::string& group);
  const mvkMediumGroup* GetGroup(const std::string& group) const;
  // The trade letter of a group; empty for a group that is not registered.
  std::string GetTrade(const std::string& group) const;
  // The medium keys an attribute of a group stands for: 1 when group and attribute are known, else 0
  // (the list is left empty).
  int GetMediums(const std::string& group, const std::string& attribute,
                 std::vector<std::string>& mediums) const;

 private:
  std::vector<mvkMediumGroup> groups_;
};

// A storey: lengths in mm, its height negative below ground.
struct mvkGeschossRecord {
  std::string key;  // the layer key (the record's dictionary key)
  std::string designation;
  int number = 0;  // 0 the lowest
  bool active = true;
  int height = 0;
  int floorBuildUp = 0;
  int suspendedCeiling = 0;
  int slab = 0;
  int created = 0;     // set by whoever made the record for a storey of its own
  double level = 0.0;  // the base level in mm, kept by updateRecordPoints
};

// Storeys of the building ("MVK_GESCHOSSE"), one record per storey key (Storeys.cpp).
class MODELCORE_API mvkGeschossManager : public mvkBaseLayerPartManager {
 public:
  mvkGeschossManager() : mvkBaseLayerPartManager("MVK_GESCHOSSE") {}
  static mvkGeschossManager* instance();
  // The id of the storey of that number; a null id when the drawing has none.
  cad::ObjectId getAtNummer(int number, cad::Database* db) const;
  // The storeys' ids in the dictionary's own order.
  std::vector<cad::ObjectId> getIds(cad::Database* db) const;
  // The record of a storey id; null for an id that is no storey. Values a record lacks read as 0,
  // its active flag as set.
  static std::unique_ptr<mvkGeschossRecord> getRecord(const cad::ObjectId& id);
  // Adds (or replaces) the storey of the key; false without drawing or key.
  bool add(const std::string& key, const std::string& designation, int number, cad::Database* db) const;
  bool add(const mvkGeschossRecord& record, cad::Database* db) const;
  // Adds the storey of that number under the key; false without drawing or key.
  bool appendRec(const std::string& key, const mvkGeschossRecord& record, int number,
                 cad::Database* db) const;
  // Writes a record read by getRecord back to its id (the key stays); false when the id is no storey.
  static bool putRecord(const cad::ObjectId& id, const mvkGeschossRecord& record);
  // Recomputes the storeys' base levels: stacked from the lowest number by their heights' sizes, the
  // first storey above ground at 0.
  void updateRecordPoints(cad::Database* db) const;
};
