#pragma once
// The bill of materials as an ASD text file: project data, then the tree with one ':'-separated line
// per position.

#include "ASCIIExport.h"

class CASDExport : public CASCIIExport {
 public:
  explicit CASDExport(ui::CWnd* parent);

  // An empty name asks for one (save dialog, then whether an existing file is replaced).
  int Export(const std::string& fileName) override;
  // The lines of the file (without line ends) and the number of position lines.
  std::vector<std::string> Lines(int& positions) const;

  std::string versionText;
  const mvkProjectAddress* projectAddress = nullptr;  // the caller's; null: no project data
  ui::CWnd* parentWindow = nullptr;
};
