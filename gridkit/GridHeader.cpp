#include "GridHeader.h"

#include "MarvekLib.h"
#include "os/Clipboard.h"
#include "ui/Defs.h"
#include "ui/ResourcePictures.h"

#include <algorithm>
#include <cstdlib>

using namespace ui;

namespace {

constexpr int kDividerSlack = 4;

// Black pixels of a picture; the outline is every other pixel touching one.
template <typename IsBlack>
GridCursor MakeCursor(std::string name, POINT hotSpot, IsBlack isBlack) {
  GridCursor c;
  c.icon.name = std::move(name);
  c.hotSpot = hotSpot;
  auto black = [&](int x, int y) { return x >= 0 && x < 32 && y >= 0 && y < 32 && isBlack(x, y); };
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      uint32_t bit = 0x80000000u >> x;
      bool outline = false;
      for (int dy = -1; dy <= 1 && !outline; ++dy)
        for (int dx = -1; dx <= 1 && !outline; ++dx) outline = black(x + dx, y + dy);
      if (black(x, y)) continue;  // AND 0, XOR 0
      if (outline)
        c.xorMask[static_cast<size_t>(y)] |= bit;  // white
      else
        c.andMask[static_cast<size_t>(y)] |= bit;  // transparent
    }
  return c;
}

// The header-height cursor: a vertical double arrow (heads of 7 pixels, stem 2 wide) across a bar 16
// long and 2 high at rows 14 and 15.
}  // namespace

GridCursor MakeHeightCursor() {
  return MakeCursor("HeaderHeight", {16, 14}, [](int x, int y) {
    bool stem = (x == 15 || x == 16) && y >= 1 && y <= 29;
    int top = y - 1, bottom = 29 - y;
    bool head = (top >= 0 && top < 7 && x >= 15 - top && x <= 16 + top) ||
                (bottom >= 0 && bottom < 7 && x >= 15 - bottom && x <= 16 + bottom);
    bool bar = (y == 14 || y == 15) && x >= 8 && x < 24;
    return stem || head || bar;
  });
}

int GridCursor::PixelAt(int x, int y) const {
  uint32_t bit = 0x80000000u >> x;
  if (andMask[static_cast<size_t>(y)] & bit) return 0;
  return (xorMask[static_cast<size_t>(y)] & bit) ? 2 : 1;
}

HCURSOR LoadGridCursor(UINT id) {
  if (HCURSOR cursor = LoadCursor(getLanguageResourceHandle(), id)) return cursor;
  // The German module ships the pictures: switch to it and try once more.
  initLanguage(0, "DE");
  return LoadCursor(getLanguageResourceHandle(), id);
}

UINT GridHelpIdMessage() {
  static const UINT message = os::RegisterClipboardFormat("GetWindowContextHelpId");
  return message;
}

CGridListHeaderCtrl::CGridListHeaderCtrl(CGridData* data)
    : m_data(data),
      m_sizing(LoadGridCursor(kSizingCursor)),
      m_unfold(LoadGridCursor(kUnfoldCursor)),
      m_arrow(LoadCursor(IDC_ARROW)),
      m_height(MakeHeightCursor()) {
  GridHelpIdMessage();
}

CGridListHeaderCtrl::~CGridListHeaderCtrl() {
  if (m_hWnd) DestroyWindow();
}

BOOL CGridListHeaderCtrl::Create(DWORD style, const RECT& rect, CWnd* grid, UINT id) {
  if (!CreateEx(0, "SysHeader32", "", style, rect, grid, id)) return FALSE;
  if (m_data && m_data->fonts[CGridData::kNormal].m_hObject)
    SetFont(&m_data->fonts[CGridData::kNormal], FALSE);
  return TRUE;
}

int CGridListHeaderCtrl::InsertItem(int index, const HDITEM& item) {
  index = std::clamp(index, 0, GetItemCount());
  m_items.insert(m_items.begin() + index, item);
  return index;
}

bool CGridListHeaderCtrl::DeleteItem(int index) {
  if (index < 0 || index >= GetItemCount()) return false;
  m_items.erase(m_items.begin() + index);
  return true;
}

HDITEM* CGridListHeaderCtrl::GetItem(int index) {
  return index >= 0 && index < GetItemCount() ? &m_items[static_cast<size_t>(index)] : nullptr;
}

bool CGridListHeaderCtrl::SetItemWidth(int index, int width) {
  HDITEM* item = GetItem(index);
  if (!item) return false;
  item->cxy = std::max(width, 0);
  return true;
}

bool CGridListHeaderCtrl::GetItemRect(int index, RECT* rect) const {
  if (index < 0 || index >= GetItemCount() || !rect) return false;
  RECT client{};
  if (m_hWnd) GetClientRect(&client);
  int left = 0;
  for (int i = 0; i < index; ++i) left += m_items[static_cast<size_t>(i)].cxy;
  *rect = {left, 0, left + m_items[static_cast<size_t>(index)].cxy, client.bottom};
  return true;
}

CGrColumn* CGridListHeaderCtrl::ColumnOf(int index) const {
  if (index < 0 || index >= GetItemCount()) return nullptr;
  return reinterpret_cast<CGrColumn*>(m_items[static_cast<size_t>(index)].lParam);
}

void CGridListHeaderCtrl::SyncItemWidths() {
  if (m_hWnd) SendMessage(WM_SETREDRAW, FALSE);
  if (m_hWnd) ShowWindow(SW_HIDE);
  for (int i = GetItemCount() - 1; i >= 0; --i)
    if (CGrColumn* column = ColumnOf(i); column && m_items[static_cast<size_t>(i)].cxy != column->pixelWidth)
      m_items[static_cast<size_t>(i)].cxy = column->pixelWidth;
  if (m_hWnd) {
    if (!IsWindowVisible()) ShowWindow(SW_SHOW);
    SendMessage(WM_SETREDRAW, TRUE);
  }
}

DWORD CGridListHeaderCtrl::HitItem(int x) const {
  int left = 0;
  for (int i = 0; i < GetItemCount(); ++i) {
    int right = left + m_items[static_cast<size_t>(i)].cxy;
    if (right > x) {
      int distance = std::min(std::abs(x - left), std::abs(right - x));
      return MAKELONG(i, distance);
    }
    left = right;
  }
  return MAKELONG(GetItemCount(), 0);
}

void CGridListHeaderCtrl::OnSetCursor() {
  POINT p;
  GetCursorPos(p);
  ScreenToClient(&p);
  HCURSOR chosen = nullptr;
  if (m_data && std::abs(p.y - m_data->headerHeight) < 3) {
    chosen = HeightCursor();
  } else if (!m_data || !m_data->columnWidthsFixed) {
    int right = 0;
    for (int i = 0; i < GetItemCount(); ++i) {
      right += m_items[static_cast<size_t>(i)].cxy;
      if (std::abs(right - p.x) >= kDividerSlack) continue;
      CGrColumn* column = ColumnOf(i);
      uint32_t flags = column ? column->flags : 0;
      if (flags & (GF_HIDDEN | GF_SEPARATOR)) continue;
      if (!(flags & GF_FIXEDWIDTH)) chosen = SizingCursor();
      CGrColumn* next = ColumnOf(i + 1);
      if (next && !(next->flags & GF_HIDDEN) && m_items[static_cast<size_t>(i) + 1].cxy < kDividerSlack &&
          p.x > right)
        chosen = UnfoldCursor();
      break;
    }
  }
  m_shown = chosen ? chosen : m_arrow;
}

void CGridListHeaderCtrl::SendHeaderNotify(int code, int item, HDITEM* data) {
  NMHEADER n;
  n.hdr.hwndFrom = m_hWnd;
  n.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  n.hdr.code = static_cast<UINT>(code);
  n.iItem = item;
  n.iButton = 0;
  n.pitem = data;
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_NOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n));
}

void CGridListHeaderCtrl::OnLButtonDown(POINT p) {
  int under = -1, divider = -1, left = 0;
  HDITEM* last = nullptr;
  for (int i = 0; i < GetItemCount(); ++i) {
    HDITEM& item = m_items[static_cast<size_t>(i)];
    int right = left + item.cxy;
    last = &item;
    if (std::abs(right - p.x) < kDividerSlack) {
      CGrColumn* column = ColumnOf(i);
      if (!column || !(column->flags & GF_HIDDEN)) {
        divider = i;
        break;
      }
    }
    if (left > p.x) break;
    left = right;
  }
  // The item under the mouse, also right of a divider the walk stopped at.
  for (int i = 0, l = 0; i < GetItemCount(); ++i) {
    int r = l + m_items[static_cast<size_t>(i)].cxy;
    if (l < p.x && p.x < r) under = i;
    l = r;
  }
  CGrColumn* column = ColumnOf(divider);
  bool locked = m_data && m_data->columnWidthsFixed;
  if (divider >= 0 && !(column && (column->flags & GF_FIXEDWIDTH)) && !locked) {
    // The framework's divider drag.
    RECT r;
    GetItemRect(divider, &r);
    m_track = divider;
    m_trackLeft = r.left;
    SetCapture(m_hWnd);
    SendHeaderNotify(HDN_BEGINTRACK, divider, GetItem(divider));
    return;
  }
  SendHeaderNotify(HDN_ITEMCLICK, under, last);
}

void CGridListHeaderCtrl::OnLButtonDblClk(POINT p) {
  SendHeaderNotify(HDN_ITEMDBLCLICK, LOWORD(HitItem(p.x)), nullptr);
}

LRESULT CGridListHeaderCtrl::OnHelpId(int x) {
  CWnd* grid = GetParent();
  DWORD id = grid ? grid->GetWindowContextHelpId() : 0;
  if (!id) return 0;
  int index = LOWORD(HitItem(x));
  RECT r;
  if (GetItemRect(index, &r)) ClientToScreen(&r);  // the help system shows its text there
  int base = m_data ? m_data->headerHelpBase : 0xBF00;
  return static_cast<LRESULT>((id & 0xFFFF0000u) | static_cast<DWORD>((base + index) & 0xFFFF));
}

LRESULT CGridListHeaderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_SETCURSOR:
      OnSetCursor();
      return TRUE;
    case WM_LBUTTONDOWN:
      OnLButtonDown(p);
      return 0;
    case WM_MOUSEMOVE:
      if (m_track >= 0) {
        SetItemWidth(m_track, p.x - m_trackLeft);
        SendHeaderNotify(HDN_TRACK, m_track, GetItem(m_track));
      }
      return 0;
    case WM_LBUTTONUP:
      if (m_track >= 0) {
        int item = m_track;
        m_track = -1;
        ReleaseCapture();
        SendHeaderNotify(HDN_ENDTRACK, item, GetItem(item));
        SendHeaderNotify(HDN_ITEMCHANGED, item, GetItem(item));
      }
      return 0;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(p);
      return 0;
    default:
      break;
  }
  if (message == GridHelpIdMessage()) return OnHelpId(static_cast<int>(static_cast<intptr_t>(wParam)));
  return CWnd::WindowProc(message, wParam, lParam);
}

std::vector<std::pair<std::string, RECT>> CGridListHeaderCtrl::TitleLines(const std::string& title,
                                                                          const RECT& r) {
  size_t lf = title.find('\n');
  if (lf == std::string::npos) return {{title, r}};
  int middle = r.top + r.Height() / 2;
  return {{title.substr(0, lf), {r.left, r.top, r.right, middle}},
          {title.substr(lf + 1), {r.left, middle, r.right, r.bottom}}};
}

namespace {

// One line with an ellipsis at its end when it does not fit.
std::string Ellipsed(CDC* dc, const std::string& text, int width) {
  if (dc->GetTextExtent(text).cx <= width) return text;
  std::string cut = text;
  while (!cut.empty()) {
    do cut.pop_back();
    while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80);
    if (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0xC0) cut.pop_back();
    if (dc->GetTextExtent(cut + "...").cx <= width) break;
  }
  return cut + "...";
}

}  // namespace

void CGridListHeaderCtrl::DrawItem(CDC* dc, int index, const RECT& rect) {
  HDITEM* item = GetItem(index);
  if (!dc || !dc->gfx() || !item) return;
  dc->FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
  gfx::Brush frame(GetSysColor(COLOR_BTNSHADOW));
  dc->gfx()->FrameRect(rect, &frame);
  CWnd* grid = GetParent();
  bool disabled = grid && !grid->IsWindowEnabled();
  dc->SetTextColor(disabled ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_WINDOWTEXT));
  dc->SetBkMode(gfx::TRANSPARENT);
  RECT text = rect;
  if ((item->fmt & HDF_BITMAP) && item->bitmap && !item->bitmap->IsEmpty()) {
    int w = item->bitmap->Width(), h = item->bitmap->Height();
    int top = (rect.top + rect.bottom - h) / 2;
    bool right = item->fmt & HDF_BITMAP_ON_RIGHT;
    int x = right ? rect.right - 1 - w : rect.left + 1;
    dc->gfx()->DrawBitmap(*item->bitmap, {x, top, x + w, top + h});
    if (right)
      text.right = x;
    else
      text.left = x + w;
  }
  if (!(item->fmt & HDF_STRING)) return;
  // A column title marked "<V>" is drawn turned, one marked "<B>" bold.
  CGrColumn* column = ColumnOf(index);
  bool vertical = column && column->verticalTitle, bold = column && column->boldTitle;
  CGridData::FontIndex font = vertical ? (bold ? CGridData::kBold90 : CGridData::kNormal90)
                                       : (bold ? CGridData::kBold : CGridData::kNormal);
  HFONT previous = nullptr;
  if (m_data && m_data->fonts[font].m_hObject) previous = dc->SelectFont(m_data->fonts[font].m_hObject);
  if (vertical) {
    // Read from the bottom up, ending 2 pixels above it; two lines side by side, centred.
    size_t lf = item->text.find('\n');
    std::vector<std::string> lines{item->text.substr(0, lf)};
    if (lf != std::string::npos) lines.push_back(item->text.substr(lf + 1));
    int lineHeight = dc->GetTextExtent("G").cy;
    int x = rect.left + (rect.Width() - lineHeight * static_cast<int>(lines.size())) / 2;
    RECT clip = {text.left, rect.top + 2, text.right, rect.bottom - 2};
    for (const std::string& line : lines) {
      dc->gfx()->ExtTextOut(x, rect.bottom - 2, gfx::ETO_CLIPPED, &clip, line);
      x += lineHeight;
    }
  } else {
    text = {text.left + 5, text.top + 3, text.right - 5, text.bottom - 3};
    UINT align = (item->fmt & HDF_JUSTIFYMASK) == HDF_CENTER  ? gfx::DT_CENTER
                 : (item->fmt & HDF_JUSTIFYMASK) == HDF_RIGHT ? gfx::DT_RIGHT
                                                              : gfx::DT_LEFT;
    for (auto& [line, r] : TitleLines(item->text, text)) {
      RECT lr = r;
      dc->DrawText(Ellipsed(dc, line, lr.Width()), &lr,
                   align | gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_NOPREFIX);
    }
  }
  if (previous) dc->SelectFont(previous);
}

void CGridListHeaderCtrl::OnPaint(CDC* dc) {
  if (!dc) return;
  if (m_data && m_data->fonts[CGridData::kNormal].m_hObject)
    dc->SelectFont(m_data->fonts[CGridData::kNormal]);
  for (int i = 0; i < GetItemCount(); ++i) {
    RECT r;
    GetItemRect(i, &r);
    DrawItem(dc, i, r);
  }
}
