#pragma once

// What the spreadsheet and text exports share: names, texts, the output file check and progress.
#include "ui/Controls.h"

#include <string>
#include <string_view>

namespace ui {
class CProgressCtrl;
}

namespace toolshelf {

std::string LowerAscii(std::string_view s);
std::string UpperAscii(std::string_view s);
// The first n characters of a UTF-8 text (sheet names are limited to 31 characters).
std::string CutCharacters(std::string_view s, size_t n);
// Replaces the first occurrence of what (letter case ignored) by by; false when there is none.
bool ReplaceFirstNoCase(std::string& text, std::string_view what, std::string_view by);
// An output file may be written when it does not exist or can be replaced: it is writable and so is
// its folder (the save renames a new file over it).
bool OutputReplaceable(const std::string& path);

// Progress of an export: range, position and steps. The bar is platform/ui's progress control; until
// that layer exists the position is only kept here.
// The caller's progress bar, when it has one: range 0 to upper, moved by the export.
class ExportProgress {
 public:
  ExportProgress(ui::CProgressCtrl* bar, int upper)
      : bar_(bar && bar->m_hWnd ? bar : nullptr), upper_(upper) {
    if (bar_) {
      bar_->SetRange32(0, upper_);
      bar_->SetPos(0);
    }
  }
  void SetPos(int pos) {
    pos_ = pos;
    if (bar_) bar_->SetPos(pos_);
  }
  void StepIt() {
    if (pos_ < upper_) SetPos(pos_ + 1);
  }
  int Pos() const { return bar_ ? pos_ : 0; }

 private:
  ui::CProgressCtrl* bar_;
  int upper_;
  int pos_ = 0;
};

}  // namespace toolshelf
