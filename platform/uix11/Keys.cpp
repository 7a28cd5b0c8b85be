#include "uix11/X11Host.h"

#include <X11/keysym.h>

namespace ui {

UINT VirtualKeyOfKeysym(unsigned long k) {
  if (k >= XK_a && k <= XK_z) return static_cast<UINT>('A' + (k - XK_a));
  if (k >= XK_A && k <= XK_Z) return static_cast<UINT>(k);
  if (k >= XK_0 && k <= XK_9) return static_cast<UINT>(k);
  if (k >= XK_F1 && k <= XK_F24) return static_cast<UINT>(0x70 + (k - XK_F1));
  if (k >= XK_KP_0 && k <= XK_KP_9) return static_cast<UINT>(0x60 + (k - XK_KP_0));
  struct Pair {
    unsigned long keysym;
    UINT vk;
  };
  // Keys by what they mean; the punctuation keys by the codes the platform gives them on a German and
  // an English keyboard.
  static constexpr Pair kKeys[] = {
      {XK_BackSpace, 0x08},
      {XK_Tab, 0x09},
      {XK_ISO_Left_Tab, 0x09},
      {XK_Clear, 0x0C},
      {XK_Return, 0x0D},
      {XK_KP_Enter, 0x0D},
      {XK_Shift_L, 0x10},
      {XK_Shift_R, 0x10},
      {XK_Control_L, 0x11},
      {XK_Control_R, 0x11},
      {XK_Alt_L, 0x12},
      {XK_Alt_R, 0x12},
      {XK_Meta_L, 0x12},
      {XK_Meta_R, 0x12},
      {XK_ISO_Level3_Shift, 0x12},
      {XK_Pause, 0x13},
      {XK_Caps_Lock, 0x14},
      {XK_Escape, 0x1B},
      {XK_space, 0x20},
      {XK_Prior, 0x21},
      {XK_Next, 0x22},
      {XK_End, 0x23},
      {XK_Home, 0x24},
      {XK_Left, 0x25},
      {XK_Up, 0x26},
      {XK_Right, 0x27},
      {XK_Down, 0x28},
      {XK_Print, 0x2C},
      {XK_Insert, 0x2D},
      {XK_Delete, 0x2E},
      {XK_Help, 0x2F},
      {XK_Super_L, 0x5B},
      {XK_Super_R, 0x5C},
      {XK_Menu, 0x5D},
      {XK_KP_Multiply, 0x6A},
      {XK_KP_Add, 0x6B},
      {XK_KP_Separator, 0x6C},
      {XK_KP_Subtract, 0x6D},
      {XK_KP_Decimal, 0x6E},
      {XK_KP_Divide, 0x6F},
      {XK_KP_Home, 0x24},
      {XK_KP_End, 0x23},
      {XK_KP_Prior, 0x21},
      {XK_KP_Next, 0x22},
      {XK_KP_Left, 0x25},
      {XK_KP_Up, 0x26},
      {XK_KP_Right, 0x27},
      {XK_KP_Down, 0x28},
      {XK_KP_Insert, 0x2D},
      {XK_KP_Delete, 0x2E},
      {XK_KP_Begin, 0x0C},
      {XK_Num_Lock, 0x90},
      {XK_Scroll_Lock, 0x91},
      {XK_plus, 0xBB},
      {XK_equal, 0xBB},
      {XK_comma, 0xBC},
      {XK_minus, 0xBD},
      {XK_period, 0xBE},
      {XK_udiaeresis, 0xBA},
      {XK_semicolon, 0xBA},
      {XK_numbersign, 0xBF},
      {XK_slash, 0xBF},
      {XK_odiaeresis, 0xC0},
      {XK_grave, 0xC0},
      {XK_ssharp, 0xDB},
      {XK_bracketleft, 0xDB},
      {XK_dead_circumflex, 0xDC},
      {XK_asciicircum, 0xDC},
      {XK_backslash, 0xDC},
      {XK_dead_acute, 0xDD},
      {XK_acute, 0xDD},
      {XK_bracketright, 0xDD},
      {XK_adiaeresis, 0xDE},
      {XK_apostrophe, 0xDE},
      {XK_less, 0xE2},
      {XK_Udiaeresis, 0xBA},
      {XK_Odiaeresis, 0xC0},
      {XK_Adiaeresis, 0xDE},
  };
  for (const Pair& p : kKeys)
    if (p.keysym == k) return p.vk;
  return 0;
}

}  // namespace ui
