/*
 * Draws a push button with a picture, a tinted face and a timed mark, and keeps it out of the
 * default role when asked. The setters store their value and, once the window exists, invalidate
 * it, so they can also be called before the button is created. Painting goes in layers: the
 * ordinary button, the tint, the picture with its themed face, and the mark on top.
 */
#include "skinkit/DesktopButton.h"

#include "gfx/Image.h"
#include "skinkit/Skin.h"
#include "ui/Gdi.h"
#include "ui/ResourcePictures.h"

#include <algorithm>

bool CDesktopButton::SetBitmapId(ui::UINT id, os::HINSTANCE instance, ui::UINT flags) {
  bitmapId_ = id;
  flags_ = flags;
  bitmap_ = gfx::Bitmap();
  bool ok = instance ? ui::LoadBitmap(instance, id, bitmap_) : ui::LoadBitmap(id, bitmap_);
  // A failed load may have touched the bitmap, so it is emptied again: PaintPicture and HasBitmap
  // both go by whether it is empty.
  if (!ok) bitmap_ = gfx::Bitmap();
  if (m_hWnd) Invalidate();
  return ok;
}

namespace {
// The timer that ends a button's mark.
constexpr ui::UINT_PTR kDesktopButtonMarkTimer = 0x5D4B;
}  // namespace

bool CDesktopButton::SetBitmapFile(const std::string& path, ui::UINT flags) {
  bitmapFile_ = path;
  flags_ = flags;
  bitmap_ = gfx::Bitmap();
  // An empty path counts as success and leaves the bitmap cleared, which is how a picture is
  // removed.
  bool ok = path.empty() || gfx::LoadImageFile(path, bitmap_);
  if (!ok) bitmap_ = gfx::Bitmap();
  if (m_hWnd) Invalidate();
  return ok;
}

void CDesktopButton::SetNoDefaultButton(int noDefault) {
  noDefault_ = noDefault;
  // The button may hold the default role already, so it is given back here; WindowProc turns away
  // later attempts to set it.
  if (m_hWnd && noDefault_ && GetButtonStyle() == ui::BS_DEFPUSHBUTTON)
    SetButtonStyle((GetStyle() & 0xFFFF & ~ui::BS_TYPEMASK) | ui::BS_PUSHBUTTON);
}

void CDesktopButton::WaitForModalDialog(int kind, ui::UINT ms) {
  // Kinds other than 1 count as 0, and 0 ms gives -1, which stands for no mark.
  mark_ = ms > 0 ? (kind == 1 ? 1 : 0) : -1;
  if (m_hWnd) {
    // Setting a timer under the same id replaces the running one, so a new mark gets its full
    // time.
    if (mark_ >= 0)
      ui::SetTimer(m_hWnd, kDesktopButtonMarkTimer, ms);
    else
      ui::KillTimer(m_hWnd, kDesktopButtonMarkTimer);
    Invalidate();
  }
}

ui::LRESULT CDesktopButton::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (noDefault_) {
    // The dialog manager gives the default role by style; such a button keeps the plain one.
    if (message == ui::BM_SETSTYLE && (wParam & ui::BS_TYPEMASK) == ui::BS_DEFPUSHBUTTON)
      wParam = (wParam & ~static_cast<ui::WPARAM>(ui::BS_TYPEMASK)) | ui::BS_PUSHBUTTON;
    // This answer tells the dialog manager that the button is a push button without the default
    // role, so Return goes to the dialog's default button.
    if (message == ui::WM_GETDLGCODE) return ui::DLGC_BUTTON | ui::DLGC_UNDEFPUSHBUTTON;
  }
  if (message == ui::WM_TIMER && wParam == kDesktopButtonMarkTimer) {
    // A window timer repeats until it is killed, and one tick is enough to end the mark.
    ui::KillTimer(m_hWnd, kDesktopButtonMarkTimer);
    mark_ = -1;
    Invalidate();
    return 0;
  }
  return ui::CButton::WindowProc(message, wParam, lParam);
}

void CDesktopButton::SetFaceColour(std::optional<gfx::COLORREF> colour) {
  if (colour == faceColour_) return;
  faceColour_ = colour;
  if (m_hWnd) Invalidate();
}

void CDesktopButton::OnPaint(ui::CDC* dc) {
  ui::CButton::OnPaint(dc);
  if (gfx::DC* target = dc ? dc->gfx() : nullptr; target && faceColour_) {
    ui::RECT client;
    GetClientRect(&client);
    target->FillSolidRect(ui::RECT{2, 2, client.right - 2, client.bottom - 2}, *faceColour_);
  }
  PaintPicture(dc);
  if (gfx::DC* target = dc ? dc->gfx() : nullptr; target && mark_ >= 0) {
    ui::RECT client;
    GetClientRect(&client);
    gfx::Pen frame(gfx::PS_SOLID, 2, mark_ == 1 ? gfx::RGB(220, 0, 0) : ui::GetSysColor(ui::COLOR_HIGHLIGHT));
    const gfx::Pen* oldPen = target->SelectObject(&frame);
    const gfx::Brush* oldBrush = target->SelectObject(gfx::DC::StockBrush(gfx::NULL_BRUSH));
    target->Rectangle(1, 1, client.right, client.bottom);
    // The old pen goes back before the local frame pen is destroyed, so the device context is not
    // left with a dead object.
    target->SelectObject(oldPen);
    target->SelectObject(oldBrush);
  }
}

void CDesktopButton::PaintPicture(ui::CDC* dc) {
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
        // Moves linearly from a to b down the face: with height 40, row 20 gives 252 + (224 - 252)
        // * 20 / 40 = 238 for red.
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
  // The picture is centred and its rectangle is limited to the client area: 10 by 8 in a 40 by 40
  // button lands at x 15, y 16.
  int w = std::min(bitmap_.Width(), static_cast<int>(client.right));
  int h = std::min(bitmap_.Height(), static_cast<int>(client.bottom));
  int x = (client.right - w) / 2, y = (client.bottom - h) / 2;
  if (gfx::DC* target = dc->gfx()) target->DrawBitmap(bitmap_, ui::RECT{x, y, x + w, y + h});
}
