#pragma once
// The windows behind `edit` of the gas network objects, which the engine reaches without including
// one: an editor per class (components and segments), filled by the module's windows at start-up
// (installGasBauteilEditoren, dialogs/). A class without an editor answers 2 (cancel).

#include <functional>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

class mvkNetObject;
namespace ui {
class CWnd;
}

namespace fuelnet {

// Runs the object's dialog over the parent (null: the main window) and stores what the user
// confirmed; the dialog's answer (1 OK, 2 cancel).
using GasEditor = std::function<int(mvkNetObject& object, ui::CWnd* parent)>;

// The editor of a class (its exact run-time type); an empty one removes it.
void setGasEditor(std::type_index objectClass, GasEditor editor);
// The editor of T, written for T.
template <typename T>
void setGasEditor(int (*edit)(T& object, ui::CWnd* parent)) {
  static_assert(std::is_base_of_v<mvkNetObject, T>, "the editor edits a network object");
  setGasEditor(typeid(T), [edit](mvkNetObject& object, ui::CWnd* parent) {
    return edit(static_cast<T&>(object), parent);
  });
}
// Whether the class has an editor.
bool hasGasEditor(std::type_index objectClass);
// The editor of the object's class; without one a debug line names the class and the answer is 2.
int runGasEditor(mvkNetObject& object, ui::CWnd* parent);

}  // namespace fuelnet
