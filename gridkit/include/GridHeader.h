#pragma once

#include "GridData.h"
#include "GridkitApi.h"
#include "ui/Wnd.h"

#include <array>
#include <string>
#include <vector>

// Header items and notifications, with the platform's numbers.
enum : int {
  HDF_LEFT = 0x0000,
  HDF_RIGHT = 0x0001,
  HDF_CENTER = 0x0002,
  HDF_JUSTIFYMASK = 0x0003,
  HDF_IMAGE = 0x0800,
  HDF_BITMAP_ON_RIGHT = 0x1000,
  HDF_BITMAP = 0x2000,
  HDF_STRING = 0x4000,
};
enum : int {
  HDN_ITEMCHANGED = -321,
  HDN_ITEMCLICK = -322,
  HDN_ITEMDBLCLICK = -323,
  HDN_BEGINTRACK = -326,
  HDN_ENDTRACK = -327,
  HDN_TRACK = -328,
};
inline constexpr ui::DWORD HDS_BUTTONS = 0x0002;

struct HDITEM {
  std::string text;
  int cxy = 0;  // width in pixels
  int fmt = HDF_STRING | HDF_LEFT;
  ui::LPARAM lParam = 0;  // the column (CGrColumn*)
  int iImage = -1;
  const gfx::Bitmap* bitmap = nullptr;
};

struct NMHEADER {
  ui::NMHDR hdr;
  int iItem = -1;
  int iButton = 0;
  HDITEM* pitem = nullptr;
};

// The message number of "GetWindowContextHelpId", registered once per process (registered window
// messages share the numbers of registered clipboard formats, as on the platform).
GRIDKIT_API ui::UINT GridHelpIdMessage();

// Cursors of the language module: the column-menu hover cursor, column sizing and unfolding.
inline constexpr ui::UINT kColumnMenuCursor = 130;
inline constexpr ui::UINT kSizingCursor = 134;
inline constexpr ui::UINT kUnfoldCursor = 135;
// A cursor of the language module (the German one is loaded when the current module has none);
// null when no module has it.
GRIDKIT_API ui::HCURSOR LoadGridCursor(ui::UINT id);

// A cursor as the platform keeps a monochrome one: 32 rows of 32 bits (bit 31 the left pixel) of an
// AND mask and an XOR mask (AND 1 XOR 0 transparent, AND 0 XOR 0 black, AND 0 XOR 1 white).
struct GRIDKIT_API GridCursor {
  ui::Icon icon;
  ui::POINT hotSpot;
  std::array<uint32_t, 32> andMask{};
  std::array<uint32_t, 32> xorMask{};
  // 0 transparent, 1 black, 2 white.
  int PixelAt(int x, int y) const;
};

// A vertical double arrow across a bar, hot spot (16, 14): the header-height and row-resize cursor.
GRIDKIT_API GridCursor MakeHeightCursor();

// The header row of the grid (control id 777): one item per column, dividers to drag, clicks passed
// to the grid.
class GRIDKIT_API CGridListHeaderCtrl : public ui::CWnd {
 public:
  enum { kControlId = 777 };
  explicit CGridListHeaderCtrl(CGridData* data);
  ~CGridListHeaderCtrl() override;

  ui::BOOL Create(ui::DWORD style, const ui::RECT& rect, ui::CWnd* grid, ui::UINT id = kControlId);

  // Items.
  int InsertItem(int index, const HDITEM& item);
  bool DeleteItem(int index);
  void DeleteAllItems() { m_items.clear(); }
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  HDITEM* GetItem(int index);
  bool SetItemWidth(int index, int width);
  bool GetItemRect(int index, ui::RECT* rect) const;

  // Item widths := the columns' pixel widths, last to first, with redrawing switched off meanwhile.
  void SyncItemWidths();
  // Low 16 bits: the first item whose right edge lies beyond x (the item count when none does); high
  // 16 bits: the distance from x to its nearer edge.
  ui::DWORD HitItem(int x) const;

  // The cursor chosen at the last cursor request, and the four the header uses.
  ui::HCURSOR GetShownCursor() const { return m_shown; }
  ui::HCURSOR SizingCursor() const { return m_sizing; }
  ui::HCURSOR UnfoldCursor() const { return m_unfold; }
  ui::HCURSOR ArrowCursor() const { return m_arrow; }
  ui::HCURSOR HeightCursor() const { return &m_height.icon; }
  const GridCursor& HeightCursorImage() const { return m_height; }
  bool IsTracking() const { return m_track >= 0; }

  // The title's lines and the rectangles they are drawn in (one, or two for a title with a line feed).
  static std::vector<std::pair<std::string, ui::RECT>> TitleLines(const std::string& title,
                                                                  const ui::RECT& textRect);
  void DrawItem(ui::CDC* dc, int index, const ui::RECT& rect);

  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void OnPaint(ui::CDC* dc) override;
  ui::BOOL OnEraseBkgnd(ui::CDC*) override { return ui::TRUE; }

 private:
  void OnSetCursor();
  void OnLButtonDown(ui::POINT p);
  void OnLButtonDblClk(ui::POINT p);
  ui::LRESULT OnHelpId(int x);
  void SendHeaderNotify(int code, int item, HDITEM* data);
  CGrColumn* ColumnOf(int index) const;

  CGridData* m_data;
  std::vector<HDITEM> m_items;
  ui::HCURSOR m_sizing;
  ui::HCURSOR m_unfold;
  ui::HCURSOR m_arrow;
  GridCursor m_height;
  ui::HCURSOR m_shown = nullptr;
  int m_track = -1;  // item whose divider is dragged
  int m_trackLeft = 0;
};
