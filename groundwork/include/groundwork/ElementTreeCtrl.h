#pragma once

#include "groundwork/Api.h"
#include "groundwork/ElementTree.h"
#include "ui/TreeGlyphs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gw {

// Notification codes an element receives from its tree.
inline constexpr int kNotifySelected = -451;   // the tree selected the element
inline constexpr int kNotifyDoubleClick = -3;  // the user double-clicked the element's item

// The element tree of a work-bench tab: items with text and images in the order inserted, each
// carrying its element; one root element; the module it shows the elements for. Lines and buttons
// follow the window's tree styles (TVS_HASLINES, TVS_HASBUTTONS, TVS_LINESATROOT).
class GW_API CElementTreeCtrl : public CElementTree {
 public:
  struct TreeItem {
    CElement* element = nullptr;
    std::string text;
    int image = 0;
    int selectedImage = 0;
    int parent = -1;  // index of the parent item, -1 at the top
    int depth = 0;
    bool expanded = false;
  };

  CElement* rootElement = nullptr;
  bool skipFlag = false;
  uint32_t module = 0;

  // Inserts an item under the parent item (-1: at the top), after its siblings; its index.
  int InsertItem(int parent, const std::string& text, int image, int selectedImage, CElement* element);
  void DeleteAllItems();
  void Expand(int item) { items_.at(static_cast<std::size_t>(item)).expanded = true; }
  const std::vector<TreeItem>& TreeItems() const { return items_; }
  // The item showing the element, -1 when none.
  int FindItem(const CElement* element) const;
  // The items in display order (parents before children, siblings in their order).
  std::vector<int> DisplayOrder() const;
  // Selection: the element's item is selected and the element told (-451); null clears.
  void SelectItemOf(CElement* element);
  void ClearSelection();
  // A double click on the selected item tells its element (-3); true when there was one.
  bool DoubleClickSelected();
  // Rebuilds the items from the root element (each element's name as its text).
  void RebuildFromRoot();

  // The item drawn at a point of the client area, -1 for none.
  int ItemAt(int y) const;
  // The item whose expand button is at the point, -1 for none.
  int ButtonAt(int x, int y) const;

  void OnPaint(ui::CDC* dc) override;
  // An element's item dragged with the left button goes to the window under the cursor as the
  // project-information messages (ProjectInfoValues): dragged over, dropped.
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::BOOL OnEraseBkgnd(ui::CDC*) override { return 1; }

 private:
  // The items shown (children of collapsed items are not), top to bottom.
  std::vector<int> ShownItems() const;
  ui::TreeRowPlace RowPlace(int index) const;
  ui::DWORD Style() const;
  // The window outside the tree under a point of the client area, null for none.
  ui::HWND DropTarget(ui::LPARAM clientPoint) const;
  void EndDrag();
  std::vector<TreeItem> items_;
  CElement* pressed_ = nullptr;  // the element whose item the left button went down on
  ui::POINT pressPoint_{0, 0};
  bool dragging_ = false;
};

}  // namespace gw
