#include "groundwork/CaptionBar.h"

#include "groundwork/Modules.h"

namespace gw {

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
  if (!m_hWnd) return;
  ui::RECT r;
  GetWindowRect(&r);
  ui::POINT origin{r.left, r.top};
  if (ui::HWND parent = ui::GetParent(m_hWnd)) ui::ScreenToClient(parent, origin);
  ui::MoveWindow(m_hWnd, origin.x, origin.y, r.right - r.left, height_);
}

void CCaptionBar::SetCaptionFont(const gfx::LOGFONT& font) {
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
  dc->DrawText(title_, &r, gfx::DT_VCENTER | gfx::DT_SINGLELINE);
}

}  // namespace gw
