#include "skinkit/DesktopButton.h"

#include "ui/Gdi.h"

#include <algorithm>
#include "ui/ResourcePictures.h"

bool CDesktopButton::SetBitmapId(ui::UINT id, os::HINSTANCE instance, ui::UINT flags) {
  bitmapId_ = id;
  flags_ = flags;
  bitmap_ = gfx::Bitmap();
  bool ok = instance ? ui::LoadBitmap(instance, id, bitmap_) : ui::LoadBitmap(id, bitmap_);
  if (!ok) bitmap_ = gfx::Bitmap();
  if (m_hWnd) Invalidate();
  return ok;
}

void CDesktopButton::OnPaint(ui::CDC* dc) {
  ui::CButton::OnPaint(dc);
  if (!dc || bitmap_.IsEmpty()) return;
  ui::RECT client;
  GetClientRect(&client);
  int w = std::min(bitmap_.Width(), static_cast<int>(client.right));
  int h = std::min(bitmap_.Height(), static_cast<int>(client.bottom));
  int x = (client.right - w) / 2, y = (client.bottom - h) / 2;
  if (gfx::DC* target = dc->gfx()) target->DrawBitmap(bitmap_, ui::RECT{x, y, x + w, y + h});
}
