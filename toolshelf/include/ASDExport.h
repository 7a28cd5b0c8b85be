#pragma once
// The bill of materials as an ASD text file: project data, then the tree with one ':'-separated line
// per position. The caller chooses the file and says what went wrong.

#include "ASCIIExport.h"

#include <map>
#include <optional>

class TOOLSHELF_API CASDExport : public CASCIIExport {
 public:
  CASDExport();

  // Writes the file (CR LF, one byte a character, replaced only by a complete one): the number of
  // position lines; -1 and nothing written for an empty name or a file that cannot be written.
  int Export(const std::string& fileName) override;
  // The lines of the file (without line ends) and the number of position lines.
  std::vector<std::string> Lines(int& positions) const;

  std::string versionText;
  // The project address by key ("PR_NR", "GEZ_DAT", "PR_1", "BH_STR", ...; a key not given is empty);
  // none: the file has no project lines.
  std::optional<std::map<std::string, std::string>> projectData;
};
