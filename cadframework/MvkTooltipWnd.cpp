#include "MvkTooltipWnd.h"

#include "HTMLContentView.h"
#include "MvkToolTipCtrl.h"
#include "RasterPicture.h"
#include "gfx/Image.h"
#include "os/Error.h"
#include "os/Process.h"
#include "ui/App.h"
#include "ui/Dialog.h"
#include "ui/Hooks.h"
#include "ui/Layered.h"
#include "ui/Panes.h"
#include "ui/Popup.h"
#include "ui/ResourcePictures.h"
#include "ui/SystemParameters.h"
#include "ui/WindowQuery.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace mvktooltip_detail {

constexpr const char* kTipClass = "TooltipHelpClass";
constexpr const char* kTipShadowClass = "TooltipHelpClassDS";
constexpr ui::UINT kHtmlViewId = 0xE900;
constexpr ui::DWORD kMouseFlags = 0x7F;

// Content sizes are given at 96 dots per inch; the factor is taken at the first tip.
double ContentScale() {
  static const double factor = ui::GetScreenDpi() / 96.0;
  return factor;
}

// Registers a tip class, or finds the one registered before.
bool RegisterTipClass(const char* name, ui::UINT style) {
  ui::WNDCLASS cls;
  cls.style = style;
  cls.lpfnWndProc = ui::PlainWindowProc;
  cls.hCursor = ui::LoadCursor(ui::IDC_ARROW);
  cls.hbrBackground = ui::COLOR_WINDOW + 1;
  cls.lpszClassName = name;
  if (ui::RegisterClass(cls)) return true;
  return os::GetLastError() == ui::ERROR_CLASS_ALREADY_EXISTS && ui::GetClassInfo(name, cls);
}

struct TipClasses {
  bool plain = false;
  bool shadow = false;
};

const TipClasses& Classes() {
  static const TipClasses classes{
      RegisterTipClass(kTipClass, ui::CS_SAVEBITS | ui::CS_DBLCLKS),
      RegisterTipClass(kTipShadowClass, ui::CS_SAVEBITS | ui::CS_DBLCLKS | ui::CS_DROPSHADOW)};
  return classes;
}

// The open tips that close on a key press and the keyboard hook that serves them.
struct KeyClose {
  std::mutex lock;
  std::vector<HOOK_INFO> list;
  ui::HHOOK hook = nullptr;
};

KeyClose& KeyCloseState() {
  static KeyClose state;
  return state;
}

ui::LRESULT KeyCloseHook(int code, ui::WPARAM wParam, ui::LPARAM lParam) {
  KeyClose& state = KeyCloseState();
  std::vector<HOOK_INFO> closing;
  ui::HHOOK hook = nullptr;
  {
    std::lock_guard<std::mutex> guard(state.lock);
    if (code == ui::HC_ACTION) closing.swap(state.list);
    hook = state.hook;
  }
  for (const HOOK_INFO& info : closing) ui::PostMessage(info.hWnd, ui::WM_CLOSE);
  ui::LRESULT result = ui::CallNextHookEx(hook, code, wParam, lParam);
  std::lock_guard<std::mutex> guard(state.lock);
  if (state.list.empty() && state.hook) {
    ui::UnhookWindowsHookEx(state.hook);
    state.hook = nullptr;
  }
  return result;
}

// One HTML view for all tips of the process.
std::unique_ptr<CHTMLContentView>& SharedHtmlView() {
  static std::unique_ptr<CHTMLContentView> view;
  return view;
}

ui::COLORREF Mix(ui::COLORREF a, int aPart, ui::COLORREF b, int bPart, int add) {
  auto channel = [&](int ca, int cb) { return std::min(255, ca / 3 * aPart + cb / 3 * bPart + add); };
  return ui::RGB(channel(gfx::GetRValue(a), gfx::GetRValue(b)), channel(gfx::GetGValue(a), gfx::GetGValue(b)),
                 channel(gfx::GetBValue(a), gfx::GetBValue(b)));
}

// A dotted frame, as a focus rectangle shows.
void FocusFrame(ui::CDC* dc, const ui::RECT& r, ui::COLORREF color) {
  for (int x = r.left; x < r.right; x += 2) {
    ui::RECT top{x, r.top, x + 1, r.top + 1}, bottom{x, r.bottom - 1, x + 1, r.bottom};
    dc->FillSolidRect(&top, color);
    dc->FillSolidRect(&bottom, color);
  }
  for (int y = r.top; y < r.bottom; y += 2) {
    ui::RECT left{r.left, y, r.left + 1, y + 1}, right{r.right - 1, y, r.right, y + 1};
    dc->FillSolidRect(&left, color);
    dc->FillSolidRect(&right, color);
  }
}

ui::SIZE MeasureText(ui::CDC* dc, const std::string& text, const ui::CFont* font, int maxWidth,
                     ui::UINT format) {
  if (text.empty() || !dc) return {};
  dc->SelectFont(font ? font->GetSafeHandle() : nullptr);
  ui::RECT r{0, 0, maxWidth, 0};
  dc->DrawText(text, &r, format | gfx::DT_CALCRECT);
  return {r.Width(), r.Height()};
}

void DrawTextIn(ui::CDC* dc, const std::string& text, const ui::CFont* font, ui::COLORREF color, ui::RECT r,
                ui::UINT format) {
  if (text.empty()) return;
  dc->SelectFont(font ? font->GetSafeHandle() : nullptr);
  dc->SetBkMode(gfx::TRANSPARENT);
  dc->SetTextColor(color);
  dc->DrawText(text, &r, format);
}

}  // namespace mvktooltip_detail

namespace tipd = mvktooltip_detail;

CMvkTooltipWnd::CMvkTooltipWnd()
    : m_pfnSetLayered(&ui::SetLayeredWindowAttributes),
      m_crBackground(ui::GetSysColor(ui::COLOR_INFOBK)),
      m_crFrame(ui::GetSysColor(ui::COLOR_INFOTEXT)),
      m_crTitle(ui::GetSysColor(ui::COLOR_INFOTEXT)),
      m_crText(ui::GetSysColor(ui::COLOR_INFOTEXT)) {
  ui::UINT hover = 0;
  if (ui::SystemParametersInfo(ui::SPI_GETMOUSEHOVERWIDTH, 0, &hover, 0) && hover > 0)
    m_nHoverTolerance = static_cast<int>(hover);
}

CMvkTooltipWnd::~CMvkTooltipWnd() {
  UnregisterKeyClose();
}

std::vector<HOOK_INFO> CMvkTooltipWnd::KeyCloseList() {
  tipd::KeyClose& state = tipd::KeyCloseState();
  std::lock_guard<std::mutex> guard(state.lock);
  return state.list;
}

bool CMvkTooltipWnd::CreateAndShow(const MVKTOOLTIPINFOEX& info, ui::CWnd* parent) {
  if (m_hWnd) return false;
  m_strTitle = info.strTitle;
  const size_t bar = info.strText.find('|');
  m_strText = info.strText.substr(0, bar);
  m_strExtText = bar == std::string::npos ? std::string() : info.strText.substr(bar + 1);
  m_dwFlags = info.dwFlags;
  m_ptAnchor = {info.nAnchorX, info.nAnchorY};
  m_hWndAnchor = parent ? parent->GetSafeHwnd() : nullptr;
  m_hWndControl = info.pToolTipCtrl ? info.pToolTipCtrl->GetSafeHwnd() : nullptr;
  m_nContentType = info.nContentType;
  m_szContent = {static_cast<int>(info.nContentWidth * tipd::ContentScale()),
                 static_cast<int>(info.nContentHeight * tipd::ContentScale())};
  m_strContent = info.strContent;
  m_pfnDrawContent = info.pfnDrawContent;
  m_nTimeout = info.nTimeout;
  if (info.nIconId) AddIcon(info.nIconId);
  m_bBalloon = (m_dwFlags & MVKTT_BALLOON) != 0;

  ui::HWND owner = nullptr;
  if (parent && ui::IsWindow(parent->GetSafeHwnd()))
    owner = ui::GetTopLevel(parent->GetSafeHwnd());
  else if (ui::CWnd* main = ui::AfxGetMainWnd())
    owner = main->GetSafeHwnd();
  if (!owner) return false;
  MakeFonts();

  const tipd::TipClasses& classes = tipd::Classes();
  if (!classes.plain) return false;
  const char* className =
      (m_dwFlags & MVKTT_SHADOW) && classes.shadow ? tipd::kTipShadowClass : tipd::kTipClass;

  ui::BOOL animation = ui::FALSE, fade = ui::FALSE;
  ui::SystemParametersInfo(ui::SPI_GETTOOLTIPANIMATION, 0, &animation, 0);
  ui::SystemParametersInfo(ui::SPI_GETTOOLTIPFADE, 0, &fade, 0);
  if (!animation || !fade || !m_pfnSetLayered) m_dwFlags &= ~static_cast<ui::DWORD>(MVKTT_FADEIN);

  ui::DWORD exStyle =
      ui::WS_EX_LAYERED | ui::WS_EX_TOOLWINDOW | (m_dwFlags & MVKTT_TOPMOST ? ui::WS_EX_TOPMOST : 0);
  if (!CreateEx(exStyle, className, m_strTitle, ui::WS_POPUP, ui::RECT{0, 0, 10, 10},
                ui::CWnd::FromHandle(owner), 0))
    return false;
  if (m_dwFlags & MVKTT_SELFDELETE) m_self = weak_from_this().lock();

  Layout();
  StartShowing();
  if (m_dwFlags & (tipd::kMouseFlags | MVKTT_DRAGBALLOON)) ui::GetCursorPos(m_ptShown);
  if (m_dwFlags & MVKTT_CLOSE_MOUSEAWAY) SetTimer(MVKTT_TIMER_MOUSEAWAY, 100);
  if (m_dwFlags & (MVKTT_CLOSE_LBUTTONUP | MVKTT_CLOSE_MBUTTONUP | MVKTT_CLOSE_RBUTTONUP))
    ui::SetCapture(m_hWnd);
  if (m_dwFlags & MVKTT_CLOSE_KEY) RegisterKeyClose();
  ShowWindow(ui::SW_SHOWNOACTIVATE);
  return true;
}

void CMvkTooltipWnd::MakeFonts() {
  if (!m_pTextFont) {
    gfx::LOGFONT lf;
    ui::GetObject(ui::GetStockFont(gfx::DEFAULT_GUI_FONT), lf);
    m_pTextFont = std::make_unique<ui::CFont>();
    m_pTextFont->CreateFontIndirect(&lf);
  }
  if (!m_pTitleFont) {
    gfx::LOGFONT lf;
    m_pTextFont->GetLogFont(&lf);
    lf.lfWeight = 700;
    m_pTitleFont = std::make_unique<ui::CFont>();
    m_pTitleFont->CreateFontIndirect(&lf);
  }
}

void CMvkTooltipWnd::StartShowing() {
  const bool something = !m_strText.empty() || !m_strExtText.empty() || !m_strContent.empty();
  if (m_nTimeout && something) m_nTimeoutTimer = SetTimer(MVKTT_TIMER_TIMEOUT, m_nTimeout);
  if (m_nContentType == MVKTT_CONTENT_BITMAP) LoadContentBitmap();
  m_nAlpha = 5;
  ApplyAlpha();
  SetTimer(MVKTT_TIMER_FADEIN, 20);
}

void CMvkTooltipWnd::LoadContentBitmap() {
  m_bitmap = gfx::Bitmap();
  m_bBitmapLoaded = false;
  // A missing or damaged picture shows nothing (no stand-in picture).
  CRasterPicture picture(m_strContent, ui::RECT{}, gfx::CLR_INVALID, gfx::CLR_INVALID, gfx::CLR_INVALID, 0,
                         0);
  if (picture.IsLoaded() && picture.GetError() == IMG_OK && !picture.IsBuiltIn()) {
    const auto& colors = picture.GetColorTable();
    const auto& bits = picture.GetBits();
    m_bBitmapLoaded = gfx::DibToBitmap(picture.GetInfoHeader(), colors.data(),
                                       static_cast<int>(colors.size()), bits.data(), bits.size(), m_bitmap);
  }
  if (!m_bBitmapLoaded) m_bitmap = gfx::Bitmap();
  m_szContent = {m_bitmap.IsEmpty() ? 0 : m_bitmap.Width(), m_bitmap.IsEmpty() ? 0 : m_bitmap.Height()};
}

void CMvkTooltipWnd::ApplyAlpha() {
  if (m_pfnSetLayered && m_hWnd)
    m_pfnSetLayered(m_hWnd, 0, static_cast<ui::BYTE>(std::clamp(m_nAlpha, 0, 255)), ui::LWA_ALPHA);
}

int CMvkTooltipWnd::Quadrant(ui::POINT& anchor) {
  anchor = m_ptAnchor;
  if (ui::IsWindow(m_hWndAnchor)) ui::ClientToScreen(m_hWndAnchor, anchor);
  ui::MONITORINFO info;
  if (ui::GetMonitorInfo(ui::MonitorFromPoint(anchor, ui::MONITOR_DEFAULTTONEAREST), info))
    m_rcWork = info.rcWork;
  const int cx = (m_rcWork.left + m_rcWork.right) / 2, cy = (m_rcWork.top + m_rcWork.bottom) / 2;
  return (anchor.x < cx ? 1 : 0) + (anchor.y >= cy ? 2 : 0);
}

void CMvkTooltipWnd::Layout() {
  if (!m_hWnd) return;
  ui::POINT anchor;
  m_nQuadrant = Quadrant(anchor);
  ui::CClientDC dc(this);
  ui::SIZE caption, body;
  DrawCaption(caption, &dc, false);
  DrawBody(body, &dc, 0, false);
  const int contentWidth = std::max(caption.cx, body.cx);
  const int contentHeight = caption.cy + body.cy + kMargin + (caption.cy > 0 && body.cy > 0 ? kMargin : 0);
  const int w = contentWidth + 2 * kMargin;
  const int h = contentHeight + 2 * kMargin + (m_bBalloon ? kPointerHeight : 0);
  const bool pointerUp = m_nQuadrant < 2;
  int x = anchor.x, y = anchor.y;
  if (!m_bBalloon) {
    m_nShapeTop = pointerUp ? kMargin : 0;
    m_nShapeBottom = pointerUp ? h : h - kMargin;
    if (x + w > m_rcWork.right) x = m_rcWork.right - kMargin - w;
    if (y + h > m_rcWork.bottom) y = pointerUp ? m_rcWork.bottom - kMargin - h : y - (h + kMargin);
  } else {
    const int quarter = (w - kPointerHeight) / 4, threeQuarters = (w - kPointerHeight) * 3 / 4;
    const bool right = m_nQuadrant == 0 || m_nQuadrant == 2;  // the anchor is right of the centre
    const int baseY = pointerUp ? kPointerHeight + 1 : h - kPointerHeight - 2;
    const int tipY = pointerUp ? 1 : h - 2;
    if (right) {
      m_ptPointer[0] = {threeQuarters, baseY};
      m_ptPointer[1] = {threeQuarters + kPointerHeight, baseY};
      m_ptPointer[2] = {threeQuarters + kPointerHeight, tipY};
    } else {
      m_ptPointer[0] = {quarter + kPointerHeight, baseY};
      m_ptPointer[1] = {quarter, baseY};
      m_ptPointer[2] = {quarter, tipY};
    }
    for (ui::POINT& p : m_ptPointer) p.x = std::clamp(p.x, kMargin, std::max(kMargin, w - kMargin));
    m_nShapeTop = pointerUp ? kPointerHeight : 0;
    m_nShapeBottom = pointerUp ? h : h - kPointerHeight;
    x = anchor.x - m_ptPointer[2].x;
    y = anchor.y - m_ptPointer[2].y;
    // Kept on the work area horizontally, with the tip still on the anchor.
    int dx = 0;
    if (x < m_rcWork.left)
      dx = m_rcWork.left - x;
    else if (x + w > m_rcWork.right)
      dx = m_rcWork.right - (x + w);
    x += dx;
    m_ptPointer[2].x -= dx;
    if (y + kPointerHeight < m_rcWork.top)
      y = m_rcWork.top - kPointerHeight;
    else if (y + h - kPointerHeight >= m_rcWork.bottom)
      y = m_rcWork.bottom + kPointerHeight - h;
  }
  // The shape: the body's rectangle (rounded as the flags ask), with the pointer in balloon shape.
  const int radius = (m_dwFlags & MVKTT_ROUNDED) ? 5 : (m_dwFlags & MVKTT_GRADIENT) ? 3 : 0;
  ui::CRgn shape;
  if (radius)
    shape.CreateRoundRectRgn(0, m_nShapeTop, w, m_nShapeBottom, 2 * radius, 2 * radius);
  else
    shape.CreateRectRgn(0, m_nShapeTop, w, m_nShapeBottom);
  if (m_bBalloon) {
    ui::CRgn pointer;
    pointer.CreatePolygonRgn(m_ptPointer, 3, ui::ALTERNATE);
    shape.CombineRgn(&shape, &pointer, ui::RGN_OR);
  }
  if (!m_rgn.GetSafeHandle() || !m_rgn.EqualRgn(&shape)) {
    m_rgn.DeleteObject();
    m_rgn.CreateRectRgn(0, 0, 0, 0);
    m_rgn.CombineRgn(&shape, nullptr, ui::RGN_COPY);
    ui::SetWindowRgn(m_hWnd, shape.Detach(), ui::TRUE);
  }
  SetWindowPos(nullptr, x, y, w, h, ui::SWP_NOZORDER | ui::SWP_NOACTIVATE | ui::SWP_FRAMECHANGED);
  Invalidate();
}

ui::RECT CMvkTooltipWnd::ClientInWindow() const {
  ui::RECT window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  ui::POINT origin{0, 0};
  ClientToScreen(&origin);
  const int x = origin.x - window.left, y = origin.y - window.top;
  return {x, y, x + client.right, y + client.bottom};
}

void CMvkTooltipWnd::PaintBackground(ui::CDC* dc, const ui::RECT& area, int windowTop) {
  if (!dc) return;
  if (!(m_dwFlags & MVKTT_GRADIENT)) {
    dc->FillSolidRect(&area, m_crBackground);
    return;
  }
  // From white at the window's top to (228, 229, 240) at its bottom.
  ui::RECT window;
  GetWindowRect(&window);
  const int span = std::max(1, window.Height() - 1);
  for (int y = area.top; y < area.bottom; ++y) {
    const int at = std::clamp(y + windowTop, 0, span);
    auto blend = [&](int to) { return 255 - (255 - to) * at / span; };
    ui::RECT row{area.left, y, area.right, y + 1};
    dc->FillSolidRect(&row, ui::RGB(blend(228), blend(229), blend(240)));
  }
}

void CMvkTooltipWnd::DrawFrame(ui::CDC* dc) {
  if (!dc || !m_hWnd) return;
  ui::RECT window;
  GetWindowRect(&window);
  PaintBackground(dc, ui::RECT{0, 0, window.Width(), window.Height()}, 0);
  if (!m_rgn.GetSafeHandle()) return;
  const ui::COLORREF frame = (m_dwFlags & MVKTT_GRADIENT) ? ui::RGB(32, 32, 32) : m_crFrame;
  if (m_dwFlags & MVKTT_THREEDFRAME) {
    ui::CRgn edge;
    edge.CreateRectRgn(0, 0, 0, 0);
    edge.CombineRgn(&m_rgn, nullptr, ui::RGN_COPY);
    edge.OffsetRgn(1, 1);
    ui::FrameRgn(dc, edge, tipd::Mix(m_crBackground, 1, 0, 0, 170), 2, 2);
    edge.OffsetRgn(-2, -2);
    ui::FrameRgn(dc, edge, tipd::Mix(m_crBackground, 2, frame, 1, 0), 2, 2);
  }
  ui::FrameRgn(dc, m_rgn, frame, 1, 1);
}

void CMvkTooltipWnd::DrawClient(ui::CDC* dc) {
  if (!dc) return;
  ui::SIZE caption;
  DrawCaption(caption, dc, true);
  ui::SIZE body;
  DrawBody(body, dc, 0, false);
  DrawBody(body, dc, caption.cy + (caption.cy > 0 && body.cy > 0 ? kMargin : 0), true);
}

void CMvkTooltipWnd::DrawCaption(ui::SIZE& size, ui::CDC* dc, bool draw) {
  size = {};
  const bool both = !m_strTitle.empty() && !m_strText.empty();
  const ui::CFont* font = both ? m_pTitleFont.get() : m_pTextFont.get();
  const ui::COLORREF textColor = (m_dwFlags & MVKTT_GRADIENT) ? ui::RGB(32, 32, 32) : m_crText;
  const ui::COLORREF color = both ? m_crTitle : textColor;
  const ui::UINT format = gfx::DT_SINGLELINE | gfx::DT_NOPREFIX;
  const ui::SIZE title = tipd::MeasureText(dc, m_strTitle, font, 0, format);
  const ui::SIZE icon = m_icons.empty() ? ui::SIZE{} : m_imageList.GetImageSize();
  int left = 0, right = 0;
  for (const ICON_DATA& i : m_icons) (i.bLeftAligned ? left : right)++;
  const int icons = left + right;
  const int gaps = kMargin / 2 * (std::max(left - 1, 0) + std::max(right - 1, 0));
  size.cx = icons * icon.cx + gaps + (icons ? kMargin : 0) + title.cx;
  size.cy = std::max(icons ? icon.cy : 0, title.cy);
  if (!draw || !dc) return;
  ui::RECT client;
  GetClientRect(&client);
  int x = 0, xr = client.right;
  const int iconTop = (size.cy - icon.cy) / 2;
  for (ICON_DATA& i : m_icons) {
    if (i.bLeftAligned) {
      i.rc = {x, iconTop, x + icon.cx, iconTop + icon.cy};
      x += icon.cx + kMargin / 2;
    } else {
      i.rc = {xr - icon.cx, iconTop, xr, iconTop + icon.cy};
      xr -= icon.cx + kMargin / 2;
    }
    m_imageList.Draw(dc, i.bAlternate && i.nImage2 >= 0 ? i.nImage2 : i.nImage,
                     ui::POINT{i.rc.left, i.rc.top});
    if (i.pfnClick && (i.nState & ICON_DATA::STATE_HOT))
      tipd::FocusFrame(dc, ui::RECT{i.rc.left - 1, i.rc.top - 1, i.rc.right + 1, i.rc.bottom + 1}, textColor);
  }
  const int titleLeft = left ? x - kMargin / 2 + kMargin : 0;
  const int titleRight = right ? xr + kMargin / 2 - (left ? 0 : kMargin) : client.right;
  m_rcTitle = {titleLeft, 0, std::max(titleLeft, titleRight), size.cy};
  tipd::DrawTextIn(dc, m_strTitle, font, color, m_rcTitle, format | gfx::DT_VCENTER);
}

void CMvkTooltipWnd::DrawBody(ui::SIZE& size, ui::CDC* dc, int top, bool draw) {
  size = {};
  const int maxWidth = std::max(1, m_rcWork.Width() / 2);
  const ui::UINT format = gfx::DT_WORDBREAK | gfx::DT_NOPREFIX;
  const ui::COLORREF color = (m_dwFlags & MVKTT_GRADIENT) ? ui::RGB(32, 32, 32) : m_crText;
  const ui::SIZE main = tipd::MeasureText(dc, m_strText, m_pTextFont.get(), maxWidth, format);
  ui::RECT mainRect{0, 0, main.cx, main.cy};
  size = main;
  ui::RECT extRect{}, contentRect{};
  bool content = false;
  if (m_bExpanded) {
    const ui::SIZE ext = tipd::MeasureText(dc, m_strExtText, m_pTextFont.get(), maxWidth, format);
    if (ext.cy > 0) {
      const int y = size.cy + (size.cy > 0 ? 2 : 0);
      extRect = {0, y, ext.cx, y + ext.cy};
      size = {std::max(size.cx, ext.cx), extRect.bottom};
    }
    content = m_nContentType == MVKTT_CONTENT_BITMAP || m_nContentType == MVKTT_CONTENT_HTML ||
              m_nContentType == MVKTT_CONTENT_OWNERDRAW;
    if (content) {
      contentRect = {0, size.cy, m_szContent.cx, size.cy + m_szContent.cy};
      size = {std::max(size.cx, m_szContent.cx), contentRect.bottom + 2};
    }
  }
  if (!draw || !dc) return;
  ui::RECT client;
  GetClientRect(&client);
  auto placed = [&](ui::RECT r) {
    return ui::RECT{r.left, r.top + top, std::max(r.right, client.right), r.bottom + top};
  };
  tipd::DrawTextIn(dc, m_strText, m_pTextFont.get(), color, placed(mainRect), format);
  if (!m_bExpanded) return;
  tipd::DrawTextIn(dc, m_strExtText, m_pTextFont.get(), color, placed(extRect), format);
  if (!content) return;
  const ui::RECT area{contentRect.left, contentRect.top + top, contentRect.right, contentRect.bottom + top};
  if (m_nContentType == MVKTT_CONTENT_BITMAP && m_bBitmapLoaded) {
    // The transparent colour lets the background show.
    ui::CImageList picture(m_bitmap.Width(), m_bitmap.Height());
    if (picture.Add(m_bitmap, m_crTransparent) >= 0) picture.Draw(dc, 0, ui::POINT{area.left, area.top});
  } else if (m_nContentType == MVKTT_CONTENT_HTML) {
    std::unique_ptr<CHTMLContentView>& view = tipd::SharedHtmlView();
    const ui::RECT at{area.left + 1, area.top, area.right + 1, area.bottom};
    if (!view || !view->m_hWnd) {
      view = std::make_unique<CHTMLContentView>();
      if (view->Create("", "HTMLTooltip", ui::WS_CHILD | ui::WS_VISIBLE, at, this, tipd::kHtmlViewId))
        view->Navigate(m_strContent);
      else
        view.reset();
    } else if (ui::GetParent(view->m_hWnd) != m_hWnd) {
      ui::SetParent(view->m_hWnd, m_hWnd);
      view->MoveWindow(&at);
      view->Navigate(m_strContent);
    }
  } else if (m_nContentType == MVKTT_CONTENT_OWNERDRAW && m_pfnDrawContent) {
    m_pfnDrawContent(dc, area);
  }
}

void CMvkTooltipWnd::SetAnchor(int x, int y, ui::CWnd* anchorWnd) {
  m_ptAnchor = {x, y};
  m_hWndAnchor = anchorWnd ? anchorWnd->GetSafeHwnd() : nullptr;
  Layout();
}

void CMvkTooltipWnd::SetTitleFont(std::unique_ptr<ui::CFont> font) {
  m_pTitleFont = std::move(font);
  Layout();
}

void CMvkTooltipWnd::SetTextFont(std::unique_ptr<ui::CFont> font) {
  m_pTextFont = std::move(font);
  Layout();
}

void CMvkTooltipWnd::SetTitleColor(ui::COLORREF color) {
  m_crTitle = color;
  Layout();
}

void CMvkTooltipWnd::SetTextColor(ui::COLORREF color) {
  m_crText = color;
  Layout();
}

void CMvkTooltipWnd::AddIcon(ui::UINT iconId) {
  os::HINSTANCE module = ui::AfxFindResourceHandle(iconId, ui::RT_GROUP_ICON);
  ui::HICON icon = module ? ui::LoadIcon(module, iconId, 16) : nullptr;
  if (!icon || !icon->image || icon->image->IsEmpty()) return;
  // Icons of one size share the list, so the ones added before keep their pictures.
  const ui::SIZE size{icon->image->Width(), icon->image->Height()};
  if (!m_imageList.GetSafeHandle() || m_imageList.GetImageSize() != size) {
    m_imageList.DeleteImageList();
    m_icons.clear();
    m_imageList.Create(size.cx, size.cy, ui::ILC_COLOR24 | ui::ILC_MASK, 0, 1);
  }
  const int index = m_imageList.Add(icon);
  if (index < 0) return;
  ICON_DATA data;
  data.nImage = index;
  m_icons.push_back(data);
  Layout();
}

void CMvkTooltipWnd::Hide() {
  if (m_hWnd && ui::GetCapture() == m_hWnd) ui::ReleaseCapture();
  m_nAlpha = 255;
  SetTimer(MVKTT_TIMER_FADEOUT, 25);
}

void CMvkTooltipWnd::OnTimer(ui::UINT_PTR id) {
  switch (id) {
    case MVKTT_TIMER_TIMEOUT:
      KillTimer(id);
      m_nTimeoutTimer = 0;
      m_bExpanded = true;
      Layout();
      return;
    case MVKTT_TIMER_FADEIN:
      m_nAlpha += 50;
      if (m_nAlpha > 255 || !(m_dwFlags & MVKTT_FADEIN)) {
        m_nAlpha = 255;
        KillTimer(id);
        if (m_nTimeout && !m_bExpanded) m_nTimeoutTimer = SetTimer(MVKTT_TIMER_TIMEOUT, m_nTimeout);
      }
      ApplyAlpha();
      return;
    case MVKTT_TIMER_FADEOUT:
      KillTimer(MVKTT_TIMER_FADEIN);
      m_nAlpha -= 50;
      if (m_nAlpha < 5 || !(m_dwFlags & MVKTT_FADEOUT)) {
        m_nAlpha = 5;
        KillTimer(id);
        DestroyWindow();  // a self-deleting window is gone after this
        return;
      }
      ApplyAlpha();
      return;
    case MVKTT_TIMER_MOUSEAWAY: {
      KillTimer(id);
      ui::POINT cursor;
      ui::GetCursorPos(cursor);
      ScreenToClient(&cursor);
      OnMouseMove(cursor);
      return;
    }
    default:
      CWnd::OnTimer(id);
  }
}

int CMvkTooltipWnd::IconAt(ui::POINT client) const {
  for (size_t i = 0; i < m_icons.size(); ++i)
    if (ui::PtInRect(m_icons[i].rc, client)) return static_cast<int>(i);
  return -1;
}

void CMvkTooltipWnd::OnMouseMove(ui::POINT client) {
  ui::POINT screen = client;
  ClientToScreen(&screen);
  if (m_bDragging && (std::abs(screen.x - m_ptDrag.x) > m_nHoverTolerance ||
                      std::abs(screen.y - m_ptDrag.y) > m_nHoverTolerance)) {
    ui::RECT r;
    GetWindowRect(&r);
    SetWindowPos(nullptr, r.left + screen.x - m_ptDrag.x, r.top + screen.y - m_ptDrag.y, 0, 0,
                 ui::SWP_NOSIZE | ui::SWP_NOZORDER | ui::SWP_NOACTIVATE);
    m_ptDrag = screen;
  }
  if (m_dwFlags & MVKTT_CLOSE_MOUSEAWAY) {
    if (m_nAlpha == 255 && (std::abs(screen.x - m_ptShown.x) > m_nHoverTolerance ||
                            std::abs(screen.y - m_ptShown.y) > m_nHoverTolerance))
      Hide();
    SetTimer(MVKTT_TIMER_MOUSEAWAY, 100);
  }
  for (ICON_DATA& icon : m_icons) {
    const bool over = ui::PtInRect(icon.rc, client);
    const ui::UINT state = !over ? ICON_DATA::STATE_NORMAL
                           : (icon.nState & ICON_DATA::STATE_PRESSED)
                               ? ICON_DATA::STATE_HOT | ICON_DATA::STATE_PRESSED
                               : ICON_DATA::STATE_HOT;
    if (state == icon.nState) continue;
    icon.nState = state;
    if (icon.pfnClick) Invalidate();  // the focus frame follows the hot icon
  }
}

void CMvkTooltipWnd::OnLButtonDown(ui::POINT client) {
  ui::RECT area;
  GetClientRect(&area);
  if (ui::PtInRect(area, client)) {
    if (int i = IconAt(client); i >= 0) {
      m_icons[static_cast<size_t>(i)].nState |= ICON_DATA::STATE_PRESSED;
      ui::SetCapture(m_hWnd);
      OnMouseMove(client);
    } else if (!(m_dwFlags & MVKTT_CLOSE_MOUSEAWAY) && (!m_bBalloon || (m_dwFlags & MVKTT_DRAGBALLOON))) {
      ui::SetCapture(m_hWnd);
      m_bDragging = true;
      m_ptDrag = client;
      ClientToScreen(&m_ptDrag);
    }
  }
  if (m_dwFlags & MVKTT_CLOSE_LBUTTONDOWN) SendMessage(ui::WM_CLOSE);
}

void CMvkTooltipWnd::OnLButtonUp(ui::POINT client) {
  if (ui::GetCapture() == m_hWnd) ui::ReleaseCapture();
  m_bDragging = false;
  if (int i = IconAt(client); i >= 0) {
    ICON_DATA& icon = m_icons[static_cast<size_t>(i)];
    icon.nState &= ~static_cast<ui::UINT>(ICON_DATA::STATE_PRESSED);
    if (icon.pfnClick) icon.pfnClick(this, &icon);
    return;
  }
  ui::RECT area;
  GetClientRect(&area);
  if (m_nContentType == MVKTT_CONTENT_LINK && !m_strContent.empty() && ui::PtInRect(area, client)) {
    os::OpenInSystemViewer(m_strContent);
    Hide();
    return;
  }
  if (m_dwFlags & MVKTT_CLOSE_LBUTTONUP) SendMessage(ui::WM_CLOSE);
}

ui::LRESULT CMvkTooltipWnd::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  const ui::POINT point{ui::GET_X_LPARAM(lParam), ui::GET_Y_LPARAM(lParam)};
  auto* dc = reinterpret_cast<ui::CDC*>(wParam);
  switch (message) {
    case ui::WM_NCCALCSIZE: {
      if (!lParam) return 0;
      ui::RECT& r = reinterpret_cast<ui::NCCALCSIZE_PARAMS*>(lParam)->rgrc[0];
      const int pointer = m_bBalloon ? kPointerHeight : kMargin;
      const bool up = m_nQuadrant < 2;
      r = {r.left + kMargin, r.top + kMargin + (up ? pointer : 0), r.right - kMargin,
           r.bottom - kMargin - (up ? 0 : pointer)};
      r.right = std::max(r.left, r.right);
      r.bottom = std::max(r.top, r.bottom);
      return 0;
    }
    case ui::WM_NCHITTEST:
      return ui::HTCLIENT;
    case ui::WM_NCPAINT:
      DrawFrame(dc);
      return 0;
    case ui::WM_ERASEBKGND: {
      ui::RECT client;
      GetClientRect(&client);
      PaintBackground(dc, client, ClientInWindow().top);
      return 1;
    }
    case ui::WM_PAINT:
      DrawClient(dc);
      return 0;
    case ui::WM_PRINT:
    case ui::WM_PRINTCLIENT: {
      if (!dc || !dc->gfx()) return 0;
      if (message == ui::WM_PRINT && (lParam & ui::PRF_NONCLIENT)) DrawFrame(dc);
      const int saved = dc->SaveDC();
      if (message == ui::WM_PRINT) {
        // The client parts are drawn at the client area's place in the window.
        const ui::RECT c = ClientInWindow();
        const ui::POINT org = dc->gfx()->GetViewportOrg();
        dc->gfx()->SetViewportOrg(org.x + c.left, org.y + c.top);
      }
      ui::RECT client;
      GetClientRect(&client);
      if (lParam & ui::PRF_ERASEBKGND) PaintBackground(dc, client, ClientInWindow().top);
      if (lParam & ui::PRF_CLIENT) DrawClient(dc);
      dc->RestoreDC(saved);
      return 0;
    }
    case ui::WM_MOUSEMOVE:
      OnMouseMove(point);
      return 0;
    case ui::WM_LBUTTONDOWN:
      OnLButtonDown(point);
      return 0;
    case ui::WM_LBUTTONUP:
      OnLButtonUp(point);
      return 0;
    case ui::WM_RBUTTONDOWN:
    case ui::WM_RBUTTONUP:
    case ui::WM_MBUTTONDOWN:
    case ui::WM_MBUTTONUP: {
      const ui::DWORD flag = message == ui::WM_RBUTTONDOWN   ? MVKTT_CLOSE_RBUTTONDOWN
                             : message == ui::WM_RBUTTONUP   ? MVKTT_CLOSE_RBUTTONUP
                             : message == ui::WM_MBUTTONDOWN ? MVKTT_CLOSE_MBUTTONDOWN
                                                             : MVKTT_CLOSE_MBUTTONUP;
      if (m_dwFlags & flag) SendMessage(ui::WM_CLOSE);
      return 0;
    }
    case ui::WM_SHOWWINDOW:
      if (wParam && (m_dwFlags & (tipd::kMouseFlags | MVKTT_DRAGBALLOON))) ui::GetCursorPos(m_ptShown);
      return CWnd::WindowProc(message, wParam, lParam);
    case ui::WM_CLOSE:
      Hide();
      return 0;
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}

void CMvkTooltipWnd::OnDestroy() {
  m_bitmap = gfx::Bitmap();
  m_bBitmapLoaded = false;
  tipd::SharedHtmlView().reset();
  UnregisterKeyClose();
  m_bDestroyed = true;
}

void CMvkTooltipWnd::PostNcDestroy() {
  // The window is gone: the control learns it, and a self-deleting window frees itself.
  if (m_hWndControl) ui::PostMessage(m_hWndControl, WM_MVKTOOLTIP_DESTROYED);
  std::shared_ptr<CMvkTooltipWnd> self = std::move(m_self);
}

void CMvkTooltipWnd::RegisterKeyClose() {
  tipd::KeyClose& state = tipd::KeyCloseState();
  std::lock_guard<std::mutex> guard(state.lock);
  if (state.list.empty() && !state.hook)
    state.hook = ui::SetWindowsHookEx(ui::WH_KEYBOARD, tipd::KeyCloseHook, nullptr, ui::GetCurrentThreadId());
  state.list.push_back(HOOK_INFO{this, m_hWnd});
}

void CMvkTooltipWnd::UnregisterKeyClose() {
  tipd::KeyClose& state = tipd::KeyCloseState();
  std::lock_guard<std::mutex> guard(state.lock);
  std::erase_if(state.list, [&](const HOOK_INFO& info) { return info.pWnd == this; });
  if (state.list.empty() && state.hook) {
    ui::UnhookWindowsHookEx(state.hook);
    state.hook = nullptr;
  }
}
