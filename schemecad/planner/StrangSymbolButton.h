#pragma once
// The symbol button of the tool-bar and of the scheme assistant's grid: riser stripes over the slide,
// and a drag that hands its symbol to the window it is dropped on.

#include "SymbolButton.h"

#include <vector>

// The messages of a symbol drag. The dragging button asks the window under the mouse with
// kMsgSymbolCanDrop (wParam: its kind) and drops with kMsgSymbolDropColumn (kind above 0) or
// kMsgSymbolDrop: wParam low word the dragged button's id, high word the target's; lParam 1 for a copy.
// A grid button passes a desktop element dragged over it or dropped on it to its parent as
// kMsgDesktopDragOver and kMsgDesktopDrop (high word of wParam: its id).
enum : ui::UINT {
  kMsgSymbolCanDrop = 2524,
  kMsgSymbolDropColumn = 2525,
  kMsgSymbolDrop = 2526,
  kMsgDesktopDrop = 2527,
  kMsgDesktopDragOver = 2528,
  // Posted by the tool-bar to its parent: wParam the index of the page shown.
  kMsgToolbarPageShown = 2664,
};

// The cursors of a drag (module resources).
enum : ui::UINT {
  kCursorSymbolRefused = 2100,
  kCursorSymbolCopy = 2101,
  kCursorSymbolMove = 2102,
  kCursorSymbolOverParent = 2103
};

class CStrangSymbolButton : public CSymbolButton {
 public:
  CStrangSymbolButton();
  ~CStrangSymbolButton() override;

  void SetKind(int kind) { kind_ = kind; }
  int GetKind() const { return kind_; }
  void SetNoDrop(int noDrop) { noDrop_ = noDrop; }
  void SetAlwaysCopy(int alwaysCopy) { alwaysCopy_ = alwaysCopy; }
  int IsDragging() const { return dragging_; }

  void ClearStripeColours() { stripes_.clear(); }
  // In front of the colours held, in their order.
  void SetStripeColours(const std::vector<gfx::COLORREF>& colours);
  const std::vector<gfx::COLORREF>& GetStripeColours() const { return stripes_; }

  // Ends a running drag without a drop (Escape in the window that owns the buttons).
  void CancelDrag();
  // 1 when a drag from this button copies its symbol: always-copy, else by Shift or Ctrl as the drag
  // mode says.
  int IsCopyMode() const;
  // The answer to kMsgSymbolCanDrop.
  int CanAccept(int kind) const;

  // The drag mode of every symbol button (both 0 when the module loads): copy unless Shift is held,
  // copy while Ctrl is held.
  static void SetDragMode(int copyUnlessShift, int copyWithCtrl);
  static int GetCopyUnlessShift();
  static int GetCopyWithCtrl();

  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void OnPaint(ui::CDC* dc) override;

 private:
  void ShowDragCursor();
  ui::LRESULT PassToParent(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);

  std::vector<gfx::COLORREF> stripes_;
  int dragging_ = 0;
  int pressed_ = 0;
  int kind_ = 0;
  int noDrop_ = 0;
  int alwaysCopy_ = 0;
  ui::POINT pressPoint_{};
  ui::HCURSOR savedCursor_ = nullptr;
};
