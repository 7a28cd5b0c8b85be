#pragma once
// SchemeCad's application object: it sets up what the scheme planner and drawing rely on (settings
// service and its registered variables, registry key, catalogue manager, localizer, line types) and
// registers no commands with the host.

#include "modelcore/AppDbx.h"

#include <string>

class MARVEKVARS;
namespace cad {
class Database;
}

class CApp : public MvkAppDbx {
 public:
  // Makes the module's settings service (no database, no callbacks): getMarvekVars() answers it.
  explicit CApp(os::HINSTANCE instance);
  ~CApp() override;

  // The symbol tool-bar definitions.
  int onAppStart() override;
  // The base first (3 when it fails); the look of the module's buttons, the catalogue manager, the
  // localizer, the layer framework's line types; then the memory and configuration variables.
  int initApp() override;
  // The drawing variables and the drawing type "MCDB_ZEICHNUNGSTYP" (1) of the working drawing; the
  // damaged ones that took their defaults named in one line of the check log.
  int initDwg() override;
  // Records the shown symbol tool-bars, then the base.
  int preQuitMsg() override;

  // The translated command-group name ("MARVEK-PLANUNG" without a translation).
  const char* commandGroupName() const;
  // Removes the fitting layer watcher from every layer of the drawing.
  void detachFittingLayerWatcher(cad::Database* db);

  // "Software\<company>\<application>\Settings\<module>\" from the registry convention's names at
  // each call (they may be told after the module made this object): the maker for no company, the
  // application left out when there is none.
  std::string registryKey() const;
  MARVEKVARS* vars() const { return vars_; }

 private:
  MARVEKVARS* vars_;
};

// The module's application object; null until the library entry made it.
CApp* getSchemeApp();
void setSchemeApp(CApp* app);

// The help topic of a dialog template of the module, as the dialog's help id (topic x 65536), 0 when
// the template has none.
unsigned mapDialogHelpId(unsigned templateId);
