#pragma once

#include "ui/Host.h"
#include "uix11/Api.h"

#include <functional>
#include <memory>
#include <string_view>

namespace ui {

// The host of a program at a screen: every visible top-level window is an X11 window showing the
// pixels the window paints (captioned windows get the window manager's frame and show their client
// area; on a display without a window manager they show all of themselves with a frame, title and
// close box the host draws, and move when dragged by their title; the others are override-redirect
// pop-ups showing all of themselves, moved by a part that answers WM_NCHITTEST with HTCAPTION; an
// overlapped window that draws its own caption is managed without decoration when a manager runs); the
// display's mouse and
// keyboard become the platform's messages; text on the clipboard is shared through the CLIPBOARD
// selection. Waiting happens in poll() on the display connection, up to the next timer. Installs
// itself as the host while it lives and makes the display's size and resolution the screen's.
class UIX11_API X11Host : public Host {
 public:
  // Connects to the display (null: $DISPLAY); null when it cannot be opened.
  static std::unique_ptr<X11Host> Open(const char* displayName = nullptr);
  ~X11Host() override;
  X11Host(const X11Host&) = delete;
  X11Host& operator=(const X11Host&) = delete;

  // Brings the screen up to date, then waits for the display or the next timer and turns what came into
  // messages. False once the display connection is lost.
  bool ModalIdle(HWND modal) override;
  // Brings the screen up to date and turns the events the display holds into messages.
  void PollInput() override;
  void Beep(UINT type) override;
  // The menu as a pop-up window the user chooses from.
  UINT TrackPopupMenu(const PopupMenuRequest& request) override;

  // Called once when the connection to the display breaks; the program shuts down through it (the
  // message loops end as the host answers false from then on).
  void SetDisplayLostHandler(std::function<void()> handler);
  bool DisplayLost() const;

  // Windows, their pixels and the clipboard owner made to match the windows of the process now.
  void Refresh();
  // Handles what the display sent, waiting up to timeoutMs for it (0: no wait). False once lost.
  bool HandleEvents(int timeoutMs);
  // The X11 window showing a top-level window (0 for none): for tests and window-manager hints.
  unsigned long XWindowOf(HWND top) const;
  // Whether a window manager runs on the display (its EWMH check window, else the owner of the
  // WM_S<screen> selection); looked at again when the check window comes or goes.
  bool WindowManagerRuns() const;

  struct Impl;  // the display connection and the windows on it

 private:
  X11Host();
  std::unique_ptr<Impl> impl_;
};

// The host a program starts with: the screen when $DISPLAY names a display that opens and the
// input-script variable (scriptVariable, when given) is unset or empty; otherwise null, and the program
// stays headless.
UIX11_API std::unique_ptr<X11Host> ChooseHost(std::string_view scriptVariable);

// The platform's virtual-key code of an X11 key symbol as the key's first level shows it (0 for keys
// the platform has no code for).
UIX11_API UINT VirtualKeyOfKeysym(unsigned long keysym);

}  // namespace ui
