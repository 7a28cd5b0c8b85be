#pragma once

#include "ui/Dialog.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace dirur {

// Non-client hit and sizing-edge numbers of the platform.
inline constexpr ui::LRESULT HTBOTTOMRIGHT = 17;
enum : ui::WPARAM {
  WMSZ_LEFT = 1,
  WMSZ_RIGHT = 2,
  WMSZ_TOP = 3,
  WMSZ_TOPLEFT = 4,
  WMSZ_TOPRIGHT = 5,
  WMSZ_BOTTOM = 6,
  WMSZ_BOTTOMLEFT = 7,
  WMSZ_BOTTOMRIGHT = 8,
};

// The pieces of a resizable dialog that the system information dialog uses as well.
// Widens or heightens a dragged window rectangle to the minimum, at the edge that is dragged.
void ApplyMinimumSize(ui::RECT& rect, ui::WPARAM edge, int minWidth, int minHeight);
// The size grip in the bottom-right corner of a client rectangle.
void DrawSizeGrip(ui::CDC& dc, const ui::RECT& client);
// Whether a screen point lies in the 12 x 12 grip square of a window rectangle.
bool InSizeGrip(const ui::RECT& window, ui::POINT point);

class CDialogUtils;

// Moves and stretches a dialog's controls with the dialog, from where they sat when it opened.
class CDialogLayout {
 public:
  enum : int { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8, kGrow = 16 };

  explicit CDialogLayout(CDialogUtils* owner) : owner_(owner) {}

  void AddAnchor(int id, int flags);
  void SetAnchor(ui::HWND window, int flags);
  // Called by the dialog before its own handling; passOn 0 means the layout answered with result.
  void HandleMessage(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);

  int passOn = 1;
  ui::LRESULT result = 0;

  // -1 when the window has no anchor.
  int GetAnchor(ui::HWND window) const;
  int MinimumWidth() const { return minWidth_; }
  int MinimumHeight() const { return minHeight_; }

 private:
  void Record();
  void Relayout();

  CDialogUtils* owner_;
  std::unordered_map<ui::HWND, int> anchors_;
  std::unordered_map<ui::HWND, ui::RECT> rects_;
  int minWidth_ = 0;
  int minHeight_ = 0;
};

// Something a dialog keeps for its caller and deletes with itself.
class CDialogAttachment {
 public:
  virtual ~CDialogAttachment() = default;
};

// The base of the program's resizable dialogs.
class CDialogUtils : public ui::CDialog {
 public:
  explicit CDialogUtils(ui::UINT templateId, ui::CWnd* parent = nullptr);
  ~CDialogUtils() override;

  // Call before the window exists (in the constructor), so the layout sees the initialisation.
  void EnableLayout();
  CDialogLayout* GetLayout() const { return layout_.get(); }

  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;
  ui::BOOL PreTranslateMessage(ui::MSG* msg) override;

  std::string keyText;
  std::string valueText;
  int enterMovesFocus = 0;
  std::unique_ptr<CDialogAttachment> attached;
  ui::UINT lastCommand = 0;

 private:
  std::unique_ptr<CDialogLayout> layout_;
};

}  // namespace dirur
