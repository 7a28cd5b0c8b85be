#include "ui/ResourcePictures.h"

#include "gfx/Image.h"
#include "ui/Dialog.h"
#include "ui/Wnd.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace ui {
namespace {

uint32_t Get16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at] | (b[at + 1] << 8));
}
uint32_t Get32(std::span<const uint8_t> b, size_t at) {
  return Get16(b, at) | (Get16(b, at + 2) << 16);
}

struct Dib {
  gfx::BITMAPINFOHEADER header;
  std::vector<gfx::RGBQUAD> colors;
  std::span<const uint8_t> bits;
};

bool ReadDib(std::span<const uint8_t> dib, Dib& out) {
  if (dib.size() < 40) return false;
  uint32_t size = Get32(dib, 0);
  if (size < 40 || size > dib.size()) return false;
  gfx::BITMAPINFOHEADER& h = out.header;
  h.biWidth = static_cast<int32_t>(Get32(dib, 4));
  h.biHeight = static_cast<int32_t>(Get32(dib, 8));
  h.biPlanes = static_cast<uint16_t>(Get16(dib, 12));
  h.biBitCount = static_cast<uint16_t>(Get16(dib, 14));
  h.biCompression = Get32(dib, 16);
  h.biSizeImage = Get32(dib, 20);
  h.biClrUsed = Get32(dib, 32);
  uint32_t bits = h.biBitCount;
  uint64_t colors = h.biClrUsed ? h.biClrUsed : bits <= 8 ? (1u << bits) : 0;
  if (colors > 256 || size + colors * 4 > dib.size()) return false;
  out.colors.resize(static_cast<size_t>(colors));
  for (size_t i = 0; i < colors; ++i) {
    size_t at = size + i * 4;
    out.colors[i] = {dib[at], dib[at + 1], dib[at + 2], dib[at + 3]};
  }
  out.bits = dib.subspan(static_cast<size_t>(size + colors * 4));
  return true;
}

// Shared handles by module, type and id; the group's bytes are kept so that a module loaded later
// at the same address does not get another module's picture.
struct SharedPicture {
  std::vector<uint8_t> group;
  std::unique_ptr<Icon> icon;
};
using PictureKey = std::tuple<const void*, const void*, std::string, UINT, int>;
std::map<PictureKey, SharedPicture>& Pictures() {
  static std::map<PictureKey, SharedPicture> pictures;
  return pictures;
}

// Group entries are 14 bytes after a 6-byte header; the picture id is the entry's last word.
HICON LoadGroup(os::HINSTANCE module, UINT id, bool cursor, int want = 32) {
  const char* groupType = cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON;
  std::span<const uint8_t> group = os::FindResource(module, groupType, id);
  PictureKey key{module, group.data(), groupType, id, want};
  if (auto it = Pictures().find(key); it != Pictures().end()) {
    if (std::equal(group.begin(), group.end(), it->second.group.begin(), it->second.group.end()))
      return it->second.icon.get();
    Pictures().erase(it);
  }
  if (group.size() < 6 || Get16(group, 2) != (cursor ? 2u : 1u)) return nullptr;
  size_t count = Get16(group, 4);
  if (count == 0 || 6 + 14 * count > group.size()) return nullptr;
  size_t best = 0;
  int bestDistance = 1 << 30;
  for (size_t i = 0; i < count; ++i) {
    int width = cursor ? static_cast<int>(Get16(group, 6 + 14 * i)) : group[6 + 14 * i];
    if (width == 0) width = 256;
    int distance = std::abs(width - want);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  UINT pictureId = Get16(group, 6 + 14 * best + 12);
  std::span<const uint8_t> picture = os::FindResource(module, cursor ? RT_CURSOR : RT_ICON, pictureId);
  auto icon = std::make_unique<Icon>();
  if (cursor) {
    if (picture.size() < 4) return nullptr;
    icon->hotSpot = {static_cast<int>(Get16(picture, 0)), static_cast<int>(Get16(picture, 2))};
    picture = picture.subspan(4);
  }
  Dib dib;
  if (!ReadDib(picture, dib) || dib.header.biHeight <= 0 || dib.header.biHeight % 2 ||
      dib.header.biCompression)
    return nullptr;
  int width = dib.header.biWidth, height = dib.header.biHeight / 2;
  dib.header.biHeight = height;
  size_t colorBytes = gfx::DibRowStride(width, dib.header.biBitCount) * static_cast<size_t>(height);
  size_t maskStride = gfx::DibRowStride(width, 1);
  if (!colorBytes || colorBytes + maskStride * static_cast<size_t>(height) > dib.bits.size()) return nullptr;
  icon->image = std::make_shared<gfx::Bitmap>();
  if (!gfx::DibToBitmap(dib.header, dib.colors.data(), static_cast<int>(dib.colors.size()), dib.bits.data(),
                        colorBytes, *icon->image))
    return nullptr;
  icon->mask.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  std::span<const uint8_t> mask = dib.bits.subspan(colorBytes);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t byte = mask[static_cast<size_t>(height - 1 - y) * maskStride + static_cast<size_t>(x) / 8];
      icon->mask[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          (byte >> (7 - x % 8)) & 1;
    }
  icon->name = std::string(cursor ? "cursor " : "icon ") + std::to_string(id);
  icon->size = width;
  HICON handle = icon.get();
  Pictures()[key] = SharedPicture{{group.begin(), group.end()}, std::move(icon)};
  return handle;
}

}  // namespace

bool DibBytesToBitmap(std::span<const uint8_t> dib, gfx::Bitmap& out, COLORREF key) {
  out = gfx::Bitmap();
  Dib parsed;
  if (!ReadDib(dib, parsed)) return false;
  if (!gfx::DibToBitmap(parsed.header, parsed.colors.data(), static_cast<int>(parsed.colors.size()),
                        parsed.bits.data(), parsed.bits.size(), out, key)) {
    out = gfx::Bitmap();
    return false;
  }
  return true;
}

bool LoadBitmap(os::HINSTANCE module, UINT id, gfx::Bitmap& out, COLORREF key) {
  std::span<const uint8_t> dib = os::FindResource(module, RT_BITMAP, id);
  if (dib.empty()) {
    out = gfx::Bitmap();
    return false;
  }
  return DibBytesToBitmap(dib, out, key);
}

bool LoadBitmap(UINT id, gfx::Bitmap& out) {
  return LoadBitmap(AfxFindResourceHandle(id, RT_BITMAP), id, out);
}

HICON LoadIcon(os::HINSTANCE module, UINT id) {
  return LoadGroup(module, id, false);
}

HICON LoadIcon(os::HINSTANCE module, UINT id, int size) {
  return size > 0 ? LoadGroup(module, id, false, size) : nullptr;
}

HCURSOR LoadCursor(os::HINSTANCE module, UINT id) {
  return LoadGroup(module, id, true);
}

}  // namespace ui
