#pragma once
// The module's technical-data files ("*.tec"): the files of the installed catalogues of kind
// "TEC_GAS" (the current catalogue first), then those of the module's user standards and Support
// folder; and the technical-data records of loaded catalogues, found by block name.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A name and value of a technical-data record.
struct mvkTecDataEx {
  std::string name;
  std::string value;
};

class mvkTecData {
 public:
  const std::string& blockPattern() const { return texts[1]; }

  const void* owner = nullptr;
  std::array<std::string, 5> texts;  // the second is the block-name pattern
  int32_t flag = 0;
  std::string blockName;
  std::array<std::string, 4> keys;
  std::array<std::string, 4> values;
  int32_t count1 = 0;
  int32_t count2 = 0;
  std::vector<mvkTecDataEx> extras;
};

// One loaded technical-data catalogue.
struct mvkTecDataCatalog {
  std::string fileName;  // the file it was read from (a reload keeps the catalogue's place)
  std::vector<mvkTecData> records;
};

class mvkTecDataList {
 public:
  // The module's list, made and loaded on first use and kept to the end.
  static mvkTecDataList* getInstance();

  // Empties the path list and fills it again (the catalogues, then the user standards and Support).
  void load();
  // Makes the word books of the path known to the translation and appends the path.
  void addFolder(const std::string& path);
  const std::vector<std::string>& getPaths() const { return paths; }
  // The first record of a block name, catalogue by catalogue: the exact block name first, then the
  // block-name patterns (wild cards, any case).
  bool findForBlock(const std::string& blockName, mvkTecData& out) const;

  std::vector<std::string> paths;
  std::vector<std::unique_ptr<mvkTecDataCatalog>> catalogs;
  std::array<std::string, 8> texts;
};
