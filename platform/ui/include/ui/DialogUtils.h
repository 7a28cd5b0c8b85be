#pragma once

#include "ui/Api.h"
#include "ui/Dialog.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>

namespace ui {

class CToolTipCtrl;

// Non-client hit and sizing-edge numbers of the platform.
inline constexpr LRESULT HTBOTTOMRIGHT = 17;
enum : WPARAM {
  WMSZ_LEFT = 1,
  WMSZ_RIGHT = 2,
  WMSZ_TOP = 3,
  WMSZ_TOPLEFT = 4,
  WMSZ_TOPRIGHT = 5,
  WMSZ_BOTTOM = 6,
  WMSZ_BOTTOMLEFT = 7,
  WMSZ_BOTTOMRIGHT = 8,
};

// The pieces of a resizable dialog that other resizable windows use as well.
// Widens or heightens a dragged window rectangle to the minimum, at the edge that is dragged.
UI_API void ApplyMinimumSize(RECT& rect, WPARAM edge, int minWidth, int minHeight);
// The size grip in the bottom-right corner of a client rectangle.
UI_API void DrawSizeGrip(CDC& dc, const RECT& client);
// Whether a screen point lies in the 12 x 12 grip square of a window rectangle.
UI_API bool InSizeGrip(const RECT& window, POINT point);

class CDialogUtils;

// Moves and stretches a dialog's controls with the dialog, from where they sat when it opened.
class UI_API CDialogLayout {
 public:
  enum : int { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8, kGrow = 16 };

  explicit CDialogLayout(CDialogUtils* owner) : owner_(owner) {}

  // Replace the anchors the capture chose; an id without control does nothing.
  void SetItemAnchor(int id, int flags);
  void AddAnchor(int id, int flags) { SetItemAnchor(id, flags); }
  void SetAnchor(HWND window, int flags);
  // Records the dialog's client rectangle and every child's rectangle with its default anchors again.
  void Capture();
  // Called by the dialog before its own handling; passOn 0 means the layout answered with result.
  void HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  int passOn = 1;
  LRESULT result = 0;

  // -1 when the window has no anchor.
  int GetAnchor(HWND window) const;
  int MinimumWidth() const { return minWidth_; }
  int MinimumHeight() const { return minHeight_; }

 private:
  void Relayout();

  CDialogUtils* owner_;
  std::unordered_map<HWND, int> anchors_;
  std::unordered_map<HWND, RECT> rects_;
  int minWidth_ = 0;
  int minHeight_ = 0;
};

// Something a dialog keeps for its caller and deletes with itself.
class CDialogAttachment {
 public:
  virtual ~CDialogAttachment() = default;
};

// What the module that owns a dialog lends it: its help-context table and its window-position store.
// The framework cannot reach the module's libraries, so the module fills this once (a constant of
// the module) and hands it to its dialogs. Any entry may be null: that service is then not used.
struct CDialogServices {
  // The help context of a dialog template, 0 for none.
  unsigned (*helpContext)(unsigned templateId) = nullptr;
  // Store and restore a window rectangle under the section and value name (the current user's).
  BOOL (*storeWndPos)(const CWnd* wnd, const char* section, const char* valueName) = nullptr;
  BOOL (*restoreWndPos)(CWnd* wnd, const char* section, const char* valueName, int flag) = nullptr;
};

// The base of resizable dialogs: controls follow the nearer edges, the window keeps its position,
// every control has a help context and may have a tooltip, and Return moves between fields.
class UI_API CDialogUtils : public CDialog {
 public:
  // Without a parent the application's main window becomes the parent when it is enabled.
  explicit CDialogUtils(UINT templateId, CWnd* parent = nullptr);
  ~CDialogUtils() override;

  // Call before the window exists (in the constructor), so the layout sees the initialisation.
  void EnableLayout();
  CDialogLayout* GetLayout() const { return layout_.get(); }

  void SetServices(const CDialogServices* services) { services_ = services; }
  const CDialogServices* GetServices() const { return services_; }

  // Where the window position is kept; an empty value name keeps none.
  void SetWndPosKey(const std::string& section, const std::string& valueName);
  // True when a stored position was restored; otherwise the window takes the width and height
  // given (each when 1 or more), is centred, and the result is false.
  BOOL RestoreWndPos(int flag, int width, int height);

  // Lists of control ids end at the list's end or at a 0 in it.
  void EnableItems(BOOL enable, std::initializer_list<int> ids);
  void ShowItems(int showCommand, std::initializer_list<int> ids);
  // The control's rectangle in client coordinates (empty without the control).
  RECT GetItemRect(int id) const;

  // The first tooltip makes the tooltip control; false when it cannot be made or the control is missing.
  BOOL AddToolTip(CWnd* control, const std::string& text);
  BOOL AddItemToolTip(int id, const std::string& text);
  // Only the text changes; ignored without a tooltip control.
  void UpdateToolTip(CWnd* control, const std::string& text);
  void UpdateItemToolTip(int id, const std::string& text);
  CToolTipCtrl* GetToolTip() const { return toolTip_.get(); }

  // An edit's (or an editable combo box's) modified state; every other control counts as modified.
  BOOL IsItemModified(int id) const;
  void ClearItemModified(int id);
  // When the control commitItem is modified: the controls' values go to the members, the state is cleared.
  void CommitIfModified();

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCmdMsg(UINT id, int code) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  std::string keyText;    // the position's registry section
  std::string valueText;  // the position's value name
  int enterMovesFocus = 0;
  std::unique_ptr<CDialogAttachment> attached;
  UINT lastCommand = 0;
  int commitItem = 0;

 private:
  void InitHelpIds();

  std::unique_ptr<CDialogLayout> layout_;
  std::unique_ptr<CToolTipCtrl> toolTip_;
  const CDialogServices* services_ = nullptr;
};

}  // namespace ui
