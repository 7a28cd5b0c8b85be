#include "skinkit/DesktopButton.h"

#include "skinkit/Skin.h"
#include "ui/Gdi.h"
#include "ui/ResourcePictures.h"

#include <algorithm>

bool CDesktopButton::SetBitmapId(ui::UINT id, os::HINSTANCE instance, ui::UINT flags) {
  bitmapId_ = id;
  flags_ = flags;
  bitmap_ = gfx::Bitmap();
  bool ok = instance ? ui::LoadBitmap(instance, id, bitmap_) : ui::LoadBitmap(id, bitmap_);
  if (!ok) bitmap_ = gfx::Bitmap();
  if (m_hWnd) Invalidate();
  return ok;
}

ui::LRESULT CDesktopButton::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::CButton::WindowProc(message, wParam, lParam);
}

void CDesktopButton::OnPaint(ui::CDC* dc) {
  ui::CButton::OnPaint(dc);
  if (!dc || bitmap_.IsEmpty()) return;
  ui::RECT client;
  GetClientRect(&client);
  if (gfx::DC* target = dc->gfx(); target && Skinkit::GetUsingXPTheme()) {
    // The themed face: a flat face (a vertical gradient when switched on) in a one-pixel frame,
    // with round corners when switched on.
    const gfx::COLORREF top = gfx::RGB(252, 252, 254), bottom = gfx::RGB(224, 226, 232);
    const int height = std::max(1, static_cast<int>(client.bottom));
    for (int y = 0; y < client.bottom; ++y) {
      gfx::COLORREF c = bottom;
      if (Skinkit::GetDrawGradientFill()) {
        auto mix = [&](int a, int b) { return a + (b - a) * y / height; };
        c = gfx::RGB(mix(252, 224), mix(252, 226), mix(254, 232));
      } else if (y < height / 2) {
        c = top;
      }
      target->FillSolidRect(ui::RECT{0, y, client.right, y + 1}, c);
    }
    gfx::Pen frame(gfx::PS_SOLID, 1, gfx::RGB(112, 112, 112));
    const gfx::Pen* oldPen = target->SelectObject(&frame);
    const gfx::Brush* oldBrush = target->SelectObject(gfx::DC::StockBrush(gfx::NULL_BRUSH));
    if (Skinkit::GetDrawRoundCorners())
      target->RoundRect(0, 0, client.right, client.bottom, 6, 6);
    else
      target->Rectangle(0, 0, client.right, client.bottom);
    target->SelectObject(oldPen);
    target->SelectObject(oldBrush);
  }
  int w = std::min(bitmap_.Width(), static_cast<int>(client.right));
  int h = std::min(bitmap_.Height(), static_cast<int>(client.bottom));
  int x = (client.right - w) / 2, y = (client.bottom - h) / 2;
  if (gfx::DC* target = dc->gfx()) target->DrawBitmap(bitmap_, ui::RECT{x, y, x + w, y + h});
}
