#include "ui/Region.h"

#include "RegionImpl.h"
#include "WindowImpl.h"
#include "ui/Gdi.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace ui {
namespace {

constexpr int kRegionLimit = 32768;

int ClampRegionCoord(int v) {
  return std::clamp(v, -kRegionLimit, kRegionLimit);
}

struct RegionTable {
  std::mutex lock;
  std::unordered_map<const Region*, std::unique_ptr<Region>> regions;
};

RegionTable& Regions() {
  static RegionTable table;
  return table;
}

HRGN AdoptRegion(Region region) {
  auto owned = std::make_unique<Region>(std::move(region));
  HRGN handle = owned.get();
  RegionTable& t = Regions();
  std::lock_guard<std::mutex> guard(t.lock);
  t.regions.emplace(handle, std::move(owned));
  return handle;
}

Region* FindRegion(HRGN handle) {
  if (!handle) return nullptr;
  RegionTable& t = Regions();
  std::lock_guard<std::mutex> guard(t.lock);
  return t.regions.count(handle) ? handle : nullptr;
}

std::unique_ptr<Region> ReleaseRegion(HRGN handle) {
  RegionTable& t = Regions();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.regions.find(handle);
  if (it == t.regions.end()) return nullptr;
  std::unique_ptr<Region> owned = std::move(it->second);
  t.regions.erase(it);
  return owned;
}

// Sorted, merged spans without empty ones.
std::vector<Region::Span> NormalizeSpans(std::vector<Region::Span> spans) {
  std::erase_if(spans, [](const Region::Span& s) { return s.second <= s.first; });
  std::sort(spans.begin(), spans.end());
  std::vector<Region::Span> out;
  for (const Region::Span& s : spans) {
    if (!out.empty() && s.first <= out.back().second)
      out.back().second = std::max(out.back().second, s.second);
    else
      out.push_back(s);
  }
  return out;
}

bool ApplyRegionMode(int mode, bool a, bool b) {
  switch (mode) {
    case RGN_AND:
      return a && b;
    case RGN_OR:
      return a || b;
    case RGN_XOR:
      return a != b;
    case RGN_DIFF:
      return a && !b;
    default:
      return a;
  }
}

bool SpansHold(const std::vector<Region::Span>& spans, int x) {
  auto it = std::upper_bound(spans.begin(), spans.end(), x,
                             [](int value, const Region::Span& s) { return value < s.first; });
  return it != spans.begin() && x < std::prev(it)->second;
}

std::vector<Region::Span> CombineSpans(const std::vector<Region::Span>& a, const std::vector<Region::Span>& b,
                                       int mode) {
  std::vector<int> xs;
  for (const auto& s : a) xs.insert(xs.end(), {s.first, s.second});
  for (const auto& s : b) xs.insert(xs.end(), {s.first, s.second});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::vector<Region::Span> out;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    if (!ApplyRegionMode(mode, SpansHold(a, xs[i]), SpansHold(b, xs[i]))) continue;
    if (!out.empty() && out.back().second == xs[i])
      out.back().second = xs[i + 1];
    else
      out.emplace_back(xs[i], xs[i + 1]);
  }
  return out;
}

const std::vector<Region::Span>* SpansAt(const Region& r, int y) {
  auto it = std::upper_bound(r.bands.begin(), r.bands.end(), y,
                             [](int value, const Region::Band& b) { return value < b.top; });
  if (it == r.bands.begin()) return nullptr;
  --it;
  return y < it->bottom ? &it->spans : nullptr;
}

Region RectRegion(int left, int top, int right, int bottom) {
  Region r;
  left = ClampRegionCoord(left);
  right = ClampRegionCoord(right);
  top = ClampRegionCoord(top);
  bottom = ClampRegionCoord(bottom);
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  r.AppendRows(top, bottom, {{left, right}});
  return r;
}

// The pixels whose centres lie within [from, to) on a row.
Region::Span CentreSpan(double from, double to) {
  return {static_cast<int>(std::ceil(from - 0.5)), static_cast<int>(std::ceil(to - 0.5))};
}

}  // namespace

bool Region::Contains(int x, int y) const {
  const std::vector<Span>* spans = SpansAt(*this, y);
  return spans && SpansHold(*spans, x);
}

RECT Region::Box() const {
  if (bands.empty()) return RECT{};
  RECT box{bands.front().spans.front().first, bands.front().top, bands.front().spans.back().second,
           bands.back().bottom};
  for (const Band& b : bands) {
    box.left = std::min(box.left, b.spans.front().first);
    box.right = std::max(box.right, b.spans.back().second);
  }
  return box;
}

int Region::Kind() const {
  if (bands.empty()) return NULLREGION;
  return bands.size() == 1 && bands.front().spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void Region::AppendRows(int top, int bottom, std::vector<Span> spans) {
  if (bottom <= top || spans.empty()) return;
  if (!bands.empty() && bands.back().bottom == top && bands.back().spans == spans) {
    bands.back().bottom = bottom;
    return;
  }
  bands.push_back(Band{top, bottom, std::move(spans)});
}

Region CombineRegions(const Region& a, const Region& b, int mode) {
  std::vector<int> ys;
  for (const Region::Band& band : a.bands) ys.insert(ys.end(), {band.top, band.bottom});
  for (const Region::Band& band : b.bands) ys.insert(ys.end(), {band.top, band.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  static const std::vector<Region::Span> kNone;
  Region out;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    const std::vector<Region::Span>* sa = SpansAt(a, ys[i]);
    const std::vector<Region::Span>* sb = SpansAt(b, ys[i]);
    out.AppendRows(ys[i], ys[i + 1], CombineSpans(sa ? *sa : kNone, sb ? *sb : kNone, mode));
  }
  return out;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return AdoptRegion(RectRegion(left, top, right, bottom));
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  Region box = RectRegion(left, top, right, bottom);
  if (box.bands.empty()) return AdoptRegion(std::move(box));
  RECT r = box.Box();
  int ew = std::clamp(ellipseWidth, 0, r.Width());
  int eh = std::clamp(ellipseHeight, 0, r.Height());
  if (ew < 2 || eh < 2) return AdoptRegion(std::move(box));
  const double rx = ew / 2.0, ry = eh / 2.0;
  Region out;
  for (int y = r.top; y < r.bottom; ++y) {
    double yc = y + 0.5, dy = 0;
    if (yc < r.top + ry)
      dy = r.top + ry - yc;
    else if (yc > r.bottom - ry)
      dy = yc - (r.bottom - ry);
    double inset = dy > 0 ? rx - rx * std::sqrt(std::max(0.0, 1 - (dy / ry) * (dy / ry))) : 0;
    out.AppendRows(y, y + 1, NormalizeSpans({CentreSpan(r.left + inset, r.right - inset)}));
  }
  return AdoptRegion(std::move(out));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  if (!points || count < 3) return nullptr;
  std::vector<POINT> p(points, points + count);
  for (POINT& q : p) q = {ClampRegionCoord(q.x), ClampRegionCoord(q.y)};
  auto [lo, hi] = std::minmax_element(p.begin(), p.end(), [](POINT a, POINT b) { return a.y < b.y; });
  const int top = lo->y, bottom = hi->y;
  Region out;
  struct Crossing {
    double x;
    int direction;
  };
  std::vector<Crossing> crossings;
  for (int y = top; y < bottom; ++y) {
    const double yc = y + 0.5;
    crossings.clear();
    for (size_t i = 0; i < p.size(); ++i) {
      POINT a = p[i], b = p[(i + 1) % p.size()];
      if (a.y == b.y || yc < std::min(a.y, b.y) || yc >= std::max(a.y, b.y)) continue;
      crossings.push_back({a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y), b.y > a.y ? 1 : -1});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    std::vector<Region::Span> spans;
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].direction;
      bool inside = fillMode == WINDING ? winding != 0 : i % 2 == 0;
      if (inside) spans.push_back(CentreSpan(crossings[i].x, crossings[i + 1].x));
    }
    out.AppendRows(y, y + 1, NormalizeSpans(std::move(spans)));
  }
  return AdoptRegion(std::move(out));
}

BOOL DeleteObject(HRGN region) {
  return ReleaseRegion(region) ? TRUE : FALSE;
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  Region* d = FindRegion(dest);
  Region* a = FindRegion(src1);
  Region* b = mode == RGN_COPY ? a : FindRegion(src2);
  if (!d || !a || !b || mode < RGN_AND || mode > RGN_COPY) return RGN_ERROR;
  *d = mode == RGN_COPY ? Region(*a) : CombineRegions(*a, *b, mode);
  return d->Kind();
}

BOOL EqualRgn(HRGN a, HRGN b) {
  Region* ra = FindRegion(a);
  Region* rb = FindRegion(b);
  return ra && rb && *ra == *rb ? TRUE : FALSE;
}

int OffsetRgn(HRGN region, int dx, int dy) {
  Region* r = FindRegion(region);
  if (!r) return RGN_ERROR;
  for (Region::Band& band : r->bands) {
    band.top += dy;
    band.bottom += dy;
    for (Region::Span& s : band.spans) {
      s.first += dx;
      s.second += dx;
    }
  }
  return r->Kind();
}

BOOL PtInRegion(HRGN region, int x, int y) {
  Region* r = FindRegion(region);
  return r && r->Contains(x, y) ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, RECT& box) {
  Region* r = FindRegion(region);
  if (!r) return RGN_ERROR;
  box = r->Box();
  return r->Kind();
}

int GetRegionData(HRGN region, std::vector<RECT>& rects) {
  rects.clear();
  Region* r = FindRegion(region);
  if (!r) return RGN_ERROR;
  for (const Region::Band& band : r->bands)
    for (const Region::Span& s : band.spans) rects.push_back(RECT{s.first, band.top, s.second, band.bottom});
  return r->Kind();
}

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
  if (!IsWindow(hwnd)) return 0;
  std::unique_ptr<Region> owned;
  if (region && !(owned = ReleaseRegion(region))) return 0;
  hwnd->region = std::move(owned);
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN region) {
  Region* dest = FindRegion(region);
  if (!IsWindow(hwnd) || !hwnd->region || !dest) return RGN_ERROR;
  *dest = *hwnd->region;
  return dest->Kind();
}

bool WindowShapeHolds(HWND hwnd, POINT windowPoint) {
  return IsWindow(hwnd) && (!hwnd->region || hwnd->region->Contains(windowPoint.x, windowPoint.y));
}

BOOL FillRgn(CDC* dc, HRGN region, COLORREF color) {
  Region* r = FindRegion(region);
  if (!dc || !r) return FALSE;
  for (const Region::Band& band : r->bands)
    for (const Region::Span& s : band.spans) {
      RECT rect{s.first, band.top, s.second, band.bottom};
      dc->FillSolidRect(&rect, color);
    }
  return TRUE;
}

BOOL FrameRgn(CDC* dc, HRGN region, COLORREF color, int width, int height) {
  Region* r = FindRegion(region);
  if (!dc || !r || width < 1 || height < 1) return FALSE;
  // The inside: pixels whose neighbours up to width columns and height rows away all belong.
  Region inside = *r;
  auto shifted = [&](int dx, int dy) {
    Region s = *r;
    for (Region::Band& band : s.bands) {
      band.top += dy;
      band.bottom += dy;
      for (Region::Span& span : band.spans) span = {span.first + dx, span.second + dx};
    }
    return s;
  };
  for (int k = 1; k <= width; ++k) {
    inside = CombineRegions(inside, shifted(k, 0), RGN_AND);
    inside = CombineRegions(inside, shifted(-k, 0), RGN_AND);
  }
  for (int k = 1; k <= height; ++k) {
    inside = CombineRegions(inside, shifted(0, k), RGN_AND);
    inside = CombineRegions(inside, shifted(0, -k), RGN_AND);
  }
  HRGN edge = AdoptRegion(CombineRegions(*r, inside, RGN_DIFF));
  BOOL ok = FillRgn(dc, edge, color);
  DeleteObject(edge);
  return ok;
}

BOOL CRgn::Take(HRGN region) {
  if (!region) return FALSE;
  DeleteObject();
  m_hObject = region;
  return TRUE;
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
  return !m_hObject && Take(ui::CreateRectRgn(left, top, right, bottom));
}

BOOL CRgn::CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  return !m_hObject && Take(ui::CreateRoundRectRgn(left, top, right, bottom, ellipseWidth, ellipseHeight));
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  return !m_hObject && Take(ui::CreatePolygonRgn(points, count, fillMode));
}

int CRgn::CombineRgn(const CRgn* src1, const CRgn* src2, int mode) {
  return ui::CombineRgn(m_hObject, src1 ? src1->m_hObject : nullptr, src2 ? src2->m_hObject : nullptr, mode);
}

BOOL CRgn::EqualRgn(const CRgn* other) const {
  return other ? ui::EqualRgn(m_hObject, other->m_hObject) : FALSE;
}

BOOL CRgn::Attach(HRGN region) {
  if (m_hObject || !FindRegion(region)) return FALSE;
  m_hObject = region;
  return TRUE;
}

HRGN CRgn::Detach() {
  HRGN region = m_hObject;
  m_hObject = nullptr;
  return region;
}

BOOL CRgn::DeleteObject() {
  HRGN region = Detach();
  return region ? ui::DeleteObject(region) : FALSE;
}

}  // namespace ui
