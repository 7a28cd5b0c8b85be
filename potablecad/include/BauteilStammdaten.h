#pragma once
// Component master data: what a drawn symbol is (component type, designation, material key) and its
// technical attributes, read from the catalogue files (".tec") and the fixture files (".vol") of the
// module. One module-wide store holds every loaded file; each file holds its records, each record its
// attributes in file order.

#include "NetFactory.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The first n characters (UTF-8 characters, not bytes) of a text, or all of it: keys and codes keep
// four characters.
std::string_view stammdatenPrefix(std::string_view text, std::size_t n);

// One line of a record: its key (the first four characters of the line's key) and its value.
class StammdatenAttribut {
 public:
  StammdatenAttribut(std::string_view key, std::string value);
  const std::string& getKey() const { return key_; }
  const std::string& getValue() const { return value_; }

 private:
  std::string key_;
  std::string value_;
};

// One record, a block from "#NUM" to "#END".
class BauteilStammdatensatz {
 public:
  std::string fileName;                               // the owning file's display name
  std::optional<std::string> blockPattern;            // #BLK, matched against block names
  std::string code;                                   // #KEN, at most four characters
  std::optional<std::string> designation;             // #BEZ
  std::optional<std::string> materialKey;             // #MMT
  std::string number;                                 // #NUM, the key within its file
  uint16_t typeCode = 0;                              // #TYP, 0 while not given
  std::optional<std::string> secondBlockPattern;      // #DEF, tried before the block pattern
  std::optional<std::string> alternativeDesignation;  // #ALT
  int32_t accessoryFlag = 0;                          // 1 once a "#ZBM" line was read
  std::string materialDbId;                           // the file's #MMD when the record opened

  // Appends at the end (key cut to four characters) and makes it the cursor.
  StammdatenAttribut* addAttribute(std::string_view key, std::string value);
  // The first attribute whose key equals the key in four characters without regard to case; it
  // becomes the cursor (null, and the cursor null, when there is none).
  StammdatenAttribut* findAttribute(std::string_view key);
  // The same search after the cursor; null when the cursor is null or nothing follows.
  StammdatenAttribut* findNextAttribute(std::string_view key);
  // Callers restart a search from the head with a null cursor.
  void resetCursor() { cursor_ = kNoAttribute; }
  const std::vector<std::unique_ptr<StammdatenAttribut>>& getAttributes() const { return attributes_; }
  // The values of every attribute of that key (four characters, no regard to case), in record order;
  // the cursor stays.
  std::vector<std::string> getValues(std::string_view key) const;

  // The next accessory group after the cursor (from the head with a null cursor): quantity (#ZBM),
  // unit (#ZBE), article number (#ZBN) and text (#ZBT and the #ZBT lines right after it, joined by
  // "\n"), translated. 1 for a complete group; 0 without the accessory flag or when a key is missing
  // (outputs written so far stay).
  int getZubehoer(std::string& quantity, std::string& unit, std::string& number, std::string& text);

 private:
  static constexpr std::size_t kNoAttribute = static_cast<std::size_t>(-1);
  StammdatenAttribut* findFrom(std::size_t start, std::string_view key);

  std::vector<std::unique_ptr<StammdatenAttribut>> attributes_;
  std::size_t cursor_ = kNoAttribute;
};

// The records of one master-data file as a chain with a cursor.
class BauteilStammdaten {
 public:
  BauteilStammdaten() = default;
  BauteilStammdaten(const BauteilStammdaten&) = delete;
  BauteilStammdaten& operator=(const BauteilStammdaten&) = delete;
  virtual ~BauteilStammdaten() = default;

  // Puts the cursor on the first record and returns it (null for a file without records).
  BauteilStammdatensatz* FirstRecord();
  // Advances the cursor to the next record and returns it; past the last record null, and the cursor
  // stays null.
  BauteilStammdatensatz* NextRecord();
  const std::vector<std::unique_ptr<BauteilStammdatensatz>>& getRecords() const { return records_; }
  // The first record of that number; null when none. Leaves the cursor where it is.
  BauteilStammdatensatz* findByNumber(const std::string& number) const;

 protected:
  // The records in place of the previous ones; the cursor on the first.
  void replaceRecords(std::vector<std::unique_ptr<BauteilStammdatensatz>> records);

 private:
  static constexpr std::size_t kNoRecord = static_cast<std::size_t>(-1);
  std::vector<std::unique_ptr<BauteilStammdatensatz>> records_;
  std::size_t cursor_ = kNoRecord;
  // Built on the first look-up by number, dropped with the records.
  mutable std::unordered_map<std::string, BauteilStammdatensatz*> byNumber_;
  mutable bool numbersIndexed_ = false;
};

// One loaded file: a catalogue file (".tec", or named by a data catalogue) or a fixture file (".vol").
class BauteilStammdatenUser : public BauteilStammdaten {
 public:
  BauteilStammdatenUser(std::string displayName, std::string path, std::string fileName);

  // Reads the file at the path: 5100 when it could be read (also when records were discarded), -5001
  // when not. The records read replace those held before. Problems are reported to the captured
  // network's message list with their line numbers.
  int read();

  const std::string& getDisplayName() const { return displayName_; }
  const std::string& getPath() const { return path_; }
  const std::string& getFileName() const { return fileName_; }
  const std::string& getManufacturer() const { return manufacturer_; }
  const std::string& getMaterialDbId() const { return materialDbId_; }

 private:
  std::string displayName_;
  std::string path_;
  std::string fileName_;
  std::string manufacturer_;  // #HER
  std::string materialDbId_;  // #MMD
};

// The module's store of master data: empty until the first look-up that misses, then loaded once.
class BauteilStammdatenManager {
 public:
  BauteilStammdatenManager();
  BauteilStammdatenManager(const BauteilStammdatenManager&) = delete;
  BauteilStammdatenManager& operator=(const BauteilStammdatenManager&) = delete;
  ~BauteilStammdatenManager();

  // The record of that number in the first catalogue file of that display name (no regard to case);
  // loads the store when the file is not found and it was not loaded. Null for empty texts.
  BauteilStammdatensatz* findRecord(const std::string& fileName, const std::string& number);
  // The first record whose second block pattern matches the name, else the first whose block pattern
  // does (wildcards, no regard to case); loads the store when nothing matched and it was not loaded.
  BauteilStammdatensatz* findByBlockName(const std::string& blockName);
  // The record of that number in the loaded fixture files of that file name; never loads.
  BauteilStammdatensatz* findFixture(const std::string& fileName, const std::string& number) const;

  // The component of a drawing entity (handle text), which the caller owns; null when the entity is no
  // component. Lines and polylines become pipes through the create function (none: no pipes).
  std::unique_ptr<mvkNetBauteil> recognizeDrawingBlock(const std::string& handle,
                                                       BauteilRohrCreateFunction createRohr);

  // Loads every catalogue and fixture file: 5100, or -5001 (after a message naming the search
  // pattern) when no catalogue file exists.
  int load();
  // Deletes every loaded file; the store counts as not loaded.
  void clear();
  bool isLoaded() const { return loaded_ != 0; }

  const std::vector<std::unique_ptr<BauteilStammdatenUser>>& getCatalogFiles() const { return catalogFiles_; }
  const std::vector<std::unique_ptr<BauteilStammdatenUser>>& getFixtureFiles() const { return fixtureFiles_; }

 private:
  void loadCatalogFile(const std::string& displayName, const std::string& path, const std::string& fileName);
  BauteilStammdatensatz* findInCatalogFiles(const std::string& fileName, const std::string& number,
                                            bool& found);
  BauteilStammdatensatz* matchBlockName(const std::string& upperName, bool secondPattern) const;

  std::vector<std::unique_ptr<BauteilStammdatenUser>> catalogFiles_;
  std::vector<std::unique_ptr<BauteilStammdatenUser>> fixtureFiles_;
  int32_t loaded_ = 0;
  // The answers of findByBlockName once loaded, by upper-cased block name (null answers too).
  std::unordered_map<std::string, BauteilStammdatensatz*> blockNameAnswers_;
};

// The module's store: null before the module's services are set up and after they are released.
BauteilStammdatenManager* getBauteilStammdatenManager();
void setBauteilStammdatenManager(BauteilStammdatenManager* manager);
