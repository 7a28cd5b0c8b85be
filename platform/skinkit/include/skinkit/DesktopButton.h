#pragma once
// Skinkit's push button: a button that shows a bitmap of a resource module in place of its text.

#include "gfx/Objects.h"
#include "os/Module.h"
#include "ui/Controls.h"

#include <optional>
#include <string>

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
  // Shows the picture of an image file (BMP, PNG or JPEG) in place of the text, flags as above. An
  // empty name, or a file that cannot be read, leaves the button without a picture (false for the
  // file that cannot be read).
  bool SetBitmapFile(const std::string& path, ui::UINT flags);
  const std::string& GetBitmapFile() const { return bitmapFile_; }

  // With 1 the button never takes the default role of a dialog's push buttons: Return does not press
  // it when it has the focus.
  void SetNoDefaultButton(int noDefault);
  int GetNoDefaultButton() const { return noDefault_; }

  // Marks the button for ms milliseconds with a frame, red for kind 1 (where something failed), in the
  // selection colour for kind 0; a new mark replaces one that is shown. 0 ms takes the mark away.
  void WaitForModalDialog(int kind, ui::UINT ms);
  // The kind of the mark shown, -1 for none.
  int GetMark() const { return mark_; }
  // A face in a colour of its own (a tint that marks the button), drawn inside the button's edge under
  // its picture; none gives the ordinary face.
  void SetFaceColour(std::optional<gfx::COLORREF> colour);
  std::optional<gfx::COLORREF> GetFaceColour() const { return faceColour_; }

  // The button's window procedure; a derived button overrides it to act on the messages it sees and
  // hands every message on to this one.
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void OnPaint(ui::CDC* dc) override;

 private:
  void PaintPicture(ui::CDC* dc);

  ui::UINT bitmapId_ = 0;
  ui::UINT flags_ = 0;
  gfx::Bitmap bitmap_;
  std::string bitmapFile_;
  int noDefault_ = 0;
  int mark_ = -1;
  std::optional<gfx::COLORREF> faceColour_;
};
