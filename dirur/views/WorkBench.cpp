/*
 * Implements the child windows of the workbench: pages and panes that hold an element tree, a
 * scrollable overview of modules, and a tab control with page buttons and an options dialog. In
 * the overview, LayoutItems turns the module items into buttons in content coordinates, painting
 * and hit testing shift them by the scroller's position, and a click switches a module or
 * navigates to it. Layout is lazy: a resize only marks it stale, and the next paint, mouse move or
 * press rebuilds it. The tab control shows its first visibleButtons_ tabs as buttons, offers the
 * rest as commands, and reports a clicked button to its parent.
 */
#include "WorkBench.h"

#include "MarvekLib.h"
#include "Shell.h"
#include "groundwork/Groundwork.h"
#include "groundwork/Modules.h"
#include "groundwork/Services.h"
#include "ui/App.h"
#include "ui/Dialog.h"
#include "ui/Panes.h"
#include "ui/ResourcePictures.h"

#include <algorithm>

namespace dirur {

using namespace ui;
using gfx::DT_BOTTOM;
using gfx::DT_CENTER;
using gfx::DT_NOPREFIX;
using gfx::DT_SINGLELINE;
using gfx::DT_WORDBREAK;

namespace {
// The right and bottom edges lie outside, so of two rectangles that touch only one claims a point:
// with left 0 and right 10, x = 9 is inside and x = 10 is not.
bool WorkBenchInside(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// A horizontal gradient, flat for the first tenth.
void FillGradient(CDC& dc, const RECT& r) {
  const gw::CVisualColors& colors = gw::GetVisualColors();
  int width = r.right - r.left;
  int flat = width / 10;
  for (int x = 0; x < width; ++x) {
    // t runs from 0 to 255 over the part after the flat tenth. With width 100, flat is 10: x = 10
    // gives 0 and x = 99 gives 89 * 255 / 89 = 255. The second test keeps the divisor above zero.
    int t = x <= flat || width - flat <= 1 ? 0 : (x - flat) * 255 / (width - flat - 1);
    // Blends one colour channel in integers: a = 200, b = 100 and t = 51 give 200 - 20 = 180.
    auto mix = [&](int a, int b) { return a + (b - a) * t / 255; };
    COLORREF c = RGB(mix(gfx::GetRValue(colors.gradientLeft), gfx::GetRValue(colors.gradientRight)),
                     mix(gfx::GetGValue(colors.gradientLeft), gfx::GetGValue(colors.gradientRight)),
                     mix(gfx::GetBValue(colors.gradientLeft), gfx::GetBValue(colors.gradientRight)));
    RECT line{r.left + x, r.top, r.left + x + 1, r.bottom};
    dc.FillSolidRect(&line, c);
  }
}

// A form view's controls: those of its template in the language module, placed in dialog units.
// False when the template is missing or damaged.
bool CreateFormControls(CWnd& form, UINT templateId) {
  ui::DialogTemplate tmpl;
  if (!ui::ParseDialogTemplate(os::FindResource(getLanguageResourceHandle(), os::RT_DIALOG, templateId),
                               tmpl))
    return false;
  SIZE base = ui::DialogBaseUnits(tmpl);
  // A base unit is 4 dialog units wide and 8 high. Multiplying before dividing keeps the fraction:
  // x = 5 with a base width of 6 gives 30 / 4 = 7 pixels, where 6 / 4 first would give 5.
  for (const ui::DialogItemTemplate& item : tmpl.items)
    ui::CreateWindowEx(item.exStyle, item.className, item.title, item.style | WS_CHILD, item.x * base.cx / 4,
                       item.y * base.cy / 8, item.cx * base.cx / 4, item.cy * base.cy / 8, form.m_hWnd,
                       item.id);
  return true;
}

// Starts from the stock GUI font and replaces the height, and for bold the weight, so the typeface
// stays the system's. As usual for a LOGFONT, a positive height means the cell height and a
// negative one the character height; callers here use both.
void MakeFont(CFont& font, bool bold, int height) {
  gfx::LOGFONT lf;
  GetObject(GetStockFont(gfx::DEFAULT_GUI_FONT), lf);
  lf.lfHeight = height;
  if (bold) lf.lfWeight = gfx::FW_BOLD;
  font.CreateFontIndirect(&lf);
}
}  // namespace

// ---- tree view

BOOL CWorkBenchTreeView::Create(CWnd* parent, const RECT& rect, UINT id) {
  if (!CreateEx(0, "CWorkBenchTreeView", "", WS_CHILD | WS_VISIBLE, rect, parent, id)) return FALSE;
  // The window counts as created even if the template yields no controls; WM_SIZE then finds no
  // tree control and leaves it at that.
  CreateFormControls(*this, kTemplate);
  return TRUE;
}

LRESULT CWorkBenchTreeView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    // The tree fills the client area; its top-left stays.
    HWND tree = ui::GetDlgItem(m_hWnd, kTreeId);
    if (tree) {
      RECT client;
      GetClientRect(&client);
      ui::SetWindowPos(tree, nullptr, 0, 0, client.right, client.bottom, SWP_NOMOVE | SWP_NOZORDER);
    }
    return result;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// ---- element tree pane

BOOL CWorkBenchPaneST::CreatePane(CWnd* parent, DWORD style, UINT id, std::string_view text,
                                  const RECT& rect) {
  if (!CreateEx(0, "CWorkBenchPaneST", text, style | WS_CHILD, rect, parent, id)) return FALSE;
  RECT client;
  GetClientRect(&client);
  // The rectangle may still be empty here, as it is when Create calls; WM_SIZE stretches the tree
  // to the client area later.
  return tree_.Create(this, client, 1);
}

BOOL CWorkBenchPaneST::Create(CWnd* parent, DWORD style, UINT id, intptr_t userValue) {
  userValue_ = userValue;
  return CreatePane(parent, style, id, "CWorkBenchPaneST", RECT{});
}

void CWorkBenchPaneST::RefreshTree() {
  if (!root_) return;
  gw::NotifyElement(root_, gw::kNotifyRefreshTree, 0, 0);
  tree_.Fill(root_);
  if (tree_.m_hWnd) tree_.Invalidate(FALSE);
  // Read after Fill, so this is the selection the refilled tree reports. Without one the root is
  // selected below.
  gw::CElement* selected = tree_.GetSelectedElement();
  // Clearing and setting again runs the selection notifications anew.
  tree_.SelectElement(nullptr);
  tree_.SelectElement(selected ? selected : root_);
}

void CWorkBenchPaneST::OnShow(bool show) {
  // Show messages can arrive while the pane's window exists and its tree does not yet. WM_SIZE is
  // guarded in the same way in WindowProc.
  if (!tree_.m_hWnd) return;
  tree_.ShowWindow(show ? SW_SHOW : SW_HIDE);
  if (show) RefreshTree();
}

LRESULT CWorkBenchPaneST::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SHOWWINDOW) OnShow(wParam != 0);
  if (message == WM_SIZE && tree_.m_hWnd) {
    RECT client;
    GetClientRect(&client);
    tree_.MoveWindow(&client);
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CWorkBenchPaneST::OnPaint(CDC* dc) {
  if (!dc) return;
  RECT client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
}

BOOL CWorkBenchPaneRestore::Create(CWnd* parent, DWORD style, UINT id, intptr_t userValue) {
  userValue_ = userValue;
  if (!CreatePane(parent, style, id, "", RECT{0, 22, 0, 22})) return FALSE;
  // The help id carries the window id in its upper 16 bits: id 3 gives 0x30000.
  SetWindowContextHelpId(static_cast<DWORD>(id) << 16);
  MakeFont(title_, true, 11);
  return TRUE;
}

// The tree is refreshed first by the base class. Opening the recovery root and bringing the main
// view forward need a main window and are skipped while there is none.
void CWorkBenchPaneRestore::OnShow(bool show) {
  CWorkBenchPaneST::OnShow(show);
  if (show && AfxGetMainWnd()) {
    gw::OpenRecoveryRoot();
    if (IModuleTabWindow* tabs = GetShell().moduleTabWindow) tabs->ShowViewClass("CMainView");
  }
}

void CWorkBenchPaneRestore::OnPaint(CDC* dc) {
  if (!dc) return;
  RECT client;
  GetClientRect(&client);
  FillGradient(*dc, client);
  dc->SelectObject(&title_);
  // Mode 1 is TRANSPARENT: the gradient stays visible behind the letters.
  dc->SetBkMode(1);
  std::string title = Tr("Verfügbare Projekte");
  SIZE s = dc->GetTextExtent(title);
  RECT r{4, 4, 4 + s.cx, 4 + s.cy};
  dc->DrawText(title, &r, DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
}

// ---- module button

SIZE CWbModuleAktivButton::OnCalculateSize(CDC& dc, SIZE defaultSize, bool boldFont) const {
  // Buttons that are invisible or hidden take no room, and separators keep the default size. For a
  // button with text the base size counts only towards the width; the height comes from the text
  // alone. With a base width of 16 and text of 60 by 13 the result is 64 + 12 = 76 by 13 + 11 =
  // 24.
  if (!visible || hidden) return SIZE{0, 0};
  if (style & TBBS_SEPARATOR) return defaultSize;
  SIZE base{0, 0};
  if (image >= 0)
    base = defaultSize;
  else if (extraSize)
    base = SIZE{16, 16};
  if (horizontalBar)
    base.cy = defaultSize.cy;
  else
    base.cx = defaultSize.cx;
  if (!showText || text.empty()) return base;
  CFont font;
  MakeFont(font, boldFont, -11);
  dc.SelectObject(&font);
  // DT_CALCRECT draws nothing but fits this rectangle to the text. Its width, three default
  // widths, is where DT_WORDBREAK wraps, and the height grows with the lines.
  RECT r{0, 0, 3 * defaultSize.cx, 0};
  dc.DrawText(text, &r, gfx::DT_CALCRECT | DT_CENTER | DT_NOPREFIX | DT_WORDBREAK);
  int w = r.right - r.left, h = r.bottom - r.top;
  return SIZE{std::max(w + 4, static_cast<int>(base.cx)) + 12, h + 11};
}

void CWbModuleAktivButton::OnDraw(CDC& dc, const RECT& rect, const ui::CImageList& images,
                                  bool highlighted) const {
  // A pressed button takes the pressed colours even when it is highlighted as well; one that is
  // neither gets no background, so the pane's gradient shows behind its image.
  if (highlighted || (style & TBBS_PRESSED)) {
    bool pressed = (style & TBBS_PRESSED) != 0;
    dc.FillSolidRect(&rect, pressed ? gw::GetVisualColors().scrollThumb : gw::GetVisualColors().gradientLeft);
    dc.FrameRect(&rect, GetSysColor(pressed ? COLOR_BTNSHADOW : COLOR_HIGHLIGHT));
  }
  images.Draw(&dc, image, POINT{rect.left, rect.top});
}

// ---- scroller

void CWbScroller::SetSizes(int totalHeight, int visibleHeight, int stepSize) {
  // Negative sizes become 0 and the step at least 1, because Scroll divides by it.
  total = std::max(totalHeight, 0);
  visible = std::max(visibleHeight, 0);
  step = std::max(stepSize, 1);
  // When the content shrinks, the position moves back to the last full view: total 200, visible
  // 100 and pos 150 give pos 100.
  if (pos + visible > total) pos = std::max(total - visible, 0);
  // Track pixels per content pixel. The track is 20 shorter than the view because Layout leaves 10
  // pixels at each end for the arrows: visible 200 and total 400 give 180 / 400 = 0.45. At a
  // visible height of 20 or less the ratio is no longer positive, which ThumbVisible and
  // OnMouseMove check before dividing.
  ratio = total > 0 ? static_cast<double>(visible - 20) / total : 1.0;
  active = visible < total;
  if (!active) pos = 0;
}

void CWbScroller::Layout(const RECT& client) {
  // Uses pos and ratio as they stand, so it has to follow SetSizes and each change of pos. At
  // ratio 0.45 with 200 of 400 visible, the thumb is 90 high, and pos 200 puts it 90 below the
  // bar's top, ending at the bar's bottom.
  bar = RECT{client.right - 10 + 1, client.top + 10, client.right - 1, client.bottom - 10};
  int top = bar.top + static_cast<int>(pos * ratio);
  thumb = RECT{bar.left, top, bar.right, top + static_cast<int>(visible * ratio)};
}

int CWbScroller::ThumbVisible() const {
  // Turns the thumb's height back into content pixels. Whole pixels are lost on the way: with
  // visible 200 and total 700 the thumb is 51 high, which reads back as 198.
  return ratio > 0 ? static_cast<int>((thumb.bottom - thumb.top) / ratio) : visible;
}

void CWbScroller::Scroll(int direction) {
  int next = pos + direction * step;
  if (next < 0) next = 0;
  // Snaps down to a multiple of the step, which lines the view up with a row after a free drag.
  // With step 36, pos 100 and direction 1, 136 becomes 108. The limit below comes afterwards, so
  // the last position need not be a multiple.
  next -= next % step;
  if (next > total - visible) next = std::max(total - visible, 0);
  pos = next;
  if (owner && owner->m_hWnd) {
    RECT client;
    owner->GetClientRect(&client);
    Layout(client);
    owner->Invalidate(FALSE);
  }
}

bool CWbScroller::OnLButtonDown(POINT pt) {
  if (!active) return false;
  // The arrows have no windows of their own: they are the 10-pixel strips directly above and below
  // the bar.
  RECT up{thumb.left, bar.top - 10, thumb.right, bar.top};
  RECT down{thumb.left, bar.bottom, thumb.right, bar.bottom + 10};
  if (WorkBenchInside(up, pt) || WorkBenchInside(down, pt)) {
    bool isUp = WorkBenchInside(up, pt);
    if (isUp && pos > 0) Scroll(-1);
    if (!isUp && pos < total - ThumbVisible()) Scroll(1);
    upPressed = isUp;
    downPressed = !isUp;
    timerFast = false;
    // The press has already scrolled once. The long first interval separates a click from holding
    // the button; OnTimer then changes to 120 ms for the repeats.
    if (owner && owner->m_hWnd) owner->SetTimer(kTimerId, 600);
    return true;
  }
  if (WorkBenchInside(thumb, pt)) {
    dragging = true;
    // Point and position at the press are both kept, so each move is computed from the start and
    // rounding does not add up over a long drag.
    dragStart = pt;
    dragStartPos = pos;
    return true;
  }
  return false;
}

void CWbScroller::OnMouseMove(POINT pt) {
  if (!dragging || ratio <= 0) return;
  // Pointer pixels become content pixels: at ratio 0.5, a move of 10 pixels scrolls by 20. A
  // result outside the content is dropped rather than clamped, so pos keeps its last valid value.
  int next = dragStartPos + static_cast<int>((pt.y - dragStart.y) / ratio);
  if (next >= 0 && next + ThumbVisible() <= total) {
    pos = next;
    if (owner && owner->m_hWnd) {
      RECT client;
      owner->GetClientRect(&client);
      Layout(client);
      owner->Invalidate(FALSE);
    }
  }
}

void CWbScroller::OnLButtonUp() {
  dragging = false;
  // OnTimer scrolls only while one of these flags is set.
  upPressed = downPressed = false;
  if (owner && owner->m_hWnd) owner->KillTimer(kTimerId);
}

void CWbScroller::OnTimer() {
  // The first tick after a press replaces the 600 ms timer by the fast one; timerFast keeps later
  // ticks from setting it again.
  if (!timerFast && owner && owner->m_hWnd) {
    owner->KillTimer(kTimerId);
    owner->SetTimer(kTimerId, 120);
    timerFast = true;
  }
  if (upPressed) Scroll(-1);
  if (downPressed) Scroll(1);
}

// ---- module overview

BOOL CWorkBenchPaneMU::Create(CWnd* parent, const RECT& rect, UINT id, std::vector<CWbModuleItem>* items) {
  // The vector stays the caller's: the pane keeps its address, and the buttons built in
  // LayoutItems point at its items.
  items_ = items;
  if (!CreateEx(0, "CWorkBenchPaneMU", "", WS_CHILD | WS_VISIBLE, rect, parent, id)) return FALSE;
  CreateFormControls(*this, kTemplate);
  images_.Create(24, 24);
  // The order fixes the image indices: 0 is the picture for a module that is on, 1 for one that is
  // off. OnPaint relies on this.
  for (UINT bitmap : {kBitmapOn, kBitmapOff}) {
    gfx::Bitmap picture;
    ui::LoadBitmap(getLanguageResourceHandle(), bitmap, picture, gfx::RGB(255, 0, 255));
    images_.Add(std::move(picture));
  }
  MakeFont(bold_, true, 14);
  MakeFont(regular_, false, 14);
  scroller_.owner = this;
  dirty_ = true;
  return TRUE;
}

void CWorkBenchPaneMU::EnsureLayout() {
  // Mouse messages may come before the first paint or right after a resize; hit testing then needs
  // the buttons laid out first.
  if (!dirty_) return;
  CClientDC dc(this);
  LayoutItems(dc);
}

void CWorkBenchPaneMU::LayoutItems(CDC& dc) {
  dirty_ = false;
  // Measured once, from a capital letter in the bold font; the row height below is built on it.
  if (textHeight_ == 0) {
    dc.SelectObject(&bold_);
    SIZE s = dc.GetTextExtent("S");
    textHeight_ = s.cy;
    textWidth_ = s.cx;
  }
  // The hot pointers refer to the buttons destroyed here, so they are reset together with them.
  buttons_.clear();
  hotButton_ = hotCaption_ = nullptr;
  if (!items_) return;
  RECT client;
  GetClientRect(&client);
  const int h = textHeight_;
  int bottom = 0;
  for (CWbModuleItem& item : *items_) {
    // Tests bits 16 to 23 of the id: 0x10005 is left out, 0x1005 is listed.
    if (item.moduleId & 0xFF0000u) continue;  // not listed
    auto b = std::make_unique<CWbModuleAktivButton>();
    b->item = &item;
    b->id = item.moduleId;
    b->text = item.caption;
    // A row is two text lines and 4 pixels high, with a gap of 4 before it. With h = 16 the rows
    // run from 4 to 40, then from 44 to 80.
    int top = bottom + 4;
    bottom = top + 2 * h + 4;
    b->rect = RECT{client.left, top, client.right, bottom};
    b->captionRect = RECT{client.left + 24, top, client.right, bottom};
    buttons_.push_back(std::move(b));
  }
  // When the rows do not fit, they give up 10 pixels at the right, the column in which OnPaint
  // draws the scroll bar.
  if (bottom > client.bottom - client.top)
    for (auto& b : buttons_) b->rect.right = b->captionRect.right = client.right - 10;
  // The step equals the distance from one row to the next, 2 * 16 + 8 = 40 for h = 16, so an arrow
  // moves the view by one row.
  scroller_.SetSizes(bottom, client.bottom - client.top, 2 * h + 8);
  scroller_.Layout(client);
}

// Expects content coordinates, that is, with the scroll position already added, as does
// HitCaption.
CWbModuleAktivButton* CWorkBenchPaneMU::HitButton(POINT pt) const {
  for (auto& b : buttons_)
    if (WorkBenchInside(b->rect, pt)) return b.get();
  return nullptr;
}

// The caption area starts 24 pixels to the right of the button's edge, so whatever hits a caption
// hits its button too, but a point on the icon hits only the button.
CWbModuleAktivButton* CWorkBenchPaneMU::HitCaption(POINT pt) const {
  for (auto& b : buttons_)
    if (WorkBenchInside(b->captionRect, pt) &&
        WorkBenchInside(RECT{b->captionRect.left, b->rect.top, b->captionRect.right, b->rect.bottom}, pt))
      return b.get();
  return nullptr;
}

void CWorkBenchPaneMU::OnTimer(UINT_PTR id) {
  if (id == CWbScroller::kTimerId) {
    scroller_.OnTimer();
    return;
  }
  CWnd::OnTimer(id);
}

LRESULT CWorkBenchPaneMU::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // Buttons are stored as if unscrolled, so they are tested with content, while the scroller,
  // whose bar stays in place, takes pt. At pos 40 a click at y = 10 looks for a button at y = 50.
  POINT content{pt.x, pt.y + (scroller_.active ? scroller_.pos : 0)};
  switch (message) {
    case WM_SIZE:
      dirty_ = true;
      break;
    case WM_SHOWWINDOW:
      if (wParam && AfxGetMainWnd())
        if (IModuleTabWindow* tabs = GetShell().moduleTabWindow) tabs->ShowViewClass("CMainView");
      break;
    case WM_MOUSEMOVE: {
      EnsureLayout();
      if (scroller_.dragging) {
        scroller_.OnMouseMove(pt);
        return 0;
      }
      CWbModuleAktivButton* caption = HitCaption(content);
      for (auto& b : buttons_) b->hotCaption = b.get() == caption;
      CWbModuleAktivButton* button = HitButton(content);
      // Repaints only when the pointer has crossed into another button or caption, not on every
      // move.
      if (caption != hotCaption_ || button != hotButton_) Invalidate(FALSE);
      hotCaption_ = caption;
      hotButton_ = button;
      return 0;
    }
    case WM_SETCURSOR:
      if (hotCaption_) return 1;  // the library's link cursor
      break;
    case WM_LBUTTONDOWN:
      EnsureLayout();
      // A press without a move before it (a pen, a touch screen) hits what lies under it.
      hotCaption_ = HitCaption(content);
      hotButton_ = HitButton(content);
      SetFocus();
      // With the capture, the release reaches this window even if the pointer has left it, so
      // pressed marks and the scroll timer are cleared.
      ui::SetCapture(m_hWnd);
      if (hotButton_) {
        hotButton_->style |= TBBS_PRESSED;
        Invalidate(FALSE);
      }
      // The scroller may see each press: while it is active the buttons end left of its bar, so
      // one point cannot hit both.
      scroller_.OnLButtonDown(pt);
      return 0;
    case WM_LBUTTONUP: {
      if (ui::GetCapture() == m_hWnd) ui::ReleaseCapture();
      scroller_.OnLButtonUp();
      for (auto& b : buttons_) b->style &= ~TBBS_PRESSED;
      CWbModuleAktivButton* caption = HitCaption(content);
      CWbModuleAktivButton* button = HitButton(content);
      // The caption comes first because its area lies inside the button's. A click on the text
      // switches the module on and goes to its page; a click on the icon toggles the module.
      // Either counts only if the release is on the item that is hot.
      if (caption && caption == hotCaption_ && caption->item) {
        CWbModuleItem& item = *caption->item;
        // The project is marked as changed only if the switch returns true, whereas the toggle
        // below marks it each time.
        if (gw::SwitchModuleForProject(item.moduleId, true)) gw::SetProjectChanged();
        item.flags |= 1;
        gw::CElementTree* tree = findTree ? findTree(item.element) : nullptr;
        gw::CAusgabePageHelper where;
        where.moduleId = static_cast<int>(item.moduleId);
        where.elementId = tree && tree->GetSelectedElement() ? tree->GetSelectedElement()->id : 0;
        gw::GetCentralObject().Navigate(where);
      } else if (button && button == hotButton_ && button->item) {
        CWbModuleItem& item = *button->item;
        bool on = (item.flags & 1) == 0;
        gw::SwitchModuleForProject(item.moduleId, on);
        if (on) {
          item.flags |= 1;
          // Without this the row would stay highlighted after being switched on; the next mouse
          // move makes it hot again.
          hotButton_ = nullptr;
        } else {
          item.flags &= ~1u;
        }
        Invalidate(FALSE);
        gw::SetProjectChanged();
        gw::RefreshProjectViews();
        if (repaintProjectList) repaintProjectList();
      }
      return 0;
    }
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CWorkBenchPaneMU::OnPaint(CDC* dc) {
  if (!dc) return;
  if (dirty_) LayoutItems(*dc);
  RECT client;
  GetClientRect(&client);
  FillGradient(*dc, client);
  dc->SetBkMode(1);
  dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
  const int shift = scroller_.active ? scroller_.pos : 0;
  for (auto& b : buttons_) {
    RECT r = b->rect;
    r.top -= shift;
    r.bottom -= shift;
    b->image = (b->item && (b->item->flags & 1)) ? 0 : 1;
    b->OnDraw(*dc, r, images_, b.get() == hotButton_);
    // A caption has one or two lines, split at its first line break: the first part is drawn bold,
    // the rest regular. Without a break the second part stays empty.
    std::string first = b->text, second;
    if (std::size_t nl = b->text.find('\n'); nl != std::string::npos) {
      first = b->text.substr(0, nl);
      second = b->text.substr(nl + 1);
    }
    RECT c{b->captionRect.left, r.top, b->captionRect.right - 2, r.top + textHeight_ + 2};
    dc->SelectObject(&bold_);
    dc->DrawText(first, &c, DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
    c.top += textHeight_;
    c.bottom += textHeight_;
    dc->SelectObject(&regular_);
    dc->DrawText(second, &c, DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (!scroller_.active) return;
  const gw::CVisualColors& colors = gw::GetVisualColors();
  RECT column{client.right - 10, client.top, client.right, client.bottom};
  dc->FillSolidRect(&column, colors.scrollColumn);
  dc->FillSolidRect(&scroller_.bar, RGB(255, 255, 255));
  RECT thumb = scroller_.thumb;
  RECT inner{thumb.left, thumb.top + 2, thumb.right, thumb.bottom - 2};
  dc->FillSolidRect(&inner, colors.scrollThumb);
  dc->FrameRect(&thumb, colors.scrollColumn);
  for (int i = 0; i < 3; ++i) {
    int w = 6 - 2 * i;
    int cx = column.left + 5;
    RECT up{cx - w / 2, client.top + 6 - i + 1 - 2, cx + w / 2, client.top + 6 - i};
    RECT down{cx - w / 2, client.bottom - 7 + i, cx + w / 2, client.bottom - 6 + i};
    dc->FillSolidRect(&up, RGB(0, 0, 0));
    dc->FillSolidRect(&down, RGB(0, 0, 0));
  }
}

// ---- tab control

BOOL CWorkBenchBarTabCtrl::Create(CWnd* parent, const RECT& rect, UINT id) {
  return CreateEx(0, "CWorkBenchBarTabCtrl", "", WS_CHILD | WS_VISIBLE, rect, parent, id);
}

void CWorkBenchBarTabCtrl::AddTab(const std::string& caption) {
  tabs_.push_back(caption);
  // Buttons belong to the first visibleButtons_ tabs. If some tabs had none, the added button goes
  // to the next of those and not to the new tab.
  ++visibleButtons_;
  if (active_ < 0) active_ = 0;
}

void CWorkBenchBarTabCtrl::SetVisiblePageButtons(int count) {
  // The clamp lets callers pass one more, one fewer or a dragged count without checking the
  // limits.
  visibleButtons_ = std::clamp(count, 0, GetTabsNum());
  ++layouts_;
  if (m_hWnd) Invalidate(FALSE);
}

bool CWorkBenchBarTabCtrl::SetActiveTab(int tab) {
  // An index out of range leaves the active tab as it was. The parent is not told from here; the
  // mouse handler sends that message itself.
  if (tab < 0 || tab >= GetTabsNum()) return false;
  active_ = tab;
  if (m_hWnd) Invalidate(FALSE);
  return true;
}

bool CWorkBenchBarTabCtrl::IsCommandEnabled(UINT id) const {
  if (id == kShowMore) return visibleButtons_ < GetTabsNum();
  if (id == kShowFewer) return visibleButtons_ > 0;
  if (id == kOptions) return true;
  // Page commands number the tabs that have no button: with 5 tabs and 3 buttons, the first two
  // commands are enabled and stand for tabs 3 and 4.
  if (id >= kFirstPageCommand && id <= kLastPageCommand)
    return static_cast<int>(id - kFirstPageCommand) < GetTabsNum() - visibleButtons_;
  return false;
}

std::vector<UINT> CWorkBenchBarTabCtrl::ToolBarCommands() const {
  std::vector<UINT> commands;
  for (int i = visibleButtons_; i < GetTabsNum(); ++i) {
    UINT id = kFirstPageCommand + static_cast<UINT>(i - visibleButtons_);
    if (id > kLastPageCommand) break;
    commands.push_back(id);
  }
  return commands;
}

RECT CWorkBenchBarTabCtrl::PageButtonRect(int tab) const {
  RECT client{};
  if (m_hWnd) GetClientRect(&client);
  // A tab without a button gets an empty rectangle, which no point can hit. With three buttons,
  // the first starts four button heights above the bottom edge and the last two, since the lowest
  // row belongs to the tool bar.
  if (tab < 0 || tab >= visibleButtons_) return RECT{};
  // Page buttons stack at the bottom above the tool bar row.
  int bottom = client.bottom - kPageButtonHeight;
  int top = bottom - (visibleButtons_ - tab) * kPageButtonHeight;
  return RECT{client.left, top, client.right, top + kPageButtonHeight};
}

void CWorkBenchBarTabCtrl::OnPaint(CDC* dc) {
  if (!dc) return;
  RECT client;
  GetClientRect(&client);
  // Covers the buttons, the tool bar row and the 4-pixel splitter above them, the same strip
  // WindowProc tests for a drag.
  RECT band{client.left, client.bottom - kPageButtonHeight * (visibleButtons_ + 1) - 4, client.right,
            client.bottom};
  dc->FillSolidRect(&band, GetSysColor(COLOR_BTNFACE));
  dc->SelectFont(GetStockFont(gfx::DEFAULT_GUI_FONT));
  dc->SetBkMode(gfx::TRANSPARENT);
  for (int i = 0; i < visibleButtons_ && i < GetTabsNum(); ++i) {
    RECT r = PageButtonRect(i);
    if (i == active_) dc->FillSolidRect(&r, GetSysColor(COLOR_HIGHLIGHT));
    dc->FrameRect(&r, GetSysColor(COLOR_BTNSHADOW));
    dc->SetTextColor(GetSysColor(i == active_ ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
    RECT text{r.left + 8, r.top, r.right - 4, r.bottom};
    dc->DrawText(tabs_[static_cast<size_t>(i)], &text,
                 gfx::DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | gfx::DT_WORD_ELLIPSIS);
  }
}

void CWorkBenchBarTabCtrl::RunOptions() {
  CLangResourceScope scope;
  CWorkBenchOptionsDlg dialog(this);
  if (dialog.DoModal() == IDOK) SetOrder(dialog.Order());
}

// ---- options dialog

BOOL CWorkBenchOptionsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  checks_.clear();
  order_.clear();
  UpdateButtons();
  return TRUE;
}

bool CWorkBenchOptionsDlg::IsChecked(int row) const {
  return row >= 0 && row < static_cast<int>(checks_.size()) && checks_[static_cast<std::size_t>(row)];
}

void CWorkBenchOptionsDlg::UpdateButtons() {
  // With no rows there is nothing to move.
  int rows = static_cast<int>(ui::SendMessage(ui::GetDlgItem(m_hWnd, kCheckList), LB_GETCOUNT));
  int sel = static_cast<int>(ui::SendMessage(ui::GetDlgItem(m_hWnd, kCheckList), LB_GETCURSEL));
  // Up needs a row above the selection and down one below it: of 3 rows, the last allows only up.
  // With no selection the index is negative and both are disabled.
  ui::EnableWindow(ui::GetDlgItem(m_hWnd, kMoveUp), sel > 0);
  ui::EnableWindow(ui::GetDlgItem(m_hWnd, kMoveDown), sel >= 0 && sel + 1 < rows);
}

BOOL CWorkBenchOptionsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  constexpr WORD kDoubleClick = 2;  // LBN_DBLCLK
  UINT id = LOWORD(wParam);
  WORD code = HIWORD(wParam);
  HWND list = ui::GetDlgItem(m_hWnd, kCheckList);
  if (id == static_cast<UINT>(kCheckList)) {
    if (code == LBN_SELCHANGE) UpdateButtons();
    if (code == kDoubleClick) {
      int sel = static_cast<int>(ui::SendMessage(list, LB_GETCURSEL));
      if (sel >= 0 && sel < static_cast<int>(checks_.size()))
        checks_[static_cast<std::size_t>(sel)] = !checks_[static_cast<std::size_t>(sel)];
    }
    return TRUE;
  }
  if (id == static_cast<UINT>(kReset)) {
    ui::SendMessage(list, LB_SETCURSEL, 0);
    UpdateButtons();
    return TRUE;
  }
  if (id == static_cast<UINT>(kMoveUp) || id == static_cast<UINT>(kMoveDown)) return TRUE;  // no rows
  return CDialog::OnCommand(wParam, lParam);
}

void CWorkBenchOptionsDlg::OnOK() {
  order_.clear();
  CDialog::OnOK();
}

void CWorkBenchBarTabCtrl::SetOrder(const std::vector<int>& order) {
  // All or nothing: the order needs one entry for each tab, each a valid index, or the tabs stay
  // as they are. {2, 0, 1} puts the third tab first.
  if (order.size() == tabs_.size()) {
    std::vector<std::string> sorted;
    for (int i : order)
      if (i >= 0 && i < GetTabsNum()) sorted.push_back(tabs_[static_cast<std::size_t>(i)]);
    if (sorted.size() == tabs_.size()) tabs_ = std::move(sorted);
  }
  ++layouts_;
}

BOOL CWorkBenchBarTabCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  // A disabled command is swallowed here, so the cases below need no check of their own.
  if (id >= kShowMore && id <= kLastPageCommand && !IsCommandEnabled(id)) return TRUE;
  switch (id) {
    case kShowMore:
      SetVisiblePageButtons(visibleButtons_ + 1);
      return TRUE;
    case kShowFewer:
      SetVisiblePageButtons(visibleButtons_ - 1);
      return TRUE;
    case kOptions:
      RunOptions();
      return TRUE;
    default:
      if (id >= kFirstPageCommand && id <= kLastPageCommand) {
        // The form shown must hand over its data before the page changes; without a callback
        // nothing can refuse.
        if (!GetShell().takeFormData || GetShell().takeFormData())
          SetActiveTab(visibleButtons_ + static_cast<int>(id - kFirstPageCommand));
        return TRUE;
      }
      return CWnd::OnCommand(wParam, lParam);
  }
}

LRESULT CWorkBenchBarTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_LBUTTONDOWN: {
      // Nothing moves while the form shown refuses its data.
      if (GetShell().takeFormData && !GetShell().takeFormData()) return 0;
      RECT first = PageButtonRect(0);
      RECT splitter{first.left, first.top - 4, first.right, first.top};
      // Without buttons the rectangle of button 0 is empty, so the splitter is placed directly
      // above the tool bar row, where it can still be dragged up.
      if (visibleButtons_ == 0) {
        RECT client;
        GetClientRect(&client);
        splitter = RECT{client.left, client.bottom - kPageButtonHeight - 4, client.right,
                        client.bottom - kPageButtonHeight};
      }
      if (WorkBenchInside(splitter, pt)) {
        dragging_ = true;
        dragStartY_ = pt.y;
        dragStartCount_ = visibleButtons_;
        ui::SetCapture(m_hWnd);
        return 0;
      }
      for (int i = 0; i < visibleButtons_; ++i)
        if (WorkBenchInside(PageButtonRect(i), pt) && SetActiveTab(i) && GetParent())
          ui::SendMessage(GetParent()->m_hWnd, ui::AFX_WM_CHANGE_ACTIVE_TAB, static_cast<WPARAM>(i), 0);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (dragging_) {
        // Counted from the start of the drag, so the result does not depend on the moves between.
        // Only full button heights count: 2.5 heights upwards add two buttons.
        int count = dragStartCount_ + (dragStartY_ - pt.y) / kPageButtonHeight;
        if (count != visibleButtons_) SetVisiblePageButtons(count);
      }
      return 0;
    case WM_LBUTTONUP:
      if (dragging_) {
        dragging_ = false;
        if (ui::GetCapture() == m_hWnd) ui::ReleaseCapture();
      }
      return 0;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace dirur
