#pragma once
// The ASD export as the CAD modules run it: an empty name asks for the file (save dialog, then whether
// an existing file is replaced), the project address is the caller's, a file that cannot be written
// shows "Dateifehler !".

#include "ASDExport.h"

namespace ui {
class CWnd;
}
class mvkProjectAddress;

class CASDModuleExport : public CASDExport {
 public:
  explicit CASDModuleExport(ui::CWnd* parent) : parentWindow(parent) {}

  int Export(const std::string& fileName) override;

  const mvkProjectAddress* projectAddress = nullptr;  // the caller's; null: no project data
  ui::CWnd* parentWindow = nullptr;
};
