#pragma once

#include "GridData.h"
#include "GridHost.h"
#include "GridkitApi.h"
#include "ui/Controls.h"

#include <functional>
#include <string>
#include <vector>

// The frame colours shared by every grid of the process (button face and shadow); the system's
// until set.
GRIDKIT_API ui::COLORREF GetGridButtonFace();
GRIDKIT_API ui::COLORREF GetGridButtonShadow();
GRIDKIT_API void SetGridButtonColorValues(ui::COLORREF face, ui::COLORREF shadow);

// The grid's small owner-drawn buttons: the corner button (779) and the editor button (780).
class GRIDKIT_API CGrButton : public ui::CButton {
 public:
  enum { kCornerId = 779, kEditorId = 780 };
  explicit CGrButton(IGridHost* grid) : m_grid(grid) {}
  ~CGrButton() override;
  ui::BOOL Create(const ui::RECT& rect, ui::CWnd* parent, ui::UINT id);

  uint8_t m_pressed = 0;
  uint8_t m_mouseOver = 0;
  bool IsLeaveTracking() const { return m_leaveTracking; }

  virtual void DrawItem(ui::DRAWITEMSTRUCT* dis);
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::BOOL OnChildNotify(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam,
                         ui::LRESULT* result) override;
  void OnPaint(ui::CDC* dc) override;
  ui::BOOL OnEraseBkgnd(ui::CDC*) override { return ui::TRUE; }

 private:
  IGridHost* m_grid;
  bool m_leaveTracking = false;
};

// The column menu button: lists the optional columns as commands 800, 801, ... by column position.
class GRIDKIT_API CGrMenuButton {
 public:
  struct Command {
    ui::UINT id;
    std::string text;
    bool checked;  // the column is visible
  };
  // The user's pick from an open popup: a command id, or 0 for none. Without one nothing is picked.
  using PopupChooser = std::function<ui::UINT(const std::vector<Command>&)>;

  explicit CGrMenuButton(CGridData* grid);
  virtual ~CGrMenuButton();

  CGridData* m_pGrid;
  gfx::Bitmap m_image;  // 16 x 16, magenta transparent
  uint8_t m_bHighlight = 0;
  ui::UINT m_nStyle = 0;  // pressed and checked state bits
  ui::UINT m_menuStyle = 0;

  virtual void OnDraw(ui::CDC* dc, const ui::RECT& rect);
  // Rebuilds the sub-menu; opens it when it has a command and returns the pick, else returns 0.
  virtual ui::UINT OnClick(ui::CWnd* parent);
  virtual bool CreatePopupMenu();

  const std::vector<Command>& SubMenu() const { return m_commands; }
  bool IsPopupOpen() const { return m_popupOpen; }
  void SetPopupChooser(PopupChooser chooser) { m_chooser = std::move(chooser); }

 private:
  std::vector<Command> m_commands;
  PopupChooser m_chooser;
  bool m_popupOpen = false;
};
inline constexpr ui::UINT kFirstColumnCommand = 800;
inline constexpr ui::UINT kLastColumnCommand = 825;
inline constexpr ui::UINT TBBS_PRESSED = 0x0100;
inline constexpr ui::UINT TBBS_CHECKED = 0x0400;

// The hint window object of the grid data (not made a window by the grid).
class GRIDKIT_API CGridHintWnd : public ui::CWnd {
 public:
  CGridHintWnd() = default;
  std::string m_text;
  ui::POINT m_pos{0, 0};
  ui::CFont m_font;
};

// The menu button's picture, bitmap 140 of the language module (the German one is loaded when the
// current module has none): a short bar above a small downward triangle on magenta. Empty when no
// module has it.
inline constexpr ui::UINT kColumnMenuBitmap = 140;
GRIDKIT_API gfx::Bitmap LoadColumnMenuImage();
