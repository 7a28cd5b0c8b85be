/*
 * Shows a symbol's slide on a button: SetSlide loads it, OnPaint lays it over what the base class
 * painted, and a WM_SETICON message reads it again by its stored name.
 */
#include "SymbolButton.h"

#include "SchemeSlide.h"
#include "ui/Gdi.h"

CSymbolButton::CSymbolButton() : slide_(std::make_unique<schemecad::CSlide>()) {}

CSymbolButton::~CSymbolButton() = default;

void CSymbolButton::SetSlide(const std::string& name) {
  // Kept even when the read fails, so that a later WM_SETICON can try the same name again.
  slideName_ = name;
  // Slides draw their colour 7 (the drawing's foreground) in black on the light face.
  slide_->SetForegroundColor(gfx::RGB(0, 0, 0));
  if (name.empty())
    slide_->Reset();
  else
    slide_->Read(nullptr, name.c_str());
}

ui::LRESULT CSymbolButton::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  ui::LRESULT result = CDesktopButton::WindowProc(message, wParam, lParam);
  if (message == ui::WM_SETICON) {
    SetSlide(slideName_);
    Invalidate();
  }
  return result;
}

void CSymbolButton::OnPaint(ui::CDC* dc) {
  CDesktopButton::OnPaint(dc);
  gfx::DC* target = dc ? dc->gfx() : nullptr;
  if (!target || !slide_->IsLoaded()) return;
  ui::RECT client;
  GetClientRect(&client);
  slide_->Draw(*target, ui::RECT{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1},
               false);
}
