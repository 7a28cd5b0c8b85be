#pragma once
// The heating components' master data: the ".tec" files of the catalogues of kind "TEC_HZ" and of the
// module's folders, each a group of records that tie a block-name pattern to a component type, a
// number and tagged values. One module-wide store, made with the module's services.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class mvkReportUtil;
namespace heating {
class mvkNetBauteil;
}

// One tag line of a record: the tag's first four characters and the value.
struct HzStammdatenAttribut {
  std::string tag;
  std::string value;
};

class HzStammdatensatz {
 public:
  // The first attribute whose tag matches in its first four characters (any case); null when none.
  const HzStammdatenAttribut* findAttribute(std::string_view tag) const;
  void addAttribute(std::string_view tag, std::string value);

  std::string groupName;
  std::string blockName;       // "#BLK": block-name pattern
  std::string kindCode;        // "#KEN": four characters
  std::string description;     // "#BEZ"
  std::string materialText;    // "#MMT"; else the description's first comma-separated field
  std::string number;          // "#NUM": key within the group
  uint16_t typeCode = 0;       // "#TYP"
  uint8_t variantFlag = 0;     // "#TYP": a branch mixer or a controller with a sensor
  std::string defaultPattern;  // "#DEF": block-name pattern tried before the block names
  std::string alternative;     // "#ALT"
  uint8_t accessoryFlag = 0;   // "#ZBM" present
  std::string materialDb;      // the file's "#MMD" when the record opened
  std::vector<HzStammdatenAttribut> attributes;
};

class HzStammdatenDatei {
 public:
  HzStammdatenDatei(std::string name, std::string path) : name(std::move(name)), path(std::move(path)) {}
  // Reads the file (its localised variant); 5100, or -5001 when it cannot be read. Faulty records are
  // reported into the message list (the network's when none is given; none without a network) and
  // dropped.
  int read();
  int read(mvkReportUtil* messages);

  // A walk over the records: the cursor to the first record (null without records), then one record on
  // after each; null behind the last, and null again until a walk or an appended record sets it.
  HzStammdatensatz* FirstRecord();
  HzStammdatensatz* NextRecord();
  HzStammdatensatz* CurrentRecord() const;

  std::string name;
  std::string path;
  std::string manufacturer;  // "#HER"
  std::string materialDb;    // "#MMD"
  std::vector<std::unique_ptr<HzStammdatensatz>> records;
  std::ptrdiff_t cursor = -1;  // index of the current record; -1 for none
};

class HzStammdaten {
 public:
  // The type codes the factory table spans.
  static constexpr uint16_t kLowestTypeCode = 40;
  static constexpr uint16_t kHighestTypeCode = 57;

  // Loads every file again; tells the user when none was found.
  void load();
  // Loads one file unless a file of that group (any case) is loaded (that one is answered); null for an
  // empty name or path or a path that does not exist.
  HzStammdatenDatei* addFile(const std::string& groupName, const std::string& path);
  // The first record whose "#DEF" matches (loading the store when not loaded and none matched), else
  // the first whose "#BLK" matches; wildcards, any case.
  const HzStammdatensatz* findByBlockName(const std::string& blockName);
  // The record of that number in the group's file; both needed.
  const HzStammdatensatz* findRecord(const std::string& groupName, const std::string& number);
  // The component of a drawing entity by the module's factory table; null for no heating component.
  std::unique_ptr<heating::mvkNetBauteil> createComponent(const std::string& handle);
  void clear();
  bool isLoaded() const { return loaded_; }
  const std::vector<std::unique_ptr<HzStammdatenDatei>>& files() const { return files_; }

 private:
  std::vector<std::unique_ptr<HzStammdatenDatei>> files_;
  bool loaded_ = false;
};

// The module's store; null before the module's services were made.
HzStammdaten* getHzStammdaten();
// Replaces the module's store and hands the old one back.
std::unique_ptr<HzStammdaten> setHzStammdaten(std::unique_ptr<HzStammdaten> store);
