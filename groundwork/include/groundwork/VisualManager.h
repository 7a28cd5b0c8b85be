#pragma once

#include "groundwork/Api.h"

#include <map>
#include <string>

namespace gfx {
class DC;
}

namespace gw {

// The visual manager that draws frames, panes, tabs and menus: one instance while the program runs.
// A style file is an XML text: "DESCRIPTION" (with "NAME") describes it, "COLORS" holds colour tags,
// each "RRGGBB" in hexadecimal ("<BACKGROUND>F0F0F0</BACKGROUND>"). Unknown tags are ignored.
class GW_API CVisualManager {
 public:
  // The text between "<tag>" and the next "</tag>"; false when the tag is missing or unclosed.
  static bool ExtractTag(const std::string& text, const std::string& tag, std::string& value);

  static CVisualManager& GetInstance();
  static bool HasInstance();
  static void DestroyInstance();

  // False (and the previous style kept) when the file cannot be read or has no "DESCRIPTION".
  bool LoadStyle(const std::string& path);
  const std::string& StyleFile() const { return styleFile_; }
  const std::string& StyleName() const { return styleName_; }
  // A colour of the style (0x00BBGGRR), or the fallback when the style has none.
  unsigned Color(const std::string& name, unsigned fallback) const;

  // The program logo drawn in the frame; false when the file is no picture.
  bool SetLogo(const std::string& path);
  const std::string& Logo() const { return logo_; }

  // The frame's background band (width by height from the top left): the bars' strip colours top to
  // bottom, the logo at its right end.
  void DrawFrameBackground(gfx::DC& dc, int width, int height) const;

 private:
  std::string styleFile_;
  std::string styleName_;
  std::map<std::string, unsigned> colors_;
  std::string logo_;
};

}  // namespace gw
