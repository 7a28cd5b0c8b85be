#pragma once
// Text styles of a format profile: a logical font and a colour written as
// "height:width:escapement:orientation:weight:italic:underline:strikeout:charset:outprecision:
// clipprecision:quality:pitchandfamily:face:colour". The height is in tenths of a point.

#include "ProNode.h"

#include <cstdint>
#include <memory>
#include <string>

struct CLabelStyle {
  int height = 0;
  int width = 0;
  int escapement = 0;
  int orientation = 0;
  int weight = 400;
  uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0, outPrecision = 0, clipPrecision = 0,
          quality = 0, pitchAndFamily = 0;
  std::string faceName;  // at most kMaxFaceName characters
  uint32_t color = 0;    // 0x00BBGGRR
};

inline constexpr size_t kMaxFaceName = 31;
inline constexpr const char* kDefaultTextStyle = "80:0:0:0:400:0:0:0:0:3:2:1:34:Arial:0";
inline constexpr const char* kDefaultHighlightStyle = "80:0:0:0:400:255:0:0:0:3:2:1:34:Arial:0";
inline constexpr const char* kDefaultHeaderStyle = "100:0:0:0:700:0:0:0:0:3:2:1:34:Arial:0";

CLabelStyle ParseLabelStyle(const std::string& text);
std::string FormatLabelStyle(const CLabelStyle& style);
// The style string of a profile (the default of its kind when missing); kind "Text", "Highlight" or
// "Header".
std::string ProfileStyleText(const CProNodeBase* profile, const std::string& kind);
// The profile's alignment character ('l' when missing or empty).
char ProfileAlignment(const CProNodeBase* profile);
// Appends a "Profile" with the name, alignment "l" and the three default styles.
CProNodeBase* AddDefaultProfile(CProNodeBase& root, const std::string& name);
// The default "format.tree": root "Data" with one profile "Default".
ProNodePtr MakeDefaultFormatTree();
// Font height for the screen from tenths of a point, and back (as the style editor converts them).
int StyleHeightToScreen(int tenths, int dpi);
int StyleHeightFromScreen(int height, int dpi);
