/*
 * Keeps the windows that components open for editing and for choosing connections, so that the
 * component code needs no knowledge of them. Start-up code registers the windows, and the run and
 * choose functions forward to them. A missing window is logged to the debugger, and the functions
 * with a result then return 2.
 */
#include "ComponentEditors.h"

#include "NetBauteil.h"
#include "os/DebugOutput.h"

#include <unordered_map>
#include <utility>

namespace {

std::unordered_map<std::type_index, ComponentEditor>& componentEditors() {
  // Created on first use, so registration works even during static initialisation.
  static std::unordered_map<std::type_index, ComponentEditor> editors;
  return editors;
}

ConnectionChoiceWindows& connectionChoiceWindows() {
  static ConnectionChoiceWindows windows;
  return windows;
}

// The module's windows are filled at start-up; a window missing there is worth a line to the debugger.
void componentEditorsMissing(const std::string& what) {
  os::OutputDebugString("PotableCad: no window for " + what + "\n");
}

}  // namespace

// An empty editor removes the entry, so runComponentEditor never calls an empty function.
void setComponentEditor(std::type_index componentClass, ComponentEditor editor) {
  if (editor)
    componentEditors()[componentClass] = std::move(editor);
  else
    componentEditors().erase(componentClass);
}

int runComponentEditor(mvkNetBauteil& component, ui::CWnd* parent) {
  // Looks up the actual class of the object; a derived class needs its own entry.
  const auto found = componentEditors().find(typeid(component));
  if (found == componentEditors().end()) {
    componentEditorsMissing("editing component type " + std::to_string(component.getType()) + " (" +
                            component.getTypeName() + ")");
    return 2;
  }
  return found->second(component, parent);
}

// Replaces the whole set, including windows left empty in the new one.
void setConnectionChoiceWindows(ConnectionChoiceWindows windows) {
  connectionChoiceWindows() = std::move(windows);
}

void showNoSetsNotice(ui::CWnd* parent) {
  if (const auto& noSets = connectionChoiceWindows().noSets)
    noSets(parent);
  else
    componentEditorsMissing("the notice that a component has no sets");
}

int chooseConnectionDesignations(const std::string& componentName, std::vector<ConnectionDesignation>& rows,
                                 bool perConnection, ui::CWnd* parent) {
  if (const auto& choose = connectionChoiceWindows().choose)
    return choose(componentName, rows, perConnection, parent);
  componentEditorsMissing("the choice of connection designations");
  return 2;
}
