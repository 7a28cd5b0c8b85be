#pragma once

#include "gfx/Api.h"

#include <string>
#include <string_view>
#include <vector>

namespace gfx {

// A run of rich text with one set of character attributes. Paragraph and line ends are "\n" in the
// text; positions in the document count code points.
struct RtfRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int halfPoints = 24;  // font size in half points
};

// Reads the plain part of the Rich Text Format: groups, \par, \line, \tab, \b, \i, \ul, \ulnone,
// \plain, \fs, \'hh (code page 1252), \u with \uc; font, colour and style tables, pictures and other
// destinations are skipped. Broken input gives what could be read.
GFX_API std::vector<RtfRun> ParseRtf(std::string_view rtf);

}  // namespace gfx
