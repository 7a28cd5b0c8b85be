#pragma once

#include "ui/Defs.h"

#include <memory>
#include <string>

class CNode;

namespace dirur {

// The description of a picture: "<picture path>.inf", a tree in the bracket text form; null when
// the file is missing or unreadable.
std::unique_ptr<CNode> ReadPictureDescription(const std::string& imageFile);
// The "TextAreaRect" node of a description (leaves left, top, right, bottom; a missing one is 0);
// empty without the node.
ui::RECT ReadTextAreaRect(CNode* description);
// (smallest + largest of red, green and blue) / 510: 0 black to 1 white.
double GetLightness(ui::COLORREF color);
// The text colour that reads on a background: white on dark (lightness below 0.65), else black.
ui::COLORREF ReadableTextColor(ui::COLORREF background);

}  // namespace dirur
