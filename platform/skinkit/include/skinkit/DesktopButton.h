#pragma once
// Skinkit's push button: a button that shows a bitmap of a resource module in place of its text.

#include "gfx/Objects.h"
#include "os/Module.h"
#include "ui/Controls.h"

#define SKINKIT_API __attribute__((visibility("default")))

class SKINKIT_API CDesktopButton : public ui::CButton {
 public:
  // Loads bitmap id from the module (null: the framework's resource search) and shows it; the flags
  // are kept for the skin (0xF00: all four states from the one bitmap). False when there is no such
  // bitmap: the button keeps its text.
  bool SetBitmapId(ui::UINT id, os::HINSTANCE instance, ui::UINT flags);
  ui::UINT GetBitmapId() const { return bitmapId_; }
  ui::UINT GetBitmapFlags() const { return flags_; }
  bool HasBitmap() const { return !bitmap_.IsEmpty(); }

  // The button's window procedure; a derived button overrides it to act on the messages it sees and
  // hands every message on to this one.
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void OnPaint(ui::CDC* dc) override;

 private:
  ui::UINT bitmapId_ = 0;
  ui::UINT flags_ = 0;
  gfx::Bitmap bitmap_;
};
