#pragma once
// The rich tooltip window: a layered, owner-drawn popup with a caption line (icons and title), a main
// text, an extended text shown after a delay and a content area (bitmap, HTML page, owner-drawn or a
// link). It fades in and out, can take the shape of a balloon pointing at its anchor, can be dragged
// and closes on the mouse and key events its style flags name.

#include "MvkTooltipInfo.h"
#include "ui/Gdi.h"
#include "ui/ImageList.h"
#include "ui/Region.h"
#include "ui/Wnd.h"

#include <memory>
#include <string>
#include <vector>

class CMvkTooltipWnd;

// One caption icon.
struct ICON_DATA {
  enum : ui::UINT { STATE_NORMAL = 0x4000, STATE_HOT = 0x1000, STATE_PRESSED = 0x200 };
  ui::BYTE bLeftAligned = 1;  // else right-aligned
  ui::BYTE bAlternate = 0;    // draw the second image
  int nImage = 0;
  int nImage2 = -1;  // -1: none
  ui::UINT nState = STATE_NORMAL;
  ui::RECT rc;                                                       // client co-ordinates
  void (*pfnClick)(CMvkTooltipWnd* wnd, ICON_DATA* icon) = nullptr;  // null: not clickable
};

// An open tip that closes on a key press.
struct HOOK_INFO {
  CMvkTooltipWnd* pWnd = nullptr;
  ui::HWND hWnd = nullptr;
};

// The tip window's own timers and its notice to the control.
enum : ui::UINT_PTR {
  MVKTT_TIMER_TIMEOUT = 3335,
  MVKTT_TIMER_FADEIN = 3336,
  MVKTT_TIMER_FADEOUT = 3337,
  MVKTT_TIMER_MOUSEAWAY = 3338,
};
inline constexpr ui::UINT WM_MVKTOOLTIP_DESTROYED = 0x433;

class CMvkTooltipWnd : public ui::CWnd, public std::enable_shared_from_this<CMvkTooltipWnd> {
 public:
  static constexpr int kMargin = 5;
  static constexpr int kPointerHeight = 20;

  CMvkTooltipWnd();
  ~CMvkTooltipWnd() override;

  // Takes the record, makes the window and shows it without activating it; false when the parent has
  // no owner window or the window cannot be made.
  virtual bool CreateAndShow(const MVKTOOLTIPINFOEX& info, ui::CWnd* parent);
  virtual void DrawFrame(ui::CDC* dc);
  virtual void DrawClient(ui::CDC* dc);
  // Measure (and draw when `draw` is set) the caption line and the body from `top` on.
  virtual void DrawCaption(ui::SIZE& size, ui::CDC* dc, bool draw);
  virtual void DrawBody(ui::SIZE& size, ui::CDC* dc, int top, bool draw);

  // Client co-ordinates of `anchorWnd`, or the screen without one.
  void SetAnchor(int x, int y, ui::CWnd* anchorWnd);
  void SetTitleFont(std::unique_ptr<ui::CFont> font);
  void SetTextFont(std::unique_ptr<ui::CFont> font);
  void SetTitleColor(ui::COLORREF color);
  void SetTextColor(ui::COLORREF color);
  void AddIcon(ui::UINT iconId);
  // Starts fading out; the window goes when the fade ends.
  void Hide();

  // What the window shows and where.
  ui::DWORD GetFlags() const { return m_dwFlags; }
  int GetAlpha() const { return m_nAlpha; }
  bool IsExpanded() const { return m_bExpanded; }
  bool IsBalloon() const { return m_bBalloon; }
  // 0 upper right, 1 upper left, 2 lower right, 3 lower left (of the monitor's work area).
  int GetQuadrant() const { return m_nQuadrant; }
  // The balloon's pointer (base, base, tip) in window co-ordinates.
  const ui::POINT* GetPointer() const { return m_ptPointer; }
  const std::string& GetMainText() const { return m_strText; }
  const std::string& GetExtendedText() const { return m_strExtText; }
  ui::SIZE GetContentSize() const { return m_szContent; }
  bool IsBitmapLoaded() const { return m_bBitmapLoaded; }
  const std::vector<ICON_DATA>& GetIcons() const { return m_icons; }
  bool IsDestroyed() const { return m_bDestroyed; }
  int GetHoverTolerance() const { return m_nHoverTolerance; }

  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void OnTimer(ui::UINT_PTR id) override;
  void OnDestroy() override;
  void PostNcDestroy() override;

  // The open tips that close on a key press (process-wide, under one lock).
  static std::vector<HOOK_INFO> KeyCloseList();

 private:
  void Layout();
  void StartShowing();
  void ApplyAlpha();
  int Quadrant(ui::POINT& anchorOnScreen);
  ui::RECT ClientInWindow() const;
  void PaintBackground(ui::CDC* dc, const ui::RECT& area, int windowTop);
  void MakeFonts();
  void LoadContentBitmap();
  void OnMouseMove(ui::POINT client);
  void OnLButtonDown(ui::POINT client);
  void OnLButtonUp(ui::POINT client);
  int IconAt(ui::POINT client) const;
  void RegisterKeyClose();
  void UnregisterKeyClose();

  ui::DWORD m_dwFlags = 0;
  int m_nHoverTolerance = 3;
  ui::BOOL (*m_pfnSetLayered)(ui::HWND, ui::COLORREF, ui::BYTE, ui::DWORD) = nullptr;
  bool m_bBalloon = false;
  ui::POINT m_ptAnchor;
  ui::HWND m_hWndAnchor = nullptr;
  ui::UINT m_nTimeout = 0;
  ui::UINT_PTR m_nTimeoutTimer = 0;
  std::string m_strTitle;
  std::string m_strText;
  std::string m_strExtText;
  int m_nContentType = MVKTT_CONTENT_NONE;
  ui::SIZE m_szContent{200, 300};
  std::string m_strContent;
  gfx::Bitmap m_bitmap;
  bool m_bBitmapLoaded = false;
  ui::COLORREF m_crTransparent = ui::RGB(255, 255, 255);
  MVKTT_DRAWCONTENT m_pfnDrawContent = nullptr;
  int m_nAlpha = 255;
  ui::HWND m_hWndControl = nullptr;  // the owning control's window, told when this window is gone
  ui::CImageList m_imageList;
  std::vector<ICON_DATA> m_icons;
  std::unique_ptr<ui::CFont> m_pTitleFont;
  std::unique_ptr<ui::CFont> m_pTextFont;
  ui::COLORREF m_crBackground;
  ui::COLORREF m_crFrame;
  ui::COLORREF m_crTitle;
  ui::COLORREF m_crText;
  ui::RECT m_rcWork;
  ui::RECT m_rcTitle;
  ui::CRgn m_rgn;
  bool m_bDragging = false;
  ui::POINT m_ptDrag;  // screen
  bool m_bExpanded = false;
  int m_nQuadrant = 0;
  int m_nShapeTop = 0;
  int m_nShapeBottom = 0;
  ui::POINT m_ptPointer[3];
  ui::POINT m_ptShown;  // the cursor when the window showed (screen)
  bool m_bDestroyed = false;
  std::shared_ptr<CMvkTooltipWnd> m_self;  // a window with MVKTT_SELFDELETE keeps itself alive
};
