#include "uix11/X11Host.h"

#include "XdndTarget.h"

#include "gfx/DC.h"
#include "gfx/Pixels.h"
#include "os/Clipboard.h"
#include "os/Clock.h"
#include "os/CodePage.h"
#include "ui/Layered.h"
#include "ui/Menu.h"
#include "ui/MenuWindow.h"
#include "ui/MessageBoxWindow.h"
#include "ui/Paint.h"
#include "ui/Region.h"
#include "ui/Screen.h"
#include "ui/WindowQuery.h"
#include "ui/Wnd.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

using XWin = ::Window;  // ui has a Window of its own

namespace ui {
namespace {

// Platform numbers the ui layer does not name yet.
constexpr UINT kWmSizing = 0x0214;
constexpr UINT kWmSysChar = 0x0106;
constexpr UINT kWmMButtonDown = 0x0207;
constexpr UINT kWmMButtonUp = 0x0208;
constexpr UINT kWmMButtonDblClk = 0x0209;
constexpr UINT kWmRButtonDblClk = 0x0206;
constexpr UINT kMkMButton = 0x10;
constexpr int kHtClient = 1;
constexpr LRESULT kHtTransparent = -1;
constexpr LRESULT kHtCaption = 2;
constexpr UINT kWmNcHitTest = 0x0084;
constexpr UINT kWmSysCommand = 0x0112;
constexpr WPARAM kScClose = 0xF060;
constexpr uint64_t kDoubleClickMs = 500;  // the platform's default double-click time
constexpr int kDoubleClickSlop = 2;       // half of the 4-pixel double-click rectangle
constexpr int kWheelDelta = 120;
constexpr int kSelectionWaitMs = 1000;

LPARAM PointParam(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(static_cast<int16_t>(x)), static_cast<WORD>(static_cast<int16_t>(y)));
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The edge a resize moved, as WM_SIZING names it.
WPARAM SizingEdge(const RECT& from, const RECT& to) {
  bool left = from.left != to.left, right = from.right != to.right;
  bool top = from.top != to.top, bottom = from.bottom != to.bottom;
  int horizontal = left && !right ? 1 : (right ? 2 : 0);
  if (top && !bottom) return horizontal == 1 ? 4 : horizontal == 2 ? 5 : 3;
  if (bottom) return horizontal == 1 ? 7 : horizontal == 2 ? 8 : 6;
  return horizontal ? static_cast<WPARAM>(horizontal) : 8;
}

HWND DeepestChild(HWND hwnd, POINT client) {
  std::vector<HWND> under = ChildWindowsAtPoint(hwnd, client);
  if (under.empty()) return hwnd;
  HWND child = under.back();  // later children lie on top
  POINT screen = client;
  ClientToScreen(hwnd, screen);
  ScreenToClient(child, screen);
  return DeepestChild(child, screen);
}

bool IsWithin(HWND hwnd, HWND top) {
  return hwnd && IsWindow(hwnd) && GetTopLevel(hwnd) == top;
}

// Latin-1 bytes (what XLookupString gives without an input method) as UTF-8.
std::string Latin1ToUtf8(const char* bytes, int length) {
  std::u32string text;
  for (int i = 0; i < length; ++i) text.push_back(static_cast<unsigned char>(bytes[i]));
  return os::Utf32ToUtf8(text);
}

}  // namespace

struct X11Host::Impl {
  Display* dpy = nullptr;
  int screen = 0;
  XWin root = 0;
  bool lost = false;
  bool told = false;  // the program heard of the loss
  std::function<void()> lostHandler;
  Host* previous = nullptr;
  std::unique_ptr<WindowMessageBoxHost> boxes;  // message boxes become windows on the screen
  HWND focused = nullptr;                       // the foreground window the keyboard was given to
  HWND hover = nullptr;                         // the window the pointer was last over
  bool changed = true;                          // messages went out since the last paint

  Atom wmProtocols = 0, wmDelete = 0, netWmName = 0, utf8 = 0, clipboard = 0, targets = 0, text = 0,
       property = 0, netWmType = 0, netWmTypeDialog = 0, netWmOpacity = 0;
  bool shapes = false;  // the server has the shape extension
  Atom netSupportingWmCheck = 0, wmSelection = 0, motifHints = 0, netWmMoveResize = 0;
  bool wm = false;   // a window manager frames captioned windows
  XWin wmCheck = 0;  // its check window, watched for its end
  struct Drag {      // a window moved by its title
    HWND hwnd = nullptr;
    POINT start{};   // the pointer on the screen when the drag began
    POINT origin{};  // the window's top left then
  } drag;
  XWin clipWindow = 0;
  unsigned clipSequence = 0;
  std::unique_ptr<XdndTarget> dnd;  // files dropped by other programs

  struct Surface {
    HWND hwnd = nullptr;
    XWin xid = 0;
    bool captioned = false;    // WS_CAPTION: framed by the window manager, else by the host
    bool managed = false;      // framed by the window manager: the X window shows the client area
    bool decorated = false;    // framed by the host: frame, title and close box over the window's own
    bool ownCaption = false;   // an overlapped frame that draws its caption itself (the main window)
    bool undecorated = false;  // ownCaption under a window manager: managed, shown whole, no frame
    bool redirected = false;   // not override-redirect: a window manager places (and may reparent) it
    RECT shown{};              // the X window's rectangle on the screen
    RECT ui{};                 // the ui window's rectangle the X window was made for
    bool mapped = false;
    bool viewable = false;  // mapped by the server (after MapNotify)
    std::string title;
    std::unique_ptr<gfx::DC> frame;  // the window's last painted pixels (the back buffer)
    POINT offset{};                  // where the X window's origin lies in the frame
    cairo_surface_t* target = nullptr;
    Cursor cursor = 0;
    bool shaped = false;  // the window's shape (SetWindowRgn) as last given to the server
    std::vector<RECT> shape;
    int opacity = 255;  // the layer's alpha as last given
  };
  std::vector<std::unique_ptr<Surface>> surfaces;  // stable addresses: handlers may open windows
  std::map<HCURSOR, Cursor> cursors;
  cairo_device_t* device = nullptr;  // cairo's state for the display, finished before it closes
  std::map<HWND, HWND> lastFocus;    // top-level -> the focus it had when it lost the keyboard
  HWND grabbed = nullptr;

  struct Click {
    unsigned button = 0;
    Time time = 0;
    int x = 0, y = 0;
    HWND target = nullptr;
  } lastClick;

  ~Impl() {
    for (auto& s : surfaces)
      if (s->target) cairo_surface_destroy(s->target);
  }

  Surface* Find(HWND hwnd) {
    for (auto& s : surfaces)
      if (s->hwnd == hwnd) return s.get();
    return nullptr;
  }
  Surface* FindX(XWin xid) {
    for (auto& s : surfaces)
      if (s->xid == xid) return s.get();
    return nullptr;
  }

  // ---- windows

  static bool IsManaged(HWND hwnd) { return (GetWindowLong(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION; }
  // An overlapped top-level window without the system caption: it draws a caption of its own.
  static bool HasOwnCaption(HWND hwnd) {
    const DWORD style = GetWindowLong(hwnd, GWL_STYLE);
    return (style & WS_CAPTION) != WS_CAPTION && !(style & (WS_POPUP | WS_CHILD)) &&
           (style & (WS_THICKFRAME | WS_SYSMENU));
  }

  RECT ShownRect(HWND hwnd, bool managed, POINT& offset) const {
    RECT r;
    GetWindowRect(hwnd, r);
    offset = {0, 0};
    if (!managed)
      return {r.left, r.top, r.left + std::max<int>(r.Width(), 1), r.top + std::max<int>(r.Height(), 1)};
    POINT origin{0, 0};
    ClientToScreen(hwnd, origin);
    RECT client;
    GetClientRect(hwnd, client);
    offset = {origin.x - r.left, origin.y - r.top};
    return {origin.x, origin.y, origin.x + std::max<int>(client.right, 1),
            origin.y + std::max<int>(client.bottom, 1)};
  }

  Surface& Create(HWND hwnd) {
    Surface s;
    s.hwnd = hwnd;
    s.captioned = IsManaged(hwnd);
    s.managed = s.captioned && wm;
    s.decorated = s.captioned && !wm;
    s.ownCaption = HasOwnCaption(hwnd);
    s.undecorated = s.ownCaption && wm;
    s.redirected = s.captioned || s.undecorated;
    s.shown = ShownRect(hwnd, s.managed, s.offset);
    GetWindowRect(hwnd, s.ui);
    XSetWindowAttributes a{};
    a.background_pixmap = None;  // nothing cleared by the server: every pixel comes from the frame
    a.override_redirect = s.redirected ? False : True;
    a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                   KeyReleaseMask | StructureNotifyMask | FocusChangeMask | LeaveWindowMask;
    a.bit_gravity = NorthWestGravity;
    s.xid = XCreateWindow(dpy, root, s.shown.left, s.shown.top, static_cast<unsigned>(s.shown.Width()),
                          static_cast<unsigned>(s.shown.Height()), 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWBackPixmap | CWOverrideRedirect | CWEventMask | CWBitGravity, &a);
    if (s.redirected) {
      XSetWMProtocols(dpy, s.xid, &wmDelete, 1);
      XSizeHints hints{};
      hints.flags = USPosition | USSize;
      hints.x = s.shown.left;
      hints.y = s.shown.top;
      hints.width = s.shown.Width();
      hints.height = s.shown.Height();
      XSetWMNormalHints(dpy, s.xid, &hints);
      if (GetClassName(hwnd) == "#32770")
        XChangeProperty(dpy, s.xid, netWmType, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&netWmTypeDialog), 1);
      XClassHint cls{const_cast<char*>("mvk"), const_cast<char*>("Marvek")};
      XSetClassHint(dpy, s.xid, &cls);
      if (dnd) dnd->MakeAware(s.xid);
      if (s.undecorated) {
        // Motif hints: decorations given (flag 2), none of them; the window draws its own caption.
        long motif[5] = {2, 0, 0, 0, 0};
        XChangeProperty(dpy, s.xid, motifHints, motifHints, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(motif), 5);
      }
    }
    if (HWND owner = GetWindow(hwnd, GW_OWNER))
      if (Surface* o = Find(owner)) XSetTransientForHint(dpy, s.xid, o->xid);
    s.target =
        cairo_xlib_surface_create(dpy, s.xid, DefaultVisual(dpy, screen), s.shown.Width(), s.shown.Height());
    if (!device) device = cairo_device_reference(cairo_surface_get_device(s.target));
    surfaces.push_back(std::make_unique<Surface>(std::move(s)));
    return *surfaces.back();
  }

  void Destroy(Surface& s) {
    if (grabbed == s.hwnd) {
      XUngrabPointer(dpy, CurrentTime);
      grabbed = nullptr;
    }
    if (focused == s.hwnd) focused = nullptr;
    if (s.target) cairo_surface_destroy(s.target);
    s.target = nullptr;
    XDestroyWindow(dpy, s.xid);
    lastFocus.erase(s.hwnd);
  }

  void SetTitle(Surface& s) {
    std::string title = GetWindowText(s.hwnd);
    if (title == s.title && s.mapped) return;
    s.title = title;
    XChangeProperty(dpy, s.xid, netWmName, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    std::string latin = os::FromUtf8(title, 28591);
    XStoreName(dpy, s.xid, latin.c_str());
  }

  // Copies part of the frame (X-window coordinates) to the screen.
  void Show(Surface& s, const RECT& r) {
    if (!s.frame || !s.target || r.right <= r.left || r.bottom <= r.top) return;
    gfx::PixelView px = gfx::ViewPixels(*s.frame->GetImage());
    if (!px.data) return;
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(px.data), CAIRO_FORMAT_RGB24, px.width, px.height, px.stride);
    cairo_t* cr = cairo_create(s.target);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source, -s.offset.x, -s.offset.y);
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(source);
    cairo_surface_flush(s.target);
  }

  // Paints the window afresh and sends the screen what differs from the last frame, band by band.
  void Paint(Surface& s) {
    RECT r;
    GetWindowRect(s.hwnd, r);
    auto fresh = gfx::DC::CreateImage(std::max<int>(r.Width(), 1), std::max<int>(r.Height(), 1),
                                      GetSysColor(COLOR_BTNFACE));
    PaintWindow(s.hwnd, *fresh);
    if (s.decorated) Decorate(s, *fresh);
    std::unique_ptr<gfx::DC> old = std::move(s.frame);
    s.frame = std::move(fresh);
    RECT all{0, 0, s.shown.Width(), s.shown.Height()};
    if (!old) return Show(s, all);
    gfx::PixelView a = gfx::ViewPixels(*old->GetImage());
    gfx::PixelView b = gfx::ViewPixels(*s.frame->GetImage());
    if (a.width != b.width || a.height != b.height) return Show(s, all);
    constexpr int kBand = 16;
    for (int top = s.offset.y; top < s.offset.y + all.bottom && top < b.height; top += kBand) {
      int bottom = std::min({top + kBand, s.offset.y + static_cast<int>(all.bottom), b.height});
      int left = b.width, right = -1;
      for (int y = top; y < bottom; ++y) {
        const auto* ra = reinterpret_cast<const uint32_t*>(a.data + static_cast<ptrdiff_t>(y) * a.stride);
        const auto* rb = reinterpret_cast<const uint32_t*>(b.data + static_cast<ptrdiff_t>(y) * b.stride);
        int x0 = s.offset.x, x1 = std::min<int>(b.width, s.offset.x + all.right) - 1;
        while (x0 <= x1 && ra[x0] == rb[x0]) ++x0;
        if (x0 > x1) continue;
        while (ra[x1] == rb[x1]) --x1;
        left = std::min(left, x0);
        right = std::max(right, x1);
      }
      if (right >= left)
        Show(s, RECT{left - s.offset.x, top - s.offset.y, right + 1 - s.offset.x, bottom - s.offset.y});
    }
  }

  void Refresh() {
    if (lost) return;
    std::vector<HWND> tops = TopLevelWindows();
    HWND desktop = GetDesktopWindow();
    // Windows gone from the process go from the screen.
    for (auto it = surfaces.begin(); it != surfaces.end();) {
      if (std::find(tops.begin(), tops.end(), (*it)->hwnd) == tops.end()) {
        Destroy(**it);
        it = surfaces.erase(it);
      } else {
        ++it;
      }
    }
    for (HWND top : tops) {
      if (top == desktop) continue;
      Surface* s = Find(top);
      bool visible = IsWindowVisible(top);
      if (s && (s->captioned != IsManaged(top) || s->ownCaption != HasOwnCaption(top))) {
        // the caption came or went: a new kind of window
        Destroy(*s);
        std::erase_if(surfaces, [&](const std::unique_ptr<Surface>& x) { return x.get() == s; });
        s = nullptr;
      }
      if (!visible) {
        if (s && s->mapped) {
          XUnmapWindow(dpy, s->xid);
          s->mapped = false;
        }
        continue;
      }
      if (!s) s = &Create(top);
      RECT uiRect;
      GetWindowRect(top, uiRect);
      if (!SameRect(uiRect, s->ui)) {
        s->ui = uiRect;
        RECT shown = ShownRect(top, s->managed, s->offset);
        if (!SameRect(shown, s->shown)) {
          s->shown = shown;
          XMoveResizeWindow(dpy, s->xid, shown.left, shown.top, static_cast<unsigned>(shown.Width()),
                            static_cast<unsigned>(shown.Height()));
          cairo_xlib_surface_set_size(s->target, shown.Width(), shown.Height());
        }
      }
      SetTitle(*s);
      SyncShape(*s);
      if (!s->mapped) {
        XMapRaised(dpy, s->xid);
        s->mapped = true;
      }
      // Input may change any window; otherwise only a window something changed in is drawn anew.
      if (TakeRepaint(top) || changed || !s->frame) Paint(*s);
    }
    changed = false;
    if (dnd) dnd->Purge();
    SyncFocus();
    SyncCapture();
    SyncClipboard();
    XFlush(dpy);
  }

  // The window's shape and its layer's alpha on the X window (a compositing manager shows the alpha;
  // a colour key is not shown).
  void SyncShape(Surface& s) {
    std::vector<RECT> rects;
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    const bool shaped = GetWindowRgn(s.hwnd, copy) != RGN_ERROR;
    if (shaped) GetRegionData(copy, rects);
    DeleteObject(copy);
    if (shapes && (shaped != s.shaped || rects != s.shape)) {
      if (shaped) {
        std::vector<XRectangle> xr;
        for (const RECT& r : rects) {
          int left = std::clamp(r.left - s.offset.x, -32768, 32767),
              top = std::clamp(r.top - s.offset.y, -32768, 32767);
          xr.push_back(XRectangle{static_cast<short>(left), static_cast<short>(top),
                                  static_cast<unsigned short>(std::clamp(r.right - r.left, 0, 65535)),
                                  static_cast<unsigned short>(std::clamp(r.bottom - r.top, 0, 65535))});
        }
        XShapeCombineRectangles(dpy, s.xid, ShapeBounding, 0, 0, xr.data(), static_cast<int>(xr.size()),
                                ShapeSet, YXBanded);
      } else {
        XShapeCombineMask(dpy, s.xid, ShapeBounding, 0, 0, None, ShapeSet);
      }
      s.shaped = shaped;
      s.shape = std::move(rects);
    }
    BYTE alpha = 255;
    DWORD flags = 0;
    const int opacity =
        GetLayeredWindowAttributes(s.hwnd, nullptr, &alpha, &flags) && (flags & LWA_ALPHA) ? alpha : 255;
    if (opacity == s.opacity) return;
    s.opacity = opacity;
    if (opacity == 255) {
      XDeleteProperty(dpy, s.xid, netWmOpacity);
      return;
    }
    unsigned long value = static_cast<unsigned long>(opacity) * 0x01010101UL;
    XChangeProperty(dpy, s.xid, netWmOpacity, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&value), 1);
  }

  // ---- the host's own frame (no window manager)

  // The parts of a window's frame in window coordinates: the frame's insets, the title bar above the
  // client area and its close box (empty without WS_SYSMENU or without a title bar).
  struct FrameParts {
    RECT insets{};
    RECT title{};
    RECT close{};
  };
  static FrameParts PartsOf(HWND hwnd) {
    FrameParts parts;
    RECT r, client;
    GetWindowRect(hwnd, r);
    GetClientRect(hwnd, client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, origin);
    parts.insets = {origin.x - r.left, origin.y - r.top, r.right - origin.x - client.right,
                    r.bottom - origin.y - client.bottom};
    const int border = parts.insets.left;
    if (parts.insets.top - border < 8) return parts;  // no title bar to speak of
    parts.title = {0, 0, r.Width(), parts.insets.top};
    if (GetWindowLong(hwnd, GWL_STYLE) & WS_SYSMENU) {
      const int height = parts.insets.top - border;
      parts.close = {r.Width() - parts.insets.right - height * 3 / 2, border, r.Width() - parts.insets.right,
                     parts.insets.top};
    }
    return parts;
  }
  // Whether SC_CLOSE closes the window: its system menu has the entry.
  static bool CanClose(HWND hwnd) {
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i)
      if (GetMenuItemID(menu, i) == kScClose) return true;
    return false;
  }
  static bool Inside(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  }

  // Frame, title bar with the window's text and close box over what the window drew there: the title
  // bar coloured while the window is in front, so a box stands out from the window below it.
  void Decorate(Surface& s, gfx::DC& dc) {
    const FrameParts parts = PartsOf(s.hwnd);
    RECT r;
    GetWindowRect(s.hwnd, r);
    const int w = r.Width(), h = r.Height();
    const bool front = GetForegroundWindow() == s.hwnd;
    const COLORREF bar = front ? gfx::RGB(0, 84, 166) : gfx::RGB(214, 214, 214);
    COLORREF ink = front ? gfx::RGB(255, 255, 255) : gfx::RGB(64, 64, 64);
    const RECT& in = parts.insets;
    for (const RECT& band : {RECT{0, 0, w, in.top}, RECT{0, in.top, in.left, h},
                             RECT{w - in.right, in.top, w, h}, RECT{0, h - in.bottom, w, h}})
      if (band.right > band.left && band.bottom > band.top) dc.FillSolidRect(band, bar);
    const COLORREF outline = gfx::RGB(64, 64, 64);
    dc.FillSolidRect(RECT{0, 0, w, 1}, outline);
    dc.FillSolidRect(RECT{0, h - 1, w, h}, outline);
    dc.FillSolidRect(RECT{0, 0, 1, h}, outline);
    dc.FillSolidRect(RECT{w - 1, 0, w, h}, outline);
    if (parts.title.bottom <= parts.title.top) return;
    const int saved = dc.SaveDC();
    dc.SelectObject(gfx::DC::StockFont(gfx::DEFAULT_GUI_FONT));
    dc.SetBkMode(gfx::TRANSPARENT);
    dc.SetTextColor(ink);
    RECT text{in.left + 6, in.left,
              (parts.close.right > parts.close.left ? parts.close.left : w - in.right) - 4, in.top};
    dc.DrawText(GetWindowText(s.hwnd), text, gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_NOPREFIX);
    dc.RestoreDC(saved);
    if (parts.close.right <= parts.close.left) return;
    // The close box: a cross of two-pixel strokes in its middle, dimmed when the window cannot be
    // closed that way (a question with Yes and No only).
    if (!CanClose(s.hwnd)) ink = front ? gfx::RGB(120, 160, 205) : gfx::RGB(160, 160, 160);
    const int cx = (parts.close.left + parts.close.right) / 2,
              cy = (parts.close.top + parts.close.bottom) / 2;
    const int arm = std::max(3, (parts.close.bottom - parts.close.top) / 4);
    for (int i = -arm; i < arm; ++i) {
      dc.FillSolidRect(RECT{cx + i, cy + i, cx + i + 2, cy + i + 2}, ink);
      dc.FillSolidRect(RECT{cx + i, cy - i - 1, cx + i + 2, cy - i + 1}, ink);
    }
  }

  // ---- moving by the title

  // What the window under the pointer says it is there: the first answer to WM_NCHITTEST from it or
  // its parents that is not HTTRANSPARENT.
  static LRESULT HitTest(HWND target, POINT screen) {
    for (HWND w = target; w; w = GetParent(w)) {
      LRESULT hit = SendMessage(w, kWmNcHitTest, 0, PointParam(screen.x, screen.y));
      if (hit != kHtTransparent) return hit;
    }
    return 0;
  }

  // A press of the left button on a window the window manager does not frame: on the host's title bar
  // or on a part that answers HTCAPTION it starts a move, on the close box it closes the window, on the
  // host's frame it does nothing. True when the press was taken here.
  bool FramePress(Surface& s, const XButtonEvent& e) {
    if (s.managed || e.button != 1 || GetCapture()) return false;
    if (s.decorated) {
      const FrameParts parts = PartsOf(s.hwnd);
      if (Inside(parts.close, e.x, e.y)) {
        if (CanClose(s.hwnd)) Post(s.hwnd, kWmSysCommand, kScClose, PointParam(e.x_root, e.y_root));
        return true;
      }
      if (Inside(parts.title, e.x, e.y)) return BeginDrag(s, e);
      RECT client{parts.insets.left, parts.insets.top, s.shown.Width() - parts.insets.right,
                  s.shown.Height() - parts.insets.bottom};
      if (!Inside(client, e.x, e.y)) return true;  // the frame's edge
    }
    POINT inTop{s.shown.left + e.x, s.shown.top + e.y};
    ScreenToClient(s.hwnd, inTop);
    HWND under = DeepestChild(s.hwnd, inTop);
    return HitTest(under, POINT{s.shown.left + e.x, s.shown.top + e.y}) == kHtCaption && BeginDrag(s, e);
  }

  bool BeginDrag(Surface& s, const XButtonEvent& e) {
    if (s.redirected && wm) {
      // A window the manager places is moved by it (EWMH _NET_WM_MOVERESIZE, direction 8: move).
      XUngrabPointer(dpy, CurrentTime);
      XEvent m{};
      m.xclient.type = ClientMessage;
      m.xclient.window = s.xid;
      m.xclient.message_type = netWmMoveResize;
      m.xclient.format = 32;
      m.xclient.data.l[0] = e.x_root;
      m.xclient.data.l[1] = e.y_root;
      m.xclient.data.l[2] = 8;
      m.xclient.data.l[3] = 1;
      m.xclient.data.l[4] = 1;
      XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &m);
      return true;
    }
    RECT r;
    GetWindowRect(s.hwnd, r);
    drag = Drag{s.hwnd, POINT{e.x_root, e.y_root}, POINT{r.left, r.top}};
    XGrabPointer(dpy, s.xid, False, ButtonReleaseMask | PointerMotionMask, GrabModeAsync, GrabModeAsync, None,
                 None, CurrentTime);
    changed = true;
    return true;
  }

  void DragTo(int xRoot, int yRoot) {
    if (!IsWindow(drag.hwnd)) return EndDrag();
    SetWindowPos(drag.hwnd, nullptr, drag.origin.x + xRoot - drag.start.x,
                 drag.origin.y + yRoot - drag.start.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    changed = true;
  }

  void EndDrag() {
    if (!drag.hwnd) return;
    drag = Drag{};
    if (!grabbed) XUngrabPointer(dpy, CurrentTime);
  }

  // ---- the window manager

  XWin WindowProperty(XWin w, Atom name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XWin value = 0;
    if (XGetWindowProperty(dpy, w, name, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count == 1)
      value = static_cast<XWin>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return value;
  }

  // A window manager runs when the root names a check window that names itself (EWMH), or when the
  // screen's WM_S<n> selection has an owner (ICCCM). The check window is watched for its end.
  bool DetectWindowManager() {
    wmCheck = 0;
    XWin check = WindowProperty(root, netSupportingWmCheck);
    if (check && WindowProperty(check, netSupportingWmCheck) == check) {
      XSelectInput(dpy, check, StructureNotifyMask);
      // Asked once more after the selection: a check window that went in between is no manager, and
      // one that goes later is reported.
      if (WindowProperty(check, netSupportingWmCheck) == check) {
        wmCheck = check;
        return true;
      }
    }
    return XGetSelectionOwner(dpy, wmSelection) != None;
  }

  // A window manager came or went: the captioned windows are made anew for the new kind of frame.
  void WindowManagerChanged() {
    const bool now = DetectWindowManager();
    if (now == wm) return;
    wm = now;
    EndDrag();
    for (auto it = surfaces.begin(); it != surfaces.end();) {
      if ((*it)->captioned || (*it)->ownCaption) {
        Destroy(**it);
        it = surfaces.erase(it);
      } else {
        ++it;
      }
    }
    changed = true;
  }

  // The window the program brings to the front gets the keyboard once the server shows it.
  void SyncFocus() {
    HWND front = GetForegroundWindow();
    if (front == focused) return;
    Surface* s = front ? Find(front) : nullptr;
    if (!s || !s->viewable || !s->redirected) return;
    XSetInputFocus(dpy, s->xid, RevertToParent, CurrentTime);
    focused = front;
  }

  // While a window has the capture, the pointer is grabbed for its top-level window.
  void SyncCapture() {
    HWND capture = GetCapture();
    HWND top = capture ? GetTopLevel(capture) : nullptr;
    if (top == grabbed) return;
    if (grabbed) XUngrabPointer(dpy, CurrentTime);
    grabbed = nullptr;
    Surface* s = top ? Find(top) : nullptr;
    if (s && s->mapped &&
        XGrabPointer(dpy, s->xid, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess)
      grabbed = top;
  }

  // ---- cursors

  Cursor CursorFor(HCURSOR cursor) {
    if (!cursor) cursor = LoadCursor(IDC_ARROW);
    auto found = cursors.find(cursor);
    if (found != cursors.end()) return found->second;
    Cursor made = 0;
    const Icon& icon = *cursor;
    if (icon.image && !icon.image->IsEmpty()) {
      // A module's cursor: dark pixels black, light ones white, the mask's holes transparent.
      int w = icon.image->Width(), h = icon.image->Height();
      int rowBytes = (w + 7) / 8;
      std::vector<char> source(static_cast<size_t>(rowBytes * h)), mask(source.size());
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          COLORREF c = icon.image->GetPixel(x, y);
          int luma = (gfx::GetRValue(c) * 299 + gfx::GetGValue(c) * 587 + gfx::GetBValue(c) * 114) / 1000;
          size_t i = static_cast<size_t>(y * w + x);
          bool through = i < icon.mask.size() && icon.mask[i];
          char bit = static_cast<char>(1 << (x % 8));
          size_t at = static_cast<size_t>(y * rowBytes + x / 8);
          if (luma < 128) source[at] = static_cast<char>(source[at] | bit);
          if (!through) mask[at] = static_cast<char>(mask[at] | bit);
        }
      Pixmap sp =
          XCreateBitmapFromData(dpy, root, source.data(), static_cast<unsigned>(w), static_cast<unsigned>(h));
      Pixmap mp =
          XCreateBitmapFromData(dpy, root, mask.data(), static_cast<unsigned>(w), static_cast<unsigned>(h));
      XColor black{}, white{};
      white.red = white.green = white.blue = 0xFFFF;
      made = XCreatePixmapCursor(dpy, sp, mp, &black, &white,
                                 static_cast<unsigned>(std::clamp(icon.hotSpot.x, 0, w - 1)),
                                 static_cast<unsigned>(std::clamp(icon.hotSpot.y, 0, h - 1)));
      XFreePixmap(dpy, sp);
      XFreePixmap(dpy, mp);
    } else {
      struct Named {
        const char* name;
        unsigned shape;
      };
      static constexpr Named kShapes[] = {
          {"IDC_IBEAM", XC_xterm},
          {"IDC_WAIT", XC_watch},
          {"IDC_NO", XC_X_cursor},
          {"IDC_HAND", XC_hand2},
          {"IDC_CROSS", XC_crosshair},
          {"IDC_SIZEWE", XC_sb_h_double_arrow},
          {"IDC_SIZENS", XC_sb_v_double_arrow},
          {"IDC_SIZEALL", XC_fleur},
      };
      unsigned shape = XC_left_ptr;
      for (const Named& n : kShapes)
        if (icon.name == n.name) shape = n.shape;
      made = XCreateFontCursor(dpy, shape);
    }
    cursors[cursor] = made;
    return made;
  }

  // WM_SETCURSOR as the platform sends it: the class cursor first, then the window under the mouse
  // and its parents (the outermost asked first) may choose another.
  void UpdateCursor(HWND top, HWND target) {
    HCURSOR classCursor = LoadCursor(GetClassName(target) == "Edit" ? IDC_IBEAM : IDC_ARROW);
    SetCursor(classCursor);
    std::vector<HWND> chain;
    for (HWND w = target; w; w = GetParent(w)) chain.push_back(w);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
      if (SendMessage(*it, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                      MAKELPARAM(kHtClient, WM_MOUSEMOVE)))
        break;
    Surface* s = Find(top);
    if (!s) return;
    Cursor c = CursorFor(GetCursor());
    if (c != s->cursor) {
      XDefineCursor(dpy, s->xid, c);
      s->cursor = c;
    }
  }

  // ---- input

  WPARAM MouseKeys(unsigned state) const {
    WPARAM mk = 0;
    if (state & Button1Mask) mk |= MK_LBUTTON;
    if (state & Button2Mask) mk |= kMkMButton;
    if (state & Button3Mask) mk |= MK_RBUTTON;
    if (state & ShiftMask) mk |= MK_SHIFT;
    if (state & ControlMask) mk |= MK_CONTROL;
    return mk;
  }

  // The window a mouse event is for (the capture, else the deepest under the pointer) and the point in
  // its client area.
  HWND MouseTarget(Surface& s, int x, int y, POINT& client) {
    POINT screenPoint{s.shown.left + x, s.shown.top + y};
    SetCursorPos(screenPoint.x, screenPoint.y);
    HWND target = GetCapture();
    if (!target) {
      POINT inTop = screenPoint;
      ScreenToClient(s.hwnd, inTop);
      target = DeepestChild(s.hwnd, inTop);
    }
    client = screenPoint;
    ScreenToClient(target, client);
    return target;
  }

  void Button(Surface& s, const XButtonEvent& e, bool press) {
    if (e.button == 4 || e.button == 5) {
      if (!press) return;
      HWND focus = GetFocus();
      HWND target = IsWithin(focus, s.hwnd) ? focus : s.hwnd;
      int delta = e.button == 4 ? kWheelDelta : -kWheelDelta;
      SetCursorPos(s.shown.left + e.x, s.shown.top + e.y);
      Post(target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(MouseKeys(e.state)), static_cast<WORD>(delta)),
           PointParam(s.shown.left + e.x, s.shown.top + e.y));
      return;
    }
    if (e.button < 1 || e.button > 3) return;  // other buttons mean nothing here
    if (drag.hwnd) {
      if (!press && e.button == 1) EndDrag();
      return;
    }
    if (press && FramePress(s, e)) return;
    POINT client;
    HWND target = MouseTarget(s, e.x, e.y, client);
    static constexpr unsigned kMasks[] = {0, Button1Mask, Button2Mask, Button3Mask};
    unsigned state = press ? e.state | kMasks[e.button] : e.state & ~kMasks[e.button];
    UINT down = e.button == 1 ? WM_LBUTTONDOWN : e.button == 2 ? kWmMButtonDown : WM_RBUTTONDOWN;
    UINT up = e.button == 1 ? WM_LBUTTONUP : e.button == 2 ? kWmMButtonUp : WM_RBUTTONUP;
    UINT dbl = e.button == 1 ? WM_LBUTTONDBLCLK : e.button == 2 ? kWmMButtonDblClk : kWmRButtonDblClk;
    UINT message = up;
    if (press) {
      bool twice = lastClick.button == e.button && lastClick.target == target &&
                   e.time - lastClick.time <= kDoubleClickMs &&
                   std::abs(e.x - lastClick.x) <= kDoubleClickSlop &&
                   std::abs(e.y - lastClick.y) <= kDoubleClickSlop;
      message = twice ? dbl : down;
      lastClick = twice ? Click{} : Click{e.button, e.time, e.x, e.y, target};
    }
    Post(target, message, MouseKeys(state), PointParam(client.x, client.y));
  }

  void Motion(Surface& s, const XMotionEvent& e) {
    if (drag.hwnd) return DragTo(e.x_root, e.y_root);
    POINT client;
    HWND target = MouseTarget(s, e.x, e.y, client);
    if (!GetCapture()) {
      UpdateCursor(s.hwnd, target);
      Hover(target);
    }
    Post(target, WM_MOUSEMOVE, MouseKeys(e.state), PointParam(client.x, client.y));
  }

  // The pointer went over another window (null: off the program's windows): the one it left hears
  // WM_MOUSELEAVE, so what it lit up under the pointer goes dark again.
  void Hover(HWND target) {
    if (target == hover) return;
    if (hover && IsWindow(hover)) Post(hover, WM_MOUSELEAVE, 0, 0);
    hover = target;
  }

  void Key(Surface& s, XKeyEvent& e, bool press) {
    char bytes[32];
    KeySym typed = NoSymbol;
    int length = XLookupString(&e, bytes, sizeof bytes, &typed, nullptr);
    KeySym plain = XLookupKeysym(&e, 0);
    UINT vk = VirtualKeyOfKeysym(typed >= XK_KP_Space && typed <= XK_KP_9 ? typed : plain);
    if (!vk) vk = VirtualKeyOfKeysym(typed);
    std::string chars;
    if (length == 1 && bytes[0] == 0x7F) {
      // Delete types nothing on the platform.
    } else if (length > 0) {
      chars = Latin1ToUtf8(bytes, length);
    } else if (typed >= 0x01000100 && typed <= 0x0110FFFF) {
      chars = os::Utf32ToUtf8(std::u32string(1, static_cast<char32_t>(typed - 0x01000000)));
    } else if (typed == XK_EuroSign) {
      chars = "\xE2\x82\xAC";
    }
    if (!vk && chars.empty()) return;  // a key the platform does not know
    // The keyboard belongs to the focus window, also one in a pop-up the display does not focus.
    HWND focus = GetFocus();
    HWND target = focus ? focus : s.hwnd;
    bool alt = (e.state & Mod1Mask) && !(e.state & ControlMask);
    if (vk) {
      bool wasDown = GetKeyState(static_cast<int>(vk)) < 0;
      LPARAM flags = 1 | (static_cast<LPARAM>(e.keycode & 0xFF) << 16) | (alt ? (1L << 29) : 0);
      if (press) {
        Post(target, alt || vk == 0x12 ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, flags | (wasDown ? (1L << 30) : 0));
      } else {
        Post(target, alt || vk == 0x12 ? WM_SYSKEYUP : WM_KEYUP, vk, flags | (3L << 30));
        return;
      }
    }
    if (!press) return;
    // Characters go one UTF-8 byte a message, as the edit controls take them.
    for (unsigned char c : chars) Post(target, alt ? kWmSysChar : WM_CHAR, c, 1);
  }

  void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    PostMessage(hwnd, message, wParam, lParam);
    changed = true;
  }

  // ---- window manager

  void Configure(Surface& s, const XConfigureEvent& e) {
    int x = e.x, y = e.y;
    if (!e.send_event && s.redirected && wm) {  // a real event of a framed window is relative to the frame
      XWin child;
      XTranslateCoordinates(dpy, s.xid, root, 0, 0, &x, &y, &child);
    }
    RECT shown{x, y, x + e.width, y + e.height};
    if (SameRect(shown, s.shown)) return;
    RECT from, client;
    GetWindowRect(s.hwnd, from);
    GetClientRect(s.hwnd, client);
    RECT to{shown.left - s.offset.x, shown.top - s.offset.y, 0, 0};
    // The X window is the client area of a framed window, all of a pop-up.
    to.right = to.left + e.width + (s.managed ? from.Width() - client.right : 0);
    to.bottom = to.top + e.height + (s.managed ? from.Height() - client.bottom : 0);
    s.shown = shown;
    cairo_xlib_surface_set_size(s.target, shown.Width(), shown.Height());
    HWND hwnd = s.hwnd;
    if (to.Width() != from.Width() || to.Height() != from.Height())
      SendMessage(hwnd, kWmSizing, SizingEdge(from, to), reinterpret_cast<LPARAM>(&to));
    SetWindowPos(hwnd, nullptr, to.left, to.top, to.Width(), to.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    changed = true;
    Surface* still = Find(hwnd);  // the handlers may have done anything, closing the window too
    if (!still) return;
    RECT now;
    GetWindowRect(hwnd, now);
    // A handler's correction goes back to the screen on the next refresh.
    still->ui = SameRect(now, to) ? to : RECT{};
  }

  void Focus(Surface& s, bool in) {
    if (in) {
      SetForegroundWindow(s.hwnd);
      if (!IsWithin(GetFocus(), s.hwnd)) {
        auto remembered = lastFocus.find(s.hwnd);
        if (remembered != lastFocus.end() && IsWithin(remembered->second, s.hwnd))
          SetFocus(remembered->second);
      }
    } else if (IsWithin(GetFocus(), s.hwnd)) {
      lastFocus[s.hwnd] = GetFocus();
    }
    changed = true;
  }

  // ---- clipboard

  // Offers the text to other programs whenever the process puts new text on the clipboard.
  void SyncClipboard() {
    unsigned sequence = os::GetClipboardSequenceNumber();
    if (sequence == clipSequence) return;
    clipSequence = sequence;
    if (os::IsClipboardFormatAvailable(os::CF_UNICODETEXT) || os::IsClipboardFormatAvailable(os::CF_TEXT))
      XSetSelectionOwner(dpy, clipboard, clipWindow, CurrentTime);
    else if (XGetSelectionOwner(dpy, clipboard) == clipWindow)
      XSetSelectionOwner(dpy, clipboard, None, CurrentTime);
  }

  std::optional<std::string> ClipboardText() { return os::GetClipboardText(this); }

  void AnswerRequest(const XSelectionRequestEvent& r) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = r.requestor;
    reply.selection = r.selection;
    reply.target = r.target;
    reply.time = r.time;
    reply.property = None;
    Atom into = r.property != None ? r.property : r.target;
    if (r.selection == clipboard) {
      if (r.target == targets) {
        Atom offered[] = {targets, utf8, XA_STRING, text};
        XChangeProperty(dpy, r.requestor, into, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(offered), 4);
        reply.property = into;
      } else if (r.target == utf8 || r.target == text || r.target == XA_STRING) {
        if (auto value = ClipboardText()) {
          std::string bytes = r.target == XA_STRING ? os::FromUtf8(*value, 28591) : *value;
          XChangeProperty(dpy, r.requestor, into, r.target == XA_STRING ? XA_STRING : utf8, 8,
                          PropModeReplace, reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<int>(bytes.size()));
          reply.property = into;
        }
      }
    }
    XSendEvent(dpy, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
    XFlush(dpy);
  }

  // Text another program holds on the CLIPBOARD selection; nothing while the process holds it.
  std::optional<std::string> Import() {
    if (lost) return std::nullopt;
    XWin owner = XGetSelectionOwner(dpy, clipboard);
    if (owner == None || owner == clipWindow) return std::nullopt;
    for (Atom as : {utf8, XA_STRING}) {
      XDeleteProperty(dpy, clipWindow, property);
      XConvertSelection(dpy, clipboard, as, property, clipWindow, CurrentTime);
      XFlush(dpy);
      XEvent e;
      uint64_t until = os::GetTickCount64() + kSelectionWaitMs;
      bool answered = false;
      while (!lost && !answered) {
        if (XCheckTypedWindowEvent(dpy, clipWindow, SelectionNotify, &e)) {
          answered = true;
          break;
        }
        uint64_t now = os::GetTickCount64();
        if (now >= until) break;
        pollfd p{ConnectionNumber(dpy), POLLIN, 0};
        poll(&p, 1, static_cast<int>(until - now));
        XPending(dpy);
      }
      if (!answered || lost) return std::nullopt;
      if (e.xselection.property == None) continue;
      Atom type;
      int format;
      unsigned long count, after;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(dpy, clipWindow, property, 0, 0x1000000, True, AnyPropertyType, &type, &format,
                             &count, &after, &data) != Success)
        return std::nullopt;
      std::string value =
          data && format == 8 ? std::string(reinterpret_cast<char*>(data), count) : std::string();
      if (data) XFree(data);
      if (format != 8) continue;
      return as == XA_STRING ? Latin1ToUtf8(value.data(), static_cast<int>(value.size())) : value;
    }
    return std::nullopt;
  }

  // ---- drops

  // The window under a point of the screen that takes dropped files: the deepest window there or the
  // nearest of its parents with WS_EX_ACCEPTFILES, enabled; the point in its client area.
  HWND DropTarget(XWin xid, int rootX, int rootY, POINT& client) {
    Surface* s = FindX(xid);
    if (!s || !IsWindow(s->hwnd)) return nullptr;
    POINT screenPoint{rootX, rootY};
    POINT inTop = screenPoint;
    ScreenToClient(s->hwnd, inTop);
    for (HWND w = DeepestChild(s->hwnd, inTop); w; w = GetParent(w)) {
      if (!(static_cast<DWORD>(GetWindowLong(w, GWL_EXSTYLE)) & WS_EX_ACCEPTFILES)) {
        if (w == s->hwnd) break;
        continue;
      }
      if (!IsWindowEnabled(w)) return nullptr;
      client = screenPoint;
      ScreenToClient(w, client);
      return w;
    }
    return nullptr;
  }

  // ---- events

  void Handle(XEvent& e) {
    if (e.type == SelectionRequest) return AnswerRequest(e.xselectionrequest);
    if (dnd && dnd->Handle(e)) return;
    if ((e.type == PropertyNotify && e.xproperty.window == root &&
         e.xproperty.atom == netSupportingWmCheck) ||
        (e.type == DestroyNotify && wmCheck && e.xdestroywindow.window == wmCheck))
      return WindowManagerChanged();
    Surface* s = FindX(e.xany.window);
    if (!s || !IsWindow(s->hwnd)) return;
    switch (e.type) {
      case Expose:
        Show(*s,
             RECT{e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width, e.xexpose.y + e.xexpose.height});
        break;
      case MapNotify:
        s->viewable = true;
        changed = true;  // gives it the keyboard when it is in front
        break;
      case UnmapNotify:
        s->viewable = false;
        if (focused == s->hwnd) focused = nullptr;
        break;
      case ConfigureNotify:
        Configure(*s, e.xconfigure);
        break;
      case ButtonPress:
      case ButtonRelease:
        Button(*s, e.xbutton, e.type == ButtonPress);
        break;
      case MotionNotify:
        Motion(*s, e.xmotion);
        break;
      case LeaveNotify:
        // Into a window of the program's own (a child surface) is no leaving; the move there tells.
        if (e.xcrossing.detail != NotifyInferior && !GetCapture() && !drag.hwnd) Hover(nullptr);
        break;
      case KeyPress:
      case KeyRelease:
        Key(*s, e.xkey, e.type == KeyPress);
        break;
      case FocusIn:
      case FocusOut:
        if (e.xfocus.mode == NotifyNormal || e.xfocus.mode == NotifyWhileGrabbed)
          Focus(*s, e.type == FocusIn);
        break;
      case ClientMessage:
        if (e.xclient.message_type == wmProtocols && static_cast<Atom>(e.xclient.data.l[0]) == wmDelete)
          Post(s->hwnd, WM_CLOSE, 0, 0);
        break;
      default:
        break;  // nothing the windows need to hear
    }
  }

  // Handles what the display sent, up to and with the first event that became input messages: what
  // follows may depend on how the program takes them (a button press that sets the capture decides
  // where the next move goes).
  bool HandleEvents(int timeoutMs) {
    if (lost) return Alive();
    if (!XPending(dpy) && !lost && timeoutMs != 0) {
      pollfd p{ConnectionNumber(dpy), POLLIN, 0};
      poll(&p, 1, timeoutMs);
    }
    while (!lost && XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      // Of a run of pointer moves only the last counts.
      XEvent next;
      while (e.type == MotionNotify && XPending(dpy) && XPeekEvent(dpy, &next) && next.type == MotionNotify &&
             next.xmotion.window == e.xmotion.window)
        XNextEvent(dpy, &e);
      bool input = e.type == ButtonPress || e.type == ButtonRelease || e.type == MotionNotify ||
                   e.type == KeyPress || e.type == KeyRelease;
      Handle(e);
      if (input) break;
    }
    return Alive();
  }

  // Xlib reports the loss from inside a call; the program hears of it once that call has returned.
  void Lose() { lost = true; }
  bool Alive() {
    if (lost && !told) {
      told = true;
      if (lostHandler) lostHandler();
    }
    return !lost;
  }
};

namespace {
int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;  // a request about a window that has just gone: nothing to do
}
int NoteIoError(Display*) {
  return 0;
}
void KeepRunning(Display*, void* host) {
  static_cast<X11Host::Impl*>(host)->Lose();
}
}  // namespace

X11Host::X11Host() : impl_(std::make_unique<Impl>()) {}

std::unique_ptr<X11Host> X11Host::Open(const char* displayName) {
  Display* dpy = XOpenDisplay(displayName);
  // A busy server drops a connection now and then (EAGAIN, ECONNRESET on its socket): ask again.
  for (int retry = 0; !dpy && (errno == EAGAIN || errno == ECONNRESET || errno == EINTR) && retry < 5;
       ++retry) {
    poll(nullptr, 0, 50);
    dpy = XOpenDisplay(displayName);
  }
  if (!dpy) return nullptr;
  std::unique_ptr<X11Host> host(new X11Host());
  Impl& m = *host->impl_;
  m.dpy = dpy;
  m.screen = DefaultScreen(dpy);
  m.root = RootWindow(dpy, m.screen);
  XSetErrorHandler(IgnoreErrors);
  XSetIOErrorHandler(NoteIoError);
  XSetIOErrorExitHandler(dpy, KeepRunning, &m);
  Bool detectable = False;
  XkbSetDetectableAutoRepeat(dpy, True, &detectable);
  m.wmProtocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
  m.wmDelete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  m.netWmName = XInternAtom(dpy, "_NET_WM_NAME", False);
  m.utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  m.clipboard = XInternAtom(dpy, "CLIPBOARD", False);
  m.targets = XInternAtom(dpy, "TARGETS", False);
  m.text = XInternAtom(dpy, "TEXT", False);
  m.property = XInternAtom(dpy, "MVK_SELECTION", False);
  m.netWmType = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False);
  m.netWmOpacity = XInternAtom(dpy, "_NET_WM_WINDOW_OPACITY", False);
  int shapeEvent = 0, shapeError = 0;
  m.shapes = XShapeQueryExtension(dpy, &shapeEvent, &shapeError);
  m.netWmTypeDialog = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  m.netSupportingWmCheck = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
  m.motifHints = XInternAtom(dpy, "_MOTIF_WM_HINTS", False);
  m.netWmMoveResize = XInternAtom(dpy, "_NET_WM_MOVERESIZE", False);
  m.wmSelection = XInternAtom(dpy, ("WM_S" + std::to_string(m.screen)).c_str(), False);
  XSelectInput(dpy, m.root, PropertyChangeMask);
  m.wm = m.DetectWindowManager();
  m.clipWindow = XCreateSimpleWindow(dpy, m.root, -10, -10, 1, 1, 0, 0, 0);
  m.dnd = std::make_unique<XdndTarget>(dpy, [impl = &m](XWin xid, int x, int y, POINT& client) {
    return impl->DropTarget(xid, x, y, client);
  });
  m.clipSequence = os::GetClipboardSequenceNumber();
  // The screen's real size and resolution.
  int width = DisplayWidth(dpy, m.screen), height = DisplayHeight(dpy, m.screen);
  int widthMm = DisplayWidthMM(dpy, m.screen);
  SetMonitors({RECT{0, 0, width, height}});
  if (widthMm > 0) SetScreenDpi(static_cast<int>(width * 25.4 / widthMm + 0.5));
  os::SetClipboardImporter([impl = &m] { return impl->Import(); });
  m.previous = SetHost(host.get());
  m.boxes = std::make_unique<WindowMessageBoxHost>();
  return host;
}

X11Host::~X11Host() {
  impl_->boxes.reset();
  SetHost(impl_->previous);
  os::SetClipboardImporter(nullptr);
  SetMonitors({});
  SetScreenDpi(96);
  Impl& m = *impl_;
  if (m.lost) {
    // Xlib must not be called after the connection broke (it waits for an answer that never comes),
    // nor cairo on its behalf: what they hold for the display is left to the ending process.
    for (auto& s : m.surfaces) s->target = nullptr;
    m.surfaces.clear();
    return;
  }
  for (auto& s : m.surfaces) m.Destroy(*s);
  for (auto& [icon, cursor] : m.cursors) XFreeCursor(m.dpy, cursor);
  m.surfaces.clear();
  if (m.device) {
    XSync(m.dpy, False);
    cairo_device_finish(m.device);
    cairo_device_destroy(m.device);
  }
  XCloseDisplay(m.dpy);
}

bool X11Host::ModalIdle(HWND) {
  Impl& m = *impl_;
  if (!m.Alive()) return false;
  // The screen is brought up to date when the program would otherwise wait, not between queued events.
  if (XPending(m.dpy) || m.lost) return m.HandleEvents(0);
  m.Refresh();
  if (!m.Alive()) return false;
  int timeout = -1;
  uint64_t due = 0;
  if (NextTimerDue(due)) {
    uint64_t now = os::GetTickCount64();
    timeout = due <= now ? 0 : static_cast<int>(std::min<uint64_t>(due - now, 60000));
  }
  // A timer that runs next repaints only what its handler changes.
  return m.HandleEvents(timeout);
}

void X11Host::PollInput() {
  Impl& m = *impl_;
  if (!m.Alive()) return;
  m.Refresh();
  // HandleEvents stops after each input event; a bounded number of rounds takes what is there.
  for (int round = 0; round < 64 && !m.lost && XPending(m.dpy); ++round) m.HandleEvents(0);
}

UINT X11Host::TrackPopupMenu(const PopupMenuRequest& request) {
  return impl_->lost ? 0 : TrackMenuWindow(request);
}

void X11Host::Beep(UINT) {
  if (!impl_->lost) XBell(impl_->dpy, 0);
}

void X11Host::SetDisplayLostHandler(std::function<void()> handler) {
  impl_->lostHandler = std::move(handler);
}

bool X11Host::DisplayLost() const {
  return impl_->lost;
}

void X11Host::Refresh() {
  impl_->changed = true;
  impl_->Refresh();
}

bool X11Host::HandleEvents(int timeoutMs) {
  return impl_->HandleEvents(timeoutMs);
}

bool X11Host::WindowManagerRuns() const {
  return impl_->wm;
}

unsigned long X11Host::XWindowOf(HWND top) const {
  auto* s = impl_->Find(top);
  return s ? s->xid : 0;
}

std::unique_ptr<X11Host> ChooseHost(std::string_view scriptVariable) {
  if (!scriptVariable.empty()) {
    const char* script = std::getenv(std::string(scriptVariable).c_str());
    if (script && *script) return nullptr;
  }
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return nullptr;
  return X11Host::Open(display);
}

}  // namespace ui
