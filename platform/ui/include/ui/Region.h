#pragma once

#include "ui/Api.h"
#include "ui/Defs.h"

#include <vector>

namespace ui {

class CDC;

// Regions: sets of pixels made of rectangles, round rectangles and polygons, combined like sets. A
// handle lives until DeleteObject, or until SetWindowRgn hands it to a window. Coordinates are clamped
// to +-32768; rectangles and rows exclude their right and bottom edge, as the platform's do.
struct Region;
using HRGN = Region*;

// What a region is after an operation (the platform's ERROR, NULLREGION, SIMPLEREGION, COMPLEXREGION).
inline constexpr int RGN_ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
// Combine modes.
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;
// Polygon fill modes.
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;

UI_API HRGN CreateRectRgn(int left, int top, int right, int bottom);
// Corners are quarter ellipses `ellipseWidth` x `ellipseHeight` (limited to the rectangle's size).
UI_API HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
// A pixel belongs to the polygon when its centre lies inside (fill mode ALTERNATE or WINDING); null
// for fewer than three points.
UI_API HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
UI_API BOOL DeleteObject(HRGN region);
// dest := src1 <mode> src2 (src2 unused for RGN_COPY); dest may be one of the sources.
UI_API int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
UI_API BOOL EqualRgn(HRGN a, HRGN b);
UI_API int OffsetRgn(HRGN region, int dx, int dy);
UI_API BOOL PtInRegion(HRGN region, int x, int y);
UI_API int GetRgnBox(HRGN region, RECT& box);
// The region as rectangles, top to bottom and left to right; the region's kind (RGN_ERROR for a bad handle).
UI_API int GetRegionData(HRGN region, std::vector<RECT>& rects);

// The window's shape in window co-ordinates: only its pixels are drawn and only they take the mouse.
// The window owns the region from then on (the handle is no longer valid for the caller); null removes
// the shape.
UI_API int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);
// Copies the window's shape into `region`; RGN_ERROR when the window has none.
UI_API int GetWindowRgn(HWND hwnd, HRGN region);
// Whether the window's shape (if any) holds a point in window co-ordinates.
UI_API bool WindowShapeHolds(HWND hwnd, POINT windowPoint);

UI_API BOOL FillRgn(CDC* dc, HRGN region, COLORREF color);
// The region's edge: its pixels less than `width` columns or `height` rows from the outside.
UI_API BOOL FrameRgn(CDC* dc, HRGN region, COLORREF color, int width, int height);

// A region object over a handle; the handle it holds is deleted with it.
class UI_API CRgn {
 public:
  CRgn() = default;
  ~CRgn() { DeleteObject(); }
  CRgn(const CRgn&) = delete;
  CRgn& operator=(const CRgn&) = delete;

  HRGN m_hObject = nullptr;
  operator HRGN() const { return m_hObject; }
  HRGN GetSafeHandle() const { return m_hObject; }

  BOOL CreateRectRgn(int left, int top, int right, int bottom);
  BOOL CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
  BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
  int CombineRgn(const CRgn* src1, const CRgn* src2, int mode);
  BOOL EqualRgn(const CRgn* other) const;
  int OffsetRgn(int dx, int dy) { return ui::OffsetRgn(m_hObject, dx, dy); }
  BOOL PtInRegion(int x, int y) const { return ui::PtInRegion(m_hObject, x, y); }
  BOOL Attach(HRGN region);
  HRGN Detach();
  BOOL DeleteObject();

 private:
  BOOL Take(HRGN region);
};

}  // namespace ui
