#pragma once

#include "UiTypes.h"
#include "groundwork/ProElements.h"

#include <string>
#include <vector>

namespace gw {
class CLibraryToolBar;
}

namespace dirur {

// The commands the desktop modules registered with their pictures (gw::SetCommandImage), where the
// user finds them: a button of the tool bar and an item of the module's menu on the menu bar, both
// there while a view that answers the command is shown.
class CModuleCommands {
 public:
  // The buttons go behind the bar's others (a separator first); a second call replaces them.
  void Build(gw::CLibraryToolBar& bar);
  // Takes the buttons of an earlier Build out (the bar's end, from their separator on).
  void Remove(gw::CLibraryToolBar& bar) const;
  // The shown view (its class, its module; "" and 0 for none): the buttons of the commands it answers
  // are shown, the others hidden, and the module's menu is put on the menu bar (before its last two
  // menus) or taken off. True when anything changed.
  bool Update(gw::CLibraryToolBar& bar, ui::HMENU menuBar, const std::string& viewClass, int module);
  // The registration of a command, null when no module registered it.
  const gw::CModuleCommand* Find(UINT command) const;
  // Whether a command's button is shown now.
  bool IsShown(UINT command) const;
  // The module whose menu is on the bar (0: none).
  int MenuModule() const { return menuModule_; }
  // A command's text: the status prompt (before the line feed) and the tool tip (after it).
  static std::string Prompt(const std::string& text);
  static std::string ToolTip(const std::string& text);
  // The menu's caption: the module title's first line with a mnemonic on a letter no other menu of the
  // bar has.
  static std::string MenuCaption(const std::string& title, ui::HMENU menuBar);

 private:
  std::vector<gw::CModuleCommand> commands_;
  std::vector<UINT> shown_;
  int menuModule_ = 0;
  ui::HMENU menuBar_ = nullptr;
  int menuPosition_ = -1;
};

}  // namespace dirur
