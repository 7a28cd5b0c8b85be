#pragma once

#include "ui/Controls.h"
#include "ui/ImageList.h"
#include "ui/TreeGlyphs.h"
#include "ui/Wnd.h"

#include "gfx/Objects.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct TreeItem;
using HTREEITEM = TreeItem*;
// Insertion places and the root as the framework names them.
UI_API HTREEITEM TreeRoot();
UI_API HTREEITEM TreeLast();
#define TVI_ROOT (::ui::TreeRoot())
#define TVI_LAST (::ui::TreeLast())

inline constexpr UINT TVE_COLLAPSE = 0x1;
inline constexpr UINT TVE_EXPAND = 0x2;
inline constexpr UINT TVE_TOGGLE = 0x3;
inline constexpr UINT TVIS_SELECTED = 0x2;
inline constexpr UINT TVIS_EXPANDED = 0x20;
inline constexpr int TVSIL_NORMAL = 0;
// Notification codes (WM_NOTIFY to the parent).
inline constexpr UINT TVN_SELCHANGED = static_cast<UINT>(-402);
inline constexpr UINT TVC_UNKNOWN = 0;
inline constexpr UINT TVC_BYMOUSE = 1;
inline constexpr UINT TVC_BYKEYBOARD = 2;

struct NMTREEVIEW {
  NMHDR hdr;
  UINT action = 0;
  HTREEITEM itemOld = nullptr;
  HTREEITEM itemNew = nullptr;
};

// A tree of labelled items with pictures. Items live in the control object; a click on an item's
// row selects it, a click left of its label on an item with children expands or collapses it, a
// double click on the label too (NM_DBLCLK). Keys: arrows, page keys, Home and End move the
// selection; Left closes an item or goes to its parent, Right opens it or goes to its first child;
// numeric-pad + and - open and close; letters find the next item that starts with them; Return
// tells the parent (NM_RETURN). Rows scroll with the wheel and follow the selection.
class UI_API CTreeCtrl : public CWnd {
 public:
  static constexpr int kRowHeight = 18;
  static constexpr int kIndent = 19;

  CTreeCtrl();
  ~CTreeCtrl() override;

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  HTREEITEM InsertItem(std::string_view text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM after = TVI_LAST);
  BOOL DeleteAllItems();
  UINT GetCount() const;
  std::string GetItemText(HTREEITEM item) const;
  BOOL SetItemData(HTREEITEM item, uintptr_t data);
  uintptr_t GetItemData(HTREEITEM item) const;
  BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
  BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
  UINT GetItemState(HTREEITEM item, UINT mask) const;
  BOOL Expand(HTREEITEM item, UINT code);
  // Selects the item (null: none) and tells the parent when the selection changed.
  BOOL SelectItem(HTREEITEM item);
  HTREEITEM GetSelectedItem() const { return selected_; }
  HTREEITEM GetRootItem() const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  HTREEITEM GetParentItem(HTREEITEM item) const;
  BOOL ItemHasChildren(HTREEITEM item) const;
  CImageList* SetImageList(CImageList* list, int which);
  CImageList* GetImageList(int which) const { return which == TVSIL_NORMAL ? images_ : nullptr; }
  // The item's row in client coordinates (its label only when textOnly); false when it is hidden.
  BOOL GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const;
  HTREEITEM HitTest(POINT point) const;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint(CDC* dc) override;

 private:
  void Visible(std::vector<std::pair<HTREEITEM, int>>& rows) const;
  TreeRowPlace RowPlace(HTREEITEM item, int depth) const;
  void Notify(HTREEITEM old, HTREEITEM now, UINT action);
  void NotifyCode(UINT code);
  void Key(UINT key);
  void Scroll(int rows);
  void EnsureVisible(HTREEITEM item);
  int PageRows() const;

  std::vector<std::unique_ptr<TreeItem>> roots_;
  HTREEITEM selected_ = nullptr;
  CImageList* images_ = nullptr;
  UINT action_ = TVC_UNKNOWN;
  int top_ = 0;  // the first row shown
  std::string search_;
  uint64_t searchAt_ = 0;
};

// A list box with a tick box in front of every entry; entries added, inserted or deleted by any
// means keep their ticks in step. With the auto-check style a click on the box (or the space key on
// the selected entry) toggles it.
class UI_API CCheckListBox : public CListBox {
 public:
  static constexpr int kBoxWidth = 14;

  void SetCheckStyle(UINT style) { style_ = style; }
  UINT GetCheckStyle() const { return style_; }
  void SetCheck(int index, int check);
  int GetCheck(int index) const;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Each entry with its tick box before the text.
  void OnPaint(CDC* dc) override;

 private:
  void Toggle(int index);

  UINT style_ = 0;
  std::vector<int> checks_;
};

}  // namespace ui
