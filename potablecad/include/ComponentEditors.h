#pragma once
// The windows the component operations open, which the engine reaches without including one: the
// editor of each component class behind `edit`, and the two windows of the connection-designation
// choice. The module's windows fill them at start-up (installPotableWindows, shell/); what is not
// filled gives the cancel value.

#include <functional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

class mvkNetBauteil;
namespace ui {
class CWnd;
}

// Runs a component's dialog over the parent and stores what the user confirmed; the dialog's answer
// (1 OK, 2 cancel).
using ComponentEditor = std::function<int(mvkNetBauteil& component, ui::CWnd* parent)>;

// The editor of a component class (its exact class: a derived class has an editor of its own); an
// empty one removes it.
void setComponentEditor(std::type_index componentClass, ComponentEditor editor);
// The editor of Component, written for Component or a base of it.
template <typename Component, typename Edited>
void setComponentEditor(int (*edit)(Edited& component, ui::CWnd* parent)) {
  static_assert(std::is_base_of_v<Edited, Component>, "the editor edits a base of the class");
  setComponentEditor(typeid(Component), [edit](mvkNetBauteil& component, ui::CWnd* parent) {
    return edit(static_cast<Component&>(component), parent);
  });
}
// The editor of the component's class runs; without one a debug line names the class and the answer is
// 2 (cancel).
int runComponentEditor(mvkNetBauteil& component, ui::CWnd* parent);

// A connection's designation in the choice: the row's name, the designation key (chosen in the dialog)
// and the size shown beside it.
struct ConnectionDesignation {
  std::string name;
  std::string key;
  std::string size;
};
// The windows of the connection-designation choice (mvkNetBauteil::chooseManifoldSet): the notice that
// the component has no sets to choose from, and the choice of the designations of one component's
// connections (one row per connection when perConnection, else one row for all), 1 when confirmed.
struct ConnectionChoiceWindows {
  std::function<void(ui::CWnd* parent)> noSets;
  std::function<int(const std::string& componentName, std::vector<ConnectionDesignation>& rows,
                    bool perConnection, ui::CWnd* parent)>
      choose;
};
void setConnectionChoiceWindows(ConnectionChoiceWindows windows);
// The notice; without its window a debug line.
void showNoSetsNotice(ui::CWnd* parent);
// The choice (1 confirmed); without its window a debug line and 2 (cancel).
int chooseConnectionDesignations(const std::string& componentName, std::vector<ConnectionDesignation>& rows,
                                 bool perConnection, ui::CWnd* parent);
