/*
 * Exercises the X11 host against a private Xvfb server. The fixture holds two connections to that
 * server: the host's own, and view_, through which the tests look at the result as another program
 * would. Input goes in through xdotool, passes the host and the ui layer's message queue and ends
 * in test windows that log or count what reaches them; in the other direction, window changes go
 * through the host to the screen and are read back as attributes, properties and pixels. As the
 * connections are not in step with each other, the tests poll with Until, which gives the host its
 * turns, before they compare exact values.
 */
#include "../../os/tests/TestSupport.h"
#include "XvfbSupport.h"
#include "uix11/X11Host.h"

#include "gfx/DC.h"
#include "os/Clipboard.h"
#include "os/Clock.h"
#include "os/CodePage.h"
#include "os/MessageBox.h"
#include "ui/FrameSupport.h"
#include "ui/Layered.h"
#include "ui/Menu.h"
#include "ui/Paint.h"
#include "ui/Region.h"
#include "ui/Screen.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>
// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <sys/resource.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace ui {
namespace {

using x11test::RunCommand;
using x11test::Until;
using x11test::Xvfb;

// One logged message. The window handle is kept because several recorders can write to the same
// log, and the tests then check which window a message went to as well as the order across
// windows.
struct Event {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Records the input and window-manager messages it gets.
class Recorder : public CWnd {
 public:
  // The log is borrowed, not owned, and must outlive the recorder. The tests declare the vector
  // before the windows, so it is destroyed after them.
  explicit Recorder(std::vector<Event>* log) : log_(log) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The first range takes in WM_KEYUP and WM_CHAR as well as WM_KEYDOWN; the second takes in
    // moves, buttons, double clicks and the wheel. Paint, focus and other messages stay out of the
    // log, so tests can compare whole sequences.
    bool input = (message >= WM_KEYDOWN && message <= 0x0106) ||
                 (message >= WM_MOUSEMOVE && message <= 0x020A) || message == WM_MOVE || message == WM_SIZE ||
                 message == 0x0214 || message == WM_TIMER || message == WM_CLOSE;
    // Logging comes before the base class handles the message, so messages sent while it is being
    // handled land behind it in the log.
    if (input) log_->push_back({m_hWnd, message, wParam, lParam});
    // Mimics a control that tracks a drag: capture from press to release. It is off by default, so
    // ordinary recorders leave the capture alone.
    if (message == WM_LBUTTONDOWN && captureOnDown) ::ui::SetCapture(m_hWnd);
    if (message == WM_LBUTTONUP && captureOnDown) ::ui::ReleaseCapture();
    return CWnd::WindowProc(message, wParam, lParam);
  }
  bool captureOnDown = false;

 private:
  std::vector<Event>* log_;
};

class X11HostTest : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps gtest from running the test body, so the tests use view_ and host_
  // without checking them. TearDown runs even then, hence its test of view_ for null.
  void SetUp() override {
    ASSERT_FALSE(xvfb_.Name().empty()) << "Xvfb did not start";
    view_ = XOpenDisplay(xvfb_.Name().c_str());
    ASSERT_TRUE(view_);
    // Most tests run as under a window manager: its check window is announced before the host opens.
    wmCheck_ = AnnounceWindowManager(view_);
    host_ = X11Host::Open(xvfb_.Name().c_str());
    ASSERT_TRUE(host_);
  }
  // The EWMH check window: named on the root and on itself.
  static ::Window AnnounceWindowManager(Display* dpy) {
    ::Window root = DefaultRootWindow(dpy);
    ::Window check = XCreateSimpleWindow(dpy, root, -10, -10, 1, 1, 0, 0, 0);
    Atom name = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
    // Xlib takes format 32 property data as an array of longs, even where a long has 64 bits. A
    // 32-bit variable here would make it read past the value.
    unsigned long value = check;
    XChangeProperty(dpy, check, name, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&value), 1);
    XChangeProperty(dpy, root, name, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&value),
                    1);
    // Waits until the server has processed the requests. The host opens on another connection, and
    // without this it could look at the root window before the property is there.
    XSync(dpy, False);
    return check;
  }
  ::Window wmCheck_ = 0;
  // Local windows of the test body are already gone here. The host is dropped explicitly while the
  // server still runs; xvfb_, being the first member declared, is destroyed last.
  void TearDown() override {
    if (view_) XCloseDisplay(view_);
    host_.reset();
  }

  bool Viewable(HWND top) {
    XWindowAttributes a{};
    ::Window xid = host_->XWindowOf(top);
    // XWindowOf gives 0 as long as the host has no X window for the handle, and the short circuit
    // then keeps Xlib from being asked about window 0. IsViewable also demands that the ancestors
    // are mapped.
    return xid && XGetWindowAttributes(view_, xid, &a) && a.map_state == IsViewable;
  }
  // The X window's number in decimal, as xdotool takes it after --window.
  std::string Id(HWND top) { return std::to_string(host_->XWindowOf(top)); }
  // The program's loop for a while: messages first, the host when there are none.
  void Idle(HWND top, uint64_t ms) {
    // The deadline is looked at between turns, so one long message or wait can overrun it. Tests
    // that count ticks during this time therefore ask for a minimum, not an exact number.
    uint64_t until = os::GetTickCount64() + ms;
    while (os::GetTickCount64() < until) {
      MSG msg;
      if (PeekMessage(msg, TRUE)) {
        ProcessMessage(msg);
        continue;
      }
      // The host gets its turn only once the queue is empty. ModalIdle returns false when the
      // display is lost; the ASSERT then leaves this helper, not the calling test, which goes on
      // but is marked as failed.
      ASSERT_TRUE(host_->ModalIdle(top));
    }
  }
  // Passes the host along so that it is served while the command runs. Commands that wait for an
  // answer from this process, such as xclip reading the clipboard, depend on that.
  std::string X(const std::string& command) { return RunCommand(xvfb_.Name(), command, host_.get()); }

  Xvfb xvfb_;
  std::unique_ptr<X11Host> host_;
  Display* view_ = nullptr;
};

// The screen's pixels of a window against the picture the headless host paints of it (skipping its
// frame when the window manager frames it).
int DifferingPixels(Display* view, ::Window xid, HWND hwnd, POINT offset) {
  // Counts the pixels that differ, or gives -1 when there is no screenshot or no picture. Callers
  // compare with 0, so a failed capture does not pass for a match. The headless picture is painted
  // anew on each call and so follows changes made between polls.
  XWindowAttributes a{};
  XGetWindowAttributes(view, xid, &a);
  XImage* shot = XGetImage(view, xid, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                           AllPlanes, ZPixmap);
  if (!shot) return -1;
  std::string path = ::testing::TempDir() + "uix11-window.png";
  gfx::Bitmap picture;
  if (!PaintWindowToPng(hwnd, path) || !picture.LoadFile(path)) return -1;
  int differing = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      unsigned long p = XGetPixel(shot, x, y);
      // The X pixel has red in bits 16 to 23, while a COLORREF has it in the lowest byte, so the
      // channels are taken apart and packed again: pixel 0x0054A6 becomes RGB(0x00, 0x54, 0xA6),
      // which is the number 0xA65400.
      COLORREF screen = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
      // The picture shows the whole window with its frame, the X window perhaps only the client
      // area. The offset is the way from the window's corner to the client area's corner, so X
      // pixel (0, 0) meets picture pixel (offset.x, offset.y).
      if (screen != picture.GetPixel(x + offset.x, y + offset.y)) ++differing;
    }
  XDestroyImage(shot);
  return differing;
}

// Without a window manager a captioned window shows all of itself, the host's frame and title bar over
// the window's own; a window manager that starts takes the frame over, and one that ends gives it back.
TEST_F(X11HostTest, WithoutAWindowManagerTheHostFramesCaptionedWindows) {
  EXPECT_TRUE(host_->WindowManagerRuns());
  // Only the check window goes; the property on the root still names it, as after a window manager
  // that died. So the host has to notice that the window itself is gone.
  XDestroyWindow(view_, wmCheck_);
  XSync(view_, False);
  ASSERT_TRUE(Until(*host_, [&] { return !host_->WindowManagerRuns(); }));
  CWnd dialog;
  dialog.CreateEx(0, "#32770", "Maße", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE,
                  RECT{60, 50, 380, 250}, nullptr, 0);
  ASSERT_TRUE(Until(*host_, [&] { return Viewable(dialog); }));
  // Compares the X window with the ui layer's numbers: position and full size when the host draws
  // the frame, the client area's size alone when a window manager is announced. The X window is
  // looked up afresh on each call, so the check still holds if the host gives the dialog another
  // one.
  auto placed = [&](bool whole) {
    ::Window xid = host_->XWindowOf(dialog);
    XWindowAttributes a{};
    if (!xid || !XGetWindowAttributes(view_, xid, &a) || a.map_state != IsViewable) return false;
    RECT r, client;
    GetWindowRect(dialog, r);
    GetClientRect(dialog, client);
    return whole ? a.x == r.left && a.y == r.top && a.width == r.Width() && a.height == r.Height()
                 : a.width == client.right && a.height == client.bottom;
  };
  ASSERT_TRUE(Until(*host_, [&] { return placed(true); }));
  // The title bar: the host's colour (in front or behind) with the title's light text on it.
  ::Window xid = host_->XWindowOf(dialog);
  XImage* shot = XGetImage(view_, xid, 0, 0, 120, 20, AllPlanes, ZPixmap);
  ASSERT_TRUE(shot);
  // Sampled near the left edge, halfway down the 20 rows read. One pixel tells which of the two
  // title colours the host used.
  const unsigned long bar = XGetPixel(shot, 2, 10);
  int light = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 120; ++x) light += (XGetPixel(shot, x, y) & 0xFF) > 230 && bar == 0x0054A6;
  XDestroyImage(shot);
  EXPECT_TRUE(bar == 0x0054A6 || bar == 0xD6D6D6) << std::hex << bar;
  if (bar == 0x0054A6) {
    EXPECT_GT(light, 5);
  }

  wmCheck_ = AnnounceWindowManager(view_);
  // Both conditions stand in one poll because the host may know of the window manager before the
  // server has resized the dialog. The announcement only creates a window and sets properties;
  // nothing here frames or moves the dialog from outside.
  ASSERT_TRUE(Until(*host_, [&] { return host_->WindowManagerRuns() && placed(false); }));
  XDestroyWindow(view_, wmCheck_);
  XSync(view_, False);
  ASSERT_TRUE(Until(*host_, [&] { return !host_->WindowManagerRuns() && placed(true); }));
}

// A frame that draws its own caption (no WS_CAPTION, not a pop-up) is managed by a window manager
// without decoration (Motif hints), shown whole; without a window manager it is override-redirect.
TEST_F(X11HostTest, AFrameWithItsOwnCaptionIsManagedUndecorated) {
  CWnd frame;
  frame.CreateEx(0, "Frame", "Hauptfenster", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{40, 30, 440, 330},
                 nullptr, 0);
  // WS_OVERLAPPEDWINDOW includes WS_CAPTION, so the frame starts with a caption and loses it after
  // creation. The sizing border and the other style bits stay.
  frame.ModifyStyle(WS_CAPTION, 0);
  auto shown = [&](bool redirect) {
    ::Window xid = host_->XWindowOf(frame);
    XWindowAttributes a{};
    if (!xid || !XGetWindowAttributes(view_, xid, &a) || a.map_state != IsViewable) return false;
    // The rectangle {40, 30, 440, 330} gives 440 - 40 = 400 by 330 - 30 = 300. These are the outer
    // measures, so the X window has to cover the whole window and not just its client area.
    return static_cast<bool>(a.override_redirect) == redirect && a.x == 40 && a.y == 30 && a.width == 400 &&
           a.height == 300;
  };
  ASSERT_TRUE(Until(*host_, [&] { return shown(false); }));
  Atom motif = XInternAtom(view_, "_MOTIF_WM_HINTS", False), type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(view_, host_->XWindowOf(frame), motif, 0, 5, False, AnyPropertyType, &type,
                               &format, &count, &after, &data),
            Success);
  // XGetWindowProperty also returns Success for a property that does not exist, with a count of 0
  // and no data. This check is what tells the two apart before hints is read.
  ASSERT_TRUE(data);
  const auto* hints = reinterpret_cast<const long*>(data);
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(hints[0], 2);  // decorations given
  EXPECT_EQ(hints[2], 0);  // none
  XFree(data);
  XDestroyWindow(view_, wmCheck_);
  XSync(view_, False);
  EXPECT_TRUE(Until(*host_, [&] { return !host_->WindowManagerRuns() && shown(true); }));
}

// Takes the two kinds of top-level window side by side: a captioned dialog, whose X window covers
// only the client area because a window manager is announced, and a pop-up list without caption,
// whose X window covers all of it and bypasses the window manager.
TEST_F(X11HostTest, ScreenShowsThePixelsTheWindowsPaint) {
  CWnd dialog;
  dialog.CreateEx(0, "#32770", "Maße", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE,
                  RECT{60, 50, 380, 250}, nullptr, 0);
  CreateWindowEx(0, "Static", "Länge in m:", WS_CHILD | WS_VISIBLE, 10, 12, 90, 16, dialog, 1);
  HWND edit = CreateWindowEx(WS_EX_CLIENTEDGE, "Edit", "12,5", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 110, 10,
                             120, 20, dialog, 2);
  CreateWindowEx(0, "Button", "Gedämmt", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 40, 120, 16, dialog, 3);
  CreateWindowEx(0, "Button", "OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 200, 130, 80, 24, dialog, IDOK);
  // A drop-down list: a pop-up without caption.
  HWND list =
      CreateWindowEx(0, "ListBox", "", WS_POPUP | WS_BORDER | WS_VISIBLE, 500, 300, 120, 80, nullptr, 0);
  SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("DN 20"));
  SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("DN 25"));
  SendMessage(list, LB_SETCURSEL, 1);
  ASSERT_TRUE(Until(*host_, [&] { return Viewable(dialog) && Viewable(list); }));

  struct Case {
    HWND hwnd;
    bool overrideRedirect;
  };
  for (const Case& c : {Case{dialog, false}, Case{list, true}}) {
    SCOPED_TRACE(GetWindowText(c.hwnd));
    ::Window xid = host_->XWindowOf(c.hwnd);
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(view_, xid, &a));
    EXPECT_EQ(static_cast<bool>(a.override_redirect), c.overrideRedirect);
    // Placed as the ui layer says: the client area of a framed window, all of a pop-up.
    RECT r;
    GetWindowRect(c.hwnd, r);
    POINT origin{0, 0};
    if (!c.overrideRedirect) ClientToScreen(c.hwnd, origin);
    RECT client;
    GetClientRect(c.hwnd, client);
    int x, y;
    ::Window child;
    // Gives the window's corner in root coordinates whatever its parent is. The x and y in the
    // attributes are relative to the parent and would not do if the window were reparented.
    XTranslateCoordinates(view_, xid, DefaultRootWindow(view_), 0, 0, &x, &y, &child);
    EXPECT_EQ(x, c.overrideRedirect ? r.left : origin.x);
    EXPECT_EQ(y, c.overrideRedirect ? r.top : origin.y);
    EXPECT_EQ(a.width, c.overrideRedirect ? r.Width() : client.right);
    POINT offset = c.overrideRedirect ? POINT{0, 0} : POINT{origin.x - r.left, origin.y - r.top};
    // The result of Until is dropped on purpose: the EXPECT below takes the count once more, so a
    // failure reports how many pixels differ instead of just a timeout.
    Until(*host_, [&] { return DifferingPixels(view_, xid, c.hwnd, offset) == 0; });
    EXPECT_EQ(DifferingPixels(view_, xid, c.hwnd, offset), 0);
  }

  // A change reaches the screen.
  SetWindowText(edit, "17,25");
  SendMessage(GetDlgItem(dialog, 3), BM_SETCHECK, 1);
  POINT origin{0, 0};
  ClientToScreen(dialog, origin);
  RECT r;
  GetWindowRect(dialog, r);
  auto differing = [&] {
    XSync(view_, False);
    return DifferingPixels(view_, host_->XWindowOf(dialog), dialog,
                           POINT{origin.x - r.left, origin.y - r.top});
  };
  // The host paints on its own connection: wait until the server has drawn it.
  Until(*host_, [&] { return differing() == 0; });
  EXPECT_EQ(differing(), 0);

  // Hidden and destroyed windows leave the screen.
  ShowWindow(list, SW_HIDE);
  ASSERT_TRUE(Until(*host_, [&] { return !Viewable(list); }));
  DestroyWindow(list);
  host_->Refresh();
  // The handle is dead by now and serves only as a key. The lookup must give 0 and not the X
  // window that once belonged to it.
  EXPECT_EQ(host_->XWindowOf(list), 0u);
}

TEST_F(X11HostTest, AWindowsShapeAndLayerAlphaReachTheScreen) {
  HWND tip = CreateWindowEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW, "Frame", "", WS_POPUP | WS_VISIBLE, 200, 200,
                            40, 30, nullptr, 0);
  SetLayeredWindowAttributes(tip, 0, 128, LWA_ALPHA);
  // Cuts the top 10 of the 30 rows away. Region coordinates count from the window's own corner, so
  // its screen position of (200, 200) does not enter into them.
  SetWindowRgn(tip, CreateRectRgn(0, 10, 40, 30), TRUE);
  ASSERT_TRUE(Until(*host_, [&] { return Viewable(tip); }));
  const ::Window xid = host_->XWindowOf(tip);
  const Atom opacityAtom = XInternAtom(view_, "_NET_WM_WINDOW_OPACITY", False);
  // Turns Xlib's x, y, width and height into left, top, right and bottom. For a window without a
  // shape the server answers with one rectangle of its full size, which is why the uncut window is
  // expected as {0, 0, 40, 30} and not as an empty list.
  auto shape = [&] {
    XSync(view_, False);
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(view_, xid, ShapeBounding, &count, &ordering);
    std::vector<RECT> out;
    for (int i = 0; i < count; ++i)
      out.push_back(RECT{rects[i].x, rects[i].y, rects[i].x + rects[i].width, rects[i].y + rects[i].height});
    if (rects) XFree(rects);
    return out;
  };
  // Gives -1 when the property is absent. The value is masked to 32 bits and widened to long long,
  // so no real opacity can be mistaken for that.
  auto opacity = [&]() -> long long {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(view_, xid, opacityAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                       &data);
    // Format 32 comes as a long each, sign-extended.
    long long value =
        count == 1 ? static_cast<long long>(*reinterpret_cast<unsigned long*>(data) & 0xFFFFFFFFUL) : -1;
    if (data) XFree(data);
    return value;
  };
  // The host's requests travel on its own connection: wait until the server has them.
  const std::vector<RECT> cut{{0, 10, 40, 30}};
  Until(*host_, [&] { return shape() == cut && opacity() == 128LL * 0x01010101LL; });
  EXPECT_EQ(shape(), cut);
  // Multiplying by 0x01010101 repeats the 8-bit alpha in all four bytes: 128 is 0x80 and becomes
  // 0x80808080. Its top bit is set, so this is also a value that the mask above is needed for.
  EXPECT_EQ(opacity(), 128LL * 0x01010101LL);
  // Without shape and at full alpha the window is whole again and says nothing of opacity.
  SetWindowRgn(tip, nullptr, TRUE);
  SetLayeredWindowAttributes(tip, 0, 255, LWA_ALPHA);
  const std::vector<RECT> whole{{0, 0, 40, 30}};
  // Full alpha must take the property away, not set it to 0xFFFFFFFF; that value would come out as
  // 4294967295 and not as -1.
  Until(*host_, [&] { return shape() == whole && opacity() == -1; });
  EXPECT_EQ(shape(), whole);
  EXPECT_EQ(opacity(), -1);
  DestroyWindow(tip);
  host_->Refresh();
}

TEST_F(X11HostTest, GermanKeysBecomeVirtualKeysAndCharacters) {
  // Must come before the key presses: the layout decides which physical key xdotool uses for a
  // symbol name, and the virtual key codes expected below are those of the German layout.
  ASSERT_EQ(std::system(("setxkbmap -display " + xvfb_.Name() + " -layout de").c_str()), 0);
  std::vector<Event> log;
  Recorder top(&log);
  top.CreateEx(0, "Frame", "Tasten", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, RECT{10, 10, 310, 210}, nullptr,
               0);
  Recorder edit(&log);
  edit.CreateEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, RECT{10, 10, 200, 30}, &top, 5);
  edit.SetFocus();
  ASSERT_TRUE(Until(*host_, [&] { return Viewable(top); }));
  // Two levels of focus are needed. The ui layer's focus is on the edit control, but the server
  // sends keys to a top-level window, and no window manager is there to choose it. The server
  // refuses the focus for a window that is not viewable, hence the wait above.
  XSetInputFocus(view_, host_->XWindowOf(top), RevertToParent, CurrentTime);
  XSync(view_, False);

  // downs lists the keys in the order of pressing, modifiers included. chars collects one byte per
  // WM_CHAR, so a character such as ä, two bytes in UTF-8, is expected as two messages.
  struct Case {
    const char* keys;  // xdotool key names
    std::vector<UINT> downs;
    std::string chars;
  };
  const Case cases[] = {
      {"a", {'A'}, "a"},
      {"shift+a", {VK_SHIFT, 'A'}, "A"},
      {"z", {'Z'}, "z"},
      {"y", {'Y'}, "y"},
      {"adiaeresis", {0xDE}, "ä"},
      {"odiaeresis", {0xC0}, "ö"},
      {"udiaeresis", {0xBA}, "ü"},
      {"ssharp", {0xDB}, "ß"},
      {"shift+adiaeresis", {VK_SHIFT, 0xDE}, "Ä"},
      {"comma", {0xBC}, ","},
      {"minus", {0xBD}, "-"},
      {"plus", {0xBB}, "+"},
      {"numbersign", {0xBF}, "#"},
      {"Return", {VK_RETURN}, "\r"},
      {"F5", {0x74}, ""},
      {"ctrl+c", {VK_CONTROL, 'C'}, "\x03"},
      {"Delete", {VK_DELETE}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    log.clear();
    X(std::string("xdotool key --clearmodifiers ") + c.keys);
    // Waits for as many releases as there are expected presses, two for shift+a. Releases end the
    // sequence, so the presses and characters are in the log by then; waiting for the first press
    // could compare a half-filled log.
    ASSERT_TRUE(Until(*host_, [&] {
      return std::count_if(log.begin(), log.end(), [](const Event& e) { return e.message == WM_KEYUP; }) >=
             static_cast<long>(c.downs.size());
    }));
    std::vector<UINT> downs;
    std::string chars;
    for (const Event& e : log) {
      // Holds for every logged message, releases included: the frame shares the log, so a key that
      // went to it instead of the focused child would show here.
      EXPECT_EQ(e.hwnd, edit.m_hWnd);
      if (e.message == WM_KEYDOWN) downs.push_back(static_cast<UINT>(e.wParam));
      if (e.message == WM_CHAR) chars.push_back(static_cast<char>(e.wParam));
    }
    EXPECT_EQ(downs, c.downs);
    EXPECT_EQ(chars, c.chars);
  }
}

// A long step that only polls between its pieces still hears the user's Escape: the screen's events
// become messages without the idle wait, and the step takes the press.
TEST_F(X11HostTest, ALongStepHearsEscapeByPolling) {
  std::vector<Event> log;
  Recorder top(&log);
  top.CreateEx(0, "Frame", "Lesen", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, RECT{10, 10, 310, 210}, nullptr,
               0);
  top.SetFocus();
  ASSERT_TRUE(Until(*host_, [&] { return Viewable(top); }));
  XSetInputFocus(view_, host_->XWindowOf(top), RevertToParent, CurrentTime);
  XSync(view_, False);
  RunCommand(xvfb_.Name(), "xdotool key Escape");  // the host not pumped meanwhile
  bool taken = false;
  // Dispatches no messages: PollInput turns waiting X events into messages, and TakeKeyPress picks
  // the press out before a window sees it. The 5 seconds only bound a failing run.
  for (uint64_t until = os::GetTickCount64() + 5000; !taken && os::GetTickCount64() < until;) {
    host_->PollInput();
    taken = TakeKeyPress(VK_ESCAPE);
  }
  EXPECT_TRUE(taken);
  // Ten rounds of polling and dispatching give leftovers of the key the chance to arrive. The
  // check looks at wParam alone, so an Escape reported as WM_KEYUP or WM_CHAR would fail it as
  // well as a second press.
  log.clear();
  for (int round = 0; round < 10; ++round) {
    host_->PollInput();
    PumpMessages();
  }
  EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const Event& e) { return e.wParam == VK_ESCAPE; }));
}

TEST_F(X11HostTest, MouseButtonsWheelDoubleClicksCaptureAndCursor) {
  std::vector<Event> log;
  Recorder top(&log);
  top.CreateEx(0, "Frame", "Maus", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, RECT{100, 100, 500, 400}, nullptr,
               0);
  Recorder pane(&log);
  pane.CreateEx(0, "Pane", "", WS_CHILD | WS_VISIBLE, RECT{50, 40, 250, 200}, &top, 7);
  pane.captureOnDown = true;
  HWND edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 10, 220, 100, 20, top, 8);
  pane.SetFocus();
  ASSERT_TRUE(Until(*host_, [&] { return Viewable(top); }));
  std::string id = Id(top);
  // Leaves the moves out, as their number depends on how the pointer's path is reported and not on
  // the clicks under test.
  auto messages = [&] {
    std::vector<UINT> out;
    for (const Event& e : log)
      if (e.message != WM_MOUSEMOVE) out.push_back(e.message);
    return out;
  };

  // Client coordinates of the window under the pointer.
  X("xdotool mousemove --window " + id + " 60 50 click 1");
  ASSERT_TRUE(Until(*host_, [&] { return messages().size() >= 2; }));
  EXPECT_EQ(messages(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  auto down =
      std::find_if(log.begin(), log.end(), [](const Event& e) { return e.message == WM_LBUTTONDOWN; });
  EXPECT_EQ(down->hwnd, pane.m_hWnd);
  // The pointer is at (60, 50) in the frame's client area and the pane's corner is at (50, 40), so
  // the pane must see (10, 10).
  EXPECT_EQ(down->lParam, MAKELPARAM(10, 10));
  EXPECT_EQ(down->wParam, static_cast<WPARAM>(MK_LBUTTON));

  log.clear();
  X("xdotool mousemove --window " + id + " 80 70 click --repeat 2 --delay 80 1");
  ASSERT_TRUE(Until(*host_, [&] { return messages().size() >= 4; }));
  // The first press counts as a new click although another came shortly before: the pointer has
  // moved 20 pixels each way since. The second press, 80 ms later at the same spot, arrives as
  // WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN.
  EXPECT_EQ(messages(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));

  log.clear();
  X("xdotool click 5 click 3");
  ASSERT_TRUE(Until(*host_, [&] { return messages().size() >= 3; }));
  // X reports the wheel as a button: 5 is one notch down, and its press and release together must
  // give a single WM_MOUSEWHEEL. Button 3 is the right button.
  EXPECT_EQ(messages(), (std::vector<UINT>{WM_MOUSEWHEEL, WM_RBUTTONDOWN, WM_RBUTTONUP}));
  // HIWORD alone would give 65416; as a signed short that is 65416 - 65536 = -120, one notch
  // towards the user. front() is the wheel message because the pointer does not move in this step.
  EXPECT_EQ(static_cast<short>(HIWORD(log.front().wParam)), -120);

  // While the pane holds the capture, moves outside it still reach it, in its coordinates.
  log.clear();
  X("xdotool mousedown 1 mousemove --window " + id + " 5 5");
  ASSERT_TRUE(Until(*host_, [&] {
    return std::any_of(log.begin(), log.end(), [](const Event& e) {
      // (5, 5) in the frame less the pane's corner (50, 40) is (-45, -35). Coordinates under
      // capture can thus be negative, and handlers have to read the two halves of lParam as
      // signed.
      return e.message == WM_MOUSEMOVE && e.lParam == MAKELPARAM(-45, -35);
    });
  }));
  for (const Event& e : log) EXPECT_EQ(e.hwnd, pane.m_hWnd);
  X("xdotool mouseup 1");
  // The pane gives the capture up when it handles the release. The next step depends on it: while
  // the pane held the capture, the edit control would not be the window under the pointer as far
  // as input goes.
  ASSERT_TRUE(Until(*host_, [&] { return GetCapture() == nullptr; }));

  // An edit control shows the text cursor.
  X("xdotool mousemove --window " + id + " 20 225");
  ASSERT_TRUE(Until(*host_, [&] { return GetCursor() == LoadCursor(IDC_IBEAM); }));
  (void)edit;
}

// Counts the WM_MOUSELEAVE it hears.
class LeaveCounter : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_MOUSELEAVE) ++leaves;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int leaves = 0;
};

TEST_F(X11HostTest, APointerLeavingAWindowTellsIt) {
  LeaveCounter top;
  top.CreateEx(0, "Frame", "Verlassen", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, RECT{100, 100, 500, 400},
               nullptr, 0);
  LeaveCounter pane;
  pane.CreateEx(0, "Pane", "", WS_CHILD | WS_VISIBLE, RECT{50, 40, 250, 200}, &top, 7);
  ASSERT_TRUE(Until(*host_, [&] { return Viewable(top); }));
  const std::string id = Id(top);
  // Within the pane nothing is left; from the pane onto the frame's own area the pane is.
  X("xdotool mousemove --window " + id + " 60 50");
  X("xdotool mousemove --window " + id + " 70 60");
  // A message that must not come cannot be waited for with Until, so this loop runs its full 300
  // ms, serving both the host and the queue, before the count is checked to be still 0.
  for (const uint64_t until = os::GetTickCount64() + 300; os::GetTickCount64() < until;) {
    PumpMessages();
    host_->HandleEvents(20);
  }
  PumpMessages();
  EXPECT_EQ(pane.leaves, 0);
  X("xdotool mousemove --window " + id + " 300 250");
  // (300, 250) lies outside the pane, which spans 50 to 250 and 40 to 200, but inside the frame.
  // So the pane is left while the frame, whose own area the pointer enters, is not.
  ASSERT_TRUE(Until(*host_, [&] { return pane.leaves == 1; }));
  EXPECT_EQ(top.leaves, 0);
  // Off the program's windows: the frame it was over hears it.
  X("xdotool mousemove 1000 900");
  ASSERT_TRUE(Until(*host_, [&] { return top.leaves == 1; }));
  EXPECT_EQ(pane.leaves, 1);
}

TEST_F(X11HostTest, WindowManagerMovesAndResizesAreReported) {
  std::vector<Event> log;
  Recorder top(&log);
  top.CreateEx(0, "Frame", "Groß", WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE,
               RECT{20, 20, 420, 320}, nullptr, 0);
  ASSERT_TRUE(Until(*host_, [&] { return Viewable(top); }));
  RECT before;
  GetWindowRect(top, before);
  RECT client;
  GetClientRect(top, client);
  // What the frame adds to the client area. With a window manager announced, the X window is just
  // the client area, so these two numbers convert between sizes on the screen and sizes in the ui
  // layer.
  int frameW = before.Width() - client.right, frameH = before.Height() - client.bottom;

  X("xdotool windowsize " + Id(top) + " 500 350 windowmove " + Id(top) + " 200 150");
  // Resize and move are two requests and can arrive one by one, so the poll asks for both. 500 is
  // the X window's width, hence the client width; the ui window's outer width is frameW more.
  ASSERT_TRUE(Until(*host_, [&] {
    RECT now;
    GetWindowRect(top, now);
    POINT origin{0, 0};
    ClientToScreen(top, origin);
    return origin.x == 200 && origin.y == 150 && now.Width() == 500 + frameW;
  }));
  GetClientRect(top, client);
  EXPECT_EQ(client.right, 500);
  EXPECT_EQ(client.bottom, 350);
  auto seen = [&](UINT message) {
    return std::any_of(log.begin(), log.end(), [&](const Event& e) { return e.message == message; });
  };
  EXPECT_TRUE(seen(0x0214));  // WM_SIZING
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const Event& e) {
    return e.message == WM_SIZE && e.lParam == MAKELPARAM(500, 350);
  }));
  EXPECT_TRUE(seen(WM_MOVE));
  // Makes sure that there is a frame at all. With a height of 0 the conversions in this test could
  // not tell outer sizes from client sizes.
  EXPECT_GT(frameH, 0);

  // And the other way: the program moves its window, the screen follows.
  top.MoveWindow(30, 40, 300, 200);
  ASSERT_TRUE(Until(*host_, [&] {
    XWindowAttributes a{};
    XGetWindowAttributes(view_, host_->XWindowOf(top), &a);
    // MoveWindow takes outer measures, so the X window ends up smaller than 300 by 200 by just the
    // frame.
    return a.width == 300 - frameW && a.height == 200 - frameH;
  }));
}

TEST_F(X11HostTest, ClipboardTextIsSharedWithOtherPrograms) {
  CWnd top;
  top.CreateEx(0, "Frame", "Zwischenablage", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, RECT{10, 10, 210, 110},
               nullptr, 0);
  ASSERT_TRUE(Until(*host_, [&] { return Viewable(top); }));
  // Builds the bytes of CF_UNICODETEXT: UTF-16 with the low byte first, closed by a 16-bit zero.
  // For example ä, U+00E4, becomes E4 00.
  auto unicode = [](const std::string& text) {
    std::string bytes;
    for (char16_t c : os::Utf8ToUtf16(text)) {
      bytes.push_back(static_cast<char>(c & 0xFF));
      bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes + std::string(2, '\0');
  };
  unsigned named = os::RegisterClipboardFormat("Marvek Grid Cells");
  ASSERT_TRUE(os::OpenClipboard(&top));
  os::EmptyClipboard();
  os::SetClipboardData(os::CF_UNICODETEXT, unicode("Rohr\tDN 20\r\nKälte\t3,5"));
  os::SetClipboardData(named, "intern");
  os::CloseClipboard();
  host_->Refresh();
  // Other programs get UTF-8 without the terminating zero that the clipboard data carries. Tabs
  // and \r\n line ends pass unchanged.
  EXPECT_EQ(X("xclip -o -selection clipboard"), "Rohr\tDN 20\r\nKälte\t3,5");
  std::string offered = X("xclip -o -selection clipboard -t TARGETS");
  EXPECT_NE(offered.find("UTF8_STRING"), std::string::npos);
  EXPECT_EQ(offered.find("Marvek"), std::string::npos);  // named formats stay in the process

  // Text another program copies arrives as CF_UNICODETEXT and CF_TEXT.
  X("sh -c 'printf Wärme | xclip -i -selection clipboard -loops 1 >/dev/null 2>&1 &'");
  ASSERT_TRUE(Until(*host_, [&] {
    // The clipboard is closed again only if this call opened it. Leaving it open between polls
    // would keep it busy for the rest of the test.
    bool open = os::OpenClipboard(&top);
    auto wide = os::GetClipboardData(os::CF_UNICODETEXT);
    if (open) os::CloseClipboard();
    return wide && *wide == unicode("Wärme");
  }));
  // The other program's copy replaces the whole contents, so the format set earlier by this
  // process must be gone and not linger beside the new text.
  EXPECT_FALSE(os::IsClipboardFormatAvailable(named));
  ASSERT_TRUE(os::OpenClipboard(&top));
  // CF_TEXT is in the code page, where ä is the single byte E4, and it ends with one zero byte.
  EXPECT_EQ(os::GetClipboardData(os::CF_TEXT), std::optional<std::string>(std::string("W\xE4rme") + '\0'));
  os::CloseClipboard();
}

TEST_F(X11HostTest, IdleLoopSleepsUntilTheNextTimer) {
  std::vector<Event> log;
  Recorder top(&log);
  top.CreateEx(0, "Frame", "Ruhe", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, RECT{10, 10, 410, 310}, nullptr,
               0);
  ASSERT_TRUE(Until(*host_, [&] { return Viewable(top); }));
  top.SetTimer(1, 500);
  // User and system time of the whole process in microseconds. Waiting costs nothing here, so it
  // separates a sleeping loop from one that spins.
  auto cpu = [] {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec * 1000000L + u.ru_utime.tv_usec + u.ru_stime.tv_sec * 1000000L +
           u.ru_stime.tv_usec;
  };
  long start = cpu();
  Idle(top, 2500);
  long used = cpu() - start;
  long timers = std::count_if(log.begin(), log.end(), [](const Event& e) { return e.message == WM_TIMER; });
  // A 500 ms timer can fire about 5 times in 2.5 s; 3 leaves room for a slow machine. The CPU
  // limit of 0.5 s is a fifth of the time, while a spinning loop would use nearly all of it.
  EXPECT_GE(timers, 3);
  EXPECT_LT(used, 500000) << "microseconds of CPU in 2.5 s of idling";
}

// Counts its paints; a timer tick changes its colour when asked to and invalidates it then.
class Ticking : public CWnd {
 public:
  void OnPaint(CDC* dc) override {
    ++paints;
    RECT client;
    GetClientRect(&client);
    if (dc) dc->FillSolidRect(&client, colour);
  }
  // Reports the background as done, so the window's colour comes from OnPaint alone.
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnTimer(UINT_PTR) override {
    ++ticks;
    if (!recolour) return;
    // One-shot: the first tick after the request changes the colour and invalidates, later ticks
    // change nothing. That is why the test can expect exactly one more paint over 400 ms of 100 ms
    // ticks.
    recolour = false;
    colour = RGB(200, 30, 30);
    Invalidate(FALSE);
  }
  int paints = 0;
  int ticks = 0;
  bool recolour = false;
  COLORREF colour = RGB(30, 30, 200);
};

// The idle loop paints a window only when something in it changed: timer ticks that change nothing
// paint nothing; a tick that invalidates it reaches the screen.
TEST_F(X11HostTest, TimersThatChangeNothingPaintNothing) {
  Ticking top;
  top.CreateEx(0, "Frame", "Uhr", WS_POPUP | WS_VISIBLE, RECT{20, 20, 220, 120}, nullptr, 0);
  ASSERT_TRUE(Until(*host_, [&] { return Viewable(top); }));
  top.SetTimer(1, 100);
  Idle(top, 300);  // the first paints settle
  const int paints = top.paints, ticks = top.ticks;
  Idle(top, 1200);
  // Shows that the timer did run, at best some 12 times in 1200 ms. Without this the unchanged
  // paint count below would also hold for a timer that never fired.
  EXPECT_GE(top.ticks - ticks, 5);
  EXPECT_EQ(top.paints, paints);

  top.recolour = true;
  Idle(top, 400);
  EXPECT_EQ(top.paints, paints + 1);
  XSync(view_, False);
  XImage* shot = XGetImage(view_, host_->XWindowOf(top), 50, 50, 1, 1, AllPlanes, ZPixmap);
  ASSERT_TRUE(shot);
  // RGB(200, 30, 30) is C8, 1E, 1E in hexadecimal, with red highest in the X pixel. The mask drops
  // the byte above the colour.
  EXPECT_EQ(XGetPixel(shot, 0, 0) & 0xFFFFFF, 0xC81E1Eu);
  XDestroyImage(shot);
  top.DestroyWindow();
}

// Another program dragging files (XDND, version 5) over a window of the display and dropping them.
class DragSource {
 public:
  // The window is never mapped; it is the address for replies and the owner of the drag selection.
  // Ownership has to be in place before XdndEnter is sent, because the target asks the selection's
  // owner for the file names. The display is borrowed and must outlive the source.
  DragSource(Display* dpy, std::string uriList) : dpy_(dpy), list_(std::move(uriList)) {
    xid_ = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), -10, -10, 1, 1, 0, 0, 0);
    XSetSelectionOwner(dpy, Atom("XdndSelection"), xid_, CurrentTime);
    XSync(dpy, False);
  }
  // Destroying the window also ends its ownership of the selection, so the next case's source
  // starts afresh.
  ~DragSource() { XDestroyWindow(dpy_, xid_); }
  ::Atom Atom(const char* name) { return XInternAtom(dpy_, name, False); }
  void Send(::Window target, const char* type, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = Atom(type);
    e.xclient.format = 32;
    // The protocol's first data word names the source window; the target sends its XdndStatus and
    // XdndFinished there.
    e.xclient.data.l[0] = static_cast<long>(xid_);
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(dpy_, target, False, NoEventMask, &e);
    XFlush(dpy_);
  }
  // Answers the target's questions for the file names; the reply of the given type (0 until one came).
  bool Answer(const char* replyType, XClientMessageEvent& reply) {
    // Takes what has arrived and never blocks, since XNextEvent is called only while something is
    // pending. The host runs in this same thread, so waiting here would keep it from ever
    // replying; Until calls this again and again instead. Events other than the two handled kinds
    // are dropped.
    while (XPending(dpy_)) {
      XEvent e;
      XNextEvent(dpy_, &e);
      if (e.type == SelectionRequest) {
        const XSelectionRequestEvent& r = e.xselectionrequest;
        XSelectionEvent answer{};
        answer.type = SelectionNotify;
        answer.requestor = r.requestor;
        answer.selection = r.selection;
        answer.target = r.target;
        answer.time = r.time;
        answer.property = r.property;
        // The data must be in the requestor's property before the notification goes out, since
        // that event tells the requestor to read it. The length leaves out the string's
        // terminating zero.
        XChangeProperty(dpy_, r.requestor, r.property, r.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list_.data()), static_cast<int>(list_.size()));
        XSendEvent(dpy_, r.requestor, False, 0, reinterpret_cast<XEvent*>(&answer));
        XFlush(dpy_);
      } else if (e.type == ClientMessage && e.xclient.message_type == Atom(replyType)) {
        reply = e.xclient;
        return true;
      }
    }
    return false;
  }

 private:
  Display* dpy_;
  std::string list_;
  ::Window xid_;
};

// Takes dropped files: the names and the point of the drop.
class DropSite : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DROPFILES) {
      auto drop = reinterpret_cast<HDROP>(wParam);
      std::string name;
      // The index 0xFFFFFFFF asks for the number of files instead of a name. The condition is
      // evaluated on each turn, and the name is then fetched with the real index.
      for (UINT i = 0; i < DragQueryFile(drop, 0xFFFFFFFFu, name); ++i)
        if (DragQueryFile(drop, i, name)) files.push_back(name);
      // Read before DragFinish, which gives the drop up; the handle must not be used after it.
      point = drop->point;
      DragFinish(drop);
      ++drops;
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::string> files;
  POINT point{};
  int drops = 0;
};

// Files dragged from another program onto a window that takes them arrive as WM_DROPFILES with their
// local paths; a window that does not take files refuses the drop.
TEST_F(X11HostTest, FilesDroppedByOtherProgramsArriveAsDroppedFiles) {
  DropSite top;
  top.CreateEx(0, "Frame", "Ablage", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, RECT{40, 40, 440, 340}, nullptr,
               0);
  HWND child = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 50, top.m_hWnd, 7);
  ASSERT_TRUE(Until(*host_, [&] { return Viewable(top); }));
  const ::Window xid = host_->XWindowOf(top.m_hWnd);
  // Other programs see that the window takes drops.
  ::Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(view_, xid, XInternAtom(view_, "XdndAware", False), 0, 1, False, XA_ATOM,
                               &type, &format, &count, &after, &data),
            Success);
  ASSERT_TRUE(data);
  EXPECT_EQ(*reinterpret_cast<::Atom*>(data), 5u);
  XFree(data);

  struct Case {
    const char* what;
    bool accepts;
    const char* list;
    std::vector<std::string> files;
  };
  // In the first list the comment line, the http address and the file on another host are passed
  // over, while an empty host and localhost both count as local. Percent codes are decoded byte by
  // byte: %20 is a space, %C3%BC the two UTF-8 bytes of ü.
  const Case cases[] = {
      {"files",
       true,
       "# dragged\r\nfile:///tmp/Projekt%20A.pro\r\nfile://localhost/tmp/b%C3%BC.txt\r\nhttp://x/y\r\n"
       "file://anderer/tmp/c\r\n",
       {"/tmp/Projekt A.pro", "/tmp/bü.txt"}},
      {"no local file", true, "http://example.org/a.pro\r\n", {}},
      {"not taken", false, "file:///tmp/a.pro\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    top.DragAcceptFiles(c.accepts);
    top.files.clear();
    // The counter runs on through the cases while the file list is cleared, so the number of drops
    // is compared with its value at the start of the case.
    const int drops = top.drops;
    DragSource source(view_, c.list);
    POINT at{30, 40};  // over the child, which does not take files itself
    ClientToScreen(child, at);
    // The top byte of the first word is the protocol version, 5. Its lowest bit is clear, which
    // says that the types offered all fit into the three words that follow.
    source.Send(xid, "XdndEnter", 5L << 24, static_cast<long>(source.Atom("text/uri-list")), 0, 0);
    // The position is in root coordinates, x in the upper 16 bits and y in the lower. The host has
    // to find the window below it by itself.
    source.Send(xid, "XdndPosition", 0, (static_cast<long>(at.x) << 16) | at.y, CurrentTime,
                static_cast<long>(source.Atom("XdndActionCopy")));
    XClientMessageEvent status{};
    ASSERT_TRUE(Until(*host_, [&] { return source.Answer("XdndStatus", status); }));
    EXPECT_EQ(status.data.l[1] & 1, c.accepts ? 1 : 0);
    // The drop is sent even where the status refused it. The host must still answer with
    // XdndFinished, its lowest bit clear, and must not deliver files.
    source.Send(xid, "XdndDrop", 0, CurrentTime, 0, 0);
    XClientMessageEvent finished{};
    ASSERT_TRUE(Until(*host_, [&] { return source.Answer("XdndFinished", finished); }));
    // XdndFinished can be answered while WM_DROPFILES is still in the queue, so the queue is
    // emptied before the window's counters are read.
    ui::PumpMessages();
    // Two things have to come together: the window takes files, and the list names at least one
    // local one. The second case is accepted while hovering, when the names need not be known yet,
    // and still finishes as not taken.
    const bool taken = c.accepts && !c.files.empty();
    EXPECT_EQ(finished.data.l[1] & 1, taken ? 1 : 0);
    EXPECT_EQ(top.drops, drops + (taken ? 1 : 0));
    EXPECT_EQ(top.files, c.files);
    if (taken) {
      // The child sits at (10, 10) and the pointer at (30, 40) within it. The drop goes up to the
      // frame, which takes files, and must be given in its coordinates: (40, 50).
      POINT expected{40, 50};  // the child's point in the top window's client area
      EXPECT_EQ(top.point.x, expected.x);
      EXPECT_EQ(top.point.y, expected.y);
    }
  }
  top.DestroyWindow();
}

TEST_F(X11HostTest, LostDisplayEndsTheLoopThroughTheShutDownHandler) {
  CWnd top;
  top.CreateEx(0, "Frame", "Ende", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, RECT{10, 10, 210, 110}, nullptr,
               0);
  ASSERT_TRUE(Until(*host_, [&] { return Viewable(top); }));
  int calls = 0;
  host_->SetDisplayLostHandler([&] {
    ++calls;
    top.DestroyWindow();  // the program's shut-down
  });
  // This connection has to be closed while the server lives. Xlib ends the process on an I/O
  // error, so using or closing it after the server has stopped would take the test program down.
  // The null keeps TearDown from closing it twice.
  XCloseDisplay(view_);
  view_ = nullptr;
  xvfb_.Stop();
  // Kept apart from the object, because the handler destroys the window and the handle is still
  // needed for the check afterwards.
  HWND main = top.m_hWnd;
  // Returns only because the handler destroys the main window; the handler must run once, not on
  // each turn of the loop.
  RunMessageLoop(main);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(host_->DisplayLost());
  EXPECT_FALSE(IsWindow(main));
  // A lost display stays lost: the idle step keeps returning false, which is how modal loops learn
  // that they have to end.
  EXPECT_FALSE(host_->ModalIdle(nullptr));
}

TEST_F(X11HostTest, MessageBoxesAreWindowsTheUserAnswers) {
  CWnd top;
  top.CreateEx(0, "Frame", "Projekt", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, RECT{10, 10, 610, 410},
               nullptr, 0);
  ASSERT_TRUE(Until(*host_, [&] { return Viewable(top); }));
  // The user presses Escape in the box once it shows.
  std::string press =
      "DISPLAY=" + xvfb_.Name() + " xdotool search --sync --name '^Frage$' key --window %1 Escape";
  // Runs beside the test, because MessageBox does not return until someone answers. --sync makes
  // xdotool wait for the window, and the anchored pattern keeps it from matching a title that
  // merely contains the word.
  FILE* user = popen(press.c_str(), "r");
  ASSERT_TRUE(user);
  int answer = os::MessageBox(top.m_hWnd, "Änderungen speichern?\nSonst gehen sie verloren.", "Frage",
                              os::MB_OKCANCEL | os::MB_ICONQUESTION);
  pclose(user);
  EXPECT_EQ(answer, os::IDCANCEL);
  EXPECT_TRUE(top.IsWindowEnabled());  // the owner is usable again
  // No box is left behind.
  EXPECT_EQ(TopLevelWindows().size(), 2u);  // the frame and the desktop
}

// Runs a command once, from inside whatever loop runs when its timer fires.
class Later : public CWnd {
 public:
  std::string command;
  void OnTimer(UINT_PTR id) override {
    // Stopped before the command runs, so a timer set once gives one run. The handler blocks until
    // xdotool is done; its events wait in the connection and are handled by the surrounding loop
    // once this returns.
    KillTimer(id);
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
};

TEST_F(X11HostTest, PopupMenusAreWindowsTheUserChoosesFrom) {
  Later top;
  top.CreateEx(0, "Frame", "Tabelle", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, RECT{10, 10, 610, 410},
               nullptr, 0);
  ASSERT_TRUE(Until(*host_, [&] { return Viewable(top); }));
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 101, "&Kopieren\tStrg+C");
  menu.AppendMenu(MF_SEPARATOR, 0, "");
  menu.AppendMenu(MF_STRING | MF_GRAYED, 102, "Einfügen");
  menu.AppendMenu(MF_STRING, 103, "&Löschen");
  struct Case {
    std::string user;  // xdotool commands
    UINT chosen;
  };
  // A result of 0 means that nothing was chosen. In the first case one Down reaches the first
  // item, and the second passes over the separator and the grayed item to 103.
  const Case cases[] = {
      {"key Down Down Return", 103},       // the separator and the grayed item are skipped
      {"key l", 103},                      // the mnemonic
      {"mousemove 210 160 click 1", 101},  // on the first item
      {"mousemove 210 190 click 1", 0},    // on the grayed one: nothing, then Escape
      {"key Escape", 0},
      {"mousemove 500 400 click 1", 0},  // outside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    top.command = "DISPLAY=" + xvfb_.Name() + " xdotool " + c.user;
    // Picks out the case that clicks the grayed item by its y coordinate. That click leaves the
    // menu open, so without the Escape TrackPopupMenu would not return.
    if (c.user.find("190") != std::string::npos) top.command += " key Escape";
    // Has to be set before the menu opens: TrackPopupMenu blocks, and the timer fires inside its
    // loop. With the menu at (200, 150), the click at (210, 160) falls 10 pixels inside its
    // corner.
    top.SetTimer(1, 100);
    EXPECT_EQ(static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD, 200, 150, &top)), c.chosen);
    EXPECT_EQ(TopLevelWindows().size(), 2u);  // the menu is gone again
  }
}

TEST(ChooseHost, ScreenOnlyWithADisplayAndNoScript) {
  Xvfb xvfb;
  ASSERT_FALSE(xvfb.Name().empty());
  struct Case {
    const char* display;  // null: unset
    const char* script;
    bool screen;
  };
  // An empty script counts as none, and an empty display as no display. A script wins over a
  // working display, and a display that cannot be opened gives no host.
  const Case cases[] = {
      {xvfb.Name().c_str(), nullptr, true},
      {xvfb.Name().c_str(), "", true},
      {xvfb.Name().c_str(), "/tmp/eingabe.txt", false},
      {nullptr, nullptr, false},
      {"", nullptr, false},
      {":4711", nullptr, false},  // no such display
  };
  // The process's display and script come back when the cases are done.
  ostest::EnvVar display("DISPLAY", nullptr);
  ostest::EnvVar script("MVK_TEST_UI_SCRIPT", nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.display ? c.display : "(unset)") + " / " + (c.script ? c.script : "(unset)"));
    // Null stands for unset, which setenv cannot express, so the variable is removed instead. Both
    // are written in every case, so none inherits the value of the one before.
    c.display ? setenv("DISPLAY", c.display, 1) : unsetenv("DISPLAY");
    c.script ? setenv("MVK_TEST_UI_SCRIPT", c.script, 1) : unsetenv("MVK_TEST_UI_SCRIPT");
    auto host = ChooseHost("MVK_TEST_UI_SCRIPT");
    EXPECT_EQ(static_cast<bool>(host), c.screen);
    if (host) {
      // The chosen host must also be the one that the ui layer uses from then on. The pointer ends
      // with the turn of the loop, so the next case starts without this host.
      EXPECT_EQ(&GetHost(), host.get());
    }
  }
}

}  // namespace
}  // namespace ui
