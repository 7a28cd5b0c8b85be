#pragma once
// Services every CAD module shares: the folders derived from the module file's location, unit texts
// and the calls towards the CAD editor that the host serves by stand-ins.

#include "os/Module.h"

#include <string>

class CDataTree;

// The folders of a CAD module, each folder with a trailing "/".
class mvkModulePaths {
 public:
  mvkModulePaths() = default;

  // Fills the entries from the module's file; a module without a path leaves them empty.
  void init(os::HINSTANCE module);
  // The same from a file path ("\" or "/" separators).
  void initFromPath(const std::string& modulePath);
  // Entry 1 to 12 in the documented order; empty for any other number.
  const std::string& entry(int number) const;

  std::string moduleName;                      // 1: file name without folder and extension
  std::string moduleStem;                      // 2: the name up to its first "_" (from position 1 on)
  std::string moduleFolder;                    // 3
  std::string modulePath;                      // 4: the full path
  std::string parentFolder;                    // 5
  std::string grandparentFolder;               // 6
  std::string supportFolder;                   // 7: "<module folder>/Support/"
  std::string userStandardsFolder;             // 8: "<module folder>/User-Standards/"
  std::string parentSupportFolder;             // 9
  std::string parentUserStandardsFolder;       // 10
  std::string grandparentSupportFolder;        // 11
  std::string grandparentUserStandardsFolder;  // 12
};

// The module's one set of paths, filled by its library entry.
mvkModulePaths& getModulePaths();

// The translated text of a unit abbreviation ("m^3/h"): through the module's language texts, or with
// translate set through the shared dictionaries. "1" and "" give ""; an abbreviation not in the table
// comes back unchanged. The result lives until the next call.
const char* getUnitText(const char* unit, bool translate = false);

// Writes "PROGRAM" on a report node: "Marvek " followed by the module's title.
void addProgramNameToReport(CDataTree* node, const std::string& title);

// Editor calls of the reports and capture loops; served by the editor stand-ins.
void waitForReturn();
std::string getDwgName();
