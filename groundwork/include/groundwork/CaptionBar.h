#pragma once

#include "groundwork/Api.h"
#include "ui/Gdi.h"
#include "ui/Wnd.h"

#include <string>

namespace gw {

// The bar that draws a frame's title where the system caption would be: the frame tells it whether
// it is active and maximised and hands it the window text.
class GW_API CCaptionBar : public ui::CWnd {
 public:
  static constexpr int kHeight = 28;
  ui::BOOL Create(ui::CWnd* frame, ui::UINT id);
  void SetActive(bool active);
  void SetMaximised(bool maximised);
  void SetTitle(const std::string& title);
  // The system's caption height and font, handed over when the system's settings change: the bar
  // takes the height and writes the title in the font.
  void SetCaptionHeight(int height);
  int Height() const { return height_; }
  void SetCaptionFont(const gfx::LOGFONT& font);
  // Null until a font was handed over (the window's font is used).
  const ui::CFont* CaptionFont() const { return font_.m_hObject ? &font_ : nullptr; }
  bool IsActive() const { return active_; }
  bool IsMaximised() const { return maximised_; }
  const std::string& Title() const { return title_; }
  void OnPaint(ui::CDC* dc) override;
  // The bar is the frame's title: it answers WM_NCHITTEST with HTCAPTION (the screen moves the frame
  // by it), over its close box with HTCLIENT; a click on the close box closes the frame (SC_CLOSE).
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  // The close box at the bar's right end, in client coordinates.
  ui::RECT CloseBox() const;

 private:
  bool active_ = true;
  bool maximised_ = false;
  int height_ = kHeight;
  ui::CFont font_;
  std::string title_;
};

}  // namespace gw
