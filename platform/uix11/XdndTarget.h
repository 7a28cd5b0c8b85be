#pragma once

#include "ui/Defs.h"
#include "ui/FrameSupport.h"

#include <X11/Xlib.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// Files dropped from other programs (the XDND protocol, version 5): the windows of the process take
// part as drop targets; a drop of file names ("text/uri-list") on a window that accepts files (or
// inside one) becomes WM_DROPFILES with the names as local paths. The drop handles live here until the
// window finishes them (DragFinish) or the host goes.
class XdndTarget {
 public:
  // The window that takes a drop at a point of the screen, and the point in its client area; null
  // when no window there accepts files.
  using FindTarget = std::function<HWND(::Window xid, int rootX, int rootY, POINT& client)>;

  XdndTarget(Display* dpy, FindTarget find);
  // Tells other programs that the X window takes drops.
  void MakeAware(::Window xid);
  // Handles the event when it belongs to a drop (client messages, the selection's answer): true then.
  bool Handle(const XEvent& e);
  // Drops the handles the windows have finished with.
  void Purge();

  // The local path of a "file:" URI ("%xx" decoded); empty for any other URI.
  static std::string PathOfUri(const std::string& uri);
  // The paths of a "text/uri-list" (lines ending in CRLF, "#" comments).
  static std::vector<std::string> PathsOfUriList(const std::string& list);

 private:
  void Reply(::Window source, ::Window target, Atom type, long accepted, Atom action);
  void Finish(bool accepted);

  Display* dpy_;
  FindTarget find_;
  Atom aware_, enter_, position_, status_, leave_, drop_, finished_, selection_, typeList_, actionCopy_,
      uriList_, property_;
  // The drag in progress.
  ::Window source_ = 0, over_ = 0;
  bool offersFiles_ = false;
  HWND target_ = nullptr;
  POINT point_{};
  bool dropping_ = false;
  std::deque<std::unique_ptr<CDropFiles>> drops_;
};

}  // namespace ui
