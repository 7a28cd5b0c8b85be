#pragma once

// What the spreadsheet and text exports share: names, texts, the output file check and progress.
#include "ListExportProgress.h"

#include <string>
#include <string_view>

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

// Progress of an export: range 0 to upper, position and steps, each move reported to the caller's
// progress (when it has one).
class ExportProgress {
 public:
  ExportProgress(const ListExportProgress& report, int upper) : report_(report), upper_(upper) {
    if (report_) report_(0, upper_);
  }
  void SetPos(int pos) {
    pos_ = pos;
    if (report_) report_(pos_, upper_);
  }
  void StepIt() {
    if (pos_ < upper_) SetPos(pos_ + 1);
  }

 private:
  const ListExportProgress& report_;
  int upper_;
  int pos_ = 0;
};

}  // namespace toolshelf
