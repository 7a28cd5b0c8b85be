/*
 * Translates a style between its colon-separated text and CLabelStyle, and supplies defaults
 * wherever a profile lacks an attribute. Readers go through ProfileStyleText and ProfileAlignment,
 * so a missing profile or attribute still yields usable values. The height conversions link the
 * stored tenths of a point with screen fonts.
 */
#include "LabelStyle.h"

#include "ui/MulDiv.h"

#include <cstdio>

namespace {
uint8_t styleByte(int value) {
  return static_cast<uint8_t>(value & 0xFF);
}
}  // namespace

CLabelStyle ParseLabelStyle(const std::string& text) {
  CLabelStyle style;
  int fields[13] = {};
  // The thirteen numbers, the face name and the colour are read from one running position, so the
  // order of the reads is the file format.
  ProNodeSetTextPos(text.c_str());
  for (int& field : fields) ProNodeReadInt(field, true);
  ProNodeReadString(style.faceName, true);
  int color = 0;
  ProNodeReadInt(color, true);
  style.height = fields[0];
  style.width = fields[1];
  style.escapement = fields[2];
  style.orientation = fields[3];
  style.weight = fields[4];
  style.italic = styleByte(fields[5]);
  style.underline = styleByte(fields[6]);
  style.strikeOut = styleByte(fields[7]);
  style.charSet = styleByte(fields[8]);
  style.outPrecision = styleByte(fields[9]);
  style.clipPrecision = styleByte(fields[10]);
  style.quality = styleByte(fields[11]);
  style.pitchAndFamily = styleByte(fields[12]);
  // Keeps the face name within the limit that FormatLabelStyle also applies.
  if (style.faceName.size() > kMaxFaceName) style.faceName.resize(kMaxFaceName);
  style.color = static_cast<uint32_t>(color);
  return style;
}

std::string FormatLabelStyle(const CLabelStyle& s) {
  char buffer[256];
  std::string face = s.faceName.substr(0, kMaxFaceName);
  // Five integers, eight bytes, 31 characters of face name, the colour and 14 colons make at most
  // 135 characters, so the buffer does not cut the text.
  std::snprintf(buffer, sizeof buffer, "%i:%i:%i:%i:%i:%i:%i:%i:%i:%i:%i:%i:%i:%s:%i", s.height, s.width,
                s.escapement, s.orientation, s.weight, s.italic, s.underline, s.strikeOut, s.charSet,
                s.outPrecision, s.clipPrecision, s.quality, s.pitchAndFamily, face.c_str(),
                static_cast<int>(s.color));
  return buffer;
}

std::string ProfileStyleText(const CProNodeBase* profile, const std::string& kind) {
  if (profile)
    if (const CProAttBase* att = profile->FindAtt(kind)) return att->value;
  if (kind == "Highlight") return kDefaultHighlightStyle;
  if (kind == "Header") return kDefaultHeaderStyle;
  // Also the answer for a kind that is none of the three names.
  return kDefaultTextStyle;
}

char ProfileAlignment(const CProNodeBase* profile) {
  const CProAttBase* att = profile ? profile->FindAtt("Alignment") : nullptr;
  return att && !att->value.empty() ? att->value[0] : 'l';
}

// The root owns the new node; the returned pointer is valid only as long as the node stays in the
// tree.
CProNodeBase* AddDefaultProfile(CProNodeBase& root, const std::string& name) {
  CProNodeBase* profile = root.AddNode("Profile");
  profile->AddAtt("Name", name);
  profile->AddAtt("Alignment", "l");
  profile->AddAtt("Text", kDefaultTextStyle);
  profile->AddAtt("Highlight", kDefaultHighlightStyle);
  profile->AddAtt("Header", kDefaultHeaderStyle);
  return profile;
}

ProNodePtr MakeDefaultFormatTree() {
  auto root = std::make_unique<CProNodeBase>("Data");
  AddDefaultProfile(*root, "Default");
  return root;
}

int StyleHeightToScreen(int tenths, int dpi) {
  // An inch has 720 tenths of a point: 120 tenths at 96 dpi give -16. A negative height asks the
  // font mapper for character height instead of cell height.
  return -ui::MulDiv(tenths, dpi, 720);
}

int StyleHeightFromScreen(int height, int dpi) {
  // The inverse, up to rounding: -16 at 96 dpi gives 120. A positive height would come out
  // negative.
  return -ui::MulDiv(height, 720, dpi);
}
