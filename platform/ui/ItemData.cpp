#include "WindowImpl.h"
#include "ui/Controls.h"

namespace ui {

int SetOwnedItemData(HWND list, int index, uintptr_t data, std::shared_ptr<void> owner) {
  if (!IsWindow(list) || (list->className != "ListBox" && list->className != "ComboBox")) return LB_ERR;
  auto& items = list->ctl.items;
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return LB_ERR;
  ListItem& item = items[static_cast<size_t>(index)];
  item.data = data;
  item.owned = std::move(owner);
  return 0;
}

}  // namespace ui
