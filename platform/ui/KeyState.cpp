#include "ui/Wnd.h"

#include <array>

namespace ui {
namespace {

std::array<bool, 256> g_down{};

constexpr int kLeftShift = 0xA0, kRightShift = 0xA1, kLeftControl = 0xA2, kRightControl = 0xA3;

}  // namespace

short GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  bool down = g_down[static_cast<size_t>(vk)];
  if (vk == static_cast<int>(VK_CONTROL)) down = down || g_down[kLeftControl] || g_down[kRightControl];
  if (vk == static_cast<int>(VK_SHIFT)) down = down || g_down[kLeftShift] || g_down[kRightShift];
  return down ? static_cast<short>(0x8000) : 0;
}

void SetKeyState(int vk, bool down) {
  if (vk >= 0 && vk <= 255) g_down[static_cast<size_t>(vk)] = down;
}

}  // namespace ui
