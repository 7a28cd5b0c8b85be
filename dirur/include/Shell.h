#pragma once

#include "groundwork/Project.h"
#include "ui/Wnd.h"

#include <functional>
#include <string>

namespace dirur {

class COutputPane;

// The module tab window as the small views call it; the module tab window fills it.
class IModuleTabWindow {
 public:
  virtual ~IModuleTabWindow() = default;
  virtual void ToggleActivation(gw::CElement* element, int moduleId) = 0;
  virtual void ShowViewClass(const std::string& viewClass) = 0;
  // The view shown now (null when none).
  virtual ui::CWnd* GetActiveView() { return nullptr; }
  // The sub-tab row shows the element's sub-view as it is now (a module's page strip chose another).
  virtual void RefreshTabRows() {}
};

// What the views need of the application, the main frame and the module tab window: the program
// sets these at start-up.
struct CShell {
  bool beepOnProblems = false;  // the main frame's switch: beep when a check ends with problems
  // The main frame takes over the data of the form shown in the module tab window; false when the
  // form refuses its input.
  std::function<bool()> takeFormData;
  IModuleTabWindow* moduleTabWindow = nullptr;
  gw::CElement* currentElement = nullptr;
  int currentModule = 0;
  std::string startSelection;  // the application's start selection
  COutputPane* outputPane = nullptr;
};

// The process's shell state.
CShell& GetShell();

// The translation of a German source text through the program's text table.
std::string Tr(const char* text);

}  // namespace dirur
