#include "ui/Controls.h"

#include <gtest/gtest.h>

#include <memory>

namespace ui {
namespace {

// Counts the item data still alive.
struct ItemDataCounted {
  explicit ItemDataCounted(int& alive) : alive(alive) { ++alive; }
  ~ItemDataCounted() { --alive; }
  int& alive;
};

struct ItemDataMessages {
  UINT add, remove, set, get, reset;
};

template <class Control>
void CheckOwnedItemData(const char* className, const ItemDataMessages& m) {
  SCOPED_TRACE(className);
  int alive = 0;
  Control control;
  control.Attach(CreateWindowEx(0, className, "", WS_CHILD, 0, 0, 100, 200, nullptr, 1));
  for (const char* text : {"a", "b", "c", "d"}) {
    const int index = static_cast<int>(control.SendMessage(m.add, 0, reinterpret_cast<LPARAM>(text)));
    auto data = std::make_unique<ItemDataCounted>(alive);
    const ItemDataCounted* raw = data.get();
    EXPECT_EQ(control.SetItemDataOwned(index, std::move(data)), 0);
    EXPECT_EQ(control.GetItemDataPtr(index), raw);
  }
  EXPECT_EQ(alive, 4);
  // Deleting an item frees its data; plain data put over owned data free them too.
  control.SendMessage(m.remove, 1);
  EXPECT_EQ(alive, 3);
  control.SendMessage(m.set, 0, 42);
  EXPECT_EQ(alive, 2);
  EXPECT_EQ(control.SendMessage(m.get, 0), 42);
  // A bad index takes nothing: the data go with the call.
  EXPECT_EQ(control.SetItemDataOwned(7, std::make_unique<ItemDataCounted>(alive)), LB_ERR);
  EXPECT_EQ(alive, 2);
  control.SendMessage(m.reset);
  EXPECT_EQ(alive, 0);
  // Destroying the control frees what its items still own.
  control.SendMessage(m.add, 0, reinterpret_cast<LPARAM>("e"));
  control.SetItemDataOwned(0, std::make_unique<ItemDataCounted>(alive));
  EXPECT_EQ(alive, 1);
  control.DestroyWindow();
  EXPECT_EQ(alive, 0);
}

TEST(ItemData, OwnedDataLiveAsLongAsTheirItems) {
  CheckOwnedItemData<CComboBox>(
      "ComboBox", {CB_ADDSTRING, CB_DELETESTRING, CB_SETITEMDATA, CB_GETITEMDATA, CB_RESETCONTENT});
  CheckOwnedItemData<CListBox>(
      "ListBox", {LB_ADDSTRING, LB_DELETESTRING, LB_SETITEMDATA, LB_GETITEMDATA, LB_RESETCONTENT});
}

TEST(ItemData, OnlyListAndComboBoxesOwnItemData) {
  HWND edit = CreateWindowEx(0, "Edit", "", WS_CHILD, 0, 0, 100, 20, nullptr, 1);
  EXPECT_EQ(SetOwnedItemData(edit, 0, 1, std::make_shared<int>(1)), LB_ERR);
  DestroyWindow(edit);
  EXPECT_EQ(SetOwnedItemData(nullptr, 0, 1, std::make_shared<int>(1)), LB_ERR);
}

}  // namespace
}  // namespace ui
