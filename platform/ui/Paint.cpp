/*
 * Paints a window tree into a device context by sending each visible window its frame, erase and
 * paint messages, parents before their children. PaintTree sets the origin and clip ahead of these
 * messages, so a handler draws in its own window's coordinates. EraseControl and PaintControl give
 * the standard classes their look, chosen by class name, and hand owner-drawn parts to the parent
 * as WM_DRAWITEM. PaintWindowToPng runs the same painting on an image and then applies
 * WindowCoverage, which works out the alpha of shaped and layered windows.
 */
#include "ui/Paint.h"

#include "EditField.h"
#include "ListBoxScroll.h"
#include "WindowImpl.h"
#include "gfx/Pixels.h"
#include "gfx/StockIcons.h"
#include "ui/Gdi.h"
#include "ui/Layered.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <utility>

namespace ui {
// Measuring and drawing both take the font from here, so that text widths agree with what is
// shown.
HFONT FontOf(HWND hwnd) {
  return hwnd->font ? hwnd->font : GetStockFont(gfx::DEFAULT_GUI_FONT);
}

// Sets every second pixel along the edges. Right and bottom are exclusive, hence the - 1: for {3,
// 3, 10, 10} the dots are at x = 3, 5, 7 and 9 in rows 3 and 9.
void DrawFocusFrame(CDC& dc, const RECT& r) {
  auto dot = [&](int x, int y) {
    RECT p{x, y, x + 1, y + 1};
    dc.FillSolidRect(&p, RGB(0, 0, 0));
  };
  for (int x = r.left; x < r.right; x += 2) {
    dot(x, r.top);
    dot(x, r.bottom - 1);
  }
  for (int y = r.top; y < r.bottom; y += 2) {
    dot(r.left, y);
    dot(r.right - 1, y);
  }
}

namespace {

void Frame(CDC& dc, const RECT& r, COLORREF color) {
  dc.FrameRect(&r, color);
}

// `origin` is where the window's top left corner lies on the surface. A child's origin adds the
// parent's insets and the child's own position, as its rect is relative to the parent's client
// area.
void PaintTree(HWND hwnd, gfx::DC& dc, POINT origin) {
  // A hidden window ends its branch: its children aren't painted either, whatever their own style.
  if (!IsWindow(hwnd) || !(hwnd->style & WS_VISIBLE)) return;
  RECT window = hwnd->rect;
  int w = window.Width(), h = window.Height();
  RECT in = NonClientInsets(hwnd);
  // Paired with RestoreDC below, so that the origin, clip and font set here don't reach the next
  // window.
  int saved = dc.SaveDC();
  dc.SetViewportOrg(origin.x, origin.y);
  // Intersecting can only shrink a clip, so the old one is dropped first. The origin is already
  // set, which puts the new clip in the window's own coordinates.
  dc.SelectClipRect(nullptr);
  dc.IntersectClipRect(0, 0, w, h);
  CDC frame(&dc);
  // Frame and caption: a window with a frame of its own draws it (WM_NCPAINT, the context over the
  // whole window).
  if (hwnd->customFrame) {
    frame.SelectFont(FontOf(hwnd));
    SendMessage(hwnd, WM_NCPAINT, reinterpret_cast<WPARAM>(&frame), 0);
  } else if (in.left || in.top) {
    RECT outer{0, 0, w, h};
    frame.FillSolidRect(&outer, GetSysColor(COLOR_BTNFACE));
    Frame(frame, outer, GetSysColor(COLOR_BTNSHADOW));
    // A top inset larger than the left one means a caption above the client area. With a left
    // inset of 3 and a top inset of 26 it covers rows 3 to 25.
    if (in.top > in.left) {
      RECT caption{in.left, in.left, w - in.right, in.top};
      frame.FillSolidRect(&caption, RGB(255, 255, 255));
      frame.SelectFont(GetStockFont(gfx::DEFAULT_GUI_FONT));
      frame.SetBkMode(gfx::TRANSPARENT);
      frame.SetTextColor(RGB(0, 0, 0));
      RECT text{caption.left + 6, caption.top, caption.right, caption.bottom};
      frame.DrawText(hwnd->text, &text, gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_NOPREFIX);
    }
  }
  // Client area.
  RECT client{0, 0, std::max(0, w - in.left - in.right), std::max(0, h - in.top - in.bottom)};
  // From here on (0, 0) is the client area's corner. A 200 by 100 window with insets of 3, and 26
  // at the top, has a client area of 194 by 71.
  dc.SetViewportOrg(origin.x + in.left, origin.y + in.top);
  dc.SelectClipRect(nullptr);
  dc.IntersectClipRect(0, 0, client.right, client.bottom);
  CDC clientDc(&dc);
  clientDc.SelectFont(FontOf(hwnd));
  SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(&clientDc), 0);
  // Selected again because the erase handler may have left another font in the context.
  clientDc.SelectFont(FontOf(hwnd));
  SendMessage(hwnd, WM_PAINT, reinterpret_cast<WPARAM>(&clientDc), 0);
  dc.RestoreDC(saved);
  // A copy, so that the loop doesn't depend on a list that a paint handler may change.
  std::vector<HWND> children = hwnd->children;
  for (HWND child : children)
    PaintTree(child, dc, POINT{origin.x + in.left + child->rect.left, origin.y + in.top + child->rect.top});
}

// Labels (buttons, statics without SS_NOPREFIX) take '&' as the mnemonic prefix, which the drawing
// drops ("&&" shows one '&'); what the user typed or chose (edits, list items) is drawn as it is.
void Text(CDC& dc, HWND hwnd, const std::string& text, RECT r, UINT format, COLORREF color) {
  dc.SelectFont(FontOf(hwnd));
  dc.SetBkMode(gfx::TRANSPARENT);
  dc.SetTextColor(color);
  dc.DrawText(text, &r, format);
}

// A module's icon shows its picture; the stock icons are the platform's vector pictures.
void DrawIconPicture(CDC& dc, const Icon& icon) {
  if (!dc.gfx()) return;
  int size = icon.size > 0 ? icon.size : 32;
  if (icon.image) {
    dc.gfx()->DrawBitmap(*icon.image, RECT{0, 0, size, size});
    return;
  }
  // A stock icon is known by its name; a name that isn't in the table draws nothing.
  static const std::pair<std::string_view, gfx::StockIcon> kStock[] = {
      {"IDI_APPLICATION", gfx::StockIcon::Application},
      {"IDI_HAND", gfx::StockIcon::Error},
      {"IDI_QUESTION", gfx::StockIcon::Question},
      {"IDI_EXCLAMATION", gfx::StockIcon::Warning},
      {"IDI_ASTERISK", gfx::StockIcon::Information}};
  for (const auto& [name, picture] : kStock)
    if (icon.name == name) gfx::DrawStockIcon(*dc.gfx(), picture, 0, 0, size);
}

// Owner-drawn rows: the items of `source` (a list box, or the combo box of a dropped list) from
// `first` on, drawn by the source's parent.
void DrawOwnerItems(HWND source, CDC& dc, const RECT& client, int first,
                    const std::function<bool(int)>& marked) {
  // The source supplies the items, heights and ids even when the rows appear in a combo box's
  // separate list window, so the parent sees the control it knows.
  HWND parent = GetParent(source);
  UINT type = source->className == "ComboBox" ? ODT_COMBOBOX : ODT_LISTBOX;
  int top = 0;
  // The test is on a row's top, so a row cut off by the lower edge is still drawn: with rows of 20
  // in a height of 50 the tops are 0, 20 and 40.
  for (size_t i = static_cast<size_t>(std::max(0, first));
       i < source->ctl.items.size() && top < client.bottom; ++i) {
    int height = static_cast<int>(
        SendMessage(source, type == ODT_COMBOBOX ? CB_GETITEMHEIGHT : LB_GETITEMHEIGHT, i, 0));
    DRAWITEMSTRUCT dis;
    dis.CtlType = type;
    dis.CtlID = static_cast<UINT>(source->id);
    dis.itemID = static_cast<UINT>(i);
    dis.itemAction = ODA_DRAWENTIRE;
    // The caller decides what is marked, since a list box and a dropped list keep their selection
    // differently.
    dis.itemState = (marked(static_cast<int>(i)) ? static_cast<UINT>(ODS_SELECTED) : 0u) |
                    (source->style & WS_DISABLED ? static_cast<UINT>(ODS_DISABLED) : 0u);
    dis.hwndItem = source;
    dis.hDC = &dc;
    dis.rcItem = {0, top, client.right, top + height};
    dis.itemData = source->ctl.items[i].data;
    // Sent, not posted: `dis` lives on this stack frame and must be used before the call returns.
    SendMessage(parent, WM_DRAWITEM, static_cast<WPARAM>(source->id), reinterpret_cast<LPARAM>(&dis));
    top += height;
  }
}

// A list item with its tabs at the list's stops (LBS_USETABSTOPS), in dialog units of the list's font:
// none set, every 32; one, every that many; past the last listed stop a tab is a blank.
void TabbedText(CDC& dc, HWND source, HWND drawn, const std::string& text, const RECT& r, COLORREF color) {
  dc.SelectFont(FontOf(drawn));
  // The average letter width, rounded: 52 letters divided by 26 give twice the average. An extent
  // of 364 gives 14 and then (14 + 1) / 2 = 7.
  const int unitX =
      std::max((dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz").cx / 26 + 1) / 2, 1);
  const std::vector<int>& stops = source->ctl.tabStops;
  auto nextStop = [&](int x) {
    if (stops.size() <= 1) {
      // A horizontal dialog unit is a quarter of the average width, so 32 units at a width of 7
      // are 56 pixels. The minimum of 1 keeps the division below valid.
      const int step = std::max((stops.empty() ? 32 : stops[0]) * unitX / 4, 1);
      // The next multiple strictly to the right: with a step of 56, x = 50 goes to 56 and x = 56
      // goes to 112, so a tab moves on even from a stop.
      return (x / step + 1) * step;
    }
    // Takes the first listed stop to the right of x, so the list has to be in ascending order.
    for (int stop : stops)
      if (stop * unitX / 4 > x) return stop * unitX / 4;
    return x + dc.GetTextExtent(" ").cx;
  };
  // Relative to r.left, so the stops don't depend on where the row begins.
  int x = 0;
  for (size_t from = 0;;) {
    const size_t tab = text.find('\t', from);
    const std::string part = text.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
    Text(dc, drawn, part, RECT{r.left + x, r.top, r.right, r.bottom}, gfx::DT_SINGLELINE | gfx::DT_NOPREFIX,
         color);
    if (tab == std::string::npos) return;
    // Measures the part just drawn, in the same font. Two tabs in a row give an empty part between
    // them, and the second moves on from the stop the first one reached.
    x = nextStop(x + dc.GetTextExtent(part).cx);
    from = tab + 1;
  }
}

// Rows of plain text: the marked ones on the highlight; the focus item of a multiple-selection list
// framed while the list has the focus.
void DrawTextItems(HWND source, HWND drawn, CDC& dc, const RECT& client, int first,
                   const std::function<bool(int)>& marked, int focusItem, COLORREF text) {
  const UINT heightMessage = source->className == "ComboBox" ? CB_GETITEMHEIGHT : LB_GETITEMHEIGHT;
  int top = 0;
  for (size_t i = static_cast<size_t>(std::max(0, first));
       i < source->ctl.items.size() && top < client.bottom; ++i) {
    int h = static_cast<int>(SendMessage(source, heightMessage, i, 0));
    // The highlight and the focus frame take the full width, while the text rectangle `r` starts 2
    // pixels in.
    RECT row{0, top, client.right, top + h};
    RECT r{2, top, client.right, top + h};
    const bool isMarked = marked(static_cast<int>(i));
    if (isMarked) dc.FillSolidRect(&row, GetSysColor(COLOR_HIGHLIGHT));
    const COLORREF colour = isMarked ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text;
    if (source->className == "ListBox" && (source->style & LBS_USETABSTOPS))
      TabbedText(dc, source, drawn, source->ctl.items[i].text, r, colour);
    else
      Text(dc, drawn, source->ctl.items[i].text, r, gfx::DT_SINGLELINE | gfx::DT_NOPREFIX, colour);
    // Drawn last, so that neither the highlight nor the text covers the frame.
    if (static_cast<int>(i) == focusItem) Frame(dc, row, RGB(0, 0, 0));
    top += h;
  }
}

// The drop-down button's arrow.
void DropArrow(CDC& dc, const RECT& box, COLORREF colour) {
  const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  // Rows of 7, 5, 3 and 1 pixels, each a pixel lower and a pixel shorter at both ends, make a
  // triangle pointing down.
  for (int row = 0; row < 4; ++row) {
    RECT line{cx - 3 + row, cy - 1 + row, cx + 4 - row, cy + row};
    dc.FillSolidRect(&line, colour);
  }
}

}  // namespace

static bool IsStaticFrame(DWORD style) {
  // The static types are numbers within the masked bits, not separate flags, so they are compared
  // as a whole.
  const DWORD type = style & SS_TYPEMASK;
  return type == SS_BLACKFRAME || type == SS_GRAYFRAME || type == SS_WHITEFRAME || type == SS_ETCHEDFRAME;
}

// The look of the standard classes: WM_ERASEBKGND fills the background, WM_PAINT draws the content.
void EraseControl(HWND hwnd, CDC& dc) {
  RECT client;
  GetClientRect(hwnd, client);
  const std::string& cls = hwnd->className;
  // An empty label shows nothing, so what its parent draws at its place (a sample, a picture) stays.
  if (cls == "Static" && hwnd->text.empty() && (hwnd->style & SS_TYPEMASK) <= SS_RIGHT) return;
  // A frame is only its outline: what the parent draws inside it stays.
  if (cls == "Static" && IsStaticFrame(hwnd->style)) return;
  bool enabled = IsWindowEnabled(hwnd);
  // Marks the classes with a field background. An edit control has it only while it can be typed
  // into; a read-only or disabled one takes the button face.
  bool white = (cls == "Edit" && !(hwnd->style & ES_READONLY) && enabled) || cls == "ListBox" ||
               cls == "ComboLBox" || cls == "SysListView32";
  dc.FillSolidRect(&client, white ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE));
}

// Draws only the content and relies on EraseControl having filled the background. A class without
// a branch here draws nothing.
void PaintControl(HWND hwnd, CDC& dc) {
  RECT client;
  GetClientRect(hwnd, client);
  const std::string& cls = hwnd->className;
  bool enabled = IsWindowEnabled(hwnd);
  COLORREF text = enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT);
  if (cls == "Static" && (hwnd->style & SS_TYPEMASK) == SS_OWNERDRAW) {
    // An owner-drawn label is drawn by its parent.
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_STATIC;
    dis.CtlID = static_cast<UINT>(hwnd->id);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = enabled ? 0u : static_cast<UINT>(ODS_GRAYED);
    dis.hwndItem = hwnd;
    dis.hDC = &dc;
    dis.rcItem = client;
    SendMessage(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(hwnd->id), reinterpret_cast<LPARAM>(&dis));
    return;
  }
  if (cls == "Static" && IsStaticFrame(hwnd->style)) {
    const DWORD type = hwnd->style & SS_TYPEMASK;
    if (type == SS_ETCHEDFRAME) {
      // The light frame lies one pixel right and down, and the dark one is drawn over it, which
      // gives the look of a groove.
      Frame(dc, RECT{client.left + 1, client.top + 1, client.right, client.bottom},
            GetSysColor(COLOR_BTNHIGHLIGHT));
      Frame(dc, RECT{client.left, client.top, client.right - 1, client.bottom - 1},
            GetSysColor(COLOR_BTNSHADOW));
    } else {
      Frame(dc, client,
            type == SS_BLACKFRAME  ? RGB(0, 0, 0)
            : type == SS_GRAYFRAME ? GetSysColor(COLOR_BTNSHADOW)
                                   : GetSysColor(COLOR_WINDOW));
    }
    return;
  }
  if (cls == "Static") {
    if ((hwnd->style & SS_TYPEMASK) == SS_ICON) {
      if (hwnd->ctl.icon) DrawIconPicture(dc, *hwnd->ctl.icon);
    } else {
      UINT format = (hwnd->style & SS_CENTER ? gfx::DT_CENTER : gfx::DT_LEFT) |
                    (hwnd->style & SS_NOPREFIX ? gfx::DT_NOPREFIX : 0u);
      Text(dc, hwnd, hwnd->text, client, format, text);
    }
  } else if (cls == "Edit") {
    if (hwnd->exStyle & WS_EX_CLIENTEDGE) Frame(dc, client, GetSysColor(COLOR_BTNSHADOW));
    editfield::Draw(hwnd, dc, text);
  } else if (cls == "Button") {
    DWORD type = hwnd->style & BS_TYPEMASK;
    if (type == BS_OWNERDRAW) {
      // An owner-drawn button is drawn by its parent.
      DRAWITEMSTRUCT dis;
      dis.CtlType = ODT_BUTTON;
      dis.CtlID = static_cast<UINT>(hwnd->id);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = (enabled ? 0u : static_cast<UINT>(ODS_DISABLED)) |
                      (hwnd->ctl.pushed ? static_cast<UINT>(ODS_SELECTED) : 0u) |
                      (GetFocus() == hwnd ? static_cast<UINT>(ODS_FOCUS) : 0u);
      dis.hwndItem = hwnd;
      dis.hDC = &dc;
      dis.rcItem = client;
      SendMessage(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(hwnd->id),
                  reinterpret_cast<LPARAM>(&dis));
    } else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
      RECT face = client;
      dc.FillSolidRect(&face, hwnd->ctl.pushed ? RGB(204, 228, 247) : RGB(225, 225, 225));
      Frame(dc, face, type == BS_DEFPUSHBUTTON ? GetSysColor(COLOR_HIGHLIGHT) : RGB(173, 173, 173));
      // A button with BS_BITMAP but no picture set goes on to the text branches instead of staying
      // blank.
      if ((hwnd->style & BS_BITMAP) && hwnd->ctl.bitmap && dc.gfx()) {
        const gfx::Bitmap& picture = *hwnd->ctl.bitmap;
        // A picture larger than the button gets a negative offset, so it sticks out evenly on both
        // sides.
        int x = (client.Width() - picture.Width()) / 2, y = (client.Height() - picture.Height()) / 2;
        dc.gfx()->DrawBitmap(picture, RECT{x, y, x + picture.Width(), y + picture.Height()});
      } else if (hwnd->style & BS_MULTILINE) {
        // The lines as a block, centred both ways.
        RECT block = client;
        // The font has to be in place before measuring; Text selects it only when it draws.
        dc.SelectFont(FontOf(hwnd));
        // DT_CALCRECT draws nothing and only sets `block` to the size the wrapped lines need.
        dc.DrawText(hwnd->text, &block, gfx::DT_CENTER | gfx::DT_WORDBREAK | gfx::DT_CALCRECT);
        // DT_VCENTER works for single lines only, so the top is worked out here: a block of 26 in
        // a height of 40 starts at 7.
        RECT lines{client.left, client.top + (client.Height() - block.Height()) / 2, client.right,
                   client.bottom};
        Text(dc, hwnd, hwnd->text, lines, gfx::DT_CENTER | gfx::DT_WORDBREAK, text);
      } else {
        Text(dc, hwnd, hwnd->text, client, gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE, text);
      }
      if (GetFocus() == hwnd) DrawFocusFrame(dc, RECT{3, 3, client.right - 3, client.bottom - 3});
    } else if (type == BS_GROUPBOX) {
      // The frame starts 6 pixels down, so its upper line runs at about the middle of the 14 pixel
      // high caption drawn over it.
      RECT box{client.left, client.top + 6, client.right, client.bottom};
      Frame(dc, box, RGB(220, 220, 220));
      Text(dc, hwnd, hwnd->text, RECT{8, 0, client.right, 14}, gfx::DT_SINGLELINE, text);
    } else {
      int size = 13;
      int top = (client.Height() - size) / 2;
      RECT box{0, top, size, top + size};
      if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
        // A radio button is round: a ring, white inside, a dot when chosen.
        for (int y = 0; y < size; ++y)
          for (int x = 0; x < size; ++x) {
            // Distances are taken from the middle pixel, (6, 6) in the 13 by 13 square.
            const double dx = x - (size - 1) / 2.0, dy = y - (size - 1) / 2.0;
            const double r = std::sqrt(dx * dx + dy * dy);
            // Corners are left alone and keep the background: pixel (0, 0) is about 8.5 away.
            if (r > 6.5) continue;
            // The ring lies between 5.4 and 6.5, so pixel (6, 0) at distance 6 belongs to it. The
            // dot reaches up to 3, and what lies between is filled with the window colour.
            const bool ink = r > 5.4 || (hwnd->ctl.check && r < 3.0);
            if (gfx::DC* g = dc.gfx())
              g->SetPixel(x, top + y, ink ? RGB(51, 51, 51) : GetSysColor(COLOR_WINDOW));
          }
      } else {
        dc.FillSolidRect(&box, GetSysColor(COLOR_WINDOW));
        Frame(dc, box, RGB(51, 51, 51));
        if (hwnd->ctl.check) {
          // Leaves 3 pixels free on each side: a 7 by 7 mark in the 13 by 13 box.
          RECT mark{3, top + 3, size - 3, top + size - 3};
          dc.FillSolidRect(&mark, RGB(51, 51, 51));
        }
      }
      Text(dc, hwnd, hwnd->text, RECT{size + 4, 0, client.right, client.bottom},
           gfx::DT_SINGLELINE | gfx::DT_VCENTER, text);
      if (GetFocus() == hwnd && !hwnd->text.empty()) {
        RECT label{size + 4, 0, client.right, client.bottom};
        // Shrinks `label` to the size of the text, so the focus frame surrounds the words and not
        // the full control.
        dc.DrawText(hwnd->text, &label, gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_CALCRECT);
        const int height = label.Height();
        // The measured rectangle is not centred, but the text was drawn with DT_VCENTER, so it is
        // moved to the same height here.
        label.top = (client.Height() - height) / 2;
        label.bottom = label.top + height;
        DrawFocusFrame(dc, RECT{label.left - 1, label.top - 1, std::min(label.right + 2, client.right),
                                label.bottom + 1});
      }
    }
  } else if (cls == "msctls_progress32") {
    Frame(dc, client, RGB(188, 188, 188));
    // At least 1, so that equal limits don't divide by zero.
    int range = std::max(1, hwnd->ctl.upper - hwnd->ctl.lower);
    // Scales the position to the width inside the frame: halfway through 0 to 100 in a client 202
    // wide, the bar runs from 1 to 101.
    RECT bar{1, 1, 1 + (client.Width() - 2) * (hwnd->ctl.pos - hwnd->ctl.lower) / range, client.bottom - 1};
    dc.FillSolidRect(&bar, RGB(6, 176, 37));
  } else if (cls == "ListBox") {
    // The items from the first shown, beside the scroll bar when it shows.
    RECT items = client;
    // Keeps the rows clear of the scroll bar, which is drawn after them.
    items.right -= listscroll::BarWidth(hwnd);
    const bool multiple = hwnd->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL);
    // A multiple-selection list keeps a flag on each item, and its cursel is only the focus item;
    // in a single-selection list cursel is the selection itself.
    auto marked = [&](int i) {
      return multiple ? hwnd->ctl.items[static_cast<size_t>(i)].selected : i == hwnd->ctl.cursel;
    };
    if (hwnd->style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))
      DrawOwnerItems(hwnd, dc, items, hwnd->ctl.topIndex, marked);
    else
      DrawTextItems(hwnd, hwnd, dc, items, hwnd->ctl.topIndex, marked,
                    multiple && GetFocus() == hwnd ? hwnd->ctl.cursel : -1, text);
    listscroll::DrawBar(hwnd, dc);
  } else if (cls == "ComboBox") {
    Frame(dc, client, RGB(122, 122, 122));
    const bool focused = GetFocus() == hwnd;
    // The combo box type is a number in the low two bits, so it is compared as a whole and not
    // tested bit by bit.
    const bool list = (hwnd->style & 0x3) == CBS_DROPDOWNLIST;
    // Without a selection there is no item to hand to the parent, so the field is drawn by one of
    // the branches below.
    if ((hwnd->style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) && hwnd->ctl.cursel >= 0) {
      // The selection field of an owner-drawn combo box is drawn by its owner too.
      DRAWITEMSTRUCT dis;
      dis.CtlType = ODT_COMBOBOX;
      dis.CtlID = static_cast<UINT>(hwnd->id);
      dis.itemID = static_cast<UINT>(hwnd->ctl.cursel);
      dis.itemAction = ODA_DRAWENTIRE;
      // ODS_COMBOBOXEDIT tells the parent that this is the field and not a row of the list. While
      // the list is dropped the field shows neither selection nor focus.
      dis.itemState = ODS_COMBOBOXEDIT | (enabled ? 0u : static_cast<UINT>(ODS_DISABLED)) |
                      (focused && !hwnd->ctl.dropped ? static_cast<UINT>(ODS_SELECTED | ODS_FOCUS) : 0u);
      dis.hwndItem = hwnd;
      dis.hDC = &dc;
      // Leaves out the one pixel border and, on the right, the 16 pixels of the drop-down button
      // as well.
      dis.rcItem = {1, 1, client.right - 17, client.bottom - 1};
      dis.itemData = hwnd->ctl.items[static_cast<size_t>(hwnd->ctl.cursel)].data;
      SendMessage(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(hwnd->id),
                  reinterpret_cast<LPARAM>(&dis));
    } else if (list) {
      // A drop-down list shows its choice on the highlight while it has the focus.
      RECT field{3, 0, client.right - 17, client.bottom};
      COLORREF colour = text;
      if (focused && !hwnd->ctl.dropped) {
        RECT band{2, 2, client.right - 18, client.bottom - 2};
        dc.FillSolidRect(&band, GetSysColor(COLOR_HIGHLIGHT));
        colour = GetSysColor(COLOR_HIGHLIGHTTEXT);
      }
      Text(dc, hwnd, hwnd->text, field, gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_NOPREFIX, colour);
    } else {
      editfield::Draw(hwnd, dc, text);
    }
    RECT button{client.right - 17, 1, client.right - 1, client.bottom - 1};
    dc.FillSolidRect(&button, hwnd->ctl.dropped ? RGB(204, 228, 247) : RGB(225, 225, 225));
    DropArrow(dc, button, enabled ? RGB(96, 96, 96) : RGB(191, 191, 191));
  } else if (cls == "ComboLBox" && IsWindow(hwnd->ctl.combo)) {
    // The dropped list of a combo box: the combo box's items, the row under the mouse marked.
    HWND combo = hwnd->ctl.combo;
    // Two windows work together here: `combo` has the items and the style, while `hwnd` has the
    // scroll position, the marked row and the scroll bar.
    RECT items = client;
    items.right -= listscroll::BarWidth(hwnd);
    auto marked = [&](int i) { return i == hwnd->ctl.cursel; };
    if (combo->style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))
      DrawOwnerItems(combo, dc, items, hwnd->ctl.topIndex, marked);
    else
      DrawTextItems(combo, hwnd, dc, items, hwnd->ctl.topIndex, marked, -1, text);
    listscroll::DrawBar(hwnd, dc);
  }
}

void PaintWindow(HWND hwnd, gfx::DC& dc) {
  PaintPass pass;
  PaintTree(hwnd, dc, POINT{0, 0});
}

bool PaintWindowToPng(HWND hwnd, std::string_view path) {
  if (!IsWindow(hwnd)) return false;
  RECT r;
  GetWindowRect(hwnd, r);
  // At least one pixel each way, so that an empty window still gets an image.
  auto dc = gfx::DC::CreateImage(std::max(1, r.Width()), std::max(1, r.Height()), GetSysColor(COLOR_BTNFACE));
  bool wasVisible = hwnd->style & WS_VISIBLE;
  hwnd->style |= WS_VISIBLE;  // the window itself is drawn even while hidden
  PaintWindow(hwnd, *dc);
  // Undone right after painting, so a hidden window stays hidden.
  if (!wasVisible) hwnd->style &= ~WS_VISIBLE;
  std::vector<uint8_t> coverage;
  // False means the window is a plain opaque rectangle, and the image can be saved as it was
  // painted.
  if (!WindowCoverage(hwnd, *dc->GetImage(), coverage)) return dc->SavePng(path);
  // What the screen would show through (outside the shape, the layer's alpha) is transparent.
  gfx::Bitmap shown = gfx::CopyBitmap(*dc->GetImage());
  return gfx::ScalePixels(shown, coverage) && shown.SavePng(path);
}

// Fills one alpha byte per pixel, row by row, or returns false with `coverage` empty when there is
// nothing to cut out or blend. That includes child windows, as only a window without a parent is
// considered.
bool WindowCoverage(HWND hwnd, const gfx::Bitmap& painted, std::vector<uint8_t>& coverage) {
  coverage.clear();
  if (!IsWindow(hwnd) || hwnd->parent) return false;
  bool layered = (hwnd->exStyle & WS_EX_LAYERED) && hwnd->layerFlags;
  if (!hwnd->region && !layered) return false;
  int w = painted.Width(), h = painted.Height();
  // The layer's alpha counts only with its flag set; a window with just a region or a colour key
  // stays opaque where it shows.
  BYTE alpha = (layered && (hwnd->layerFlags & LWA_ALPHA)) ? hwnd->layerAlpha : 255;
  bool keyed = layered && (hwnd->layerFlags & LWA_COLORKEY);
  coverage.assign(static_cast<size_t>(w) * static_cast<size_t>(h), alpha);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // A pixel outside the region or in the key colour becomes 0, whatever the layer's alpha. The
      // region is tested in window coordinates, so `painted` must start at the window's top left
      // corner.
      bool out = (hwnd->region && !hwnd->region->Contains(x, y)) ||
                 (keyed && (painted.GetPixel(x, y) & 0xFFFFFF) == (hwnd->layerKey & 0xFFFFFF));
      // In an image 10 pixels wide, pixel (3, 2) is at index 2 * 10 + 3 = 23.
      if (out) coverage[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = 0;
    }
  return true;
}

}  // namespace ui
