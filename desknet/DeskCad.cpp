#include "DeskCad.h"
#include "SchemeRunState.h"

#include "ui/Controls.h"
#include "ui/Wnd.h"

namespace desknet {

namespace {
CDeskCad*& BoundCad() {
  static CDeskCad* cad = nullptr;
  return cad;
}
}  // namespace

CDeskCad* DeskCad() {
  return BoundCad();
}

void SetDeskCad(CDeskCad* cad) {
  BoundCad() = cad;
}

std::string CDeskCad::CatalogName(const std::string& id) const {
  CVxRnModuleExports* exports = Cast();
  if (!exports || id.empty()) return {};
  // The module lists its catalogues only into a list box: a hidden one is filled and read.
  ui::CComboBox combo;
  combo.Attach(
      ui::CreateWindowEx(0, "ComboBox", "", ui::WS_CHILD | ui::CBS_DROPDOWNLIST, 0, 0, 100, 200, nullptr, 1));
  std::string name;
  exports->FillCatalogCombo(&combo);
  for (int i = 0; i < combo.GetCount() && name.empty(); ++i)
    if (const auto* itemId = static_cast<const std::string*>(combo.GetItemDataPtr(i));
        itemId && *itemId == id)
      name = combo.GetLBText(i);
  combo.DestroyWindow();
  return name;
}

SchemeRunState& RunState() {
  static SchemeRunState state;
  return state;
}

}  // namespace desknet
