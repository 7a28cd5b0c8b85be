#include "ui/TipWindow.h"

#include "ui/Gdi.h"

#include <algorithm>

namespace ui {

bool CTipWindow::Open(const std::string& text, POINT at, CWnd* owner) {
  text_ = text;
  CClientDC measure(owner);
  measure.SelectFont(GetStockFont(gfx::DEFAULT_GUI_FONT));
  const SIZE size = measure.GetTextExtent(text);
  const int width = size.cx + 10, height = size.cy + 6;
  const int x = std::max(0, std::min<int>(at.x, GetSystemMetrics(SM_CXSCREEN) - width));
  if (!CreateEx(WS_EX_TOPMOST, "TipWindow", text, WS_POPUP | WS_BORDER,
                RECT{x, at.y, x + width, at.y + height}, owner, 0))
    return false;
  ui::ShowWindow(m_hWnd, SW_SHOWNA);
  return true;
}

void CTipWindow::OnPaint(CDC* dc) {
  if (!dc) return;
  RECT r;
  GetClientRect(&r);
  dc->FillSolidRect(&r, gfx::RGB(255, 255, 225));
  dc->FrameRect(&r, gfx::RGB(118, 118, 118));
  dc->SelectFont(GetStockFont(gfx::DEFAULT_GUI_FONT));
  dc->SetBkMode(gfx::TRANSPARENT);
  dc->SetTextColor(gfx::RGB(0, 0, 0));
  dc->DrawText(text_, &r, gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
}

}  // namespace ui
