#pragma once

#include "groundwork/Api.h"
#include "groundwork/Project.h"
#include "ui/Wnd.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace gw {

// Notifications an element receives (code, two arguments); -17 asks it to bring its tree data up to date.
inline constexpr int kNotifyRefreshTree = -17;
using ElementNotifier = std::function<void(CElement*, int code, intptr_t, intptr_t)>;
GW_API ElementNotifier SetElementNotifier(ElementNotifier notifier);
GW_API void NotifyElement(CElement* element, int code, intptr_t a, intptr_t b);

// The modules switched on for the project.
GW_API bool IsModuleOnForProject(uint32_t moduleId);
// True when the state changed.
GW_API bool SwitchModuleForProject(uint32_t moduleId, bool on);

// The element tree control: the elements below a root, one item each in depth-first order.
class GW_API CElementTree : public ui::CWnd {
 public:
  struct Item {
    CElement* element;
    int depth;
  };
  ui::BOOL Create(ui::CWnd* parent, const ui::RECT& rect, ui::UINT id);
  void Fill(CElement* root);
  const std::vector<Item>& Items() const { return items_; }
  CElement* GetSelectedElement() const { return selected_; }
  // Selecting runs the selection notification (null clears the selection).
  void SelectElement(CElement* element);
  std::function<void(CElement*)> onSelect;
  int SelectionNotifications() const { return notifications_; }

 private:
  void Add(CElement* element, int depth);
  std::vector<Item> items_;
  CElement* selected_ = nullptr;
  int notifications_ = 0;
};

}  // namespace gw
