#include "SplashWnd.h"

#include "DataTree.h"
#include "PictureText.h"
#include "gfx/DC.h"
#include "gfx/Image.h"
#include "groundwork/Application.h"
#include "os/Clock.h"
#include "os/FileSystem.h"
#include "ui/App.h"

#include <cstdio>
#include <cstdlib>

namespace dirur {

namespace {

// The process-wide instance; one still there at exit goes with the process's statics.
std::unique_ptr<CDynSplashWnd>& Instance() {
  ui::GetFocus();  // the window manager is made first, so it outlives the instance
  static std::unique_ptr<CDynSplashWnd> instance;
  return instance;
}

}  // namespace

CDynSplashWnd::CDynSplashWnd() {
  gfx::LOGFONT font;
  font.lfHeight = 13;
  font.lfWeight = 0;
  font.lfFaceName = "Arial";
  font_.CreateFontIndirect(&font);
}

CDynSplashWnd::~CDynSplashWnd() {
  if (ui::IsWindow(m_hWnd)) DestroyWindow();
}

CDynSplashWnd* CDynSplashWnd::GetSplash() {
  std::unique_ptr<CDynSplashWnd>& instance = Instance();
  if (!instance) instance.reset(new CDynSplashWnd);
  return instance.get();
}

CDynSplashWnd* CDynSplashWnd::Current() {
  return Instance().get();
}

double CDynSplashWnd::GetLightness(ui::COLORREF color) {
  return dirur::GetLightness(color);
}

void CDynSplashWnd::SetStatusText(const std::string& text) {
  statusText_ = text;
  if (ui::IsWindow(m_hWnd)) {
    Invalidate(ui::TRUE);
    UpdateWindow();
  }
}

void CDynSplashWnd::ReadDescription() {
  description_ = ReadPictureDescription(imageFile_);
  if (!description_) return;
  if (CLeaf* leaf = description_->FindLeaf("DrawBorder"))
    border_ = std::atoi(leaf->GetOnlyValue(':').c_str());
  if (CLeaf* leaf = description_->FindLeaf("TextColor")) {
    std::string first;
    leaf->GetValue(1, first, ':');
    unsigned red = 0, green = 0, blue = 0;
    if (std::sscanf(first.c_str(), "%u,%u,%u", &red, &green, &blue) == 3)
      textColor_ = ui::RGB(red & 0xFF, green & 0xFF, blue & 0xFF);
  }
  textArea_ = ReadTextAreaRect(description_.get());
}

void CDynSplashWnd::Show(bool show, ui::CWnd* parent) {
  if (!show) {
    if (!ui::IsWindow(m_hWnd)) return;
    const uint32_t elapsed = os::GetTickCount() - startTime_;
    const uint32_t remaining = elapsed < minimumTime_ ? minimumTime_ - elapsed : 0;
    if (remaining == 0)
      HideNow();
    else
      SetTimer(kEndTimer, remaining);
    return;
  }
  if (!parent) parent = ui::AfxGetMainWnd();
  if (!parent || (m_hWnd && IsWindowVisible())) return;
  if (!imageFile_.empty()) ReadDescription();
  if (!m_hWnd &&
      !CreateEx(0, "DynSplashWnd", "DynSplashWnd", ui::WS_POPUP | (border_ > 0 ? ui::WS_BORDER : 0),
                ui::RECT{400, 300, 800, 600}, parent, 0))
    return;
  parent_ = parent->m_hWnd;
  if (imageFile_.empty() || !gfx::LoadImageFile(os::ResolvePath(imageFile_), picture_))
    picture_ = gfx::Bitmap();
  width_ = picture_.IsEmpty() ? 0 : picture_.Width();
  height_ = picture_.IsEmpty() ? 0 : picture_.Height();
  pictureRect_ = {0, 0, width_, height_};
  ui::RECT client;
  parent->GetClientRect(&client);
  const int centreX = (client.left + client.right) / 2, centreY = (client.top + client.bottom) / 2;
  ui::RECT at{centreX - width_ / 2, centreY - height_ / 2, 0, 0};
  at.right = at.left + width_;
  at.bottom = at.top + height_;
  if (border_ != 0) at = {at.left - 1, at.top - 1, at.right + 1, at.bottom + 1};
  parent->ClientToScreen(&at);
  MoveWindow(&at);
  ShowWindow(ui::SW_SHOW);
  UpdateWindow();
  startTime_ = os::GetTickCount();
  parent->UpdateWindow();
  previousFocus_ = ui::GetFocus();
  SetFocus();
}

void CDynSplashWnd::HideNow() {
  if (ui::IsWindow(m_hWnd)) DestroyWindow();
  std::unique_ptr<CDynSplashWnd>& instance = Instance();
  if (instance.get() == this) instance.reset();  // deletes this object: nothing of it is used after
}

void CDynSplashWnd::Paint(ui::CDC& dc) {
  gfx::DC* out = dc.gfx();
  if (!out) return;
  if (!picture_.IsEmpty()) out->DrawBitmap(picture_, pictureRect_);
  if (statusText_.empty()) return;
  dc.SelectObject(&font_);
  dc.SetBkMode(gfx::TRANSPARENT);
  ui::SIZE extent{0, 0};
  if (!dc.GetTextExtentPoint32(statusText_, &extent)) return;
  int x, y;
  if (textArea_.right != textArea_.left && textArea_.bottom != textArea_.top) {
    x = (textArea_.left + textArea_.right) / 2 - extent.cx / 2;
    y = (textArea_.top + textArea_.bottom) / 2 - extent.cy / 2;
  } else {
    x = 0 - extent.cx / 2;  // below the picture: not seen
    y = pictureRect_.bottom + 4;
  }
  if (textColor_ == 0) {
    ui::COLORREF under = out->GetPixel(x, y);
    if (under == gfx::CLR_INVALID && x >= 0 && y >= 0 && x < width_ && y < height_)
      under = picture_.GetPixel(x, y);
    textColor_ = ReadableTextColor(under == gfx::CLR_INVALID ? ui::RGB(0, 0, 0) : under);
  }
  dc.SetTextColor(textColor_);
  dc.TextOut(x, y, statusText_);
}

ui::LRESULT CDynSplashWnd::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::WM_PAINT:
      if (wParam) Paint(*reinterpret_cast<ui::CDC*>(wParam));
      return 0;
    case ui::WM_ERASEBKGND:
      return 1;  // the picture covers the window
    case ui::WM_TIMER:
      if (wParam != kEndTimer) break;
      KillTimer(kEndTimer);
      HideNow();
      return 0;
    case ui::WM_CHAR:
      if (wParam != ui::VK_ESCAPE && wParam != ui::VK_SPACE) break;
      HideNow();
      return 0;
    case ui::WM_DESTROY: {
      picture_ = gfx::Bitmap();
      // The keyboard goes back where it was, as the owner is activated again.
      if (ui::GetFocus() == m_hWnd && ui::IsWindow(previousFocus_)) ui::SetFocus(previousFocus_);
      if (ui::IsWindow(parent_)) ui::UpdateWindow(parent_);
      break;
    }
    default:
      break;
  }
  return ui::CWnd::WindowProc(message, wParam, lParam);
}

void ShowStartupSplash(const std::string& supportFolder, const std::string& language) {
  std::string file = gw::LocalizePath(supportFolder + "Splash.bmp", language);
  if (!os::FileExists(file)) file = gw::LocalizePath(supportFolder + "Splash.jpg", language);
  if (!os::FileExists(file)) file = gw::LocalizerLookup(supportFolder + "Splash.bmp");
  if (!os::FileExists(file)) return;
  CDynSplashWnd* splash = CDynSplashWnd::GetSplash();
  splash->SetImageFile(file);
  splash->SetMinimumTime(0);
  splash->Show(true, nullptr);
}

}  // namespace dirur
