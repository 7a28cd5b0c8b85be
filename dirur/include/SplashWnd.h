#pragma once

#include "gfx/Objects.h"
#include "ui/Wnd.h"

#include <cstdint>
#include <memory>
#include <string>

class CNode;

namespace dirur {

// The picture window over the main window while the program starts, with a line of status text.
// One instance for the process, made on first use; it destroys and frees itself when it ends.
class CDynSplashWnd : public ui::CWnd {
 public:
  enum : ui::UINT { kEndTimer = 1024 };

  ~CDynSplashWnd() override;

  // The instance, made when there is none.
  static CDynSplashWnd* GetSplash();
  // The instance if there is one (no new one is made).
  static CDynSplashWnd* Current();

  void SetImageFile(const std::string& path) { imageFile_ = path; }
  void SetMinimumTime(uint32_t milliseconds) { minimumTime_ = milliseconds; }
  void SetStatusText(const std::string& text);
  // true: shows the window centred over the parent (none: the main window); false: ends the splash
  // once the minimum time has passed since it was shown.
  void Show(bool show, ui::CWnd* parent = nullptr);
  // Destroys the window and the instance.
  void HideNow();
  static double GetLightness(ui::COLORREF color);

  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  const std::string& GetImageFile() const { return imageFile_; }
  const std::string& GetStatusText() const { return statusText_; }
  uint32_t GetMinimumTime() const { return minimumTime_; }
  ui::COLORREF GetTextColor() const { return textColor_; }
  int GetBorder() const { return border_; }
  const ui::RECT& GetTextArea() const { return textArea_; }

 private:
  CDynSplashWnd();
  void ReadDescription();
  void Paint(ui::CDC& dc);

  std::string imageFile_;
  std::string statusText_;
  uint32_t startTime_ = 0;
  uint32_t minimumTime_ = 3000;
  gfx::Bitmap picture_;
  int width_ = 0;
  int height_ = 0;
  ui::RECT pictureRect_{0, 0, 0, 0};
  ui::CFont font_;
  std::unique_ptr<CNode> description_;
  ui::COLORREF textColor_ = 0;  // 0: chosen from the picture
  int border_ = 1;
  ui::RECT textArea_{0, 0, 0, 0};
  ui::HWND parent_ = nullptr;
  ui::HWND previousFocus_ = nullptr;
};

// Start-up: the splash picture of the support folder ("Splash.bmp", else "Splash.jpg", localised),
// shown over the main window from now on; nothing when there is none.
void ShowStartupSplash(const std::string& supportFolder, const std::string& language);

}  // namespace dirur
