#pragma once
// What the module's engine shows a user and asks of one: message boxes, the module's strings, the wait
// message with its progress, the wait cursor and the choice of a file. The module's windows library
// installs the one that shows windows (installHeatingWindows, HeatingWindows.h); until one is
// installed nothing is shown, strings are empty and every question is answered "no".

#include <memory>
#include <string>
#include <vector>

namespace ui {
class CWnd;
}

// One connection as the connection dialogs show it: its name, its variant key, a line about it.
struct HzConnectionRow {
  std::string name;
  std::string key;
  std::string description;
};

class HzModuleUi {
 public:
  virtual ~HzModuleUi() = default;
  // A message box of the type (os::MB_* bits) under the module's title; the button pressed.
  virtual int message(const std::string& text, unsigned type) = 0;
  // A string of the module's language module; empty when it has none.
  virtual std::string moduleString(unsigned id) = 0;
  // The module's wait message: shown with a text, its progress in percent, hidden.
  virtual void showWait(const std::string& text) = 0;
  virtual void setWaitProgress(int percent) = 0;
  virtual void hideWait() = 0;
  virtual void beginWaitCursor() = 0;
  virtual void endWaitCursor() = 0;
  // The file-open dialog with a default extension, a proposed name and a filter ("text|*.ext|"), the
  // read-only box hidden; true with the chosen path.
  virtual bool chooseFileToOpen(const std::string& extension, const std::string& name,
                                const std::string& filter, std::string& chosen) = 0;
  // A text for the CAD program's text output (the command line).
  virtual void commandLine(const std::string& text) = 0;
  // A dialog of the module's language module that only informs (template id); its result.
  virtual int showInformation(unsigned templateId, ui::CWnd* parent) = 0;
  // The connection dialogs: one row per connection (perConnection) or one for all; 1 on OK with the
  // chosen keys in the rows, else 2.
  virtual int chooseConnections(const std::string& componentName, std::vector<HzConnectionRow>& rows,
                                bool perConnection, ui::CWnd* parent) = 0;
};

// The installed one; a silent one while none is.
HzModuleUi& hzUi();
// Installs ui (null: none); the one installed before, for a caller that puts it back.
std::unique_ptr<HzModuleUi> setHzModuleUi(std::unique_ptr<HzModuleUi> ui);

// The wait cursor while it lives.
class HzWaitCursor {
 public:
  HzWaitCursor() { hzUi().beginWaitCursor(); }
  ~HzWaitCursor() { hzUi().endWaitCursor(); }
  HzWaitCursor(const HzWaitCursor&) = delete;
  HzWaitCursor& operator=(const HzWaitCursor&) = delete;
};
