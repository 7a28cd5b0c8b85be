/*
 * Draws a caption strip with a title and a close box, and makes it act as its frame's title bar.
 * The setters change the stored look and request a repaint, and OnPaint draws from those fields.
 * CloseBox() is the one source of the box's place, so drawing, hit testing and clicking agree on
 * it.
 */
#include "groundwork/CaptionBar.h"

#include "groundwork/Modules.h"

#include <algorithm>

namespace gw {

// Without a frame the bar falls back to a width of 100; otherwise it spans the top of the frame's
// client area.
ui::BOOL CCaptionBar::Create(ui::CWnd* frame, ui::UINT id) {
  ui::RECT r{0, 0, 100, height_};
  if (frame) {
    frame->GetClientRect(&r);
    r.bottom = r.top + height_;
  }
  return CreateEx(0, "CaptionBar", "", ui::WS_CHILD | ui::WS_VISIBLE, r, frame, id);
}

void CCaptionBar::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  Invalidate(ui::FALSE);
}

void CCaptionBar::SetMaximised(bool maximised) {
  if (maximised_ == maximised) return;
  maximised_ = maximised;
  Invalidate(ui::FALSE);
}

void CCaptionBar::SetTitle(const std::string& title) {
  title_ = title;
  Invalidate(ui::FALSE);
}

void CCaptionBar::SetCaptionHeight(int height) {
  if (height <= 0) return;
  height_ = height;
  // Before the window exists only the height is stored, and Create() uses it later.
  if (!m_hWnd) return;
  ui::RECT r;
  GetWindowRect(&r);
  ui::POINT origin{r.left, r.top};
  // GetWindowRect gives screen coordinates while MoveWindow expects the parent's client
  // coordinates for a child.
  if (ui::HWND parent = ui::GetParent(m_hWnd)) ui::ScreenToClient(parent, origin);
  ui::MoveWindow(m_hWnd, origin.x, origin.y, r.right - r.left, height_);
}

void CCaptionBar::SetCaptionFont(const gfx::LOGFONT& font) {
  // The old font must be released before the same object can hold a new one.
  font_.DeleteObject();
  font_.CreateFontIndirect(&font);
  Invalidate(ui::FALSE);
}

void CCaptionBar::OnPaint(ui::CDC* dc) {
  if (!dc) return;
  ui::RECT r;
  GetClientRect(&r);
  const CVisualColors& colors = GetVisualColors();
  dc->FillSolidRect(&r, active_ ? colors.captionFirst : colors.captionSecond);
  r.left += 8;
  // Light text on the caption's dark colours.
  dc->SetBkMode(gfx::TRANSPARENT);
  dc->SetTextColor(ui::GetSysColor(ui::COLOR_HIGHLIGHTTEXT));
  if (font_.m_hObject) dc->SelectObject(&font_);
  ui::RECT box = CloseBox();
  // The title's area ends where the close box begins.
  r.right = box.left;
  dc->DrawText(title_, &r, gfx::DT_VCENTER | gfx::DT_SINGLELINE);
  // A cross of two-pixel strokes in the close box's middle.
  const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  const int arm = std::max(3, (box.bottom - box.top) / 4);
  const gfx::COLORREF ink = ui::GetSysColor(ui::COLOR_HIGHLIGHTTEXT);
  for (int i = -arm; i < arm; ++i) {
    // The extra -1 in the rising stroke makes both strokes cover the same rows: with arm 6 both
    // run from cy - 6 to cy + 6.
    ui::RECT down{cx + i, cy + i, cx + i + 2, cy + i + 2}, up{cx + i, cy - i - 1, cx + i + 2, cy - i + 1};
    dc->FillSolidRect(&down, ink);
    dc->FillSolidRect(&up, ink);
  }
}

// One and a half times as wide as high: a bar 20 high has a box 30 wide at its right end. Without
// a window the box is empty.
ui::RECT CCaptionBar::CloseBox() const {
  ui::RECT r{};
  if (m_hWnd) GetClientRect(&r);
  const int width = (r.bottom - r.top) * 3 / 2;
  return ui::RECT{r.right - width, r.top, r.right, r.bottom};
}

ui::LRESULT CCaptionBar::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  constexpr ui::LRESULT kHtClient = 1, kHtCaption = 2;
  constexpr ui::UINT kSysCommand = 0x0112;
  constexpr ui::WPARAM kScClose = 0xF060;
  if (message == ui::WM_NCHITTEST) {
    ui::POINT p{ui::GET_X_LPARAM(lParam), ui::GET_Y_LPARAM(lParam)};
    // Hit test positions arrive in screen coordinates, button positions in client coordinates, so
    // only this branch converts.
    ScreenToClient(&p);
    const ui::RECT box = CloseBox();
    const bool onBox = p.x >= box.left && p.x < box.right && p.y >= box.top && p.y < box.bottom;
    // Answering "caption" lets the bar be dragged like a title bar; answering "client" over the
    // box is what brings the button release below to this window.
    return onBox ? kHtClient : kHtCaption;
  }
  if (message == ui::WM_LBUTTONUP) {
    const ui::RECT box = CloseBox();
    const int x = ui::GET_X_LPARAM(lParam), y = ui::GET_Y_LPARAM(lParam);
    if (x >= box.left && x < box.right && y >= box.top && y < box.bottom)
      if (ui::HWND frame = ui::GetParent(m_hWnd)) ui::PostMessage(frame, kSysCommand, kScClose, 0);
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace gw
