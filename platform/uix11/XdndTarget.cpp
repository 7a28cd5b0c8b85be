/*
 * Turns another program's drag over this process's X windows into WM_DROPFILES for the window
 * under the pointer. Handle is a state machine fed with X events: enter records the source and
 * whether it offers file names, each position picks a target and answers with a status, and drop
 * asks for the data. The names arrive later in a SelectionNotify, so source_, over_, target_ and
 * point_ must survive between the two events. Finish then answers the source and clears the drag,
 * while the posted CDropFiles stays in drops_ until Purge.
 */
#include "XdndTarget.h"

#include "ui/Wnd.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstring>

namespace ui {

namespace {

constexpr long kXdndVersion = 5;
constexpr long kMaxListBytes = 1 << 20;  // a drop of more names than fit here is refused

int XdndHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

XdndTarget::XdndTarget(Display* dpy, FindTarget find) : dpy_(dpy), find_(std::move(find)) {
  aware_ = XInternAtom(dpy, "XdndAware", False);
  enter_ = XInternAtom(dpy, "XdndEnter", False);
  position_ = XInternAtom(dpy, "XdndPosition", False);
  status_ = XInternAtom(dpy, "XdndStatus", False);
  leave_ = XInternAtom(dpy, "XdndLeave", False);
  drop_ = XInternAtom(dpy, "XdndDrop", False);
  finished_ = XInternAtom(dpy, "XdndFinished", False);
  selection_ = XInternAtom(dpy, "XdndSelection", False);
  typeList_ = XInternAtom(dpy, "XdndTypeList", False);
  actionCopy_ = XInternAtom(dpy, "XdndActionCopy", False);
  uriList_ = XInternAtom(dpy, "text/uri-list", False);
  property_ = XInternAtom(dpy, "MVK_XDND", False);
}

void XdndTarget::MakeAware(::Window xid) {
  // Xlib takes format 32 property data as an array of longs, so the version is held in an Atom,
  // not in a 32-bit integer.
  Atom version = kXdndVersion;
  XChangeProperty(dpy_, xid, aware_, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&version),
                  1);
}

std::string XdndTarget::PathOfUri(const std::string& uri) {
  std::string rest;
  if (uri.rfind("file://", 0) == 0) {
    rest = uri.substr(7);
    // "file://host/path": only this machine's files ("localhost" or no host) are local paths.
    std::size_t slash = rest.find('/');
    if (slash == std::string::npos) return {};
    const std::string host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost") return {};
    rest = rest.substr(slash);
  } else if (uri.rfind("file:/", 0) == 0) {
    rest = uri.substr(5);
  } else {
    return {};
  }
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // An incomplete or non-hex escape is kept literally, so "50%" stays "50%". For a valid one
    // such as "%41", 4 * 16 + 1 gives 65, 'A'.
    if (rest[i] == '%' && i + 2 < rest.size() && XdndHexValue(rest[i + 1]) >= 0 &&
        XdndHexValue(rest[i + 2]) >= 0) {
      const char c = static_cast<char>(XdndHexValue(rest[i + 1]) * 16 + XdndHexValue(rest[i + 2]));
      if (c == '\0') return {};  // no name holds a NUL
      path += c;
      i += 2;
    } else {
      path += rest[i];
    }
  }
  return path;
}

std::vector<std::string> XdndTarget::PathsOfUriList(const std::string& list) {
  std::vector<std::string> paths;
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find('\n', start);
    std::string line = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // A last line without a newline still counts; start then moves to the end of the list and
    // stops the loop.
    start = end == std::string::npos ? list.size() : end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (std::string path = PathOfUri(line); !path.empty()) paths.push_back(std::move(path));
  }
  return paths;
}

void XdndTarget::Reply(::Window source, ::Window target, Atom type, long accepted, Atom action) {
  XEvent reply{};
  reply.xclient.type = ClientMessage;
  reply.xclient.display = dpy_;
  // With an empty event mask, XSendEvent delivers to the client that created this window, so the
  // event is addressed to the source and the target is named in l[0].
  reply.xclient.window = source;
  reply.xclient.message_type = type;
  reply.xclient.format = 32;
  reply.xclient.data.l[0] = static_cast<long>(target);
  reply.xclient.data.l[1] = accepted;
  // The two replies carry the action in different slots: l[4] in a status, l[2] in a finished
  // message. A refusal sends 0 as the action.
  if (type == status_) {
    reply.xclient.data.l[4] = accepted ? static_cast<long>(action) : 0;
  } else {
    reply.xclient.data.l[2] = accepted ? static_cast<long>(action) : 0;
  }
  XSendEvent(dpy_, source, False, NoEventMask, &reply);
  XFlush(dpy_);
}

// Ends the drag on both sides. The reply has to go out before source_ and over_ are cleared, as it
// is built from them.
void XdndTarget::Finish(bool accepted) {
  if (source_) Reply(source_, over_, finished_, accepted ? 1 : 0, actionCopy_);
  source_ = over_ = 0;
  target_ = nullptr;
  offersFiles_ = dropping_ = false;
}

bool XdndTarget::Handle(const XEvent& e) {
  if (e.type == SelectionNotify && e.xselection.selection == selection_) {
    // An answer that belongs to no pending drop, or to another window, is consumed without
    // touching the current drag.
    if (!dropping_ || e.xselection.requestor != over_) return true;
    std::vector<std::string> files;
    if (e.xselection.property != 0) {
      Atom type = 0;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      // The length is in 32-bit units, hence the division by 4. If bytes remain beyond the limit,
      // after is not 0 and the list is refused whole instead of being cut in the middle of a name.
      if (XGetWindowProperty(dpy_, over_, property_, 0, kMaxListBytes / 4, True, AnyPropertyType, &type,
                             &format, &count, &after, &data) == Success &&
          data && format == 8 && after == 0)
        files = PathsOfUriList(std::string(reinterpret_cast<char*>(data), count));
      if (data) XFree(data);
    }
    // The target may have been destroyed while the data was on its way. An empty list, including
    // one from a failed conversion, also counts as a refusal, and the source is still told through
    // Finish.
    const bool accepted = !files.empty() && IsWindow(target_);
    if (accepted) {
      auto drop = std::make_unique<CDropFiles>();
      drop->files = std::move(files);
      drop->point = point_;
      // The message carries a bare pointer. Moving the unique_ptr into drops_ leaves the object at
      // the same address, so the pointer stays valid until Purge.
      PostMessage(target_, WM_DROPFILES, reinterpret_cast<WPARAM>(drop.get()), 0);
      drops_.push_back(std::move(drop));
    }
    Finish(accepted);
    return true;
  }
  if (e.type != ClientMessage || e.xclient.format != 32) return false;
  const XClientMessageEvent& m = e.xclient;
  const auto from = static_cast<::Window>(m.data.l[0]);
  if (m.message_type == enter_) {
    source_ = from;
    over_ = m.window;
    target_ = nullptr;
    dropping_ = false;
    offersFiles_ = false;
    if (m.data.l[1] & 1) {
      // More than three types: the source lists them on its window.
      Atom type = 0;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      // The list belongs to the source, so it is read without being deleted. Xlib returns format
      // 32 items as longs, which is why the data can be searched as Atoms.
      if (XGetWindowProperty(dpy_, source_, typeList_, 0, 1024, False, XA_ATOM, &type, &format, &count,
                             &after, &data) == Success &&
          data && format == 32) {
        const auto* types = reinterpret_cast<const Atom*>(data);
        offersFiles_ = std::find(types, types + count, uriList_) != types + count;
      }
      if (data) XFree(data);
    } else {
      for (int i = 2; i <= 4; ++i) offersFiles_ |= static_cast<Atom>(m.data.l[i]) == uriList_;
    }
    return true;
  }
  if (m.message_type == position_) {
    // Messages from a window other than the current source, or after the drag has ended, are
    // swallowed without a reply.
    if (from != source_) return true;
    over_ = m.window;
    // The screen position is packed as x in the high and y in the low 16 bits: 0x00640032 is x
    // 100, y 50. The casts to int16_t below restore the sign, so 0xFFFF becomes -1.
    const int rootX = static_cast<int>((m.data.l[2] >> 16) & 0xFFFF),
              rootY = static_cast<int>(m.data.l[2] & 0xFFFF);
    // find_ also fills point_, which the later drop hands on as its point; the last position
    // therefore decides both window and point.
    target_ = offersFiles_ ? find_(m.window, static_cast<int16_t>(rootX), static_cast<int16_t>(rootY), point_)
                           : nullptr;
    Reply(source_, over_, status_, target_ ? 1 : 0, actionCopy_);
    return true;
  }
  if (m.message_type == leave_) {
    if (from == source_) source_ = over_ = 0, target_ = nullptr, dropping_ = false;
    return true;
  }
  if (m.message_type == drop_) {
    if (from != source_) return true;
    if (!target_) {
      Finish(false);
      return true;
    }
    dropping_ = true;
    // Only requests the names; the source's answer comes back to Handle as a SelectionNotify on
    // over_. The time is the one sent with the drop.
    XConvertSelection(dpy_, selection_, uriList_, property_, over_, static_cast<Time>(m.data.l[2]));
    XFlush(dpy_);
    return true;
  }
  return false;
}

// Frees only the drops marked finished; the others may still be in use through the pointer in
// their message.
void XdndTarget::Purge() {
  std::erase_if(drops_, [](const std::unique_ptr<CDropFiles>& d) { return d->finished; });
}

}  // namespace ui
