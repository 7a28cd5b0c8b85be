#include "PictureText.h"

#include "DataTree.h"
#include "groundwork/Application.h"

#include <algorithm>
#include <cstdlib>

namespace dirur {

std::unique_ptr<CNode> ReadPictureDescription(const std::string& imageFile) {
  std::unique_ptr<CNode> root;
  if (imageFile.empty() || !gw::ReadTreeFile(imageFile + ".inf", root)) return nullptr;
  return root;
}

ui::RECT ReadTextAreaRect(CNode* description) {
  ui::RECT area{0, 0, 0, 0};
  CNode* node = description ? description->FindChild("TextAreaRect") : nullptr;
  if (!node) return area;
  const std::pair<const char*, int*> edges[] = {
      {"left", &area.left}, {"top", &area.top}, {"right", &area.right}, {"bottom", &area.bottom}};
  // Edges are picture pixels: beyond a million the file is broken, and kept within that the sums
  // and halves taken for centring stay in range.
  constexpr long kFar = 1L << 20;
  for (const auto& [name, edge] : edges)
    if (CLeaf* leaf = node->FindLeaf(name))
      *edge = static_cast<int>(
          std::clamp(std::strtol(leaf->GetOnlyValue(':').c_str(), nullptr, 10), -kFar, kFar));
  return area;
}

double GetLightness(ui::COLORREF color) {
  const int r = gfx::GetRValue(color), g = gfx::GetGValue(color), b = gfx::GetBValue(color);
  return (std::min({r, g, b}) + std::max({r, g, b})) / 510.0;
}

ui::COLORREF ReadableTextColor(ui::COLORREF background) {
  return GetLightness(background) < 0.65 ? ui::RGB(255, 255, 255) : ui::RGB(0, 0, 0);
}

}  // namespace dirur
