#include "ui/SystemParameters.h"

#include <mutex>

namespace ui {
namespace {

struct SystemSettings {
  std::mutex lock;
  BOOL toolTipAnimation = TRUE;
  BOOL toolTipFade = TRUE;
  UINT mouseHoverWidth = 4;
};

SystemSettings& SystemSettingsState() {
  static SystemSettings settings;
  return settings;
}

}  // namespace

BOOL SystemParametersInfo(UINT action, UINT uiParam, void* param, UINT) {
  SystemSettings& s = SystemSettingsState();
  std::lock_guard<std::mutex> guard(s.lock);
  switch (action) {
    case SPI_GETTOOLTIPANIMATION:
    case SPI_GETTOOLTIPFADE:
      if (!param) return FALSE;
      *static_cast<BOOL*>(param) = action == SPI_GETTOOLTIPFADE ? s.toolTipFade : s.toolTipAnimation;
      return TRUE;
    case SPI_SETTOOLTIPANIMATION:
      s.toolTipAnimation = param ? TRUE : FALSE;
      return TRUE;
    case SPI_SETTOOLTIPFADE:
      s.toolTipFade = param ? TRUE : FALSE;
      return TRUE;
    case SPI_GETMOUSEHOVERWIDTH:
      if (!param) return FALSE;
      *static_cast<UINT*>(param) = s.mouseHoverWidth;
      return TRUE;
    case SPI_SETMOUSEHOVERWIDTH:
      s.mouseHoverWidth = uiParam;
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace ui
