#pragma once

#include "ui/Api.h"
#include "ui/Defs.h"

namespace ui {

// The user's system settings that the framework keeps for the process (the platform's numbers).
// Defaults: tool-tip animation on, tool-tip fade on, mouse-hover width 4 pixels.
inline constexpr UINT SPI_GETMOUSEHOVERWIDTH = 0x0062;   // param: UINT*
inline constexpr UINT SPI_SETMOUSEHOVERWIDTH = 0x0063;   // uiParam: the width
inline constexpr UINT SPI_GETTOOLTIPANIMATION = 0x1016;  // param: BOOL*
inline constexpr UINT SPI_SETTOOLTIPANIMATION = 0x1017;  // param: the value itself, cast to a pointer
inline constexpr UINT SPI_GETTOOLTIPFADE = 0x1018;       // param: BOOL*
inline constexpr UINT SPI_SETTOOLTIPFADE = 0x1019;       // param: the value itself, cast to a pointer

// FALSE for an action the framework does not keep or a missing out parameter.
UI_API BOOL SystemParametersInfo(UINT action, UINT uiParam, void* param, UINT winIni);

}  // namespace ui
