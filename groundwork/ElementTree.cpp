/*
 * Holds a flattened copy of an element tree, tracks which element is selected, and keeps the
 * library-wide selection in step with it. Beside it stand a replaceable notifier for element
 * events and the set of modules switched on. The tree stores plain pointers, so Fill() must run
 * again after elements change.
 */
#include "groundwork/ElementTree.h"

#include "groundwork/CadInterplay.h"

#include <algorithm>
#include <set>

namespace gw {

namespace {
ElementNotifier& Notifier() {
  static ElementNotifier notifier;
  return notifier;
}
std::set<uint32_t>& ModulesOn() {
  static std::set<uint32_t> on;
  return on;
}
}  // namespace

// Returns the previous notifier so that a caller can restore it.
ElementNotifier SetElementNotifier(ElementNotifier notifier) {
  ElementNotifier previous = std::move(Notifier());
  Notifier() = std::move(notifier);
  return previous;
}

void NotifyElement(CElement* element, int code, intptr_t a, intptr_t b) {
  if (element && Notifier()) Notifier()(element, code, a, b);
}

bool IsModuleOnForProject(uint32_t moduleId) {
  return ModulesOn().count(moduleId) != 0;
}

// True only when the state changed: switching on a module that is already on returns false.
bool SwitchModuleForProject(uint32_t moduleId, bool on) {
  if (on) return ModulesOn().insert(moduleId).second;
  return ModulesOn().erase(moduleId) != 0;
}

ui::BOOL CElementTree::Create(ui::CWnd* parent, const ui::RECT& rect, ui::UINT id) {
  return CreateEx(0, "SysTreeView32", "", ui::WS_CHILD | ui::WS_VISIBLE, rect, parent, id);
}

void CElementTree::Add(CElement* element, int depth) {
  items_.push_back({element, depth});
  for (auto& child : element->children) Add(child.get(), depth + 1);
}

// A selected element that is missing from the new list is dropped silently, without calling
// onSelect.
void CElementTree::Fill(CElement* root) {
  items_.clear();
  if (root) Add(root, 0);
  if (selected_ &&
      std::none_of(items_.begin(), items_.end(), [&](const Item& i) { return i.element == selected_; }))
    selected_ = nullptr;
  if (m_hWnd) Invalidate(ui::FALSE);
}

// Elements outside the list are ignored. Selecting the same element again still counts and calls
// onSelect.
void CElementTree::SelectElement(CElement* element) {
  if (element &&
      std::none_of(items_.begin(), items_.end(), [&](const Item& i) { return i.element == element; }))
    return;
  // The library's selection follows the tree's; clearing the tree drops it only when it was this one.
  if (element)
    gw::SetSelectedElement(element);
  else if (selected_ && gw::GetSelectedElement() == selected_)
    gw::SetSelectedElement(nullptr);
  // Set before the callback, so onSelect already finds the new selection in place.
  selected_ = element;
  ++notifications_;
  if (onSelect) onSelect(element);
}

}  // namespace gw
